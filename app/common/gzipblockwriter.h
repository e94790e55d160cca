#ifndef YB_APP_COMMON_GZIPBLOCKWRITER_H
#define YB_APP_COMMON_GZIPBLOCKWRITER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// A stream buffer that writes what it is given to file as one gzip member
// (RFC 1952: no name, no comment, time 0; zlib deflate at the default level,
// 15-bit window, memory level 8, default strategy). The data is cut into
// blocks of a fixed size, each deflated on a thread of its own with the
// 32 KiB before it as the dictionary, and the blocks are joined in order:
// the file is the same whatever the number of cores, and saving the same
// data twice gives the same bytes. A few blocks are in flight at a time.
// Flushing the stream writes nothing early. finish() writes the last block
// and the trailer; false when compressing or writing failed. The file
// stream is the caller's and must outlive this buffer.
class GzipBlockWriter : public std::streambuf
{
public:
  explicit GzipBlockWriter(std::ostream& file);
  ~GzipBlockWriter() override;
  GzipBlockWriter(const GzipBlockWriter&) = delete;
  GzipBlockWriter& operator=(const GzipBlockWriter&) = delete;

  bool finish();

protected:
  int_type overflow(int_type ch) override;
  int sync() override;

private:
  // The deflated bytes of one block; ok false when zlib failed.
  struct Compressed
  {
    std::string bytes;
    bool ok = false;
  };
  static Compressed deflateBlock(std::vector<char> data, std::string dictionary, bool last);

  void submit(bool last);
  void writeOldest();

  std::ostream& _file;
  std::vector<char> _block;
  std::string _dictionary;
  std::deque<std::future<Compressed>> _inFlight;
  std::size_t _maxInFlight;
  unsigned long _crc;
  std::uint64_t _size = 0;
  bool _ok = true;
  bool _finished = false;
};

#endif
