/*
 * Cuts the incoming bytes into 1 MiB blocks, deflates several at once and appends the results in
 * order. overflow and finish pass a block to submit, which updates the checksum, the size and the
 * next dictionary before starting deflateBlock on another thread. writeOldest takes results from
 * the front of the queue, so the file is touched only by the calling thread. Without a call to
 * finish the last block and the trailer are not written; the destructor merely waits.
 */
#include "app/common/gzipblockwriter.h"

#include <zlib.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace
{
const std::size_t BLOCK_SIZE = std::size_t(1) << 20;
const std::size_t WINDOW_SIZE = std::size_t(1) << 15;
// Magic, deflate, no flags, time 0, no extra flags, unknown system: the
// header the stream library's gzip compressor writes.
const char HEADER[10] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, '\xff'};

void putLittleEndian(std::ostream& os, std::uint32_t v)
{
  const char bytes[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
  os.write(bytes, 4);
}
}  // namespace

// The limit on blocks in flight stays between 2 and 4: 16 cores give 4, and an unknown count,
// reported as 0, gives 2.
GzipBlockWriter::GzipBlockWriter(std::ostream& file)
  : _file(file),
    _maxInFlight(std::max(2u, std::min(4u, std::thread::hardware_concurrency()))),
    _crc(crc32(0L, Z_NULL, 0))
{
  _file.write(HEADER, sizeof(HEADER));
  _block.resize(BLOCK_SIZE);
  setp(_block.data(), _block.data() + _block.size());
}

GzipBlockWriter::~GzipBlockWriter()
{
  // Blocks still compressing finish before their data goes.
  for (std::future<Compressed>& f : _inFlight)
    if (f.valid())
      f.wait();
}

GzipBlockWriter::int_type GzipBlockWriter::overflow(int_type ch)
{
  if (_finished)
    return traits_type::eof();
  // submit leaves a fresh empty block, so there is room for ch below.
  submit(false);
  if (!traits_type::eq_int_type(ch, traits_type::eof()))
  {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int GzipBlockWriter::sync()
{
  // Reports success without cutting a block, since cuts at flushes would make the bytes depend on
  // when the caller flushes.
  return 0;
}

bool GzipBlockWriter::finish()
{
  if (_finished)
    return _ok;
  submit(true);
  _finished = true;
  while (!_inFlight.empty())
    writeOldest();
  putLittleEndian(_file, static_cast<std::uint32_t>(_crc));
  // The trailer holds the size modulo 2^32: 5 GiB is stored as 1073741824.
  putLittleEndian(_file, static_cast<std::uint32_t>(_size & 0xffffffffu));
  return _ok && _file.good();
}

void GzipBlockWriter::submit(bool last)
{
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  _block.resize(n);
  _crc = crc32(_crc, reinterpret_cast<const Bytef*>(_block.data()), static_cast<uInt>(n));
  _size += n;
  // This block's dictionary is the 32 KiB before it; the next one's, the
  // last 32 KiB up to this block's end.
  std::string dictionary = std::move(_dictionary);
  if (n >= WINDOW_SIZE)
    _dictionary.assign(_block.data() + n - WINDOW_SIZE, WINDOW_SIZE);
  else
  {
    // A short block keeps the tail of the old dictionary: with n = 10000 and 32768 bytes before
    // it, the last 22768 stay and the block's 10000 follow.
    _dictionary = dictionary.substr(dictionary.size() - std::min(dictionary.size(), WINDOW_SIZE - n));
    _dictionary.append(_block.data(), n);
  }
  // Waiting for the oldest block here bounds the memory held when compressing is slower than the
  // caller.
  if (_inFlight.size() >= _maxInFlight)
    writeOldest();
  _inFlight.push_back(std::async(std::launch::async, deflateBlock, std::move(_block), std::move(dictionary), last));
  _block = std::vector<char>(last ? 0 : BLOCK_SIZE);
  setp(_block.data(), _block.data() + _block.size());
}

void GzipBlockWriter::writeOldest()
{
  Compressed c = _inFlight.front().get();
  _inFlight.pop_front();
  // After one failure no later block is written, as it would follow a gap, but the queue is still
  // drained.
  _ok = _ok && c.ok;
  if (_ok)
    _file.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
}

GzipBlockWriter::Compressed GzipBlockWriter::deflateBlock(std::vector<char> data, std::string dictionary, bool last)
{
  Compressed out;
  z_stream z = {};
  // Negative window bits give raw deflate with no header or trailer of its own, so the blocks can
  // be joined into one member.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return out;
  bool ok = dictionary.empty() || deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                                                       static_cast<uInt>(dictionary.size())) == Z_OK;
  z.next_in = reinterpret_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  // A sync flush ends the block on a byte with an empty stored block, so
  // the next block's stream carries on from there.
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  std::size_t used = 0;
  out.bytes.resize(deflateBound(&z, static_cast<uLong>(data.size())) + 64);
  while (ok)
  {
    z.next_out = reinterpret_cast<Bytef*>(&out.bytes[used]);
    z.avail_out = static_cast<uInt>(out.bytes.size() - used);
    const int ret = deflate(&z, flush);
    used = out.bytes.size() - z.avail_out;
    ok = ret == Z_OK || ret == Z_STREAM_END || ret == Z_BUF_ERROR;
    // The last block is done only at the stream's end. Any other is done once its input is used up
    // and output space is left over, which shows the flush is complete.
    if (last ? ret == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0)
      break;
    // A full buffer may mean more output is pending, so it is doubled. No progress despite free
    // space is an error and would otherwise loop forever.
    if (z.avail_out == 0)
      out.bytes.resize(out.bytes.size() * 2);
    else if (ret == Z_BUF_ERROR)
      ok = false;
  }
  out.bytes.resize(used);
  deflateEnd(&z);
  out.ok = ok;
  return out;
}
