// Reading a whole file that the game takes from its folder: only a plain file, opened without
// blocking (a FIFO or a device in its place could wait forever), and no larger than a cap.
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

// The whole file, or why it is not read. A file that grows past the cap while it is read is
// TooLarge; one that shrinks gives what was there.
PlainFile readPlainFile(const std::string& path, std::size_t maxBytes);

}  // namespace qv
