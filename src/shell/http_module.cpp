/*
 * Carries out a caller's HTTP fetch in separate commands: one checks and records the request, one
 * sends it, one collects the body, and two cancel. The maps are used on the main thread; each
 * transfer runs on a detached worker, which posts its result back there, where the body is stored
 * under a new id and the reply sent. State is shared with the workers, and its running count lets
 * the destructor wait for them.
 */
#include "http_module.hpp"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "../../manifest/permissions.hpp"
#include "../../manifest/shared.hpp"
#include "args.hpp"

namespace vantile::shell {

namespace {

// Shared by the map and the worker, so it survives removal from the map during a transfer. Once
// sent, `cancelled` is the field still written from outside the worker, hence atomic.
struct Request {
  HttpRequest request;
  manifest::UrlScope scope;
  std::atomic<bool> cancelled{false};
  bool sent = false;
};

}  // namespace

// Workers hold their own reference, so the mutex and condition stay valid for a worker's last
// notification even when the destructor has stopped waiting.
struct HttpModule::State {
  std::shared_ptr<MainThread> main;
  HttpSettings settings;
  // Touched on the main thread only.
  std::map<std::uint64_t, std::shared_ptr<Request>> requests;
  std::map<std::uint64_t, std::vector<std::uint8_t>> bodies;
  // One counter serves requests and bodies, so an id names one or the other. It is not reset with
  // the page, so a late result cannot hit a newer request.
  std::uint64_t next_id = 1;
  // Transfers still running, waited for on the way out.
  std::mutex mutex;
  std::condition_variable idle;
  int running = 0;
};

HttpModule::HttpModule(std::shared_ptr<MainThread> main, HttpSettings settings)
    : state_(std::make_shared<State>()) {
  state_->main = std::move(main);
  state_->settings = std::move(settings);
}

// Cancelling first keeps the wait short: each transfer sees its flag in the progress callback and
// ends.
HttpModule::~HttpModule() {
  for (auto& [id, r] : state_->requests) r->cancelled = true;
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(lock, [this] { return state_->running == 0; });
}

// The flags must be set before the maps are cleared, since afterwards nothing here can reach those
// requests. It does not wait for the workers.
void HttpModule::page_reset() {
  for (auto& [id, r] : state_->requests) r->cancelled = true;
  state_->requests.clear();
  state_->bodies.clear();
}

namespace {

// Absent or null means no headers. Order and repeated names are kept.
HeaderList read_headers(const Json& config) {
  HeaderList out;
  auto it = config.find("headers");
  if (it == config.end() || it->is_null()) return out;
  if (!it->is_array())
    throw args::InvalidArguments("argumentos no válidos: «headers» debe ser una lista");
  for (const auto& pair : *it) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      throw args::InvalidArguments(
          "argumentos no válidos: cada cabecera debe ser un par [nombre, valor]");
    }
    // A colon is refused in the name because the receiver ends the name at the first one: "a:b"
    // would arrive as header "a".
    std::string name = pair[0].get<std::string>();
    std::string value = pair[1].get<std::string>();
    // A line break would start a header the caller was not allowed to send.
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
      throw args::InvalidArguments("argumentos no válidos: cabecera no válida: " + name);
    }
    out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

// Gives the upper case that http_perform compares against: "patch" becomes "PATCH". Anything
// outside A to Z, such as a hyphen, is refused, as is an empty text.
std::string read_method(const Json& config) {
  auto m = args::optional_string(config, "method").value_or("GET");
  for (char& c : m) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (char c : m) {
    if (c < 'A' || c > 'Z') throw args::InvalidArguments("argumentos no válidos: método no válido");
  }
  if (m.empty()) throw args::InvalidArguments("argumentos no válidos: método no válido");
  return m;
}

// The checked text to send; our reading and libcurl's must name the same host.
std::string checked_url(const manifest::UrlScope& scope, const std::string& url) {
  manifest::ParsedUrl parsed = scope.check_http(url);
  std::string text = parsed.serialize();
  // The scope judged parsed.host, but libcurl connects to the host it reads itself. The comparison
  // is exact and curl_host gives lower case.
  if (curl_host(text) != parsed.host) {
    throw manifest::ScopeError(manifest::refusal("urlNotAllowed", url));
  }
  return text;
}

// Pairs rather than an object, so that repeated names such as Set-Cookie survive.
Json headers_json(const HeaderList& headers) {
  Json out = Json::array();
  for (const auto& [n, v] : headers) out.push_back(Json::array({n, v}));
  return out;
}

}  // namespace

bool HttpModule::invoke(const Call& call, const Reply& reply) {
  using namespace args;
  State& s = *state_;
  const std::string& c = call.command;
  if (c == "fetch") {
    const Json& config = require(call.args, "clientConfig");
    if (!config.is_object())
      throw InvalidArguments("argumentos no válidos: «clientConfig» debe ser un objeto");
    auto r = std::make_shared<Request>();
    // Kept with the request because the worker checks every redirect against the same scope.
    r->scope = manifest::Authority::url_scope_of(call.command_scopes);
    r->request.url = checked_url(r->scope, require_string(config, "url"));
    r->request.method = read_method(config);
    r->request.headers = read_headers(config);
    if (call.body) r->request.body.assign(call.body->begin(), call.body->end());
    std::uint64_t id = s.next_id++;
    s.requests[id] = std::move(r);
    reply(Json(id));
  } else if (c == "fetch_send") {
    std::uint64_t id = require_id(call.args, "rid");
    auto it = s.requests.find(id);
    if (it == s.requests.end())
      throw std::runtime_error("petición desconocida: " + std::to_string(id));
    std::shared_ptr<Request> r = it->second;
    // Cancelled before it was sent: fetch_cancel only sets the flag, so the entry is removed here.
    if (r->cancelled) {
      s.requests.erase(it);
      throw std::runtime_error("petición cancelada");
    }
    if (r->sent) throw std::runtime_error("la petición ya se envió: " + std::to_string(id));
    // The entry stays in the map during the transfer so that fetch_cancel can find it; this flag
    // refuses a second send.
    r->sent = true;
    {
      std::lock_guard lock(s.mutex);
      // Counted before the thread starts, so the destructor cannot see zero with a transfer about
      // to begin.
      ++s.running;
    }
    // Weak, so a queued result does not keep the state alive after the module is gone; the reply
    // is then a failure.
    std::weak_ptr<State> weak = state_;
    std::shared_ptr<MainThread> main = s.main;
    HttpSettings settings = s.settings;
    auto finish = [weak, main, reply, id](std::variant<HttpResponse, std::string> result) {
      main->post([weak, reply, id, result = std::move(result)]() mutable {
        auto st = weak.lock();
        if (st) st->requests.erase(id);
        if (auto* e = std::get_if<std::string>(&result)) {
          reply(Failure{*e});
          return;
        }
        auto& resp = std::get<HttpResponse>(result);
        if (!st) {
          reply(Failure{"petición cancelada"});
          return;
        }
        // The reply carries only this id; the bytes wait in `bodies` until they are read or
        // dropped.
        std::uint64_t body_id = st->next_id++;
        st->bodies[body_id] = std::move(resp.body);
        reply(Json{{"status", resp.status},
                   {"statusText", resp.status_text},
                   {"url", resp.url},
                   {"headers", headers_json(resp.headers)},
                   {"rid", body_id}});
      });
    };
    auto st = state_;
    std::thread([st, r, settings, finish]() mutable {
      std::variant<HttpResponse, std::string> result;
      try {
        const manifest::UrlScope& scope = r->scope;
        result = http_perform(
            r->request, [&scope](const std::string& u) { return checked_url(scope, u); }, settings,
            r->cancelled);
      } catch (const std::exception& e) {
        // An exception leaving the thread would end the program, so its message becomes the
        // failure reply.
        result = std::string(e.what());
      }
      // The result is posted before the count drops, so the destructor's wait also covers the
      // posting.
      finish(std::move(result));
      std::lock_guard lock(st->mutex);
      --st->running;
      st->idle.notify_all();
    }).detach();
  } else if (c == "fetch_read_body") {
    std::uint64_t id = require_id(call.args, "rid");
    auto it = s.bodies.find(id);
    if (it == s.bodies.end()) throw std::runtime_error("cuerpo desconocido: " + std::to_string(id));
    // A body can be read once: it is moved out and its entry erased, so a second read fails as
    // unknown.
    Bytes out{std::move(it->second)};
    s.bodies.erase(it);
    reply(std::move(out));
  } else if (c == "fetch_cancel") {
    std::uint64_t id = require_id(call.args, "rid");
    // An unknown id is not an error, as the transfer may have just finished.
    if (auto it = s.requests.find(id); it != s.requests.end()) it->second->cancelled = true;
    reply(Json(nullptr));
  } else if (c == "fetch_cancel_body") {
    s.bodies.erase(require_id(call.args, "rid"));
    reply(Json(nullptr));
  } else {
    // Not one of these commands; no reply has been sent.
    return false;
  }
  return true;
}

}  // namespace vantile::shell
