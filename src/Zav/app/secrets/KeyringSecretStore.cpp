// The secret-service (libsecret) store. The synchronous calls run their own
// main context, so they need no GLib loop of ours.
#include "app/secrets/SecretStore.h"

// GLib's headers name struct members "signals", which Qt's keyword macro
// (from Qt headers included earlier, also through the precompiled header)
// would turn into "public".
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

const SecretSchema* PasswordSchema() {
  static const SecretSchema schema = {
      "de.uvo.Zav.Password",
      SECRET_SCHEMA_NONE,
      {{"setting", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Frees a GError on every path.
struct ErrorSlot {
  GError* error = nullptr;
  ~ErrorSlot() {
    if (error) g_error_free(error);
  }
  bool failed() const { return error != nullptr; }
};

class CKeyringSecretStore final : public ISecretStore {
 public:
  const char* Kind() const override { return "keyring"; }

  bool Store(const CString& key, const CString& secret) override {
    const std::string setting = key.ToUtf8();
    const std::string label = "Zav: " + setting;
    const std::string value = secret.ToUtf8();
    ErrorSlot slot;
    const gboolean ok = secret_password_store_sync(PasswordSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                   value.c_str(), nullptr, &slot.error, "setting", setting.c_str(),
                                                   nullptr);
    return ok && !slot.failed();
  }

  std::optional<CString> Lookup(const CString& key) override {
    const std::string setting = key.ToUtf8();
    ErrorSlot slot;
    gchar* found = secret_password_lookup_sync(PasswordSchema(), nullptr, &slot.error, "setting", setting.c_str(),
                                               nullptr);
    if (!found) return std::nullopt;
    CString value = CString::FromUtf8(found);
    secret_password_free(found);
    return value;
  }

  bool Remove(const CString& key) override {
    const std::string setting = key.ToUtf8();
    ErrorSlot slot;
    secret_password_clear_sync(PasswordSchema(), nullptr, &slot.error, "setting", setting.c_str(), nullptr);
    return !slot.failed();
  }
};

} // namespace

std::unique_ptr<ISecretStore> OpenKeyringSecretStore() {
  ErrorSlot slot;
  // The shared session-bus connection would otherwise raise SIGTERM in our
  // process when the bus goes away; losing the keyring must not end Zav.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &slot.error);
  if (!bus || slot.failed()) {
    if (bus) g_object_unref(bus);
    return nullptr;
  }
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  g_object_unref(bus);
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &slot.error);
  if (!service || slot.failed()) {
    if (service) g_object_unref(service);
    return nullptr;
  }
  // Asking for the collections proves that a secret service owns the name
  // (a bus without one fails here rather than at the first store).
  const gboolean loaded = secret_service_load_collections_sync(service, nullptr, &slot.error);
  g_object_unref(service);
  if (!loaded || slot.failed()) return nullptr;
  return std::make_unique<CKeyringSecretStore>();
}
