// The record file: one line per finished game, and the record screen's list.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "digest/md5.h"
#include "game/form1.h"
#include "platform/codepage.h"
#include "platform/plainfile.h"

namespace {

const std::string kRecordFile = "/score.dat";
const std::string kRecordHeader = "分数            玩家名          机体           难度";
constexpr std::size_t kZone = 14;
// Far above what a lifetime of games writes (a line is under a hundred bytes); a bigger file
// is not read at all.
constexpr std::size_t kRecordBytes = 64 * 1024 * 1024;

// The writer and the reader report nothing to the game; a player looking at the terminal
// learns which file failed and why.
void complain(const char* what, const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "quorvale: cannot %s the record file %s: %s\n", what, path.c_str(), reason.c_str());
}

// One item of the record line and the spaces up to the next multiple of 14 strictly past it.
// Columns are the line's own bytes in the code page: a Chinese character of a name counts as
// its bytes there, not as one column (two in the double-byte code pages, which is also its
// width in a fixed-width view of the file, so the zones stay aligned there).
void zone(std::string& line, const std::string& ansiItem) {
  line += ansiItem;
  line.append(kZone - line.size() % kZone, ' ');
}

// The record file opened for appending, created when missing; only a plain file is taken, and
// never through a symbolic link: a link could lead the line into any file the player can write.
struct Appending {
  int fd = -1;  // -1 when it cannot be written, with the reason
  bool created = false;
  bool unended = false;  // its last line has no line end (an edit by hand)
  off_t size = 0;        // before the append, to take back a line written in part
  std::string reason;
};

Appending openforappend(const std::string& folder, const std::string& path) {
  Appending a;
  // Read as well, for its last byte.
  constexpr int kFlags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  a.fd = qv::openBelow(folder, path, kFlags);
  if (a.fd < 0 && errno == ENOENT) {
    // O_EXCL makes no file through a dangling link either.
    a.fd = qv::openBelow(folder, path, kFlags | O_CREAT | O_EXCL, 0644);
    a.created = a.fd >= 0;
    if (a.fd < 0 && errno == EEXIST) a.fd = qv::openBelow(folder, path, kFlags);  // made meanwhile
  }
  if (a.fd < 0) {
    a.reason = errno == ELOOP ? "not a plain file" : std::strerror(errno);
    return a;
  }
  struct stat st;
  if (::fstat(a.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    a.reason = "not a plain file";
    ::close(a.fd);
    a.fd = -1;
    return a;
  }
  a.size = st.st_size;
  char last = '\n';
  if (st.st_size > 0 && ::pread(a.fd, &last, 1, st.st_size - 1) != 1) last = '\n';
  a.unended = last != '\n' && last != '\r';
  return a;
}

bool writeall(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

}  // namespace

std::string Form1::rankword() const {
  return difficult >= 0 && difficult < std::int64_t(Rank_showdiff.size()) ? Rank_showdiff[std::size_t(difficult)].Caption
                                                                           : "";
}

std::string Form1::nowcharactername() const { return nowcharacter ? nowcharacter->name() : ""; }

// Every score is a whole number in plain decimal, so its text is the number written back.
std::string Form1::scoredigest() { return md5obj->Md5_String_Calc(showscore.Caption + settings().salt); }

void Form1::appendrecord() {
  const std::string& cp = settings().codePage;
  std::string line;
  zone(line, qv::codepage::toAnsi(showscore.Caption, cp));
  zone(line, qv::codepage::toAnsi(playername, cp));
  zone(line, qv::codepage::toAnsi(nowcharactername(), cp));
  zone(line, qv::codepage::toAnsi(rankword(), cp));
  line += "#" + scoredigest() + "\r\n";

  std::string path = programFolder() + kRecordFile;
  Appending file = openforappend(programFolder(), path);
  if (file.fd < 0) return complain("open", path, file.reason);
  // Else that last line would swallow this one.
  if (file.unended) line.insert(0, "\r\n");
  bool written = writeall(file.fd, line);
  // On disk before the upload starts: the line survives whatever ends the program during it.
  bool flushed = written && ::fsync(file.fd) == 0;
  int err = errno;
  // A full disk takes part of the line: the file goes back to what it was, so the next line
  // does not begin after a torn one. A file this append made goes altogether.
  int undone = 0;
  if (!flushed && (file.created ? ::unlink(path.c_str()) : ::ftruncate(file.fd, file.size)) != 0) undone = errno;
  if (::close(file.fd) != 0 && flushed) flushed = false, err = errno;
  if (!flushed) {
    complain("write", path, std::strerror(err));
    if (undone) complain("restore", path, std::strerror(undone));
    return;
  }
  if (file.created) {
    // A new file's name must reach the disk as well as its bytes.
    int dir = ::open(programFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) complain("write", path, std::string("its folder: ") + std::strerror(errno));
    if (dir >= 0) ::close(dir);
  }
}

void Form1::loadrecord() {
  scorelabel.Caption = kRecordHeader;
  std::string path = programFolder() + kRecordFile;
  qv::PlainFile file = qv::readPlainFile(programFolder(), path, kRecordBytes);
  switch (file.failure) {
    case qv::PlainFile::None: break;
    case qv::PlainFile::Missing: return;  // no game has ended yet: the header alone
    case qv::PlainFile::NotPlain: return complain("read", path, "not a plain file");
    case qv::PlainFile::TooLarge:
      return complain("read", path, "larger than " + std::to_string(kRecordBytes) + " bytes");
    case qv::PlainFile::Error: return complain("read", path, file.error);
  }
  const std::string& bytes = file.bytes;

  const std::string& cp = settings().codePage;
  const std::string& salt = settings().salt;
  // Plain ASCII, as nearly every record is, reads the same in every code page.
  auto text = [&cp](std::string_view bytes) {
    for (unsigned char c : bytes)
      if (c >= 0x80) return qv::codepage::fromAnsi(bytes, cp);
    return std::string(bytes);
  };
  std::string_view rest = bytes;
  while (!rest.empty()) {
    // A line ends at CR LF, or at a lone CR or LF.
    std::size_t end = rest.find_first_of("\r\n");
    std::string_view raw = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
    // Space and "#" never occur inside a character of the code pages used, so the line is
    // cut in its bytes; bytes that are no text become "?" in what is shown.
    std::size_t space = raw.find(' ');
    if (space == std::string_view::npos) continue;  // no score text: nothing to check
    std::size_t hash = raw.find('#');
    std::string_view stored = hash == std::string_view::npos ? raw : raw.substr(hash + 1);
    recordline[0] = text(raw);
    if (md5obj->Md5_String_Calc(text(raw.substr(0, space)) + salt) != stored) continue;
    scorelabel.Caption += "\r\n" + text(raw.substr(0, hash));
  }
}
