// The HTTP service and the updater against a local HTTPS server whose certificate authority is
// made for the run; the test build routes the real host names to it.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include "authority.hpp"

#include <chrono>
#include <cstdio>

#include "http_module.hpp"
#include "messages.hpp"
#include "minisign.hpp"
#include "test_support.hpp"
#include "updater.hpp"

#include <curl/curl.h>
#include <sodium.h>

using namespace vantile;
using namespace vantile::shell;
namespace support = vantile::support;
using support::ModuleHarness;
using support::TempDir;

namespace {

using vantile::support::authority;

// One server for the whole suite: made once, killed at the end.
class LocalServer {
 public:
  // The static is built on the first call and destroyed at process exit, so every test shares one
  // server process and one root directory. Files that one test writes under root() are still there
  // for the next. If the constructor throws, the next call tries again, as the language requires
  // for local statics.
  static LocalServer& get() {
    static LocalServer server;
    return server;
  }
  // Returns a fresh copy each time, so a test can lower a bound or swap the port or the authority
  // without touching the settings other tests get.
  [[nodiscard]] HttpSettings settings() const {
    HttpSettings s;
    s.connect_to = {"::127.0.0.1:" + std::to_string(port_)};
    s.ca_file = dir_ / "ca.pem";
    // Short limits keep the tests against /stall quick. The one that measures time allows 15
    // seconds in all.
    s.stall_timeout_s = 2;
    s.connect_timeout_ms = 3000;
    return s;
  }
  [[nodiscard]] std::string root() const { return dir_ / "root"; }
  [[nodiscard]] const TempDir& dir() const { return dir_; }
  ~LocalServer() {
    // The guard matters: pid_ is -1 until a fork succeeds, and kill(-1) would signal every process
    // the user may signal. Waiting afterwards reaps the child, so no zombie is left.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

 private:
  // The steps depend on each other: the certificates must exist before the child starts, because
  // it gets their paths as arguments, and the port is known only once the child has printed it.
  LocalServer() {
    const std::string d = dir_.path();
    std::filesystem::create_directories(root());
    // The client checks the host name against this list, so a host used by a new test must be
    // added here. A wildcard covers one label: *.mzstatic.com matches is1-ssl.mzstatic.com but not
    // mzstatic.com. With example.com listed, a refusal of that host cannot be put down to its
    // certificate.
    std::string hosts =
        "DNS:itunes.apple.com,DNS:*.mzstatic.com,DNS:api.deezer.com,DNS:*.dzcdn.net,"
        "DNS:www.googleapis.com,DNS:oauth2.googleapis.com,DNS:updates.vantile.app,"
        "DNS:example.com";
    // Makes a self-signed authority, then a server key with its signing request, then signs the
    // request with the authority. The alternative names are added at the signing step through
    // ext.cnf. The commands are joined with &&, so the first failure makes the whole line fail and
    // the check below throws.
    std::string make = "cd " + d +
                       " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem "
                       "-days 1 -subj /CN=VantileTestCA >/dev/null 2>&1 && "
                       "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
                       "-subj /CN=localhost >/dev/null 2>&1 && "
                       "printf 'subjectAltName=" +
                       hosts +
                       "' > ext.cnf && "
                       "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
                       "-out server.pem -days 1 -extfile ext.cnf >/dev/null 2>&1";
    if (!support::sh(make)) throw std::runtime_error("openssl could not make the test authority");
    // The pipe becomes the child's standard output and carries one thing back: the line with the
    // port the server listens on.
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    // In the child, only a failed exec gets past execlp. It then leaves with _exit, which skips
    // the exit handlers and stream buffers inherited from the test process.
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      std::string script = std::string(VANTILE_TEST_DIR) + "/https_server.py";
      ::execlp("python3", "python3", script.c_str(), (d + "/server.pem").c_str(),
               (d + "/server.key").c_str(), root().c_str(), nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its write end by now. Otherwise a child that died without printing
    // would leave the read below waiting for ever instead of seeing the end of the pipe.
    std::string line;
    char c = 0;
    // Reads byte by byte up to the newline. A port has at most five digits, so the cap of 16 only
    // bounds unexpected output. A read interrupted by a signal is repeated; the end of the pipe or
    // an error stops the loop with whatever has arrived.
    while (line.size() < 16) {
      ssize_t n = ::read(out[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
      line += c;
    }
    ::close(out[0]);
    // atoi gives 0 for empty or non-numeric text, so a child that failed to start ends in the
    // throw below.
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) throw std::runtime_error("the test server did not start");
  }
  // Members are destroyed after the destructor's body has run, so the server is stopped before the
  // directory it serves from goes away.
  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Puts an HttpModule on the bridge, so the tests speak to it with the same command names and JSON
// as the page. The default argument is evaluated at each construction, and the first harness made
// that way also starts the server.
struct HttpHarness : ModuleHarness {
  explicit HttpHarness(HttpSettings settings = LocalServer::get().settings())
      : ModuleHarness(authority()) {
    bridge.add_module(std::make_shared<HttpModule>(main, std::move(settings)));
  }
  // Only prepares the request: a 200 carries the request's id as its JSON body, which fetch_send
  // then needs. Headers are a list of [name, value] pairs.
  BridgeResponse fetch(const std::string& url, const std::string& method = "GET",
                       Json headers = Json::array()) {
    return call("plugin:http|fetch",
                {{"clientConfig", {{"method", method}, {"url", url}, {"headers", headers}}}});
  }
  // fetch + fetch_send; the send's answer.
  BridgeResponse send(const std::string& url, Json headers = Json::array()) {
    // A refused fetch is returned as it is, so a caller sees a refusal from either step in the
    // same status and body.
    auto rid = fetch(url, "GET", std::move(headers));
    if (rid.status != 200) return rid;
    return call("plugin:http|fetch_send", {{"rid", support::json_of(rid)}});
  }
  // Takes the rid found in the send's answer, not the one fetch gave. Any status but 200 throws,
  // so an error text is never compared as if it were the body.
  std::string body(const Json& sent) {
    auto r = call("plugin:http|fetch_read_body", {{"rid", sent["rid"]}});
    if (r.status != 200) throw std::runtime_error(r.body);
    return r.body;
  }
};

TEST(HttpService, SendsAllowedRequestsAndAnswersStatusHeadersAndBody) {
  HttpHarness h;
  support::write_text(LocalServer::get().root() + "/search", R"({"resultCount":1})");
  // The host is written in capitals on purpose: it must still be in scope, and the url in the
  // answer must come back in lower case.
  Json sent = support::json_of(h.send("https://ITUNES.apple.com/search"));
  EXPECT_EQ(sent["status"], 200);
  EXPECT_EQ(sent["statusText"], "OK");
  EXPECT_EQ(sent["url"], "https://itunes.apple.com/search");
  bool found = false;
  for (const auto& pair : sent["headers"]) found = found || pair[0] == "X-Test";
  EXPECT_TRUE(found);
  EXPECT_EQ(h.body(sent), R"({"resultCount":1})");
  // A body is read once.
  EXPECT_EQ(h.call("plugin:http|fetch_read_body", {{"rid", sent["rid"]}}).status, 400);

  // The request body travels as the last argument, beside the JSON and not inside it. The /echo
  // path answers with a description of the request it received, so the checks below see what
  // reached the server and not what was meant to be sent.
  auto post = h.call("plugin:http|fetch",
                     {{"clientConfig",
                       {{"method", "POST"},
                        {"url", "https://oauth2.googleapis.com/echo"},
                        {"headers", Json::array({Json::array({"Content-Type", "text/plain"})})}}}},
                     std::string("code=abc"));
  Json echoed =
      support::json_of(h.call("plugin:http|fetch_send", {{"rid", support::json_of(post)}}));
  Json info = Json::parse(h.body(echoed));
  EXPECT_EQ(info["method"], "POST");
  EXPECT_EQ(info["body"], "code=abc");
}

TEST(HttpService, RefusesUrlsOutsideTheScopeBeforeSendingAnything) {
  HttpHarness h;
  // Each entry breaks a different rule: plain http, a host not in scope, the bare domain where
  // only subdomains count, a user name, an empty user name, another port, a backslash that URL
  // parsers read in different ways, and text that is no URL. The refusal must repeat the URL
  // exactly as it was given.
  for (const char* url :
       {"http://itunes.apple.com/search", "https://example.com/", "https://mzstatic.com/x",
        "https://user@api.deezer.com/", "https://@api.deezer.com/", "https://api.deezer.com:8443/",
        "https://itunes.apple.com\\@example.com/", "not a url"}) {
    auto r = h.fetch(url);
    EXPECT_EQ(r.status, 400) << url;
    EXPECT_EQ(r.body, std::string("url not allowed on the configured scope: ") + url);
  }
  // The counterpart of the bare mzstatic.com above: a subdomain is accepted.
  EXPECT_EQ(h.fetch("https://is1-ssl.mzstatic.com/image/x.jpg").status, 200);
  // A line break inside a value would end the header and begin a second one, here Host, so the
  // whole request is refused at fetch.
  auto bad_header = h.fetch("https://api.deezer.com/", "GET",
                            Json::array({Json::array({"X-A", "1\r\nHost: evil"})}));
  EXPECT_EQ(bad_header.status, 400);
  EXPECT_EQ(h.call("plugin:http|fetch", {{"clientConfig", {{"url", 5}}}}).body,
            "argumentos no válidos: «url» debe ser un texto");
}

TEST(HttpService, ChecksEveryRedirectAndKeepsCredentialsOnTheirHost) {
  HttpHarness h;
  // The target goes last in the query and unencoded, so it must not contain an ampersand of its
  // own.
  auto redirect = [](const std::string& to, int status = 302) {
    return "https://api.deezer.com/redirect?status=" + std::to_string(status) + "&to=" + to;
  };
  // To a host outside the scope, and to plain http: refused with the scope's message.
  for (const std::string to : {"https://example.com/echo", "http://api.deezer.com/echo"}) {
    // The first URL is within scope, so fetch accepts it and the refusal comes from the send, when
    // the redirect's target is checked. The message names the target, not the URL that was asked
    // for.
    auto r = h.send(redirect(to));
    EXPECT_EQ(r.status, 400) << to;
    EXPECT_EQ(r.body, "url not allowed on the configured scope: " + to);
  }
  const Json creds =
      Json::array({Json::array({"Authorization", "Bearer t"}), Json::array({"Cookie", "c=1"})});
  // Within the scope it is followed; the token goes along only while the host stays the same.
  Json same = support::json_of(h.send(redirect("/echo", 307), creds));
  // The relative target /echo is resolved against api.deezer.com, so the host is unchanged and the
  // token is still sent. The url in the answer is the one finally reached.
  Json info = Json::parse(h.body(same));
  EXPECT_EQ(info["headers"]["authorization"], "Bearer t");
  EXPECT_EQ(same["url"], "https://api.deezer.com/echo");
  // Both hosts are in scope, so the redirect is followed, but the host changes and both
  // Authorization and Cookie must be gone from the second request.
  Json other = support::json_of(h.send(redirect("https://www.googleapis.com/echo"), creds));
  info = Json::parse(h.body(other));
  EXPECT_EQ(info["host"], "www.googleapis.com");
  EXPECT_FALSE(info["headers"].contains("authorization"));
  EXPECT_FALSE(info["headers"].contains("cookie"));
}

TEST(HttpService, ARedirectsOwnBodyIsNeitherTheAnswerNorItsProgress) {
  // Download servers often answer a redirect with a page of their own; a package's progress
  // and size must be those of the package alone.
  std::atomic<bool> cancelled{false};
  std::size_t seen = 0;
  // Starts at -1 so that a progress callback that never ran cannot look like a real length.
  std::int64_t announced = -1;
  HttpRequest request;
  // The redirect carries 5000 bytes and the final answer 1000. If the first body were counted, the
  // total below would be 6000.
  request.url = "https://api.deezer.com/redirect?status=302&body=5000&to=/big?bytes=1000";
  // Calls http_perform directly, without the bridge. The first function is handed a URL and here
  // gives it back unchanged, so no scope applies; the last one is told the size of each piece and
  // the announced length.
  HttpResponse r = http_perform(
      request, [](const std::string& url) { return url; }, LocalServer::get().settings(), cancelled,
      [&](std::size_t length, std::int64_t content_length) {
        seen += length;
        announced = content_length;
      });
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body.size(), 1000u);
  EXPECT_EQ(seen, 1000u);
  EXPECT_EQ(announced, 1000);
}

TEST(HttpService, ABodyAboveTheBoundFailsTheSendAndOneWithinItArrivesWhole) {
  HttpSettings settings = LocalServer::get().settings();
  // The bound is inclusive: 100000 bytes arrive whole and 100001 fail the send. The bound must be
  // set before the harness is built, since the module takes its settings then.
  settings.max_body_bytes = 100000;
  HttpHarness h(settings);
  auto over = h.send("https://api.deezer.com/big?bytes=100001");
  EXPECT_EQ(over.status, 400);
  EXPECT_EQ(over.body, "La respuesta de api.deezer.com es demasiado grande");
  Json within = support::json_of(h.send("https://api.deezer.com/big?bytes=100000"));
  EXPECT_EQ(h.body(within).size(), 100000u);
}

TEST(HttpService, ABodyWithoutALengthIsCutAtTheBoundAndASinkKeepsNothingInMemory) {
  HttpSettings settings = LocalServer::get().settings();
  // The bound is 1 MiB (1048576 bytes) while the server offers 256 MiB with no length announced,
  // so the excess can only be noticed by counting what arrives.
  settings.max_body_bytes = std::size_t{1} << 20;
  std::atomic<bool> cancelled{false};
  std::size_t sunk = 0;
  HttpRequest request;
  request.url = "https://api.deezer.com/endless?bytes=" + std::to_string(std::size_t{256} << 20);
  // With a sink set, the body goes to this function piece by piece and the response's own body
  // stays empty. It returns true for every piece, so the stop tested here comes from the bound and
  // not from the sink.
  request.sink = [&](const std::uint8_t*, std::size_t n) {
    sunk += n;
    return true;
  };
  auto identity = [](const std::string& url) { return url; };
  auto start = std::chrono::steady_clock::now();
  // The call has to throw. Returning normally is itself the failure, recorded by ADD_FAILURE
  // without ending the test.
  try {
    (void)http_perform(request, identity, settings, cancelled);
    ADD_FAILURE() << "an endless body was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "La respuesta de api.deezer.com es demasiado grande");
  }
  // Stopped at the bound, long before the server had sent it all.
  EXPECT_LE(sunk, settings.max_body_bytes);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  request.url = "https://api.deezer.com/endless?bytes=300000";
  // The same request and sink are used again, so the count must restart. 300000 bytes are below
  // the 1048576 bound, so this time the body arrives whole.
  sunk = 0;
  HttpResponse r = http_perform(request, identity, settings, cancelled);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(sunk, 300000u);
  EXPECT_TRUE(r.body.empty());
}

TEST(HttpService, ASilentServerFailsTheCallInsteadOfHangingIt) {
  HttpHarness h;
  // The measured time covers the fetch and the send. The limit below is far above the configured 2
  // second stall, so it catches a hang without depending on a slow machine's exact timing.
  auto start = std::chrono::steady_clock::now();
  auto r = h.send("https://api.deezer.com/stall");
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 400);
  EXPECT_LT(took, std::chrono::seconds(15));
}

TEST(HttpService, CancelAndAGonePageStillAnswerEveryPendingSendOnce) {
  HttpHarness h;
  auto rid = support::json_of(h.fetch("https://api.deezer.com/stall"));
  std::optional<BridgeResponse> answer;
  int answers = 0;
  // The request is built by hand because h.call returns only once it has the answer, and this test
  // has to cancel while the send is still pending.
  BridgeRequest r;
  r.method = "POST";
  // The command name is percent-encoded in the path: %3A is the colon and %7C the bar, giving
  // plugin:http|fetch_send.
  r.uri = "ipc://localhost/plugin%3Ahttp%7Cfetch_send";
  r.content_type = "application/json";
  r.body = Json{{"rid", rid}}.dump();
  r.page_uri = "vantile://localhost/index.html";
  r.window_label = "main";
  h.bridge.handle(r, [&](BridgeResponse resp) {
    ++answers;
    answer = std::move(resp);
  });
  EXPECT_EQ(support::json_of(h.call("plugin:http|fetch_cancel", {{"rid", rid}})), nullptr);
  // The answer is delivered by running the main loop on this thread. The number of rounds is
  // limited, so a lost answer fails the assertion below instead of blocking the suite.
  for (int i = 0; i < 100 && !answer; ++i) h.main->wait_and_run(50);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "petición cancelada");

  // The page goes away mid-call: the send is still answered, exactly once.
  auto rid2 = support::json_of(h.fetch("https://api.deezer.com/stall"));
  // Without the reset the wait loop below would stop at once on the first half's answer. The
  // counter is kept, so it covers both halves.
  answer.reset();
  r.body = Json{{"rid", rid2}}.dump();
  h.bridge.handle(r, [&](BridgeResponse resp) {
    ++answers;
    answer = std::move(resp);
  });
  h.bridge.page_reset();
  for (int i = 0; i < 100 && !answer; ++i) h.main->wait_and_run(50);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  // Runs whatever is still queued before counting, so that a late second answer would show. Two
  // sends were made through handle, so exactly two answers are expected.
  h.main->run_all();
  EXPECT_EQ(answers, 2);
  // A cancelled request, asked again, fails at once.
  auto rid3 = support::json_of(h.fetch("https://api.deezer.com/x"));
  (void)h.call("plugin:http|fetch_cancel", {{"rid", rid3}});
  // Here the cancel comes before the send, and the id is still known: the answer is the
  // cancellation text.
  EXPECT_EQ(h.call("plugin:http|fetch_send", {{"rid", rid3}}).body, "petición cancelada");
}

TEST(Messages, EveryLibcurlCodeAndSystemErrorReadsInSpanish) {
  const std::string host = "updates.vantile.app";
  struct Case {
    int code;
    std::string text;
  };
  // One entry for each text with its own wording, then CURLE_UNKNOWN_OPTION for the general
  // fallback, which must still name the host and give libcurl's number, 48.
  const Case cases[] = {
      {CURLE_COULDNT_RESOLVE_HOST, "No se encuentra " + host + ": revisa la conexión a internet"},
      {CURLE_COULDNT_CONNECT, host + " no acepta la conexión"},
      {CURLE_OPERATION_TIMEDOUT, host + " no responde"},
      {CURLE_PEER_FAILED_VERIFICATION, "El certificado de " + host + " no es de confianza"},
      {CURLE_SSL_CONNECT_ERROR, "No se pudo abrir una conexión segura con " + host},
      {CURLE_TOO_MANY_REDIRECTS, host + " redirige demasiadas veces"},
      {CURLE_FILESIZE_EXCEEDED, "La respuesta de " + host + " es demasiado grande"},
      {CURLE_ABORTED_BY_CALLBACK, "petición cancelada"},
      {CURLE_UNKNOWN_OPTION, "No se pudo hablar con " + host + " (error 48 de libcurl)"},
  };
  for (const auto& c : cases) EXPECT_EQ(messages::network_failure(c.code, host), c.text);
  // CURL_LAST marks the end of libcurl's list in the header being compiled against, so codes added
  // by a newer libcurl are tested as well. Code 0 is success and is left out.
  for (int code = 1; code < CURL_LAST; ++code) {
    std::string text = messages::network_failure(code, host);
    EXPECT_EQ(support::english_in(text), "") << code << ": " << text;
    // The cancellation text is the same for every server, so it is the one message that need not
    // name the host.
    if (code != CURLE_ABORTED_BY_CALLBACK) {
      EXPECT_NE(text.find(host), std::string::npos) << code;
    }
  }
  // With no host to name, the sentence falls back to a general subject.
  EXPECT_EQ(messages::network_failure(CURLE_OPERATION_TIMEDOUT, ""), "el servidor no responde");
  EXPECT_EQ(messages::file_failure("leer", "/a/b.png", ENOENT),
            "No se pudo leer /a/b.png: no existe");
  EXPECT_EQ(messages::errno_text(EACCES), "no tienes permiso");
  // 4095 is no error number of the system, so the text must fall back to the number itself.
  EXPECT_EQ(messages::errno_text(4095), "error 4095 del sistema");
  // Covers 1 to 133, the range of Linux error numbers.
  for (int code = 1; code < 134; ++code) {
    EXPECT_EQ(support::english_in(messages::errno_text(code)), "") << code;
  }
}

TEST(HttpService, NetworkFailuresReachThePageInSpanishNamingTheHost) {
  const LocalServer& server = LocalServer::get();
  int closed_port = 0;
  {
    // A port that was just free: nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, which asks the kernel for any free port;
    // getsockname then tells which one it chose. The socket is bound but never listens, and is
    // closed at the end of the block.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    closed_port = ntohs(a.sin_port);
    ::close(fd);
  }
  HttpSettings refused = server.settings();
  refused.connect_to = {"::127.0.0.1:" + std::to_string(closed_port)};
  // An authority of its own, which did not sign the server's certificate.
  TempDir other;
  ASSERT_TRUE(support::sh("cd " + other.path() +
                          " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out "
                          "ca.pem -days 1 -subj /CN=Otra >/dev/null 2>&1"));
  HttpSettings untrusted = server.settings();
  // Only the trusted authority changes and the server stays the same, so the connection opens and
  // fails at the certificate check.
  untrusted.ca_file = other / "ca.pem";
  HttpSettings one_hop = server.settings();
  one_hop.max_redirects = 1;
  struct Case {
    const char* name;
    HttpSettings settings;
    std::string url;
    std::string message;
  };
  // The inner target is encoded twice because each hop decodes it once: the first redirect leads
  // to /redirect?to=%2Fecho and the second to /echo. That takes two redirects, one more than
  // one_hop allows.
  const std::string twice = "https://api.deezer.com/redirect?to=%2Fredirect%3Fto%3D%252Fecho";
  const Case cases[] = {
      {"refused", refused, "https://api.deezer.com/x", "api.deezer.com no acepta la conexión"},
      {"untrusted", untrusted, "https://api.deezer.com/x",
       "El certificado de api.deezer.com no es de confianza"},
      {"silent", server.settings(), "https://itunes.apple.com/stall",
       "itunes.apple.com no responde"},
      {"redirects", one_hop, twice, "api.deezer.com redirige demasiadas veces"},
  };
  for (const auto& c : cases) {
    // Each case needs its own harness, because the settings are moved into the module when it is
    // made.
    HttpHarness h(c.settings);
    auto r = h.send(c.url);
    EXPECT_EQ(r.body, c.message) << c.name;
    EXPECT_EQ(support::english_in(r.body), "") << c.name;
  }

  // The about dialog's failed check: what the updater answers when its server is not there.
  UpdaterSettings s;
  s.endpoint = "https://updates.vantile.app/update/{{target}}/{{arch}}/{{current_version}}";
  s.current_version = "0.1.3";
  // The updater carries HTTP settings of its own, so the closed port has to be given here too.
  s.http = refused;
  ModuleHarness h(authority());
  h.bridge.add_module(
      std::make_shared<UpdaterModule>(s, h.main, [](std::uint64_t, const Json&) {}));
  auto checked = h.call("plugin:updater|check", Json::object());
  EXPECT_EQ(checked.body, "updates.vantile.app no acepta la conexión");
}

// A key pair and signatures made with minisign for the run.
struct Signer {
  TempDir dir;
  std::string pubkey_b64;
  // The -W option makes a key without a password, so signing can run with nobody to type one. The
  // name only sets the file names.
  explicit Signer(const std::string& name = "k") {
    std::string d = dir.path();
    if (!support::sh("cd " + d + " && minisign -G -W -p " + name + ".pub -s " + name +
                     ".key >/dev/null 2>&1")) {
      throw std::runtime_error("minisign -G failed");
    }
    // The whole .pub file, comment line included, is what gets encoded, not just the key's own
    // line.
    std::string pub = support::read_text(d + "/" + name + ".pub");
    std::vector<std::uint8_t> bytes(pub.begin(), pub.end());
    // sodium_bin2base64 aborts if the buffer is too small. Base64 needs four characters for every
    // three bytes plus a final null: 100 bytes need 137, and this gives 204.
    std::string b64(bytes.size() * 2 + 4, '\0');
    sodium_bin2base64(b64.data(), b64.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // Assigning from c_str() stops at the terminating null and so drops the unused end of the
    // buffer.
    pubkey_b64 = b64.c_str();
    key_ = d + "/" + name + ".key";
  }
  // The .minisig text of `file`, whose trusted comment names the version it is.
  std::string sign(const std::string& file, const std::string& comment = "vantile 0.2.0") const {
    // The comment is placed between single quotes in a shell command, so it must not contain one.
    // Every call overwrites the .minisig beside the file; callers keep the returned text, which is
    // how one file can have several signatures at once.
    if (!support::sh("minisign -S -s " + key_ + " -m " + file + " -x " + file + ".minisig -t '" +
                     comment + "' </dev/null >/dev/null 2>&1")) {
      throw std::runtime_error("minisign -S failed");
    }
    return support::read_text(file + ".minisig");
  }

 private:
  std::string key_;
};

struct UpdaterHarness : ModuleHarness {
  TempDir install;
  // Members are initialised in the order they are declared, so install must stay above program,
  // whose initialiser uses it.
  std::string program = install / "vantile";
  std::vector<Json> events;
  explicit UpdaterHarness(const std::string& pubkey) : ModuleHarness(authority()) {
    // A known content to compare with: a test that expects no change reads this text back.
    support::write_text(program, "old program");
    UpdaterSettings s;
    s.endpoint = "https://updates.vantile.app/update/{{target}}/{{arch}}/{{current_version}}";
    s.pubkey = pubkey;
    s.current_version = "0.1.3";
    s.install_path = program;
    s.http = LocalServer::get().settings();
    bridge.add_module(
        std::make_shared<UpdaterModule>(s, main, [this](std::uint64_t cb, const Json& m) {
          // Every test passes 7 as onEvent, so the module must hand back that same number with
          // each event.
          EXPECT_EQ(cb, 7u);
          events.push_back(m);
        }));
  }
};

// Publishes `package` as `version` with `signature` on the local update server, at `url`.
void publish(const std::string& package, const std::string& signature,
             const std::string& version = "0.2.0",
             const std::string& url = "https://updates.vantile.app/pkg") {
  // Each call overwrites the one package and the one announcement on the shared server, so it must
  // come before the check that is to see it. The package is stored as /pkg whatever `url` says;
  // `url` changes only what the announcement points to.
  const std::string root = LocalServer::get().root();
  std::filesystem::create_directories(root + "/update/linux/x86_64");
  support::write_text(root + "/pkg", package);
  std::vector<std::uint8_t> sig(signature.begin(), signature.end());
  std::string b64(sig.size() * 2 + 4, '\0');
  sodium_bin2base64(b64.data(), b64.size(), sig.data(), sig.size(), sodium_base64_VARIANT_ORIGINAL);
  Json answer = {{"version", version},
                 {"notes", "Novedades"},
                 {"pub_date", "2026-12-01T00:00:00Z"},
                 {"url", url},
                 {"signature", b64.c_str()}};
  // The file's path is the endpoint with its placeholders filled for version 0.1.3, the version
  // the harness says is running. A harness with another current version would not find it.
  support::write_text(root + "/update/linux/x86_64/0.1.3", answer.dump());
}

TEST(Updater, FillsTheEndpointsPlaceholders) {
  UpdaterSettings s;
  s.endpoint = "https://u.example/update/{{target}}/{{arch}}/{{current_version}}";
  s.current_version = "0.1.3";
  EXPECT_EQ(update_url(s), "https://u.example/update/linux/x86_64/0.1.3");
}

TEST(Updater, AGoodPackageIsVerifiedThenReplacesTheProgram) {
  Signer signer;
  const std::string package(300000, 'N');
  support::write_text(LocalServer::get().dir() / "good", package);
  // The default trusted comment, "vantile 0.2.0", matches the default published version. The
  // install depends on that match.
  publish(package, signer.sign(LocalServer::get().dir() / "good"));
  UpdaterHarness h(signer.pubkey_b64);
  Json found = support::json_of(h.call("plugin:updater|check", Json::object()));
  EXPECT_EQ(found["version"], "0.2.0");
  EXPECT_EQ(found["currentVersion"], "0.1.3");
  EXPECT_EQ(found["body"], "Novedades");
  auto installed =
      h.call("plugin:updater|download_and_install", {{"rid", found["rid"]}, {"onEvent", 7}});
  ASSERT_EQ(installed.status, 200) << installed.body;
  // Events are delivered through the main loop, so the queue is emptied before they are counted.
  h.main->run_all();
  EXPECT_EQ(support::read_text(h.program), package);
  struct stat st {};
  ASSERT_EQ(::stat(h.program.c_str(), &st), 0);
  // The replacement has to be executable by its owner, or the program could not be started again.
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  // At least a Started, one Progress and a Finished. How many Progress events there are depends on
  // how the data arrives, so only their sum is compared, further down.
  ASSERT_GE(h.events.size(), 3u);
  EXPECT_EQ(h.events.front()["event"], "Started");
  EXPECT_EQ(h.events.front()["data"]["contentLength"], package.size());
  EXPECT_EQ(h.events.back()["event"], "Finished");
  std::size_t total = 0;
  for (const auto& e : h.events) {
    if (e["event"] == "Progress") total += e["data"]["chunkLength"].get<std::size_t>();
  }
  EXPECT_EQ(total, package.size());
  // The program is the only entry left in its directory: no partial download or backup stays
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.install.path()), {}), 1);
}

TEST(Updater, ABadSignatureChangesNothing) {
  Signer signer;
  Signer other("other");
  const std::string package(1000, 'P');
  const std::string file = LocalServer::get().dir() / "signed";
  support::write_text(file, package);
  std::string good = signer.sign(file);
  // Signing the same file again replaces the .minisig on disk, but `good` already holds the first
  // key's text.
  std::string wrong_key = other.sign(file);
  struct Case {
    const char* name;
    std::string served;
    std::string signature;
  };
  // One part is wrong in each case: the bytes served, the key that signed them, or the signature's
  // text, cut to half its length.
  const Case cases[] = {
      {"tampered package", package + "x", good},
      {"another key", package, wrong_key},
      {"truncated signature", package, good.substr(0, good.size() / 2)},
  };
  for (const auto& c : cases) {
    publish(c.served, c.signature);
    UpdaterHarness h(signer.pubkey_b64);
    // The check still finds the update, because the refusal is expected only from the install.
    Json found = support::json_of(h.call("plugin:updater|check", Json::object()));
    auto r = h.call("plugin:updater|download_and_install", {{"rid", found["rid"]}, {"onEvent", 7}});
    EXPECT_EQ(r.status, 400) << c.name;
    EXPECT_EQ(support::read_text(h.program), "old program") << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.install.path()), {}), 1)
        << c.name;
  }
}

TEST(Updater, OnlyThePackageSignedAsTheAnnouncedVersionIsInstalled) {
  Signer signer;
  const std::string package(2000, 'V');
  const std::string file = LocalServer::get().dir() / "versioned";
  support::write_text(file, package);
  // The package is really signed as 0.1.2 and the comment is edited afterwards. Both texts are 13
  // characters long, so nothing else moves. minisign also signs the trusted comment, so the
  // refusal is about the comment and not about the version it now shows.
  std::string tampered_comment = signer.sign(file, "vantile 0.1.2");
  tampered_comment.replace(tampered_comment.find("vantile 0.1.2"), 13, "vantile 0.2.0");
  struct Case {
    const char* name;
    std::string signature;
    const char* refusal;  // nullptr: installed
  };
  const Case cases[] = {
      {"the announced version", signer.sign(file, "vantile 0.2.0"), nullptr},
      {"an older package replayed", signer.sign(file, "vantile 0.1.2"),
       "el paquete firmado no es el de la versión 0.2.0 anunciada"},
      {"the running version replayed", signer.sign(file, "vantile 0.1.3"),
       "el paquete firmado no es el de la versión 0.2.0 anunciada"},
      {"no version signed", signer.sign(file, "vantile"),
       "el paquete firmado no es el de la versión 0.2.0 anunciada"},
      {"minisign's own comment", signer.sign(file, "timestamp:1	file:versioned"),
       "el paquete firmado no es el de la versión 0.2.0 anunciada"},
      {"a prefix only", signer.sign(file, "vantile 0.2.0.1"),
       "el paquete firmado no es el de la versión 0.2.0 anunciada"},
      {"the comment changed after signing", tampered_comment,
       "el comentario de la firma no es válido"},
  };
  for (const auto& c : cases) {
    publish(package, c.signature);
    UpdaterHarness h(signer.pubkey_b64);
    Json found = support::json_of(h.call("plugin:updater|check", Json::object()));
    ASSERT_EQ(found["version"], "0.2.0") << c.name;
    auto r = h.call("plugin:updater|download_and_install", {{"rid", found["rid"]}, {"onEvent", 7}});
    h.main->run_all();
    if (c.refusal == nullptr) {
      EXPECT_EQ(r.status, 200) << c.name << ": " << r.body;
      EXPECT_EQ(support::read_text(h.program), package) << c.name;
    } else {
      EXPECT_EQ(r.body, c.refusal) << c.name;
      EXPECT_EQ(support::read_text(h.program), "old program") << c.name;
      // Only Finished is ruled out after a refusal; other events are not checked.
      for (const auto& e : h.events) EXPECT_NE(e["event"], "Finished") << c.name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.install.path()), {}), 1)
        << c.name;
  }
}

TEST(Updater, APackageAboveTheBoundOrOutsideTheUpdateServerChangesNothing) {
  Signer signer;
  const std::string package(300000, 'B');
  const std::string file = LocalServer::get().dir() / "bounded";
  support::write_text(file, package);
  const std::string signature = signer.sign(file);
  struct Case {
    const char* name;
    std::string url;
    std::size_t bound;
    const char* refusal;
    // True when the check itself refuses, so there is no rid to install from and the loop goes on
    // to the next case.
    bool at_check;
  };
  const std::string far = std::to_string(std::size_t{256} << 20);
  // The package has 300000 bytes, so 100000 is too small for it, and 1 << 20 is passed by the 256
  // MiB body. The last two bounds, 1 << 30, are far above the package, so only the rule about
  // hosts can refuse it.
  const Case cases[] = {
      {"announced above the bound", "https://updates.vantile.app/pkg", 100000,
       "La respuesta de updates.vantile.app es demasiado grande", false},
      {"sent without a length, past the bound", "https://updates.vantile.app/endless?bytes=" + far,
       1 << 20, "La respuesta de updates.vantile.app es demasiado grande", false},
      {"on another host", "https://api.deezer.com/pkg", 1 << 30,
       "dirección fuera del servidor de actualizaciones: https://api.deezer.com/pkg", true},
      {"redirected to another host",
       "https://updates.vantile.app/redirect?to=https://api.deezer.com/pkg", 1 << 30,
       "dirección fuera del servidor de actualizaciones: https://api.deezer.com/pkg", false},
  };
  for (const auto& c : cases) {
    publish(package, signature, "0.2.0", c.url);
    UpdaterHarness h(signer.pubkey_b64);
    auto r = h.call("plugin:updater|check", Json::object());
    if (c.at_check) {
      EXPECT_EQ(r.body, c.refusal) << c.name;
      continue;
    }
    Json found = support::json_of(r);
    ASSERT_TRUE(found.is_object()) << c.name;
    // The harness's settings are taken when it is made: a smaller bound needs its own.
    UpdaterSettings s;
    s.endpoint = "https://updates.vantile.app/update/{{target}}/{{arch}}/{{current_version}}";
    s.pubkey = signer.pubkey_b64;
    s.current_version = "0.1.3";
    // The second module is pointed at the first harness's program, so the checks on h below cover
    // what this one does.
    s.install_path = h.program;
    s.http = LocalServer::get().settings();
    s.http.max_body_bytes = c.bound;
    ModuleHarness bounded(authority());
    bounded.bridge.add_module(
        std::make_shared<UpdaterModule>(s, bounded.main, [](std::uint64_t, const Json&) {}));
    // The check is repeated so that the rid comes from the module that will do the install.
    Json again = support::json_of(bounded.call("plugin:updater|check", Json::object()));
    auto installed = bounded.call("plugin:updater|download_and_install",
                                  {{"rid", again["rid"]}, {"onEvent", 7}});
    bounded.main->run_all();
    EXPECT_EQ(installed.body, c.refusal) << c.name;
    EXPECT_EQ(support::read_text(h.program), "old program") << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.install.path()), {}), 1)
        << c.name;
  }
}

TEST(Updater, NoUpdateIsNullAndAnOlderVersionIsNoUpdate) {
  const std::string root = LocalServer::get().root();
  std::filesystem::create_directories(root + "/update/linux/x86_64");
  // The root is shared, so an announcement published by an earlier test may still be there and has
  // to go first.
  std::filesystem::remove(root + "/update/linux/x86_64/0.1.3");
  support::write_text(root + "/update/linux/x86_64/0.1.3.204", "");
  UpdaterHarness h("unused");
  EXPECT_TRUE(support::json_of(h.call("plugin:updater|check", Json::object())).is_null());
  std::filesystem::remove(root + "/update/linux/x86_64/0.1.3.204");
  // 0.1.2 is older than the running 0.1.3, so the check answers null, and the signature that could
  // not be valid raises no error.
  support::write_text(
      root + "/update/linux/x86_64/0.1.3",
      R"({"version":"0.1.2","url":"https://updates.vantile.app/pkg","signature":"x"})");
  EXPECT_TRUE(support::json_of(h.call("plugin:updater|check", Json::object())).is_null());
  // An answer that is not JSON must be reported as an error and not taken for "no update".
  support::write_text(root + "/update/linux/x86_64/0.1.3", "[[[");
  EXPECT_EQ(h.call("plugin:updater|check", Json::object()).body,
            "respuesta de actualización no válida");
}

}  // namespace
