/*
 * Runs one web request as a coroutine. GET and POST both pass through Send, which adds the
 * headers, polls until the request is done and folds the outcome into a Result for the callback.
 * Strings and callbacks travel by value because the routine outlives the call that made it.
 */
#include "events/query.h"

#include <memory>
#include <utility>

#include "engine/core/precondition.h"
#include "engine/platform/app_info.h"

namespace VARN::GameEventProto {

// A success with an empty body still holds a present, empty response, so presence and not length
// tells the outcomes apart.
Result::Result(bool isSuccess, std::string resultString) : _isSuccess(isSuccess) {
  if (isSuccess)
    _responseString = std::move(resultString);
  else
    _errorString = std::move(resultString);
}

engine::Routine Query::GET(std::string uri, std::string xAppKey, Callback callback,
                           CustomHeadersCallback customHeadersCallback) {
  // GET is not a coroutine itself, so an empty callback fails at the call and not when the routine
  // first runs.
  Precondition::CheckNotNull(callback);
  return Send("GET", std::move(uri), {}, std::move(xAppKey), std::move(callback), {});
}

engine::Routine Query::POST(std::string uri, std::string parameters, std::string xAppKey, Callback callback,
                            CustomHeadersCallback customHeadersCallback) {
  return Send("POST", std::move(uri), std::move(parameters), std::move(xAppKey), std::move(callback),
              std::move(customHeadersCallback));
}

// Everything happens once the routine runs; a routine that is never started sends nothing.
engine::Routine Query::Send(const char* method, std::string uri, std::string parameters, std::string xAppKey,
                            Callback callback, CustomHeadersCallback customHeadersCallback) {
  // Owned by the routine's frame: stopping the routine destroys it, which aborts the transfer.
  auto request = std::make_unique<engine::WebRequest>(std::move(uri), method);
  if (request->method() == "POST") request->SetUploadBody(std::move(parameters));
  AddCustomHeaders(*request, xAppKey);
  // Runs after the standard headers so that a header it sets again wins.
  if (customHeadersCallback) customHeadersCallback(*request);
  request->Send();
  // Tested before the first wait, so a request already done after Send costs no frame.
  while (!request->IsDone()) {
    co_await engine::NextFrame{};
    request->Poll();
  }
  bool failed = request->isNetworkError() || request->isHttpError();
  // The Result lives in this routine's frame, so a callback must copy what it wants to keep.
  Result result(!failed, failed ? request->error() : request->downloadText());
  if (callback) callback(result);
}

void Query::AddCustomHeaders(engine::WebRequest& request, const std::string& xAppKey) {
  const std::string version = engine::Application::version();
  request.SetRequestHeader("Content-Type", "application/json");
  request.SetRequestHeader("X-Device-Type", GetDeviceType());
  request.SetRequestHeader("X-App-Version", version);
  request.SetRequestHeader("X-App-Key", xAppKey);
  // Identifier "a.b" at version 1.2 gives "a.b-android-1.2".
  request.SetRequestHeader("User-Agent", engine::Application::identifier() + "-" + GetDeviceType() + "-" + version);
}

std::string Query::GetDeviceType() { return "android"; }

}  // namespace VARN::GameEventProto
