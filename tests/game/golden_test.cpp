// A whole game on each rank with each character, from a fixed seed and a scripted player,
// compared with a stored copy at every tick, so a change in any step shows at the tick where
// it happens, named by the fields it changed.
//
// The stored copy holds, for each game, its final state in words and one line per tick: eight
// sums over every field of the window's state (every control, every counter, the key state,
// the motion records, the timers, the draws taken), S_j = sum of h(value) * x^j for j = 1..8,
// modulo a prime, where x is the field's own number and h a hash of its exact value (floats by
// their bits, so a value kept in double where it was single shows too), five hex digits each.
// The sums change whenever a field does; and as in an error-correcting code, the difference
// between two lines tells up to four fields apart, so a failure names the first tick and the
// fields that differ without storing them. A field's number is its place in the list below:
// adding one is a change of the stored copy. After a deliberate change, regenerate the copy
// with
//   QV_GOLDEN_UPDATE=1 build/game_tests --gtest_filter='Golden*'
// and review the failure it replaces before committing it.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>

#include "tests/game/fixture.h"
#include "toolkit/keys.h"

namespace {

const std::string goldenFile = std::string(QV_DATA_DIR) + "/../tests/game/golden_game.txt";

// The same draws on every run and machine, counted: a draw more or less is a change too.
class SeededRandom : public qv::Random {
 public:
  explicit SeededRandom(std::uint64_t seed) : gen_(seed) {}
  void seedFromClock() override {}
  double next() override {
    ++drawn;
    return double(gen_() >> 11) * 0x1.0p-53;
  }
  std::int64_t drawn = 0;

 private:
  std::mt19937_64 gen_;
};

// ---- The sums: arithmetic modulo a prime above the number of fields ----

constexpr std::uint64_t P = 1048573;  // prime, 2^20 - 3
constexpr int Sums = 8;               // tells up to Sums / 2 fields apart
using Line = std::array<std::uint64_t, Sums>;

std::uint64_t power(std::uint64_t b, std::uint64_t e) {
  std::uint64_t r = 1;
  for (b %= P; e; e >>= 1, b = b * b % P)
    if (e & 1) r = r * b % P;
  return r;
}
std::uint64_t inverse(std::uint64_t a) { return power(a, P - 2); }

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint64_t hashtext(const std::string& s) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ULL;
  return mix(h ^ s.size());
}

// The shortest recurrence the differences of the sums follow (Berlekamp-Massey); its
// polynomial vanishes at the numbers of the fields that differ.
std::vector<std::uint64_t> locator(const Line& s) {
  std::vector<std::uint64_t> C{1}, B{1};
  int L = 0, m = 1;
  std::uint64_t b = 1;
  for (int n = 0; n < Sums; ++n) {
    std::uint64_t d = s[n];
    for (int k = 1; k <= L && k < int(C.size()); ++k) d = (d + C[k] * s[n - k]) % P;
    if (d == 0) {
      ++m;
      continue;
    }
    auto T = C;
    std::uint64_t coef = d * inverse(b) % P;
    if (C.size() < B.size() + m) C.resize(B.size() + m, 0);
    for (std::size_t k = 0; k < B.size(); ++k) C[k + m] = (C[k + m] + P - coef * B[k] % P) % P;
    if (2 * L <= n) {
      L = n + 1 - L;
      B = T;
      b = d;
      m = 1;
    } else {
      ++m;
    }
  }
  C.resize(std::size_t(L) + 1, 0);
  return C;
}

// ---- The fields of the state ----

std::string f32(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g (%a)", double(v), double(v));
  return buf;
}
std::string f64(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g (%a)", v, v);
  return buf;
}

// Every field a step can change, each read as its exact value.
class State {
 public:
  State(Game& g, SeededRandom& seeded) : g_(g) {
    Form1& f = *g.form;
// The fields of the state record by their own names; the shared loop counters i and j hold
// nothing between steps and are left out.
#define FIELD(x) add(#x, &f.x)
    for (tk::Timer* t : f.timers()) {
      add(t->Name + ".Enabled", &t->Enabled);
      add(t->Name + ".Interval", &t->Interval);
    }
    control(f, "Form1");
    add("Form1.Caption", &f.Caption);
    add("Form1.BackColor", &f.BackColor);
    addtext("Form1.font", [&f] { return font(f.font); });

    FIELD(nowactivity); FIELD(menutick); FIELD(swingtick); FIELD(menudirection); FIELD(loadtick);
    FIELD(menuindex); FIELD(difficult); FIELD(characterindex); FIELD(playcharacter);
    addtext("nowcharacter", [&f] {
      return f.nowcharacter == &f.character1   ? std::string("character1")
             : f.nowcharacter == &f.character2 ? std::string("character2")
             : f.nowcharacter                  ? std::string("another")
                                               : std::string("none");
    });
    for (auto [c, n] : {std::pair{&f.character1, "character1"}, std::pair{&f.character2, "character2"}}) {
      const Character* who = c;
      addtext(std::string(n) + ".name", [who] { return who->name(); });
      addtext(std::string(n) + ".detail", [who] { return who->detail(); });
      addtext(std::string(n) + ".title", [who] { return who->title(); });
      addtext(std::string(n) + ".color", [who] { return who->color(); });
    }
    FIELD(leftspeed); FIELD(rightspeed); FIELD(upspeed); FIELD(downspeed); FIELD(speedrate);
    FIELD(movemode); FIELD(shootinterval); FIELD(pauserequest); FIELD(bombrequest); FIELD(keyshift);
    FIELD(lives); FIELD(bombs); FIELD(invincible); FIELD(hitpending); FIELD(hitcountdown); FIELD(graze);
    FIELD(bombprogress); FIELD(nextbomb); FIELD(sheep); FIELD(knockouts); FIELD(playtick); FIELD(fpsframes);
    FIELD(fpstime); FIELD(blinktick); FIELD(bulletcount); FIELD(firetick); FIELD(fireinterval);
    FIELD(fireready);
    motions("enemydanmaku", f.enemydanmaku.data(), f.enemydanmaku.size());
    FIELD(enemyhp); FIELD(enemymaxhp); FIELD(enemystunned); FIELD(enemymovetick); FIELD(enemyxspeed);
    FIELD(enemyyspeed); FIELD(dulbogauge); FIELD(dulboattack); FIELD(shootcount);
    motions("playerdanmaku", f.playerdanmaku.data(), f.playerdanmaku.size());
    FIELD(shotdistance); FIELD(bombtime);
    for (std::size_t k = 0; k < f.bigstarxspeed.size(); ++k) {
      add("bigstarxspeed(" + std::to_string(k) + ")", &f.bigstarxspeed[k]);
      add("bigstaryspeed(" + std::to_string(k) + ")", &f.bigstaryspeed[k]);
    }
    FIELD(sheepchance); FIELD(sheepside); FIELD(playername);
    for (std::size_t k = 0; k < f.recordline.size(); ++k)
      add("recordline(" + std::to_string(k) + ")", &f.recordline[k]);
    FIELD(uploadstart); FIELD(uploadnow); FIELD(uploadurl); FIELD(gameoverrunning); FIELD(heldstart);
    // What the game did to the world outside the window.
    add("random draws", &seeded.drawn);
    addtext("music", [&g] {
      std::string all;
      for (std::string c : g.music.commands()) {  // paths from the program folder on
        if (auto at = c.find(g.folder()); at != std::string::npos) c.erase(at, g.folder().size());
        all += c + "; ";
      }
      return all;
    });
    addtext("uploads sent", [&g] { return std::to_string(g.http.sent().size()); });
    addtext("message boxes", [&g] { return std::to_string(g.loop->messages.size()); });
    addtext("score.dat", [&g] {
      std::ifstream in(g.folder() + "/score.dat", std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    });
#undef FIELD
    // Each field's number must be a distinct nonzero value modulo P.
    if (fields_.size() >= P) throw std::logic_error("more fields than the sums can tell apart");
    values_.assign(fields_.size(), 0);
  }

  std::size_t size() const { return fields_.size(); }
  const std::string& name(std::size_t k) const { return fields_[k].name; }
  std::string text(std::size_t k) const { return fields_[k].text(); }

  // Reads every field; the sums follow the fields that changed.
  const Line& read() {
    for (std::size_t k = 0; k < fields_.size(); ++k) {
      std::uint64_t v = fields_[k].hash() % P;
      if (v == values_[k]) continue;
      std::uint64_t delta = (v + P - values_[k]) % P, x = k + 1, xj = x;
      for (int j = 0; j < Sums; ++j, xj = xj * x % P) line_[j] = (line_[j] + delta * xj) % P;
      values_[k] = v;
    }
    return line_;
  }

  // The fields whose change from `stored` to `now` the difference of the sums shows, each with
  // the hash its value had in the stored game; empty when more than Sums / 2 fields differ.
  struct Difference {
    std::size_t field;
    std::uint64_t stored;
  };
  std::vector<Difference> differing(const Line& stored, const Line& now) const {
    Line d;
    for (int j = 0; j < Sums; ++j) d[j] = (now[j] + P - stored[j]) % P;
    std::vector<std::uint64_t> C = locator(d);
    const std::size_t L = C.size() - 1;
    std::vector<std::size_t> found;
    if (L == 0 || L > Sums / 2) return {};
    for (std::size_t k = 0; k < fields_.size(); ++k) {
      std::uint64_t x = k + 1, sum = 0;
      for (std::size_t n = 0; n <= L; ++n) sum = (sum * x + C[n]) % P;  // x^L C(1/x)
      if (sum == 0) found.push_back(k);
    }
    if (found.size() != L) return {};
    // The size of each change: d_j = sum of e_k x_k^j over the fields found, j = 1..L.
    std::vector<std::vector<std::uint64_t>> a(L, std::vector<std::uint64_t>(L + 1));
    for (std::size_t j = 0; j < L; ++j) {
      for (std::size_t n = 0; n < L; ++n) a[j][n] = power(found[n] + 1, j + 1);
      a[j][L] = d[j];
    }
    for (std::size_t c = 0; c < L; ++c) {
      std::size_t r = c;
      while (a[r][c] == 0) ++r;
      std::swap(a[r], a[c]);
      const std::uint64_t inv = inverse(a[c][c]);
      for (auto& v : a[c]) v = v * inv % P;
      for (std::size_t q = 0; q < L; ++q) {
        const std::uint64_t m = a[q][c];
        if (q != c && m)
          for (std::size_t n = 0; n <= L; ++n) a[q][n] = (a[q][n] + P - m * a[c][n] % P) % P;
      }
    }
    std::vector<Difference> out;
    for (std::size_t n = 0; n < L; ++n) out.push_back({found[n], (values_[found[n]] + P - a[n][L]) % P});
    return out;
  }
  const std::vector<std::uint64_t>& hashes() const { return values_; }
  std::size_t find(const std::string& name) const {
    for (std::size_t k = 0; k < fields_.size(); ++k)
      if (fields_[k].name == name) return k;
    throw std::logic_error("no field " + name);
  }
  // The value a whole-number field (or a text of one) has when its hash is `h`, if one near its
  // present value does.
  std::optional<std::string> whole(std::size_t k, std::uint64_t h) const {
    return fields_[k].near ? fields_[k].near(h) : std::nullopt;
  }

 private:
  struct Field {
    std::string name;
    std::function<std::uint64_t()> hash;
    std::function<std::string()> text;
    std::function<std::optional<std::string>(std::uint64_t)> near = nullptr;
  };

  static std::string font(const tk::Font& t) {
    return t.Name + " " + f32(t.Size) + (t.Bold ? " bold" : "") + (t.Italic ? " italic" : "") + " " +
           std::to_string(t.Charset);
  }

  void addtext(std::string name, std::function<std::string()> text) {
    fields_.push_back({std::move(name), [text] { return hashtext(text()); }, text});
  }
  // A text that holds a whole number, as the counters' labels do, is told like one.
  void add(std::string name, const std::string* v) {
    auto near = [v](std::uint64_t h) -> std::optional<std::string> {
      std::int64_t now = 0;
      auto [end, err] = std::from_chars(v->data(), v->data() + v->size(), now);
      if (v->empty() || err != std::errc() || end != v->data() + v->size()) return std::nullopt;
      std::optional<std::string> found;
      for (std::int64_t n = now - 1000; n <= now + 1000; ++n)
        if (hashtext(std::to_string(n)) % P == h) {
          if (found) return std::nullopt;
          found = '"' + std::to_string(n) + '"';
        }
      return found;
    };
    fields_.push_back({std::move(name), [v] { return hashtext(*v); }, [v] { return '"' + *v + '"'; }, near});
  }
  void add(std::string name, const float* v) {
    fields_.push_back({std::move(name), [v] {
                         std::uint32_t b;
                         std::memcpy(&b, v, 4);
                         return mix(b ^ 0xF32);
                       },
                       [v] { return f32(*v); }});
  }
  void add(std::string name, const double* v) {
    fields_.push_back({std::move(name), [v] {
                         std::uint64_t b;
                         std::memcpy(&b, v, 8);
                         return mix(b ^ 0xF64);
                       },
                       [v] { return f64(*v); }});
  }
  template <typename Int>
  void add(std::string name, const Int* v) {
    auto hash = [](std::int64_t n) { return mix(std::uint64_t(n) + 1); };
    auto near = [v, hash](std::uint64_t h) -> std::optional<std::string> {
      constexpr bool flag = std::is_same_v<Int, bool>;
      const std::int64_t now = std::int64_t(*v), span = flag ? 1 : 1000;
      std::optional<std::string> found;
      for (std::int64_t n = flag ? 0 : now - span; n <= now + span; ++n)
        if (hash(n) % P == h) {
          if (found) return std::nullopt;  // two fit: say neither
          found = std::to_string(n);
        }
      return found;
    };
    fields_.push_back({std::move(name), [v, hash] { return hash(std::int64_t(*v)); },
                       [v] { return std::to_string(std::int64_t(*v)); }, near});
  }

  std::string picturename(const tk::PicturePtr& p) const {
    if (!p) return "no picture";
    const std::string& folder = g_.folder();
    return p->path.compare(0, folder.size(), folder) == 0 ? p->path.substr(folder.size()) : p->path;
  }
  void picture(std::string name, const tk::PicturePtr* p) {
    fields_.push_back({std::move(name), [this, p] { return hashtext(picturename(*p)); },
                       [this, p] { return picturename(*p); }});
  }
  static std::string order(const tk::Container* c) {
    std::string all;
    for (const tk::Control* k : c->children()) all += k->Name + "(" + std::to_string(k->Index) + ") ";
    return all;
  }

  void motions(const std::string& array, const std::unique_ptr<danmaku>* m, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::unique_ptr<danmaku>* slot = m + k;
      std::string base = array + "(" + std::to_string(k) + ")";
      fields_.push_back({base + " made", [slot] { return mix(bool(*slot) + 7); },
                         [slot] { return std::string(*slot ? "yes" : "no"); }});
      fields_.push_back({base + ".xspeed", [slot] { return mix(bits(*slot ? (*slot)->xspeed() : 0.0)); },
                         [slot] { return f64(*slot ? (*slot)->xspeed() : 0.0); }});
      fields_.push_back({base + ".yspeed", [slot] { return mix(bits(*slot ? (*slot)->yspeed() : 0.0)); },
                         [slot] { return f64(*slot ? (*slot)->yspeed() : 0.0); }});
    }
  }
  static std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
  }

  // One control and, for a container, everything in it, with the order they are drawn in.
  void control(tk::Control& c, const std::string& name) {
    add(name + ".Left", &c.Left);
    add(name + ".Top", &c.Top);
    add(name + ".Width", &c.Width);
    add(name + ".Height", &c.Height);
    add(name + ".Visible", &c.Visible);
    add(name + ".Tag", &c.Tag);
    if (auto* l = dynamic_cast<tk::Label*>(&c)) {
      add(name + ".Caption", &l->Caption);
      add(name + ".ForeColor", &l->ForeColor);
      add(name + ".BackColor", &l->BackColor);
      add(name + ".BackStyle", &l->BackStyle);
      add(name + ".Alignment", &l->Alignment);
      add(name + ".AutoSize", &l->AutoSize);
      addtext(name + ".font", [l] { return font(l->font); });
    }
    if (auto* s = dynamic_cast<tk::Shape*>(&c)) {
      add(name + ".Style", &s->Style);
      add(name + ".FillColor", &s->FillColor);
      add(name + ".FillStyle", &s->FillStyle);
      add(name + ".BorderColor", &s->BorderColor);
      add(name + ".BorderStyle", &s->BorderStyle);
      add(name + ".BackColor", &s->BackColor);
      add(name + ".BackStyle", &s->BackStyle);
    }
    if (auto* im = dynamic_cast<tk::Image*>(&c)) {
      add(name + ".Stretch", &im->Stretch);
      picture(name + ".Picture", &im->picture());
    }
    if (auto* b = dynamic_cast<tk::PictureBox*>(&c)) {
      add(name + ".BackColor", &b->BackColor);
      add(name + ".BorderStyle", &b->BorderStyle);
      picture(name + ".Picture", &b->Picture);
    }
    if (auto* fr = dynamic_cast<tk::Frame*>(&c)) {
      add(name + ".Caption", &fr->Caption);
      add(name + ".ForeColor", &fr->ForeColor);
      add(name + ".BackColor", &fr->BackColor);
      addtext(name + ".font", [fr] { return font(fr->font); });
    }
    if (auto* box = dynamic_cast<tk::Container*>(&c)) {
      addtext(name + " drawing order", [box] { return order(box); });
      for (tk::Control* k : box->children())
        control(*k, k->Index >= 0 ? k->Name + "(" + std::to_string(k->Index) + ")" : k->Name);
    }
  }

  Game& g_;
  std::vector<Field> fields_;
  std::vector<std::uint64_t> values_;
  Line line_{};
};

// ---- The games ----

// The player of the golden games: a fixed plan of keys, and a few answers to what the game
// shows, as a player's would be. Z is held from the start; the sprite follows the boss from
// side to side, so the shots reach it, climbs toward it and back now and then, into the
// sheep's path, and goes down to the bottom edge; slow mode in the middle of the game. In half
// of the games a hit is answered with X while a card is held; in the others the cards are kept
// for the first 1200 ticks, then one goes every 60 ticks, and the sprite runs into the left
// wall every 630 ticks. One game pauses and goes on; one pauses and quits; one goes on after
// its game over through the menus to a second game in the same window.
class Pilot {
 public:
  Pilot(int rank, int w)
      : counter_((rank + w) % 2 == 0),
        pauses_(rank == 0 && w == 1),
        quits_(rank == 3 && w == 1),
        again_(rank == 2 && w == 1) {}

  // Whether the game goes on after its game over, with a second game in the same window.
  bool again() const { return again_; }

  void before(int t, const Form1& f, tk::VirtualLoop& loop) {
    using namespace tk;
    if (again_ && f.nowactivity != "Panelbox") {
      // Through the menus: the title, "Start", the rank below the first, the other character.
      if (over_ < 0) over_ = t;
      const int since = t - over_;
      if (since == 20) loop.pressKey(vk::Escape), loop.releaseKey(vk::Escape);
      if (since == 40 || since == 70) loop.pressKey(vk::Z);
      if (since == 55) loop.pressKey(vk::Down);
      if (since == 78) loop.pressKey(vk::Right);
      // The game starts on a quarter second, which the single-precision start time of the
      // frame-rate label holds exactly, as for the first game.
      if (since >= 85 && t % 25 == 0) loop.pressKey(vk::Z), again_ = false, shift_ = -1, side_ = 0;
      return;
    }
    const int shift = t >= 900 && t < 2100 ? shiftmask::Shift : 0;
    auto down = [&](int code) { loop.pressKey(code, shift); };
    auto up = [&](int code) { loop.releaseKey(code, shift); };
    if (t == 0 || shift != shift_) down(vk::Z);  // the key event that sets the mode first,
    if (t == 1 || shift != shift_) down(vk::Z);  // then the interval of that mode
    shift_ = shift;
    if (pauses_ && (t == 200 || t == 260)) down(vk::Escape), up(vk::Escape);
    if (quits_ && t == 3000) down(vk::Escape), up(vk::Escape);
    if (quits_ && t == 3040) down(vk::X);
    if (!f.Timer1.Enabled) return;

    // Follow the boss, a step of slack each way.
    const double me = double(f.playercover.Left) + double(f.playercover.Width) / 2;
    const double boss = double(f.dulbo.Left) + double(f.dulbo.Width) / 2;
    const int phase = t % 630;
    int want = me < boss - 150 ? vk::Right : me > boss + 150 ? vk::Left : 0;
    if (!counter_ && phase >= 100 && phase < 180) want = vk::Left;  // a run into the left wall
    if (want != side_) {
      if (side_) up(side_);
      if (want) down(want);
      side_ = want;
    }
    if (phase == 290) down(vk::Up);
    if (phase == 315) up(vk::Up);
    if (phase == 560) down(vk::Down);  // as far as the bottom edge
    if (phase == 629) up(vk::Down);

    if (counter_ ? f.hitpending && f.bombs > 0 : t >= 1200 && t % 60 == 30) down(vk::X);
  }

 private:
  bool counter_, pauses_, quits_, again_;
  int shift_ = -1, side_ = 0, over_ = -1;
};

constexpr int Ticks = 3100;
// The game's clock starts ten seconds before midnight, on a whole second, and moves with the
// ticks, so the frame-rate label counts and crosses midnight once.
constexpr std::int64_t ClockStartMs = 86390000;

const char* who(int w) { return w == 1 ? "Tessaly" : "Vorlane"; }

std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string summary(Form1& f, int rank, int w, std::int64_t ticks) {
  int shots = 0, stars = 0, sheepShown = 0;
  for (int k = 1; k <= 64; ++k) shots += f.playershapes[k]->Visible;
  for (int k = 1; k <= 20; ++k) shots += f.star[k].Visible;
  for (int k = 1; k <= 30; ++k) shots += f.grass[k].Visible;
  for (int k = 1; k <= 20; ++k) stars += f.bigstar[k].Visible;
  for (auto& s : f.sheeps) sheepShown += s.Visible;
  std::ostringstream o;
  o << "rank " << rank << " " << who(w) << ": ticks " << ticks << " ended " << !f.Timer1.Enabled
    << " score " << f.showscore.Caption << " graze " << f.graze << " sheep " << f.sheep << " knockouts "
    << f.knockouts << " enemymaxhp " << f.enemymaxhp << " enemyhp " << f.enemyhp << " stunned "
    << f.enemystunned << " lives " << f.lives << " bombs " << f.bombs << " bombprogress " << f.bombprogress
    << " nextbomb " << f.nextbomb << " boss " << num(f.dulbo.Left) << "," << num(f.dulbo.Top) << " player "
    << num(f.player.Left) << "," << num(f.player.Top) << " gauge " << f.dulbogauge << " shots " << shots
    << " bigstars " << stars << " sheepshown " << sheepShown;
  return o.str();
}

// What a game went through, so the scripts are seen to reach every area of play.
class Seen {
 public:
  void tick(const Form1& f) {
    if (f.lives < last_.lives) add("death");
    if (f.lives > last_.lives) add("extra life");
    if (f.knockouts > last_.knockouts) add(last_.lives >= 4 ? "knock-out with four lives" : "knock-out");
    if (last_.enemystunned && !f.enemystunned) add("stun over");
    if (f.sheep > last_.sheep) add("sheep caught");
    if (f.bombtime > 0 && last_.bombtime == 0) add("card");
    if (last_.hitpending && !f.hitpending && f.lives == last_.lives) add("counter-bomb");
    if (f.bombs > last_.bombs && f.lives == last_.lives) add("card won");
    if (f.dulboattack) add("freeze wave");
    if (!f.Timer1.Enabled && f.nowactivity == "Panelbox") add("pause");
    if (f.nowactivity == "gameoverbox") add(f.lives > 0 ? "quit" : "game over");
    if (last_.over && f.nowactivity == "Panelbox") add("second game");
    if (f.nowactivity == "gameoverbox") last_.over = true;
    last_ = {f.lives, f.knockouts, f.sheep, f.bombtime, f.bombs, f.enemystunned, f.hitpending, last_.over};
  }
  const std::set<std::string>& all() const { return seen_; }

 private:
  void add(const char* what) { seen_.insert(what); }
  struct {
    std::int64_t lives, knockouts, sheep, bombtime, bombs;
    bool enemystunned, hitpending, over;
  } last_{3, 0, 0, 0, 3, false, false, false};
  std::set<std::string> seen_;
};

// One game, from its start (tick 0) to its end or the last tick; `each` sees every tick and
// may stop the game by returning false.
void play(int rank, int w, const std::function<bool(int, Form1&, State&)>& each) {
  Game g;
  SeededRandom seeded(0x51A7u + std::uint64_t(rank * 2 + w));
  g.random = &seeded;
  g.start();
  Form1& f = *g.form;
  g.clock.seconds = ClockStartMs / 1000.0;
  g.newgame(rank, w == 1 ? f.character1 : f.character2);
  State state(g, seeded);
  Pilot pilot(rank, w);
  if (!each(0, f, state)) return;
  for (int t = 1; t <= Ticks && (f.nowactivity == "Panelbox" || pilot.again()); ++t) {
    pilot.before(t - 1, f, *g.loop);
    g.clock.seconds = double((ClockStartMs + 10 * t) % 86400000) / 1000.0;
    g.loop->advance(10);
    if (!each(t, f, state)) return;
  }
}

std::string hex(const Line& l) {
  std::string s;
  char buf[8];
  for (auto v : l) std::snprintf(buf, sizeof buf, "%05llx", static_cast<unsigned long long>(v)), s += buf;
  return s;
}

struct Recorded {
  std::string title, summary;
  std::vector<std::string> lines;  // one per tick, from tick 0
};

// The first tick that differs from the stored game, and the fields that differ in it, named
// with their values then and a tick before, replayed.
std::string explain(int rank, int w, const Recorded& stored, const Recorded& now) {
  std::size_t t = 0;
  while (t < stored.lines.size() && t < now.lines.size() && stored.lines[t] == now.lines[t]) ++t;
  std::ostringstream o;
  o << now.title << ": ";
  if (t == stored.lines.size() && t == now.lines.size()) {
    o << "every tick as stored, but the final state is " << now.summary << "\n  stored: " << stored.summary;
    return o.str();
  }
  if (t >= stored.lines.size() || t >= now.lines.size()) {
    o << "the game ran " << now.lines.size() - 1 << " ticks, the stored game " << stored.lines.size() - 1;
    return o.str();
  }
  o << "tick " << t << " is the first that differs from the stored game";
  Line a{}, b{};
  for (int j = 0; j < Sums; ++j) {
    a[j] = std::stoull(stored.lines[t].substr(std::size_t(j) * 5, 5), nullptr, 16);
    b[j] = std::stoull(now.lines[t].substr(std::size_t(j) * 5, 5), nullptr, 16);
  }
  // Up to the tick before, the game is as stored; each field is shown with its value here, and
  // the stored one where it can be told: a whole number or flag near its value here, or the
  // value of the tick before.
  std::vector<std::string> before, lines, changed;
  std::vector<std::uint64_t> hashes;
  const std::string then = "tick " + std::to_string(t - 1);
  play(rank, w, [&](int tick, Form1&, State& s) {
    s.read();
    if (tick + 1 == int(t)) {
      for (std::size_t k = 0; k < s.size(); ++k) before.push_back(s.text(k));
      hashes = s.hashes();
    }
    if (tick < int(t)) return true;
    for (const auto& [k, h] : s.differing(a, b)) {
      std::string stored = hashes.empty() ? "another value" : "another value (" + before[k] + " at " + then + ")";
      if (auto v = s.whole(k, h))
        stored = *v;
      else if (!hashes.empty() && h == hashes[k])
        stored = before[k] + ", as at " + then;
      lines.push_back(s.name(k) + " is " + s.text(k) + ", stored " + stored);
    }
    // Too many to tell apart: what this run changed in the tick is where to look.
    for (std::size_t k = 0; lines.empty() && k < hashes.size(); ++k)
      if (s.hashes()[k] != hashes[k]) changed.push_back(s.name(k));
    return false;
  });
  if (lines.empty()) {
    o << "; more than " << Sums / 2 << " fields differ in it. This run changed in it:";
    for (std::size_t n = 0; n < changed.size() && n < 12; ++n) o << " " << changed[n];
    if (changed.size() > 12) o << " and " << changed.size() - 12 << " more";
    return o.str();
  }
  o << "; the fields that differ:";
  for (const auto& l : lines) o << "\n  " << l;
  return o.str();
}

}  // namespace

TEST(Golden, EveryRankWithEveryCharacter) {
  std::vector<Recorded> now;
  std::map<std::string, std::set<std::string>> saw;
  for (int rank = 0; rank <= 3; ++rank)
    for (int w : {1, 2}) {
      Recorded r;
      r.title = "rank " + std::to_string(rank) + " " + who(w);
      Seen seen;
      play(rank, w, [&](int t, Form1& f, State& s) {
        r.lines.push_back(hex(s.read()));
        r.summary = summary(f, rank, w, t);
        seen.tick(f);
        return true;
      });
      for (const auto& e : seen.all()) saw[who(w)].insert(e), saw["any"].insert(e);
      now.push_back(std::move(r));
    }
  // The games reach every area of play, so a change in any of them shows.
  const std::pair<const char*, std::vector<const char*>> areas[] = {
      {"Tessaly", {"card", "death", "knock-out", "sheep caught"}},
      {"Vorlane", {"card", "death", "knock-out", "sheep caught"}},
      {"any", {"counter-bomb", "card won", "extra life", "knock-out with four lives", "stun over",
               "freeze wave", "pause", "quit", "game over", "second game"}},
  };
  for (const auto& [games, events] : areas)
    for (const char* e : events) EXPECT_TRUE(saw[games].count(e)) << "no game of " << games << " has a " << e;
  if (std::getenv("QV_GOLDEN_UPDATE")) {
    std::ofstream out(goldenFile, std::ios::binary);
    for (const Recorded& r : now) {
      out << "game " << r.title << "\n" << r.summary << "\n";
      for (const auto& l : r.lines) out << l << "\n";
    }
    GTEST_SKIP() << "stored copy written to " << goldenFile;
  }
  std::ifstream in(goldenFile, std::ios::binary);
  ASSERT_TRUE(in) << goldenFile << " is missing; regenerate it with QV_GOLDEN_UPDATE=1";
  std::vector<Recorded> stored;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("game ", 0) == 0) {
      stored.push_back({line.substr(5), "", {}});
      std::getline(in, stored.back().summary);
    } else {
      ASSERT_FALSE(stored.empty()) << goldenFile << " does not begin with a game";
      ASSERT_EQ(line.size(), std::size_t(5 * Sums)) << goldenFile << ": a tick line of " << stored.back().title;
      ASSERT_EQ(line.find_first_not_of("0123456789abcdef"), std::string::npos) << goldenFile << ": " << line;
      stored.back().lines.push_back(line);
    }
  }
  ASSERT_EQ(stored.size(), now.size()) << goldenFile << " holds another set of games";
  std::size_t g = 0;
  for (int rank = 0; rank <= 3; ++rank)
    for (int w : {1, 2}) {
      const Recorded &s = stored[g], &n = now[g];
      ++g;
      ASSERT_EQ(s.title, n.title);
      if (s.lines != n.lines || s.summary != n.summary) ADD_FAILURE() << explain(rank, w, s, n);
    }
}

// The sums name every field a tick changed, up to four of them, with the stored whole numbers
// and flags; five are told as too many rather than misnamed.
TEST(Golden, SumsNameTheFieldsThatDiffer) {
  Game g;
  SeededRandom seeded(1);
  g.random = &seeded;
  g.start();
  Form1& f = *g.form;
  g.newgame(0, f.character1);
  State s(g, seeded);
  const Line stored = s.read();
  const auto before = s.hashes();
  f.lives = 1;                  // a whole number
  f.i_life[2].Visible = false;  // a flag
  f.dulbo.Left += 0.5f;         // a place
  f.showgraze.Caption = "7";    // a text
  std::vector<State::Difference> d = s.differing(stored, s.read());
  std::vector<std::string> names;
  for (const auto& [k, h] : d) {
    names.push_back(s.name(k));
    EXPECT_EQ(h, before[k]) << s.name(k);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"dulbo.Left", "i_life(2).Visible", "showgraze.Caption", "lives"}));
  EXPECT_EQ(s.whole(s.find("lives"), before[s.find("lives")]), "3");
  EXPECT_EQ(s.whole(s.find("i_life(2).Visible"), before[s.find("i_life(2).Visible")]), "1");
  EXPECT_EQ(s.whole(s.find("showgraze.Caption"), before[s.find("showgraze.Caption")]), "\"0\"");
  f.firetick = 4;
  EXPECT_TRUE(s.differing(stored, s.read()).empty());
}
