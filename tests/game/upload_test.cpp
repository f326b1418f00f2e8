// The score upload: the request a loopback server receives, and the wait with its captions,
// against the real request object and, for the pacing of the wait, in virtual time.
#include <chrono>
#include <functional>
#include <thread>

#include "tests/game/fixture.h"
#include "tests/platform/loopback.h"

namespace {

using namespace std::chrono_literals;

const std::string kRecording = "Lorrin记账中...";
const std::string kSlow = "Lorrin记账中...(网络不佳)";
const std::string kRecorded = "Lorrin已记账！";

// A request object that hands every call on and, at each read of the ready state, lets the
// test look at the game.
struct Watched final : qv::XmlHttp {
  explicit Watched(qv::XmlHttp& real) : real(real) {}
  void Open(const std::string& m, const std::string& url, bool async) override { real.Open(m, url, async); }
  void send() override {
    real.send();
    sentAt = std::chrono::steady_clock::now();
  }
  int ReadyState() override {
    if (onRead) onRead();
    return real.ReadyState();
  }
  std::int64_t msSinceSend() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sentAt).count();
  }
  qv::XmlHttp& real;
  std::function<void()> onRead;
  std::chrono::steady_clock::time_point sentAt;
};

std::string percentdecode(const std::string& s) {
  std::string out;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '%' && k + 2 < s.size()) {
      out += char(std::stoi(s.substr(k + 1, 2), nullptr, 16));
      k += 2;
    } else {
      out += s[k];
    }
  }
  return out;
}

struct Query {
  std::string path;
  std::vector<std::pair<std::string, std::string>> raw;  // as sent, in order
  std::string operator[](const std::string& key) const {
    for (const auto& [k, v] : raw)
      if (k == key) return percentdecode(v);
    return "(missing)";
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& kv : raw) out.push_back(kv.first);
    return out;
  }
};

Query parse(const std::string& target) {
  Query q;
  std::size_t mark = target.find('?');
  q.path = target.substr(0, mark);
  std::string rest = mark == std::string::npos ? "" : target.substr(mark + 1);
  for (std::size_t at = 0; at <= rest.size();) {
    std::size_t amp = rest.find('&', at);
    if (amp == std::string::npos) amp = rest.size();
    std::string pair = rest.substr(at, amp - at);
    std::size_t eq = pair.find('=');
    q.raw.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
    at = amp + 1;
  }
  return q;
}

struct Upload : GameFixture {
  qv::CurlXmlHttp curl{3000ms, 10000ms};
  void lose(int rank) {
    Form1& f = *form;
    newgame(rank, f.character1);
    f.graze = 120, f.sheep = 7, f.knockouts = 2, f.enemymaxhp = 374;
    f.Timer1.Enabled = false;  // the quit from the pause
    f.gameoversequence();
  }
  std::string recordDigest() const {
    std::ifstream in(folder() + "/score.dat", std::ios::binary);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last.substr(last.rfind('#') + 1, 32);
  }
};

TEST_F(Upload, ReachesTheServerWithItsNineKeys) {
  qvtest::AnsweringServer server;
  settings.scoreHost = "127.0.0.1";
  settings.scorePort = std::uint16_t(server.port());
  settings.codePage = "UTF-8";
  digest.setCodePage("UTF-8");
  httpIn = &curl;
  start();
  Form1& f = *form;
  const std::string names[] = {"tester", "a b&c=d#e", "小明 & 小红", "100%+/?;~._-"};
  std::size_t sent = 0;
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    f.playername = name;
    lose(1);
    ASSERT_TRUE(server.waitForRequests(++sent));
    Query q = parse(server.targets().back());
    EXPECT_EQ(q.path, "/index.php");
    EXPECT_EQ(q.keys(), (std::vector<std::string>{"game", "mode", "name", "score", "time", "salt", "difficulty",
                                                  "character", "sheep"}));
    EXPECT_EQ(q["game"], "kwelp");
    EXPECT_EQ(q["mode"], "get");
    EXPECT_EQ(q["name"], name);
    EXPECT_EQ(q["score"], "298740");
    EXPECT_EQ(q.raw[4].second, "2026%2F12%2F21%2022%3A30%3A00");
    EXPECT_EQ(q["salt"], recordDigest());
    EXPECT_EQ(q["salt"], "08D5317BD32A5037B4F7834E65FC1AA5");
    EXPECT_EQ(q["difficulty"], "Normal");
    EXPECT_EQ(q["character"], "Tessaly");
    EXPECT_EQ(q["sheep"], "7");
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(server.port()) + server.targets().back(), f.uploadurl);
    EXPECT_EQ(f.uploadurl.find(settings.salt), std::string::npos);
    EXPECT_EQ(f.uploadtip.Caption, kRecorded);
  }
  // Chinese characters go as their UTF-8 bytes.
  EXPECT_NE(server.targets()[2].find("&name=%E5%B0%8F%E6%98%8E%20%26%20%E5%B0%8F%E7%BA%A2&"), std::string::npos);
}

TEST_F(Upload, UnreachableServerEndsTheWaitRecorded) {
  std::string base = qvtest::closedPortBase();
  settings.scoreHost = "127.0.0.1";
  settings.scorePort = std::uint16_t(std::stoi(base.substr(base.rfind(':') + 1)));
  Watched watched(curl);
  httpIn = &watched;
  start();
  std::vector<std::string> seen;
  watched.onRead = [&] { seen.push_back(form->uploadtip.Caption); };
  lose(0);
  ASSERT_FALSE(seen.empty());
  for (const auto& c : seen) EXPECT_EQ(c, kRecording);
  EXPECT_EQ(form->uploadtip.Caption, kRecorded);
}

TEST_F(Upload, SilentServerShowsTheSlowNetworkAfter3sAndEndsAtTheTimeOut) {
  qvtest::SilentServer server;
  std::string base = server.base();
  settings.scoreHost = "127.0.0.1";
  settings.scorePort = std::uint16_t(std::stoi(base.substr(base.rfind(':') + 1)));
  qv::CurlXmlHttp slow(3000ms, 4500ms);
  Watched watched(slow);
  qv::SystemClock realtime;
  httpIn = &watched;
  clockIn = &realtime;
  start();
  std::vector<std::pair<std::int64_t, std::string>> seen;  // ms since send, caption
  watched.onRead = [&] {
    seen.emplace_back(watched.msSinceSend(), form->uploadtip.Caption);
    std::this_thread::sleep_for(1ms);  // the virtual loop does not sleep; this test need not spin
  };
  lose(2);
  std::int64_t ended = watched.msSinceSend();
  EXPECT_EQ(form->uploadtip.Caption, kRecorded);
  // Wide margins: only the order of things is certain on a loaded machine.
  EXPECT_GE(ended, 4400);
  EXPECT_LT(ended, 4500 + 10000);
  bool slowShown = false;
  for (const auto& [ms, caption] : seen) {
    if (ms < 2900) {
      EXPECT_EQ(caption, kRecording) << ms;
    } else if (ms > 3200) {
      EXPECT_EQ(caption, kSlow) << ms;
    }
    slowShown = slowShown || caption == kSlow;
  }
  EXPECT_TRUE(slowShown);
}

// The wait in virtual time: each pass lets events run and then sleeps until the next event,
// a few milliseconds at most; the slow-network caption comes after 3 s of waiting.
struct VirtualWait : GameFixture {
  // Completes `after` ms of the loop's time after it was sent.
  struct Request final : qv::XmlHttp {
    tk::VirtualLoop* loop = nullptr;
    std::int64_t after = 0, sentAt = 0;
    std::function<void()> onRead;
    void Open(const std::string&, const std::string&, bool) override {}
    void send() override { sentAt = loop->nowMs(); }
    int ReadyState() override {
      if (onRead) onRead();
      return loop->nowMs() - sentAt >= after ? qv::kCompleted : qv::kSent;
    }
  } request;
  // The date and time follow the loop's clock.
  struct LoopClock final : qv::Clock {
    tk::VirtualLoop* loop = nullptr;
    double secondsSinceMidnight() override { return double(loop->nowMs()) / 1000; }
    double nowDays() override { return 46000.5 + double(loop->nowMs()) / 86400000.0; }
    std::string dateTimeText() override { return "2026/12/21 22:30:00"; }
  } days;
};

TEST_F(VirtualWait, PacesItselfAndTellsOfASlowNetwork) {
  httpIn = &request;
  clockIn = &days;
  start();
  request.loop = days.loop = loop.get();
  Form1& f = *form;
  request.after = 4000;
  std::vector<std::pair<std::int64_t, std::string>> seen;
  request.onRead = [&] { seen.emplace_back(loop->nowMs() - request.sentAt, f.uploadtip.Caption); };
  newgame(0, f.character1);
  f.Timer1.Enabled = false;
  std::int64_t menuticks = f.menutick;
  f.gameoversequence();
  // Timer3 ran all through the wait; it was only reset by the switch to the game-over screen.
  EXPECT_GE(f.menutick, 4000 / 50 - 1);
  EXPECT_LT(menuticks, 4000 / 50);
  ASSERT_GE(seen.size(), 2u);
  for (std::size_t k = 1; k < seen.size(); ++k) {
    std::int64_t step = seen[k].first - seen[k - 1].first;
    EXPECT_GE(step, 0);
    EXPECT_LE(step, 5);
  }
  EXPECT_GE(seen.size(), 4000u / 5);
  for (const auto& [ms, caption] : seen) {
    // Each pass sets the caption after its sleep, so a read shows the caption of its time.
    if (ms < 3000) {
      EXPECT_EQ(caption, kRecording) << ms;
    } else if (ms > 3000) {
      EXPECT_EQ(caption, kSlow) << ms;
    }
  }
  EXPECT_EQ(seen.back().first, 4000);
  EXPECT_EQ(f.uploadtip.Caption, kRecorded);
}

}  // namespace
