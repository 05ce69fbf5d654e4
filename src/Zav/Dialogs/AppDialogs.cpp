#include "Dialogs/AppDialogs.h"

#include "Controls/common/Branding.h"
#include "Controls/dialogs/ServiceDialogs.h"
#include "Dialogs/ConfigurationMail.h"
#include "Dialogs/PWChangeDlg.h"
#include "app/settings/StartupSettings.h"
#include "app/startup/ZavApp.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QProcess>

namespace {
constexpr UINT IDS_NO_INI = 593, IDS_CONFIGURATION_SUBJECT = 594, IDS_MAIL_FAILED = 595;
CString ToCString(const QString& text) { return CString(text.toStdU16String()); }
QString ToQString(const CString& text) { return QString::fromStdU16String(text.str()); }
} // namespace

CAppDialogs::CAppDialogs(CZavApp& app, QWidget* parent) : m_app(app), m_parent(parent) {}

std::optional<CString> CAppDialogs::AskNewPassword(bool) {
  // The old password is checked against the one the current login was made with.
  IZavUser* user = m_app.User();
  CComBSTR loginPassword;
  if (!user || FAILED(user->get_m_Password(&loginPassword))) return std::nullopt;
  CPWChangeDlg dialog(QString::fromStdU16String(loginPassword.ToString().str()), m_parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToCString(dialog.GetNewPassword());
}

std::optional<CString> CAppDialogs::AskEmailAddress(const CString& current, bool forced, bool keep) {
  CEMailAddressWnd dialog(m_parent);
  dialog.m_address = ToQString(current);
  dialog.m_explain = keep;
  dialog.m_required = forced;
  // A forced dialog takes what is in the field however it closes.
  if (dialog.exec() != QDialog::Accepted && !forced) return std::nullopt;
  return ToCString(dialog.m_address);
}

int CAppDialogs::MessageBoxCheck(const CString& text, bool& checked, UINT type, QWidget* parent) {
  checked = false;
  return zui::messageBox(parent ? parent : m_parent, ToQString(text), {}, type);
}

int CAppDialogs::QuestionBoxCheck(const CString& text, bool& checked, UINT type) {
  checked = false;
  return zui::messageBox(m_parent, ToQString(text), {}, type);
}

void CAppDialogs::ShowAbout(int mode) {
  // Without a parent, as a box of the application.
  CAboutDlg dialog(mode, *this, nullptr);
  dialog.exec();
}

QString CAppDialogs::ClientVersion() { return ToQString(GetClientVersionString()); }

long CAppDialogs::ProfileLong(const QString& section, const QString& key, long fallback) {
  return CRegistry::GetPrivateProfileLong(ToCString(section), ToCString(key), fallback);
}

QString CAppDialogs::ProfileString(const QString& section, const QString& key, const QString& fallback) {
  return ToQString(CRegistry::GetPrivateProfileStringEx(ToCString(section), ToCString(key), ToCString(fallback)));
}

void CAppDialogs::DumpMemoryLog(const QString& path) {
  LONG written = 0;
  if (IZavConnection* connection = m_app.Connection()) connection->DumpMemoryLogFile(CComBSTR(ToCString(path)), &written);
}

void CAppDialogs::SendConfiguration(const QString& versionText, const QString& supportAddress, QWidget* owner) {
  QStringList iniFiles;
  for (const CString& path : CRegistry::GetIniFilePaths()) iniFiles << ToQString(path);
  if (iniFiles.isEmpty()) {
    zui::messageBox(owner, zui::loadString(IDS_NO_INI), {}, MB_OK);
    return;
  }
  const ConfigurationMail mail =
      BuildConfigurationMail(versionText, ToQString(m_app.Parameters().DumpRegistry()), iniFiles, supportAddress,
                             LoadBrandedString(IDS_CONFIGURATION_SUBJECT));
  if (!QProcess::startDetached(QStringLiteral("xdg-email"), XdgEmailArguments(mail)))
    zui::messageBox(owner, zui::loadString(IDS_MAIL_FAILED), {}, MB_OK | MB_ICONERROR);
}
