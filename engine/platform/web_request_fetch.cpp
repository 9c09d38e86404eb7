// WebRequest in a browser: the page's fetch() carries the transfer. The interface, the checks on
// methods and headers and the meaning of statuses and failures are those of the desktop backend;
// what a browser does not let a page do is refused rather than done differently:
// - redirects are not followed (a browser would forward the request's own headers, the
//   application key among them, to wherever the redirect points): the request ends as a network
//   error that says so;
// - no cookies or other credentials go with a request, and nothing comes from the HTTP cache.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/platform/web_request.h"

// Starts fetch() and returns the transfer's number. The outcome waits in Module.discarenaFetch
// until discarena_fetch_take() collects it.
EM_JS(int, discarena_fetch_start,
      (const char* url, const char* method, const char* headerNames, const char* headerValues, int headerCount,
       const char* body, int bodyLength, int hasBody, double connectSeconds, double totalSeconds),
      {
  var table = Module.discarenaFetch || (Module.discarenaFetch = {next: 1, live: {}});
  var id = table.next++;
  var entry = {done: false, status: 0, statusText: "", error: "", body: null, timedOut: false,
               controller: new AbortController(), timers: []};
  table.live[id] = entry;
  var headers = new Headers();
  var names = UTF8ToString(headerNames).split("\n");
  var values = UTF8ToString(headerValues).split("\n");
  for (var i = 0; i < headerCount; ++i) {
    try { headers.set(names[i], values[i]); } catch (e) { /* a name the browser reserves for itself */ }
  }
  var init = {method: UTF8ToString(method), headers: headers, signal: entry.controller.signal, redirect: "manual",
              credentials: "omit", cache: "no-store"};
  if (hasBody) init.body = HEAPU8.slice(body, body + bodyLength);
  var finish = function(error) {
    if (entry.done) return;
    entry.error = error;
    entry.done = true;
    entry.timers.forEach(clearTimeout);
  };
  var expire = function() { entry.timedOut = true; entry.controller.abort(); };
  var headersIn = false;
  if (connectSeconds > 0) entry.timers.push(setTimeout(function() { if (!headersIn) expire(); }, connectSeconds * 1000));
  if (totalSeconds > 0) entry.timers.push(setTimeout(expire, totalSeconds * 1000));
  fetch(UTF8ToString(url), init).then(function(response) {
    headersIn = true;
    if (response.type === "opaqueredirect") {
      finish("Redirect not followed");
      return;
    }
    entry.status = response.status;
    entry.statusText = response.statusText;
    var lines = [];
    response.headers.forEach(function(value, name) { lines.push(name + "\n" + value); });
    entry.headers = lines.join("\n");
    return response.arrayBuffer().then(function(bytes) {
      entry.body = new Uint8Array(bytes);
      finish("");
    });
  }).catch(function(error) {
    if (entry.timedOut) finish("Timeout was reached");
    else if (error && error.name === "AbortError") finish("Request aborted");
    else finish("Could not reach the server (" + (error && error.message ? error.message : "network error") + ")");
  });
  return id;
});

// 0 while running; else 1 and the outcome copied out: status, status text, error, body.
EM_JS(int, discarena_fetch_done, (int id), {
  var table = Module.discarenaFetch;
  var entry = table && table.live[id];
  return entry && entry.done ? 1 : 0;
});

EM_JS(int, discarena_fetch_status, (int id), { return Module.discarenaFetch.live[id].status; });
EM_JS(int, discarena_fetch_body_length, (int id), {
  var body = Module.discarenaFetch.live[id].body;
  return body ? body.length : 0;
});
EM_JS(void, discarena_fetch_copy_body, (int id, char* out), {
  var body = Module.discarenaFetch.live[id].body;
  if (body) HEAPU8.set(body, out);
});
// Status text or error as UTF-8 into `out` (capacity bytes); returns the bytes needed.
EM_JS(int, discarena_fetch_text, (int id, int which, char* out, int capacity), {
  var entry = Module.discarenaFetch.live[id];
  var text = which === 0 ? entry.statusText : which === 1 ? entry.error : (entry.headers || "");
  var needed = lengthBytesUTF8(text) + 1;
  if (out && capacity >= needed) stringToUTF8(text, out, capacity);
  return needed;
});
EM_JS(void, discarena_fetch_forget, (int id, int abort), {
  var table = Module.discarenaFetch;
  var entry = table && table.live[id];
  if (!entry) return;
  if (abort && !entry.done) entry.controller.abort();
  entry.timers.forEach(clearTimeout);
  delete table.live[id];
});

namespace engine {

namespace {

std::atomic<int> liveRequests{0};

bool IsTokenChar(char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar); }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string Scheme(const std::string& url) {
  const std::size_t colon = url.find("://");
  if (colon == std::string::npos) return "";
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return scheme;
}

std::string FetchText(int id, int which) {
  const int needed = discarena_fetch_text(id, which, nullptr, 0);
  std::string text(std::size_t(needed), '\0');
  discarena_fetch_text(id, which, text.data(), needed);
  text.resize(std::size_t(needed - 1));
  return text;
}

}  // namespace

struct WebRequest::Transfer {
  int id = 0;
  ~Transfer() {
    if (id) discarena_fetch_forget(id, 1);
  }
};

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), currentUrl_(url_) {
  SetMethod(std::move(method));
  ++liveRequests;
}

WebRequest::~WebRequest() {
  transfer_.reset();
  --liveRequests;
}

int WebRequest::LiveCount() { return liveRequests.load(); }

void WebRequest::SetMethod(std::string method) {
  if (sent_) return;
  if (!IsToken(method)) throw std::invalid_argument("Invalid HTTP method");
  method_ = std::move(method);
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (sent_) return;
  if (!IsToken(name)) throw std::invalid_argument("Invalid HTTP header name");
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    throw std::invalid_argument("Invalid character in the value of HTTP header " + std::string(name));
  for (Header& header : headers_) {
    if (SameName(header.first, name)) {
      header.second = std::string(value);
      return;
    }
  }
  headers_.emplace_back(std::string(name), std::string(value));
}

const std::string* WebRequest::GetRequestHeader(std::string_view name) const {
  for (const Header& header : headers_)
    if (SameName(header.first, name)) return &header.second;
  return nullptr;
}

void WebRequest::SetUploadBody(std::string bytes) {
  if (sent_) return;
  body_ = std::move(bytes);
  hasBody_ = true;
}

std::string WebRequest::error() const {
  if (networkError_) return transportError_;
  if (isHttpError()) return statusLine_.empty() ? "HTTP error " + std::to_string(responseCode_) : statusLine_;
  return {};
}

const std::string* WebRequest::responseHeader(std::string_view name) const {
  for (const Header& header : responseHeaders_)
    if (SameName(header.first, name)) return &header.second;
  return nullptr;
}

// Seconds from a Retry-After header that counts seconds; -1 without one (the page sees only the
// headers a collector exposes through CORS, and a date form is not read here).
double WebRequest::retryAfterSeconds() const {
  const std::string* value = responseHeader("Retry-After");
  if (!value || value->empty()) return -1;
  if (!std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
  return value->size() > 9 ? 1e9 : double(std::stol(*value));
}

bool WebRequest::Send() {
  if (sent_) return false;
  sent_ = true;
  transfer_ = std::make_unique<Transfer>();
  const std::string scheme = Scheme(url_);
  if (scheme != "http" && scheme != "https") {
    done_ = networkError_ = true;
    transportError_ = scheme.empty() ? "URL using bad/illegal format or missing URL"
                                     : "Protocol \"" + scheme + "\" not supported";
    transfer_.reset();
    return true;
  }
  // Header names and values hold no line breaks (checked when set), so lines carry them.
  std::string names, values;
  for (const Header& header : headers_) {
    names += header.first + "\n";
    values += header.second + "\n";
  }
  // A POST without a body sends an empty one, as the desktop does; GET and HEAD carry none.
  const bool sendBody = (method_ == "POST" || hasBody_) && method_ != "GET" && method_ != "HEAD";
  transfer_->id = discarena_fetch_start(url_.c_str(), method_.c_str(), names.c_str(), values.c_str(),
                                        int(headers_.size()), body_.data(), int(body_.size()), sendBody ? 1 : 0,
                                        double(connectTimeout_), double(timeout_));
  return true;
}

void WebRequest::Poll() {
  if (!transfer_ || done_ || !transfer_->id) return;
  const int id = transfer_->id;
  if (!discarena_fetch_done(id)) return;
  const std::string failure = FetchText(id, 1);
  if (!failure.empty()) {
    networkError_ = true;
    transportError_ = failure;
  } else {
    responseCode_ = discarena_fetch_status(id);
    const std::string text = FetchText(id, 0);
    const std::string lines = FetchText(id, 2);
    std::size_t at = 0;
    while (at < lines.size()) {
      const std::size_t nameEnd = lines.find('\n', at);
      if (nameEnd == std::string::npos) break;
      std::size_t valueEnd = lines.find('\n', nameEnd + 1);
      if (valueEnd == std::string::npos) valueEnd = lines.size();
      responseHeaders_.emplace_back(lines.substr(at, nameEnd - at), lines.substr(nameEnd + 1, valueEnd - nameEnd - 1));
      at = valueEnd + 1;
    }
    statusLine_ = "HTTP " + std::to_string(responseCode_) + (text.empty() ? "" : " " + text);
    const int length = discarena_fetch_body_length(id);
    if (std::size_t(length) > kMaxDownloadBytes) {
      networkError_ = true;
      transportError_ = "Response body larger than " + std::to_string(kMaxDownloadBytes) + " bytes";
    } else {
      download_.resize(std::size_t(length));
      if (length > 0) discarena_fetch_copy_body(id, download_.data());
    }
  }
  done_ = true;
  discarena_fetch_forget(id, 0);
  transfer_->id = 0;
  transfer_.reset();
}

void WebRequest::Abort() {
  if (done_) return;
  sent_ = true;
  transfer_.reset();
  done_ = true;
  networkError_ = true;
  transportError_ = "Request aborted";
}

}  // namespace engine
