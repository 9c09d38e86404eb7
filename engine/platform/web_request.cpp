/*
 * Runs one HTTP request on curl's multi interface without blocking. Send starts a transfer and
 * polls it once; each further Poll lets curl do what it can, during which OnHeader and OnWrite
 * collect the response. When curl reports a successful end, FollowRedirect may replace the
 * transfer with one for the next URL; otherwise Finish records the outcome and frees it. The
 * callbacks, the handles and the object share state, so the object must stay in place while a
 * transfer runs.
 */
#include "engine/platform/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "scheme://host:port" of a URL, with the scheme's default port filled in; "" when it does not parse.
std::string OriginOf(const std::string& url) {
  CURLU* handle = curl_url();
  if (!handle) return "";
  std::string origin;
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    // The explicit default port and the lower-cased host make equal origins compare equal: an
    // https URL with port 443 written out matches one without it, whatever the case of the host.
    if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
      std::string lowerHost = host;
      for (char& c : lowerHost) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
      origin = std::string(scheme) + "://" + lowerHost + ":" + port;
    }
    // Pointers not filled in are still null, which curl_free accepts, so a failure halfway needs
    // no special case.
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(handle);
  return origin;
}

constexpr int kMaxRedirects = 10;

void InitCurlOnce() {
  static std::once_flag once;
  // Global initialisation must come before the first handle and happen once for the process, even
  // if requests start on several threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Owns the curl handles of a single transfer; each followed redirect gets a new one. The easy
// handle is taken out of the multi handle before either is cleaned up, and the header list goes
// last because curl uses it without copying.
struct WebRequest::Transfer {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool added = false;
  // Set by OnWrite, since curl itself would report only a general write error; Finish uses it to
  // give the real reason.
  bool bodyTooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (added) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    if (headers) curl_slist_free_all(headers);
  }
};

// Here, where a transfer is a complete type: a method refused by SetMethod lets it go again.
WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), currentUrl_(url_) {
  SetMethod(std::move(method));
}

WebRequest::~WebRequest() = default;

void WebRequest::StopTransfer() { transfer_.reset(); }

std::size_t WebRequest::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<WebRequest*>(self);
  std::size_t bytes = size * count;
  // Checked before appending, so the stored body never exceeds the limit; one of exactly that size
  // is accepted.
  if (request->download_.size() + bytes > kMaxDownloadBytes) {
    request->transfer_->bodyTooLarge = true;
    return 0;  // makes curl fail the transfer
  }
  request->download_.append(data, bytes);
  return bytes;
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<WebRequest*>(self);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new response (after an interim 1xx) replaces the previous status and headers.
    request->statusLine_ = std::string(line);
    // This also drops the headers of a redirect once the response of the next transfer begins.
    request->responseHeaders_.clear();
  } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    request->AddResponseHeader(line.substr(0, colon), line.substr(colon + 1));
  }
  // Any other count would make curl fail the transfer, so ignored lines, such as the blank one
  // ending the headers, are reported as consumed too.
  return size * count;
}

void WebRequest::Configure() {
  CURL* easy = transfer_->easy;
  curl_easy_setopt(easy, CURLOPT_URL, currentUrl_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are judged here, one by one (FollowRedirect), never by the transport.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeout_);
  if (timeout_ > 0) {
    // What is left of the whole request's time after the redirects before this transfer.
    const double left = double(timeout_) - (SteadySeconds() - startedAt_);
    // With a limit of 20 s and 12.5 s already spent, this allows 7500 ms. The minimum of 1 matters
    // because curl takes 0 as no limit.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, long(left * 1000.0)));
  }
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

  // HEAD comes first, so a body set for it is not sent. For other methods with a body, the POST
  // options attach it and CUSTOMREQUEST then changes the method's name, for example to PUT.
  if (method_ == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (method_ == "POST" || hasBody_) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    // curl keeps this pointer and makes no copy, so body_ must not change during the transfer. The
    // explicit size lets the body contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data());
    if (method_ != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
  } else if (method_ == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }

  // Bodies go out at once: no "Expect: 100-continue" round trip unless the caller asks for one.
  if (!GetRequestHeader("Expect")) transfer_->headers = curl_slist_append(transfer_->headers, "Expect:");
  for (const Header& header : headers_) {
    // "Name;" is curl's way of sending a header with an empty value.
    std::string line = header.second.empty() ? header.first + ";" : header.first + ": " + header.second;
    transfer_->headers = curl_slist_append(transfer_->headers, line.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);
}

bool WebRequest::Send() {
  if (sent_) return false;
  // Set before the checks, so a request that fails early cannot be sent again; the caller still
  // gets true and finds the failure through IsDone.
  sent_ = true;
  if (FailBeforeSending()) return true;
  InitCurlOnce();
  // Taken once here and not per transfer, so all redirects draw on the same time allowance.
  startedAt_ = SteadySeconds();
  if (StartTransfer()) Poll();
  return true;
}

bool WebRequest::StartTransfer() {
  transfer_ = std::make_unique<Transfer>();
  transfer_->multi = curl_multi_init();
  transfer_->easy = curl_easy_init();
  if (!transfer_->multi || !transfer_->easy) {
    // Finish frees transfer_, so nothing may touch it after a false return.
    Finish(CURLE_FAILED_INIT);
    return false;
  }
  Configure();
  if (curl_multi_add_handle(transfer_->multi, transfer_->easy) != CURLM_OK) {
    Finish(CURLE_FAILED_INIT);
    return false;
  }
  // Set only after the handle was really added, because the destructor removes it on this flag.
  transfer_->added = true;
  return true;
}

bool WebRequest::FollowRedirect() {
  long status = 0;
  curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return false;
  char* location = nullptr;
  curl_easy_getinfo(transfer_->easy, CURLINFO_REDIRECT_URL, &location);
  if (!location) {
    redirectRefusal_ = "no location";
    return false;
  }
  // Copied because the text belongs to the easy handle, which is destroyed when the next transfer
  // starts.
  const std::string target = location;
  const bool keepsBody = status == 307 || status == 308;
  if (method_ != "GET" && method_ != "HEAD" && !keepsBody) {
    redirectRefusal_ = "it would turn the " + method_ + " into a GET";
    return false;
  }
  const std::string from = OriginOf(currentUrl_);
  const std::string to = OriginOf(target);
  if (to.empty() || from != to) {
    redirectRefusal_ = from.starts_with("https:") && to.starts_with("http:") ? "it leaves https for plain http"
                                                                              : "it leads to another origin";
    return false;
  }
  // After ten followed redirects, the eleventh is refused.
  if (redirects_ >= kMaxRedirects) {
    redirectRefusal_ = "more than " + std::to_string(kMaxRedirects) + " redirects";
    return false;
  }
  ++redirects_;
  currentUrl_ = target;
  // OnWrite appends, so the redirect's own body must go before the next one arrives.
  download_.clear();
  if (timeout_ > 0 && SteadySeconds() - startedAt_ >= double(timeout_)) {
    transfer_.reset();
    done_ = true;
    networkError_ = true;
    transportError_ = "Request timed out after " + std::to_string(timeout_) + " s";
    // Returns true although nothing was started: the request has ended and transfer_ is gone, so
    // Poll must not call Finish.
    return true;
  }
  // The result can be ignored, since a failed start has already ended the request through Finish.
  StartTransfer();
  return true;
}

void WebRequest::Poll() {
  if (!transfer_ || done_) return;
  int running = 0;
  CURLMcode status = curl_multi_perform(transfer_->multi, &running);
  if (status != CURLM_OK) {
    // Stored here so that Finish reports this text instead of the general one for the code passed
    // to it.
    std::snprintf(transfer_->errorBuffer, CURL_ERROR_SIZE, "%s", curl_multi_strerror(status));
    Finish(CURLE_FAILED_INIT);
    return;
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(transfer_->multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == transfer_->easy) {
      // A true result means the old multi handle, and the message it owns, no longer exist, so the
      // loop must not go on.
      if (message->data.result == CURLE_OK && FollowRedirect()) return;
      Finish(message->data.result);
      return;
    }
  }
}

void WebRequest::Finish(int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  // The handle is null when its creation failed; the status then stays 0. A transfer that breaks
  // off after its headers keeps the status it received, alongside the network error.
  if (transfer_->easy) {
    long status = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
    responseCode_ = status;
  }
  if (code != CURLE_OK) {
    networkError_ = true;
    if (transfer_->bodyTooLarge)
      FailBodyTooLarge();
    else if (transfer_->errorBuffer[0] != '\0')
      transportError_ = transfer_->errorBuffer;
    else
      transportError_ = curl_easy_strerror(code);
  }
  done_ = true;
  transfer_.reset();  // the connection and its buffers go as soon as the answer is in
}

}  // namespace engine
