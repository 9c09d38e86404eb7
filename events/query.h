#pragma once
// The event kit's HTTP layer: GET and POST routines that send one request with the kit's
// standard application headers and report the outcome as a Result. Start them on a component:
//
//   component->StartCoroutine(Query::POST(url, body, appKey, [](const Result& r) { ... }));
//
// The routine polls the request once per frame and never waits on the network. Stopping it, or
// destroying its owner, aborts and releases the request and calls nothing.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "engine/platform/web_request.h"

namespace VARN::GameEventProto {

class Result {
 public:
  // `resultString` becomes ResponseString when `isSuccess`, else ErrorString.
  Result(bool isSuccess, std::string resultString);

  // The response body; absent for a failure.
  const std::optional<std::string>& ResponseString() const { return _responseString; }
  // The web client's description of the failure; absent for a success.
  const std::optional<std::string>& ErrorString() const { return _errorString; }
  bool IsSuccess() const { return _isSuccess; }

 private:
  std::optional<std::string> _responseString;
  std::optional<std::string> _errorString;
  bool _isSuccess;
};

class Query {
 public:
  using Callback = std::function<void(const Result& result)>;
  // Receives the request before it is sent; what it sets overrides the standard headers.
  using CustomHeadersCallback = std::function<void(engine::WebRequest& request)>;

  Query() = default;

  // A routine that GETs `uri` and always calls `callback` (required: throws "Object is null"
  // when empty). `customHeadersCallback` is accepted and never called.
  static engine::Routine GET(std::string uri, std::string xAppKey, Callback callback,
                             CustomHeadersCallback customHeadersCallback = {});
  // A routine that POSTs `parameters` as the raw body to `uri`; both callbacks are optional.
  // Failures are transport errors and statuses of 400 or above; an error status's body is
  // not delivered.
  static engine::Routine POST(std::string uri, std::string parameters, std::string xAppKey,
                              Callback callback = {}, CustomHeadersCallback customHeadersCallback = {});

 private:
  static engine::Routine Send(const char* method, std::string uri, std::string parameters, std::string xAppKey,
                              Callback callback, CustomHeadersCallback customHeadersCallback);
  static void AddCustomHeaders(engine::WebRequest& request, const std::string& xAppKey);
  static std::string GetDeviceType();
};

}  // namespace VARN::GameEventProto
