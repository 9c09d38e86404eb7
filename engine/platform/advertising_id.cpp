/*
 * Routes advertising identifier requests to one replaceable source and supplies the desktop
 * default. The desktop source queues its answer in a world system, which runs it when the next
 * frame begins; without a world the answer runs inside the request.
 */
#include "engine/platform/advertising_id.h"

#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace engine {

namespace {

// Holds answers until the next frame begins, so callers never see their callback run inside
// the request call.
class PendingAnswers : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::PlatformAnswers; }
  void Add(std::function<void()> answer) { answers_.push_back(std::move(answer)); }
  void BeforeFrame() override {
    // Swapping first lets a callback make a new request: it lands in the emptied answers_ for a
    // later frame and does not disturb this loop.
    std::vector<std::function<void()>> due;
    due.swap(answers_);
    for (auto& answer : due) answer();
  }

 private:
  std::vector<std::function<void()>> answers_;
};

class DesktopAdvertisingId : public AdvertisingIdSource {
 public:
  bool Request(AdvertisingIdCallback callback) override {
    auto answer = [callback = std::move(callback)] {
      if (callback) callback(std::nullopt, false, "no advertising identifier on this platform");
    };
    if (World* world = World::Current()) {
      world->GetOrAddSystem<PendingAnswers>().Add(std::move(answer));
    } else {
      answer();
    }
    // True because the callback does get an answer, even though it carries no identifier.
    return true;
  }
};

std::unique_ptr<AdvertisingIdSource>& Source() {
  static std::unique_ptr<AdvertisingIdSource> source = std::make_unique<DesktopAdvertisingId>();
  return source;
}

}  // namespace

bool Application::RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) {
  return Source()->Request(std::move(callback));
}

void Application::SetAdvertisingIdSource(std::unique_ptr<AdvertisingIdSource> source) {
  // Answers already queued by the desktop source hold only their callback, so they outlive its
  // replacement.
  Source() = source ? std::move(source) : std::make_unique<DesktopAdvertisingId>();
}

}  // namespace engine
