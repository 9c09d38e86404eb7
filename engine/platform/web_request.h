#pragma once
// One HTTP request, stepped by the caller and never blocking (libcurl's multi interface on the
// desktop, the page's fetch() in a browser):
//
//   engine::WebRequest request("https://example.invalid/ev", "POST");
//   request.SetUploadBody(body);
//   request.SetRequestHeader("Content-Type", "application/json");
//   request.Send();
//   while (!request.IsDone()) { co_await engine::NextFrame{}; request.Poll(); }
//
// Only http and https URLs are fetched; certificates and host names are verified for https.
// Redirects are followed only within the same origin (scheme, host and port), at most 10, so the
// request's headers never reach another host and https never falls back to plain http; a request
// with a body follows only 307 and 308 (which keep the method and the body), since a 301, 302
// or 303 would turn it into a bodyless GET. A redirect that is not followed ends the request
// with its 3xx status as an HTTP error. A browser shows a page no redirect's target, so there
// none is followed: the request ends as the network error "Redirect not followed". Destroying
// the object aborts a transfer still running and frees it. Use on one thread.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebRequest {
 public:
  using Header = std::pair<std::string, std::string>;

  // A request for `url` with `method` ("GET", "POST", "PUT", "DELETE", "HEAD", ...).
  explicit WebRequest(std::string url, std::string method = "GET");
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  // Ignored once sent.
  void SetMethod(std::string method);

  // Sets a header, replacing one of the same name (names compare case-insensitively). Throws
  // std::invalid_argument for a name that is not an HTTP token or a value holding a line break
  // or NUL; the message names the header, never its value. Ignored once sent.
  void SetRequestHeader(std::string_view name, std::string_view value);
  // The value set for `name`, or null.
  const std::string* GetRequestHeader(std::string_view name) const;
  // Headers in the order they were first set.
  const std::vector<Header>& requestHeaders() const { return headers_; }

  // The raw bytes sent as the body; a POST without one sends an empty body. Ignored once sent.
  void SetUploadBody(std::string bytes);
  const std::string& uploadBody() const { return body_; }

  // Seconds allowed for connecting (default 30) and for the whole request, redirects included
  // (default 0: no limit; a transfer slower than 1 byte per second for 60 s fails regardless).
  void SetConnectTimeout(long seconds) { connectTimeout_ = seconds; }
  void SetTimeout(long seconds) { timeout_ = seconds; }

  // Starts the transfer and does what can be done without waiting. False when already sent.
  bool Send();
  // Moves the transfer on without waiting; call once per frame until IsDone().
  void Poll();
  // Stops a running transfer; it ends as a network error "Request aborted".
  void Abort();

  bool IsSent() const { return sent_; }
  bool IsDone() const { return done_; }
  // HTTP status of the final response; 0 when none arrived.
  long responseCode() const { return responseCode_; }
  // No response: connection, name resolution, TLS, time-out, abort, or a body over the limit.
  bool isNetworkError() const { return networkError_; }
  // A response with status 400 or above, or a redirect that was not followed.
  bool isHttpError() const { return done_ && !networkError_ && responseCode_ >= 300; }
  // The failure's description ("" on success): the transport's message, or the status line
  // (e.g. "HTTP/1.1 500 Internal Server Error") for an HTTP error, with the reason a redirect
  // was not followed.
  std::string error() const;
  // A header of the final response (names compare case-insensitively), or null.
  const std::string* responseHeader(std::string_view name) const;
  // The seconds a Retry-After header of the final response asks for (a number of seconds or an
  // HTTP date, counted from now); negative when there is none or it cannot be read.
  double retryAfterSeconds() const;
  // The URL of the final request (after the redirects that were followed).
  const std::string& finalUrl() const { return currentUrl_; }
  // The downloaded body (every status), at most kMaxDownloadBytes.
  const std::string& downloadText() const { return download_; }

  // Largest body kept; a longer one fails the request as a network error.
  static constexpr std::size_t kMaxDownloadBytes = 64u << 20;
  // Request objects currently alive in the process (a check for leaks).
  static int LiveCount();

  // Seconds since 1970 (UTC) of an HTTP date in any of its three forms ("Sun, 06 Nov 1994
  // 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"); negative when
  // `text` is none of them or names no real time. `now` (seconds since 1970) places a two-digit year.
  static double HttpDate(std::string_view text, double now);
  // The seconds a Retry-After value asks to wait, counted from `now`: a number of seconds, or an
  // HTTP date (0 once it has passed); negative when it is neither.
  static double RetryAfter(std::string_view value, double now);

 private:
  struct Transfer;
  // Counts the request objects alive (LiveCount).
  struct Live {
    Live();
    ~Live();
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
  };
  // The most response headers kept; later ones are dropped.
  static constexpr std::size_t kMaxResponseHeaders = 100;

  // Shared by the backends (web_request_common.cpp).
  // Ends the request before it starts when the URL is not http or https; true then.
  bool FailBeforeSending();
  // Ends the request as a network error: the body is over kMaxDownloadBytes.
  void FailBodyTooLarge();
  // Keeps a header of the response, its value without surrounding blanks.
  void AddResponseHeader(std::string_view name, std::string_view value);

  // The backend's: lets go of the transfer (its connection and buffers) at once.
  void StopTransfer();

  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  void Configure();
  bool StartTransfer();
  void Finish(int curlCode);
  // True when the answer in hand was a redirect that is followed; the next transfer has started.
  bool FollowRedirect();

  std::string url_;
  std::string currentUrl_;
  int redirects_ = 0;
  double startedAt_ = 0;  // seconds on a steady clock
  std::string redirectRefusal_;
  std::vector<Header> responseHeaders_;
  std::string method_;
  std::vector<Header> headers_;
  std::string body_;
  bool hasBody_ = false;
  long connectTimeout_ = 30;
  long timeout_ = 0;

  std::unique_ptr<Transfer> transfer_;
  bool sent_ = false;
  bool done_ = false;
  bool networkError_ = false;
  long responseCode_ = 0;
  std::string transportError_;
  std::string statusLine_;
  std::string download_;
  Live live_;
};

}  // namespace engine
