/*
 * Checks the GET and POST routines of Query end to end, over real sockets against an HTTP server
 * inside the test process. The fixture starts a routine on a component and steps the world until
 * it ends, while the server's own threads answer and record each request under a mutex. Tests then
 * compare two views: the result the callback stored and the requests the server saw. Further cases
 * cover a refused port, an unsupported scheme, routines stopped midway and an untrusted
 * certificate.
 */
#include "events/query.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"

using VARN::GameEventProto::Query;
using VARN::GameEventProto::Result;

namespace {

constexpr const char* kAppKey = "test-app-key-7f3c";

struct Host : engine::Component {};

// What the server saw of one request.
struct Seen {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;
};

// A real HTTP server on 127.0.0.1 with a few fixed answers; /hold answers only once released.
class TestServer {
 public:
  explicit TestServer(httplib::Server& server) : server_(server) {
    // Handlers run on the server's threads while the test thread reads, so the list is only
    // touched under the mutex.
    auto record = [this](const httplib::Request& request) {
      std::lock_guard lock(mutex_);
      seen_.push_back({request.method, request.path, request.body, request.headers});
      changed_.notify_all();
    };
    auto ok = [record](const httplib::Request& request, httplib::Response& response) {
      record(request);
      response.set_content("accepted", "text/plain");
    };
    server_.Get("/ok", ok);
    server_.Post("/ok", ok);
    auto empty = [record](const httplib::Request& request, httplib::Response& response) {
      record(request);
      response.status = 200;
    };
    server_.Get("/empty", empty);
    server_.Post("/empty", empty);
    auto fail = [record](const httplib::Request& request, httplib::Response& response) {
      record(request);
      response.status = 500;
      response.set_content("server body of the error", "text/plain");
    };
    server_.Get("/fail", fail);
    server_.Post("/fail", fail);
    // The request is recorded before this handler takes the lock, because record locks the same
    // non-recursive mutex. Waiting gives the mutex up, so seen() and Release() still work while an
    // answer is held. The 10 second limit ends the handler even if nobody releases it.
    server_.Post("/hold", [this, record](const httplib::Request& request, httplib::Response& response) {
      record(request);
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
      response.set_content("late", "text/plain");
    });
    // Binding happens here and not on the thread, so port_ is set before the constructor returns
    // and Url() can be used at once.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The order matters: a handler still held in /hold is let go first, then stop() makes the
  // listening call return, and only then can the join finish.
  ~TestServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path, const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Returns a copy made under the lock, so a test can walk through it while later requests are
  // still being added.
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  // Not owned: the server passed in must outlive this object, whose destructor still calls stop()
  // on it.
  httplib::Server& server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Seen> seen_;
  bool released_ = false;
};

class QueryTest : public ::testing::Test {
 protected:
  QueryTest() : server_(http_) { host_ = world_.CreateGameObject("query")->AddComponent<Host>(); }

  // Steps frames until `done` holds: at most 2500 frames, 2 ms of real time each.
  bool StepUntil(const std::function<bool()>& done) {
    // The condition is tested before each step, so one that already holds costs no frame. The real
    // sleep matters because the answers come from other threads and not from simulated time; 2500
    // sleeps of 2 ms allow at least 5 seconds.
    for (int frame = 0; frame < 2500; ++frame) {
      if (done()) return true;
      world_.Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Runs a routine to its end and gives the result its callback received, if any.
  std::optional<Result> Run(engine::Routine routine) {
    // An earlier result is not cleared here. A test that runs several requests and reads each
    // result has to reset result_ itself, or a routine that never calls back would seem to return
    // the previous one.
    auto handle = host_->StartCoroutine(std::move(routine));
    EXPECT_TRUE(StepUntil([&] { return !handle.running(); })) << "request never completed";
    return result_;
  }
  // The callback writes into the fixture through this; calls_ lets a test tell one call from none
  // or several.
  Query::Callback Keep() {
    return [this](const Result& result) {
      result_ = result;
      ++calls_;
    };
  }
  // Names match whatever their case, as httplib's header map ignores it. For a repeated header
  // only one value is returned, so tests that care about duplicates also check count().
  static std::string Header(const Seen& seen, const std::string& name) {
    auto it = seen.headers.find(name);
    return it == seen.headers.end() ? "(absent)" : it->second;
  }

  engine::World world_;
  Host* host_ = nullptr;
  // Must stay declared before server_, which keeps a reference to it: members are destroyed in
  // reverse, so the serving thread is joined before this object goes away.
  httplib::Server http_;
  TestServer server_;
  std::optional<Result> result_;
  int calls_ = 0;
};

// A loopback port that refuses connections for as long as this object lives: its socket stays
// bound but never listens, so no other server started meanwhile can take the port.
class ClosedPort {
 public:
  // The port in the address is left at 0, which makes the system choose a free one; getsockname
  // then reads back the choice. If any of the calls fails, port() stays 0, and the test asserts on
  // that before using it.
  ClosedPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~ClosedPort() {
    if (socket_ >= 0) ::close(socket_);
  }
  // A copy would close the same descriptor twice.
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

TEST_F(QueryTest, ReportsBodiesStatusesAndTransportFailures) {
  const ClosedPort refused;
  ASSERT_NE(refused.port(), 0);
  struct Case {
    const char* what;
    bool post;
    std::string url;
    bool success;
    std::string text;  // the body on success, a fragment of the error otherwise
  };
  // The fragments "onnect" and "rotocol" leave out the first letter, so they match whether or not
  // the message capitalises the word.
  const std::vector<Case> cases = {
      {"GET 200 with a body", false, server_.Url("/ok"), true, "accepted"},
      {"POST 200 with a body", true, server_.Url("/ok"), true, "accepted"},
      {"GET 200 with an empty body", false, server_.Url("/empty"), true, ""},
      {"POST 200 with an empty body", true, server_.Url("/empty"), true, ""},
      {"GET 500", false, server_.Url("/fail"), false, "500"},
      {"POST 500", true, server_.Url("/fail"), false, "500"},
      {"connection refused", true, "http://127.0.0.1:" + std::to_string(refused.port()) + "/ev", false, "onnect"},
      {"a scheme other than http", false, "file:///etc/hostname", false, "rotocol"},
  };
  engine::LogCapture log;
  for (const Case& c : cases) {
    // Cleared for each case, so that the checks below cannot pass on the result of the case
    // before.
    result_.reset();
    calls_ = 0;
    auto routine = c.post ? Query::POST(c.url, "{}", kAppKey, Keep()) : Query::GET(c.url, kAppKey, Keep());
    std::optional<Result> result = Run(std::move(routine));
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(calls_, 1) << c.what;
    EXPECT_EQ(result->IsSuccess(), c.success) << c.what;
    if (c.success) {
      // For the two empty-body cases the string must be present and empty; an absent response
      // would not compare equal to "".
      EXPECT_EQ(result->ResponseString(), c.text) << c.what;
      EXPECT_FALSE(result->ErrorString()) << c.what;
    } else {
      ASSERT_TRUE(result->ErrorString()) << c.what;
      EXPECT_NE(result->ErrorString()->find(c.text), std::string::npos) << c.what << ": " << *result->ErrorString();
      EXPECT_FALSE(result->ResponseString()) << c.what;
    }
  }
  EXPECT_EQ(engine::WebRequest::LiveCount(), 0);
  // The capture spans all the cases, so the key must stay out of the log on failures as well as on
  // successes.
  EXPECT_FALSE(log.Contains(kAppKey));
}

TEST_F(QueryTest, SendsTheStandardHeadersAndTheBodyAsIs) {
  const std::string version = engine::Application::version();
  // Escapes are not interpreted inside a raw string, so the two UTF-8 bytes of the accented letter
  // sit in an ordinary literal between two raw ones. The compiler joins the three, and the server
  // must receive exactly these bytes.
  const std::string batch = R"({"events":[{"event_type":"t","value":"caf)" "\xc3\xa9" R"("}]})";
  std::vector<std::string> order;
  // The hook sees the request with the standard headers already in place, so the order can be read
  // from there; the server's own map would not keep it.
  Run(Query::POST(server_.Url("/ok"), batch, kAppKey, Keep(), [&](engine::WebRequest& request) {
    for (const auto& header : request.requestHeaders()) order.push_back(header.first);
  }));
  Run(Query::GET(server_.Url("/ok"), kAppKey, Keep()));
  EXPECT_EQ(order, (std::vector<std::string>{"Content-Type", "X-Device-Type", "X-App-Version", "X-App-Key", "User-Agent"}));
  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, batch);
  EXPECT_EQ(seen[1].method, "GET");
  EXPECT_EQ(seen[1].body, "");
  for (const Seen& request : seen) {
    EXPECT_EQ(Header(request, "Content-Type"), "application/json");
    EXPECT_EQ(Header(request, "X-Device-Type"), "android");
    EXPECT_EQ(Header(request, "X-App-Version"), version);
    EXPECT_EQ(Header(request, "X-App-Key"), kAppKey);
    EXPECT_EQ(Header(request, "User-Agent"), engine::Application::identifier() + "-android-" + version);
    // Header() returns a single value, so a key sent twice would go unnoticed without this count.
    EXPECT_EQ(request.headers.count("X-App-Key"), 1u);
  }
}

TEST_F(QueryTest, PostLetsTheCallerOverrideHeadersGetIgnoresTheCallback) {
  bool getCalledIt = false;
  Run(Query::POST(server_.Url("/ok"), "{}", kAppKey, Keep(), [](engine::WebRequest& request) {
    request.SetRequestHeader("X-App-Key", "override");
    // The lower-case spelling checks that an override replaces the existing Content-Type
    // regardless of case.
    request.SetRequestHeader("content-type", "text/plain");
    request.SetRequestHeader("X-Extra", "1");
  }));
  Run(Query::GET(server_.Url("/ok"), kAppKey, Keep(), [&](engine::WebRequest&) { getCalledIt = true; }));
  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(Header(seen[0], "X-App-Key"), "override");
  EXPECT_EQ(seen[0].headers.count("X-App-Key"), 1u);
  EXPECT_EQ(Header(seen[0], "Content-Type"), "text/plain");
  EXPECT_EQ(Header(seen[0], "X-Extra"), "1");
  EXPECT_FALSE(getCalledIt);
  EXPECT_EQ(Header(seen[1], "X-App-Key"), kAppKey);
}

TEST_F(QueryTest, EmptyPostSendsAZeroLengthJsonBody) {
  Run(Query::POST(server_.Url("/ok"), "", kAppKey, Keep()));
  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "");
  EXPECT_EQ(Header(seen[0], "Content-Length"), "0");
  EXPECT_EQ(Header(seen[0], "Content-Type"), "application/json");
  ASSERT_TRUE(result_);
  EXPECT_TRUE(result_->IsSuccess());
}

TEST_F(QueryTest, PostWithoutCallbackReportsNothingAndGetNeedsOne) {
  // The failing path gives the routine an error to report with no callback to take it; it must
  // still finish and free its request.
  auto handle = host_->StartCoroutine(Query::POST(server_.Url("/fail"), "{}", kAppKey));
  EXPECT_TRUE(StepUntil([&] { return !handle.running(); }));
  EXPECT_EQ(server_.seen().size(), 1u);
  EXPECT_EQ(engine::WebRequest::LiveCount(), 0);
  // No routine is started here, so the exception has to come from the call to GET itself.
  EXPECT_THROW(Query::GET(server_.Url("/ok"), kAppKey, nullptr), std::runtime_error);
}

// Frames go on while the server holds its answer; stopping the routine, or destroying its
// owner, releases the request and no callback ever runs.
TEST_F(QueryTest, StoppedRoutineReleasesTheRequestAndCallsNothing) {
  // A second owner is needed because the two requests end differently: one routine is stopped by
  // its handle, the other loses its game object.
  auto* other = world_.CreateGameObject("other")->AddComponent<Host>();
  auto stopped = host_->StartCoroutine(Query::POST(server_.Url("/hold"), "{}", kAppKey, Keep()));
  other->StartCoroutine(Query::POST(server_.Url("/hold"), "{}", kAppKey, Keep()));
  // Both requests must have reached the server before anything is stopped; otherwise the test
  // might cancel routines that had sent nothing yet.
  ASSERT_TRUE(StepUntil([&] { return server_.seen().size() == 2; }));
  world_.StepFrames(10);
  EXPECT_EQ(engine::WebRequest::LiveCount(), 2);
  host_->StopCoroutine(stopped);
  engine::Destroy(&other->gameObject());
  world_.Step(1.0f / 60);
  EXPECT_EQ(engine::WebRequest::LiveCount(), 0);
  // Answers are let go only after both requests were dropped, so a callback that runs from here on
  // would be a late one.
  server_.Release();
  for (int frame = 0; frame < 100; ++frame) {  // give a late answer every chance to arrive
    world_.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(calls_, 0);
  EXPECT_EQ(world_.routineCount(), 0);
}

// A self-signed certificate for 127.0.0.1, written as PEM files into `folder`.
bool WriteSelfSignedCertificate(const std::filesystem::path& folder) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* certificate = X509_new();
  if (!key || !certificate) return false;
  // The version field counts from zero, so 2 means X.509 v3.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, which makes the certificate self-signed. Signing comes
  // last because the signature covers the fields set before it.
  X509_set_issuer_name(certificate, name);
  bool ok = X509_sign(certificate, key, EVP_sha256()) > 0;
  FILE* keyFile = std::fopen((folder / "key.pem").c_str(), "wb");
  FILE* certificateFile = std::fopen((folder / "cert.pem").c_str(), "wb");
  ok = ok && keyFile && certificateFile && PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr) &&
       PEM_write_X509(certificateFile, certificate);
  // Closing flushes the PEM text to disk, which has to happen before the server loads the files by
  // path.
  if (keyFile) std::fclose(keyFile);
  if (certificateFile) std::fclose(certificateFile);
  X509_free(certificate);
  EVP_PKEY_free(key);
  return ok;
}

TEST_F(QueryTest, HttpsRefusesAnUntrustedCertificate) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  auto folder = std::filesystem::temp_directory_path() / ("discarena-query-tls-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(WriteSelfSignedCertificate(folder));
  httplib::SSLServer tls((folder / "cert.pem").c_str(), (folder / "key.pem").c_str());
  ASSERT_TRUE(tls.is_valid());
  TestServer secure(tls);
  std::optional<Result> result = Run(Query::POST(secure.Url("/ok", "https"), "{}", kAppKey, Keep()));
  // The server read both files when it was constructed, so the folder can go before the
  // assertions, which may leave the test early.
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->IsSuccess());
  ASSERT_TRUE(result->ErrorString());
  EXPECT_NE(result->ErrorString()->find("certificate"), std::string::npos) << *result->ErrorString();
  // The handshake fails before any HTTP is sent, so no handler runs and the app key never reaches
  // this server.
  EXPECT_TRUE(secure.seen().empty());
}

}  // namespace
