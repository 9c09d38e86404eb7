#pragma once
// A list of listeners raised together, safe against subscribing or unsubscribing while raised.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Notification {
 public:
  using Listener = std::function<void(Args...)>;
  using Token = std::uint64_t;

  // Returns a token for Unsubscribe. Listeners are called in subscription order.
  Token Subscribe(Listener listener) {
    Token token = ++lastToken_;
    entries_.push_back(std::make_shared<Entry>(Entry{token, std::move(listener), true}));
    return token;
  }
  void Unsubscribe(Token token) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->token == token) {
        (*it)->live = false;
        entries_.erase(it);
        return;
      }
    }
  }
  void Clear() {
    for (auto& entry : entries_) entry->live = false;
    entries_.clear();
  }
  // Listeners added while raising wait for the next raise; removed ones are skipped.
  void Raise(Args... args) const {
    auto snapshot = entries_;
    for (auto& entry : snapshot) {
      if (entry->live) entry->listener(args...);
    }
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Token token;
    Listener listener;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Token lastToken_ = 0;
};

}  // namespace engine
