/*
 * Inflates a gzip file on a worker thread and hands the bytes to the reading thread through a
 * short queue of blocks. inflateFile fills a block and deliver queues it, while underflow takes
 * the oldest one as its get area. One mutex guards the queue and the flags, and one condition
 * variable wakes both sides. The file and the zlib state belong to the worker alone once it runs.
 */
#include "app/common/gzipblockreader.h"

#include <zlib.h>

#include <ios>
#include <utility>

namespace
{
const std::size_t BLOCK_SIZE = std::size_t(1) << 20;
const std::size_t INPUT_SIZE = std::size_t(1) << 16;
// Blocks decompressed ahead of the reader.
const std::size_t AHEAD = 2;
}  // namespace

GzipBlockReader::GzipBlockReader(std::unique_ptr<std::istream> file) : _file(std::move(file))
{
  setg(nullptr, nullptr, nullptr);
  _worker = std::thread(&GzipBlockReader::inflateFile, this);
}

GzipBlockReader::~GzipBlockReader()
{
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _closing = true;
  }
  // The worker may be waiting in deliver for room; without this wake the join would never return.
  _changed.notify_all();
  _worker.join();
}

GzipBlockReader::int_type GzipBlockReader::underflow()
{
  if (gptr() < egptr())
    return traits_type::to_int_type(*gptr());
  std::unique_lock<std::mutex> lock(_mutex);
  _changed.wait(lock, [this] { return !_ready.empty() || _done; });
  // Queued blocks are handed out before the end or a failure is reported, so the bytes ahead of a
  // fault still reach the reader.
  if (_ready.empty())
  {
    if (_failed)
      throw std::ios_base::failure("gzip data is corrupt or cut short");
    return traits_type::eof();
  }
  _before += static_cast<std::streamoff>(_current.size());
  _current = std::move(_ready.front());
  _ready.pop_front();
  lock.unlock();
  _changed.notify_all();
  setg(_current.data(), _current.data(), _current.data() + _current.size());
  return traits_type::to_int_type(*gptr());
}

GzipBlockReader::pos_type GzipBlockReader::seekoff(off_type off, std::ios_base::seekdir dir,
                                                   std::ios_base::openmode which)
{
  if (off != 0 || dir != std::ios_base::cur || (which & std::ios_base::out))
    return pos_type(off_type(-1));
  // With one full block used up and 10 bytes taken from the next, this gives 1048576 + 10 =
  // 1048586.
  return pos_type(_before + (gptr() - eback()));
}

bool GzipBlockReader::deliver(std::vector<char>& block)
{
  std::unique_lock<std::mutex> lock(_mutex);
  _changed.wait(lock, [this] { return _ready.size() < AHEAD || _closing; });
  if (_closing)
    return false;
  // An empty block must not be queued: underflow reads the first byte of whatever it takes.
  if (!block.empty())
    _ready.push_back(std::move(block));
  lock.unlock();
  _changed.notify_all();
  block = std::vector<char>();
  return true;
}

void GzipBlockReader::inflateFile()
{
  z_stream z = {};
  // 15-bit window, gzip header and trailer (checked).
  bool ok = inflateInit2(&z, 15 + 16) == Z_OK;
  std::vector<char> input(INPUT_SIZE);
  std::vector<char> block(BLOCK_SIZE);
  std::size_t filled = 0;
  bool memberEnded = false;
  bool wanted = true;
  while (ok && wanted)
  {
    if (z.avail_in == 0)
    {
      _file->read(input.data(), static_cast<std::streamsize>(input.size()));
      z.next_in = reinterpret_cast<Bytef*>(input.data());
      z.avail_in = static_cast<uInt>(_file->gcount());
      // The file ends: complete only right after a member's trailer.
      if (z.avail_in == 0)
      {
        // An empty file fails here too, as no member has ended.
        ok = memberEnded;
        break;
      }
    }
    // Checked only once more input is at hand, so a trailer at the very end of the file does not
    // start a new member.
    if (memberEnded)
    {
      // Another member follows.
      ok = inflateReset(&z) == Z_OK;
      memberEnded = false;
    }
    z.next_out = reinterpret_cast<Bytef*>(block.data() + filled);
    z.avail_out = static_cast<uInt>(BLOCK_SIZE - filled);
    const int ret = ok ? inflate(&z, Z_NO_FLUSH) : Z_STREAM_ERROR;
    filled = BLOCK_SIZE - z.avail_out;
    memberEnded = ret == Z_STREAM_END;
    // Z_BUF_ERROR only means that no progress was possible with the present buffers; the loop goes
    // on with more input.
    ok = ret == Z_OK || ret == Z_STREAM_END || ret == Z_BUF_ERROR;
    if (filled == BLOCK_SIZE)
    {
      wanted = deliver(block);
      block.resize(BLOCK_SIZE);
      filled = 0;
    }
  }
  inflateEnd(&z);
  block.resize(filled);
  if (wanted)
    deliver(block);
  {
    // Set after the last deliver, so a reader that finds the queue empty and _done set has missed
    // nothing.
    std::lock_guard<std::mutex> lock(_mutex);
    _done = true;
    _failed = !ok;
  }
  _changed.notify_all();
}
