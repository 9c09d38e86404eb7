/*
 * Checks which figures the typed game events carry and in what order, and when the statistics
 * change relative to the event that reports them. Install() wires the services offline, so that a
 * sent event stays in the sender's stored list, and the Last helpers read the newest entry there.
 * For level events the sender first calls the statistics and then reads them for the event text.
 * One level can run at a time, so start and end calls have to alternate.
 */
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/platform/files.h"
#include "engine/serial/nrbf_layouts.h"
#include "events/application_graph.h"
#include "events/install_analytics.h"
#include "sender_support.h"
#include "stats/proto_data_manager.h"
#include "stats/proto_data_storage_file.h"

using namespace events_test;
using discarena::GameEventSender;

namespace {

class CatalogueTest : public SenderTest {
 protected:
  // The kit wired with statistics from an earlier run; offline, so every event stays readable
  // in the stored list.
  void Install(engine::ObjectMap storedTotals = {}) {
    // With no totals no file is written here. Otherwise the file must be in place before the
    // services are installed below, so that the statistics start from it. A failed ASSERT leaves
    // this function only, not the calling test.
    if (!storedTotals.empty()) {
      engine::Bytes bytes = engine::WriteObjectMap(storedTotals);
      ASSERT_TRUE(engine::WriteFileAtomic(discarena::ProtoDataStorageFile::STORAGE_FILE_PATH(),
                                          {reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
    }
    SetOnline(false);
    discarena::AnalyticsOptions options;
    options.initialiseOnFirstFrame = false;
    options.logLevel = discarena::LogLevel::Release;
    services_ = discarena::InstallAnalytics(*world_, options);
    // The first frame won't do this, as the option above switches it off. The statistics are
    // fetched afterwards, from the initialised graph.
    services_.graph->Init(discarena::LogLevel::Release, 30);
    sender_ = services_.sender;
    stats_ = services_.graph->GetProtoDataManager();
  }
  std::string LastType() const { return *sender_->persistedEvents().back().StringFields().Find("event_type"); }
  std::string LastValue() const { return *sender_->persistedEvents().back().StringFields().Find("value"); }
  std::vector<std::string> LastKeys() const {
    std::vector<std::string> keys;
    // ordered_json keeps the keys as written; the plain json type would sort them by name and hide
    // a wrong order.
    const auto parsed = nlohmann::ordered_json::parse(LastValue());
    for (auto& [key, value] : parsed.items()) keys.push_back(key);
    return keys;
  }
  size_t stored() const { return sender_->persistedEvents().size(); }

  discarena::AnalyticsServices services_;
  // Both pointers are set by Install() and not owned here; a test that skips Install() must use
  // its own sender.
  GameEventSender* sender_ = nullptr;
  discarena::ProtoDataManager* stats_ = nullptr;
};

engine::ObjectMap EarlierRun() {
  return {{"played_games", 6},       {"total_app_time", 321.5f}, {"total_played_time", 200.25f},
          {"total_nb_obstacle", 40}, {"total_nb_bonus", 9},      {"total_soft_currency", 0}};
}

TEST_F(CatalogueTest, StartLevelValueText) {
  Install(EarlierRun());
  sender_->SendStartLevelEvent(3, 12, 5);
  EXPECT_EQ(LastType(), "start_level");
  // Starting the level counts as a game before the figures are read, so the 6 stored games come
  // out as 7. The other totals appear as stored: the level's maximum of 12 obstacles adds nothing
  // to the 40.
  EXPECT_EQ(LastValue(),
            R"({"levelId":3,"level_max_obstacle":12,"level_max_bonus":5,"total_soft_currency":0,"fps":0,)"
            R"("played_games":7,"total_app_time":321.5,"total_played_time":200.25,"total_nb_obstacle":40,"total_nb_bonus":9})");
  EXPECT_EQ(sender_->levelId(), 3);
  EXPECT_NE(sender_->persistedEvents().back().StringFields().Find("installation_id"), nullptr);
}

TEST_F(CatalogueTest, EveryTypedEventWithItsKeysInOrder) {
  Install(EarlierRun());
  discarena::IGameEventSender& s = *sender_;
  engine::ValueMap extra;
  extra.Add("test_value", "test");
  struct Row {
    std::function<void()> send;
    std::string type;
    std::vector<std::string> keys;
  };
  // The rows run in order and depend on each other: progress and score need the level that the
  // second row starts, and the end_level row closes it. A new row about a running level has to
  // stand between the two.
  const std::vector<Row> rows = {
      {[&] { s.SendApplicationStartEvent(20); }, "application_start",
       {"max_level_app", "played_games", "total_app_time", "total_played_time"}},
      {[&] { s.SendStartLevelEvent(1, 2, 3); }, "start_level",
       {"levelId", "level_max_obstacle", "level_max_bonus", "total_soft_currency", "fps", "played_games",
        "total_app_time", "total_played_time", "total_nb_obstacle", "total_nb_bonus"}},
      {[&] { s.SendLevelProgressChangeEvent(1, 0.5f); }, "level_progress_change",
       {"levelId", "level_progress", "level_obstacle", "level_bonus", "total_soft_currency", "fps", "total_app_time",
        "level_time"}},
      {[&] { s.SendLevelScoreChangeEvent(1, 40); }, "level_score_change",
       {"levelId", "level_score", "level_obstacle", "level_bonus", "total_soft_currency", "fps", "total_app_time",
        "level_time"}},
      {[&] { s.SendCriticalFramerateEvent(); }, "critical_framerate", {"levelId", "level_time", "fps"}},
      {[&] { s.SendPerfectActionEvent(1, "combo"); }, "perfect_action",
       {"levelId", "level_progress", "level_score", "total_soft_currency", "action", "fps", "level_time"}},
      {[&] { s.SendEndLevelEvent(1, true); }, "end_level",
       {"levelId", "win", "level_progress", "level_score", "level_obstacle", "level_bonus", "total_soft_currency",
        "fps", "played_games", "total_app_time", "total_played_time", "level_time", "total_nb_obstacle",
        "total_nb_bonus"}},
      {[&] { s.SendFinishAllLevelsEvent(); }, "finish_game", {"played_games", "total_app_time", "total_played_time"}},
      {[&] { s.SendEnterMenuEvent("shop"); }, "enter_menu", {"menu_name"}},
      {[&] { s.SendExitMenuEvent("shop"); }, "exit_menu", {"menu_name"}},
      {[&] { s.SendSoftCurrencyChangeEvent(10, "win"); }, "soft_currency_change", {"old_value", "new_value", "reason"}},
      {[&] { s.SendHardCurrencyChangeEvent(5, "buy"); }, "hard_currency_change", {"old_value", "new_value", "reason"}},
      {[&] { s.SendGenericActionEvent(1, "jump", nullptr); }, "generic_action", {"levelId", "action", "level_time"}},
      {[&] { s.SendGenericActionEvent(1, "jump", &extra); }, "generic_action",
       {"levelId", "action", "level_time", "value"}},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.type);
    const size_t before = stored();
    row.send();
    // One call must store exactly one event, or the Last helpers would look at the wrong one.
    ASSERT_EQ(stored(), before + 1);
    EXPECT_EQ(LastType(), row.type);
    EXPECT_EQ(LastKeys(), row.keys);
  }
  EXPECT_TRUE(LastValue().ends_with(R"(,"value":{"test_value":"test"}})")) << LastValue();
  // Kept out of the table because its value is empty, which LastKeys() couldn't parse.
  s.SendAdDisplayed();
  EXPECT_EQ(LastType(), "simulate_ad_display");
  EXPECT_EQ(LastValue(), "");
}

TEST_F(CatalogueTest, FirstCallsComeBeforeTheFiguresAreRead) {
  Install();
  sender_->SendStartLevelEvent(3, 0, 0);
  stats_->AddObstacle(2);
  // The score goes into the statistics first and is then read back for the event, so the event
  // shows 50 and not the score before it.
  sender_->SendLevelScoreChangeEvent(3, 50);
  EXPECT_EQ(nlohmann::json::parse(LastValue())["level_score"], 50);
  sender_->SendLevelProgressChangeEvent(3, 12.0f);
  EXPECT_NE(LastValue().find(R"("level_progress":12.0,)"), std::string::npos) << LastValue();
  Run(0.5);
  sender_->SendEndLevelEvent(3, false);
  auto end = nlohmann::json::parse(LastValue());
  EXPECT_EQ(end["level_obstacle"], 2);
  EXPECT_NEAR(end["level_time"].get<double>(), 0.5, 1e-3);

  // A new level resets the counters before reading them, but keeps score and progress.
  sender_->SendStartLevelEvent(4, 0, 0);
  EXPECT_EQ(nlohmann::json::parse(LastValue())["played_games"], 2);
  sender_->SendEndLevelEvent(4, true);
  // The two obstacles of level 3 are gone, while score and progress still show what level 3 left,
  // as nothing set them during level 4.
  end = nlohmann::json::parse(LastValue());
  EXPECT_EQ(end["level_obstacle"], 0);
  EXPECT_EQ(end["level_score"], 50);
  EXPECT_EQ(end["level_progress"], 12.0);

  sender_->SendCriticalFramerateEvent();  // the level id of the last start, even after its end
  EXPECT_EQ(nlohmann::json::parse(LastValue())["levelId"], 4);
}

TEST_F(CatalogueTest, SoftCurrencyReportsTheOldBalanceAndSetsTheNewOne) {
  Install();
  stats_->ChangeSoftCurrencyBalance(100);
  sender_->SendSoftCurrencyChangeEvent(120, "level_won");
  // The old balance has to be read before the new one is stored, or both fields would say 120.
  EXPECT_EQ(LastValue(), R"({"old_value":100,"new_value":120,"reason":"level_won"})");
  EXPECT_EQ(stats_->GetSoftCurrencyBalance(), 120);
  sender_->SendHardCurrencyChangeEvent(7, nullptr);
  // Hard currency has a balance of its own, so the old value is 0 here and the soft balance stays
  // at 120. A null reason becomes a JSON null.
  EXPECT_EQ(LastValue(), R"({"old_value":0,"new_value":7,"reason":null})");
  EXPECT_EQ(stats_->GetSoftCurrencyBalance(), 120);
}

TEST_F(CatalogueTest, RefusedStatisticsCallsStopTheirEvent) {
  Install();
  // The cases share one installation and their order matters: the first three need that no level
  // has started, and the last leaves level 1 running. Its first start goes out, so one event is
  // counted there.
  struct Case {
    std::function<void()> send;
    std::string message;
    size_t sent;  // events that went out before the refused call
  } cases[] = {
      {[&] { sender_->SendEndLevelEvent(1, true); },
       "[ProtoData] Level tracking is already stopped, call StartLevel() first", 0},
      {[&] { sender_->SendLevelScoreChangeEvent(1, 5); },
       "[ProtoData] Level tracking is not started, call StartLevel() first", 0},
      {[&] { sender_->SendLevelProgressChangeEvent(1, 0.5f); },
       "[ProtoData] Level tracking is not started, call StartLevel() first", 0},
      {[&] {
         sender_->SendStartLevelEvent(1, 0, 0);
         sender_->SendStartLevelEvent(2, 0, 0);
       },
       "[ProtoData] Stop level before calling StartLevel()", 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.message);
    const size_t before = stored();
    try {
      c.send();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(stored(), before + c.sent);
  }
  EXPECT_EQ(sender_->levelId(), 1) << "the refused start changed nothing";
  EXPECT_EQ(stats_->GetNbPlayedGames(), 1);
}

TEST_F(CatalogueTest, EventsThatNeedStatisticsFailBeforeTheGraphIsInitialised) {
  SetOnline(false);
  // Without Install() no graph is initialised. An event that reports statistics fails and stores
  // nothing, while enter_menu needs no figures and goes through.
  GameEventSender* sender = CreateSender();
  try {
    sender->SendApplicationStartEvent(10);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Object is null");
  }
  sender->SendEnterMenuEvent("main");
  EXPECT_EQ(TypesOf(sender->persistedEvents()), (std::vector<std::string>{"app_ids", "enter_menu"}));
}

}  // namespace
