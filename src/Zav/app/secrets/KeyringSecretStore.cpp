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

#include "utility/LoadedLibrary.h"

#include <optional>

namespace {

// The keyring's library (with GIO and its company) is loaded when the first
// password is stored or looked up, not with the program: most starts need none.
struct SecretApi {
  decltype(&::secret_password_store_sync) store;
  decltype(&::secret_password_lookup_sync) lookup;
  decltype(&::secret_password_clear_sync) clear;
  decltype(&::secret_password_free) free;
  decltype(&::secret_service_get_sync) serviceGet;
  decltype(&::secret_service_load_collections_sync) loadCollections;
  decltype(&::g_bus_get_sync) busGet;
  decltype(&::g_dbus_connection_set_exit_on_close) setExitOnClose;
  decltype(&::g_error_free) errorFree;
  decltype(&::g_object_unref) objectUnref;
};

// Null when the library cannot be loaded.
const SecretApi* Secrets() {
  static const std::optional<SecretApi> api = []() -> std::optional<SecretApi> {
    static const zav::CLoadedLibrary library(ZAV_LIBSECRET_SONAME);
    SecretApi found{};
    const bool complete = library.Bind(found.store, "secret_password_store_sync") &&
                          library.Bind(found.lookup, "secret_password_lookup_sync") &&
                          library.Bind(found.clear, "secret_password_clear_sync") &&
                          library.Bind(found.free, "secret_password_free") &&
                          library.Bind(found.serviceGet, "secret_service_get_sync") &&
                          library.Bind(found.loadCollections, "secret_service_load_collections_sync") &&
                          library.Bind(found.busGet, "g_bus_get_sync") &&
                          library.Bind(found.setExitOnClose, "g_dbus_connection_set_exit_on_close") &&
                          library.Bind(found.errorFree, "g_error_free") &&
                          library.Bind(found.objectUnref, "g_object_unref");
    if (!complete) return std::nullopt;
    return found;
  }();
  return api ? &*api : nullptr;
}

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
    if (error) Secrets()->errorFree(error);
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
    const gboolean ok = Secrets()->store(PasswordSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                         nullptr, &slot.error, "setting", setting.c_str(), nullptr);
    return ok && !slot.failed();
  }

  std::optional<CString> Lookup(const CString& key) override {
    const std::string setting = key.ToUtf8();
    ErrorSlot slot;
    gchar* found = Secrets()->lookup(PasswordSchema(), nullptr, &slot.error, "setting", setting.c_str(), nullptr);
    if (!found) return std::nullopt;
    CString value = CString::FromUtf8(found);
    Secrets()->free(found);
    return value;
  }

  bool Remove(const CString& key) override {
    const std::string setting = key.ToUtf8();
    ErrorSlot slot;
    Secrets()->clear(PasswordSchema(), nullptr, &slot.error, "setting", setting.c_str(), nullptr);
    return !slot.failed();
  }
};

} // namespace

std::unique_ptr<ISecretStore> OpenKeyringSecretStore() {
  const SecretApi* api = Secrets();
  if (!api) return nullptr;  // no keyring library: as without a keyring
  ErrorSlot slot;
  // The shared session-bus connection would otherwise raise SIGTERM in our
  // process when the bus goes away; losing the keyring must not end Zav.
  GDBusConnection* bus = api->busGet(G_BUS_TYPE_SESSION, nullptr, &slot.error);
  if (!bus || slot.failed()) {
    if (bus) api->objectUnref(bus);
    return nullptr;
  }
  api->setExitOnClose(bus, FALSE);
  api->objectUnref(bus);
  SecretService* service = api->serviceGet(SECRET_SERVICE_NONE, nullptr, &slot.error);
  if (!service || slot.failed()) {
    if (service) api->objectUnref(service);
    return nullptr;
  }
  // Asking for the collections proves that a secret service owns the name
  // (a bus without one fails here rather than at the first store).
  const gboolean loaded = api->loadCollections(service, nullptr, &slot.error);
  api->objectUnref(service);
  if (!loaded || slot.failed()) return nullptr;
  return std::make_unique<CKeyringSecretStore>();
}
