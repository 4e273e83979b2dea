// Application events to the page: listeners registered by the page and their delivery.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge.hpp"

namespace vantile::shell {

inline constexpr std::string_view kCloseRequested = "vantile://close-requested";

// The listeners of the one page. Runs on the main thread only.
class EventHub {
 public:
  // Runs a script in the page (the backend's evaluate call).
  using ScriptRunner = std::function<void(const std::string& script)>;

  void set_runner(ScriptRunner runner) { runner_ = std::move(runner); }

  // Registers the page's callback `handler` for `event`; returns the listener id.
  std::uint64_t listen(std::string event, std::uint64_t handler);
  void unlisten(std::string_view event, std::uint64_t id);
  [[nodiscard]] bool has_listener(std::string_view event) const;
  // Delivers the event to every listener of it; returns how many there were.
  std::size_t emit(std::string_view event, const Json& payload) const;
  // A new page starts with no listeners.
  void clear() { listeners_.clear(); }

  // The script that delivers one event to one page callback.
  [[nodiscard]] static std::string callback_script(std::uint64_t handler, const Json& message);
  [[nodiscard]] static std::string dispatch_script(std::uint64_t handler, std::string_view event,
                                                   std::uint64_t id, const Json& payload);

 private:
  struct Listener {
    std::string event;
    std::uint64_t handler = 0;
  };
  std::map<std::uint64_t, Listener> listeners_;
  std::uint64_t next_id_ = 1;
  ScriptRunner runner_;
};

// "plugin:event|…": listen, unlisten, emit, emit_to.
class EventModule : public Module {
 public:
  explicit EventModule(EventHub& hub) : hub_(hub) {}
  [[nodiscard]] std::string_view name() const override { return "event"; }
  bool invoke(const Call& call, const Reply& reply) override;

 private:
  EventHub& hub_;
};

// The windows as the window module needs them.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  // Destroys the window after the current call has been answered; false for an unknown label.
  virtual bool destroy_later(std::string_view label) = 0;
};

// "plugin:window|destroy"; the module's other permitted commands come later.
class WindowModule : public Module {
 public:
  explicit WindowModule(WindowControl& windows) : windows_(windows) {}
  [[nodiscard]] std::string_view name() const override { return "window"; }
  bool invoke(const Call& call, const Reply& reply) override;

 private:
  WindowControl& windows_;
};

}  // namespace vantile::shell
