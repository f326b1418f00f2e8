// The start-up checks of the data files, and the player name.
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "digest/md5.h"
#include "game/checks.h"
#include "game/form1.h"
#include "game/listdigests.h"
#include "platform/codepage.h"
#include "platform/mci.h"
#include "platform/plainfile.h"
#include "toolkit/app.h"
#include "toolkit/picture.h"

namespace {

const std::string kCoreFilesChanged = "请不要修改游戏核心文件！";
const std::string kResourceChanged = "请不要修改游戏资源！";
const std::string kSetYourName = "请修改name.dat中的游戏名,支持中文";
const std::string kPlaceholder = "quenna";

// Far above what the shipped files hold; a bigger file is not read at all.
constexpr std::size_t kListBytes = 64 * 1024;
// Only the first line of the name file is read, and only this much of it.
constexpr std::size_t kNameBytes = 64 * 1024;
const std::string kUtf8Mark = "\xEF\xBB\xBF";

std::string toolarge(std::uintmax_t cap) { return "文件过大（超过 " + std::to_string(cap) + " 字节）"; }
std::string unreadable(const std::string& path, const std::string& problem) { return "无法读取 " + path + "：" + problem; }

// The message box, then the end: before the window is shown and the music opened.
[[noreturn]] void refuse(tk::Window& window, const std::string& text) {
  window.msgBox(text);
  tk::endNow(1);
}

}  // namespace

namespace checks {

namespace {

TextFile splitlines(const qv::PlainFile& file, std::size_t maxLines, std::size_t maxBytes) {
  TextFile out;
  switch (file.failure) {
    case qv::PlainFile::None: break;
    case qv::PlainFile::Missing: out.missing = true; out.problem = file.error; return out;
    case qv::PlainFile::NotPlain: out.problem = "不是普通文件"; return out;
    case qv::PlainFile::TooLarge: out.tooLarge = true; out.problem = toolarge(maxBytes); return out;
    case qv::PlainFile::Error: out.problem = file.error; return out;
  }
  const std::string& bytes = file.bytes;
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

}  // namespace

TextFile readlines(const std::string& folder, const std::string& path, std::size_t maxLines, std::size_t maxBytes) {
  return splitlines(qv::readPlainFile(folder, path, maxBytes), maxLines, maxBytes);
}

TextFile readfirstline(const std::string& folder, const std::string& path, std::size_t maxLineBytes) {
  return splitlines(qv::readPlainFirstLine(folder, path, maxLineBytes), 1, maxLineBytes);
}

TextFile readlist(List& entries, const std::string& folder, const std::string& path) {
  auto file = readlines(folder, path, ListEntries, kListBytes);
  for (std::size_t k = 0; k < entries.size(); ++k) entries[k] = k < file.lines.size() ? file.lines[k] : "";
  return file;
}

std::uintmax_t resourcecap(const std::string& name) {
  if (name.ends_with(".mid")) return qv::kMaxMusicFileBytes;
  return tk::kMaxPictureFile;  // the pictures, and the largest cap of any reader
}

namespace {
// Why the file is not to be digested within its reader's cap; empty when it may be.
std::string oversized(const std::string& folder, const std::string& path, std::uintmax_t cap) {
  // Opened as the digest opens it; what is no plain file, a link included, is the digest's to
  // refuse.
  struct stat st;
  qv::PlainFile refusal;
  const int fd = qv::openPlain(folder, path, st, refusal);
  if (fd < 0) return {};
  ::close(fd);
  if (std::uintmax_t(st.st_size) <= cap) return {};
  return unreadable(path, toolarge(cap));
}
}  // namespace

int firstchanged(qv::md5& digest, const std::string& folder, const List& names, const List& digests,
                 std::string* oversized) {
  for (int k = 0; k < ComparedResources; ++k) {
    std::string path = folder + names[k];
    if (std::string why = checks::oversized(folder, path, resourcecap(names[k])); !why.empty()) {
      if (oversized) *oversized = why;
      return k;
    }
    if (digest.Md5_File_Calc(folder, path) != digests[k]) return k;
  }
  return -1;
}

}  // namespace checks

void Form1::startupchecks() {
  md5obj = services_.digest;
  if (!md5obj) throw std::invalid_argument("the start-up checks need a digest object");

  // A list too large to read is refused at once, before its digest: that could take minutes.
  // One that cannot be read otherwise is a changed core file, as its digest would say; a link
  // in its place, which the digest would follow, must not pass with no lines to check.
  for (auto [list, name] : {std::pair{&filenames, "/filename.dat"}, std::pair{&filemd5s, "/filemd5.dat"}}) {
    std::string path = programFolder() + name;
    auto file = checks::readlist(*list, programFolder(), path);
    if (file.tooLarge) refuse(*this, unreadable(path, file.problem));
    if (!file.problem.empty()) refuse(*this, kCoreFilesChanged);
  }

  if (md5obj->Md5_File_Calc(programFolder(), programFolder() + "/filename.dat") != listdigests::filename_dat)
    refuse(*this, kCoreFilesChanged);
  if (md5obj->Md5_File_Calc(programFolder(), programFolder() + "/filemd5.dat") != listdigests::filemd5_dat)
    refuse(*this, kCoreFilesChanged);
  std::string oversized;
  if (checks::firstchanged(*md5obj, programFolder(), filenames, filemd5s, &oversized) >= 0)
    refuse(*this, oversized.empty() ? kResourceChanged : oversized);
}

void Form1::readplayername() {
  std::string path = programFolder() + "/NAME.DAT";
  auto file = checks::readfirstline(programFolder(), path, kNameBytes);
  // No name to read is the same as the name the game ships with.
  if (file.missing || (file.problem.empty() && file.lines.empty())) refuse(*this, kSetYourName);
  if (!file.problem.empty()) refuse(*this, unreadable(path, file.problem));
  std::string_view line = file.lines[0];
  // An editor's UTF-16 (its mark first, a NUL beside every ASCII letter) is no text of the code
  // page: its NUL bytes would reach the record file and the upload.
  if (line.find('\0') != std::string_view::npos || line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF"))
    refuse(*this, unreadable(path, "名字中有空字节或 UTF-16 的字节序标记：请把此文件存为设置中的代码页 " +
                                       qv::codepage::resolve(settings().codePage) + "，不要存为 UTF-16"));
  // Some editors begin a UTF-8 file with a byte-order mark; it is no part of the name.
  if (qv::codepage::isUtf8(settings().codePage) && line.starts_with(kUtf8Mark)) line.remove_prefix(kUtf8Mark.size());
  playername = qv::codepage::fromAnsi(line, settings().codePage);
  if (playername == kPlaceholder) refuse(*this, kSetYourName);
}
