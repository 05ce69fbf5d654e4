/*
 * Connects the application core to the dialogs: arguments are converted to Qt types, a dialog on
 * the stack runs modally, and its answer is read back after it closes. Where a result is optional,
 * an empty one stands for a cancelled dialog. The progress window works differently: it is built
 * at its first use, kept in m_progress and afterwards only hidden and shown again. For the about
 * box the object hands itself over as IAboutServices, so the box's requests for settings, log and
 * mail come back to the methods here.
 */
#include "Dialogs/AppDialogs.h"

#include "Controls/common/Branding.h"
#include "Controls/dialogs/ServiceDialogs.h"
#include "Dialogs/AblageDialogs.h"
#include "Dialogs/ConfigurationMail.h"
#include "Dialogs/MessageCheckWnd.h"
#include "Dialogs/PWChangeDlg.h"
#include "Dialogs/PrintDialogs.h"
#include "Dialogs/YieldDlg.h"
#include "app/settings/StartupSettings.h"
#include "app/bridges/AppCore.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/settings/ParameterStore.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QPrinter>

namespace {
constexpr UINT IDS_NO_INI = 593, IDS_CONFIGURATION_SUBJECT = 594, IDS_MAIL_FAILED = 595;
// Both helpers pass the text on as UTF-16 units, so no code page is involved and umlauts in names
// and paths are not converted.
CString ToCString(const QString& text) { return CString(text.toStdU16String()); }
QString ToQString(const CString& text) { return QString::fromStdU16String(text.str()); }
} // namespace

// Neither the application nor the parent window is owned here; both are kept for later calls and
// have to stay alive for them.
CAppDialogs::CAppDialogs(IAppCore& app, QWidget* parent) : m_app(app), m_parent(parent) {}

std::optional<CString> CAppDialogs::AskNewPassword(bool) {
  // The old password is checked against the one the current login was made with.
  IZavUser* user = m_app.User();
  CComBSTR loginPassword;
  // Without a user, or when the password cannot be read, the dialog does not open. The caller gets
  // the same empty result as for a cancelled dialog and cannot tell the two apart.
  if (!user || FAILED(user->get_m_Password(&loginPassword))) return std::nullopt;
  CPWChangeDlg dialog(QString::fromStdU16String(loginPassword.ToString().str()), m_parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToCString(dialog.GetNewPassword());
}

// m_address is both the preset text and the answer. Setting keep alone turns the explanation on
// but leaves the dialog cancellable; only forced makes closing it count as an answer.
std::optional<CString> CAppDialogs::AskEmailAddress(const CString& current, bool forced, bool keep) {
  CEMailAddressWnd dialog(m_parent);
  dialog.m_address = ToQString(current);
  // A forced request says why the address is wanted and can only be confirmed.
  dialog.m_explain = keep || forced;
  dialog.m_required = forced;
  // A forced dialog takes what is in the field however it closes.
  if (dialog.exec() != QDialog::Accepted && !forced) return std::nullopt;
  return ToCString(dialog.m_address);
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
  // Without a connection nothing is written. The call needs somewhere to put its count, but the
  // value is not looked at.
  if (IZavConnection* connection = m_app.Connection()) connection->DumpMemoryLogFile(CComBSTR(ToCString(path)), &written);
}

void CAppDialogs::SendConfiguration(const QString& versionText, const QString& supportAddress, QWidget* owner) {
  QStringList iniFiles;
  for (const CString& path : CRegistry::GetIniFilePaths()) iniFiles << ToQString(path);
  // Checked before the mail is built, so that no configuration mail is offered without a settings
  // file attached.
  if (iniFiles.isEmpty()) {
    zui::messageBox(owner, zui::loadString(IDS_NO_INI), {}, MB_OK);
    return;
  }
  const ConfigurationMail mail =
      BuildConfigurationMail(versionText, ToQString(m_app.Parameters().DumpRegistry()), iniFiles, supportAddress,
                             LoadBrandedString(IDS_CONFIGURATION_SUBJECT));
  // The first test matters because calling an empty std::function throws. A composer that was not
  // installed thus ends in the same error box as one that reports failure.
  if (!composeConfigurationMail || !composeConfigurationMail(mail))
    zui::messageBox(owner, zui::loadString(IDS_MAIL_FAILED), {}, MB_OK | MB_ICONERROR);
}

// ----- progress window -----

void CAppDialogs::ShowProgress(const CString& title, const CString& text) {
  if (!m_progress) {
    m_progress = std::make_unique<CProgressWnd>(m_parent);
    // Set once, when the window is built; later showings reuse the window together with these
    // callbacks.
    m_progress->cancelOperation = [this] { m_app.CancelOperation(); };
    m_progress->hideProgress = [this] { HideProgress(); };
  }
  m_progress->Start(ToQString(title), true, true);
  m_progress->SetText(ToQString(text));
  // Done at every showing, so the window follows a parent that has moved. For a parent at (100,
  // 100) of 800 by 600 the centre is (499, 399); a 400 by 200 window has its own centre at (199,
  // 99) and lands at (300, 300).
  if (m_parent) m_progress->move(m_parent->geometry().center() - m_progress->rect().center());
  m_progress->show();
  m_progress->PumpMessages();
}

void CAppDialogs::SetProgressDetails(const CString& text2, int autoCloseOption) {
  // Details never open the window by themselves; before the first ShowProgress they are dropped.
  if (!m_progress) return;
  m_progress->SetText2(ToQString(text2));
  // Zero or a negative option leaves the window's present auto-close setting as it is.
  if (autoCloseOption > 0) m_progress->SetAutoCloseOption(autoCloseOption, true);
}

void CAppDialogs::HideProgress() {
  // The window is hidden, not destroyed: it calls this itself through hideProgress, and Progress()
  // goes on returning it after the hiding.
  if (m_progress) m_progress->hide();
}

void CAppDialogs::ShowProgressFile(const ProgressFileTexts& display) {
  // Only a window that was never built takes this way. An existing one, even if hidden, is neither
  // restarted nor centred again, just given the new file texts and shown.
  if (!m_progress) ShowProgress(u"Fortschritt", {});
  m_progress->ShowFile(display);
  m_progress->show();
}

// ----- boxes with a check box -----

int CAppDialogs::MessageBoxCheck(const CString& text, bool& checked, UINT type, QWidget* parent) {
  // The mask leaves only the button bits, so MB_OK with an icon flag still counts as a plain OK
  // box: 0x10 & 0xF is 0, the value of MB_OK.
  CMessageCheckWnd box(0, (type & MB_TYPEMASK) == MB_OK, parent ? parent : m_parent);
  box.m_strMessage = ToQString(text);
  const int result = box.DoModal();
  // Written whichever button closed the box; the value the caller passed in is not used as a
  // preset.
  checked = box.m_nCheck != 0;
  return result;
}

int CAppDialogs::QuestionBoxCheck(const CString& text, bool& checked, UINT) {
  CDlgQuestionCheck box(0, nullptr);
  box.m_strMessage = ToQString(text);
  const int result = box.DoModal();
  checked = box.m_nCheck != 0;
  // As a message box answers: No and Esc are told apart.
  if (result == IDOK) return IDYES;
  return box.m_bNo ? IDNO : IDCANCEL;
}

// ----- page set-up -----

bool CAppDialogs::PageSetup(LONG (&margins)[4], CString& header, CString& footer) {
  // Declared before the dialog, which receives a pointer to it, so it is destroyed after the
  // dialog.
  QPrinter printer;
  // The rectangle only carries four distances in the order left, top, right, bottom; the same
  // order is used when they are written back.
  const zui::Rect stored{static_cast<int>(margins[0]), static_cast<int>(margins[1]), static_cast<int>(margins[2]),
                         static_cast<int>(margins[3])};
  CPageSetupDlg dialog(ToQString(header), ToQString(footer), stored, &printer, nullptr);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Reached only after OK, so a cancelled dialog leaves the margins, header and footer of the
  // caller unchanged.
  const zui::Rect chosen = dialog.GetMargins();
  margins[0] = chosen.left;
  margins[1] = chosen.top;
  margins[2] = chosen.right;
  margins[3] = chosen.bottom;
  header = ToCString(dialog.GetHeaderText());
  footer = ToCString(dialog.GetFooterText());
  return true;
}

// ----- wait dialog -----

void CAppDialogs::FinishWaitDialog() { CYieldDlg::FinishCurrent(); }

int CAppDialogs::AskAblageReceived(const CString& proposedName, const CString& sender, const CString& note,
                                   const QStringList& existing) {
  CDlgAblageReceiver dialog(ToQString(proposedName), ToQString(sender), ToQString(note), existing, m_parent);
  dialog.exec(); // closed any other way: rejected
  return dialog.Choice();
}

std::optional<CString> CAppDialogs::AskAblageName(const CString& proposedName, const QString& caption,
                                                  const std::vector<QString>* stationFolders, QWidget* parent,
                                                  const QStringList* ownFolders) {
  QStringList existing;
  // Station folders take precedence when both lists are given; with neither the dialog receives an
  // empty list.
  if (stationFolders) existing = QStringList(stationFolders->begin(), stationFolders->end());
  else if (ownFolders) existing = *ownFolders; // read on a worker: the window's thread asks no server
  // The station flag depends on the pointer, not on the contents: a station without folders passes
  // an empty vector and still counts as a station.
  CDlgAblageProperties dialog(ToQString(proposedName), existing, stationFolders != nullptr, parent ? parent : m_parent);
  if (!caption.isEmpty()) dialog.setWindowTitle(caption);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToCString(dialog.Name());
}
