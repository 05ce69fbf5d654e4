/*
 * Gives the controls one access point to options, settings and help. ControlServices returns the
 * installed implementation or, without one, a built-in default object that keeps options in memory
 * and reads profile values through CRegistry.
 */
#include "Controls/common/ControlServices.h"

#include "uikit/MessageBox.h"
#include "utility/Registry.h"

namespace {
IControlServices* g_installedServices = nullptr;
} // namespace

IControlServices& ControlServices() {
  // The default object is created on first use and lives until the program ends, so options put
  // into it survive while other services are installed.
  static CDefaultControlServices defaults;
  return g_installedServices ? *g_installedServices : defaults;
}

void SetControlServices(IControlServices* services) { g_installedServices = services; }

DWORD CDefaultControlServices::GetDWORD(int optionId) {
  // A stored value wins even when it is 0; the defaults below apply only to options never put.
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

QString CDefaultControlServices::GetProfileString(const QString& section, const QString& key, const QString& defaultValue) {
  const CString value = CRegistry::GetPrivateProfileStringEx(CString(section.toStdU16String()), CString(key.toStdU16String()),
                                                             CString(defaultValue.toStdU16String()));
  // Passing the length keeps the conversion from depending on a terminator.
  return QString::fromStdU16String(std::u16string(value.GetString(), static_cast<std::size_t>(value.GetLength())));
}

// The qualified call runs the base version, which in turn reads through this class's
// GetProfileString. A type set earlier with SetSessionType is returned without reading the
// settings.
QString CDefaultControlServices::GetSessionType() {
  // Read once: the session type holds for the whole run.
  if (!m_sessionType) m_sessionType = IControlServices::GetSessionType();
  return *m_sessionType;
}

// The trace is extra: help is opened at the end whether or not the debug value is set.
void ShowContextHelp(QWidget* owner, DWORD contextId) {
  constexpr int kHelpContextCommand = 15; // HH_HELP_CONTEXT
  IControlServices& services = ControlServices();
  if (services.GetProfileLong(QStringLiteral("DEBUG"), QStringLiteral("HELP"), 0) != 0) {
    const QString trace = QString::asprintf("HtmlHelp %d (0x%x), %d (0x%x)\n", kHelpContextCommand, kHelpContextCommand,
                                            static_cast<int>(contextId), static_cast<unsigned>(contextId));
    zui::messageBox(owner, trace, QString(), MB_OK);
    services.WriteLog(trace);
  }
  services.OpenHelp(contextId);
}
