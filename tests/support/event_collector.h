#pragma once
// A real HTTP events endpoint for tests: an HTTP server on 127.0.0.1 on an ephemeral port,
// running in a background thread, that records every POST to /ev and answers with the statuses
// it is told (200 once the list runs out). Compiled once in the test-support library, so the
// suites that use it do not each compile the server.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace events_test {

// Header names compare without regard to case, as HTTP has them.
struct HeaderNameLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct ReceivedRequest {
  std::string body;
  std::multimap<std::string, std::string, HeaderNameLess> headers;
  int answeredWith = 0;

  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

class EventCollector {
 public:
  EventCollector();
  ~EventCollector();
  EventCollector(const EventCollector&) = delete;
  EventCollector& operator=(const EventCollector&) = delete;

  std::string url() const;
  int port() const;
  // Answers the next requests with these statuses, in order.
  void AnswerWith(std::vector<int> statuses);
  // Holds every answer back by this much real time.
  void DelayAnswers(int milliseconds);
  // The most requests that were being answered at the same time.
  int maxInFlight() const;
  std::vector<ReceivedRequest> requests() const;
  std::size_t count() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace events_test
