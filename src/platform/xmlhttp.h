// The HTTP request object: an asynchronous GET whose ready state is polled; the answer is dropped.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// The ready states a caller can see. Only Completed matters to the game: it comes once the
// request has ended in any way, answered or failed.
enum XmlHttpState : int {
  kUninitialized = 0,  // never opened
  kOpened = 1,         // Open called, not yet sent
  kSent = 2,           // under way, nothing received yet
  kReceiving = 3,      // the answer is arriving
  kCompleted = 4,
};

// The bytes as a URL's query value: the unreserved characters of RFC 3986 (letters, digits,
// "-", ".", "_", "~") as they are, every other byte as "%" and two upper-case hexadecimal
// digits. Done by libcurl, which reads the query at the other end the same way.
std::string percentEncode(std::string_view bytes);

// What the game holds. One object serves every request; none of its calls waits on the network.
class XmlHttp {
 public:
  virtual ~XmlHttp() = default;
  // Sets the method and URL of the next request and returns at once. A request still running
  // is ended first.
  virtual void Open(const std::string& method, const std::string& url, bool async) = 0;
  // Starts the request opened last and returns at once (unless it was opened synchronous).
  // Sending with nothing opened completes at once, so no one waits for a request never made.
  virtual void send() = 0;
  // Moves the request along without blocking and tells where it stands.
  virtual int ReadyState() = 0;
};

// The real object, over libcurl's multi interface. Accepts "GET" to plain http:// URLs only;
// any other request completes at once without touching the network. The URL goes out as it
// is given, byte for byte. Proxies named in the environment are honoured.
class CurlXmlHttp final : public XmlHttp {
 public:
  // Every request is bounded: connectTimeout to reach the server (the name lookup included),
  // totalTimeout for the whole exchange. Throws std::runtime_error when libcurl cannot start,
  // or has no resolver that runs beside the caller (a name lookup would then block the game).
  CurlXmlHttp(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout);
  ~CurlXmlHttp() override;  // ends a running request
  CurlXmlHttp(const CurlXmlHttp&) = delete;
  CurlXmlHttp& operator=(const CurlXmlHttp&) = delete;

  void Open(const std::string& method, const std::string& url, bool async) override;
  void send() override;
  int ReadyState() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// An object that only remembers what was sent, for the game's tests: each request completes
// once ReadyState has been read `readsBeforeCompletion` times after send.
class RecordingXmlHttp final : public XmlHttp {
 public:
  explicit RecordingXmlHttp(int readsBeforeCompletion = 0) : readsBeforeCompletion_(readsBeforeCompletion) {}

  void Open(const std::string& method, const std::string& url, bool) override {
    opened_ = {method, url};
    state_ = kOpened;
  }
  void send() override {
    if (state_ == kOpened) {
      sent_.push_back(opened_);
      reads_ = 0;
      state_ = kSent;
    } else if (state_ == kUninitialized) {
      state_ = kCompleted;
    }
  }
  int ReadyState() override {
    if (state_ == kSent && reads_++ >= readsBeforeCompletion_) state_ = kCompleted;
    return state_;
  }
  // Method and URL of every request sent, oldest first.
  const std::vector<std::pair<std::string, std::string>>& sent() const { return sent_; }

 private:
  int readsBeforeCompletion_;
  int reads_ = 0;
  int state_ = kUninitialized;
  std::pair<std::string, std::string> opened_;
  std::vector<std::pair<std::string, std::string>> sent_;
};

}  // namespace qv
