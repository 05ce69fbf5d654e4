// The folder manager over the station's named folders: the program's
// manager dialog with services that create, rename and delete on the
// station's runner. The dialog reads the names again after each change, so
// a change's job runs while the window answers events, and its answer
// recounts the tabs and rebinds the watch before the dialog reads them.
#include "MonitoringStation/FrameWndNevo.h"

#include "Dialogs/AblageDialogs.h"
#include "Folders/DlgAblageManager.h"
#include "MonitoringStation/NevoFrameCommon.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "MonitoringStation/StationJobs.h"
#include "app/helpers/SearchHelpers.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

using namespace nevo_frame;

namespace {

constexpr UINT IDS_REPLACE = 582, IDS_DELETE_QUESTION = 289;

} // namespace

bool CFrameWndNevo::RunFolderChange(std::function<NevoFolderChange()> work) {
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  if (!connection || m_prepared) return false;
  if (!AskStation<NevoFolderChange>(m_session.Jobs(), zui::windowId(this), WM_NEVO_FOLDERS_CHANGED, m_generation,
                                    std::move(work)))
    return false;
  const unsigned asked = ++m_folderAsked;
  // The runner answers in order: this job's answer is the asked-th.
  const QPointer<CFrameWndNevo> self(this);
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (!self || m_folderAnswered >= asked) loop.quit();
  });
  look.start(10);
  // The manager takes no second command meanwhile.
  const QPointer<QWidget> modal = QApplication::activeModalWidget();
  if (modal) modal->setEnabled(false);
  if (m_folderAnswered < asked) loop.exec();
  if (modal) modal->setEnabled(true);
  return self && !m_folderFailed;
}

AblageManagerServices CFrameWndNevo::StationAblageServices() {
  AblageManagerServices s;
  s.names = [this] {
    QStringList names;
    for (const Folder& folder : m_folders)
      if (folder.index >= kFirstNamedFolder) names << folder.name;
    names.sort(Qt::CaseInsensitive);
    return names;
  };
  s.askName = [this](const QString& name, const QString& caption) -> std::optional<QString> {
    if (askFolderName) return askFolderName(name, caption);
    QStringList existing;
    for (const Folder& folder : m_folders) existing << folder.name;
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
    for (const Folder& folder : m_folders)
      if (folder.name == *name) {
        zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FOLDER_EXISTS), *name), {}, MB_OK);
        return false;
      }
    CComPtr<IZavNevoConnection> connection = m_session.Connection();
    return RunFolderChange([connection, name = *name] {
      NevoFolderChange change;
      change.name = name;
      CComPtr<IZavRechercheNevo> folder;
      CheckFolderCall(connection->CreateRechercheNevo(FolderBstr(name), &change.folder, &folder));
      CountOnRunner(connection, change.folder);
      return change;
    });
  };
  s.confirmReplace = [this](const QString& name) {
    const bool exists = std::any_of(m_folders.begin(), m_folders.end(), [&](const Folder& f) { return f.name == name; });
    if (!exists) return true;
    if (zui::messageBox(this, zui::FormatText(zui::loadString(IDS_REPLACE), name), {}, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    CComPtr<IZavNevoConnection> connection = m_session.Connection();
    // Counted on the runner: a folder that holds messages is not replaced.
    return RunFolderChange([connection, name] {
      NevoFolderChange change;
      change.name = name;
      LONG index = -1;
      if (SUCCEEDED(connection->IndexRechercheNevo(FolderBstr(name), &index)) && index >= 0) {
        if (CountOnRunner(connection, index) > 0) change.notEmpty = true;
        else CheckFolderCall(connection->DeleteRechercheNevo(FolderBstr(name)));
      }
      return change;
    });
  };
  s.rename = [this](const QString& from, const QString& to) {
    if (!IsSimpleText(CString(to.toStdU16String()))) {
      zui::messageBox(this, zui::loadString(IDS_INVALID_FOLDER_NAME), {}, MB_OK | MB_ICONWARNING);
      return false;
    }
    CComPtr<IZavNevoConnection> connection = m_session.Connection();
    return RunFolderChange([connection, from, to] {
      NevoFolderChange change;
      change.name = to;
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
    return RunFolderChange([connection, name] {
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
  return s;
}

void CFrameWndNevo::OpenAblageManager() {
  if (!m_session.Connection() || m_prepared) return;
  CDlgAblageManager dialog(StationAblageServices(), this);
  dialog.exec();
}
