// The start-up checks of the data files, and the player name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "digest/md5.h"
#include "game/checks.h"
#include "game/form1.h"
#include "game/listdigests.h"
#include "platform/codepage.h"
#include "toolkit/app.h"

namespace {

const std::string kCoreFilesChanged = "请不要修改游戏核心文件！";
const std::string kResourceChanged = "请不要修改游戏资源！";
const std::string kSetYourName = "请修改name.dat中的游戏名,支持中文";
const std::string kPlaceholder = "quenna";

// Far above what the shipped files hold; a bigger file is not read at all.
constexpr std::int64_t kListBytes = 64 * 1024;
constexpr std::int64_t kNameBytes = 64 * 1024;

// The message box, then the end: before the window is shown and the music opened.
[[noreturn]] void refuse(tk::Window& window, const std::string& text) {
  window.msgBox(text);
  tk::endNow(1);
}

}  // namespace

namespace checks {

TextFile readlines(const std::string& path, std::size_t maxLines, std::int64_t maxBytes) {
  TextFile out;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    out.missing = errno == ENOENT || errno == ENOTDIR;
    out.problem = std::strerror(errno);
    return out;
  }
  // Only plain files: a pipe or a device could block or never end.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    out.problem = std::strerror(errno);
    return out;
  }
  std::string bytes;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.problem = "不是普通文件";
  } else if (st.st_size > maxBytes) {
    out.problem = "文件过大（超过 " + std::to_string(maxBytes) + " 字节）";
  } else {
    bytes.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.problem = std::strerror(errno);
        break;
      }
      if (n == 0) break;  // shrank while being read: what was there is what is read
      got += std::size_t(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  if (!out.problem.empty()) return out;

  std::size_t at = 0;
  while (at < bytes.size() && out.lines.size() < maxLines) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    out.lines.push_back(bytes.substr(at, end - at));
    at = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return out;
}

void readlist(List& entries, const std::string& path) {
  auto file = readlines(path, ListEntries, kListBytes);
  for (std::size_t k = 0; k < entries.size(); ++k) entries[k] = k < file.lines.size() ? file.lines[k] : "";
}

int firstchanged(qv::md5& digest, const std::string& folder, const List& names, const List& digests) {
  for (int k = 0; k < ComparedResources; ++k)
    if (digest.Md5_File_Calc(folder + names[k]) != digests[k]) return k;
  return -1;
}

}  // namespace checks

void Form1::startupchecks() {
  md5obj = services_.digest;
  if (!md5obj) throw std::invalid_argument("the start-up checks need a digest object");

  // A list that cannot be read gives no lines; its digest then refuses it below.
  checks::readlist(filenames, programFolder() + "/filename.dat");
  checks::readlist(filemd5s, programFolder() + "/filemd5.dat");

  if (md5obj->Md5_File_Calc(programFolder() + "/filename.dat") != listdigests::filename_dat)
    refuse(*this, kCoreFilesChanged);
  if (md5obj->Md5_File_Calc(programFolder() + "/filemd5.dat") != listdigests::filemd5_dat)
    refuse(*this, kCoreFilesChanged);
  if (checks::firstchanged(*md5obj, programFolder(), filenames, filemd5s) >= 0) refuse(*this, kResourceChanged);
}

void Form1::readplayername() {
  std::string path = programFolder() + "/NAME.DAT";
  auto file = checks::readlines(path, 1, kNameBytes);
  // No name to read is the same as the name the game ships with.
  if (file.missing || (file.problem.empty() && file.lines.empty())) refuse(*this, kSetYourName);
  if (!file.problem.empty()) refuse(*this, "无法读取 " + path + "：" + file.problem);
  playername = qv::codepage::fromAnsi(file.lines[0], settings().codePage);
  if (playername == kPlaceholder) refuse(*this, kSetYourName);
}
