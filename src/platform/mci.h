// The music device: a small command-string interpreter (open, play, play repeat, stop, close).
#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What the game holds. Callers ignore every outcome: music that cannot play leaves the game silent.
class Mci {
 public:
  virtual ~Mci() = default;
  virtual void send(const std::string& command) = 0;
};

// A device that only remembers what it was sent, in order; for the game's tests.
class RecordingMci final : public Mci {
 public:
  void send(const std::string& command) override { commands_.push_back(command); }
  const std::vector<std::string>& commands() const { return commands_; }
  void clear() { commands_.clear(); }

 private:
  std::vector<std::string> commands_;
};

// One command as understood. Command words and aliases are matched without regard to case, so
// the alias is kept lower-cased; the path is kept byte for byte.
struct MciCommand {
  enum class Verb { Invalid, Open, Play, Stop, Close };
  Verb verb = Verb::Invalid;
  std::string alias;
  std::string path;     // open only
  bool repeat = false;  // play only
  bool operator==(const MciCommand&) const = default;
};

// "open PATH alias NAME" (PATH bare, blanks allowed, the alias being the word after the last
// " alias "; or PATH in double quotes), "play NAME", "play NAME repeat", "stop NAME",
// "close NAME". Anything else is Verb::Invalid.
MciCommand parseMciCommand(std::string_view command);

// Music files are checked before the synthesiser gets them: it takes any bytes, and a file that
// is not a plain one, or a song with no length or a flood of events, would block the start-up or
// keep the audio thread (and every stop and close waiting on it) busy without end.

// A long orchestral song is a few hundred KiB; this is several times more.
inline constexpr std::size_t kMaxMusicFileBytes = 2 * 1024 * 1024;
// The synthesiser handles every event whose time has come in one go, so events that crowd one
// moment are work the audio thread cannot break off. Real music has a few hundred at once at
// most (the set-up of sixteen channels and a chord); this many within a tenth of a second is
// already far more than anyone plays.
inline constexpr std::size_t kMaxMusicEventsPerTenth = 2000;
// A song that repeats is read again by the synthesiser at each start; a shorter one is no song.
inline constexpr double kMinMusicSeconds = 0.1;

// Why these bytes are not a MIDI file the synthesiser can play within those bounds, in words
// for a message; empty when they are. The size cap is checked by the file reader, not here.
std::string midiProblem(std::string_view bytes);

// What became of one command; only tests look.
enum class MciStatus { Done, NotUnderstood, NoSuchAlias, AliasInUse, OpenFailed, NoDevice };

// The sound under the interpreter: one music channel and the tracks loaded for it.
class MusicOutput {
 public:
  using Track = std::uint64_t;  // 0 is no track
  virtual ~MusicOutput() = default;
  // Loads a MIDI file; 0 with `error` set when it cannot.
  virtual Track load(const std::string& path, std::string& error) = 0;
  // Sounds `track` on the channel in place of whatever sounds there. With keepPosition the
  // track goes on from where it stands, where the decoder can tell. False with `error` set
  // when it cannot sound.
  virtual bool play(Track track, bool repeat, bool keepPosition, std::string& error) = 0;
  virtual void halt() = 0;
  // Whether the channel still sounds: a track played once stops by itself at its end.
  virtual bool sounding() const = 0;
  virtual void free(Track track) = 0;
};

// The interpreter over any output: the alias table and which alias holds the channel.
class MciInterpreter final : public Mci {
 public:
  // A failed open or play writes one line naming the file and the reason to `log`; nothing
  // else is ever written.
  explicit MciInterpreter(MusicOutput& output, std::ostream& log);
  explicit MciInterpreter(MusicOutput& output);  // logs to stderr
  ~MciInterpreter() override;                    // stops and frees every open alias
  MciInterpreter(const MciInterpreter&) = delete;
  MciInterpreter& operator=(const MciInterpreter&) = delete;

  void send(const std::string& command) override { execute(command); }
  MciStatus execute(std::string_view command);

 private:
  MusicOutput& output_;
  std::ostream& log_;
  struct Opened {
    MusicOutput::Track track;
    std::string path;  // for the message when it cannot play
  };
  void play(const Opened& opened, bool repeat, bool keepPosition);

  std::map<std::string, Opened> open_;
  std::string current_;  // the alias last played on the channel; empty when none
  bool currentRepeats_ = false;
};

// The real device: MIDI through SDL2_mixer with FluidSynth and a General MIDI soundfont
// (SDL_SOUNDFONTS when the user set it). Starts SDL's audio subsystem itself, so it works with
// or without a window. With no audio device, or while another SdlMci holds the mixer, it stays
// quiet. One at a time per process. "open" reads and checks the file; the track's synthesiser,
// which loads the whole soundfont, is made when the track first plays, and a failure to make it
// is that play's failure. Music is read only from below `folder`, the program folder, as
// qv::readPlainFile reads it: a path through a link below it, or outside it, cannot be opened.
class SdlMci final : public Mci {
 public:
  explicit SdlMci(std::string folder);
  ~SdlMci() override;  // halts, frees every track, closes the mixer and the audio subsystem
  SdlMci(const SdlMci&) = delete;
  SdlMci& operator=(const SdlMci&) = delete;

  void send(const std::string& command) override { execute(command); }
  MciStatus execute(std::string_view command);
  bool hasDevice() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv
