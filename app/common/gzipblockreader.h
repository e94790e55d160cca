#ifndef YB_APP_COMMON_GZIPBLOCKREADER_H
#define YB_APP_COMMON_GZIPBLOCKREADER_H

#include <condition_variable>
#include <deque>
#include <istream>
#include <memory>
#include <mutex>
#include <streambuf>
#include <thread>
#include <vector>

// A stream buffer giving the decompressed bytes of a gzip file (one member or
// several in a row), inflated a block ahead on a thread of its own so reading
// and decompressing overlap. Data that is not gzip, or a member that is
// corrupt or cut short, ends the bytes where the fault is: the next read then
// throws std::ios_base::failure (the reading stream sets badbit), as the
// stream library's gzip reader does. Tells its position (the decompressed
// bytes taken so far), but cannot seek. Owns the file stream it reads.
class GzipBlockReader : public std::streambuf
{
public:
  explicit GzipBlockReader(std::unique_ptr<std::istream> file);
  ~GzipBlockReader() override;
  GzipBlockReader(const GzipBlockReader&) = delete;
  GzipBlockReader& operator=(const GzipBlockReader&) = delete;

protected:
  int_type underflow() override;
  // Only the position of now (offset 0 from the current place) is told.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;

private:
  // The worker: reads and inflates the whole file, block by block.
  void inflateFile();
  // Hands a block (if not empty) to the reader, waiting while it has enough
  // ahead; leaves block empty. False when the reader is going away.
  bool deliver(std::vector<char>& block);

  std::unique_ptr<std::istream> _file;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<std::vector<char>> _ready;
  std::vector<char> _current;
  // The bytes of the blocks before the current one.
  std::streamoff _before = 0;
  bool _done = false;
  bool _failed = false;
  bool _closing = false;
  std::thread _worker;
};

#endif
