#pragma once
// Where the program keeps passwords: the desktop keyring (the freedesktop
// secret service), never a settings file. Only where no keyring answers and
// an explicit setting allows it ([ZAV] UNPROTECTEDPASSWORDFILE=1) do they go
// to a file readable by its owner alone whose first line says that they are
// not protected. Without either, passwords are not remembered.
#include "platform/CString.h"

#include <memory>
#include <optional>
#include <string>

class ISecretStore {
 public:
  virtual ~ISecretStore() = default;
  // A short name for log lines ("keyring", "unprotected file").
  virtual const char* Kind() const = 0;
  // Each key names one setting, for example the registry path of a value.
  virtual bool Store(const CString& key, const CString& secret) = 0;
  virtual std::optional<CString> Lookup(const CString& key) = 0;
  virtual bool Remove(const CString& key) = 0;
};

// The secret service on the session bus, or null when none answers.
std::unique_ptr<ISecretStore> OpenKeyringSecretStore();
// The owner-only file at path (created 0600 on the first store).
std::unique_ptr<ISecretStore> OpenUnprotectedFileSecretStore(std::string path);
// The keyring when reachable; else the unprotected file when the setting
// allows it; else null (nothing is remembered).
std::unique_ptr<ISecretStore> OpenSecretStore();
// The same choice for a keyring already looked for (null: none answered).
std::unique_ptr<ISecretStore> ChooseSecretStore(std::unique_ptr<ISecretStore> keyring);
// Where the unprotected file lives: <config>/zav/passwords-not-protected.
std::string UnprotectedSecretFilePath();
