#pragma once
// A real HTTP events endpoint for tests: a cpp-httplib server on 127.0.0.1 on an ephemeral port,
// running in a background thread, that records every POST to /ev and answers with the statuses
// it is told (200 once the list runs out).

#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace events_test {

struct ReceivedRequest {
  std::string body;
  std::multimap<std::string, std::string, httplib::detail::ci> headers;
  int answeredWith = 0;

  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

class EventCollector {
 public:
  EventCollector() {
    server_.Post("/ev", [this](const httplib::Request& request, httplib::Response& response) {
      int delay = 0;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        delay = delayMilliseconds_;
        if (++inFlight_ > maxInFlight_) maxInFlight_ = inFlight_;
      }
      if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      std::lock_guard<std::mutex> lock(mutex_);
      --inFlight_;
      int status = 200;
      if (!statuses_.empty()) {
        status = statuses_.front();
        statuses_.pop_front();
      }
      ReceivedRequest received;
      received.body = request.body;
      for (auto& [name, value] : request.headers) received.headers.emplace(name, value);
      received.answeredWith = status;
      requests_.push_back(std::move(received));
      response.status = status;
      response.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 1000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~EventCollector() {
    server_.stop();
    thread_.join();
  }
  EventCollector(const EventCollector&) = delete;
  EventCollector& operator=(const EventCollector&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ev"; }
  // Answers the next requests with these statuses, in order.
  void AnswerWith(std::vector<int> statuses) {
    std::lock_guard<std::mutex> lock(mutex_);
    statuses_.assign(statuses.begin(), statuses.end());
  }
  // Holds every answer back by this much real time.
  void DelayAnswers(int milliseconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    delayMilliseconds_ = milliseconds;
  }
  // The most requests that were being answered at the same time.
  int maxInFlight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxInFlight_;
  }
  std::vector<ReceivedRequest> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  std::size_t count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::deque<int> statuses_;
  std::vector<ReceivedRequest> requests_;
  int delayMilliseconds_ = 0;
  int inFlight_ = 0;
  int maxInFlight_ = 0;
};

}  // namespace events_test
