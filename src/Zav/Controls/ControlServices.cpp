/*
 * Hands the controls one service object: the installed one or, without it, a fallback built on
 * first use.
 */
#include "Controls/ControlServices.h"

#include "utility/Registry.h"

namespace {
IControlServices* g_installed = nullptr;
} // namespace

IControlServices& ControlServices() {
  static CDefaultControlServices defaults;
  return g_installed ? *g_installed : defaults;
}

// Only the pointer is stored, so the object must outlive its installation. Values put into the
// fallback earlier are not carried over.
void SetControlServices(IControlServices* services) { g_installed = services; }

DWORD CDefaultControlServices::GetDWORD(int optionId) {
  // A stored value wins, even a stored 0; the defaults below serve only ids never written.
  if (auto it = m_dwords.find(optionId); it != m_dwords.end()) return it->second;
  switch (optionId) {
    case kOptionDefaultPrinter:
    case kOptionLandscape: return 1;
    default: return 0;
  }
}

QString CDefaultControlServices::GetString(int optionId) {
  auto it = m_strings.find(optionId);
  return it != m_strings.end() ? it->second : QString();
}

long CDefaultControlServices::GetProfileLong(const QString& section, const QString& key, long defaultValue) {
  return CRegistry::GetPrivateProfileLong(CString(section.toStdU16String()), CString(key.toStdU16String()),
                                          defaultValue);
}
