#include "Folders/DlgAblageManager.h"

#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "Folders/StorageSearch.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "Send/DlgAblageSend.h"
#include "Send/RecipientSource.h"
#include "Send/SendData.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/bridges/AppCore.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRechercheAblage.h"
#include "platform/com/ComError.h"
#include "TabStrip/DlgHeader.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialog>

#include <memory>
#include <utility>

namespace {
constexpr UINT kStringReplace = 582;
constexpr UINT kStringDelete = 289;
constexpr int kStorageTab = 5;
constexpr int kFolderCaller = 7; // the caller kind of the folder manager

// The manager's work on the server runs: the application keeps the
// connection's texts of it out of the main window's status.
class ManagerBusy {
 public:
  ManagerBusy() : m_app(AppCore()) {
    if (m_app) m_app->SetAblageManagerBusy(true);
  }
  ~ManagerBusy() {
    if (m_app) m_app->SetAblageManagerBusy(false);
  }
  ManagerBusy(const ManagerBusy&) = delete;
  ManagerBusy& operator=(const ManagerBusy&) = delete;

 private:
  IAppCore* m_app;
};

// What a failed call says: its thrower's words, else the system's.
QString ErrorText(const _com_error& error) {
  const CString& told = error.Description();
  return QString::fromStdU16String(std::u16string((told.IsEmpty() ? error.ErrorMessage() : told).str()));
}

CComBSTR Bstr(const QString& text) { return CComBSTR(CString(text.toStdU16String())); }

// The connection's own word for the call it just refused, else a plain one.
QString RefusalText(IZavConnection* connection, HRESULT hr) {
  CComBSTR text;
  ErrorLevel level = None;
  if (connection && SUCCEEDED(connection->get_m_Error(&text, &level)) && text.Length() > 0)
    return QString::fromStdU16String(text.ToString().str());
  return QString::fromStdU16String(std::u16string(_com_error(FAILED(hr) ? hr : E_FAIL).ErrorMessage().str()));
}

// A refusal the connection has already shown the user (its error box): the
// dialog does not show it a second time.
struct RefusalTold {};

// A refused change throws: the server's no (S_FALSE) the connection has
// shown the user in its error box already; any other failure with its reason.
void CheckFolderChange(IZavConnection* connection, HRESULT hr) {
  if (hr == S_OK) return;
  if (hr == S_FALSE) throw RefusalTold{};
  throw _com_error(FAILED(hr) ? hr : E_FAIL, CString(RefusalText(connection, hr).toStdU16String()));
}

} // namespace

FolderChangeOutcome RunFolderChange(const std::function<void()>& onServer) {
  FolderChangeOutcome outcome;
  try {
    onServer();
    outcome.succeeded = true;
  } catch (const RefusalTold&) {
    return outcome; // told already
  } catch (const _com_error& error) {
    outcome.refusal = ErrorText(error);
  } catch (...) {
  }
  // An error no one has told says something: never an empty box.
  if (outcome.refusal.isEmpty()) outcome.refusal = ErrorText(_com_error(E_FAIL));
  return outcome;
}

void MakeAblageOnServer(IZavConnection* on, const QString& name, const QString& costCentre, bool replaces) {
  if (!on) zav::com::Check(E_POINTER);
  if (replaces) CheckFolderChange(on, on->DeleteAblage(Bstr(name)));
  LONG notAuthorised = 0;
  CComBSTR note;
  CComPtr<IZavRechercheAblage> made;
  CheckFolderChange(on, on->CreateRechercheAblage(Bstr(name), Bstr(costCentre), &notAuthorised, &note, &made));
  // No folder and no failure: the connection has told why.
  if (!made) throw RefusalTold{};
}

namespace {

// Runs a folder change on the server on a worker and answers the dialog;
// throws when no worker could start (nothing was asked then).
bool AskFolderChange(const AblageWorker& run, const std::shared_ptr<CDlgAblageManager*>& dialog,
                     std::function<void()> onServer, std::function<void()> done) {
  if (!*dialog) return false;
  const HWND window = zui::windowId(*dialog);
  const WPARAM generation = (*dialog)->NextChange();
  const bool started = run([window, generation, onServer = std::move(onServer), done = std::move(done)]() mutable {
        FolderChangeOutcome outcome = RunFolderChange([&] {
          const ManagerBusy busy;
          onServer();
        });
        std::function<void()> follow = outcome.succeeded ? std::move(done) : std::function<void()>();
        CDlgAblageManager::PostChangeAnswer(window, generation, outcome.succeeded, std::move(outcome.refusal),
                                            std::move(follow));
      });
  if (!started) zav::com::Check(E_FAIL);
  return true;
}

} // namespace


AblageManagerServices UserAblageServices(CZavDoc& doc, QWidget* parent, IZavConnection* given, AblageWorker run,
                                         AblageRecipientsAsk askRecipients) {
  AblageManagerServices s;
  if (!run) run = [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"AblageWork"); };
  // The manager is told of itself once built: the changes answer it.
  auto dialog = std::make_shared<CDlgAblageManager*>(nullptr);
  s.opened = [dialog](CDlgAblageManager& manager) { *dialog = &manager; };
  s.answersLater = true;
  s.staysForAnswer = true;
  s.names = [] {
    QStringList names;
    for (const QString& name : AppServices().AblageNames()) names << name;
    return names;
  };
  // The names the dialog's worker read last: the dialog's thread asks no server for them.
  const auto shown = [dialog] { return *dialog ? (*dialog)->ShownNames() : QStringList(); };
  s.askName = [parent, shown](const QString& name, const QString& caption) -> std::optional<QString> {
    QString entered = name;
    const QStringList known = shown();
    if (!AppServices().AskAblageName(parent, entered, caption, nullptr, &known)) return std::nullopt;
    return entered;
  };
  CComPtr<IZavConnection> connection(given);
  const auto server = [connection]() -> CComPtr<IZavConnection> {
    if (connection) return connection;
    IAppCore* app = AppCore();
    return CComPtr<IZavConnection>(app ? app->Connection() : nullptr);
  };
  // Whether a folder of that name is listed: the names the dialog read last, no call to the server.
  const auto listed = [dialog](const QString& name) { return *dialog && (*dialog)->ShownNames().contains(name); };
  // Only asks, and closes the other folder's tab: the change deletes it on the server.
  s.confirmReplace = [&doc, parent, listed](const QString& name) {
    if (!listed(name)) return true;
    if (zui::messageBox(parent, zui::FormatText(zui::loadString(kStringReplace), name), {}, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
      return false;
    if (CSearchTab* open = doc.FindSearchTabByTitle(name, kStorageTab))
      if (CDlgHeader* header = CDlgHeader::GetInstance()) header->RemoveTab(kStorageTab, open->GetNumber());
    return true;
  };
  // The name asked here, the folder made on the server by the worker, its tab opened once it is.
  s.create = [&doc, parent, dialog, server, run, confirm = s.confirmReplace, listed, shown] {
    QString name;
    const QStringList known = shown();
    if (!*dialog || !AppServices().AskAblageName(parent, name, {}, nullptr, &known) || name.isEmpty()) return false;
    const bool replaces = listed(name);
    if (replaces && !confirm(name)) return false;
    CComPtr<IZavConnection> on = server();
    if (!on) zav::com::Check(E_POINTER);
    const QString costCentre = AppServices().GetKostenstelle();
    return AskFolderChange(
        run, dialog,
        [on, name, replaces, costCentre] { MakeAblageOnServer(on, name, costCentre, replaces); },
        [&doc, name] { doc.OpenSearchTab(kStorageTab, -1, name, true, true); });
  };
  s.rename = [&doc, dialog, server, run, listed](const QString& from, const QString& to) {
    CComPtr<IZavConnection> on = server();
    if (!on) zav::com::Check(E_POINTER);
    const bool replaces = listed(to);
    return AskFolderChange(
        run, dialog,
        [on, from, to, replaces] {
          if (replaces) CheckFolderChange(on, on->DeleteAblage(Bstr(to)));
          CheckFolderChange(on, on->RenameAblage(Bstr(from), Bstr(to)));
        },
        // The server has the new name: the open tab takes it without asking the server again.
        [&doc, from, to] {
          if (CSearchTab* tab = doc.FindSearchTabByTitle(from, kStorageTab)) {
            tab->TakeRenamedTitle(to);
            if (CDlgHeader* header = CDlgHeader::GetInstance()) header->RenameTab(kStorageTab, tab->GetNumber(), to, to);
          }
        });
  };
  s.remove = [&doc, parent, dialog, server, run](const QString& name) {
    if (zui::messageBox(parent, zui::FormatText(zui::loadString(kStringDelete), name), {}, MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
      return false;
    CComPtr<IZavConnection> on = server();
    if (!on) zav::com::Check(E_POINTER);
    if (CSearchTab* open = doc.FindSearchTabByTitle(name, kStorageTab))
      if (CDlgHeader* header = CDlgHeader::GetInstance()) header->RemoveTab(kStorageTab, open->GetNumber());
    return AskFolderChange(
        run, dialog, [on, name] { CheckFolderChange(on, on->DeleteAblage(Bstr(name))); }, {});
  };
  s.messageCount = [](const QString& name) {
    IAppCore* app = AppCore();
    if (!app || !app->Connection()) return 0;
    const ManagerBusy busy;
    return StorageMessageCount(app->Connection(), name, QString::fromStdU16String(app->GetKostenstelle().str()));
  };
  s.runWorker = run;
  if (!askRecipients)
    askRecipients = [](CSendData& record) {
      CDlgAblageSend recipients(&record, 0, nullptr, true, kFolderCaller);
      return recipients.Loaded() && recipients.exec() == QDialog::Accepted;
    };
  s.send = [dialog, server, run, askRecipients](const QString& name) {
    // The dialog only names the users; the worker sends the folder to each of them.
    CSendData& record = AppSendData();
    if (!askRecipients(record)) return false;
    const auto chosen = std::make_shared<CSendData>(record);
    CComPtr<IZavConnection> on = server();
    if (!on) zav::com::Check(E_POINTER);
    // The recipients stay chosen until the send is on its way: after an
    // error box the user need not name them again.
    const bool started = AskFolderChange(run, dialog, [on, name, chosen] { SendAblageToRecipients(on, name, *chosen); }, {});
    if (started) record.Clear();
    return started;
  };
  return s;
}
