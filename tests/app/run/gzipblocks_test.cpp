// The block-parallel gzip writer and the read-ahead gzip reader, checked
// against the stream library's gzip filters as the independent reference:
// across block boundaries (blocks are 1 MiB), twice the same data, flushes,
// several members, and files cut short or corrupt.

#include "app/common/gzipblockreader.h"
#include "app/common/gzipblockwriter.h"

#include <gtest/gtest.h>

#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <memory>
#include <sstream>
#include <string>

namespace io = boost::iostreams;

namespace
{
const std::size_t MiB = std::size_t(1) << 20;

// Text like a saved state's: tags and numbers, compressible, never periodic.
std::string stateLikeText(std::size_t size)
{
  std::string text;
  text.reserve(size + 64);
  unsigned long x = 12345;
  while (text.size() < size)
  {
    x = x * 6364136223846793005ul + 1442695040888963407ul;
    text += "\t\t<item>" + std::to_string(x >> 40) + ".5e-0" + std::to_string((x >> 20) % 10) + "</item>\n";
  }
  text.resize(size);
  return text;
}

std::string written(const std::string& data, std::size_t flushEvery = 0)
{
  std::ostringstream file;
  {
    GzipBlockWriter gzip(file);
    std::ostream out(&gzip);
    for (std::size_t at = 0; at < data.size(); at += flushEvery ? flushEvery : data.size())
    {
      const std::size_t n = std::min(data.size() - at, flushEvery ? flushEvery : data.size());
      out.write(data.data() + at, static_cast<std::streamsize>(n));
      out.flush();
    }
    EXPECT_TRUE(out.good() && gzip.finish());
  }
  return file.str();
}

std::string libraryGunzip(const std::string& gz)
{
  std::istringstream in(gz);
  io::filtering_istream chain;
  chain.push(io::gzip_decompressor());
  chain.push(in);
  std::ostringstream out;
  io::copy(chain, out);
  return out.str();
}

std::string libraryGzip(const std::string& data)
{
  std::ostringstream out;
  {
    io::filtering_ostream chain;
    chain.push(io::gzip_compressor(io::gzip_params(io::zlib::default_compression)));
    chain.push(out);
    chain.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  return out.str();
}

// What the reader gives for a file, and whether the stream failed.
struct ReadBack
{
  std::string data;
  bool bad;
};

ReadBack readBack(const std::string& gz)
{
  GzipBlockReader buffer(std::make_unique<std::istringstream>(gz));
  std::istream in(&buffer);
  ReadBack r;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    r.data.append(chunk, static_cast<std::size_t>(in.gcount()));
  r.bad = in.bad();
  return r;
}
}  // namespace

TEST(GzipBlocks, TheWrittenFileIsOneMemberTheLibraryReadsBackAndTheSameEachTime)
{
  const std::size_t sizes[] = {0, 1, MiB - 1, MiB, MiB + 1, 3 * MiB + MiB / 2};
  for (std::size_t size : sizes)
  {
    const std::string data = stateLikeText(size);
    const std::string gz = written(data);
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz.substr(0, 10), std::string("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10)) << size;
    EXPECT_EQ(libraryGunzip(gz), data) << size;
    EXPECT_EQ(written(data), gz) << size;
    // Flushes write nothing early: the blocks stay where they were.
    EXPECT_EQ(written(data, 100000), gz) << size;
    if (size > 0)
    {
      // The dictionary carries matches across blocks: about as small as one stream.
      EXPECT_LT(gz.size(), libraryGzip(data).size() * 101 / 100 + 64) << size;
    }
  }
}

TEST(GzipBlocks, TheReaderGivesWhatTheLibraryWroteAndFailsOnBrokenFiles)
{
  const std::string data = stateLikeText(2 * MiB + 12345);
  const std::string gz = libraryGzip(data);
  const ReadBack whole = readBack(gz);
  EXPECT_EQ(whole.data, data);
  EXPECT_FALSE(whole.bad);
  // Two members in a row read as their data one after the other.
  const ReadBack two = readBack(gz + libraryGzip("and more"));
  EXPECT_EQ(two.data, data + "and more");
  EXPECT_FALSE(two.bad);

  std::string corrupt = gz;
  corrupt[corrupt.size() - 6] ^= 0x55;  // the data check
  const struct
  {
    const char* label;
    std::string file;
  } broken[] = {
      {"cut short", gz.substr(0, gz.size() / 2)},
      {"no trailer", gz.substr(0, gz.size() - 8)},
      {"bad data check", corrupt},
      {"garbage after the member", gz + "garbage"},
      {"not gzip", std::string("\x1f\x8b plain text")},
  };
  for (const auto& b : broken)
  {
    const ReadBack r = readBack(b.file);
    EXPECT_TRUE(r.bad) << b.label;
    EXPECT_EQ(data.compare(0, r.data.size(), r.data), 0) << b.label << ": only data before the fault";
  }
}

TEST(GzipBlocks, AReaderLeftPartWayStopsItsWorker)
{
  const std::string gz = libraryGzip(stateLikeText(8 * MiB));
  GzipBlockReader buffer(std::make_unique<std::istringstream>(gz));
  std::istream in(&buffer);
  char first[100];
  in.read(first, sizeof first);
  EXPECT_EQ(in.gcount(), 100);
  // Destroying the reader with most blocks unread must return.
}
