// Starts the game: reads the settings, wires the real clock, random source, digest, music
// device and request object to the window, and runs it. The exit status says how it ended:
// 0 when the player closed it or chose Exit, 1 after a refusal, 128 + the signal's number when
// TERM, INT or HUP ended it (a refusal whose box was shown then still ends with 1).
#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>

#include "digest/md5.h"
#include "game/form1.h"
#include "platform/codepage.h"
#include "platform/mci.h"
#include "platform/settings.h"
#include "platform/xmlhttp.h"
#include "toolkit/app.h"
#include "toolkit/signals.h"
#include "toolkit/sdl/sdl_loop.h"

namespace {

// A refusal before the game window exists: the message on the terminal and in a box of its
// own (when there is a display to show one), then a failing status.
int refuse(const std::string& text) {
  std::fprintf(stderr, "quorvale: %s\n", text.c_str());
  try {
    tk::Window bare;
    tk::sdl::SdlLoop(bare).messageBox(text);
  } catch (const std::exception&) {
    // No display: the terminal line is all the player gets.
  }
  return 1;
}

// Without a working HTTP client a game still ends as usual; its upload completes at once.
class NoUpload final : public qv::XmlHttp {
 public:
  void Open(const std::string&, const std::string&, bool) override {}
  void send() override {}
  int ReadyState() override { return qv::kCompleted; }
};

}  // namespace

int main() {
  tk::signals::install();
  std::setlocale(LC_ALL, "");
  try {
    FormServices services;
    services.programFolder = tk::programFolder();
    try {
      services.settings = qv::loadSettings(services.programFolder);
    } catch (const qv::SettingsError& e) {
      return refuse(e.what());
    }

    std::unique_ptr<qv::md5> digest;
    try {
      digest = std::make_unique<qv::md5>(services.settings.codePage);
    } catch (const qv::codepage::UnknownCodePage& e) {
      return refuse(e.what());
    }

    std::unique_ptr<qv::XmlHttp> http;
    try {
      http = std::make_unique<qv::CurlXmlHttp>(services.settings.connectTimeout,
                                               services.settings.totalTimeout);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quorvale: scores will not be sent: %s\n", e.what());
      http = std::make_unique<NoUpload>();
    }

    qv::ClockRandom random;
    qv::SystemClock clock;
    qv::SdlMci music{services.programFolder};
    services.random = &random;
    services.mci = &music;
    services.clock = &clock;
    services.digest = digest.get();
    services.http = http.get();

    auto form = std::make_unique<Form1>(std::move(services));
    tk::sdl::SdlLoop loop(*form);
    loop.run();
  } catch (const tk::EndProgram& end) {
    return end.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvale: %s\n", e.what());
    return 1;
  }
  return 0;
}
