// The folder manager over the station's named folders: the program's
// manager dialog with services that create, rename and delete on the
// station's runner. A change's answer is posted to the station window, which
// recounts the tabs and rebinds the watch, then hands it to the manager that
// asked (disabled until then); a manager closed meanwhile misses nothing.
#include "MonitoringStation/FrameWndNevo.h"

#include "Dialogs/AblageDialogs.h"
#include "Dialogs/AblageManagerDlg.h"
#include "Export/MeldungskeyScan.h"
#include "Export/SaveMeldungskeyDlg.h"
#include "MonitoringStation/Dialogs/DlgNevoFilterAdmin.h"
#include "MonitoringStation/Dialogs/DlgNevoProfileAdmin.h"
#include "MonitoringStation/NevoFrameCommon.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "MonitoringStation/StationJobs.h"
#include "app/helpers/SearchHelpers.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"


using namespace nevo_frame;

namespace {

constexpr UINT IDS_REPLACE = 582, IDS_DELETE_QUESTION = 289;

} // namespace

bool CFrameWndNevo::AskManagerChange(std::function<NevoFolderChange()> work) {
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  if (!connection || m_prepared) return false;
  // The answer goes back to the manager that asked, if it is still open;
  // it names that manager also when the change failed.
  return m_session.Jobs().Post([window = zui::windowId(this), generation = m_generation, manager = m_managerGeneration,
                                work = std::move(work)] {
    StationResult<NevoFolderChange> result;
    result.generation = generation;
    try {
      result.value = work();
    } catch (...) {
      result.error = station_jobs::ErrorText(std::current_exception());
    }
    result.value.manager = manager;
    zui::postAppMessage(window, WM_NEVO_FOLDERS_CHANGED, generation, 0,
                        std::make_unique<zui::PayloadOf<StationResult<NevoFolderChange>>>(std::move(result)));
  });
}

void CFrameWndNevo::AnswerManager(const StationResult<NevoFolderChange>& result) {
  if (!result.value.manager || result.value.manager != m_managerGeneration || !m_ablageManager) return;
  m_ablageManager->ChangeAnswered(!result.Failed() && !result.value.notEmpty);
}

AblageManagerServices CFrameWndNevo::StationAblageServices() {
  AblageManagerServices s;
  s.names = [this] {
    QStringList names;
    for (const NevoFolder& folder : StationFolders())
      if (folder.index >= kFirstNamedFolder) names << folder.name;
    names.sort(Qt::CaseInsensitive);
    return names;
  };
  s.namesAtHand = true; // the window's own folder list, never read on the runner
  s.askName = [this](const QString& name, const QString& caption) -> std::optional<QString> {
    if (askFolderName) return askFolderName(name, caption);
    QStringList existing;
    for (const NevoFolder& folder : StationFolders()) existing << folder.name;
    existing.removeAll(name);
    CDlgAblageProperties dialog(name, existing, true, this);
    dialog.SetCaption(caption);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Name().trimmed();
  };
  s.create = [this, ask = s.askName] {
    const std::optional<QString> name = ask({}, zui::loadString(IDS_NEW_FOLDER));
    if (!name || name->isEmpty()) return false;
    if (!IsSimpleText(CString(name->toStdU16String()))) {
      zui::messageBox(this, zui::loadString(IDS_INVALID_FOLDER_NAME), {}, MB_OK | MB_ICONWARNING);
      return false;
    }
    for (const NevoFolder& folder : StationFolders())
      if (folder.name == *name) {
        zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FOLDER_EXISTS), *name), {}, MB_OK);
        return false;
      }
    CComPtr<IZavNevoConnection> connection = m_session.Connection();
    return AskManagerChange([connection, name = *name] {
      NevoFolderChange change;
      change.name = name;
      CComPtr<IZavRechercheNevo> folder;
      CheckFolderCall(connection->CreateRechercheNevo(FolderBstr(name), &change.folder, &folder));
      CountOnRunner(connection, change.folder);
      return change;
    });
  };
  // Only asks: the rename's job replaces the folder, counted again there.
  s.confirmReplace = [this](const QString& name) {
    const std::vector<NevoFolder>& folders = StationFolders();
    const bool exists = std::any_of(folders.begin(), folders.end(), [&](const NevoFolder& f) { return f.name == name; });
    return !exists ||
           zui::messageBox(this, zui::FormatText(zui::loadString(IDS_REPLACE), name), {}, MB_YESNO | MB_ICONQUESTION) == IDYES;
  };
  s.rename = [this](const QString& from, const QString& to) {
    if (!IsSimpleText(CString(to.toStdU16String()))) {
      zui::messageBox(this, zui::loadString(IDS_INVALID_FOLDER_NAME), {}, MB_OK | MB_ICONWARNING);
      return false;
    }
    CComPtr<IZavNevoConnection> connection = m_session.Connection();
    return AskManagerChange([connection, from, to] {
      NevoFolderChange change;
      change.name = to;
      // A folder of the new name was confirmed away: one that holds messages stays, and so does the old name.
      LONG other = -1;
      if (SUCCEEDED(connection->IndexRechercheNevo(FolderBstr(to), &other)) && other >= 0) {
        if (CountOnRunner(connection, other) > 0) {
          change.notEmpty = true;
          return change;
        }
        CheckFolderCall(connection->DeleteRechercheNevo(FolderBstr(to)));
      }
      CheckFolderCall(connection->RenameRechercheNevo(FolderBstr(from), FolderBstr(to)));
      if (FAILED(connection->IndexRechercheNevo(FolderBstr(to), &change.folder))) change.folder = -1;
      return change;
    });
  };
  s.remove = [this](const QString& name) {
    if (zui::messageBox(this, zui::FormatText(zui::loadString(IDS_DELETE_QUESTION), name), {}, MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
      return false;
    CComPtr<IZavNevoConnection> connection = m_session.Connection();
    return AskManagerChange([connection, name] {
      NevoFolderChange change;
      change.name = name;
      CheckFolderCall(connection->DeleteRechercheNevo(FolderBstr(name)));
      return change;
    });
  };
  // The count of a folder's messages reads its list: on the runner, under the poller lock.
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  s.messageCount = [connection](const QString& name) -> int {
    if (!connection) return 0;
    CPollerLockScope lock(connection);
    LONG index = -1;
    if (FAILED(connection->IndexRechercheNevo(FolderBstr(name), &index)) || index < 0) return 0;
    return static_cast<int>(CountOnRunner(connection, index));
  };
  s.runWorker = [this](std::function<void()> work) { return m_session.Jobs().Post(std::move(work)); };
  s.answersLater = true;
  s.opened = [this](CDlgAblageManager& dialog) {
    // A change asked by a manager before this one answers nobody.
    ++m_managerGeneration;
    m_ablageManager = &dialog;
  };
  return s;
}

void CFrameWndNevo::OpenAblageManager() {
  if (!m_session.Connection() || m_prepared) return;
  CDlgAblageManager dialog(StationAblageServices(), this);
  dialog.exec();
}

void CFrameWndNevo::OpenFilterAdmin() {
  if (!m_session.Connection() || m_prepared) return;
  CDlgNevoFilterAdmin dialog(m_session.Connection(), m_session.Jobs(), this);
  dialog.DoModal();
}

bool CFrameWndNevo::MayAdministerProfiles() const {
  LONG allowed = 0;
  // The right is the user's, read from the main connection's cached login values.
  return m_session.Connection() && !m_prepared && m_session.Main() &&
         SUCCEEDED(m_session.Main()->get_m_NevoProfileErlaubt(&allowed)) && allowed != 0;
}

// The message keys of a period into a file; the station's searches are read on a worker.
void CFrameWndNevo::OpenMeldungskeyExport() {
  if (!m_session.Connection()) return;
  CComPtr<IZavNevoConnection> connection(m_session.Connection());
  CSaveMeldungskeyDlg dialog([connection] { return NevoKeySource(connection); }, this);
  dialog.exec();
}

void CFrameWndNevo::OpenProfileAdmin() {
  if (!MayAdministerProfiles()) return;
  CDlgNevoProfileAdmin dialog(m_session.Connection(), m_session.Main(),
                              m_host.kostenstelle ? m_host.kostenstelle() : QString(), m_session.Jobs(), this);
  dialog.DoModal();
}
