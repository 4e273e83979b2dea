/*
 * Reads, replaces and removes keyring entries through libsecret's blocking calls. Each operation
 * gets its own service reference, builds the attribute table that identifies the entry and makes
 * one call, whose GError, if set, becomes a StoreError carrying a Spanish description. Results of
 * the C calls go into owning pointers, so a throw releases them too.
 */
#include "keyring.hpp"

#include <libsecret/secret.h>

#include "../base/gobject_ptr.hpp"

namespace vantile::secrets {
namespace {

const SecretSchema* schema() {
  // Matched by attributes only, so entries stored by other tools under the same service and
  // account (secret-tool among them) are the same entries.
  static const SecretSchema kSchema = [] {
    // The empty braces zero the whole attributes array; libsecret takes the first null name after
    // the two below as the end of the list.
    SecretSchema schema{};
    schema.name = "com.vantile.app.Secret";
    schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
  }();
  return &kSchema;
}

using TablePtr = base::BoxedPtr<GHashTable, g_hash_table_unref>;
using ValuePtr = base::BoxedPtr<SecretValue, secret_value_unref>;
using ServicePtr = base::GObjectPtr<SecretService>;

bool is_transport_error(const GError* e) {
  return e->domain == G_DBUS_ERROR || e->domain == G_IO_ERROR;
}

// The keyring's own texts are English and say nothing a user can act on beyond these cases.
[[noreturn]] void fail(GError* raw) {
  // Takes ownership of the error first, so each throw below frees it. A null error falls through
  // to the general message.
  base::ErrorPtr error(raw);
  if (error && is_transport_error(error.get())) throw StoreError(unreachable_description());
  if (error && error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
    throw StoreError(failure_description("está bloqueado; desbloquéalo e inténtalo de nuevo"));
  }
  throw StoreError(failure_description("no pudo hacerlo"));
}

ServicePtr connect() {
  GError* error = nullptr;
  // Opening the session here makes a missing service fail before any secret is handled; whatever
  // the error, it is reported as unreachable.
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (service == nullptr) {
    base::ErrorPtr owned(error);
    throw StoreError(unreachable_description());
  }
  return ServicePtr(service);
}

TablePtr attributes(const std::string& key) {
  return TablePtr(secret_attributes_build(schema(), "service", std::string(kService).c_str(),
                                          "account", key.c_str(), nullptr));
}

}  // namespace

std::optional<std::string> KeyringSecretStore::read(const std::string& key) {
  ServicePtr service = connect();
  GError* error = nullptr;
  ValuePtr value(
      secret_service_lookup_sync(service.get(), schema(), attributes(key).get(), nullptr, &error));
  // The error must be tested before the value: a null value without an error only means that no
  // entry matches.
  if (error != nullptr) fail(error);
  if (!value) return std::nullopt;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  // Copies by length, so NUL bytes inside the secret survive and the result outlives the
  // SecretValue that owns the bytes.
  return std::string(bytes, length);
}

void KeyringSecretStore::write(const std::string& key, const std::string& value) {
  ServicePtr service = connect();
  ValuePtr secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
  // The label is only for display. Entries are found by their attributes, so an existing one is
  // replaced whatever its label.
  std::string label = "Vantile: " + key;
  GError* error = nullptr;
  gboolean stored = secret_service_store_sync(service.get(), schema(), attributes(key).get(),
                                              SECRET_COLLECTION_DEFAULT, label.c_str(),
                                              secret.get(), nullptr, &error);
  if (error != nullptr) fail(error);
  if (stored == FALSE) throw StoreError(failure_description("la entrada no se guardó"));
}

void KeyringSecretStore::remove(const std::string& key) {
  ServicePtr service = connect();
  GError* error = nullptr;
  // FALSE without an error: there was nothing to remove.
  (void)secret_service_clear_sync(service.get(), schema(), attributes(key).get(), nullptr, &error);
  if (error != nullptr) fail(error);
}

}  // namespace vantile::secrets
