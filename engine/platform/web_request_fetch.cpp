// WebRequest in a browser: the page's fetch() carries the transfer. The interface, the checks on
// methods, headers and URLs, the meaning of statuses and failures and the reading of Retry-After
// are those of the desktop backend (web_request_common.cpp);
// what a browser does not let a page do is refused rather than done differently:
// - redirects are not followed (a browser would forward the request's own headers, the
//   application key among them, to wherever the redirect points): the request ends as a network
//   error that says so;
// - no cookies or other credentials go with a request, and nothing comes from the HTTP cache.
#include <emscripten/emscripten.h>

#include "engine/platform/web_request.h"

// Starts fetch() and returns the transfer's number. The outcome waits in Module.discarenaFetch
// until discarena_fetch_take() collects it.
EM_JS(int, discarena_fetch_start,
      (const char* url, const char* method, const char* headerNames, const char* headerValues, int headerCount,
       const char* body, int bodyLength, int hasBody, double connectSeconds, double totalSeconds, double bodyLimit),
      {
  var table = Module.discarenaFetch || (Module.discarenaFetch = {next: 1, live: {}});
  var id = table.next++;
  var entry = {done: false, status: 0, statusText: "", error: "", body: null, bodyLength: 0, timedOut: false,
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
    // The body is read piece by piece, so one over the limit is cut off instead of filling memory.
    var reader = response.body ? response.body.getReader() : null;
    var parts = [];
    var size = 0;
    var pump = function() {
      if (!reader) return finish("");
      return reader.read().then(function(step) {
        if (!step.done) {
          size += step.value.length;
          if (size > bodyLimit) {
            entry.bodyLength = size;
            entry.controller.abort();
            return finish("");
          }
          parts.push(step.value);
          return pump();
        }
        var body = new Uint8Array(size);
        var at = 0;
        parts.forEach(function(part) { body.set(part, at); at += part.length; });
        entry.body = body;
        finish("");
      });
    };
    return pump();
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
// The body's length; when it went over the limit, the bytes read until it was cut off.
EM_JS(double, discarena_fetch_body_length, (int id), {
  var entry = Module.discarenaFetch.live[id];
  return entry.body ? entry.body.length : entry.bodyLength;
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

// Here, where a transfer is a complete type: a method refused by SetMethod lets it go again.
WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), currentUrl_(url_) {
  SetMethod(std::move(method));
}

WebRequest::~WebRequest() = default;

void WebRequest::StopTransfer() { transfer_.reset(); }

bool WebRequest::Send() {
  if (sent_) return false;
  sent_ = true;
  if (FailBeforeSending()) return true;
  transfer_ = std::make_unique<Transfer>();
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
                                        double(connectTimeout_), double(timeout_), double(kMaxDownloadBytes));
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
      AddResponseHeader(std::string_view(lines).substr(at, nameEnd - at),
                        std::string_view(lines).substr(nameEnd + 1, valueEnd - nameEnd - 1));
      at = valueEnd + 1;
    }
    statusLine_ = "HTTP " + std::to_string(responseCode_) + (text.empty() ? "" : " " + text);
    const double length = discarena_fetch_body_length(id);
    if (length > double(kMaxDownloadBytes)) {
      FailBodyTooLarge();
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

}  // namespace engine
