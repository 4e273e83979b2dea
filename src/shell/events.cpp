#include "events.hpp"

#include <stdexcept>

namespace vantile::shell {
namespace {

const Json& require(const Json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end()) {
    throw std::invalid_argument(std::string("argumentos no válidos: falta «") + name + "»");
  }
  return *it;
}

std::string require_string(const Json& args, const char* name) {
  const Json& v = require(args, name);
  if (!v.is_string()) {
    throw std::invalid_argument(std::string("argumentos no válidos: «") + name +
                                "» debe ser un texto");
  }
  return v.get<std::string>();
}

std::uint64_t require_id(const Json& args, const char* name) {
  const Json& v = require(args, name);
  if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0)) {
    throw std::invalid_argument(std::string("argumentos no válidos: «") + name +
                                "» debe ser un número natural");
  }
  return v.get<std::uint64_t>();
}

}  // namespace

std::uint64_t EventHub::listen(std::string event, std::uint64_t handler) {
  std::uint64_t id = next_id_++;
  listeners_[id] = Listener{std::move(event), handler};
  return id;
}

void EventHub::unlisten(std::string_view event, std::uint64_t id) {
  auto it = listeners_.find(id);
  if (it != listeners_.end() && it->second.event == event) listeners_.erase(it);
}

bool EventHub::has_listener(std::string_view event) const {
  for (const auto& [id, l] : listeners_) {
    if (l.event == event) return true;
  }
  return false;
}

std::size_t EventHub::emit(std::string_view event, const Json& payload) const {
  std::size_t count = 0;
  for (const auto& [id, l] : listeners_) {
    if (l.event != event) continue;
    ++count;
    if (runner_) runner_(dispatch_script(l.handler, event, id, payload));
  }
  return count;
}

std::string EventHub::dispatch_script(std::uint64_t handler, std::string_view event,
                                      std::uint64_t id, const Json& payload) {
  return callback_script(handler,
                         {{"event", std::string(event)}, {"id", id}, {"payload", payload}});
}

std::string EventHub::callback_script(std::uint64_t handler, const Json& message) {
  // JSON is a JavaScript expression once U+2028/U+2029 cannot end the line; dump escapes
  // nothing else that matters here because it writes ASCII only.
  return "window.__VANTILE_IPC__.__dispatch(" + std::to_string(handler) + ", " +
         message.dump(-1, ' ', true, Json::error_handler_t::replace) + ");";
}

bool EventModule::invoke(const Call& call, const Reply& reply) {
  const Json& a = call.args;
  if (call.command == "listen") {
    std::uint64_t id = hub_.listen(require_string(a, "event"), require_id(a, "handler"));
    reply(Json(id));
  } else if (call.command == "unlisten") {
    hub_.unlisten(require_string(a, "event"), require_id(a, "eventId"));
    reply(Json(nullptr));
  } else if (call.command == "emit" || call.command == "emit_to") {
    auto payload = a.find("payload");
    hub_.emit(require_string(a, "event"), payload == a.end() ? Json(nullptr) : *payload);
    reply(Json(nullptr));
  } else {
    return false;
  }
  return true;
}

bool WindowModule::invoke(const Call& call, const Reply& reply) {
  if (call.command != "destroy") return false;
  std::string label =
      call.args.contains("label") ? require_string(call.args, "label") : call.window_label;
  if (!windows_.destroy_later(label)) {
    reply(Failure{"ventana desconocida: " + label});
    return true;
  }
  reply(Json(nullptr));
  return true;
}

}  // namespace vantile::shell
