// Reading a file that the game takes from its folder: only a plain file, never through a
// symbolic link, opened without blocking (a FIFO or a device in its place could wait forever),
// and no larger than a cap.
#pragma once
#include <cstddef>
#include <string>

namespace qv {

struct PlainFile {
  enum Failure { None, Missing, NotPlain, TooLarge, Error };
  std::string bytes;
  Failure failure = None;
  std::string error;  // the system's reason, for Missing and Error
};

// The whole file, or why it is not read. A symbolic link in the file's place is NotPlain. A
// file that grows past the cap while it is read is TooLarge; one that shrinks gives what was
// there.
PlainFile readPlainFile(const std::string& path, std::size_t maxBytes);

// The file's bytes up to and including the first line end (CR or LF), or all of them when it
// has none; what follows is not read. TooLarge when more than maxLineBytes come before that
// line end, however small or large the file. The same files are refused as above.
PlainFile readPlainFirstLine(const std::string& path, std::size_t maxLineBytes);

}  // namespace qv
