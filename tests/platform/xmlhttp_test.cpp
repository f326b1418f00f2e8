// The request object against real loopback servers: what arrives, when it completes, reuse.
#include "platform/xmlhttp.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "loopback.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using qvtest::AnsweringServer;
using qvtest::SilentServer;

// A read that blocked on the network would block for the whole time-out. A tenth of it is far
// above what a read costs even on a loaded machine, and far below a blocked read.
constexpr std::chrono::milliseconds slowestRead(std::chrono::milliseconds timeout) { return timeout / 10; }

// Where a request must complete at once, its time-outs are long, so that waiting for either
// stands far apart from a machine that is only slow: "at once" is within a fifth of them.
constexpr auto kLongConnect = 10000ms;
constexpr auto kLongTotal = 20000ms;
constexpr auto kAtOnce = kLongConnect / 5;

struct Polled {
  int state;
  std::chrono::milliseconds elapsed;  // from `start`
  Clock::duration longestRead;
};

// Reads the ready state as the game's wait does, with no pause, until 4 or `limit`.
Polled pollUntilCompleted(qv::XmlHttp& request, Clock::time_point start, std::chrono::milliseconds limit = 15s) {
  Clock::duration longest{};
  int state;
  do {
    auto before = Clock::now();
    state = request.ReadyState();
    longest = std::max(longest, Clock::now() - before);
  } while (state != qv::kCompleted && Clock::now() - start < limit);
  return {state, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start), longest};
}

Polled get(qv::XmlHttp& request, const std::string& url) {
  auto start = Clock::now();
  request.Open("GET", url, true);
  request.send();
  return pollUntilCompleted(request, start);
}

// The escape, against the rule written out by hand for every byte.
TEST(PercentEncode, EveryByteAndTheEdges) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  const std::string allEncoded =
      "%00%01%02%03%04%05%06%07%08%09%0A%0B%0C%0D%0E%0F%10%11%12%13%14%15%16%17%18%19%1A%1B%1C%1D%1E%1F"
      "%20%21%22%23%24%25%26%27%28%29%2A%2B%2C-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCDEFGHIJKLMNOPQRSTU"
      "VWXYZ%5B%5C%5D%5E_%60abcdefghijklmnopqrstuvwxyz%7B%7C%7D~%7F%80%81%82%83%84%85%86%87%88%89%8A%8B"
      "%8C%8D%8E%8F%90%91%92%93%94%95%96%97%98%99%9A%9B%9C%9D%9E%9F%A0%A1%A2%A3%A4%A5%A6%A7%A8%A9%AA%AB"
      "%AC%AD%AE%AF%B0%B1%B2%B3%B4%B5%B6%B7%B8%B9%BA%BB%BC%BD%BE%BF%C0%C1%C2%C3%C4%C5%C6%C7%C8%C9%CA%CB"
      "%CC%CD%CE%CF%D0%D1%D2%D3%D4%D5%D6%D7%D8%D9%DA%DB%DC%DD%DE%DF%E0%E1%E2%E3%E4%E5%E6%E7%E8%E9%EA%EB"
      "%EC%ED%EE%EF%F0%F1%F2%F3%F4%F5%F6%F7%F8%F9%FA%FB%FC%FD%FE%FF";
  const std::pair<std::string, std::string> cases[] = {
      {all, allEncoded},
      {"", ""},
      {std::string("a\0b", 3), "a%00b"},
      {"a b&c=d#e", "a%20b%26c%3Dd%23e"},
      {"小明", "%E5%B0%8F%E6%98%8E"},
      {"2026/12/21 22:30:00", "2026%2F12%2F21%2022%3A30%3A00"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(qv::percentEncode(in), out) << in;
  // Longer than one piece handed to the escape.
  std::string lengthy(3 << 20, '~');
  lengthy[1 << 20] = ' ';
  std::string expected = lengthy;
  expected.replace(1 << 20, 1, "%20");
  EXPECT_EQ(qv::percentEncode(lengthy), expected);
}

class XmlHttpTest : public ::testing::Test {
 protected:
  // The requests go to loopback servers, never through a proxy the environment may name.
  static void SetUpTestSuite() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  }
  qv::CurlXmlHttp request{3000ms, 10000ms};
};

TEST_F(XmlHttpTest, TargetArrivesByteForByte) {
  AnsweringServer server;
  const std::string targets[] = {
      "/index.php?game=kwelp&mode=get&name=%E4%B8%AD%20a%26b%3Dc%23&score=298740"
      "&time=2024%2F01%2F02%2012%3A00%3A00&salt=0123456789ABCDEF0123456789ABCDEF"
      "&difficulty=Lunatic&character=Tessaly&sheep=12",
      "/a/../b/./c?x=%2e%2E%2F",
      "/%7e%7E?q=%41&r=%zz",
      "/index.php",
      "/?",
      "/p?a=1&a=2&&=;",
  };
  for (const std::string& target : targets) {
    Polled p = get(request, server.base() + target);
    EXPECT_EQ(p.state, qv::kCompleted) << target;
  }
  ASSERT_TRUE(server.waitForRequests(std::size(targets)));
  EXPECT_EQ(server.targets(), std::vector<std::string>(std::begin(targets), std::end(targets)));
}

TEST_F(XmlHttpTest, CompletesAfterTheAnswerWhateverItsStatus) {
  for (int status : {200, 500, 404, 302}) {
    AnsweringServer server(status);
    qv::CurlXmlHttp fresh{3000ms, 10000ms};
    EXPECT_EQ(fresh.ReadyState(), qv::kUninitialized);
    fresh.Open("GET", server.base() + "/index.php?s=" + std::to_string(status), true);
    EXPECT_EQ(fresh.ReadyState(), qv::kOpened);
    fresh.send();
    EXPECT_EQ(pollUntilCompleted(fresh, Clock::now()).state, qv::kCompleted) << status;
    EXPECT_EQ(fresh.ReadyState(), qv::kCompleted) << "stays completed";
    // A redirect is not followed: one request, and no second one after it.
    ASSERT_TRUE(server.waitForRequests(1));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/index.php?s=" + std::to_string(status)});
  }
}

TEST_F(XmlHttpTest, RefusedConnectionCompletesAtOnce) {
  qv::CurlXmlHttp bounded{kLongConnect, kLongTotal};
  Polled p = get(bounded, qvtest::closedPortBase() + "/index.php");
  EXPECT_EQ(p.state, qv::kCompleted);
  EXPECT_LT(p.elapsed, kAtOnce);
  EXPECT_LT(p.longestRead, slowestRead(kLongConnect));
}

TEST_F(XmlHttpTest, ServerThatNeverAnswersCompletesAtTheTotalTimeout) {
  SilentServer silent;
  // Long enough for a tenth of it to be a wide bound on one read.
  constexpr auto total = 3000ms;
  qv::CurlXmlHttp bounded{kLongConnect, total};
  Polled p = get(bounded, silent.base() + "/index.php");
  EXPECT_EQ(p.state, qv::kCompleted);
  EXPECT_GE(p.elapsed, total - 50ms);
  EXPECT_LT(p.elapsed, total * 2) << "ended by the total time-out, not by the poll's limit";
  EXPECT_LT(p.longestRead, slowestRead(total));
}

// Lookups run in a namespace of their own, so the tests never ask a name server off the machine.
void expectInNamespace(qvtest::NameServer kind, const std::function<std::string()>& body) {
  std::optional<std::string> failures = qvtest::withNameServer(kind, body);
  if (!failures) GTEST_SKIP() << "no namespaces here (needs root)";
  EXPECT_EQ(*failures, "");
}

struct Failures {
  std::string text;
  void check(bool ok, const std::string& what) {
    if (!ok) text += what + "\n";
  }
};

std::string ms(Clock::duration d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
}

TEST_F(XmlHttpTest, NameThatDoesNotResolveCompletesAtOnce) {
  expectInNamespace(qvtest::NameServer::Refusing, [] {
    Failures f;
    qv::CurlXmlHttp bounded{kLongConnect, kLongTotal};
    Polled p = get(bounded, "http://nowhere.example/index.php");
    f.check(p.state == qv::kCompleted, "no completion");
    f.check(p.elapsed < kAtOnce, "completed after " + ms(p.elapsed));
    f.check(p.longestRead < slowestRead(kLongConnect), "a read took " + ms(p.longestRead));
    return f.text;
  });
}

// A name server that never answers: the lookup is bounded by the connect time-out, and ending a
// request in the middle of its lookup does not wait for the lookup to give up.
TEST_F(XmlHttpTest, LookupThatHangsIsBoundedAndCanBeEnded) {
  expectInNamespace(qvtest::NameServer::Silent, [] {
    Failures f;
    // Long enough for a tenth of it to be a wide bound on one read; ending the request must
    // not wait for the lookup, which would take all of it.
    constexpr auto connect = 3000ms;
    const auto slowest = slowestRead(connect);
    auto bounded = std::make_unique<qv::CurlXmlHttp>(connect, kLongTotal);
    Polled p = get(*bounded, "http://stalled.example/index.php");
    f.check(p.state == qv::kCompleted, "no completion");
    f.check(p.elapsed >= connect - 50ms && p.elapsed < connect * 2, "completed after " + ms(p.elapsed));
    f.check(p.longestRead < slowest, "a read took " + ms(p.longestRead));

    bounded->Open("GET", "http://stalled-again.example/", true);
    bounded->send();
    for (int i = 0; i < 50; ++i) bounded->ReadyState();
    auto start = Clock::now();
    bounded->Open("GET", "http://stalled-once-more.example/", true);
    f.check(Clock::now() - start < slowest, "Open during a lookup took " + ms(Clock::now() - start));
    bounded->send();
    for (int i = 0; i < 50; ++i) bounded->ReadyState();
    start = Clock::now();
    bounded.reset();
    f.check(Clock::now() - start < slowest, "destruction during a lookup took " + ms(Clock::now() - start));
    return f.text;
  });
}

TEST_F(XmlHttpTest, ReusedAfterCompletion) {
  AnsweringServer server(500);
  EXPECT_EQ(get(request, server.base() + "/first").state, qv::kCompleted);
  server.answerWith(200);
  // Method and scheme are matched without regard to case.
  auto start = Clock::now();
  request.Open("get", "HTTP://127.0.0.1:" + std::to_string(server.port()) + "/second", true);
  request.send();
  EXPECT_EQ(pollUntilCompleted(request, start).state, qv::kCompleted);
  ASSERT_TRUE(server.waitForRequests(2));
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/first", "/second"}));
}

TEST_F(XmlHttpTest, OpenDuringARunningRequestEndsIt) {
  SilentServer silent;
  AnsweringServer server;
  request.Open("GET", silent.base() + "/never", true);
  request.send();
  for (int i = 0; i < 20; ++i) ASSERT_NE(request.ReadyState(), qv::kCompleted);

  auto start = Clock::now();
  request.Open("GET", server.base() + "/instead", true);
  EXPECT_EQ(request.ReadyState(), qv::kOpened);
  request.send();
  Polled p = pollUntilCompleted(request, start);
  EXPECT_EQ(p.state, qv::kCompleted);
  // Waiting for the first request would take its total time-out of 10 s.
  EXPECT_LT(p.elapsed, 5000ms) << "the new request, not the old one's time-out";
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/instead"});
  EXPECT_TRUE(silent.clientClosesWithin(5000ms)) << "the first request's connection is closed";
}

TEST_F(XmlHttpTest, AnythingButAPlainHttpGetCompletesWithoutARequest) {
  AnsweringServer server;
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  const std::pair<std::string, std::string> refused[] = {
      {"GET", "https://" + hostPort + "/tls"},
      {"GET", "ftp://" + hostPort + "/ftp"},
      {"GET", hostPort + "/no-scheme"},
      {"GET", "file:///etc/hostname"},
      {"GET", ""},
      {"GET", "http://"},
      {"GET", server.base() + "/has space"},
      {"GET", server.base() + "/line\r\nX-Injected: 1"},
      {"POST", server.base() + "/post"},
      {"", server.base() + "/no-method"},
  };
  for (const auto& [method, url] : refused) {
    request.Open(method, url, true);
    request.send();
    EXPECT_EQ(request.ReadyState(), qv::kCompleted) << method << " " << url;
  }
  // Had any of them gone out, it would have arrived before this one.
  EXPECT_EQ(get(request, server.base() + "/last").state, qv::kCompleted);
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/last"});
}

TEST_F(XmlHttpTest, SendWithNothingOpenedCompletes) {
  EXPECT_EQ(request.ReadyState(), qv::kUninitialized);
  request.send();
  EXPECT_EQ(request.ReadyState(), qv::kCompleted);
}

TEST_F(XmlHttpTest, SynchronousRequestHasCompletedWhenSendReturns) {
  AnsweringServer server;
  request.Open("GET", server.base() + "/sync", false);
  request.send();
  EXPECT_EQ(request.ReadyState(), qv::kCompleted);
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/sync"});
}

}  // namespace
