// The music device: parsing the command strings, the alias table, and SDL2_mixer underneath.
#include "platform/mci.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "platform/plainfile.h"

namespace qv {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trim(std::string_view s) {
  s = trimLeft(s);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  for (s = trimLeft(s); !s.empty(); s = trimLeft(s)) {
    std::size_t end = 0;
    while (end < s.size() && !isBlank(s[end])) ++end;
    out.push_back(s.substr(0, end));
    s.remove_prefix(end);
  }
  return out;
}

// The alias of "... alias NAME": exactly one word after the keyword.
std::optional<std::string> aliasClause(std::string_view tail) {
  const auto w = words(tail);
  if (w.size() != 2 || lower(w[0]) != "alias") return std::nullopt;
  return lower(w[1]);
}

MciCommand parseOpen(std::string_view rest) {
  MciCommand cmd;
  std::string path;
  std::optional<std::string> alias;
  if (!rest.empty() && rest.front() == '"') {
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return {};
    path = rest.substr(1, close - 1);
    std::string_view tail = rest.substr(close + 1);
    if (!tail.empty() && !isBlank(tail.front())) return {};
    alias = aliasClause(tail);
  } else {
    // The path may hold blanks, even the word "alias": the keyword is the last one standing
    // between blanks, and exactly one name must follow it.
    const std::string low = lower(rest);
    std::size_t keyword = std::string::npos;
    for (std::size_t at = low.rfind("alias"); at != std::string::npos;
         at = at == 0 ? std::string::npos : low.rfind("alias", at - 1)) {
      if (at > 0 && isBlank(low[at - 1]) && at + 5 < low.size() && isBlank(low[at + 5])) {
        keyword = at;
        break;
      }
    }
    if (keyword == std::string::npos) return {};
    path = trim(rest.substr(0, keyword));
    alias = aliasClause(rest.substr(keyword));
  }
  // A NUL would cut the name short and open some other file.
  if (!alias || path.empty() || path.find('\0') != std::string::npos) return {};
  cmd.verb = MciCommand::Verb::Open;
  cmd.path = std::move(path);
  cmd.alias = std::move(*alias);
  return cmd;
}

// Control bytes in a logged name could drive the terminal; they show as "?".
std::string printable(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

MciCommand parseMciCommand(std::string_view command) {
  command = trim(command);
  std::size_t verbEnd = 0;
  while (verbEnd < command.size() && !isBlank(command[verbEnd])) ++verbEnd;
  const std::string verb = lower(command.substr(0, verbEnd));
  const std::string_view rest = trimLeft(command.substr(verbEnd));

  if (verb == "open") return parseOpen(rest);

  MciCommand cmd;
  const auto w = words(rest);
  if (w.empty() || w.size() > 2) return {};
  if (verb == "play") {
    cmd.verb = MciCommand::Verb::Play;
    if (w.size() == 2) {
      if (lower(w[1]) != "repeat") return {};
      cmd.repeat = true;
    }
  } else if ((verb == "stop" || verb == "close") && w.size() == 1) {
    cmd.verb = verb == "stop" ? MciCommand::Verb::Stop : MciCommand::Verb::Close;
  } else {
    return {};
  }
  cmd.alias = lower(w[0]);
  return cmd;
}

// ---- Music files ----

namespace {

// Reads a Standard MIDI File the way the synthesiser does, and gathers what bounds its work.
class MidiReader {
 public:
  explicit MidiReader(std::string_view bytes) : bytes_(bytes) {}

  std::string problem() {
    std::string why = read();
    if (!why.empty()) return why;
    if (songEnd_ == 0) return "no track has any length";
    const std::vector<double> at = secondsOf(ticks_);
    if (secondsAt(songEnd_) < kMinMusicSeconds) return "it lasts less than a tenth of a second";
    // The most events in any tenth of a second, the times being in order.
    std::size_t first = 0;
    for (std::size_t last = 0; last < at.size(); ++last) {
      while (at[last] - at[first] >= 0.1) ++first;
      if (last - first + 1 > kMaxMusicEventsPerTenth) {
        char when[32];
        std::snprintf(when, sizeof when, "%.1f", at[first]);
        return "more than " + std::to_string(kMaxMusicEventsPerTenth) + " events within a tenth of a second, " + when +
               " s into the song";
      }
    }
    return {};
  }

 private:
  static constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds a quarter note
  // The synthesiser counts ticks in an int, and plays nothing of a file of 128 tracks or more.
  static constexpr std::uint64_t kMaxTicks = 0x7fffffff;
  static constexpr unsigned kMaxTracks = 127;

  std::string read() {
    std::size_t pos = 0;
    std::string_view id;
    std::string_view header;
    if (bytes_.substr(0, 4) != "MThd") return "not a MIDI file";
    if (!chunk(pos, id, header)) return "its header is cut off";
    if (header.size() != 6) return "its header is " + std::to_string(header.size()) + " bytes long, not 6";
    const unsigned format = be(header.substr(0, 2)), tracks = be(header.substr(2, 2));
    division_ = be(header.substr(4, 2));
    if (format == 2) return "MIDI format 2, separate patterns, cannot be played as one song";
    if (format > 2) return "MIDI format " + std::to_string(format) + " is unknown";
    if (tracks == 0 || (format == 0 && tracks != 1))
      return "format " + std::to_string(format) + " with " + std::to_string(tracks) + " tracks";
    if (tracks > kMaxTracks) return "more than " + std::to_string(kMaxTracks) + " tracks, which cannot be played";
    if (division_ & 0x8000) return "its time is in SMPTE frames, which cannot be played";
    if (division_ == 0) return "its time division is 0";
    // The declared tracks, in order; other chunks between them are skipped, bytes after them
    // are not read.
    for (unsigned found = 0; found < tracks;) {
      std::string_view body;
      if (pos >= bytes_.size()) return "it declares " + std::to_string(tracks) + " tracks and holds " + std::to_string(found);
      if (!chunk(pos, id, body)) return "a chunk runs past the end of the file";
      if (id != "MTrk") continue;
      ++found;
      if (std::string why = track(body); !why.empty()) return "track " + std::to_string(found) + ": " + why;
    }
    return {};
  }

  // The chunk at pos: its 4-byte id and its body; false when the body runs past the end.
  bool chunk(std::size_t& pos, std::string_view& id, std::string_view& body) const {
    if (bytes_.size() - pos < 8) return false;
    id = bytes_.substr(pos, 4);
    const std::uint64_t length = be(bytes_.substr(pos + 4, 4));
    if (length > bytes_.size() - pos - 8) return false;
    body = bytes_.substr(pos + 8, std::size_t(length));
    pos += 8 + std::size_t(length);
    return true;
  }

  static std::uint32_t be(std::string_view b) {
    std::uint32_t v = 0;
    for (char c : b) v = v << 8 | static_cast<unsigned char>(c);
    return v;
  }

  // A variable-length number of at most four bytes; false when it is cut off or longer.
  static bool number(std::string_view t, std::size_t& pos, std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos >= t.size()) return false;
      const auto b = static_cast<unsigned char>(t[pos++]);
      v = v << 7 | (b & 0x7f);
      if (!(b & 0x80)) return true;
    }
    return false;
  }

  std::string track(std::string_view t) {
    std::size_t pos = 0;
    std::uint64_t tick = 0;
    unsigned running = 0;
    while (pos < t.size()) {
      std::uint32_t delta;
      if (!number(t, pos, delta)) return "an event time is cut off or too long";
      tick += delta;
      if (tick > kMaxTicks) return "it is too long";
      if (pos >= t.size()) return "an event is cut off";
      unsigned status = static_cast<unsigned char>(t[pos]);
      if (status & 0x80) ++pos;
      else if (running) status = running;
      else return "a data byte with no status before it";
      std::uint32_t length = 0;
      if (status == 0xff || status == 0xf0 || status == 0xf7) {
        unsigned type = 0;
        if (status == 0xff) {
          if (pos >= t.size()) return "an event is cut off";
          type = static_cast<unsigned char>(t[pos++]);
        }
        if (!number(t, pos, length) || length > t.size() - pos) return "an event is cut off";
        running = 0;
        if (status == 0xff && type == 0x51) {
          if (length != 3) return "a tempo that is not 3 bytes long";
          const std::uint32_t tempo = be(t.substr(pos, 3));
          if (tempo == 0) return "a tempo of 0";
          tempos_.push_back({tick, tempo});
        }
        pos += length;
        ticks_.push_back(tick);
        if (status == 0xff && type == 0x2f) break;  // the end of the track; the rest is not read
        continue;
      }
      if (status >= 0xf0) return "an event that does not belong in a file";
      length = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
      if (length > t.size() - pos) return "an event is cut off";
      pos += length;
      running = status;
      ticks_.push_back(tick);
    }
    songEnd_ = std::max(songEnd_, tick);
    return {};
  }

  // The times of these ticks in seconds under the tempo map; ticks is sorted on the way.
  std::vector<double> secondsOf(std::vector<std::uint64_t>& ticks) {
    std::stable_sort(tempos_.begin(), tempos_.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    std::sort(ticks.begin(), ticks.end());
    std::vector<double> out;
    out.reserve(ticks.size());
    Walk walk;
    for (std::uint64_t tick : ticks) out.push_back(walkTo(walk, tick));
    return out;
  }

  double secondsAt(std::uint64_t tick) const {
    Walk walk;
    return walkTo(walk, tick);
  }

  // The tempo map walked forward: the tempo in force from `tick` on, at `seconds`.
  struct Walk {
    std::size_t next = 0;
    std::uint64_t tick = 0;
    double seconds = 0;
    std::uint32_t tempo = kDefaultTempo;
  };
  double walkTo(Walk& w, std::uint64_t tick) const {
    const double perTick = 1e-6 / division_;
    for (; w.next < tempos_.size() && tempos_[w.next].tick <= tick; ++w.next) {
      w.seconds += double(tempos_[w.next].tick - w.tick) * w.tempo * perTick;
      w.tick = tempos_[w.next].tick;
      w.tempo = tempos_[w.next].tempo;
    }
    return w.seconds + double(tick - w.tick) * w.tempo * perTick;
  }

  struct Tempo {
    std::uint64_t tick;
    std::uint32_t tempo;
  };
  std::string_view bytes_;
  unsigned division_ = 0;
  std::uint64_t songEnd_ = 0;
  std::vector<Tempo> tempos_;
  std::vector<std::uint64_t> ticks_;
};

}  // namespace

std::string midiProblem(std::string_view bytes) { return MidiReader(bytes).problem(); }

namespace {

// The whole of a music file below the folder, or the reason it is not taken.
bool readMusicFile(const std::string& folder, const std::string& path, std::string& bytes, std::string& error) {
  PlainFile file = readPlainFile(folder, path, kMaxMusicFileBytes);
  switch (file.failure) {
    case PlainFile::None: break;
    case PlainFile::NotPlain: error = "not a plain file"; return false;
    case PlainFile::TooLarge:
      error = "larger than " + std::to_string(kMaxMusicFileBytes / (1024 * 1024)) + " MiB, more than a song needs";
      return false;
    default: error = file.error; return false;
  }
  bytes = std::move(file.bytes);
  error = midiProblem(bytes);
  return error.empty();
}

}  // namespace

// ---- The interpreter ----

MciInterpreter::MciInterpreter(MusicOutput& output, std::ostream& log) : output_(output), log_(log) {}
MciInterpreter::MciInterpreter(MusicOutput& output) : MciInterpreter(output, std::cerr) {}

MciInterpreter::~MciInterpreter() {
  if (!current_.empty()) output_.halt();
  for (const auto& [alias, opened] : open_) output_.free(opened.track);
}

void MciInterpreter::play(const Opened& opened, bool repeat, bool keepPosition) {
  std::string error;
  if (!output_.play(opened.track, repeat, keepPosition, error))
    log_ << "music: cannot play \"" << printable(opened.path) << "\": " << printable(error) << '\n';
}

MciStatus MciInterpreter::execute(std::string_view command) {
  using Verb = MciCommand::Verb;
  const MciCommand cmd = parseMciCommand(command);
  if (cmd.verb == Verb::Invalid) return MciStatus::NotUnderstood;

  if (cmd.verb == Verb::Open) {
    if (open_.count(cmd.alias)) return MciStatus::AliasInUse;
    std::string error;
    const MusicOutput::Track track = output_.load(cmd.path, error);
    if (track == 0) {
      log_ << "music: cannot open \"" << printable(cmd.path) << "\": " << printable(error) << '\n';
      return MciStatus::OpenFailed;
    }
    open_.emplace(cmd.alias, Opened{track, cmd.path});
    return MciStatus::Done;
  }

  const auto it = open_.find(cmd.alias);
  if (it == open_.end()) return MciStatus::NoSuchAlias;
  const bool holdsChannel = current_ == cmd.alias;

  switch (cmd.verb) {
    case Verb::Play:
      if (holdsChannel && output_.sounding()) {
        // Already sounding: it plays on; only a change between once and repeat touches it.
        if (currentRepeats_ != cmd.repeat) play(it->second, cmd.repeat, true);
      } else {
        // Stopped or played to its end: a stopped sequencer starts again from the start.
        play(it->second, cmd.repeat, false);
        current_ = cmd.alias;
      }
      currentRepeats_ = cmd.repeat;
      break;
    case Verb::Stop:
    case Verb::Close:
      if (holdsChannel) {
        output_.halt();
        current_.clear();
      }
      if (cmd.verb == Verb::Close) {
        output_.free(it->second.track);
        open_.erase(it);
      }
      break;
    default:
      break;
  }
  return MciStatus::Done;
}

// ---- SDL2_mixer underneath ----

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// SDL_mixer has one music channel per process; a second device would fight over it.
std::atomic<bool> mixerTaken{false};

class SdlOutput final : public MusicOutput {
 public:
  SdlOutput(std::string folder, std::ostream& log) : folder_(std::move(folder)) {
    if (mixerTaken.exchange(true)) {
      log << "music: another music device is open; this one stays quiet\n";
      return;
    }
    ownsMixer_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log << "music: no audio (" << printable(SDL_GetError()) << "); the game plays silently\n";
      return;
    }
    audioStarted_ = true;
    // The user's own soundfonts win; otherwise the General MIDI set the packages install.
    // The synthesizer warns once for each note it finds no voice for, so a crowded song would
    // fill the terminal (and any log it goes to) for as long as it plays. Its errors still show.
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    const char* userFonts = std::getenv("SDL_SOUNDFONTS");
    if (!userFonts || !*userFonts) Mix_SetSoundFonts(kSoundFont);
    Mix_Init(MIX_INIT_MID);
    mixInitDone_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      log << "music: no audio device (" << printable(Mix_GetError()) << "); the game plays silently\n";
      return;
    }
    ready_ = true;
  }

  ~SdlOutput() override {
    if (ready_) {
      Mix_HaltMusic();
      for (auto& [id, loaded] : tracks_)
        if (loaded.music) Mix_FreeMusic(loaded.music);
      Mix_CloseAudio();
    }
    if (mixInitDone_) Mix_Quit();
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (ownsMixer_) mixerTaken = false;
  }

  bool ready() const { return ready_; }

  Track load(const std::string& path, std::string& error) override {
    // The synthesizer takes any bytes and only fails, or stalls, at play time: the file is
    // read and checked here, and the synthesizer gets the checked bytes.
    std::string bytes;
    if (!readMusicFile(folder_, path, bytes, error)) return 0;
    // The bytes stay with the track, for a decoder that reads them only when it plays.
    tracks_.emplace(++lastId_, Loaded{nullptr, std::make_unique<std::string>(std::move(bytes))});
    return lastId_;
  }

  bool play(Track track, bool repeat, bool keepPosition, std::string& error) override {
    const auto it = tracks_.find(track);
    if (it == tracks_.end()) return true;
    // Each track has a synthesiser of its own, which loads the whole soundfont: it is made
    // when the track first plays, so a song kept for later costs the start-up nothing.
    if (!it->second.music && !(it->second.music = decode(*it->second.bytes, error))) return false;
    const double at = keepPosition ? Mix_GetMusicPosition(it->second.music) : -1.0;
    if (Mix_PlayMusic(it->second.music, repeat ? -1 : 0) != 0) {
      error = Mix_GetError();
      return false;
    }
    if (at > 0) Mix_SetMusicPosition(at);
    return true;
  }

  void halt() override { Mix_HaltMusic(); }
  bool sounding() const override { return Mix_PlayingMusic() != 0; }

  void free(Track track) override {
    const auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    if (it->second.music) Mix_FreeMusic(it->second.music);  // halts it first if it is the one sounding
    tracks_.erase(it);
  }

 private:
  // The synthesiser for checked bytes; null with `error` set when it cannot be made.
  static Mix_Music* decode(const std::string& bytes, std::string& error) {
    // The synthesiser loads the soundfont's samples in an OpenMP team of one thread per core:
    // on a busy machine the team is slower than one thread alone, and its idle threads spin on
    // afterwards. The team's size is the loading thread's own setting (the environment is read
    // before main, too late to set it here), so it is set here, on the thread that loads.
    omp_set_num_threads(1);
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // Forced to MIDI: a file that some other decoder would take is not ours to play.
    Mix_Music* music = memory ? Mix_LoadMUSType_RW(memory, MUS_MID, 1) : nullptr;
    if (!music) error = Mix_GetError();
    return music;
  }

  std::string folder_;  // what it plays lies below this folder
  bool ownsMixer_ = false;
  bool audioStarted_ = false;
  bool mixInitDone_ = false;
  bool ready_ = false;
  struct Loaded {
    Mix_Music* music;  // null until first played
    std::unique_ptr<std::string> bytes;
  };
  std::map<Track, Loaded> tracks_;
  Track lastId_ = 0;
};

}  // namespace

// The interpreter is declared last so that it goes first, freeing its tracks while the mixer
// is still open.
struct SdlMci::Impl {
  explicit Impl(std::string folder) : output(std::move(folder), std::cerr) {}
  SdlOutput output;
  MciInterpreter interpreter{output};
};

SdlMci::SdlMci(std::string folder) : impl_(std::make_unique<Impl>(std::move(folder))) {}
SdlMci::~SdlMci() = default;

bool SdlMci::hasDevice() const { return impl_->output.ready(); }

MciStatus SdlMci::execute(std::string_view command) {
  if (!impl_->output.ready())
    return parseMciCommand(command).verb == MciCommand::Verb::Invalid ? MciStatus::NotUnderstood
                                                                      : MciStatus::NoDevice;
  return impl_->interpreter.execute(command);
}

}  // namespace qv
