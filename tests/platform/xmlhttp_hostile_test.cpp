// The request object against a loopback server that answers as no server should: one object, every request ends.
#include "platform/xmlhttp.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string_view>

#include "loopback.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Writes all of `bytes` unless the client has gone; false once it has.
bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A raw HTTP server on 127.0.0.1. The request's path names the answer it gets, so that a
// request retried by the client on a new connection still gets its own; the connection is
// closed after every answer. Serves one connection at a time, as one request object asks.
class HostileServer {
 public:
  // Plays an answer on the connection; `stop` says the server is being taken down.
  using Answer = std::function<void(int fd, const std::atomic<bool>& stop)>;

  explicit HostileServer(std::map<std::string, Answer> answers)
      : answers_(std::move(answers)), fd_(qvtest::listenOnLoopback(port_)) {
    thread_ = std::thread([this] { serve(); });
  }
  ~HostileServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The target of every request that arrived, oldest first.
  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      int conn = ::accept(fd_, nullptr, nullptr);
      if (conn < 0) continue;
      std::string target = readTarget(conn);
      if (!target.empty()) {
        {
          std::lock_guard lock(mutex_);
          targets_.push_back(target);
        }
        auto found = answers_.find(target);
        if (found != answers_.end()) found->second(conn, stop_);
      }
      ::close(conn);
    }
  }

  // Reads the request head and gives its target; empty when the client went first.
  std::string readTarget(int conn) const {
    std::string head;
    auto until = Clock::now() + 5s;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && !stop_ && Clock::now() < until) {
      pollfd c{conn, POLLIN, 0};
      if (::poll(&c, 1, 50) != 1) continue;
      ssize_t n = ::recv(conn, buf, sizeof buf, 0);
      if (n <= 0) return "";
      head.append(buf, static_cast<std::size_t>(n));
    }
    std::size_t from = head.find(' ');
    std::size_t to = from == std::string::npos ? from : head.find(' ', from + 1);
    return to == std::string::npos ? "" : head.substr(from + 1, to - from - 1);
  }

  std::map<std::string, Answer> answers_;
  int port_ = 0;  // set by the listening socket's making, so before it
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
};

HostileServer::Answer says(std::string bytes) {
  return [bytes](int fd, const std::atomic<bool>&) { sendAll(fd, bytes); };
}

// Sends `bytes`, then `forever` again and again until the client goes or `limit` passes.
HostileServer::Answer endless(std::string bytes, std::string forever, std::chrono::milliseconds limit) {
  return [=](int fd, const std::atomic<bool>& stop) {
    auto until = Clock::now() + limit;
    if (!sendAll(fd, bytes)) return;
    while (!stop && Clock::now() < until && sendAll(fd, forever)) {
    }
  };
}

// Sends `bytes` one at a time, `pause` between them, until the client goes.
HostileServer::Answer dripped(std::string bytes, std::chrono::milliseconds pause) {
  return [=](int fd, const std::atomic<bool>& stop) {
    for (std::size_t i = 0; i < bytes.size() && !stop && sendAll(fd, bytes.substr(i, 1)); ++i)
      std::this_thread::sleep_for(pause);
  };
}

// The start of a gzip stream (its header and a few bytes of a deflate block), cut short.
const std::string kTruncatedGzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9", 14);

class XmlHttpHostileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  }
};

// Every answer here is one that no server should give. One request object takes them all in a
// row, as the game's one object takes every upload: each ends by its total time-out, none
// faults, and what one leaves behind never reaches the next. The sanitizer build of this test
// tells a read of freed memory that does not crash.
TEST_F(XmlHttpHostileTest, OneObjectOutlivesEveryHostileAnswer) {
  constexpr auto total = 2000ms;
  constexpr auto slack = 1500ms;  // a loaded machine, and a sanitized build
  const std::map<std::string, HostileServer::Answer> answers = {
      // The final answer's header names are damaged, yet each has a colon, so they are
      // taken in; its gzip body is cut short by the close.
      {"/continue-then-damaged",
       says("HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
            "HTTP/1.1 200 OK\r\n"
            "Content-Type : text/plain\r\n"
            "\x7f\xff\xfe: x\r\n"
            "Con\x01tent-Le\tngth: 7\r\n"
            "Content-Encoding: gzip\r\n"
            "Content-Length: 400\r\n"
            "\r\n" +
            kTruncatedGzip)},
      // A status line run on to a second line, which reads as a folded header with nothing
      // of this answer before it to fold onto.
      {"/malformed-status", says("HTTP/1.1 200 \x01OK\r\n  and the rest: of it\r\nContent-Length: 3\r\n\r\nabc")},
      {"/endless-header", endless("HTTP/1.1 200 OK\r\nX-Endless: ", std::string(4096, 'a'), 10s)},
      {"/broken-chunks",
       says("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz\r\nmore\r\n")},
      {"/closed-unanswered", says("")},
      {"/dripped", dripped("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'a'), 20ms)},
      {"/other-scheme", says("HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/elsewhere\r\nContent-Length: 0\r\n\r\n")},
      {"/well-formed", says("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok")},
  };
  const std::vector<std::string> sequence = {
      "/continue-then-damaged", "/malformed-status", "/endless-header", "/continue-then-damaged",
      "/broken-chunks",         "/malformed-status", "/closed-unanswered", "/continue-then-damaged",
      "/dripped",               "/malformed-status", "/other-scheme",      "/well-formed",
  };
  HostileServer server(answers);
  qv::CurlXmlHttp request{1000ms, total};
  for (const std::string& target : sequence) {
    auto start = Clock::now();
    request.Open("GET", server.base() + target, true);
    request.send();
    int state = request.ReadyState();
    while (state != qv::kCompleted && Clock::now() - start < total * 5) {
      std::this_thread::sleep_for(1ms);
      state = request.ReadyState();
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_EQ(state, qv::kCompleted) << target;
    EXPECT_LT(elapsed, total + slack) << target;
    if (target == "/dripped") {
      EXPECT_GE(elapsed, total - 50ms) << "a drip ends only by the total time-out";
    }
  }
  // Each request went out once, to its own target: no redirect followed, nothing left over.
  EXPECT_EQ(server.targets(), sequence);
}

}  // namespace
