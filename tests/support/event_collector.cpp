#include "tests/support/event_collector.h"

#include <httplib.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace events_test {

struct EventCollector::State {
  httplib::Server server;
  int port = 0;
  std::thread thread;
  mutable std::mutex mutex;
  std::deque<int> statuses;
  std::vector<ReceivedRequest> requests;
  int delayMilliseconds = 0;
  int inFlight = 0;
  int maxInFlight = 0;
};

EventCollector::EventCollector() : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.server.Post("/ev", [&state](const httplib::Request& request, httplib::Response& response) {
    int delay = 0;
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      delay = state.delayMilliseconds;
      if (++state.inFlight > state.maxInFlight) state.maxInFlight = state.inFlight;
    }
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::lock_guard<std::mutex> lock(state.mutex);
    --state.inFlight;
    int status = 200;
    if (!state.statuses.empty()) {
      status = state.statuses.front();
      state.statuses.pop_front();
    }
    ReceivedRequest received;
    received.body = request.body;
    for (auto& [name, value] : request.headers) received.headers.emplace(name, value);
    received.answeredWith = status;
    state.requests.push_back(std::move(received));
    response.status = status;
    response.set_content("{}", "application/json");
  });
  state.port = state.server.bind_to_any_port("127.0.0.1");
  state.thread = std::thread([&state] { state.server.listen_after_bind(); });
  for (int i = 0; i < 1000 && !state.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

EventCollector::~EventCollector() {
  state_->server.stop();
  state_->thread.join();
}

std::string EventCollector::url() const { return "http://127.0.0.1:" + std::to_string(state_->port) + "/ev"; }

int EventCollector::port() const { return state_->port; }

void EventCollector::AnswerWith(std::vector<int> statuses) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->statuses.assign(statuses.begin(), statuses.end());
}

void EventCollector::DelayAnswers(int milliseconds) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->delayMilliseconds = milliseconds;
}

int EventCollector::maxInFlight() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->maxInFlight;
}

std::vector<ReceivedRequest> EventCollector::requests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requests;
}

std::size_t EventCollector::count() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requests.size();
}

}  // namespace events_test
