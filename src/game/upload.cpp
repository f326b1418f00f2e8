// The score upload and its wait.
#include <string>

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
    // Text is UTF-8, so a Chinese name goes as its UTF-8 bytes.
    uploadurl += qv::percentEncode(value);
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
