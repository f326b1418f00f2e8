// The score upload and its wait.
#include <string>
#include <string_view>

#include "game/form1.h"
#include "platform/xmlhttp.h"

namespace {

const std::string kRecording = "Lorrin记账中...";
const std::string kSlowNetwork = "Lorrin记账中...(网络不佳)";
const std::string kRecorded = "Lorrin已记账！";

// A wait longer than this tells the player the network is slow.
constexpr double kSlowAfterDays = 3.0 / 86400.0;
// Each pass of the wait sleeps until the next event for at most this long before it asks the
// request again: quick enough to end the wait as the answer comes, without spinning a core.
constexpr std::int64_t kPassMs = 5;

// Every byte outside the unreserved set as %XX; text is UTF-8, so a Chinese name goes as its
// UTF-8 bytes.
std::string percentencode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

void Form1::scoreupload() {
  const std::pair<const char*, std::string> query[] = {
      {"game", "kwelp"},
      {"mode", "get"},
      {"name", playername},
      {"score", showscore.Caption},
      {"time", clock().dateTimeText()},
      {"salt", scoredigest()},
      {"difficulty", rankword()},
      {"character", nowcharactername()},
      {"sheep", std::to_string(sheep)},
  };
  uploadurl = "http://" + settings().scoreAuthority() + "/index.php";
  char joiner = '?';
  for (const auto& [key, value] : query) {
    uploadurl += joiner;
    uploadurl += key;
    uploadurl += '=';
    uploadurl += percentencode(value);
    joiner = '&';
  }
  xmlhttp->Open("GET", uploadurl, true);
  xmlhttp->send();
  uploadtip.Caption = kRecording;
  uploadstart = clock().nowDays();
  // Window events run meanwhile: keys, the menu swing, a blink still going, a closed window.
  while (xmlhttp->ReadyState() != qv::kCompleted) {
    doEvents();
    waitForEvents(kPassMs);
    uploadnow = clock().nowDays();
    if (uploadnow - kSlowAfterDays > uploadstart) uploadtip.Caption = kSlowNetwork;
  }
  uploadtip.Caption = kRecorded;
}
