#ifndef YB_APP_COMMON_GZIPFILE_H
#define YB_APP_COMMON_GZIPFILE_H

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

// Writes a gzip file (zlib's default level, 15-bit window, no name, no
// comment, time 0) through write. The data goes to a temporary file in the
// same folder, renamed over path once complete; on any failure the temporary
// file is removed and path is left as it was. Returns false when the file
// could not be created or written, with the system's reason in reason (when
// given); an exception thrown by write propagates (after the clean-up).
bool writeGzipFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                             std::string* reason = nullptr);

// Opens a file for reading, decompressing it when it starts with the gzip
// magic bytes 1f 8b, whatever its name. Null when it cannot be opened.
// mostBytes (when given) is set to the bytes the stream gives: the file's
// size, or for gzip data the bytes it unpacks to (counted in a first pass,
// and never more than deflate can pack into the file's size: 1032 a byte).
std::unique_ptr<std::istream> openMaybeGzipped(const std::string& path, std::uintmax_t* mostBytes = nullptr);

#endif
