/*
 * Runs the test endpoint: a catch-all POST handler on the server's worker threads records the
 * request, takes the next scripted answer or the fallback, waits out a delay or hang, then replies
 * or breaks the connection. Handler, setters and readers share one State under one mutex. The
 * handler's waits give that mutex up, so other requests and calls carry on meanwhile. Destruction
 * has to wake the waiting handlers before it stops the server.
 */
#include "tests/support/event_collector.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace events_test {

// Stays at one address behind the collector's pointer, since the handler and the server thread
// keep references to it.
struct EventCollector::State {
  httplib::Server server;
  int port = 0;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable released;
  // Goes to true once and never back, so delays and hangs that begin later end at once as well.
  bool releasing = false;
  std::deque<Answer> script;
  Answer fallback;
  std::vector<ReceivedRequest> requests;
  int delayMilliseconds = 0;
  int inFlight = 0;
  int maxInFlight = 0;
};

EventCollector::EventCollector() : state_(std::make_unique<State>()) {
  State& state = *state_;
  // Enough workers that hanging requests do not starve the ones after them.
  state.server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  state.server.Post(".*", [&state](const httplib::Request& request, httplib::Response& response) {
    Answer answer;
    std::size_t index = 0;
    {
      std::unique_lock<std::mutex> lock(state.mutex);
      if (++state.inFlight > state.maxInFlight) state.maxInFlight = state.inFlight;
      if (!state.script.empty()) {
        answer = state.script.front();
        state.script.pop_front();
      } else {
        answer = state.fallback;
      }
      ReceivedRequest received;
      received.path = request.path;
      received.body = request.body;
      for (auto& [name, value] : request.headers) received.headers.emplace(name, value);
      // The position is kept rather than a reference, because other requests may grow the vector
      // and move its elements while this one waits.
      index = state.requests.size();
      state.requests.push_back(std::move(received));
      // The two delays add up: 200 ms on the answer and 100 ms for the collector hold it for 300
      // ms.
      const int delay = answer.delayMilliseconds + state.delayMilliseconds;
      if (delay > 0) state.released.wait_for(lock, std::chrono::milliseconds(delay), [&] { return state.releasing; });
      if (answer.kind == Answer::Kind::Hang) state.released.wait(lock, [&] { return state.releasing; });
      // Counted down after the waits, so held and hanging requests count towards the maximum.
      --state.inFlight;
      if (answer.kind == Answer::Kind::Reply) state.requests[index].answeredWith = answer.status;
    }
    if (answer.kind != Answer::Kind::Reply) {
      // Headers go out, then the body provider gives up: the connection closes mid-answer.
      response.set_content_provider(
          1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    }
    response.status = answer.status;
    if (!answer.location.empty()) response.set_header("Location", answer.location);
    if (!answer.retryAfter.empty()) response.set_header("Retry-After", answer.retryAfter);
    response.set_content("{}", "application/json");
  });
  // Binding before the thread starts makes the port known by the time the constructor returns, and
  // port() can read it without the lock.
  state.port = state.server.bind_to_any_port("127.0.0.1");
  state.thread = std::thread([&state] { state.server.listen_after_bind(); });
  // Waits for at most 1000 sleeps of a millisecond; after that the constructor returns even if the
  // server is not running.
  for (int i = 0; i < 1000 && !state.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

EventCollector::~EventCollector() {
  // A handler left hanging would never finish, and the join below would wait for it forever.
  ReleaseHanging();
  state_->server.stop();
  state_->thread.join();
}

std::string EventCollector::url() const { return "http://127.0.0.1:" + std::to_string(state_->port) + "/ev"; }

int EventCollector::port() const { return state_->port; }

void EventCollector::AnswerWith(std::vector<int> statuses) {
  std::vector<Answer> answers;
  for (int status : statuses) answers.push_back(Answer::Status(status));
  Script(std::move(answers));
}

void EventCollector::Script(std::vector<Answer> answers) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Replaces what is left of an earlier script instead of adding to it.
  state_->script.assign(answers.begin(), answers.end());
}

void EventCollector::SetDefault(Answer answer) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->fallback = std::move(answer);
}

void EventCollector::DelayAnswers(int milliseconds) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->delayMilliseconds = milliseconds;
}

void EventCollector::ReleaseHanging() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Set under the lock, so a handler between testing the flag and going to sleep cannot miss the
    // notification.
    state_->releasing = true;
  }
  state_->released.notify_all();
}

int EventCollector::maxInFlight() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->maxInFlight;
}

std::vector<ReceivedRequest> EventCollector::requests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Returns a copy, as requests may still arrive. One that is being held is already listed, with
  // answeredWith still 0.
  return state_->requests;
}

std::size_t EventCollector::count() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requests.size();
}

}  // namespace events_test
