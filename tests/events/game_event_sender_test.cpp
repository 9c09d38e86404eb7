/*
 * Drives the event sender from the first call to the answered POST, with a real local server at
 * the other end. Run() moves the game clock, which decides when a batch leaves, while
 * FinishPost(), PumpUntil() and Deliver() see the network part through. What the server got is
 * read from the collector, and what would survive a kill is read from disk through a new
 * GameEventStorage. Restart() ends the running world but keeps the files, which is how a second
 * run is played. Creating a sender sends app_ids at once, so many tests deliver that first and
 * then look at request 1.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/advertising_id.h"
#include "engine/platform/app_info.h"
#include "engine/platform/files.h"
#include "engine/platform/resources.h"
#include "engine/platform/sdk_hooks.h"
#include "events/advertising_id_utils.h"
#include "events/game_event_storage.h"
#include "events/installation_id_provider.h"
#include "sender_support.h"

using namespace events_test;
using discarena::Event;
using discarena::GameEventSender;
using VARN::GameEventProto::GameEventStorage;

namespace {

// Wall-clock time since the Unix epoch, the scale of local_ts_millis, unlike the world's clock
// that Run() moves.
std::int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST_F(SenderTest, SetUpSendsAppIdsFirstAndStartsTheAttributionSdk) {
  GameEventSender* sender = CreateSender();
  EXPECT_EQ(sender->InstallationId().size(), 36u);
  EXPECT_EQ(&GameEventSender::Instance(), sender);
  // The cast is to a reference, so any other SDK type throws here instead of giving null.
  auto& attribution = dynamic_cast<engine::DesktopAttributionSdk&>(engine::Sdk::Attribution());
  EXPECT_TRUE(attribution.started);
  EXPECT_FALSE(attribution.debug);
  EXPECT_EQ(attribution.developerKey, "PlaceholderDevKey00000");
  EXPECT_EQ(attribution.appId, "");
  EXPECT_EQ(attribution.customerUserId, sender->InstallationId());

  Deliver(sender);
  ASSERT_EQ(collector_.count(), 1u);
  auto events = EventsOf(collector_.requests()[0].body);
  ASSERT_EQ(events.size(), 1u) << "the desktop has no advertising id, so no advertising_id event";
  EXPECT_EQ(events[0]["event_type"], "app_ids");
  EXPECT_EQ(events[0]["value"], R"({"app_key":"","bundle":")" + engine::Application::identifier() +
                                    R"(","event_sdk_version":"0.02.05"})");
  EXPECT_EQ(events[0]["apps_flyer_id"], "");
  EXPECT_TRUE(world_->persistentScene().FindRoot("EventSender")) << "kept across scene loads";
}

TEST_F(SenderTest, ExactBodyAndHeadersOfAnEnrichedEvent) {
  GameEventSender* sender = CreateSender();
  Deliver(sender);  // app_ids
  // The timestamp can't be known beforehand. Two readings around the call bound it, and then the
  // number found in the body is put into the expected text, which lets all the rest be compared
  // exactly.
  const std::int64_t before = NowMillis();
  sender->SendEnterMenuEvent("random-menu-name");
  const std::int64_t after = NowMillis();
  Deliver(sender);
  ASSERT_EQ(collector_.count(), 2u);
  ReceivedRequest request = collector_.requests()[1];
  const std::int64_t millis = EventsOf(request.body)[0]["local_ts_millis"];
  EXPECT_GE(millis, before);
  EXPECT_LE(millis, after);
  // The added fields follow the kind order of the encoder: strings, then the boolean online, then
  // the integer timestamp.
  EXPECT_EQ(request.body, R"({"events":[{"event_type":"enter_menu","value":"{\"menu_name\":\"random-menu-name\"}",)"
                          R"("installation_id":")" + sender->InstallationId() +
                              R"(","vendor_id":"android-vendor-id","apps_flyer_id":"","online":true,)"
                              R"("local_ts_millis":)" + std::to_string(millis) + "}]}");
  const std::string version = engine::Application::version(), package = engine::Application::identifier();
  EXPECT_EQ(request.Header("Content-Type"), "application/json");
  EXPECT_EQ(request.Header("X-Device-Type"), "android");
  EXPECT_EQ(request.Header("X-App-Version"), version);
  EXPECT_EQ(request.Header("X-App-Key"), sender->InternalGameEventSettings().XAppKey());
  EXPECT_EQ(request.Header("User-Agent"), package + "-android-" + version);
}

// Each event restarts the wait of 1.5 s. With the third sent at 1.0 s the batch is due at 2.5 s:
// the run of 1.45 s ends at 2.45 s with nothing posted, and the next 0.1 s crosses the mark.
// Without the restart the first event would have left at 1.5 s, inside the quiet stretch.
TEST_F(SenderTest, ThreeEventsHalfASecondApartGiveOnePostOneAndAHalfSecondsAfterTheThird) {
  GameEventSender* sender = CreateSender();
  Deliver(sender);
  sender->SendEvent("first", "1");
  Run(0.5);
  sender->SendEvent("second", "2");
  Run(0.5);
  sender->SendEvent("third", "3");
  engine::LogCapture log;
  Run(1.45);
  EXPECT_FALSE(sender->postInFlight());
  EXPECT_EQ(collector_.count(), 1u);
  Run(0.1);
  // The job has started its POST; a fast local answer may already have completed it.
  EXPECT_TRUE(sender->postInFlight() || collector_.count() == 2u);
  ASSERT_TRUE(FinishPost(sender));
  ASSERT_EQ(collector_.count(), 2u);
  EXPECT_EQ(TypesOf(collector_.requests()[1].body), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(sender->persistedEvents().empty());
  // The batch line belongs to development builds only.
  EXPECT_EQ(log.Count("[GameEventSender] send batch of: 3 events."), engine::Application::isDevelopmentBuild() ? 1 : 0);
}

TEST_F(SenderTest, AnEventSentDuringThePauseIsPostedOnlyAfterIt) {
  GameEventSender* sender = CreateSender();
  Deliver(sender);
  world_->clock().timeScale = 0;
  sender->SendEvent("paused", "p");
  // At time scale 0 the wait doesn't shrink, however long the pause; the full 1.5 s start to count
  // at scale 1, as the checks at 1.45 s and 1.55 s show.
  Run(10);
  EXPECT_FALSE(sender->postInFlight());
  world_->clock().timeScale = 1;
  Run(1.45);
  EXPECT_FALSE(sender->postInFlight());
  EXPECT_EQ(collector_.count(), 1u);
  Run(0.1);
  ASSERT_TRUE(FinishPost(sender));
  ASSERT_EQ(collector_.count(), 2u);
  EXPECT_EQ(TypesOf(collector_.requests()[1].body), std::vector<std::string>{"paused"});
}

TEST_F(SenderTest, OfflineEventsAreStoredAndLeaveOldestFirstOnceTheNetworkIsBack) {
  GameEventSender* sender = CreateSender();
  Deliver(sender);
  SetOnline(false);
  for (const char* type : {"off1", "off2", "off3"}) sender->SendEvent(type, "");
  EXPECT_EQ(TypesOf(GameEventStorage().GetSavedEvents()), (std::vector<std::string>{"off1", "off2", "off3"}));
  EXPECT_FALSE(*sender->persistedEvents()[0].BooleanFields().Find("online"));
  EXPECT_FALSE(sender->sendJobWaiting()) << "a stored event starts no job";
  Run(3);
  EXPECT_EQ(collector_.count(), 1u);

  // No new event is needed: the stored backlog leaves once the network is back.
  SetOnline(true);
  // Far less than the 1.5 s wait: a stored backlog leaves as soon as the network returns, without
  // the delay that collects new events.
  Run(0.1);
  ASSERT_TRUE(FinishPost(sender));
  ASSERT_EQ(collector_.count(), 2u);
  EXPECT_EQ(TypesOf(collector_.requests()[1].body), (std::vector<std::string>{"off1", "off2", "off3"}));
  EXPECT_TRUE(GameEventStorage().GetSavedEvents().empty());
  EXPECT_TRUE(engine::FileExists(GameEventStorage::EventStorageFilePath()));

  SetOnline(false);
  // Stored while offline, so it is older than the event sent online; both share one POST with the
  // older in front.
  sender->SendEvent("off4", "");
  SetOnline(true);
  sender->SendEvent("online", "");
  Deliver(sender);
  EXPECT_EQ(TypesOf(collector_.requests().at(2).body), (std::vector<std::string>{"off4", "online"}));
}

TEST_F(SenderTest, TheStoredListKeepsTheNewest500) {
  std::vector<Event> stored;
  for (int i = 0; i < 500; ++i) stored.push_back(Event::Builder("old" + std::to_string(i), "").Build());
  GameEventStorage().SaveEvents(stored);
  SetOnline(false);
  engine::LogCapture log;
  GameEventSender* sender = CreateSender();  // its app_ids, stored offline, drops old0
  sender->SendEvent("newest", "");
  ASSERT_EQ(sender->persistedEvents().size(), 500u);
  EXPECT_TRUE(log.Contains("2 of the oldest unsent events dropped this run"));
  // 500 old events, app_ids and newest make 502, so old0 and old1 go. What remains is old2 to
  // old499 at 0 to 497, then app_ids at 498 and newest at 499.
  auto onDisk = TypesOf(GameEventStorage().GetSavedEvents());
  ASSERT_EQ(onDisk.size(), 500u);
  EXPECT_EQ(onDisk.front(), "old2");
  EXPECT_EQ(onDisk[497], "old499");
  EXPECT_EQ(onDisk[498], "app_ids");
  EXPECT_EQ(onDisk.back(), "newest");
}

// An accepted event is one record in the journal, not a rewrite of the pending-events file; a
// pause folds the journal into the file, and a run killed before that loses nothing either.
TEST_F(SenderTest, EventsAreJournaledAndAPauseFoldsThemIntoThePendingFile) {
  // Replacing a file gives its path another inode, while appending or leaving it alone keeps the
  // number. That tells a rewrite from a journal record without looking at the content.
  auto inode = [] {
    struct stat info {};
    ::stat(GameEventStorage::EventStorageFilePath().c_str(), &info);
    return info.st_ino;
  };
  SetOnline(false);
  GameEventSender* sender = CreateSender();  // its app_ids gives the folder its pending file
  const auto first = inode();
  // Grows with each send and stays the expected order through the pause and the restart; at the
  // end it holds 23 names: app_ids, e0 to e19, after_pause and the second run's app_ids.
  std::vector<std::string> sent = {"app_ids"};
  for (int i = 0; i < 20; ++i) {
    sent.push_back("e" + std::to_string(i));
    sender->SendEvent(sent.back(), "");
  }
  EXPECT_EQ(inode(), first) << "not rewritten";
  EXPECT_FALSE(sender->storeBehind());
  EXPECT_EQ(TypesOf(GameEventStorage().GetSavedEvents()), sent);
  world_->SendApplicationPause(true);
  const auto paused = inode();
  EXPECT_NE(paused, first) << "rewritten on pause";
  GameEventStorage folded;
  EXPECT_EQ(TypesOf(folded.GetSavedEvents()), sent);
  EXPECT_EQ(folded.journalRecords(), 0u) << "the journal emptied";
  EXPECT_FALSE(folded.compactionOwed());

  sender->SendEvent("after_pause", "");
  sent.push_back("after_pause");
  Restart();  // killed: nothing runs at exit
  GameEventSender* again = CreateSender();  // folds the last run's journal in at start
  sent.push_back("app_ids");
  EXPECT_EQ(TypesOf(again->persistedEvents()), sent);
  EXPECT_NE(inode(), paused) << "folded in at start";
}

TEST_F(SenderTest, AFailedWriteKeepsTheEventsInMemoryAndTheNextChangeWritesThemAll) {
  SetOnline(false);
  // A folder in the file's place: no write can replace it.
  std::filesystem::create_directories(GameEventStorage::EventStorageFilePath());
  // Opened before the sender is created: its app_ids is the first write to fail, and the event a
  // is the second, which must not warn again.
  engine::LogCapture log;
  GameEventSender* sender = CreateSender();
  sender->SendEvent("a", "");
  EXPECT_TRUE(sender->storeBehind());
  int warned = 0;
  for (auto& line : log.lines()) warned += line.text.find("kept in memory") != std::string::npos;
  EXPECT_EQ(warned, 1) << "warned once, not once per event";
  // Works because the folder is empty. The next write then succeeds and brings the file up to date
  // with app_ids, a and b together.
  std::filesystem::remove(GameEventStorage::EventStorageFilePath());
  sender->SendEvent("b", "");
  EXPECT_FALSE(sender->storeBehind());
  EXPECT_TRUE(log.Contains("pending events written again"));
  sender->SendEvent("c", "");
  Restart();
  EXPECT_EQ(TypesOf(GameEventStorage().GetSavedEvents()), (std::vector<std::string>{"app_ids", "a", "b", "c"}));
}

TEST_F(SenderTest, GoingOfflineBeforeTheJobStoresTheQueuedEvents) {
  GameEventSender* sender = CreateSender();
  Deliver(sender);
  sender->SendEvent("queued", "");
  EXPECT_EQ(TypesOf(GameEventStorage().GetSavedEvents()), std::vector<std::string>{"queued"})
      << "written ahead, before its batch leaves";
  SetOnline(false);
  // Past the 1.5 s at which the batch would have left; being offline then holds it back, and the
  // event is on disk once, not twice.
  Run(1.6);
  EXPECT_EQ(collector_.count(), 1u);
  EXPECT_EQ(TypesOf(GameEventStorage().GetSavedEvents()), std::vector<std::string>{"queued"});
  SetOnline(true);
  sender->SendEvent("next", "");
  Deliver(sender);
  EXPECT_EQ(TypesOf(collector_.requests()[1].body), (std::vector<std::string>{"queued", "next"}));
}

TEST_F(SenderTest, AnEndpointAnswering503Then200ReceivesEveryEventExactlyOnce) {
  GameEventSender* sender = CreateSender();
  collector_.AnswerWith({503});
  Deliver(sender);  // app_ids refused for now
  for (const char* type : {"a", "b"}) sender->SendEvent(type, "");
  Deliver(sender);  // a, b, then the app_ids that went back to the stored list: answered 200
  sender->SendEvent("c", "");
  Deliver(sender);
  std::vector<std::string> delivered;
  for (auto& request : collector_.requests())
    if (request.answeredWith == 200)
      for (auto& type : TypesOf(request.body)) delivered.push_back(type);
  // Sorted, as this checks that each event was accepted exactly once; the order is checked on the
  // second request below.
  std::sort(delivered.begin(), delivered.end());
  EXPECT_EQ(delivered, (std::vector<std::string>{"a", "app_ids", "b", "c"}));
  // The app_ids that was refused is older than a and b, so it goes out ahead of them.
  EXPECT_EQ(TypesOf(collector_.requests()[1].body), (std::vector<std::string>{"app_ids", "a", "b"}));
  EXPECT_TRUE(sender->persistedEvents().empty());
  EXPECT_TRUE(GameEventStorage().GetSavedEvents().empty());
}

TEST_F(SenderTest, RetryableFailuresReturnTheBatchOtherRefusalsDropIt) {
  // Answers that may change on a later try, and the 302, keep the batch; the other three drop it,
  // because the same body would be refused again.
  struct Case {
    int status;
    bool kept;
  } cases[] = {{500, true},  {503, true},  {408, true},  {429, true}, {302, true},
               {400, false}, {404, false}, {413, false}};  // a batch of one that is too large is refused for good
  GameEventSender* sender = CreateSender();
  Deliver(sender);
  for (auto& c : cases) {
    SCOPED_TRACE(c.status);
    collector_.AnswerWith({c.status});
    engine::LogCapture log;
    sender->SendEvent("batch", "");
    Deliver(sender);
    EXPECT_EQ(TypesOf(sender->persistedEvents()), c.kept ? std::vector<std::string>{"batch"} : std::vector<std::string>{});
    EXPECT_EQ(TypesOf(GameEventStorage().GetSavedEvents()).size(), c.kept ? 1u : 0u);
    if (!c.kept) {
      EXPECT_TRUE(log.Contains("HTTP status " + std::to_string(c.status)));
    }
    // The key travels as a request header, so it must not show up in a log line, whatever the
    // answer was.
    for (auto& line : log.lines()) EXPECT_EQ(line.text.find(sender->InternalGameEventSettings().XAppKey()), std::string::npos);
    // Clear the stored list for the next case with a successful batch.
    sender->SendEvent("flush", "");
    Deliver(sender);
    // Stops the test here, as a leftover event would join the batch of the next case and spoil its
    // lists.
    ASSERT_TRUE(sender->persistedEvents().empty());
  }
}

TEST_F(SenderTest, AFailedConnectionKeepsTheBatch) {
  GameEventSender* sender = CreateSender();
  std::string closedPort;
  {
    // A collector that goes out of scope stops its server, which leaves an address on which
    // nothing listens any more.
    EventCollector gone;
    closedPort = gone.url();
  }
  sender->SetEventEndPoint(closedPort);
  Deliver(sender);
  EXPECT_EQ(TypesOf(sender->persistedEvents()), std::vector<std::string>{"app_ids"});
  sender->SetEventEndPoint(collector_.url());
  sender->SendEvent("later", "");
  Deliver(sender);
  EXPECT_EQ(TypesOf(collector_.requests().at(0).body), (std::vector<std::string>{"app_ids", "later"}));
}

TEST_F(SenderTest, AtMostOnePostIsInFlight) {
  GameEventSender* sender = CreateSender();
  collector_.DelayAnswers(300);
  Run(1.6);  // app_ids on its way, answered in 0.3 s of real time
  ASSERT_TRUE(sender->postInFlight());
  sender->SendEvent("meanwhile", "");
  Run(1.6);  // its job is due while the first POST still waits for its answer
  // Waits for both answers: the second job can't post until the first answer is in, so count and
  // flight state are checked together.
  EXPECT_TRUE(PumpUntil([&] { return collector_.count() == 2 && !sender->postInFlight(); }));
  EXPECT_EQ(collector_.maxInFlight(), 1);
  EXPECT_EQ(TypesOf(collector_.requests()[1].body), std::vector<std::string>{"meanwhile"});
}

TEST_F(SenderTest, AnAppPausedWithQueuedEventsPostsThemAfterARestart) {
  GameEventSender* sender = CreateSender();
  Deliver(sender);
  sender->SendEvent("before_pause_1", "");
  sender->SendEvent("before_pause_2", "");
  world_->SendApplicationPause(true);
  EXPECT_EQ(TypesOf(GameEventStorage().GetSavedEvents()), (std::vector<std::string>{"before_pause_1", "before_pause_2"}));
  const std::string id = sender->InstallationId();
  Restart();  // the system kills the backgrounded app

  GameEventSender* again = CreateSender();
  // The installation id outlives the process, so the new run still reports as the same
  // installation.
  EXPECT_EQ(again->InstallationId(), id);
  Deliver(again);
  ASSERT_EQ(collector_.count(), 2u);
  EXPECT_EQ(TypesOf(collector_.requests()[1].body),
            (std::vector<std::string>{"before_pause_1", "before_pause_2", "app_ids"}));
}

TEST_F(SenderTest, QuittingWithAPostInFlightKeepsItsBatchOnDisk) {
  GameEventSender* sender = CreateSender();
  collector_.DelayAnswers(200);
  Run(1.6);
  ASSERT_TRUE(sender->postInFlight());
  sender->SendEvent("queued", "");
  world_->Quit();
  // The batch on its way stays on disk until it is answered: quitting now must not lose it if no
  // answer comes. Once the 200 is in, app_ids leaves the stored list and queued remains.
  EXPECT_EQ(TypesOf(GameEventStorage().GetSavedEvents()), (std::vector<std::string>{"app_ids", "queued"}));
  ASSERT_TRUE(FinishPost(sender));  // answered after all: only the queued event stays stored
  EXPECT_EQ(TypesOf(GameEventStorage().GetSavedEvents()), std::vector<std::string>{"queued"});
}

// Adds one fixed field under a chosen name and counts its calls, so a test can see both whether it
// ran and how a clash of names is handled.
struct AddsField : VARN::GameEventProto::EventInterceptor {
  explicit AddsField(std::string name) : name(std::move(name)) {}
  void Intercept(Event::Builder& builder) override {
    ++calls;
    builder.Put(name, "x");
  }
  std::string name;
  int calls = 0;
};

TEST_F(SenderTest, InterceptorsAddFieldsAndTheirErrorsStopTheEvent) {
  SetOnline(false);
  GameEventSender* sender = CreateSender();
  auto interceptor = std::make_shared<AddsField>("build");
  sender->AddInterceptor(interceptor);
  // The second registration of the same object has no effect, otherwise the next event would run
  // it twice and fail on its own field name.
  sender->AddInterceptor(interceptor);
  sender->SendEvent("with_field", "");
  EXPECT_EQ(interceptor->calls, 1);
  EXPECT_EQ(*sender->persistedEvents().back().StringFields().Find("build"), "x");

  // The sender sets online itself, so this name collides. The builder's refusal reaches the caller
  // of SendEvent() and nothing is stored.
  sender->AddInterceptor(std::make_shared<AddsField>("online"));
  const size_t stored = sender->persistedEvents().size();
  try {
    sender->SendEvent("refused", "");
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Key already put: online");
  }
  EXPECT_EQ(sender->persistedEvents().size(), stored);
}

TEST_F(SenderTest, OneSenderPerProcess) {
  world_.reset();
  try {
    GameEventSender::Instance();
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "No GameEventSender has been attached to a scene.");
  }
  world_ = std::make_unique<engine::World>();
  GameEventSender* first = CreateSender();
  auto* second = world_->CreateGameObject("Another")->AddComponent<GameEventSender>();
  // The extra sender is gone after one frame; the first keeps its place as the instance.
  world_->Step(kFrame);
  EXPECT_EQ(&GameEventSender::Instance(), first);
  EXPECT_EQ(world_->FindObjectsOfType<GameEventSender>(), std::vector<GameEventSender*>{first});
  (void)second;
}

TEST_F(SenderTest, AMissingDeveloperKeyIsWarnedAndEverythingElseWorks) {
  std::string assets = folder_ + "/assets";
  std::filesystem::create_directories(assets + "/settings");
  // The settings name an endpoint and no developer key, and must be in place before the sender is
  // created.
  ASSERT_TRUE(engine::WriteFileAtomic(assets + "/settings/VARNEventSettingsPrototype.json",
                                      R"({"version":1,"EndPointUrlForProduction":")" + collector_.url() + R"("})"));
  engine::Resources::SetAssetFolder(assets);
  engine::LogCapture log;
  // Added by hand after the capture is open, since the warning is logged while the component is
  // being added.
  auto* sender = world_->CreateGameObject("EventSender")->AddComponent<GameEventSender>();
  EXPECT_TRUE(log.Contains("AppsFlyer Dev Key is missing, check value into AppsFlyerSettings (ScripatableObject)"));
  EXPECT_TRUE(world_->persistentScene().FindRoot("EventSender"));
  sender->SetClock([this] { return world_->clock().realtime; });
  sender->SendEvent("works", "");
  Deliver(sender);
  ASSERT_EQ(collector_.count(), 1u);
  EXPECT_EQ(TypesOf(collector_.requests()[0].body), (std::vector<std::string>{"app_ids", "works"}));
}

// A device that has an advertising id and answers a frame later.
class DeviceWithAdvertisingId : public engine::AdvertisingIdSource {
 public:
  explicit DeviceWithAdvertisingId(int* requests) : requests_(requests) {}
  bool Request(engine::AdvertisingIdCallback callback) override {
    ++*requests_;
    pending = std::move(callback);
    return true;
  }
  // Holds the callback uncalled, so the test decides when the answer arrives. It is static because
  // the test hands the object over and has no pointer to it afterwards.
  static inline engine::AdvertisingIdCallback pending;

 private:
  int* requests_;
};

TEST_F(SenderTest, AnAdvertisingIdIsSentAsItsOwnEventAndCached) {
  int requests = 0;
  engine::Application::SetAdvertisingIdSource(std::make_unique<DeviceWithAdvertisingId>(&requests));
  SetOnline(false);
  GameEventSender* sender = CreateSender();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(TypesOf(sender->persistedEvents()), std::vector<std::string>{"app_ids"});
  DeviceWithAdvertisingId::pending("ad-1234", true, "");
  ASSERT_EQ(sender->persistedEvents().size(), 2u);
  EXPECT_EQ(*sender->persistedEvents()[1].StringFields().Find("value"), "ad-1234");

  std::optional<std::string> cached;
  // Answered within the call from the cached id, which is why the device isn't asked again.
  discarena::AdvertisingIdUtils::GetAsyncAdvertisingId([&](const std::optional<std::string>& id) { cached = id; });
  EXPECT_EQ(cached, "ad-1234");
  EXPECT_EQ(requests, 1);
}

TEST_F(SenderTest, TheDesktopAnswersNoAdvertisingIdInALaterFrame) {
  bool answered = false;
  // Starts with a value, so the nullopt at the end must have come from the callback.
  std::optional<std::string> id = "unset";
  discarena::AdvertisingIdUtils::GetAsyncAdvertisingId([&](const std::optional<std::string>& value) {
    answered = true;
    id = value;
  });
  EXPECT_FALSE(answered);
  world_->Step(kFrame);
  EXPECT_TRUE(answered);
  EXPECT_EQ(id, std::nullopt);
}

}  // namespace

namespace {

// Lists event types from requests answered with a 2xx status, in arrival order, so a batch refused
// once and taken later counts one time.
std::vector<std::string> DeliveredTypes(const EventCollector& collector) {
  std::vector<std::string> delivered;
  for (auto& request : collector.requests())
    if (request.answeredWith >= 200 && request.answeredWith < 300)
      for (auto& type : TypesOf(request.body)) delivered.push_back(type);
  return delivered;
}

TEST_F(SenderTest, AnAlwaysFailingEndpointIsRetriedWithAGrowingBackOffThatASuccessResets) {
  collector_.SetDefault(Answer::Status(503));
  engine::LogCapture log;
  GameEventSender* sender = CreateSender();
  // Ten minutes of play, an event every 10 s, against an endpoint that fails every time.
  for (int second = 0; second < 600; second += 10) {
    sender->SendEvent("tick", std::to_string(second));
    Run(10);
    ASSERT_TRUE(FinishPost(sender));
  }
  // Delays of 0.5-1 s doubling to 150-300 s: 10 to 14 attempts in 600 s (one every 1.5 s
  // without the back-off).
  EXPECT_GE(collector_.count(), 9u);
  EXPECT_LE(collector_.count(), 14u);
  int warnings = 0;
  for (auto& line : log.lines()) warnings += line.text.find("The events endpoint answered HTTP/1.1 503") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "one warning for the whole run of failures";
  EXPECT_EQ(sender->persistedEvents().size(), 61u);

  collector_.SetDefault(Answer::Status(200));
  Run(301);  // the longest delay passes; the backlog leaves oldest first, 100 at most per POST
  ASSERT_TRUE(PumpUntil([&] { return sender->persistedEvents().empty() && !sender->postInFlight(); }));
  EXPECT_EQ(sender->consecutiveFailures(), 0);
  auto delivered = DeliveredTypes(collector_);
  ASSERT_EQ(delivered.size(), 61u);
  EXPECT_EQ(delivered.front(), "app_ids");
  const std::size_t before = collector_.count();
  sender->SendEvent("after", "");
  Deliver(sender);
  EXPECT_EQ(collector_.count(), before + 1) << "no back-off is left after a success";
}

TEST_F(SenderTest, RetryAfterIsHonouredAndBacklogsLeaveInCappedBatchesThatA413Splits) {
  // The last part is the Retry-After text, 120 seconds, which takes the place of the short first
  // delay of the back-off.
  collector_.Script({Answer{503, "", "120"}});
  GameEventSender* sender = CreateSender();
  Deliver(sender);
  EXPECT_GE(sender->retryDelayLeft(), 119.0);
  // Still inside the 120 s. The later run of 21 s takes the total past it, at which point the
  // backlog may leave.
  Run(100);
  EXPECT_EQ(collector_.count(), 1u);
  SetOnline(false);
  for (int i = 0; i < 249; ++i) sender->SendEvent("e" + std::to_string(i), "");
  SetOnline(true);
  collector_.Script({Answer::Status(413)});
  Run(21);
  ASSERT_TRUE(PumpUntil([&] { return sender->persistedEvents().empty() && !sender->postInFlight(); }));
  std::vector<std::size_t> sizes;
  for (auto& request : collector_.requests()) sizes.push_back(EventsOf(request.body).size());
  // 503 for app_ids; 100 refused as too large, then 50, and 100 at most once a batch is taken.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 100, 50, 100, 100}));
  auto delivered = DeliveredTypes(collector_);
  ASSERT_EQ(delivered.size(), 250u);
  EXPECT_EQ(delivered[0], "app_ids");
  for (int i = 0; i < 249; ++i) ASSERT_EQ(delivered[std::size_t(i) + 1], "e" + std::to_string(i));
}

TEST_F(SenderTest, RedirectsAreFollowedOnlyWithinTheOriginAndNeverTurnThePostIntoAGet) {
  // A second server on another port is another origin, even on the same host. The application key
  // travels in a header, so a POST that followed there would hand it over.
  EventCollector elsewhere;
  const std::string base = "http://127.0.0.1:" + std::to_string(collector_.port());
  // The first three statuses let or tell a client to repeat the request as a GET, so they aren't
  // followed even inside the origin; 307 and 308 keep method and body. The 308 case uses a bare
  // path, which has to be resolved against the endpoint.
  struct Case {
    const char* label;
    Answer answer;
    std::string followedPath;  // "" when not followed
  } cases[] = {
      {"301", Answer::Redirect(301, base + "/moved"), ""},
      {"302", Answer::Redirect(302, base + "/moved"), ""},
      {"303", Answer::Redirect(303, base + "/moved"), ""},
      {"307 same origin", Answer::Redirect(307, base + "/moved"), "/moved"},
      {"308 same origin", Answer::Redirect(308, "/moved"), "/moved"},
      {"307 other port", Answer::Redirect(307, elsewhere.url()), ""},
  };
  GameEventSender* sender = CreateSender();
  Deliver(sender);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::size_t before = collector_.count();
    collector_.Script({c.answer});
    engine::LogCapture log;
    sender->SendEvent("redirected", "");
    Deliver(sender);
    auto requests = collector_.requests();
    if (!c.followedPath.empty()) {
      // Two requests: the one that was redirected and the same batch posted again to the new path.
      ASSERT_EQ(requests.size(), before + 2);
      EXPECT_EQ(requests.back().path, c.followedPath);
      EXPECT_EQ(TypesOf(requests.back().body), std::vector<std::string>{"redirected"});
      EXPECT_TRUE(sender->persistedEvents().empty());
      continue;
    }
    EXPECT_EQ(requests.size(), before + 1) << "not followed";
    EXPECT_EQ(TypesOf(sender->persistedEvents()), std::vector<std::string>{"redirected"}) << "the batch is kept";
    EXPECT_TRUE(log.Contains("redirect not followed")) << "warned";
    collector_.Script({});
    // The first delay of the back-off is at most 1 s. Each case ends with an accepted batch, which
    // resets the back-off, so 1.1 s is enough every time.
    Run(1.1);  // the back-off passes; the kept batch leaves again and is taken
    ASSERT_TRUE(PumpUntil([&] { return sender->persistedEvents().empty() && !sender->postInFlight(); }));
  }
  EXPECT_EQ(elsewhere.count(), 0u) << "the application key never went to another host";
}

TEST_F(SenderTest, AHangingEndpointIsCutOffByTheRequestTimeLimit) {
  std::string assets = folder_ + "/assets";
  std::filesystem::create_directories(assets + "/settings");
  // A limit of 1 s keeps the test short. The file has to exist before the sender is created, so
  // that the limit is in force for its first POST.
  ASSERT_TRUE(engine::WriteFileAtomic(assets + "/settings/VARNEventSettingsPrototype.json",
                                      R"({"version":1,"RequestTimeoutSeconds":1,"AppsFlyerConfig":{"AppsFlyerDevKey":"k"}})"));
  engine::Resources::SetAssetFolder(assets);
  collector_.Script({Answer::Hanging()});
  engine::LogCapture log;
  GameEventSender* sender = CreateSender();
  // Takes the sender past the 1.5 s wait, so the POST has begun before the time is measured.
  Run(1.6);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(FinishPost(sender));
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(waited, 2.5);
  EXPECT_EQ(TypesOf(sender->persistedEvents()), std::vector<std::string>{"app_ids"});
  EXPECT_TRUE(log.Contains("could not be reached: Operation timed out")) << "the warning names the fault";
}

}  // namespace
