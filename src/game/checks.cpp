// The start-up checks of the data files, and the player name.
#include <stdexcept>
#include <string>
#include <vector>

#include "digest/md5.h"
#include "game/checks.h"
#include "game/form1.h"
#include "game/listdigests.h"
#include "platform/codepage.h"
#include "platform/plainfile.h"
#include "toolkit/app.h"

namespace {

const std::string kCoreFilesChanged = "请不要修改游戏核心文件！";
const std::string kResourceChanged = "请不要修改游戏资源！";
const std::string kSetYourName = "请修改name.dat中的游戏名,支持中文";
const std::string kPlaceholder = "quenna";

// Far above what the shipped files hold; a bigger file is not read at all.
constexpr std::size_t kListBytes = 64 * 1024;
constexpr std::size_t kNameBytes = 64 * 1024;

// The message box, then the end: before the window is shown and the music opened.
[[noreturn]] void refuse(tk::Window& window, const std::string& text) {
  window.msgBox(text);
  tk::endNow(1);
}

}  // namespace

namespace checks {

TextFile readlines(const std::string& path, std::size_t maxLines, std::size_t maxBytes) {
  TextFile out;
  qv::PlainFile file = qv::readPlainFile(path, maxBytes);
  switch (file.failure) {
    case qv::PlainFile::None: break;
    case qv::PlainFile::Missing: out.missing = true; out.problem = file.error; return out;
    case qv::PlainFile::NotPlain: out.problem = "不是普通文件"; return out;
    case qv::PlainFile::TooLarge:
      out.problem = "文件过大（超过 " + std::to_string(maxBytes) + " 字节）";
      return out;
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
