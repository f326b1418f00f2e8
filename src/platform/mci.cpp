// The music device: parsing the command strings, the alias table, and SDL2_mixer underneath.
#include "platform/mci.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <optional>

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

// ---- The interpreter ----

MciInterpreter::MciInterpreter(MusicOutput& output, std::ostream& log) : output_(output), log_(log) {}
MciInterpreter::MciInterpreter(MusicOutput& output) : MciInterpreter(output, std::cerr) {}

MciInterpreter::~MciInterpreter() {
  if (!current_.empty()) output_.halt();
  for (const auto& [alias, track] : open_) output_.free(track);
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
    open_.emplace(cmd.alias, track);
    return MciStatus::Done;
  }

  const auto it = open_.find(cmd.alias);
  if (it == open_.end()) return MciStatus::NoSuchAlias;
  const bool holdsChannel = current_ == cmd.alias;

  switch (cmd.verb) {
    case Verb::Play:
      if (holdsChannel && output_.sounding()) {
        // Already sounding: it plays on; only a change between once and repeat touches it.
        if (currentRepeats_ != cmd.repeat) output_.play(it->second, cmd.repeat, true);
      } else {
        // Stopped or played to its end: a stopped sequencer starts again from the start.
        output_.play(it->second, cmd.repeat, false);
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
        output_.free(it->second);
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
  explicit SdlOutput(std::ostream& log) {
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
      for (auto& [id, music] : tracks_) Mix_FreeMusic(music);
      Mix_CloseAudio();
    }
    if (mixInitDone_) Mix_Quit();
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (ownsMixer_) mixerTaken = false;
  }

  bool ready() const { return ready_; }

  Track load(const std::string& path, std::string& error) override {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
      error = SDL_GetError();
      return 0;
    }
    // The synthesizer takes any bytes and only fails at play time, so the header is checked here.
    char magic[4] = {};
    if (SDL_RWread(file, magic, 1, 4) != 4 || std::string_view(magic, 4) != "MThd" ||
        SDL_RWseek(file, 0, RW_SEEK_SET) != 0) {
      SDL_RWclose(file);
      error = "not a MIDI file";
      return 0;
    }
    // Forced to MIDI: a file that some other decoder would take is not ours to play.
    Mix_Music* music = Mix_LoadMUSType_RW(file, MUS_MID, 1);
    if (!music) {
      error = Mix_GetError();
      return 0;
    }
    tracks_.emplace(++lastId_, music);
    return lastId_;
  }

  void play(Track track, bool repeat, bool keepPosition) override {
    const auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    const double at = keepPosition ? Mix_GetMusicPosition(it->second) : -1.0;
    if (Mix_PlayMusic(it->second, repeat ? -1 : 0) == 0 && at > 0) Mix_SetMusicPosition(at);
  }

  void halt() override { Mix_HaltMusic(); }
  bool sounding() const override { return Mix_PlayingMusic() != 0; }

  void free(Track track) override {
    const auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    Mix_FreeMusic(it->second);  // halts it first if it is the one sounding
    tracks_.erase(it);
  }

 private:
  bool ownsMixer_ = false;
  bool audioStarted_ = false;
  bool mixInitDone_ = false;
  bool ready_ = false;
  std::map<Track, Mix_Music*> tracks_;
  Track lastId_ = 0;
};

}  // namespace

// The interpreter is declared last so that it goes first, freeing its tracks while the mixer
// is still open.
struct SdlMci::Impl {
  SdlOutput output{std::cerr};
  MciInterpreter interpreter{output};
};

SdlMci::SdlMci() : impl_(std::make_unique<Impl>()) {}
SdlMci::~SdlMci() = default;

bool SdlMci::hasDevice() const { return impl_->output.ready(); }

MciStatus SdlMci::execute(std::string_view command) {
  if (!impl_->output.ready())
    return parseMciCommand(command).verb == MciCommand::Verb::Invalid ? MciStatus::NotUnderstood
                                                                      : MciStatus::NoDevice;
  return impl_->interpreter.execute(command);
}

}  // namespace qv
