// "plugin:updater|check" and "|download_and_install": asks the update server for a newer
// version, downloads its package, verifies its minisign signature with the compiled key, and
// only then replaces the program's executable file (a sibling temporary file, then a rename).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "bridge.hpp"
#include "http_client.hpp"
#include "main_thread.hpp"

namespace vantile::shell {

struct UpdaterSettings {
  // "https://…/update/{{target}}/{{arch}}/{{current_version}}"
  std::string endpoint;
  // The compiled key: base64 of the minisign public key file.
  std::string pubkey;
  std::string current_version;
  std::string target = "linux";
  std::string arch = "x86_64";
  // The file an update replaces: the running program's executable.
  std::string install_path;
  HttpSettings http;
};

// The check's address with its three placeholders filled.
[[nodiscard]] std::string update_url(const UpdaterSettings& settings);

// Sends a message to a page callback: __dispatch(callback, message).
using PageCallback = std::function<void(std::uint64_t callback, const Json& message)>;

class UpdaterModule final : public Module {
 public:
  UpdaterModule(UpdaterSettings settings, std::shared_ptr<MainThread> main, PageCallback page);
  ~UpdaterModule() override;
  UpdaterModule(const UpdaterModule&) = delete;
  UpdaterModule& operator=(const UpdaterModule&) = delete;
  [[nodiscard]] std::string_view name() const override { return "updater"; }
  bool invoke(const Call& call, const Reply& reply) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace vantile::shell
