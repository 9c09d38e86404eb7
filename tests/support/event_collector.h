#pragma once
// A real HTTP events endpoint for tests: an HTTP server on 127.0.0.1 on an ephemeral port,
// running in a background thread, that records every POST and answers as it is scripted (200
// once the script runs out): a status with optional Location and Retry-After headers, an answer
// held back for a while, a connection that is dropped without an answer, or one that is never
// answered until the collector goes away. Compiled once in the test-support library, so the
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
  std::string path;
  std::string body;
  std::multimap<std::string, std::string, HeaderNameLess> headers;
  int answeredWith = 0;  // 0: dropped or never answered

  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// One scripted answer.
struct Answer {
  enum class Kind { Reply, Drop, Hang };
  int status = 200;
  std::string location;    // sent as Location when not empty
  std::string retryAfter;  // sent as Retry-After when not empty
  int delayMilliseconds = 0;
  Kind kind = Kind::Reply;

  static Answer Status(int status) { return Answer{status}; }
  static Answer Redirect(int status, std::string location) { return Answer{status, std::move(location)}; }
  static Answer Dropped() { return Answer{0, "", "", 0, Kind::Drop}; }
  static Answer Hanging() { return Answer{0, "", "", 0, Kind::Hang}; }
};

class EventCollector {
 public:
  EventCollector();
  ~EventCollector();
  EventCollector(const EventCollector&) = delete;
  EventCollector& operator=(const EventCollector&) = delete;

  // The events path, "/ev"; every path is answered and recorded the same way.
  std::string url() const;
  int port() const;
  // Answers the next requests with these statuses, in order.
  void AnswerWith(std::vector<int> statuses);
  // Answers the next requests as scripted, in order.
  void Script(std::vector<Answer> answers);
  // The answer once the script has run out (200 unless set).
  void SetDefault(Answer answer);
  // Holds every answer back by this much real time.
  void DelayAnswers(int milliseconds);
  // Lets every hanging request go (closing its connection) and hangs no more.
  void ReleaseHanging();
  // The most requests that were being answered at the same time.
  int maxInFlight() const;
  std::vector<ReceivedRequest> requests() const;
  std::size_t count() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace events_test
