#include "bridge.hpp"

#include <exception>

#include "../../manifest/config.hpp"
#include "../../manifest/shared.hpp"
#include "../../manifest/url.hpp"
#include "json_bounds.hpp"

namespace vantile::shell {
namespace {

BridgeResponse with_common_headers(BridgeResponse r) {
  r.headers.emplace_back("Access-Control-Allow-Origin", std::string(manifest::kAppOrigin));
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

BridgeResponse to_response(Outcome outcome) {
  BridgeResponse r;
  if (auto* v = std::get_if<Json>(&outcome)) {
    r.content_type = "application/json";
    r.body = v->dump(-1, ' ', false, Json::error_handler_t::replace);
  } else if (auto* b = std::get_if<Bytes>(&outcome)) {
    r.content_type = "application/octet-stream";
    // One copy, as bytes: a body can be tens of megabytes.
    r.body.assign(reinterpret_cast<const char*>(b->data.data()), b->data.size());
  } else {
    r.status = 400;
    r.content_type = "text/plain; charset=utf-8";
    r.body = manifest::lossy_utf8(std::get<Failure>(outcome).message);
  }
  return with_common_headers(std::move(r));
}

BridgeResponse failure(std::string message) {
  return to_response(Failure{std::move(message)});
}

// The JSON arguments object, or a failure message.
std::variant<Json, std::string> parse_args(std::string_view text) {
  if (text.empty()) return Json::object();
  // Checked before parsing: copying or writing out a value runs recursively.
  if (!json_depth_within(text)) {
    return "argumentos no válidos: anidado a más de " + std::to_string(kMaxJsonDepth) + " niveles";
  }
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::string("argumentos no válidos: el JSON no se puede leer");
  if (!parsed.is_object()) {
    return "argumentos no válidos: se esperaba un objeto y llegó " +
           std::string(parsed.type_name());
  }
  return parsed;
}

}  // namespace

std::string unavailable_message(std::string_view key) {
  return manifest::refusal("unavailable", key);
}

Bridge::Bridge(const manifest::Authority& authority) : authority_(authority) {}

void Bridge::add_module(std::shared_ptr<Module> module) {
  std::string name(module->name());
  modules_[name] = std::move(module);
}

void Bridge::set_command_handler(CommandHandler handler) {
  handler_ = std::move(handler);
}

void Bridge::page_reset() const {
  for (const auto& [name, m] : modules_) m->page_reset();
}

bool Bridge::is_app_page(std::string_view page_uri, std::string_view origin_header) {
  std::string prefix = std::string(manifest::kAppOrigin) + "/";
  if (page_uri.substr(0, prefix.size()) != prefix) return false;
  return origin_header.empty() || origin_header == manifest::kAppOrigin;
}

void Bridge::handle(BridgeRequest request, std::function<void(BridgeResponse)> respond) const {
  if (request.method == "OPTIONS") {
    BridgeResponse r;
    r.status = 204;
    r.headers = {{"Access-Control-Allow-Methods", "POST"},
                 {"Access-Control-Allow-Headers", "Content-Type, Vantile-Args"},
                 {"Access-Control-Max-Age", "600"}};
    respond(with_common_headers(std::move(r)));
    return;
  }
  if (request.method != "POST") {
    respond(failure("método no admitido: " + request.method));
    return;
  }
  std::string prefix = std::string(manifest::kIpcOrigin) + "/";
  std::string_view target = request.uri;
  target = target.substr(0, target.find_first_of("?#"));
  if (target.substr(0, prefix.size()) != prefix) {
    respond(failure("dirección del puente no válida: " + request.uri));
    return;
  }
  std::string key = manifest::lossy_utf8(manifest::percent_decode(target.substr(prefix.size())));

  manifest::Caller caller{request.window_label,
                          is_app_page(request.page_uri, request.origin_header)};
  manifest::Decision decision = authority_.check(key, caller);
  if (decision.kind == manifest::Decision::Refused) {
    respond(failure(decision.message));
    return;
  }

  Call call;
  call.key = key;
  call.module = decision.module;
  call.command = decision.kind == manifest::Decision::Service ? decision.command : key;
  call.window_label = request.window_label;
  call.command_scopes = decision.command_scopes;
  call.global_scope = decision.global_scope;
  bool raw = request.content_type.starts_with("application/octet-stream");
  auto args = parse_args(raw ? manifest::percent_decode(request.args_header) : request.body);
  if (auto* message = std::get_if<std::string>(&args)) {
    respond(failure(*message));
    return;
  }
  call.args = std::move(std::get<Json>(args));
  if (raw) call.body = std::make_shared<const std::string>(std::move(request.body));

  auto answered = std::make_shared<bool>(false);
  Reply reply = [answered, respond = std::move(respond)](Outcome outcome) {
    if (*answered) return;
    *answered = true;
    respond(to_response(std::move(outcome)));
  };
  // The one catch-all: whatever a command throws becomes that call's failure.
  try {
    route(call, decision.kind, reply);
  } catch (const std::exception& e) {
    reply(Failure{e.what()});
  } catch (...) {
    reply(Failure{"error interno al ejecutar " + key});
  }
}

void Bridge::route(const Call& call, manifest::Decision::Kind kind, const Reply& reply) const {
  if (kind == manifest::Decision::OwnCommand) {
    if (!handler_ || !handler_(call, reply)) reply(Failure{manifest::not_found_message(call.key)});
    return;
  }
  auto it = modules_.find(call.module);
  if (it == modules_.end() || !it->second->invoke(call, reply)) {
    reply(Failure{unavailable_message(call.key)});
  }
}

}  // namespace vantile::shell
