// The real game executable against a collector on 127.0.0.1 that answers as scripted, killed
// with SIGKILL at several moments and restarted: every event the game accepted before the kill
// arrives at least once, in the order it was produced, and a bad data folder never hangs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "events/event.h"
#include "events/game_event_storage.h"
#include "tests/support/event_collector.h"

namespace {

namespace fs = std::filesystem;
using events_test::Answer;
using events_test::EventCollector;
using Clock = std::chrono::steady_clock;

// One run of the game in a child process; its standard output is read line by line, its
// standard error kept in a file.
class Game {
 public:
  Game(const std::vector<std::string>& arguments, const std::string& errors) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pipeFds[1], 1);
      int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(DISCARENA_EXECUTABLE)};
      for (auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(DISCARENA_EXECUTABLE, argv.data());
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~Game() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      Wait(10);
    }
    if (out_ >= 0) ::close(out_);
  }
  // Lines of standard output so far.
  int Lines() {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out_, buffer, sizeof buffer)) > 0)
      for (ssize_t i = 0; i < n; ++i) lines_ += buffer[i] == '\n';
    return lines_;
  }
  void Signal(int signal) { ::kill(pid_, signal); }
  // The exit code (128 + signal for a signal), or -1 after `seconds`.
  int Wait(double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      Lines();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int lines_ = 0;
  bool exited_ = false;
};

bool WaitFor(const std::function<bool()>& done, double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int WarningLines(const std::string& path) {
  std::istringstream in(Text(path));
  int count = 0;
  for (std::string line; std::getline(in, line);) count += line.rfind("warning:", 0) == 0;
  return count;
}

// An event as the wire and the file both spell it.
using EventText = std::string;

std::vector<EventText> EventsOfBatch(const std::string& body) {
  std::vector<EventText> events;
  auto batch = nlohmann::ordered_json::parse(body, nullptr, false);
  if (batch.is_discarded()) return events;
  for (auto& event : batch["events"]) events.push_back(event.dump());
  return events;
}

std::int64_t Millis(const EventText& event) { return nlohmann::json::parse(event)["local_ts_millis"]; }

// Everything a collector took (2xx), batch after batch, and everything it was sent at all.
std::vector<EventText> Taken(const EventCollector& collector) {
  std::vector<EventText> taken;
  for (auto& request : collector.requests())
    if (request.answeredWith >= 200 && request.answeredWith < 300)
      for (auto& event : EventsOfBatch(request.body)) taken.push_back(event);
  return taken;
}
std::vector<EventText> Seen(const EventCollector& collector) {
  std::vector<EventText> seen;
  for (auto& request : collector.requests())
    for (auto& event : EventsOfBatch(request.body)) seen.push_back(event);
  return seen;
}

// The pending-events file of `folder`, as event texts.
std::vector<EventText> Stored(const std::string& folder) {
  engine::DataFolder::SetPath(folder);
  std::vector<EventText> stored;
  for (auto& event : VARN::GameEventProto::GameEventStorage().GetSavedEvents())
    stored.push_back(EventsOfBatch(VARN::GameEventProto::Event::ToJson(std::vector{event})).at(0));
  return stored;
}

// Fails unless every event of `mustArrive` is in `taken`, and the events of `taken` (first
// arrival of each) keep the order of their production times.
void ExpectAllArrivedInOrder(const std::vector<EventText>& mustArrive, const std::vector<EventText>& taken) {
  std::set<EventText> arrived(taken.begin(), taken.end());
  int missing = 0;
  for (auto& event : mustArrive) missing += !arrived.count(event);
  EXPECT_EQ(missing, 0) << "of " << mustArrive.size() << " events that had to arrive";
  std::set<EventText> first;
  std::int64_t last = 0;
  int outOfOrder = 0;
  for (auto& event : taken) {
    if (!first.insert(event).second) continue;
    const std::int64_t millis = Millis(event);
    outOfOrder += millis < last;
    last = std::max(last, millis);
  }
  EXPECT_EQ(outOfOrder, 0) << "events that arrived after a younger one";
}

class FaultTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "discarena-faults-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    data_ = root_ + "/data";
  }
  void TearDown() override {
    for (auto& mount : mounts_) ::umount2(mount.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::vector<std::string> Args(const EventCollector& collector, int levels, const std::string& folder = "") const {
    return {"--headless", "--autoplay", std::to_string(levels), "--seed", "7", "--data-dir",
            folder.empty() ? data_ : folder, "--event-endpoint", collector.url()};
  }
  std::string Errors(const std::string& name) const { return root_ + "/" + name + ".err"; }
  // Old events in the pending-events file, oldest first.
  std::vector<EventText> SeedBacklog(int count) {
    std::vector<VARN::GameEventProto::Event> events;
    for (int i = 0; i < count; ++i)
      events.push_back(VARN::GameEventProto::Event::Builder("backlog", std::to_string(i)).Put("local_ts_millis", std::int64_t(1000 + i)).Build());
    fs::create_directories(data_);
    engine::DataFolder::SetPath(data_);
    VARN::GameEventProto::GameEventStorage().SaveEvents(events);
    return Stored(data_);
  }
  // Delivers what is stored with one more run against a collector that takes everything.
  std::vector<EventText> Redeliver() {
    EventCollector taker;
    Game game(Args(taker, 1), Errors("redeliver"));
    EXPECT_EQ(game.Wait(60), 0) << Text(Errors("redeliver"));
    return Taken(taker);
  }
  // A private mount namespace for this process, so test mounts vanish with it; false when the
  // system does not allow one.
  bool MountTmpfs(const std::string& where, const std::string& options, unsigned long flags = 0) {
    static bool isolated = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!isolated) return false;
    fs::create_directories(where);
    if (::mount("tmpfs", where.c_str(), "tmpfs", flags, options.c_str()) != 0) return false;
    mounts_.push_back(where);
    return true;
  }

  std::string root_;
  std::string data_;
  std::vector<std::string> mounts_;
};

// Kills with SIGKILL while the collector holds the POST: with a backlog of 500 (its first batch
// in flight, the others written ahead), and in the middle of play while events are produced and
// rewritten. The events the collector saw and the file held must all arrive afterwards.
TEST_F(FaultTest, KilledAtAnyMomentNoAcceptedEventIsLostAndTheOrderHolds) {
  struct Scenario {
    const char* proves;
    bool backlog;
    Answer answer;
    double killAfterSeconds;  // after the first request reached the collector
  } scenarios[] = {
      {"a kill with the first batch of a 500-event backlog in flight loses none of the 500", true, Answer::Hanging(), 0.3},
      {"a kill soon after start, the backlog still being read and written", true, Answer::Hanging(), 0.0},
      {"a kill in the middle of play, while events are produced and the file rewritten", false, Answer::Status(200), 0.5},
      {"a kill while every POST fails with 503 and events pile up", false, Answer::Status(503), 1.0},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.proves);
    std::error_code ignored;
    fs::remove_all(data_, ignored);
    std::vector<EventText> backlog = s.backlog ? SeedBacklog(500) : std::vector<EventText>{};
    EventCollector collector;
    collector.SetDefault(s.answer);
    {
      Game game(Args(collector, 30), Errors("killed"));
      ASSERT_TRUE(WaitFor([&] { return collector.count() > 0; }, 20)) << Text(Errors("killed"));
      std::this_thread::sleep_for(std::chrono::duration<double>(s.killAfterSeconds));
      game.Signal(SIGKILL);
      EXPECT_EQ(game.Wait(10), 128 + SIGKILL);
    }
    std::vector<EventText> stored = Stored(data_);
    std::vector<EventText> mustArrive = Seen(collector);  // sent before the kill: produced before it
    mustArrive.insert(mustArrive.end(), stored.begin(), stored.end());
    mustArrive.insert(mustArrive.end(), backlog.begin(), backlog.end());
    collector.ReleaseHanging();
    std::vector<EventText> taken = Taken(collector);
    const std::vector<EventText> redelivered = Redeliver();
    taken.insert(taken.end(), redelivered.begin(), redelivered.end());
    ExpectAllArrivedInOrder(mustArrive, taken);
    if (s.backlog) {
      ASSERT_GE(redelivered.size(), 500u);
      EXPECT_EQ(std::vector<EventText>(redelivered.begin(), redelivered.begin() + 500), backlog) << "oldest first";
    }
  }
}

// Misbehaving collectors in a plain run and its restart: every event arrives, in order.
TEST_F(FaultTest, ScriptedAnswersLoseNothingAndRedirectsNeverLeakTheKey) {
  EventCollector elsewhere;
  struct Scenario {
    const char* proves;
    std::vector<Answer> script;
  } scenarios[] = {
      {"5xx for the first three requests, then 200", {Answer::Status(503), Answer::Status(500), Answer::Status(502)}},
      {"a 413 splits the batch", {Answer::Status(413)}},
      {"a dropped connection keeps the batch", {Answer::Dropped()}},
      {"301 and 302 keep the batch, a 307 elsewhere is not followed",
       {Answer::Redirect(301, "/moved"), Answer::Redirect(302, "/moved"), Answer::Redirect(307, elsewhere.url())}},
      {"an answer held back for 2 s", {Answer{200, "", "", 2000}}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.proves);
    std::error_code ignored;
    fs::remove_all(data_, ignored);
    // Within the cap of 500 that a failed attempt enforces, with room for the run's own events.
    std::vector<EventText> backlog = SeedBacklog(300);
    EventCollector collector;
    collector.Script(s.script);
    {
      Game game(Args(collector, 2), Errors("scripted"));
      EXPECT_EQ(game.Wait(60), 0) << Text(Errors("scripted"));
    }
    std::vector<EventText> mustArrive = Seen(collector);
    mustArrive.insert(mustArrive.end(), backlog.begin(), backlog.end());
    std::vector<EventText> taken = Taken(collector);
    const std::vector<EventText> redelivered = Redeliver();
    taken.insert(taken.end(), redelivered.begin(), redelivered.end());
    ExpectAllArrivedInOrder(mustArrive, taken);
  }
  EXPECT_EQ(elsewhere.count(), 0u) << "the application key never went to another host";
}

// A stored text that is not UTF-8 (a name and a value with stray bytes) still leaves as valid
// JSON, the bad bytes replaced by U+FFFD, instead of spoiling the batch it travels in.
TEST_F(FaultTest, InvalidUtf8InAStoredEventStillGivesAValidBody) {
  fs::create_directories(data_);
  engine::DataFolder::SetPath(data_);
  VARN::GameEventProto::GameEventStorage().SaveEvents(
      {VARN::GameEventProto::Event::Builder("bad\xff", "a\xc3(b").Put("local_ts_millis", std::int64_t(1)).Build()});
  EventCollector collector;
  Game game(Args(collector, 1), Errors("utf8"));
  EXPECT_EQ(game.Wait(60), 0) << Text(Errors("utf8"));
  ASSERT_GT(collector.count(), 0u);
  auto batch = nlohmann::json::parse(collector.requests().front().body, nullptr, false);
  ASSERT_FALSE(batch.is_discarded()) << "the body is valid JSON";
  EXPECT_EQ(batch["events"][0]["event_type"], "bad\xEF\xBF\xBD");
  EXPECT_EQ(batch["events"][0]["value"], "a\xEF\xBF\xBD(b");
}

TEST_F(FaultTest, AnAlwaysFailingEndpointIsTriedAFewTimesNotOncePerFrame) {
  EventCollector collector;
  collector.SetDefault(Answer::Status(503));
  // Twenty seconds of play, however fast the build plays, then a quit.
  const auto start = Clock::now();
  Game game(Args(collector, 1000), Errors("failing"));
  std::this_thread::sleep_for(std::chrono::seconds(20));
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(60), 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double rate = double(collector.count()) / seconds;
  std::printf("[ rate     ] %zu requests in %.1f s against an always-failing endpoint: %.2f per second\n",
              collector.count(), seconds, rate);
  // Back-off delays of about 1, 2, 4, 8... seconds: a handful per run, whatever its length.
  EXPECT_LE(collector.count(), 2 + std::size_t(std::log2(seconds + 1) * 2));
  EXPECT_LE(WarningLines(Errors("failing")), 2);
}

// Data folders that cannot be used: the game plays its levels, says so briefly, and never hangs.
TEST_F(FaultTest, AnUnusableDataFolderNeverHangsTheGameNorFloodsTheLog) {
  EventCollector collector;
  struct Scenario {
    const char* proves;
    std::string folder;
    std::function<bool()> prepare;  // false: skipped
  } scenarios[] = {
      {"a folder that cannot exist", "/proc/nope", [] { return true; }},
      {"a read-only file system", root_ + "/ro",
       [&] { return MountTmpfs(root_ + "/ro", "size=64k", MS_RDONLY); }},
      {"a full file system, holding the files of an earlier run", root_ + "/full",
       [&] {
         if (!MountTmpfs(root_ + "/full", "size=24k")) return false;
         std::string filler(20 * 1024, 'x');
         return engine::WriteFileAtomic(root_ + "/full/filler", filler);
       }},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.proves);
    if (!s.prepare()) {
      std::printf("[ skipped  ] %s: this system does not let the test mount a tmpfs\n", s.proves);
      continue;
    }
    Game game(Args(collector, 3, s.folder), Errors("folder"));
    EXPECT_EQ(game.Wait(60), 0) << Text(Errors("folder"));
    EXPECT_EQ(game.Lines(), 4) << "three levels and the total";
    EXPECT_LT(WarningLines(Errors("folder")), 20) << Text(Errors("folder"));
  }
  EXPECT_GT(collector.count(), 0u) << "events still leave when nothing can be stored";
}

// Files in the way of start-up, in the data folder or among the assets: the game starts, plays
// and says what is wrong once, instead of failing every frame.
TEST_F(FaultTest, BrokenFilesAreWarnedOnceAndTheGamePlaysOn) {
  const std::string assets = root_ + "/assets";
  auto inData = [&](const std::string& name, bool folder) {
    fs::create_directories(data_);
    if (folder) return fs::create_directories(data_ + "/" + name);
    return ::mkfifo((data_ + "/" + name).c_str(), 0600) == 0;
  };
  auto inAssets = [&](const std::string& name, const std::string& text) {
    { std::ofstream(assets + "/" + name, std::ios::binary | std::ios::trunc) << text; }
    return true;
  };
  struct Scenario {
    const char* proves;
    std::function<bool()> plant;
  } scenarios[] = {
      {"the installation-id file is a folder", [&] { return inData("game_event_iid.dat", true); }},
      {"the preferences file is a folder", [&] { return inData("preferences.json", true); }},
      {"the statistics file is a folder", [&] { return inData("proto_info_storage.data", true); }},
      {"the pending-events file is a FIFO", [&] { return inData("event-storage-path-3.dat", false); }},
      {"the events settings are empty", [&] { return inAssets("settings/VARNEventSettingsPrototype.json", ""); }},
      {"an events setting has the wrong type",
       [&] { return inAssets("settings/VARNEventSettingsPrototype.json", R"({"version":1,"PrototypeKey":7})"); }},
      {"the events settings nest 100000 deep",
       [&] { return inAssets("settings/VARNEventSettingsPrototype.json", std::string(100000, '[')); }},
      {"the names file is one 2 MB line", [&] { return inAssets("names/ai_names.txt", std::string(2 << 20, 'n')); }},
  };
  EventCollector collector;
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.proves);
    std::error_code ignored;
    fs::remove_all(data_, ignored);
    fs::remove_all(assets, ignored);
    fs::copy(DISCARENA_ASSET_DIR, assets, fs::copy_options::recursive);
    ASSERT_TRUE(s.plant());
    std::vector<std::string> arguments = Args(collector, 1);
    ::setenv("DISCARENA_ASSETS", assets.c_str(), 1);
    Game game(arguments, Errors("broken"));
    ::unsetenv("DISCARENA_ASSETS");
    EXPECT_EQ(game.Wait(60), 0) << Text(Errors("broken"));
    EXPECT_EQ(game.Lines(), 2) << "the level and the total";
    EXPECT_LE(WarningLines(Errors("broken")), 4) << Text(Errors("broken"));
  }
}

TEST_F(FaultTest, TwoInstancesOnOneFolderAndAPlantedTemporaryLinkLoseNothing) {
  fs::create_directories(data_);
  const std::string outside = root_ + "/outside";
  { std::ofstream(outside) << "precious"; }
  for (const char* name : {"event-storage-path-3.dat.tmp", "preferences.json.tmp", "proto_info_storage.data.tmp"})
    fs::create_symlink(outside, data_ + "/" + name);
  EventCollector collector;
  collector.SetDefault(Answer::Status(503));  // everything stays stored and is rewritten often
  Game first(Args(collector, 6), Errors("first"));
  ASSERT_TRUE(WaitFor([&] { return collector.count() > 0; }, 20));
  Game second(Args(collector, 3), Errors("second"));
  EXPECT_EQ(second.Wait(60), 0) << Text(Errors("second"));
  EXPECT_EQ(first.Wait(120), 0) << Text(Errors("first"));
  EXPECT_NE(Text(Errors("second")).find("is in use by another running instance"), std::string::npos);
  EXPECT_EQ(Text(outside), "precious");
  EXPECT_TRUE(fs::is_symlink(data_ + "/preferences.json.tmp"));
  // The first instance's events are all in its file; the second's only went out or were kept in memory.
  std::vector<EventText> mustArrive = Stored(data_);
  EXPECT_FALSE(mustArrive.empty());
  std::vector<EventText> redelivered = Redeliver();
  ExpectAllArrivedInOrder(mustArrive, redelivered);
}

TEST_F(FaultTest, SigtermSavesEverythingAndExitsZeroASecondOneAtOnce) {
  EventCollector collector;
  collector.SetDefault(Answer::Hanging());
  {
    Game game(Args(collector, 30), Errors("term"));
    ASSERT_TRUE(WaitFor([&] { return game.Lines() >= 1; }, 30));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(10), 0) << Text(Errors("term"));
  }
  EXPECT_TRUE(engine::FileExists(data_ + "/preferences.json"));
  EXPECT_TRUE(engine::FileExists(data_ + "/proto_info_storage.data"));
  std::vector<EventText> mustArrive = Seen(collector);
  std::vector<EventText> stored = Stored(data_);
  mustArrive.insert(mustArrive.end(), stored.begin(), stored.end());
  EXPECT_FALSE(stored.empty());
  collector.ReleaseHanging();
  ExpectAllArrivedInOrder(mustArrive, Redeliver());

  EventCollector hanging;
  hanging.SetDefault(Answer::Hanging());
  Game game(Args(hanging, 30), Errors("twice"));
  ASSERT_TRUE(WaitFor([&] { return game.Lines() >= 1; }, 30));
  game.Signal(SIGTERM);
  game.Signal(SIGTERM);
  const int code = game.Wait(5);
  EXPECT_TRUE(code == 0 || code == 128 + SIGTERM) << code;
}

}  // namespace
