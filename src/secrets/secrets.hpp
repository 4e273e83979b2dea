// Short secrets of the editor in the desktop's credential store, one entry per key under the
// service "com.vantile.app". Nothing is kept or cached here: each command is one store call.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace vantile::secrets {

inline constexpr std::string_view kService = "com.vantile.app";
inline constexpr std::size_t kMaxKeyBytes = 513;
inline constexpr std::size_t kMaxValueUtf16Bytes = 2560;

// A failed store call; what() is the store's description of it (unreachable_description() or
// failure_description()).
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The credential store. Calls block and may come from any thread.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The value stored under `key`, or nothing. Throws StoreError.
  virtual std::optional<std::string> read(const std::string& key) = 0;
  // Creates or replaces the entry. Throws StoreError.
  virtual void write(const std::string& key, const std::string& value) = 0;
  // Removes the entry; a missing one is no failure. Throws StoreError.
  virtual void remove(const std::string& key) = 0;
};

// The store's descriptions of its failures, in Spanish: no keyring to reach, or one that
// failed (`detail` says how, in Spanish too).
[[nodiscard]] std::string unreachable_description();
[[nodiscard]] std::string failure_description(std::string_view detail);
inline constexpr std::string_view kNotText = "lo guardado no es texto";
// The detail of the failure for a key holding a NUL character, which no entry can be named by.
inline constexpr std::string_view kKeyWithNul = "la clave contiene un carácter nulo";

// "No se pudo acceder a «<key>» en el llavero: <description>".
[[nodiscard]] std::string access_message(std::string_view key, std::string_view description);
// Prefix of the answer when the blocking work ends abnormally.
inline constexpr std::string_view kNoAnswer = "El llavero no respondió: ";

struct Failure {
  std::string message;
};

// The three commands' bodies, run on a blocking thread.
[[nodiscard]] std::variant<std::optional<std::string>, Failure> secret_get(SecretStore& store,
                                                                           const std::string& key);
[[nodiscard]] std::optional<Failure> secret_set(SecretStore& store, const std::string& key,
                                                const std::string& value);
[[nodiscard]] std::optional<Failure> secret_delete(SecretStore& store, const std::string& key);

// The entries in memory, for tests; `fail_with` makes every call fail with that description.
class MemorySecretStore final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string& key) override;
  void write(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;

  void fail_with(std::optional<std::string> description);
  [[nodiscard]] std::map<std::string, std::string> entries();

 private:
  void check();
  std::mutex mutex_;
  std::map<std::string, std::string> entries_;
  std::optional<std::string> failure_;
};

}  // namespace vantile::secrets
