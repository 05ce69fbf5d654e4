#include "app/startup/AppServicesBridge.h"

#include "Controls/pictures/DibPainter.h"
#include "Controls/common/Hyperlink.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/procedures/AppThreads.h"
#include "app/procedures/FolderChanges.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "app/helpers/RechercheTitle.h"
#include "app/helpers/TopTerms.h"
#include "app/startup/SucheLinks.h"
#include "app/startup/ZavApp.h"
#include "app/bridges/SearchThreadWork.h"
#include "Output/OutputOptions.h"
#include "utility/FuncPtr.h"

#include <QCoreApplication>

namespace {
CString ToCString(const QString& text) { return CString(text.toStdU16String()); }
QString ToQString(const CString& text) { return QString::fromStdU16String(text.str()); }
QString ToQString(const CComBSTR& text) { return ToQString(BstrText(text)); }

LONG LongOf(IZavConnection* connection, HRESULT (IZavConnection::*getter)(LONG*)) {
  LONG value = 0;
  if (connection) zav::com::Check((connection->*getter)(&value));
  return value;
}

// A folder change's answer: the server's no (S_FALSE) the connection has shown
// the user in its error box already; any other failure raised with its reason.
void CheckFolderChange(HRESULT hr) {
  if (hr == S_FALSE) throw FolderRefusalTold{};
  zav::com::Check(hr);
}

} // namespace

bool CAppServices::IsLoggedIn() { return m_app.IsLoggedIn() != FALSE; }
bool CAppServices::IsInternalMode() { return m_app.Edition().internalMode; }
bool CAppServices::IsGeocodingActive() { return m_app.GeocodingActive(); }
bool CAppServices::IsExternSearchAllowed() { return m_app.ExternSearchAllowed(); }
bool CAppServices::IsRechercheTypeAllowed(int type) { return m_app.IsRechercheTypeAllowed(type) != FALSE; }
QString CAppServices::GetKostenstelle() { return ToQString(m_app.GetKostenstelle()); }
QString CAppServices::GetRechercheTypeTitle(int type, bool withSuffix) {
  return ToQString(::GetRechercheTypeTitle(m_app.Connection(), type, withSuffix));
}

int CAppServices::MessageBoxCheck(const QString& text, UINT style, bool& checked, QWidget* owner) {
  return m_app.MessageBoxCheck(ToCString(text), checked, style, owner);
}

int CAppServices::QuestionBoxCheck(const QString& text, bool& checked, UINT style) {
  return m_app.QuestionBoxCheck(ToCString(text), checked, style);
}

void CAppServices::OnNewAblage(const std::vector<QString>& knownNames) { m_app.OpenNewAblage(knownNames); }

void CAppServices::OpenKnownAblageTab(const QString& name) { m_app.OpenKnownAblageTab(ToCString(name)); }
void CAppServices::ResetSession(bool closing) { m_app.Logout(closing ? TRUE : FALSE); }
bool CAppServices::IsCurrentSession(WPARAM generation) { return m_app.IsCurrentSession(generation); }
void CAppServices::PostQuit() { QCoreApplication::quit(); }

void CAppServices::TimestampLog(const QString& text) {
  CFuncPtr(u"LOGFILE", &m_app.LogSwitches()).TimestampLog(u"%s", ToCString(text));
}

void CAppServices::OnLoginPaneShown() { m_app.OnLoginPaneShown(); }

QImage CAppServices::GetResourceBitmap(int index) {
  if (index < 0 || index >= kResourceBitmapCount) return {};
  return m_app.ResourceCache().GetBitmapHandle(index, m_app.Edition().edition);
}

QImage CAppServices::GetPluginBitmap(int slot) {
  const QImage* picture = m_app.ResourceCache().GetPluginBitmap(slot);
  return picture ? *picture : QImage();
}

SearchRef CAppServices::CreateRecherche(SessionKind kind, const QString& costCentre) {
  IZavConnection* connection = m_app.Connection();
  if (!connection) zav::com::Check(E_POINTER);
  const CComBSTR centre(ToCString(costCentre));
  if (kind == SessionKind::Cross) {
    CComPtr<IZavRechercheCross> session;
    zav::com::Check(connection->CreateRechercheCross(centre, &session));
    return SearchRef(session.get());
  }
  CComPtr<IZavRechercheAgentur> session;
  zav::com::Check(connection->CreateRechercheAgentur(centre, &session));
  return SearchRef(session.get());
}

QString CAppServices::CostCentreOf(IUnknown* session) {
  CComQIPtr<IZavRecherche> recherche(session);
  CComBSTR centre;
  if (!recherche || FAILED(recherche->get_m_Kostenstelle(&centre))) return {};
  return QString::fromStdU16String(centre.ToString().str());
}

QString CAppServices::HitTitle(IUnknown* hit) {
  CComQIPtr<IZavTreffer> treffer(hit);
  CComBSTR title;
  if (!treffer || FAILED(treffer->get_m_Titel(&title))) return {};
  return QString::fromStdU16String(title.ToString().str());
}

SearchRef CAppServices::SelectRange(IUnknown* search, int first, int last) {
  return zavapp::SelectRangeOf(search, first, last);
}

SearchRef CAppServices::ParentTimeDistribution(IUnknown* search) { return zavapp::ParentTimeDistributionOf(search); }

SearchRef CAppServices::ParentCluster(IUnknown* search) { return zavapp::ParentClusterOf(search); }

HRESULT CAppServices::RenameAblage(const QString& oldName, const QString& newName) {
  IZavConnection* connection = m_app.Connection();
  if (!connection) zav::com::Check(E_POINTER);
  const HRESULT hr = connection->RenameAblage(CComBSTR(ToCString(oldName)), CComBSTR(ToCString(newName)));
  zav::com::Check(hr);
  return hr;
}

void CAppServices::DeleteAblage(const QString& name) {
  IZavConnection* connection = m_app.Connection();
  if (!connection) zav::com::Check(E_POINTER);
  zav::com::Check(connection->DeleteAblage(CComBSTR(ToCString(name))));
}

std::vector<QString> CAppServices::AblageNames() {
  IZavConnection* connection = m_app.Connection();
  if (!connection) zav::com::Check(E_POINTER);
  std::vector<QString> names;
  const LONG count = LongOf(connection, &IZavConnection::get_m_NrOfAblageNamen);
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    zav::com::Check(connection->get_m_AblageNamen(i, &name));
    names.push_back(ToQString(name));
  }
  return names;
}

std::function<std::vector<QString>()> CAppServices::AblageNamesJob() {
  CComPtr<IZavConnection> connection(m_app.Connection());
  if (!connection) return {};
  return [connection] {
    std::vector<QString> names;
    const LONG count = LongOf(connection, &IZavConnection::get_m_NrOfAblageNamen);
    for (LONG i = 0; i < count; ++i) {
      CComBSTR name;
      zav::com::Check(connection->get_m_AblageNamen(i, &name));
      names.push_back(ToQString(name));
    }
    return names;
  };
}

std::function<void()> CAppServices::DeleteAblageJob(const QString& name) {
  CComPtr<IZavConnection> connection(m_app.Connection());
  if (!connection) return {};
  return [connection, name = ToCString(name)] { CheckFolderChange(connection->DeleteAblage(CComBSTR(name))); };
}

std::function<void()> CAppServices::RenameAblageJob(const QString& oldName, const QString& newName) {
  CComPtr<IZavConnection> connection(m_app.Connection());
  if (!connection) return {};
  return [connection, from = ToCString(oldName), to = ToCString(newName)] {
    CheckFolderChange(connection->RenameAblage(CComBSTR(from), CComBSTR(to)));
  };
}

bool CAppServices::RunFolderWork(std::function<void()> job) {
  return m_app.SearchThreads().AddReleasedThread(std::move(job), false, kThreadFolderNames) != 0;
}

bool CAppServices::AskAblageName(QWidget* parent, QString& name, const QString& caption,
                                 const std::vector<QString>* stationFolders, const QStringList* ownFolders) {
  IAppDialogs* dialogs = m_app.Dialogs();
  const std::optional<CString> chosen =
      dialogs ? dialogs->AskAblageName(ToCString(name), caption, stationFolders, parent, ownFolders) : std::nullopt;
  if (!chosen) return false;
  name = ToQString(*chosen);
  return true;
}

bool CAppServices::PollerMessagesUnLock(bool lock) {
  IZavConnection* connection = m_app.Connection();
  return !connection || SUCCEEDED(connection->PollerMessagesUnLock(lock ? PollerMessagesTry : PollerMessagesRelease));
}

bool CAppServices::NevoErlaubt() {
  IZavConnection* connection = m_app.Connection();
  if (!connection) zav::com::Check(E_POINTER);
  return LongOf(connection, &IZavConnection::get_m_NevoErlaubt) != 0;
}

void CAppServices::SetPdfQualityValue(const QString& value) {
  if (IZavConnection* connection = m_app.Connection())
    zav::com::Check(connection->put_m_PdfQualityValue(CComBSTR(ToCString(value))));
}

bool CAppServices::GetRememberedLogin(bool useCommandLine, QString& user, QString& password, QString& monitoring) {
  CString u, p, m;
  LONG customer = 0, mode = 0;
  const BOOL submit = m_app.GetLastLogin(u, p, &customer, &mode, useCommandLine ? TRUE : FALSE, m);
  user = ToQString(u);
  password = ToQString(p);
  monitoring = ToQString(m);
  return submit != FALSE;
}

bool CAppServices::Login(const QString& user, const QString& password) {
  try {
    return m_app.LoginOrSingleSignOn(ToCString(user), ToCString(password)) != FALSE;
  } catch (const _com_error& error) {
    CFuncPtr(u"LOGFILE", &m_app.LogSwitches()).Log(u"Unhandled COM Error: %s", error.ErrorMessage());
    return false;
  }
}

bool CAppServices::LoginAgain() {
  try {
    return m_app.SignInAgain() != FALSE;
  } catch (const _com_error& error) {
    CFuncPtr(u"LOGFILE", &m_app.LogSwitches()).Log(u"Unhandled COM Error: %s", error.ErrorMessage());
    return false;
  }
}

void CAppServices::Logout() { m_app.Logout(FALSE); }
QString CAppServices::LastErrorText() { return ToQString(m_app.LastErrorText()); }
QString CAppServices::GetUserName() { return m_app.IsLoggedIn() ? ToQString(m_app.LoggedInUserName()) : QString(); }

void CAppServices::SetLastUsername(const QString& user) {
  if (IZavConnection* connection = m_app.Connection()) connection->put_m_LastUsername(CComBSTR(ToCString(user)));
}

bool CAppServices::PendingRequestLogin(QString& user, QString& templateKind) {
  CDisplaySearchRequest* request = m_app.PendingDisplayRequest();
  if (!request) return false;
  user = ToQString(request->GetUserName());
  templateKind = ToQString(request->Get(CDisplaySearchRequest::SuchvorlageArt));
  return true;
}

QString CAppServices::PendingRequestMessageKey() {
  CDisplaySearchRequest* request = m_app.PendingDisplayRequest();
  return request ? ToQString(request->Get(CDisplaySearchRequest::Schluessel)) : QString();
}

void CAppServices::SetPendingStart(int state, int type, const QString& term) {
  m_app.SetPendingStart(state, type, ToCString(term));
}

bool CAppServices::OpenUrl(const QString& url) { return OpenHyperlink(url) > 32; }

bool CAppServices::IsConnected() {
  IZavConnection* connection = m_app.Connection();
  ConnectionState state = NotConnected;
  return connection && SUCCEEDED(connection->get_m_State(&state)) && state != NotConnected;
}

bool CAppServices::HasConnection() { return m_app.Connection() != nullptr; }

std::vector<TopTerm> CAppServices::TopTerms(const QString& user) { return ReadTopTerms(m_app.Connection(), user); }

bool CAppServices::ReadTopTermsInBackground(const QString& user,
                                            std::function<void(std::vector<TopTerm> terms, bool ok)> done) {
  CComPtr<IZavConnection> connection(m_app.Connection());
  if (!connection) return false;
  // The call may wait for the server (also before the sign-in, when none answers).
  return RunOnSearchThread(
      [connection, user, done = std::move(done)] {
        std::vector<TopTerm> terms;
        bool ok = true;
        try {
          terms = ReadTopTerms(connection.get(), user);
        } catch (const _com_error&) {
          ok = false;
        }
        done(std::move(terms), ok);
      },
      u"TopTermsWork");
}

std::vector<QString> CAppServices::ToolbarEntryTexts() {
  std::vector<QString> texts;
  IZavConnection* connection = m_app.Connection();
  if (!connection) return texts;
  for (LONG i = 0; i < LongOf(connection, &IZavConnection::get_m_NrOfToolbarEntries); ++i) {
    CComBSTR text;
    zav::com::Check(connection->get_m_ToolbarEntry(i, &text));
    texts.push_back(ToQString(text));
  }
  return texts;
}

QImage CAppServices::ToolbarImage(const QString& name) {
  IZavConnection* connection = m_app.Connection();
  if (!connection || name.isEmpty()) return {};
  OLE_HANDLE handle = 0;
  if (FAILED(connection->GetImage(CComBSTR(name.toStdU16String().c_str()), &handle)) || !handle) return {};
  // The handle is ours: the picture is copied out and the handle freed.
  return TakeImageOfBitmap(reinterpret_cast<HBITMAP__*>(handle));
}

// ----- output runs -----

void CAppServices::GetSaveOptions(int kind, COutputOptions& options) { m_app.Parameters().Get_SaveOptions(kind, options); }
void CAppServices::PutSaveOptions(int kind, const COutputOptions& options) {
  m_app.Parameters().Put_SaveOptions(kind, options);
}
void CAppServices::DeleteSaveDefaults(int kind) { m_app.Parameters().DeleteSaveDefaults(kind); }
void CAppServices::GetSaveFields(COutputOptions& options) { m_app.Parameters().Get_SaveFields(options); }
void CAppServices::PutSaveFields(const COutputOptions& options) { m_app.Parameters().Put_SaveFields(options); }

QString CAppServices::GetPrintTemplate(bool footer) {
  return QString::fromStdU16String(m_app.Parameters().Get_String(footer ? kStrPrintFooter : kStrPrintHeader).str());
}

IOutputProgress* CAppServices::ShowProgress(const QString& caption, const QString& text, const QString& text2,
                                            int autoCloseOption) {
  IAppDialogs* dialogs = m_app.Dialogs();
  if (!dialogs) return nullptr;
  dialogs->ShowProgress(CString(caption.toStdU16String()), CString(text.toStdU16String()));
  dialogs->SetProgressDetails(CString(text2.toStdU16String()), autoCloseOption);
  return dialogs->Progress();
}

void CAppServices::PageSetup() { m_app.OnFilePageSetup(); }

void CAppServices::HideProgress() {
  if (IAppDialogs* dialogs = m_app.Dialogs()) dialogs->HideProgress();
}

void CAppServices::ShowProgressFile(const QString& file) { m_app.ShowProgressFile(ToCString(file)); }
