// The unprotected password file: "key=value" lines, both percent-encoded,
// under a first line that says the passwords are not protected. Every change
// replaces the file atomically and keeps it readable by its owner only.
#include "app/secrets/SecretStore.h"

#include "platform/AtomicFile.h"
#include "platform/KnownFolders.h"
#include "utility/Registry.h"

#include <QByteArray>
#include <QList>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace {

// Both lines must start with '#' and end with a newline, or Read would take them for entries.
constexpr char kHeader[] =
    "# Zav passwords, NOT PROTECTED: stored here only because no desktop keyring was reachable\n"
    "# and [ZAV] UNPROTECTEDPASSWORDFILE allows it. Anyone who can read this file can read them.\n";

using Entries = std::map<std::string, std::string>;

// Encoding keeps '=', '#', '%' and newlines out of the stored text, so the first '=' of a line is
// the separator: the key "a=b" is written as "a%3Db".
std::string Encode(const std::string& text) {
  return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}
std::string Decode(const QByteArray& text) { return QByteArray::fromPercentEncoding(text).toStdString(); }

// Holds only the path: each operation reads the file afresh, and a change writes the whole map
// back.
class CUnprotectedFileSecretStore final : public ISecretStore {
 public:
  explicit CUnprotectedFileSecretStore(std::string path) : m_path(std::move(path)) {}
  const char* Kind() const override { return "unprotected file"; }

  bool Store(const CString& key, const CString& secret) override {
    Entries entries = Read();
    entries[key.ToUtf8()] = secret.ToUtf8();
    return Write(entries);
  }
  std::optional<CString> Lookup(const CString& key) override {
    Entries entries = Read();
    auto it = entries.find(key.ToUtf8());
    if (it == entries.end()) return std::nullopt;
    return CString::FromUtf8(it->second);
  }
  bool Remove(const CString& key) override {
    Entries entries = Read();
    // A key that is not there counts as removed, and the file stays untouched.
    if (entries.erase(key.ToUtf8()) == 0) return true;
    return Write(entries);
  }

 private:
  // A file that others may read, or that is not ours, is not trusted.
  Entries Read() const {
    Entries entries;
    struct stat info {};
    // The mask 077 covers the group and other bits: 0600 gives 0 and passes, 0640 gives 040 and is
    // refused. A refused file reads like a missing one, with no entries.
    if (::stat(m_path.c_str(), &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
      return entries;
    std::optional<std::string> bytes = zav::ReadFileBytes(m_path);
    if (!bytes) return entries;
    for (const QByteArray& line : QByteArray::fromStdString(*bytes).split('\n')) {
      if (line.isEmpty() || line.startsWith('#')) continue;
      const int eq = line.indexOf('=');
      // indexOf gives -1 without '=' and 0 for an empty key; both lines are skipped. "k=" has eq 1
      // and yields an empty value, which Lookup returns as an empty string, not as nullopt.
      if (eq <= 0) continue;
      entries[Decode(line.left(eq))] = Decode(line.mid(eq + 1));
    }
    return entries;
  }
  bool Write(const Entries& entries) const {
    // Read drops the comment lines, so the header is put back on every write.
    std::string text = kHeader;
    for (const auto& [key, value] : entries) text += Encode(key) + "=" + Encode(value) + "\n";
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    if (zav::WriteFileAtomically(m_path, text, 0600) != 0) return false;
    // Read refuses a file with wider rights, so the mode is set here too. If that fails the caller
    // gets false, although the new contents are already in place.
    return ::chmod(m_path.c_str(), 0600) == 0;
  }

  std::string m_path;
};

} // namespace

std::string UnprotectedSecretFilePath() { return zav::GetZavConfigDir() + "/passwords-not-protected"; }

std::unique_ptr<ISecretStore> OpenUnprotectedFileSecretStore(std::string path) {
  return std::make_unique<CUnprotectedFileSecretStore>(std::move(path));
}

std::unique_ptr<ISecretStore> OpenSecretStore() { return ChooseSecretStore(OpenKeyringSecretStore()); }

std::unique_ptr<ISecretStore> ChooseSecretStore(std::unique_ptr<ISecretStore> keyring) {
  if (keyring) return keyring;
  // The setting is read only without a keyring and defaults to 0, so callers must expect null.
  if (CRegistry::GetPrivateProfileLong(u"ZAV", u"UNPROTECTEDPASSWORDFILE", 0) != 0)
    return OpenUnprotectedFileSecretStore(UnprotectedSecretFilePath());
  return nullptr;
}
