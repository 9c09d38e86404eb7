/*
 * Sets up one object in a fixed order: the sender goes on while the object is inactive, activation
 * settles which sender serves the process, and the graph is then wired to that sender and the new
 * trackers.
 */
#include "events/install_analytics.h"

#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "events/application_graph.h"
#include "events/fps_manager_behavior.h"
#include "events/game_event_sender.h"
#include "stats/proto_time_manager_behavior.h"

namespace discarena {

namespace {

// Initialises the graph before its first Update, as the session controller does on its first
// frame.
class AnalyticsStarter : public engine::Component {
 public:
  AnalyticsStarter(LogLevel level, std::int32_t limit) : level_(level), limit_(limit) {}
  void Start() override {
    // A graph the caller has already initialised keeps the values it was given.
    if (auto* graph = GetComponent<ApplicationGraph>(); graph && !graph->initialised()) graph->Init(level_, limit_);
  }

 private:
  LogLevel level_;
  std::int32_t limit_;
};

}  // namespace

AnalyticsServices InstallAnalytics(engine::World& world, const AnalyticsOptions& options) {
  engine::GameObject* object = world.CreateGameObject("Analytics");
  AnalyticsServices services;
  // The sender sets itself up when its object becomes active, after it knows whether to send.
  object->SetActive(false);
  GameEventSender* created = object->AddComponent<GameEventSender>();
  // Both switches must be on: sendEvents true with a stored 0 gives false, and an absent
  // preference counts as 1.
  created->SetSendingEnabled(options.sendEvents && engine::Preferences::GetInt(kSendEventsPreference, 1) != 0);
  object->SetActive(true);
  // Asked again after activation, since the new sender may have given way; from here `created` is
  // only compared, not used.
  GameEventSender* sender = GameEventSender::HasInstance() ? &GameEventSender::Instance() : nullptr;
  services.sender = sender == created ? created : nullptr;
  // Applies to whichever sender serves, so a second install with an endpoint redirects the
  // existing one.
  if (sender && !options.eventEndpoint.empty()) sender->SetEventEndPoint(options.eventEndpoint);
  services.timeManager = object->AddComponent<ProtoTimeManagerBehavior>();
  services.fpsManager = object->AddComponent<FpsManagerBehavior>();
  services.graph = object->AddComponent<ApplicationGraph>();
  services.graph->SetGameEventSender(sender);
  services.graph->SetProtoTimeManager(services.timeManager);
  services.graph->SetFpsManager(services.fpsManager);
  if (options.initialiseOnFirstFrame) object->AddComponent<AnalyticsStarter>(options.logLevel, options.criticalFpsLimit);
  return services;
}

}  // namespace discarena
