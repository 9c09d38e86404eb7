// The libcurl functions the web requests call, each handing over to the library opened when the
// first request goes out (engine/platform/shared_library.h): a run that sends nothing never loads
// it nor the TLS, compression and name libraries behind it. When it cannot be opened, requests
// fail with the reason as their error, the way a failed transfer reports.
#define CURL_DISABLE_TYPECHECK  // the checking macros would rename the definitions below
#include <curl/curl.h>

#include <cstdarg>

#include "engine/platform/shared_library.h"

// The functions with fixed arguments: return type, name, parameters, arguments, result when the
// library cannot be used, and whether the call opens the library (freeing what was never made
// needs none). The two taking variable arguments follow by hand.
#define DISCARENA_CURL_FUNCTIONS(X)                                                                             \
  X(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT, true)                                 \
  X(CURL*, curl_easy_init, (void), (), nullptr, true)                                                           \
  X(void, curl_easy_cleanup, (CURL * easy), (easy), , false)                                                    \
  X(const char*, curl_easy_strerror, (CURLcode code), (code), Library().error().c_str(), false)                 \
  X(CURLM*, curl_multi_init, (void), (), nullptr, true)                                                         \
  X(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_BAD_HANDLE, false)                           \
  X(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL * easy), (multi, easy), CURLM_BAD_HANDLE, true)      \
  X(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL * easy), (multi, easy), CURLM_BAD_HANDLE, false)  \
  X(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running), CURLM_BAD_HANDLE, true)     \
  X(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued), nullptr, true)               \
  X(const char*, curl_multi_strerror, (CURLMcode code), (code), Library().error().c_str(), false)               \
  X(struct curl_slist*, curl_slist_append, (struct curl_slist * list, const char* text), (list, text), nullptr, \
    true)                                                                                                       \
  X(void, curl_slist_free_all, (struct curl_slist * list), (list), , false)                                     \
  X(CURLU*, curl_url, (void), (), nullptr, true)                                                                \
  X(void, curl_url_cleanup, (CURLU * url), (url), , false)                                                      \
  X(CURLUcode, curl_url_set, (CURLU * url, CURLUPart part, const char* text, unsigned int flags),               \
    (url, part, text, flags), CURLUE_BAD_HANDLE, true)                                                          \
  X(CURLUcode, curl_url_get, (CURLU * url, CURLUPart part, char** text, unsigned int flags),                    \
    (url, part, text, flags), CURLUE_BAD_HANDLE, true)                                                          \
  X(void, curl_free, (void* memory), (memory), , false)

namespace {

enum Function {
#define DISCARENA_CURL_INDEX(ret, name, params, args, failed, opens) k_##name,
  DISCARENA_CURL_FUNCTIONS(DISCARENA_CURL_INDEX) k_curl_easy_setopt,
  k_curl_easy_getinfo,
  kFunctionCount
#undef DISCARENA_CURL_INDEX
};

const char* const kNames[] = {
#define DISCARENA_CURL_NAME(ret, name, params, args, failed, opens) #name,
    DISCARENA_CURL_FUNCTIONS(DISCARENA_CURL_NAME) "curl_easy_setopt", "curl_easy_getinfo",
#undef DISCARENA_CURL_NAME
};

engine::SharedLibrary& Library() {
  static engine::SharedLibrary library({"libcurl.so.4", "libcurl-gnutls.so.4"}, kNames, kFunctionCount);
  return library;
}

}  // namespace

extern "C" {

#define DISCARENA_CURL_FORWARD(ret, name, params, args, failed, opens)                                          \
  ret name params {                                                                                            \
    using Call = ret(*) params;                                                                                \
    auto call = reinterpret_cast<Call>(opens ? Library().Symbol(k_##name) : Library().SymbolIfOpen(k_##name)); \
    if (!call) return failed;                                                                                  \
    return call args;                                                                                          \
  }
DISCARENA_CURL_FUNCTIONS(DISCARENA_CURL_FORWARD)
#undef DISCARENA_CURL_FORWARD

// libcurl's header fixes these two signatures with an enum as the last named parameter. clang
// points out that va_start on a promoted type is undefined by the letter of the standard; every ABI
// we build for passes such an enum exactly like an int, which is also how libcurl itself reads it.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The value's type follows from the option's number, as libcurl reads it.
CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...) {
  auto call = reinterpret_cast<CURLcode (*)(CURL*, CURLoption, ...)>(Library().Symbol(k_curl_easy_setopt));
  if (!call) return CURLE_FAILED_INIT;
  va_list values;
  va_start(values, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = call(easy, option, va_arg(values, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = call(easy, option, va_arg(values, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    result = call(easy, option, va_arg(values, void (*)(void)));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = call(easy, option, va_arg(values, curl_off_t));
  } else {
    result = call(easy, option, va_arg(values, void*));
  }
  va_end(values);
  return result;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...) {
  auto call = reinterpret_cast<CURLcode (*)(CURL*, CURLINFO, ...)>(Library().Symbol(k_curl_easy_getinfo));
  if (!call) return CURLE_FAILED_INIT;
  va_list values;
  va_start(values, info);
  void* target = va_arg(values, void*);
  va_end(values);
  return call(easy, info, target);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // extern "C"
