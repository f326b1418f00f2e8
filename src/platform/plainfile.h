// Reading a file that the game takes from its folder: only a plain file, never through a
// symbolic link in any component below the folder, opened without blocking (a FIFO or a device
// in its place could wait forever), and no larger than a cap.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace qv {

struct PlainFile {
  enum Failure { None, Missing, NotPlain, TooLarge, Error };
  std::string bytes;
  Failure failure = None;
  std::string error;  // the system's reason, for Missing and Error
};

// Every function here takes a folder and a path inside it: the path is the folder itself or
// begins with the folder and "/", as the game builds its paths. The folder is reached as the
// system reaches it (the player may have linked the program folder); below it no component
// may be a symbolic link, and none may lead out of it ("..", or an absolute path after the
// folder's separator).

// How the part below the folder is resolved: by the kernel in one call (openat2), or one
// component at a time, which is what a kernel without openat2 (or a sandbox that refuses it)
// gets. Both refuse the same paths; tests ask for the walk to check that.
enum class Resolve { Kernel, Walk };

// open(2) of path below folder with these flags and mode; -1 with errno set when it fails:
// ELOOP for a link anywhere below the folder, EXDEV for a path that leaves it, ENOENT and
// ENOTDIR as open gives them.
int openBelow(const std::string& folder, const std::string& path, int flags, mode_t mode = 0,
              Resolve how = Resolve::Kernel);

// The file opened for reading when it is a plain file reached as above, with its status in st;
// else -1 with out's failure set: a link below the folder, or a path that leaves it, is
// NotPlain.
int openPlain(const std::string& folder, const std::string& path, struct stat& st, PlainFile& out);

// The whole file, or why it is not read. A file that grows past the cap while it is read is
// TooLarge; one that shrinks gives what was there.
PlainFile readPlainFile(const std::string& folder, const std::string& path, std::size_t maxBytes);

// The file's bytes up to and including the first line end (CR or LF), or all of them when it
// has none; what follows is not read. TooLarge when more than maxLineBytes come before that
// line end, however small or large the file. The same files are refused as above.
PlainFile readPlainFirstLine(const std::string& folder, const std::string& path, std::size_t maxLineBytes);

}  // namespace qv
