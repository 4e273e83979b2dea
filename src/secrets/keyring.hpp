// The secret store on the desktop's keyring through libsecret (the Secret Service on D-Bus).
#pragma once

#include "secrets.hpp"

namespace vantile::secrets {

// Entries are items with the attributes service = "com.vantile.app" and account = the key, in
// the default collection. Only the Secret Service is used: when none is reachable every call
// fails, and nothing is ever written to a file instead.
class KeyringSecretStore final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string& key) override;
  void write(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;
};

}  // namespace vantile::secrets
