/*
 * Runs the get, set and delete commands against any SecretStore and words their failures for the
 * user. A command first checks its limits, then makes one store call, and a StoreError comes back
 * as a Failure naming the key. The in-memory store at the end follows the same contract, with one
 * mutex guarding its entries and its simulated failure.
 */
#include "secrets.hpp"

#include "../base/utf8.hpp"

namespace vantile::secrets {
namespace {

// The limits are checked before the store is called; the description of the first one broken.
std::optional<std::string> key_limit(const std::string& key) {
  // Counts bytes, not characters: a key of 513 ASCII letters passes and 514 is refused, while an
  // accented letter in UTF-8 uses up two.
  if (key.size() > kMaxKeyBytes) {
    return "la clave ocupa más de " + std::to_string(kMaxKeyBytes) + " bytes";
  }
  // The store names entries by C strings: "a\0b" would be the entry "a".
  if (key.find('\0') != std::string::npos) return std::string(kKeyWithNul);
  return std::nullopt;
}

std::optional<std::string> value_limit(const std::string& value) {
  // Each UTF-16 unit takes two bytes, so 1280 ASCII letters make exactly 2560 and pass; 1281 make
  // 2562 and are refused.
  if (base::utf16_length(value) * 2 > kMaxValueUtf16Bytes) {
    return "el valor ocupa más de " + std::to_string(kMaxValueUtf16Bytes) + " bytes en UTF-16";
  }
  return std::nullopt;
}

}  // namespace

std::string unreachable_description() {
  return "no hay ningún llavero disponible en el escritorio";
}

std::string failure_description(std::string_view detail) {
  return "el llavero falló: " + std::string(detail);
}

std::string access_message(std::string_view key, std::string_view description) {
  return "No se pudo acceder a «" + std::string(key) +
         "» en el llavero: " + std::string(description);
}

std::variant<std::optional<std::string>, Failure> secret_get(SecretStore& store,
                                                             const std::string& key) {
  if (auto limit = key_limit(key)) return Failure{access_message(key, *limit)};
  try {
    std::optional<std::string> value = store.read(key);
    // Entries may come from other programs, so the bytes are checked before being returned as
    // text. A missing entry skips this and is returned as an empty optional, not as a Failure.
    if (value && !base::valid_utf8(*value)) return Failure{access_message(key, kNotText)};
    return value;
  } catch (const StoreError& e) {
    return Failure{access_message(key, e.what())};
  }
}

std::optional<Failure> secret_set(SecretStore& store, const std::string& key,
                                  const std::string& value) {
  if (auto limit = key_limit(key)) return Failure{access_message(key, *limit)};
  if (auto limit = value_limit(value)) return Failure{access_message(key, *limit)};
  try {
    store.write(key, value);
    return std::nullopt;
  } catch (const StoreError& e) {
    return Failure{access_message(key, e.what())};
  }
}

std::optional<Failure> secret_delete(SecretStore& store, const std::string& key) {
  if (auto limit = key_limit(key)) return Failure{access_message(key, *limit)};
  try {
    store.remove(key);
    return std::nullopt;
  } catch (const StoreError& e) {
    return Failure{access_message(key, e.what())};
  }
}

void MemorySecretStore::check() {
  // The caller must already hold the mutex; std::mutex is not recursive, so locking again here
  // would be an error. Running before the map is touched, it leaves the entries unchanged on a
  // simulated failure.
  if (failure_) throw StoreError(*failure_);
}

std::optional<std::string> MemorySecretStore::read(const std::string& key) {
  std::lock_guard lock(mutex_);
  check();
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void MemorySecretStore::write(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  check();
  entries_[key] = value;
}

void MemorySecretStore::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  check();
  entries_.erase(key);
}

void MemorySecretStore::fail_with(std::optional<std::string> description) {
  std::lock_guard lock(mutex_);
  // An empty optional ends the simulated failure, and the entries stored earlier are readable
  // again.
  failure_ = std::move(description);
}

std::map<std::string, std::string> MemorySecretStore::entries() {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so the caller can inspect it while other threads write.
  return entries_;
}

}  // namespace vantile::secrets
