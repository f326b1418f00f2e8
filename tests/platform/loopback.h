// Loopback servers for the request object's tests: one that answers, one that never does.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

// An HTTP server on 127.0.0.1 that answers every request with `status` and keeps each request
// target exactly as it arrived.
class AnsweringServer {
 public:
  explicit AnsweringServer(int status = 200) : status_(status) {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        targets_.push_back(req.target);
      }
      res.status = status_.load();
      if (res.status >= 300 && res.status < 400) res.set_header("Location", "/moved");
      res.set_content("the answer nobody reads", "text/plain");
    });
    // One request per connection: a connection left open would hold stop() for its read time-out.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~AnsweringServer() {
    server_.stop();
    thread_.join();
  }
  void answerWith(int status) { status_ = status; }
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  // The handler runs on the server's thread, a moment after the client may see completion;
  // on a loaded machine that moment may be long, and waiting costs nothing once they are in.
  bool waitForRequests(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    auto until = std::chrono::steady_clock::now() + limit;
    while (targets().size() < n)
      if (std::chrono::steady_clock::now() > until) return false;
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }

 private:
  httplib::Server server_;
  std::atomic<int> status_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
};

// A socket listening on a free port of 127.0.0.1; gives the socket and sets `port`.
inline int listenOnLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot listen on a loopback port");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// A socket on 127.0.0.1 that listens and never answers: the kernel completes each connection
// into the backlog, so a client connects and then waits.
class SilentServer {
 public:
  SilentServer() : fd_(listenOnLoopback(port_)) {}
  ~SilentServer() { ::close(fd_); }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Takes the oldest waiting connection and reads it until the client closes it; true when
  // the close came within `limit`.
  bool clientClosesWithin(std::chrono::milliseconds limit) const {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) != 1) return false;
    int conn = ::accept(fd_, nullptr, nullptr);
    if (conn < 0) return false;
    auto until = std::chrono::steady_clock::now() + limit;
    bool closed = false;
    char buf[4096];
    while (!closed && std::chrono::steady_clock::now() < until) {
      pollfd c{conn, POLLIN, 0};
      if (::poll(&c, 1, 50) == 1) closed = ::recv(conn, buf, sizeof buf, 0) <= 0;
    }
    ::close(conn);
    return closed;
  }

 private:
  int port_ = 0;  // set by the listening socket's making, so before it
  int fd_ = -1;
};

// A loopback port that nothing listens on: bound for a moment to learn a free number.
inline std::string closedPortBase() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

enum class NameServer {
  Refusing,  // nothing listens on its port: every lookup fails at once
  Silent,    // takes every query and never answers
};

// Runs `body` in a child process with a name server of the given kind: a network and mount
// namespace of its own, where only loopback is up and /etc/resolv.conf names 127.0.0.1. The
// host's own files and network are untouched, and no lookup leaves the machine. Gives what
// `body` returned (empty for success), or nothing where namespaces cannot be made (not root).
inline std::optional<std::string> withNameServer(NameServer kind, const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(out[0]);
    ::alarm(60);  // a hang fails the test instead of holding it
    auto give = [&](int code, const std::string& text) {
      ssize_t ignored = ::write(out[1], text.data(), text.size());
      (void)ignored;
      ::_exit(code);
    };
    // Private first, so that the bind mount below never reaches the host's mount table.
    if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      give(77, "");
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    if (s < 0 || ::ioctl(s, SIOCGIFFLAGS, &lo) != 0) give(77, "");
    lo.ifr_flags |= IFF_UP;
    if (::ioctl(s, SIOCSIFFLAGS, &lo) != 0) give(77, "");
    sockaddr_in dns{};
    dns.sin_family = AF_INET;
    dns.sin_port = htons(53);
    dns.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (kind == NameServer::Silent && ::bind(s, reinterpret_cast<sockaddr*>(&dns), sizeof dns) != 0) give(77, "");
    char conf[] = "/tmp/qv-resolv-XXXXXX";
    int fd = ::mkstemp(conf);
    const char text[] = "nameserver 127.0.0.1\noptions timeout:5 attempts:2\n";
    if (fd < 0 || ::write(fd, text, sizeof text - 1) != static_cast<ssize_t>(sizeof text - 1)) give(77, "");
    ::close(fd);
    bool mounted = ::mount(conf, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    ::unlink(conf);
    if (!mounted) give(77, "");
    give(0, body());
  }
  ::close(out[1]);
  std::string result;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed (status " + std::to_string(status) + ")";
  return result;
}

}  // namespace qvtest
