// The bridge end to end without a web view: permission check, argument parsing, routing,
// answers and events.
#include "bridge.hpp"

#include <gtest/gtest.h>

#include "authority.hpp"

#include <optional>
#include <stdexcept>

#include "events.hpp"

using namespace vantile;
using namespace vantile::shell;

namespace {

using vantile::support::authority;

// A store module that answers "get" with its arguments, "set" with bytes, and throws on "clear".
class EchoStore : public Module {
 public:
  // The middle part of a key: plugin:store|get goes to the module named store as command get.
  std::string_view name() const override { return "store"; }
  // Records the call before looking at the command, so last shows that a call got this far even
  // when it then throws. False means the command is unknown here, true that it was answered.
  bool invoke(const Call& call, const Reply& reply) override {
    last = call;
    if (call.command == "get") {
      reply(call.args);
      reply(Json("ignored"));  // a second answer is dropped
    } else if (call.command == "set") {
      reply(Bytes{call.body ? std::vector<std::uint8_t>(call.body->begin(), call.body->end())
                            : std::vector<std::uint8_t>{}});
    } else if (call.command == "clear") {
      throw std::runtime_error("el almacén está bloqueado");
    } else {
      return false;
    }
    return true;
  }
  std::optional<Call> last;
};

// The callbacks set up in the constructor capture this, so a Harness has to stay where it was
// built.
struct Harness {
  Bridge bridge{authority()};
  std::shared_ptr<EchoStore> store = std::make_shared<EchoStore>();
  EventHub hub;
  std::vector<std::string> scripts;
  std::vector<std::string> own_calls;

  Harness() {
    bridge.add_module(store);
    bridge.add_module(std::make_shared<EventModule>(hub));
    hub.set_runner([this](const std::string& s) { scripts.push_back(s); });
    bridge.set_command_handler([this](const Call& call, const Reply& reply) {
      // Noted before the key is compared, so an empty own_calls proves the handler was not reached
      // at all. Returning false for another key leads to the "not found" message.
      own_calls.push_back(call.key);
      if (call.key != "take_pending_open") return false;
      reply(Json(nullptr));
      return true;
    });
  }

  // The defaults describe the application's own page in the window main. The key is joined to the
  // URI unchanged, so the caller encodes ':' as %3A and '|' as %7C.
  BridgeResponse call(const std::string& encoded_key, const std::string& body = "{}",
                      const std::string& page = "vantile://localhost/index.html",
                      const std::string& window = "main") const {
    BridgeRequest r;
    r.method = "POST";
    r.uri = "ipc://localhost/" + encoded_key;
    r.content_type = "application/json";
    r.body = body;
    r.page_uri = page;
    r.window_label = window;
    return send(r);
  }

  // Expects exactly one answer, given before handle returns: the callback writes to locals by
  // reference and the count is read straight after. EchoStore's double reply to get is therefore
  // checked here as well. With no answer the expectation fails and a default response is returned.
  BridgeResponse send(const BridgeRequest& r) const {
    std::optional<BridgeResponse> out;
    int answers = 0;
    bridge.handle(r, [&](BridgeResponse resp) {
      ++answers;
      out = std::move(resp);
    });
    EXPECT_EQ(answers, 1);
    return out.value_or(BridgeResponse{});
  }
};

std::string header(const BridgeResponse& r, const std::string& name) {
  for (const auto& [n, v] : r.headers) {
    if (n == name) return v;
  }
  return {};
}

struct FailCase {
  const char* key;  // percent-encoded as sent
  const char* body;
  const char* page;
  const char* message;
};

class Failures : public testing::TestWithParam<FailCase> {};

TEST_P(Failures, AnswerOneMessageAsPlainText) {
  Harness h;
  const FailCase& c = GetParam();
  BridgeResponse r = h.call(c.key, c.body, c.page);
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.content_type, "text/plain; charset=utf-8");
  EXPECT_EQ(r.body, c.message);
  // The allowed origin stays the application's own, also in the cases where the page is a foreign
  // one.
  EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "vantile://localhost");
  EXPECT_EQ(header(r, "Cache-Control"), "no-store");
}

constexpr const char* kApp = "vantile://localhost/index.html";

INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    testing::Values(
        FailCase{"plugin%3Aprocess%7Cexit", "{}", kApp,
                 "Command plugin:process|exit not allowed by ACL"},
        FailCase{"plugin%3Anope%7Cx", "{}", kApp, "Command plugin:nope|x not allowed by ACL"},
        FailCase{"plugin%3Afs%7Cread_file", "{}", kApp,
                 "comando no disponible: plugin:fs|read_file"},
        FailCase{"plugin%3Astore%7Cclear", "{}", kApp, "el almacén está bloqueado"},
        FailCase{"no_such_command", "{}", kApp, "Command no_such_command not found"},
        // Pages that are not the application's own get the list's refusal, own commands too.
        FailCase{"take_pending_open", "{}", "https://evil.example/",
                 "Command take_pending_open not allowed by ACL"},
        FailCase{"plugin%3Astore%7Cget", "{}", "vantile://localhost.evil/",
                 "Command plugin:store|get not allowed by ACL"},
        FailCase{"plugin%3Astore%7Cget", "{}", "", "Command plugin:store|get not allowed by ACL"},
        FailCase{"plugin%3Astore%7Cget", "{", kApp,
                 "argumentos no válidos: el JSON no se puede leer"},
        FailCase{"plugin%3Astore%7Cget", "[1]", kApp,
                 "argumentos no válidos: se esperaba un objeto y llegó array"},
        FailCase{"plugin%3Astore%7Cget", "\"x\"", kApp,
                 "argumentos no válidos: se esperaba un objeto y llegó string"}));

TEST(Bridge, RefusesBeforeParsingAndBeforeAnyCommandRuns) {
  Harness h;
  // The body is not valid JSON, yet the answer is the permission refusal, so that check comes
  // first.
  EXPECT_EQ(h.call("take_pending_open", "not json", "https://evil.example/").body,
            "Command take_pending_open not allowed by ACL");
  EXPECT_TRUE(h.own_calls.empty());
  // The page and key are accepted in other tests; here the window label makes the difference.
  EXPECT_EQ(h.call("plugin%3Astore%7Cget", "{}", kApp, "other").status, 400);
  EXPECT_FALSE(h.store->last);
}

TEST(Bridge, ForeignOriginHeaderIsRefusedEvenFromTheAppPage) {
  Harness h;
  BridgeRequest r;
  r.method = "POST";
  r.uri = "ipc://localhost/take_pending_open";
  r.body = "{}";
  r.page_uri = kApp;
  r.window_label = "main";
  r.origin_header = "https://evil.example";
  EXPECT_EQ(h.send(r).body, "Command take_pending_open not allowed by ACL");
  // The same request passes once the header names the application's origin, so the refusal above
  // came from that header alone.
  r.origin_header = "vantile://localhost";
  EXPECT_EQ(h.send(r).status, 200);
}

TEST(Bridge, ValuesAndBytesGoBackWithTheirTypes) {
  Harness h;
  BridgeResponse v = h.call("plugin%3Astore%7Cget", R"({"key":"recorridoVisto","n":1})");
  EXPECT_EQ(v.status, 200);
  EXPECT_EQ(v.content_type, "application/json");
  EXPECT_EQ(Json::parse(v.body), Json::parse(R"({"key":"recorridoVisto","n":1})"));
  EXPECT_EQ(h.store->last->module, "store");
  EXPECT_EQ(h.store->last->window_label, "main");

  // An empty body counts as an empty object and is not a parse error.
  BridgeResponse empty = h.call("plugin%3Astore%7Cget", "");
  EXPECT_EQ(empty.body, "{}");
  EXPECT_EQ(h.call("take_pending_open").body, "null");

  BridgeRequest raw;
  raw.method = "POST";
  raw.uri = "ipc://localhost/plugin%3Astore%7Cset";
  raw.content_type = "application/octet-stream";
  // Raw bytes take up the body here, so the arguments travel percent-encoded in a header; this one
  // decodes to {"path":"/a/b.png"}.
  raw.args_header = "%7B%22path%22%3A%22%2Fa%2Fb.png%22%7D";
  // The explicit length keeps the zero byte: built from the literal alone, the string would end
  // after 4 of its 6 bytes.
  raw.body = std::string("\x89PNG\0\1", 6);
  raw.page_uri = kApp;
  raw.window_label = "main";
  BridgeResponse b = h.send(raw);
  EXPECT_EQ(b.status, 200);
  EXPECT_EQ(b.content_type, "application/octet-stream");
  EXPECT_EQ(b.body, raw.body);
  EXPECT_EQ(h.store->last->args, Json::parse(R"({"path":"/a/b.png"})"));
}

TEST(Bridge, PreflightIsAnsweredAndOtherMethodsRefused) {
  Harness h;
  BridgeRequest r;
  r.method = "OPTIONS";
  r.uri = "ipc://localhost/plugin%3Astore%7Cget";
  // Page and window are left unset, so a preflight gets its 204 without having to pass as the
  // application's page.
  BridgeResponse pre = h.send(r);
  EXPECT_EQ(pre.status, 204);
  EXPECT_NE(header(pre, "Access-Control-Allow-Headers").find("Vantile-Args"), std::string::npos);
  r.method = "GET";
  EXPECT_EQ(h.send(r).status, 400);
}

TEST(Events, ListenEmitAndUnlistenThroughTheBridge) {
  Harness h;
  BridgeResponse id =
      h.call("plugin%3Aevent%7Clisten",
             R"({"event":"project-open-requested","target":{"kind":"Any"},"handler":7})");
  ASSERT_EQ(id.status, 200);
  // The number the bridge gives this listener, separate from handler 7, which the caller sent. The
  // script below carries both: 7 as the first argument of the dispatch, this one as id inside the
  // event.
  std::uint64_t listener = Json::parse(id.body).get<std::uint64_t>();
  EXPECT_TRUE(h.hub.has_listener("project-open-requested"));

  EXPECT_EQ(h.call("plugin%3Aevent%7Cemit", R"({"event":"project-open-requested","payload":null})")
                .status,
            200);
  ASSERT_EQ(h.scripts.size(), 1u);
  EXPECT_EQ(h.scripts[0],
            "window.__VANTILE_IPC__.__dispatch(7, {\"event\":\"project-open-requested\",\"id\":" +
                std::to_string(listener) + ",\"payload\":null});");

  // A payload cannot break out of the script: JSON escapes quotes and line separators.
  h.hub.emit("project-open-requested", Json("</script>\"\u2028"));
  EXPECT_NE(h.scripts.back().find(R"("payload":"</script>\"\u2028")"), std::string::npos);

  // eventId takes the number that listen returned, not handler 7.
  h.call("plugin%3Aevent%7Cunlisten",
         R"({"event":"project-open-requested","eventId":)" + std::to_string(listener) + "}");
  EXPECT_FALSE(h.hub.has_listener("project-open-requested"));
  // The arguments are valid JSON objects in both calls below, so these refusals come from checking
  // the single fields, and the message names the one concerned.
  EXPECT_EQ(h.call("plugin%3Aevent%7Clisten", R"({"event":"x","handler":-1})").body,
            "argumentos no válidos: «handler» debe ser un número natural");
  EXPECT_EQ(h.call("plugin%3Aevent%7Clisten", R"({"handler":1})").body,
            "argumentos no válidos: falta «event»");
}

}  // namespace
