// The command bridge: turns one call from the page into exactly one answer. Pure C++; the
// web-view backend feeds it requests and sends its responses.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../../manifest/permissions.hpp"

namespace vantile::shell {

using Json = nlohmann::json;

struct Bytes {
  std::vector<std::uint8_t> data;
};
struct Failure {
  std::string message;
};
// What a command answers: a JSON value, raw bytes, or one message.
using Outcome = std::variant<Json, Bytes, Failure>;

// Delivers a command's outcome. Call it exactly once, from the main thread; later calls are
// ignored.
using Reply = std::function<void(Outcome)>;

// One permitted call as a command sees it.
struct Call {
  std::string key;
  std::string module;   // empty for the program's own commands
  std::string command;  // the command name within the module, or the own command's key
  Json args = Json::object();
  // Raw bytes, when sent as such. Shared, so a worker can keep them without copying: a body
  // can be a whole project's history, hundreds of megabytes.
  std::shared_ptr<const std::string> body;
  std::string window_label;
  std::vector<const manifest::Scope*> command_scopes;
  const manifest::Scope* global_scope = nullptr;
};

// A shell service reachable as "plugin:<name>|<command>".
class Module {
 public:
  virtual ~Module() = default;
  [[nodiscard]] virtual std::string_view name() const = 0;
  // Runs the command; returns false when this module does not provide it (reply untouched).
  // May throw: the bridge turns the exception into the call's failure.
  virtual bool invoke(const Call& call, const Reply& reply) = 0;
  // The page that made earlier calls is gone (a reload, a crash of the web process).
  virtual void page_reset() {}
};

// The program's own commands; returns false when it does not handle the call's key.
using CommandHandler = std::function<bool(const Call& call, const Reply& reply)>;

// A request to the bridge's endpoint, as the backend received it.
struct BridgeRequest {
  std::string method;
  std::string uri;  // "ipc://localhost/<encoded key>"
  std::string content_type;
  std::string args_header;    // "Vantile-Args", percent-encoded JSON
  std::string origin_header;  // "Origin", empty when absent
  std::string body;
  std::string page_uri;  // the calling web view's current page
  std::string window_label;
};

struct BridgeResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

class Bridge {
 public:
  explicit Bridge(const manifest::Authority& authority);

  void add_module(std::shared_ptr<Module> module);
  void set_command_handler(CommandHandler handler);
  // Tells every module that the page is gone.
  void page_reset() const;

  // Answers one request; `respond` is called exactly once (now or later, on the main thread).
  // The request is taken by value so that its body moves into the call.
  void handle(BridgeRequest request, std::function<void(BridgeResponse)> respond) const;

  // True when the page is one of the application's own and the request comes from it.
  [[nodiscard]] static bool is_app_page(std::string_view page_uri, std::string_view origin_header);

 private:
  void route(const Call& call, manifest::Decision::Kind kind, const Reply& reply) const;
  const manifest::Authority& authority_;
  std::map<std::string, std::shared_ptr<Module>, std::less<>> modules_;
  CommandHandler handler_;
};

// "comando no disponible: <key>": a permitted key that this host does not provide.
[[nodiscard]] std::string unavailable_message(std::string_view key);

}  // namespace vantile::shell
