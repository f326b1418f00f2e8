// The request object over libcurl's multi interface: each ReadyState read pumps the transfer once.
#include "platform/xmlhttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>

namespace qv {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Checked here rather than left to libcurl, which would guess a scheme for a bare host name.
bool isPlainHttp(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  return url.size() > kScheme.size() && equalsIgnoringCase(url.substr(0, kScheme.size()), kScheme);
}

void startCurl() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (result != CURLE_OK) throw std::runtime_error(std::string("libcurl cannot start: ") + curl_easy_strerror(result));
  // Without it a name lookup runs inside curl_multi_perform and can hold the game for seconds.
  if (!(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS))
    throw std::runtime_error("this libcurl resolves host names only by blocking; one built with its threaded resolver is needed");
}

}  // namespace

std::string percentEncode(std::string_view bytes) {
  // A length of 0 would make libcurl measure the text up to a NUL, and its length is an int:
  // so pieces, none empty. The handle is not used by the escape.
  constexpr std::size_t kPiece = 1 << 20;
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    std::string_view piece = bytes.substr(at, kPiece);
    char* escaped = curl_easy_escape(nullptr, piece.data(), static_cast<int>(piece.size()));
    if (!escaped) throw std::bad_alloc();
    out += escaped;
    curl_free(escaped);
  }
  return out;
}

struct CurlXmlHttp::Impl {
  std::chrono::milliseconds connectTimeout;
  std::chrono::milliseconds totalTimeout;
  CURLM* multi = nullptr;  // keeps the open connections and the name cache between requests
  // Made for one request and dropped at its end: libcurl 7.88 carries state of a transfer into
  // the next one on the same handle (a header line of the last answer, long freed, that a
  // folded line of the next one is joined to), so a reused handle lets a server crash us.
  CURL* easy = nullptr;
  bool attached = false;  // the easy handle is in the multi handle: a transfer runs
  int state = kUninitialized;
  bool async = true;
  bool startable = false;
  std::string url;

  // The answer is not kept; that it began to arrive is all that is noted.
  static std::size_t onData(char*, std::size_t size, std::size_t count, void* self) {
    static_cast<Impl*>(self)->state = kReceiving;
    return size * count;
  }

  // Ends the request's transfer, if any, and drops its handle.
  void detach() {
    if (attached) curl_multi_remove_handle(multi, easy);
    attached = false;
    if (easy) curl_easy_cleanup(easy);
    easy = nullptr;
  }

  void complete() {
    detach();
    state = kCompleted;
  }

  // A fresh handle for the request opened last.
  bool configure() {
    easy = curl_easy_init();
    if (!easy) return false;
    const long connectMs = static_cast<long>(connectTimeout.count());
    const long totalMs = static_cast<long>(totalTimeout.count());
    return curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http") == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
           // The path and query go out exactly as given, "../" and all.
           curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs) == CURLE_OK &&
           // Ending a request during a name lookup leaves the lookup thread behind instead of
           // waiting for it to return.
           curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onData) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onData) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
  }

  // One step of the transfer, never waiting; any end of it, or any fault of libcurl's, completes.
  void pump() {
    if (!attached) return;
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) return complete();
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) return complete();
  }
};

CurlXmlHttp::CurlXmlHttp(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout)
    : impl_(std::make_unique<Impl>()) {
  startCurl();
  // A zero would mean "no limit" to libcurl.
  impl_->connectTimeout = std::max(connectTimeout, std::chrono::milliseconds(1));
  impl_->totalTimeout = std::max(totalTimeout, std::chrono::milliseconds(1));
  impl_->multi = curl_multi_init();
  if (!impl_->multi) throw std::runtime_error("libcurl cannot make a request handle");
}

CurlXmlHttp::~CurlXmlHttp() {
  impl_->detach();
  curl_multi_cleanup(impl_->multi);
}

void CurlXmlHttp::Open(const std::string& method, const std::string& url, bool async) {
  impl_->detach();
  impl_->url = url;
  impl_->async = async;
  impl_->startable = equalsIgnoringCase(method, "GET") && isPlainHttp(url);
  impl_->state = kOpened;
}

void CurlXmlHttp::send() {
  Impl& d = *impl_;
  if (d.state == kUninitialized) d.state = kCompleted;
  if (d.state != kOpened) return;
  if (!d.startable || !d.configure() || curl_multi_add_handle(d.multi, d.easy) != CURLM_OK) return d.complete();
  d.attached = true;
  d.state = kSent;
  d.pump();
  // A synchronous request is driven to its end here, sleeping on its sockets between steps.
  while (!d.async && d.attached) {
    if (curl_multi_poll(d.multi, nullptr, 0, 100, nullptr) != CURLM_OK) d.complete();
    d.pump();
  }
}

int CurlXmlHttp::ReadyState() {
  impl_->pump();
  return impl_->state;
}

}  // namespace qv
