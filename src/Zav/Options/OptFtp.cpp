#include "Options/OptFtp.h"

#include "FrameManager/AppServices.h"
#include "FrameSupport/ZavPropertySheet.h"
#include "app/settings/ParameterStore.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/CurlWorkers.h"
#include "utility/FtpHelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <stdexcept>
#include <thread>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_Ftp = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_Ftp = 27320;
constexpr UINT kChecking = S_Ftp + 5, kWrongSettings = S_Ftp + 6;
constexpr int kStrServer = 18, kStrUser = 19, kStrPassword = 20, kStrDirectory = 21;
using FT = COptFtp;
const zui::DialogItem kItems_Ftp[] = {
    {ControlKind::Static, FT::IDC_SERVER_LABEL, S_Ftp + 1, 7, 9, 60, 8},
    {ControlKind::Edit, FT::IDC_SERVER, 0, 70, 7, 180, 12, kTab_Ftp},
    {ControlKind::Static, FT::IDC_USER_LABEL, S_Ftp + 2, 7, 25, 60, 8},
    {ControlKind::Edit, FT::IDC_USER, 0, 70, 23, 180, 12, kTab_Ftp},
    {ControlKind::Static, FT::IDC_PASSWORD_LABEL, S_Ftp + 3, 7, 41, 60, 8},
    {ControlKind::Edit, FT::IDC_PASSWORD, 0, 70, 39, 180, 12, kTab_Ftp | ES_PASSWORD},
    {ControlKind::Static, FT::IDC_DIRECTORY_LABEL, S_Ftp + 4, 7, 57, 60, 8},
    {ControlKind::Edit, FT::IDC_DIRECTORY, 0, 70, 55, 180, 12, kTab_Ftp},
};
const zui::DialogTemplate kTemplate_Ftp{702, 1490, "MS Shell Dlg", 8, 264, 80, kItems_Ftp};

QString FtpQ(const CString& text) { return QString::fromStdU16String(text.str()); }
CString FtpC(const QString& text) { return CString(text.toStdU16String()); }

struct FtpCheckResult {
  bool ok = false;
  QString error;
};
} // namespace

std::pair<QString, unsigned> COptFtp::SplitHostPort(const QString& server) {
  const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
  if (colon < 0 || server.count(QLatin1Char(':')) > 1) return {server.trimmed(), 0};
  bool ok = false;
  const unsigned port = server.mid(colon + 1).trimmed().toUInt(&ok);
  return {server.left(colon).trimmed(), ok && port <= 65535 ? port : 0};
}

QString COptFtp::NormalisedDirectory(const QString& directory) {
  if (directory.isEmpty() || directory == QLatin1String(".")) return directory;
  QString dir = directory;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  if (!dir.startsWith(QLatin1Char('/'))) dir.prepend(QLatin1Char('/'));
  return dir;
}

COptFtp::COptFtp(const COptionsContext& context, Limits limits) : COptionPageBase(context, kTemplate_Ftp), m_limits(limits) {
  QGridLayout* grid = MainGrid();
  for (auto [label, edit] : {std::pair{IDC_SERVER_LABEL, IDC_SERVER}, std::pair{IDC_USER_LABEL, IDC_USER},
                             std::pair{IDC_PASSWORD_LABEL, IDC_PASSWORD}, std::pair{IDC_DIRECTORY_LABEL, IDC_DIRECTORY}}) {
    Label(label)->setBuddy(Item(edit));
    AddRow(grid, Item(label), Item(edit));
  }
  AddStretch();
}

COptFtp::~COptFtp() {
  if (m_cancel) *m_cancel = true;
}

void COptFtp::Load(bool d) {
  m_server = FtpQ(Store().Get_String(kStrServer, d));
  m_user = FtpQ(Store().Get_String(kStrUser, d));
  m_password = FtpQ(Store().Get_String(kStrPassword, d));
  m_directory = FtpQ(Store().Get_String(kStrDirectory, d));
}

void COptFtp::ToControls() {
  Edit(IDC_SERVER)->setText(m_server);
  Edit(IDC_USER)->setText(m_user);
  Edit(IDC_PASSWORD)->setText(m_password);
  Edit(IDC_DIRECTORY)->setText(m_directory);
}

void COptFtp::FromControls() {
  m_server = Edit(IDC_SERVER)->text();
  m_user = Edit(IDC_USER)->text();
  m_password = Edit(IDC_PASSWORD)->text();
  m_directory = Edit(IDC_DIRECTORY)->text();
}

bool COptFtp::Write() {
  // Stored as typed, whatever the test says.
  Store().Put_String(kStrServer, FtpC(m_server));
  Store().Put_String(kStrUser, FtpC(m_user));
  Store().Put_String(kStrPassword, FtpC(m_password));
  Store().Put_String(kStrDirectory, FtpC(m_directory));
  if (m_server.trimmed().isEmpty() || m_user.isEmpty()) return true;
  if (m_checking) return false;
  m_checking = true;
  const WPARAM generation = ++m_generation;
  if (m_cancel) *m_cancel = true;
  m_cancel = std::make_shared<std::atomic<bool>>(false);
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* sheet = qobject_cast<CZavPropertySheet*>(w)) sheet->BeginWaiting(zui::loadString(kChecking));
  const auto [host, port] = SplitHostPort(m_server);
  QString dir = NormalisedDirectory(m_directory);
  if (dir == QLatin1String(".")) dir.clear();
  // The worker holds copies and the page's id only; a closed page drops the
  // answer. It is counted before it exists, so the program's end waits for it.
  auto transfer = std::make_unique<zav::curl::CWorkerTransfer>();
  std::thread([transfer = std::move(transfer), id = zui::windowId(this), generation, host = FtpC(host), port = port,
               user = FtpC(m_user), password = FtpC(m_password), dir = FtpC(dir), limits = m_limits,
               cancel = m_cancel]() mutable {
    FtpCheckResult result;
    try {
      if (!transfer->Admitted()) throw std::runtime_error("the program ends");
      CFtpHelper ftp;
      ftp.SetOptionValues(1, limits.connectMs, limits.totalMs, limits.totalMs);
      CString error;
      result.ok = ftp.CheckAccount(host, port, user, password, dir, error);
      result.error = FtpQ(error);
    } catch (const std::exception& e) {
      result.error = QString::fromUtf8(e.what());
    }
    if (!*cancel) zui::postAppMessage(id, WM_FTP_CHECKED, generation, 0, std::make_unique<zui::PayloadOf<FtpCheckResult>>(result));
    transfer.reset(); // the last step: what is left touches neither libcurl nor the application
  }).detach();
  return false;
}

LRESULT COptFtp::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_FTP_CHECKED || message.wParam != m_generation || !m_checking) return 0;
  m_checking = false;
  const FtpCheckResult* result = message.payloadAs<FtpCheckResult>();
  CZavPropertySheet* sheet = nullptr;
  for (QWidget* w = parentWidget(); w && !sheet; w = w->parentWidget()) sheet = qobject_cast<CZavPropertySheet*>(w);
  if (sheet) sheet->EndWaiting();
  bool close = result && result->ok;
  if (!close) {
    if (result && !result->error.isEmpty()) AppServices().TimestampLog(QStringLiteral("FTP check: ") + result->error);
    // No: the settings stay as they are and the sheet closes.
    close = zui::messageBox(this, zui::loadString(kWrongSettings), {}, MB_YESNO | MB_ICONQUESTION) == IDNO;
  }
  if (close && sheet) sheet->FinishOK();
  emit checked(close);
  return 1;
}
