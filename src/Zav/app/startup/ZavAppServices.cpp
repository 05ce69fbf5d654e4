// Services the windows call and the application's own commands.
#include "app/procedures/StopAtLogout.h"
#include "app/startup/ZavApp.h"
#include "app/bridges/SearchThreadWork.h"

#include "Controls/common/Branding.h"
#include "FrameLayouts/LayoutProfile.h"
#include "platform/com/ComError.h"
#include "uikit/WaitCursor.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/FuncPtr.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <sys/stat.h>

namespace {

constexpr UINT IDS_NO_COST_CENTRE = 555;
constexpr UINT IDS_RESOURCE_NOT_FOUND = 269;
constexpr UINT IDS_RESOURCE_NOT_OPENED = 270;
constexpr UINT IDS_READY = 748;
constexpr UINT IDS_CLOSE = 157;
constexpr UINT IDS_DONT_SHOW_AGAIN = 21050;
// GetKostenstelle cuts longer cost centres down to this many characters.
constexpr int kCostCentreLength = 30;

// A document of the resource pool is opened only when it is a regular PDF
// file: its type is checked by its first bytes, and it is handed to the
// desktop's viewer as a file URL, never run and never put into a command line.
bool IsPdfFile(const std::string& path) {
  struct stat info {};
  // The type is checked before the open because opening a pipe for reading can block until
  // something writes to it. stat follows links, so a link to a regular file passes.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char head[5] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  // A file shorter than five bytes gives a smaller count and is refused, as is one with anything
  // before the marker.
  return n == sizeof head && std::string_view(head, 5) == "%PDF-";
}

} // namespace

// The title and the owner window both depend on IsNevoActive, so a box raised while the station
// has the focus carries its title and belongs to it. With m_edition.kiv set, for example, the
// title is 971 over the station and 1009 elsewhere.
int CZavApp::DoMessageBox(const CString& text, UINT type) {
  // Over the monitoring station the box carries the station's name.
  const bool monitoring = IsNevoActive();
  const UINT title = m_edition.kiv ? (monitoring ? 971 : 1009) : (monitoring ? 840 : 1006);
  return zui::messageBox(GetFrameWnd(), QString::fromStdU16String(text.str()), zui::loadString(title), type);
}

// Climbs from the focused widget through its parents, so focus in a field deep inside the station
// counts as well. An open station without the focus gives FALSE, and so does the case where no
// widget of the program has it.
BOOL CZavApp::IsNevoActive() {
  QWidget* station = m_mainFrame ? m_mainFrame->MonitoringFrame() : nullptr;
  if (!station) return FALSE;
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (w == station) return TRUE;
  return FALSE;
}

// Gives the owner for message boxes. Null before the main frame exists, which leaves the box
// without an owner.
QWidget* CZavApp::GetFrameWnd() {
  if (!m_mainFrame) return nullptr;
  if (QWidget* station = m_mainFrame->MonitoringFrame(); station && IsNevoActive()) return station;
  return m_mainFrame->FrameWindow();
}

void CZavApp::ShowProgressFile(const CString& path) {
  if (!m_dialogs) return;
  ProgressFileTexts display;
  auto branded = [](UINT id) { return CString(LoadBrandedString(id).toStdU16String()); };
  display.lines[0] = branded(IDS_READY);
  display.lines[1] = path;
  display.lines[2] = u" ";
  const int slash = path.ReverseFind(u'/');
  // The folder part of the path: "/a/b.txt" gives "/a", "/b.txt" gives "/" because the slash is at
  // 0, and a bare name gives an empty line.
  display.lines[3] = slash > 0 ? path.Left(slash) : CString(slash == 0 ? u"/" : u"");
  display.button = branded(IDS_CLOSE);
  m_dialogs->ShowProgressFile(display);
}

// The flag is cleared first, so an earlier value of the caller's variable is not taken for an
// answer. Without m_dialogs the plain box of the toolkit stands in.
int CZavApp::MessageBoxCheck(const CString& text, bool& checked, UINT type, QWidget* parent) {
  checked = false;
  if (m_dialogs) return m_dialogs->MessageBoxCheck(text, checked, type, parent);
  return zui::messageBoxCheck(parent, QString::fromStdU16String(text.str()), zui::loadString(IDS_DONT_SHOW_AGAIN),
                              type, checked);
}

int CZavApp::QuestionBoxCheck(const CString& text, bool& checked, UINT type) {
  checked = false;
  if (m_dialogs) return m_dialogs->QuestionBoxCheck(text, checked, type);
  return zui::messageBoxCheck(nullptr, QString::fromStdU16String(text.str()), zui::loadString(IDS_DONT_SHOW_AGAIN),
                              type, checked);
}

void CZavApp::OpenNewAblage(const std::vector<QString>& knownNames) {
  if (m_mainFrame) m_mainFrame->StartNewAblage(knownNames);
}

// Tries the stored printer first, then the system's default. If neither can be set, both settings
// are reset together, and GetPrinterName then returns an empty name.
void CZavApp::SelectDefaultPrinter() {
  CEnumPrinters printers;
  if (printers.RestorePrinter(m_devMode, m_devNames)) return;
  const QString device = PrinterSystem().DefaultPrinter();
  const qsizetype index = printers.m_printerNames.indexOf(device);
  // The tests run left to right: a default printer that is not in the list has index -1 and must
  // not reach SetPrinterByIndex.
  if (device.isEmpty() || index < 0 || !printers.SetPrinterByIndex(m_devMode, m_devNames, static_cast<int>(index))) {
    m_devMode.reset();
    m_devNames.reset();
  }
}

bool CZavApp::SelectPrinter(const CString& device, const CString& driver, const CString& port) {
  auto text = [](const CString& s) { return QString::fromStdU16String(s.str()); };
  return CEnumPrinters().SetPrinterByNames(m_devMode, m_devNames, text(device), text(driver), text(port));
}

CString CZavApp::GetPrinterName() const {
  return m_devMode ? CString(m_devMode->deviceName.toStdU16String()) : CString();
}

// Created at the first call and kept for later ones. The connection is tested before the kept
// object, so a call without a connection fails even when the object exists. Check has to leave the
// method on an error, since the following line uses the connection.
CComPtr<IZavRechercheVDBD> CZavApp::GetRechercheVDBD() {
  if (!m_connection) zav::com::Check(E_POINTER);
  if (!m_rechercheVDBD) zav::com::Check(m_connection->CreateRechercheVDBD(&m_rechercheVDBD));
  return m_rechercheVDBD;
}

CComPtr<IZavRechercheVDPEX> CZavApp::GetRechercheVDPEX() {
  if (!m_connection) zav::com::Check(E_POINTER);
  if (!m_rechercheVDPEX) zav::com::Check(m_connection->CreateRechercheVDPEX(&m_rechercheVDPEX));
  return m_rechercheVDPEX;
}

// The stored value can be the display text for "no cost centre", which must not be passed on as a
// real one; it is compared with the loaded string and turned into an empty result.
CString CZavApp::GetKostenstelle() const {
  if (m_kostenstelle == CString(zui::loadString(IDS_NO_COST_CENTRE).toStdU16String())) return {};
  return m_kostenstelle.Left(kCostCentreLength);
}

void CZavApp::AddTempFiles(const CString& first, const CString& second, const CString& third) {
  m_tempFiles.push_back({first, second, third});
}

void CZavApp::CancelOperation() {
  // The view stops what it runs itself; the middleware interrupts the call under way.
  CancelViewOperation();
  if (m_connection) m_connection->put_m_Canceled(1);
}

void CZavApp::CancelViewOperation() {
  if (m_mainFrame) m_mainFrame->CancelViewOperation();
}

// During sign-in, an empty result makes OnLoggedIn consider asking the user for an address.
CString CZavApp::GetEmailAddress() {
  CComBSTR address;
  if (m_connection) m_connection->get_m_Emailaddress(&address);
  return BstrText(address);
}

// Asks the server for one name after another and stops at the first match. A name that cannot be
// read is passed over; without a connection or a count the answer is false.
bool CZavApp::ServerHasAblage(const CString& name) {
  if (!m_connection) return false;
  LONG count = 0;
  if (FAILED(m_connection->get_m_NrOfAblageNamen(&count))) return false;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR existing;
    // Exact: a name differing in case is another storage.
    if (SUCCEEDED(m_connection->get_m_AblageNamen(i, &existing)) && BstrText(existing) == name) return true;
  }
  return false;
}

// For names that may be out of date, such as those RestoreStartTabs reads from the settings: a
// storage the server no longer lists opens no tab.
void CZavApp::OpenAblageTab(const CString& name) {
  if (m_mainFrame && ServerHasAblage(name)) m_mainFrame->OpenAblageTab(name);
}

// Leaves out the server check and its calls, so the caller has to know that the storage exists.
void CZavApp::OpenKnownAblageTab(const CString& name) {
  if (m_mainFrame) m_mainFrame->OpenAblageTab(name);
}

// Runs one fetch at a time; a request made while another is pending is dropped. The result arrives
// in OnResourceRead.
void CZavApp::OpenResourceDocument(const CString& name) {
  if (!m_connection || ResourceDocumentPending()) return;
  // The server may take its time over the file: a worker fetches it, the
  // frame hands the answer back here, for the session it was asked in.
  const WPARAM generation = SessionGeneration();
  // The worker captures this copy, which keeps the connection object alive even if the session
  // ends during the fetch. It does not capture the application object.
  CComPtr<IZavConnection> connection(m_connection);
  const HWND frame = FrameId();
  // Holds the session number of the fetch under way, and 0 when there is none. OnResourceRead
  // accepts only an answer with the same number.
  m_resourceFetch = generation;
  const bool started = RunOnSearchThread(
      [connection, name, frame, generation] {
        CComPtr<IZavResources> pool;
        // Separates two failures: 0 means the pool could not be reached, while 1 with an empty
        // path means the document was not delivered. Each has its own message.
        LPARAM opened = 0;
        CComBSTR path;
        if (SUCCEEDED(connection->GetResources(&pool)) && pool) {
          opened = 1;
          // The count, type and name describe the request and are set before the file is read from
          // slot 0. The chain ends at the first failure.
          if (FAILED(pool->put_m_NrOfResources(1)) || FAILED(pool->put_m_ResourceType(CComBSTR(u"PDF"))) ||
              FAILED(pool->put_m_ResourceName(0, CComBSTR(name))) || FAILED(pool->get_m_BinaryResource(0, &path)))
            path.Empty();
        }
        zui::postAppMessage(frame, WM_ZAV_RESOURCEREAD, generation, opened,
                            std::make_unique<zui::PayloadOf<CString>>(BstrText(path)));
      },
      u"ResourceWork");
  // No worker means no answer, so the mark is withdrawn here.
  if (!started) m_resourceFetch = 0;
}

void CZavApp::OnResourceRead(WPARAM generation, LPARAM opened, const CString& path) {
  // The answer of an ended session is not shown in the next one.
  if (!IsCurrentSession(generation) || m_resourceFetch != generation) return;
  // Cleared before a message box opens, so the finished fetch does not count as pending while the
  // box waits for the user.
  m_resourceFetch = 0;
  if (!opened) zui::messageBox(nullptr, IDS_RESOURCE_NOT_OPENED, MB_ICONWARNING);
  else if (!OpenPdfDocument(path)) zui::messageBox(nullptr, IDS_RESOURCE_NOT_FOUND, MB_ICONWARNING);
}

// The tests come before the opening, so an empty or unsuitable path reaches neither opener. A set
// m_openDocument takes the place of the desktop's viewer.
bool CZavApp::OpenPdfDocument(const CString& file) {
  return !file.IsEmpty() && IsPdfFile(file.ToUtf8()) &&
         (m_openDocument ? m_openDocument(file)
                         : QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(file.str()))));
}

void CZavApp::OnAppAbout() {
  if (m_dialogs) m_dialogs->ShowAbout(0);
}

void CZavApp::OnCustomerService() {
  if (m_dialogs) m_dialogs->ShowAbout(1);
}

void CZavApp::OnFilePageSetup() {
  if (!m_dialogs) return;
  const ParameterRect stored = m_parameterStore.Get_Rect(0);
  // The order left, top, right, bottom must match the one used when the margins are written back.
  LONG margins[4] = {stored.left, stored.top, stored.right, stored.bottom};
  CString header = m_parameterStore.Get_String(kStrPrintHeader);
  CString footer = m_parameterStore.Get_String(kStrPrintFooter);
  // The dialog works on local copies, so cancelling leaves the stored values untouched.
  if (!m_dialogs->PageSetup(margins, header, footer)) return;
  m_parameterStore.Put_Rect(0, {margins[0], margins[1], margins[2], margins[3]});
  m_parameterStore.Put_String(kStrPrintHeader, header);
  m_parameterStore.Put_String(kStrPrintFooter, footer);
}

// The functions look up their values at each call, whereas the three timeouts are copied now and
// do not follow later changes. One function holds this object, so the result must not outlive it.
ParameterStoreEnvironment CZavApp::ParameterEnvironment() {
  ParameterStoreEnvironment env;
  env.framesetProfile = [] { return LayoutProfile().GetLayoutProfile(); };
  env.nevoOrientation = [] { return LayoutProfile().GetNevoLayoutMode(); };
  env.isProductHidden = [this](int type) { return IsRechercheTypeHidden(type) != FALSE; };
  env.timeoutDefault = static_cast<DWORD>(m_timeouts.def);
  env.timeoutMin = static_cast<DWORD>(m_timeouts.min);
  env.timeoutMax = static_cast<DWORD>(m_timeouts.max);
  return env;
}

// Without a monitoring connection the station's store answers defaults and
// writes nothing.
UserSettingsHost CZavApp::UserSettingsHostFor() {
  UserSettingsHost host;
  // Choice 0 is the session's server and 1 the monitoring server; other numbers give null.
  host.connection = [this](int choice) -> IServerOptionCalls* {
    if (choice == 1) return m_nevoConnection ? m_nevoOptionCalls : nullptr;
    if (choice != 0 || !m_connection) return nullptr;
    // Made at the first use and owned by m_optionCalls; callers get a plain pointer they must not
    // delete.
    if (!m_optionCalls) m_optionCalls = MakeServerOptionCalls(m_connection);
    return m_optionCalls.get();
  };
  host.monitoringConnectionOpen = [this] { return m_nevoConnection != nullptr; };
  host.kivEdition = [this] { return m_edition.kiv; };
  return host;
}

// A null connection also drops both call objects, whatever was passed for them. The monitoring
// settings are cleared so that values from the previous connection are not reused.
void CZavApp::SetNevoConnection(IZavNevoConnection* connection, IServerOptionCalls* optionCalls,
                                IServerOptionCalls* userWrites) {
  m_nevoConnection = connection;
  m_nevoOptionCalls = connection ? optionCalls : nullptr;
  m_userSettings.SetWriteQueue(connection ? userWrites : nullptr);
  m_nevoUserSettings.Clear();
}

bool CZavApp::WaitForWorkerThreads() {
  StopWorkAtLogout(); // a silent server would hold the wait for the uploader's minutes
  // Both waits are stored before they are combined; joined directly by &&, a failed first wait
  // would skip the second.
  const bool searches = m_searchThreads.WaitForAll();
  const bool attachments = m_attachmentThreads.WaitForAll();
  return searches && attachments;
}
