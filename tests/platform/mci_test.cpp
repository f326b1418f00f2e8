// The music device: the command parser, the alias rules over a fake channel, and the real mixer
// heard through SDL's disk audio driver.
#include "platform/mci.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "../digest/test_env.h"

namespace {

using qv::MciCommand;
using qv::MciStatus;
using Verb = MciCommand::Verb;
namespace fs = std::filesystem;

// ---- The parser ----

TEST(MciParse, Table) {
  // The expected command lists verb, alias, path and repeat flag in that order. The alias is
  // expected in lower case, while the path keeps its case, blanks and UTF-8 bytes.
  struct Case {
    std::string command;
    MciCommand want;
  };
  // A default-made command is what the parser must give for each line it does not understand, so
  // those rows also check that no alias or path is left behind from a half-read line.
  const MciCommand invalid{};
  // The last row needs its explicit length: 16 bytes up to "main.mid", one NUL and 14 bytes after
  // it make 31. Without the length the string would end at the NUL and test "open /g/main.mid", a
  // different failure that has its own row.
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
  // The command is printed between quotes so that a row of blanks or an empty row can still be
  // told apart in a failure message.
  for (const Case& c : cases) EXPECT_EQ(qv::parseMciCommand(c.command), c.want) << '"' << c.command << '"';
}

// ---- The alias rules, over a channel that only records ----

struct FakeOutput : qv::MusicOutput {
  // Successful loads and plays, and halts and frees, are written here in call order, so one
  // comparison checks both what reached the channel and in which order.
  std::vector<std::string> calls;
  bool channel = false;  // whether the channel sounds
  // Counts up before it is handed out, so the first track is 1 and 0 stays free to mean a failed
  // load. Numbers are not reused after a free: in the reopened-alias script the second load gives
  // track 2.
  Track next = 0;
  std::string playError;  // when set, every play fails with it

  // Any path containing "missing" fails. The failure is not recorded, which is why the script with
  // the failed open expects an empty call list.
  Track load(const std::string& path, std::string& error) override {
    if (path.find("missing") != std::string::npos) {
      error = "no such file";
      return 0;
    }
    calls.push_back("load " + path);
    return ++next;
  }
  // A failing play leaves both the record and the channel flag as they were. A successful one
  // marks the channel as sounding even if another track had it, as the fake has just one channel.
  bool play(Track t, bool repeat, bool keep, std::string& error) override {
    if (!playError.empty()) {
      error = playError;
      return false;
    }
    // "here" stands for `keep`, the request to go on from the current place rather than from the
    // start. Track 1 changed to repeat while it sounds gives "play 1 repeat here".
    calls.push_back("play " + std::to_string(t) + (repeat ? " repeat" : "") + (keep ? " here" : ""));
    channel = true;
    return true;
  }
  void halt() override {
    calls.push_back("halt");
    channel = false;
  }
  // The interpreter can ask this to tell a track that still sounds from one that has ended by
  // itself; the "END" step of the scripts works through it.
  bool sounding() const override { return channel; }
  void free(Track t) override { calls.push_back("free " + std::to_string(t)); }
};

// Each script is run through a new interpreter, then compared twice: the calls that reached the
// channel and the status of each command. A command may well be Done and make no call, such as
// "stop a" while b has the channel.
TEST(MciInterpreter, Scripts) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;  // "END" lets the sounding track reach its end
    std::vector<std::string> calls;
    // One status for each real command. "END" yields none, so the script with six steps that
    // include it expects five statuses.
    std::vector<MciStatus> statuses;
  };
  const auto D = MciStatus::Done;
  // In the script about changing to repeat, four plays follow the first one but two calls do: the
  // plain play and the second "repeat" ask for what is already sounding, so they are Done without
  // a call.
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
    // A new fake for each script starts the track numbers at 1 again, which the expected calls
    // rely on. It is declared before the interpreter, so it is still there when the interpreter's
    // destructor frees its tracks.
    FakeOutput out;
    std::ostringstream log;
    qv::MciInterpreter mci(out, log);
    std::vector<MciStatus> statuses;
    for (const std::string& command : c.commands) {
      if (command == "END") {
        // The flag is cleared directly, with no halt recorded, because a track that reaches its
        // end stops without any command.
        out.channel = false;
        continue;
      }
      statuses.push_back(mci.execute(command));
    }
    // Compared while the interpreter still lives, so the frees from its destructor are not in the
    // record. The expected lists hold just what the commands themselves caused.
    EXPECT_EQ(out.calls, c.calls) << c.name;
    EXPECT_EQ(statuses, c.statuses) << c.name;
  }
}

TEST(MciInterpreter, EndFreesEverythingStillOpen) {
  FakeOutput out;
  std::ostringstream log;
  {
    // The inner block ends the interpreter's life before the checks, since it is the destructor
    // that is under test here.
    qv::MciInterpreter mci(out, log);
    mci.send("open /a alias a");
    mci.send("open /b alias b");
    mci.send("play b repeat");
  }
  // The channel is halted before any track is freed, so no track is freed while it sounds. Both
  // tracks go, the silent one included.
  EXPECT_EQ(out.calls, (std::vector<std::string>{"load /a", "load /b", "play 2 repeat", "halt", "free 1", "free 2"}));
  EXPECT_EQ(log.str(), "");
}

TEST(MciInterpreter, FailedOpenOrPlayLogsOneLineNamingTheFile) {
  FakeOutput out;
  std::ostringstream log;
  qv::MciInterpreter mci(out, log);
  // The name carries an escape byte that begins a terminal control sequence. The log must show "?"
  // in its place, so that printing a file name cannot clear the reader's screen.
  mci.send("open /my games/missing\x1b[2J.mid alias cover");
  mci.send("play cover");
  mci.send("nonsense");
  // The whole log is compared, so this also shows that playing the unopened alias and the command
  // "nonsense" add no line of their own.
  EXPECT_EQ(log.str(), "music: cannot open \"/my games/missing?[2J.mid\": no such file\n");

  // The real device makes a track's synthesiser when it first plays: that may fail there.
  log.str("");
  mci.send("open /music/boss.mid alias dulbo");
  // Set after the open, so the load succeeds and the failure comes at the first play.
  out.playError = "no synthesiser";
  // A play that fails in the output still counts as Done: the alias was found and the command
  // carried out as far as possible. The log is the one place where the failure shows.
  EXPECT_EQ(mci.execute("play dulbo"), MciStatus::Done);
  mci.send("stop dulbo");
  EXPECT_EQ(log.str(), "music: cannot play \"/music/boss.mid\": no synthesiser\n");
}

// ---- Music files checked before the synthesiser gets them ----

std::string be16(int v) { return std::string{char(v >> 8), char(v & 0xff)}; }
// Big-endian, as MIDI files store their numbers: 1000 becomes the bytes 00 00 03 e8.
std::string be32(std::uint32_t v) { return be16(int(v >> 16)) + be16(int(v & 0xffff)); }
// The length is taken from the body, so a chunk made here is always true to its size. The row
// whose track is longer than the file writes "MTrk" and a length by hand for that reason.
std::string chunk(const std::string& id, const std::string& body) {
  return id + be32(std::uint32_t(body.size())) + body;
}
// `tracks` is only what the header claims. The chunks are appended by the caller, which lets a row
// declare 3 tracks and hold 2.
std::string header(int format, int tracks, int division = 96) {
  return chunk("MThd", be16(format) + be16(tracks) + be16(division));
}
// A file of one track per body, at 96 ticks a quarter note.
std::string midi(std::initializer_list<std::string> tracks, int format = -1) {
  // With no format given, one track makes format 0 and several make format 1. The rows that need a
  // mismatch, such as format 0 with two tracks, pass the format themselves.
  std::string out = header(format >= 0 ? format : tracks.size() > 1 ? 1 : 0, int(tracks.size()));
  for (const std::string& t : tracks) out += chunk("MTrk", t);
  return out;
}
// The explicit length is needed because the event begins and ends with a zero byte; a plain
// literal would give an empty string. The first byte is the delay, so this end adds no time to the
// track.
const std::string kEnd("\x00\xff\x2f\x00", 4);
const std::string kEndAfterABeat = std::string("\x60\xff\x2f\x00", 4);  // 96 ticks: half a second
// `n` note-ons at one moment, over the sixteen channels and every key.
std::string burst(int n) {
  // Each event is four bytes: delay 0, note-on with its channel, key, and velocity 100. Event 17
  // goes to channel 1, key 17. As 16 divides 128, the pairs repeat after 128 events, so larger
  // bursts strike the same notes again.
  std::string t;
  for (int i = 0; i < n; ++i) t += std::string{0, char(0x90 | (i % 16)), char(i % 128), 100};
  return t;
}
std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// The event holds a three-byte number, so the top byte of the four is dropped: 400000 becomes 06
// 1a 80. The value must therefore stay below 2^24.
std::string tempo(std::uint32_t microsecondsAQuarter) { return std::string("\x00\xff\x51\x03", 4) + be32(microsecondsAQuarter).substr(1); }

// No device is needed: each row is a file built in memory and given to the check as bytes. Most
// refused rows break a single rule and are otherwise well formed, so that the reason found is the
// one meant.
TEST(MidiCheck, WhatTheSynthesiserIsGiven) {
  // The note lasts 0x30 = 48 ticks of 96 a quarter, which is 250 ms at the default 500000 us a
  // quarter. That gives the track enough length to be taken.
  const std::string notes = std::string("\x00\x90\x3c\x64\x30\x80\x3c\x00", 8);    // a note and its end
  const std::string aVolumeATickLater("\x01\xb0\x07\x50", 4);  // 5 ms at the default tempo
  // After the first event the status byte 0x90 is left out and carries over. The note ends are
  // note-ons with velocity 0, as is usual with running status.
  const std::string running = std::string("\x00\x90\x3c\x64\x30\x3c\x00\x00\x40\x64\x30\x40\x00", 13);
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;  // a part of the reason; empty when the file is taken
  };
  // The limits are hit closely. Nine delays of 268435455 ticks make 2415919095, past a signed
  // 32-bit count, where eight would still fit. Bursts of 1001 and 1000 on two tracks give 2001 at
  // one moment, so tracks must be counted together. The delay 83 00 is 384 ticks, four quarters,
  // hence "2.0 s". At tempo 4000 a tick is about 42 us, so a tenth of a second holds some 2400
  // events; at the default tempo it holds about 20.
  const Case cases[] = {
      {"one track", midi({notes + kEnd}), ""},
      {"a tempo track and a track of notes", midi({tempo(400000) + kEnd, notes + kEnd}), ""},
      {"running status", midi({running + kEnd}), ""},
      {"no end-of-track event", midi({notes}), ""},
      {"a chunk of another kind before the track, bytes after it",
       header(0, 1) + chunk("XFIH", "vendor data") + chunk("MTrk", notes + kEnd) + "trailing", ""},
      {"bytes after the end of the track", midi({notes + kEnd + "junk"}), ""},
      {"sysex and text events", midi({std::string("\x00\xf0\x05\x7e\x7f\x09\x01\xf7\x00\xff\x01\x03" "abc", 15) + notes + kEnd}), ""},
      {"as many events at one moment as real music may hold", midi({burst(2000) + kEndAfterABeat}), ""},
      {"many events, spread over time", midi({times(aVolumeATickLater, 3000)}), ""},

      {"no bytes", "", "not a MIDI file"},
      {"another kind of file", "RIFF\x10\x00\x00\x00WAVEfmt ", "not a MIDI file"},
      {"a cut-off header", header(0, 1).substr(0, 10), "header is cut off"},
      {"a header of 8 bytes", chunk("MThd", be16(0) + be16(1) + be16(96) + be16(0)) + chunk("MTrk", notes), "8 bytes long, not 6"},
      {"the header alone", header(0, 1), "declares 1 tracks and holds 0"},
      {"fewer tracks than declared", header(1, 3) + chunk("MTrk", notes) + chunk("MTrk", notes), "declares 3 tracks and holds 2"},
      {"a track longer than the file", header(0, 1) + "MTrk" + be32(1000) + notes, "past the end of the file"},
      {"format 2", midi({notes, notes}, 2), "format 2"},
      {"format 3", midi({notes, notes}, 3), "format 3 is unknown"},
      {"the most tracks that are played", header(1, 127) + times(chunk("MTrk", notes + kEnd), 127), ""},
      {"a track too many", header(1, 128) + times(chunk("MTrk", notes + kEnd), 128), "more than 127 tracks"},
      {"format 0 with two tracks", midi({notes, notes}, 0), "format 0 with 2 tracks"},
      {"SMPTE time", chunk("MThd", be16(0) + be16(1) + be16(0xe728)) + chunk("MTrk", notes), "SMPTE"},
      {"time division 0", chunk("MThd", be16(0) + be16(1) + be16(0)) + chunk("MTrk", notes), "division is 0"},
      {"an empty track (a 14-byte header and an empty MTrk)", header(0, 1, 480) + chunk("MTrk", ""), "no track has any length"},
      {"only the end of the track", midi({kEnd}), "no track has any length"},
      {"every event at tick 0", midi({burst(3) + kEnd, burst(2) + kEnd}), "no track has any length"},
      {"a time of five bytes", midi({std::string("\x81\x81\x81\x81\x01\x90\x3c\x64", 8) + kEnd}), "event time is cut off or too long"},
      {"a data byte with no status", midi({std::string("\x00\x3c\x64", 3) + kEnd}), "data byte with no status"},
      {"a note cut off", midi({std::string("\x00\x90\x3c", 3)}), "cut off"},
      {"a meta event longer than its track", midi({std::string("\x00\xff\x01\x40" "abc", 7)}), "cut off"},
      {"a real-time byte", midi({std::string("\x00\xf8", 2) + kEndAfterABeat}), "does not belong in a file"},
      {"a tempo of 2 bytes", midi({std::string("\x00\xff\x51\x02\x07\xa1", 6) + kEndAfterABeat}), "tempo"},
      {"a tempo of 0", midi({tempo(0) + kEndAfterABeat}), "tempo of 0"},
      {"a tempo so fast that the song has no length", midi({tempo(1) + notes + kEnd}), "less than a tenth of a second"},
      {"ticks past what the synthesiser counts", midi({times(std::string("\xff\xff\xff\x7f\xb0\x07\x10", 7), 9)}), "too long"},
      {"one event more than real music holds at one moment", midi({burst(2001) + kEndAfterABeat}), "more than 2000 events within a tenth of a second, 0.0 s"},
      {"a crowd of events over two tracks", midi({burst(1001) + kEndAfterABeat, burst(1000) + kEnd}), "more than 2000 events"},
      {"a crowd of events later in the song", midi({std::string("\x83\x00\xb0\x07\x10", 5) + burst(2001) + kEndAfterABeat}),
       "within a tenth of a second, 2.0 s into the song"},
      {"events a tick apart at a tempo that crowds them", midi({tempo(4000) + times(aVolumeATickLater, 6000)}),
       "more than 2000 events"},
  };
  for (const Case& c : cases) {
    const std::string problem = qv::midiProblem(c.bytes);
    // An empty reason means that the file must be taken. Such rows need an exact comparison,
    // because a search for an empty text would succeed in any message.
    if (*c.problem) {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": \"" << problem << '"';
    } else {
      EXPECT_EQ(problem, "") << c.name;
    }
  }
}

TEST(MidiCheck, TheGamesOwnSongsAreTaken) {
  for (const char* name : {"main.mid", "dulbo.mid"}) {
    std::ifstream in(fs::path(QV_DATA_DIR) / "BGM" / name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty. Stopping here names it as absent or empty
    // instead of letting the check below call it no MIDI file.
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(qv::midiProblem(bytes), "") << name;
  }
}

// ---- The real mixer ----

// A MIDI file of four piano notes back to back, one second in all.
std::string tinyMidi() {
  std::string track;
  track += std::string("\x00\xff\x51\x03\x07\xa1\x20", 7);  // 500000 us a quarter note
  track += std::string("\x00\xc0\x00", 3);                  // piano
  // Each note lasts 48 ticks, a quarter of a second at this tempo, and the next starts as it ends,
  // so four of them fill the second that the playing tests count on.
  for (const int note : {60, 64, 67, 72}) {
    track += std::string{0x00, char(0x90), char(note), 100};
    track += std::string{0x30, char(0x80), char(note), 0};  // an eighth at 96 ticks a quarter
  }
  track += std::string("\x00\xff\x2f\x00", 4);
  // The file is 68 bytes: a 14-byte header, 8 bytes of track head and 46 of events. The test of a
  // cut-off file depends on this layout.
  return "MThd" + be32(6) + be16(0) + be16(1) + be16(96) + "MTrk" + be32(std::uint32_t(track.size())) + track;
}

constexpr std::size_t kFrameBytes = 4;  // 16-bit stereo, as the device is opened
constexpr std::size_t kRate = 44100;
constexpr int kAudible = 1000;  // the test's notes peak near 5000; a fading tail is far below

// A real device writing what it plays to a file: SDL_AUDIODRIVER=disk, read back as samples.
struct DiskAudio : ::testing::Test {
  // Must stay above `raw`, which is built from its path: members are initialised in the order of
  // their declaration.
  qvtest::TempFolder folder;
  fs::path raw = folder.path / "out.raw";
  std::string midiFolder;

  void SetUp() override {
    // SDL reads these variables when the audio device is opened, so they have to be set before a
    // test makes its SdlMci. They stay set for the process; the tests without this fixture that
    // open a device choose a driver of their own.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    // A sound font list from the caller's environment would otherwise decide which instruments are
    // heard, and with them the loudness that the tests measure.
    unsetenv("SDL_SOUNDFONTS");
    // A folder with blanks and Chinese in its name: the path reaches the loader as it comes.
    fs::create_directories(folder.path / "my music 音乐");
    midiFolder = (folder.path / "my music 音乐").string();
    folder.file("my music 音乐/cover.mid", tinyMidi());
  }

  std::size_t written() const {
    std::error_code ec;
    // The form with an error code does not throw, so a file that the device has not made yet
    // counts as 0 bytes.
    const auto n = fs::file_size(raw, ec);
    return ec ? 0 : std::size_t(n);
  }

  // The loudest sample from byte `from` to the end.
  int loudestSince(std::size_t from) const {
    // `from` has to lie on a sample boundary, or the bytes of two neighbouring samples would be
    // paired. A missing file or one with nothing after `from` gives 0, the same as silence, so the
    // callers first wait for output.
    std::ifstream in(raw, std::ios::binary);
    in.seekg(std::streamoff(from));
    int loudest = 0;
    std::int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) loudest = std::max(loudest, std::abs(int(s)));
    return loudest;
  }

  // Waits until the device has written `bytes` more than `from`; false if it never does.
  bool waitForOutput(std::size_t from, std::size_t bytes) const {
    // The limit is generous because output comes at the device's pace; it matters only when the
    // device has stopped writing.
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
      // Each try measures from the present end of the file, so sound from earlier tries does not
      // count against it. A fading tail just costs further tries, up to 50 stretches of 0.3 s.
      const std::size_t from = written();
      if (!waitForOutput(from, seconds(0.3))) return false;
      if (loudestSince(from) == 0) return true;
    }
    return false;
  }

  // Rounds to whole frames before multiplying, so the result never splits a frame: 0.5 s is 22050
  // frames, 88200 bytes.
  static std::size_t seconds(double s) { return std::size_t(s * kRate) * kFrameBytes; }
};

TEST_F(DiskAudio, OpenAndPlayWritesSound) {
  qv::SdlMci mci{folder.path.string()};
  ASSERT_TRUE(mci.hasDevice());
  ASSERT_EQ(mci.execute("open " + midiFolder + "/cover.mid alias cover"), MciStatus::Done);
  // Taken before the play, so that the stretch measured below holds the beginning of the song.
  const std::size_t start = written();
  EXPECT_EQ(mci.execute("play cover"), MciStatus::Done);
  ASSERT_TRUE(waitForOutput(start, seconds(0.5)));
  EXPECT_GT(loudestSince(start), kAudible);
}

// Threads of this process now.
std::size_t threadCount() {
  // On Linux this folder has one entry for each thread of the process.
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST_F(DiskAudio, SongsLoadAndPlayWithoutAThreadPool) {
  // Once a pool exists it stays for the process, so this counts from before the first load.
  const std::size_t before = threadCount();
  qv::SdlMci mci{folder.path.string()};
  mci.send("open " + midiFolder + "/cover.mid alias cover");
  // The same file under a second alias makes a second load, so a pool started by either load would
  // be counted.
  mci.send("open \"" + midiFolder + "/cover.mid\" alias again");
  const std::size_t start = written();
  mci.send("play again");
  ASSERT_TRUE(waitForOutput(start, seconds(0.3)));
  EXPECT_GT(loudestSince(start), kAudible);
  // One thread more than before is allowed, for the audio device. Counted while the song plays,
  // when any worker threads for it would be there.
  EXPECT_LE(threadCount(), before + 1) << "the audio thread alone";
}

TEST_F(DiskAudio, QuotedPathPlaysToo) {
  qv::SdlMci mci{folder.path.string()};
  // Keywords and alias are written in another case than in the play below, and the quoted path
  // holds blanks and Chinese.
  ASSERT_EQ(mci.execute("OPEN \"" + midiFolder + "/cover.mid\" ALIAS Cover"), MciStatus::Done);
  const std::size_t start = written();
  mci.send("Play COVER");
  ASSERT_TRUE(waitForOutput(start, seconds(0.5)));
  EXPECT_GT(loudestSince(start), kAudible);
}

TEST_F(DiskAudio, StopSilencesAndPlayAfterTheEndStartsAgain) {
  qv::SdlMci mci{folder.path.string()};
  mci.send("open " + midiFolder + "/cover.mid alias cover");
  mci.send("play cover repeat");
  ASSERT_TRUE(waitForOutput(written(), seconds(0.3)));
  mci.send("stop cover");
  // What was mixed before the stop may still be on its way to the file.
  ASSERT_TRUE(waitForOutput(written(), seconds(0.2)));
  // Measured from here, after the wait, so the last mixed sound is left out and the stretch must
  // be exactly 0, not merely quiet.
  std::size_t from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.5)));
  EXPECT_EQ(loudestSince(from), 0) << "stopped";

  // Played once, the one-second track falls silent by itself; played again, it sounds again.
  mci.send("play cover");
  from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.3)));
  EXPECT_GT(loudestSince(from), kAudible) << "played after a stop";
  // The file is a second long, but its notes fade beyond that, so the test waits for true silence
  // instead of a fixed time.
  EXPECT_TRUE(waitForSilence()) << "a track played once ends";
  // The alias is still open after its track has ended, so no new open is needed.
  mci.send("play cover");
  from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.3)));
  EXPECT_GT(loudestSince(from), kAudible) << "played after its end";
}

TEST_F(DiskAudio, RepeatPlaysPastTheEnd) {
  qv::SdlMci mci{folder.path.string()};
  mci.send("open " + midiFolder + "/cover.mid alias cover");
  const std::size_t start = written();
  mci.send("play cover repeat");
  // More than three times the length of the song, so the stretch measured next can hold sound only
  // if the song was started again.
  ASSERT_TRUE(waitForOutput(start, seconds(3.2)));
  const std::size_t from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.5)));
  EXPECT_GT(loudestSince(from), kAudible);
}

TEST_F(DiskAudio, BadFilesAndUnknownAliasesStaySilent) {
  const std::string garbage = folder.file("garbage.mid", "this is not music at all, only words\n");
  const std::string empty = folder.file("empty.mid", "");
  // The first 30 bytes keep the header and the track head, which promises 46 bytes, but just 8 of
  // them follow. That leads to the reason about a chunk past the end of the file.
  const std::string cut = folder.file("cut.mid", tinyMidi().substr(0, 30));
  qv::SdlMci mci{folder.path.string()};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(mci.execute("open " + (folder.path / "none.mid").string() + " alias a"), MciStatus::OpenFailed);
  EXPECT_EQ(mci.execute("open " + garbage + " alias b"), MciStatus::OpenFailed);
  EXPECT_EQ(mci.execute("open " + empty + " alias c"), MciStatus::OpenFailed);
  EXPECT_EQ(mci.execute("open " + cut + " alias d"), MciStatus::OpenFailed);
  EXPECT_EQ(mci.execute("open " + folder.path.string() + " alias e"), MciStatus::OpenFailed);  // a folder
  // A good song through a linked folder, or outside the device's folder, is not read.
  fs::create_directory_symlink("my music 音乐", folder.path / "linked");
  // The link leads to the good cover.mid made in SetUp, so the refusal is due to the link and not
  // to the song.
  EXPECT_EQ(mci.execute("open " + folder.path.string() + "/linked/cover.mid alias f"), MciStatus::OpenFailed);
  // The expected reason is "not a plain file", not the "No such file" that none.mid gets, although
  // this test makes no outside.mid.
  EXPECT_EQ(mci.execute("open " + folder.path.string() + "/../outside.mid alias g"), MciStatus::OpenFailed);
  const std::string log = ::testing::internal::GetCapturedStderr();
  // One line each, naming the file and why.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 7) << log;
  EXPECT_NE(log.find("none.mid\": No such file or directory\n"), std::string::npos) << log;
  EXPECT_NE(log.find("garbage.mid\": not a MIDI file\n"), std::string::npos) << log;
  EXPECT_NE(log.find("empty.mid\": not a MIDI file\n"), std::string::npos) << log;
  EXPECT_NE(log.find("cut.mid\": a chunk runs past the end of the file\n"), std::string::npos) << log;
  EXPECT_NE(log.find(folder.path.string() + "\": not a plain file\n"), std::string::npos) << log;
  EXPECT_NE(log.find("linked/cover.mid\": not a plain file\n"), std::string::npos) << log;
  EXPECT_NE(log.find("../outside.mid\": not a plain file\n"), std::string::npos) << log;

  // None of these aliases was opened, so the commands have nothing to act on; the check at the end
  // shows that the channel stayed silent.
  for (const char* c : {"play a", "play b repeat", "play c", "play e", "play f", "play g", "play never", "stop never",
                        "close never", "close a", "what now"})
    mci.send(c);
  mci.send("play d");
  mci.send("stop d");
  const std::size_t from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.3)));
  EXPECT_EQ(loudestSince(from), 0);
}

// Runs `body` on a thread of its own and waits for it. A body still running after a minute has
// hung; nothing can stop that thread, so the test program ends there with the reason.
void mustReturn(const std::string& what, std::function<void()> body) {
  // Shared with the thread, so the promise outlives whichever side finishes first: this function
  // may return while the thread is still inside set_value.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> returned = done->get_future();
  // Detached, as joining a hung thread would hang too. The body may refer to the caller's
  // variables, because the caller goes on only after the body has returned; otherwise the process
  // ends.
  std::thread([done, body = std::move(body)] {
    body();
    done->set_value();
  }).detach();
  if (returned.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
    std::fprintf(stderr, "%s did not return\n", what.c_str());
    // Ends the process without running destructors or exit handlers, which could themselves wait
    // for the hung thread.
    std::_Exit(1);
  }
}

// Files that once blocked the start-up or kept the audio thread busy: each refused at once, with
// its reason, and nothing that follows waits on it.
TEST_F(DiskAudio, HarmfulFilesAreRefusedAndNothingWaitsOnThem) {
  const fs::path fifo = folder.path / "fifo.mid";
  // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
  // here. A loader that simply opened it would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  folder.file("empty-track.mid", header(0, 1, 480) + chunk("MTrk", ""));
  // 250000 events of four bytes, with the headers and the end, make 1000026 bytes. That is under
  // the 2 MiB limit, so the file is refused for its crowd of events and not for its size.
  folder.file("crowd.mid", midi({burst(250000) + kEndAfterABeat}));  // 1 MB at tick 0
  const fs::path huge = folder.file("huge.mid", tinyMidi());
  // Growing the file appends zero bytes to a good song, and bytes after the last track are
  // otherwise accepted, so the one byte past the limit is what gets it refused.
  fs::resize_file(huge, qv::kMaxMusicFileBytes + 1);
  const std::pair<const char*, const char*> cases[] = {
      {"fifo.mid", "not a plain file"},
      {"empty-track.mid", "no track has any length"},
      {"crowd.mid", "events within a tenth of a second"},
      {"huge.mid", "larger than 2 MiB"},
  };
  // One device serves all the files in turn, so a refusal that left it stuck or the alias taken
  // would show in the next case.
  qv::SdlMci mci{folder.path.string()};
  ASSERT_TRUE(mci.hasDevice());
  for (const auto& [name, why] : cases) {
    const std::string path = (folder.path / name).string();
    ::testing::internal::CaptureStderr();
    // `name` is a structured binding, which older C++ standards do not let a lambda capture
    // directly; the copy under the same name avoids that.
    mustReturn(std::string("open, play and stop of ") + name, [&, name = name] {
      EXPECT_EQ(mci.execute("open " + path + " alias song"), MciStatus::OpenFailed) << name;
      // The open failed, so the alias does not exist. These commands must still return at once
      // and, by the line count below, print nothing.
      mci.send("play song repeat");
      mci.send("stop song");
      mci.send("close song");
    });
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The end of the expected text is taken from the log itself, so this checks just the opening
    // words and the full path. The reason is checked on the next line.
    EXPECT_EQ(log, "music: cannot open \"" + path + "\": " + log.substr(log.find("\": ") + 3)) << log;
    EXPECT_NE(log.find(why), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

// The most that is taken at one moment, played over and over: the audio thread keeps up, stop
// and close return, and the channel is silent after the stop.
TEST_F(DiskAudio, CrowdedSongThatIsTakenStillStopsAndCloses) {
  // Exactly at the limit, which is still accepted; the table of the MIDI check refuses one event
  // more. The end comes 96 ticks later, so a round lasts half a second and 1.5 s covers three.
  const std::string path = folder.file("crowded.mid", midi({burst(int(qv::kMaxMusicEventsPerTenth)) + kEndAfterABeat}));
  qv::SdlMci mci{folder.path.string()};
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(mci.execute("open " + path + " alias crowd"), MciStatus::Done);
  mci.send("play crowd repeat");
  ASSERT_TRUE(waitForOutput(written(), seconds(1.5))) << "three times round";
  mustReturn("stop", [&] { mci.send("stop crowd"); });
  // Far more notes than voices: the synthesizer's warning for each would flood the terminal.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(waitForOutput(written(), seconds(0.2)));
  const std::size_t from = written();
  ASSERT_TRUE(waitForOutput(from, seconds(0.3)));
  EXPECT_EQ(loudestSince(from), 0) << "stopped";
  // Closed while it sounds, without a stop first, so close has to silence the channel and free the
  // track by itself.
  mci.send("play crowd repeat");
  mustReturn("close", [&] { mci.send("close crowd"); });
}

// ---- No audio device ----

TEST(MciNoDevice, QuietAndGoesOn) {
  qvtest::TempFolder folder;
  const std::string midi = folder.file("cover.mid", tinyMidi());
  for (const char* driver : {"no-such-driver", "dummy"}) {
    // The driver is chosen anew on each turn, and the device of the previous turn is already gone
    // by then, since `mci` lives inside the loop.
    setenv("SDL_AUDIODRIVER", driver, 1);
    qv::SdlMci mci{folder.path.string()};
    const bool real = std::string(driver) == "dummy";  // dummy opens and throws the sound away
    EXPECT_EQ(mci.hasDevice(), real) << driver;
    // Without a device, commands that are understood answer NoDevice. "nonsense" below is still
    // NotUnderstood, so the command is parsed before the device matters.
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
    qv::SdlMci first{folder.path.string()};
    ::testing::internal::CaptureStderr();
    // Made while the first is alive, so it must end up without a device. Its output is captured
    // and dropped to keep the test's own output short.
    qv::SdlMci second{folder.path.string()};
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.hasDevice());
    EXPECT_FALSE(second.hasDevice());
    EXPECT_EQ(second.execute("open " + midi + " alias cover"), MciStatus::NoDevice);
    // The first device must go on working after the second was refused.
    EXPECT_EQ(first.execute("open " + midi + " alias cover"), MciStatus::Done);
  }
  // Once both are gone the mixer is free again.
  qv::SdlMci again{folder.path.string()};
  // The block above has destroyed both objects, so this shows that the refused one, too, left the
  // mixer fit to be opened again.
  EXPECT_TRUE(again.hasDevice());
  EXPECT_EQ(again.execute("open " + midi + " alias cover"), MciStatus::Done);
}

}  // namespace
