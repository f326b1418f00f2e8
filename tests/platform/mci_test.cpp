// The music device: the command parser, the alias rules over a fake channel, and the real mixer
// heard through SDL's disk audio driver.
#include "platform/mci.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>

#include "../digest/test_env.h"

namespace {

using qv::MciCommand;
using qv::MciStatus;
using Verb = MciCommand::Verb;
namespace fs = std::filesystem;

// ---- The parser ----

TEST(MciParse, Table) {
  struct Case {
    std::string command;
    MciCommand want;
  };
  const MciCommand invalid{};
  const Case cases[] = {
      {"open /game/BGM/main.mid alias cover", {Verb::Open, "cover", "/game/BGM/main.mid", false}},
      {"open /my games/Quor vale/BGM/main.mid alias cover",
       {Verb::Open, "cover", "/my games/Quor vale/BGM/main.mid", false}},
      {"open \"/my games/BGM/main.mid\" alias cover", {Verb::Open, "cover", "/my games/BGM/main.mid", false}},
      // Only the last keyword between blanks counts; the path keeps its own.
      {"open /a alias b/main.mid alias cover", {Verb::Open, "cover", "/a alias b/main.mid", false}},
      {"open /music/alias/x.mid alias dulbo", {Verb::Open, "dulbo", "/music/alias/x.mid", false}},
      {"open \"/x alias y.mid\" alias dulbo", {Verb::Open, "dulbo", "/x alias y.mid", false}},
      {"open /游戏/BGM/main.mid alias cover", {Verb::Open, "cover", "/游戏/BGM/main.mid", false}},
      {"  OPEN   /g/main.mid   ALIAS   Cover  ", {Verb::Open, "cover", "/g/main.mid", false}},
      {"open\t/g/main.mid\talias\tcover", {Verb::Open, "cover", "/g/main.mid", false}},
      {"play cover", {Verb::Play, "cover", "", false}},
      {"  Play   COVER  ", {Verb::Play, "cover", "", false}},
      {"play cover repeat", {Verb::Play, "cover", "", true}},
      {"PLAY cover  Repeat", {Verb::Play, "cover", "", true}},
      {"stop dulbo", {Verb::Stop, "dulbo", "", false}},
      {"close dulbo", {Verb::Close, "dulbo", "", false}},
      {"Close  Dulbo ", {Verb::Close, "dulbo", "", false}},
      // Not understood: nothing happens.
      {"", invalid},
      {"   ", invalid},
      {"pause cover", invalid},
      {"play", invalid},
      {"play cover twice", invalid},
      {"play cover repeat now", invalid},
      {"stop cover now", invalid},
      {"close", invalid},
      {"open /g/main.mid", invalid},
      {"open /g/main.mid alias", invalid},
      {"open alias cover", invalid},
      {"open /g/main.mid alias cover dulbo", invalid},
      {"open \"/g/main.mid alias cover", invalid},
      {"open \"\" alias cover", invalid},
      {"open \"/g/main.mid\"alias cover", invalid},
      {"open /g/main.midalias cover", invalid},
      {std::string("open /g/main.mid\0/x alias cover", 31), invalid},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::parseMciCommand(c.command), c.want) << '"' << c.command << '"';
}

// ---- The alias rules, over a channel that only records ----

struct FakeOutput : qv::MusicOutput {
  std::vector<std::string> calls;
  bool channel = false;  // whether the channel sounds
  Track next = 0;

  Track load(const std::string& path, std::string& error) override {
    if (path.find("missing") != std::string::npos) {
      error = "no such file";
      return 0;
    }
    calls.push_back("load " + path);
    return ++next;
  }
  void play(Track t, bool repeat, bool keep) override {
    calls.push_back("play " + std::to_string(t) + (repeat ? " repeat" : "") + (keep ? " here" : ""));
    channel = true;
  }
  void halt() override {
    calls.push_back("halt");
    channel = false;
  }
  bool sounding() const override { return channel; }
  void free(Track t) override { calls.push_back("free " + std::to_string(t)); }
};

TEST(MciInterpreter, Scripts) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;  // "END" lets the sounding track reach its end
    std::vector<std::string> calls;
    std::vector<MciStatus> statuses;
  };
  const auto D = MciStatus::Done;
  const Case cases[] = {
      {"the game's start-up, a game, the title again, closing",
       {"open /g/main.mid alias cover", "open /g/dulbo.mid alias dulbo", "play cover", "stop cover",
        "play dulbo", "stop dulbo", "play cover repeat", "close cover", "close dulbo"},
       {"load /g/main.mid", "load /g/dulbo.mid", "play 1", "halt", "play 2", "halt", "play 1 repeat",
        "halt", "free 1", "free 2"},
       {D, D, D, D, D, D, D, D, D}},
      {"playing one alias replaces the other; stopping the silent one leaves the channel",
       {"open /a alias a", "open /b alias b", "play a", "play b", "stop a", "close a"},
       {"load /a", "load /b", "play 1", "play 2", "free 1"},
       {D, D, D, D, D, D}},
      {"play while sounding plays on; a change to repeat keeps its place",
       {"open /a alias a", "play a", "play a", "play a repeat", "play a repeat", "play a"},
       {"load /a", "play 1", "play 1 repeat here", "play 1 here"},
       {D, D, D, D, D, D}},
      {"after its end, or a stop, play starts again from the start",
       {"open /a alias a", "play a", "END", "play a", "stop a", "play a"},
       {"load /a", "play 1", "play 1", "halt", "play 1"},
       {D, D, D, D, D}},
      {"aliases match without regard to case",
       {"open /a alias Cover", "PLAY COVER", "Stop cover"},
       {"load /a", "play 1", "halt"},
       {D, D, D}},
      {"an alias that never opened, or whose open failed: nothing happens",
       {"play cover", "open /g/missing.mid alias cover", "play cover", "stop cover", "close cover"},
       {},
       {MciStatus::NoSuchAlias, MciStatus::OpenFailed, MciStatus::NoSuchAlias, MciStatus::NoSuchAlias,
        MciStatus::NoSuchAlias}},
      {"a second open under a taken alias keeps the first",
       {"open /a alias a", "open /b alias a", "play a"},
       {"load /a", "play 1"},
       {D, MciStatus::AliasInUse, D}},
      {"a closed alias is gone and can be opened anew",
       {"open /a alias a", "close a", "play a", "open /b alias a", "play a"},
       {"load /a", "free 1", "load /b", "play 2"},
       {D, D, MciStatus::NoSuchAlias, D, D}},
      {"commands not understood touch nothing",
       {"open /a alias a", "play a", "seek a to start", "play a twice", "stop"},
       {"load /a", "play 1"},
       {D, D, MciStatus::NotUnderstood, MciStatus::NotUnderstood, MciStatus::NotUnderstood}},
  };
  for (const Case& c : cases) {
    FakeOutput out;
    std::ostringstream log;
    qv::MciInterpreter mci(out, log);
    std::vector<MciStatus> statuses;
    for (const std::string& command : c.commands) {
      if (command == "END") {
        out.channel = false;
        continue;
      }
      statuses.push_back(mci.execute(command));
    }
    EXPECT_EQ(out.calls, c.calls) << c.name;
    EXPECT_EQ(statuses, c.statuses) << c.name;
  }
}

TEST(MciInterpreter, EndFreesEverythingStillOpen) {
  FakeOutput out;
  std::ostringstream log;
  {
    qv::MciInterpreter mci(out, log);
    mci.send("open /a alias a");
    mci.send("open /b alias b");
    mci.send("play b repeat");
  }
  EXPECT_EQ(out.calls, (std::vector<std::string>{"load /a", "load /b", "play 2 repeat", "halt", "free 1", "free 2"}));
  EXPECT_EQ(log.str(), "");
}

TEST(MciInterpreter, FailedOpenLogsOneLineNamingTheFile) {
  FakeOutput out;
  std::ostringstream log;
  qv::MciInterpreter mci(out, log);
  mci.send("open /my games/missing\x1b[2J.mid alias cover");
  mci.send("play cover");
  mci.send("nonsense");
  EXPECT_EQ(log.str(), "music: cannot open \"/my games/missing?[2J.mid\": no such file\n");
}

// ---- The real mixer ----

// A MIDI file of four piano notes back to back, one second in all.
std::string tinyMidi() {
  const auto be16 = [](int v) { return std::string{char(v >> 8), char(v & 0xff)}; };
  const auto be32 = [&](std::uint32_t v) { return be16(int(v >> 16)) + be16(int(v & 0xffff)); };
  std::string track;
  track += std::string("\x00\xff\x51\x03\x07\xa1\x20", 7);  // 500000 us a quarter note
  track += std::string("\x00\xc0\x00", 3);                  // piano
  for (const int note : {60, 64, 67, 72}) {
    track += std::string{0x00, char(0x90), char(note), 100};
    track += std::string{0x30, char(0x80), char(note), 0};  // an eighth at 96 ticks a quarter
  }
  track += std::string("\x00\xff\x2f\x00", 4);
  return "MThd" + be32(6) + be16(0) + be16(1) + be16(96) + "MTrk" + be32(std::uint32_t(track.size())) + track;
}

constexpr std::size_t kFrameBytes = 4;  // 16-bit stereo, as the device is opened
constexpr std::size_t kRate = 44100;
constexpr int kAudible = 1000;  // the test's notes peak near 5000; a fading tail is far below

// A real device writing what it plays to a file: SDL_AUDIODRIVER=disk, read back as samples.
struct DiskAudio : ::testing::Test {
  qvtest::TempFolder folder;
  fs::path raw = folder.path / "out.raw";
  std::string midiFolder;

  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    unsetenv("SDL_SOUNDFONTS");
    // A folder with blanks and Chinese in its name: the path reaches the loader as it comes.
    fs::create_directories(folder.path / "my music 音乐");
    midiFolder = (folder.path / "my music 音乐").string();
    folder.file("my music 音乐/cover.mid", tinyMidi());
  }

  std::size_t written() const {
    std::error_code ec;
    const auto n = fs::file_size(raw, ec);
    return ec ? 0 : std::size_t(n);
  }

  // The loudest sample from byte `from` to the end.
  int loudestSince(std::size_t from) const {
    std::ifstream in(raw, std::ios::binary);
    in.seekg(std::streamoff(from));
    int loudest = 0;
    std::int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) loudest = std::max(loudest, std::abs(int(s)));
    return loudest;
  }

  // Waits until the device has written `bytes` more than `from`; false if it never does.
  bool waitForOutput(std::size_t from, std::size_t bytes) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (written() < from + bytes) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Waits until a stretch of output is pure silence; false if none comes.
  bool waitForSilence() const {
    for (int tries = 0; tries < 50; ++tries) {
      const std::size_t from = written();
      if (!waitForOutput(from, seconds(0.3))) return false;
      if (loudestSince(from) == 0) return true;
    }
    return false;
  }

  static std::size_t seconds(double s) { return std::size_t(s * kRate) * kFrameBytes; }
};

TEST_F(DiskAudio, OpenAndPlayWritesSound) {
  qv::SdlMci mci;
  ASSERT_TRUE(mci.hasDevice());
  ASSERT_EQ(mci.execute("open " + midiFolder + "/cover.mid alias cover"), MciStatus::Done);
  const std::size_t start = written();
  EXPECT_EQ(mci.execute("play cover"), MciStatus::Done);
  ASSERT_TRUE(waitForOutput(start, seconds(0.5)));
  EXPECT_GT(loudestSince(start), kAudible);
}

TEST_F(DiskAudio, QuotedPathPlaysToo) {
  qv::SdlMci mci;
  ASSERT_EQ(mci.execute("OPEN \"" + midiFolder + "/cover.mid\" ALIAS Cover"), MciStatus::Done);
  const std::size_t start = written();
  mci.send("Play COVER");
  ASSERT_TRUE(waitForOutput(start, seconds(0.5)));
  EXPECT_GT(loudestSince(start), kAudible);
}

TEST_F(DiskAudio, StopSilencesAndPlayAfterTheEndStartsAgain) {
  qv::SdlMci mci;
  mci.send("open " + midiFolder + "/cover.mid alias cover");
  mci.send("play cover repeat");
  ASSERT_TRUE(waitForOutput(written(), seconds(0.3)));
  mci.send("stop cover");
  // What was mixed before the stop may still be on its way to the file.
  ASSERT_TRUE(waitForOutput(written(), seconds(0.2)));
  std::size_t from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.5)));
  EXPECT_EQ(loudestSince(from), 0) << "stopped";

  // Played once, the one-second track falls silent by itself; played again, it sounds again.
  mci.send("play cover");
  from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.3)));
  EXPECT_GT(loudestSince(from), kAudible) << "played after a stop";
  EXPECT_TRUE(waitForSilence()) << "a track played once ends";
  mci.send("play cover");
  from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.3)));
  EXPECT_GT(loudestSince(from), kAudible) << "played after its end";
}

TEST_F(DiskAudio, RepeatPlaysPastTheEnd) {
  qv::SdlMci mci;
  mci.send("open " + midiFolder + "/cover.mid alias cover");
  const std::size_t start = written();
  mci.send("play cover repeat");
  ASSERT_TRUE(waitForOutput(start, seconds(3.2)));
  const std::size_t from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.5)));
  EXPECT_GT(loudestSince(from), kAudible);
}

TEST_F(DiskAudio, BadFilesAndUnknownAliasesStaySilent) {
  const std::string garbage = folder.file("garbage.mid", "this is not music at all, only words\n");
  const std::string empty = folder.file("empty.mid", "");
  const std::string cut = folder.file("cut.mid", tinyMidi().substr(0, 30));
  qv::SdlMci mci;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(mci.execute("open " + (folder.path / "none.mid").string() + " alias a"), MciStatus::OpenFailed);
  EXPECT_EQ(mci.execute("open " + garbage + " alias b"), MciStatus::OpenFailed);
  EXPECT_EQ(mci.execute("open " + empty + " alias c"), MciStatus::OpenFailed);
  mci.send("open " + cut + " alias d");  // a cut-short file may open or not; it must not crash
  mci.send("open " + folder.path.string() + " alias e");  // a folder
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("none.mid"), std::string::npos) << log;
  EXPECT_NE(log.find("garbage.mid"), std::string::npos) << log;

  for (const char* c : {"play a", "play b repeat", "play c", "play e", "play never", "stop never",
                        "close never", "close a", "what now"})
    mci.send(c);
  mci.send("play d");
  mci.send("stop d");
  const std::size_t from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.3)));
  EXPECT_EQ(loudestSince(from), 0);
}

// ---- No audio device ----

TEST(MciNoDevice, QuietAndGoesOn) {
  qvtest::TempFolder folder;
  const std::string midi = folder.file("cover.mid", tinyMidi());
  for (const char* driver : {"no-such-driver", "dummy"}) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    qv::SdlMci mci;
    const bool real = std::string(driver) == "dummy";  // dummy opens and throws the sound away
    EXPECT_EQ(mci.hasDevice(), real) << driver;
    const MciStatus want = real ? MciStatus::Done : MciStatus::NoDevice;
    EXPECT_EQ(mci.execute("open " + midi + " alias cover"), want) << driver;
    EXPECT_EQ(mci.execute("play cover repeat"), want) << driver;
    EXPECT_EQ(mci.execute("stop cover"), want) << driver;
    EXPECT_EQ(mci.execute("nonsense"), MciStatus::NotUnderstood) << driver;
    mci.send("play cover");  // left sounding: the end closes it
  }
}

TEST(MciNoDevice, OneDeviceAtATime) {
  qvtest::TempFolder folder;
  const std::string midi = folder.file("cover.mid", tinyMidi());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    qv::SdlMci first;
    ::testing::internal::CaptureStderr();
    qv::SdlMci second;
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.hasDevice());
    EXPECT_FALSE(second.hasDevice());
    EXPECT_EQ(second.execute("open " + midi + " alias cover"), MciStatus::NoDevice);
    EXPECT_EQ(first.execute("open " + midi + " alias cover"), MciStatus::Done);
  }
  // Once both are gone the mixer is free again.
  qv::SdlMci again;
  EXPECT_TRUE(again.hasDevice());
  EXPECT_EQ(again.execute("open " + midi + " alias cover"), MciStatus::Done);
}

}  // namespace
