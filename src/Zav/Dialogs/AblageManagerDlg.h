#pragma once
// The storage folder manager: the folders in the server's order, and the
// commands on the selected one: create (and open), open, rename, delete and
// send. What it does on the server and in the tabs goes through
// AblageManagerServices, so the same dialog serves the user's folders and a
// monitoring station's, and the dialog reads the folder list anew after
// every change and tests give their own services. With a worker the list is
// read, and each change and send asked, off the user-interface thread; the
// dialog takes no command until the answer has come. The selected folder's
// messages are counted by a worker; a count or a list that arrives after a
// newer one was asked is dropped.
#include "uikit/AppMessage.h"
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class CDlgAblageManager;

struct AblageManagerServices {
  // The folders' names; on the worker when runWorker is set, else at once.
  std::function<QStringList()> names;
  // Set when names() reads only what the window holds (no server call): it
  // is then read at once on the window's thread, which owns that data.
  bool namesAtHand = false;
  // Asks for a name, creates the folder and opens it; false when cancelled.
  std::function<bool()> create;
  // The name dialog preset to the folder's name with its caption; nothing when cancelled.
  std::function<std::optional<QString>(const QString& name, const QString& caption)> askName;
  // A folder of that name exists: asks whether to replace it (and then
  // closes and deletes it); true when the name may be used.
  std::function<bool(const QString& name)> confirmReplace;
  // Renames on the server, with the open tab of the folder.
  std::function<bool(const QString& from, const QString& to)> rename;
  // Asks, then deletes on the server and closes the folder's tab; false when declined.
  std::function<bool(const QString& name)> remove;
  // Sends the folder (asks for the recipients first); false when nothing was
  // sent (cancelled). Null while sending is not offered.
  std::function<bool(const QString& name)> send;
  // The number of messages of a folder: runs on a worker (may take its time on the server).
  std::function<int(const QString& name)> messageCount;
  // Runs a worker; false when it could not start. Tests run it at once.
  std::function<bool(std::function<void()>)> runWorker;
  // Set when create, rename, remove and send run their change on a worker:
  // having returned true, each answers later through CDlgAblageManager::
  // ChangeAnswered, and the dialog stays disabled until then.
  bool answersLater = false;
  // Set when the answer itself updates the tabs: the dialog stays open until it has come.
  bool staysForAnswer = false;
  // Told of the dialog once it is built (the services that answer later need it).
  std::function<void(CDlgAblageManager&)> opened;
};
// The info box's caption for a folder name in a width: the name when it
// fits, else the longest prefix that fits with ".." after it, else the name.
QString FolderInfoCaption(const QString& name, int width, const std::function<int(const QString&)>& textWidth);
class CDlgAblageManager : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  explicit CDlgAblageManager(AblageManagerServices services, QWidget* parent = nullptr);

  // The folders chosen with "Open" (empty unless the dialog ended so).
  const QStringList& GetSelectedNames() const { return m_selected; }
  QListWidget* List() const { return m_list; }
  QPushButton* Button(int id) const;
  QString SelectedName() const;
  void Select(const QString& name);
  QGroupBox* Info() const { return m_info; }
  QLabel* MessageCount() const { return m_count; }
  // The names the list shows.
  QStringList ShownNames() const;

  void OnNew();
  void OnOpen();
  void OnRename();
  void OnDelete();
  void OnSend();

  static constexpr int kNew = 1576, kOpen = 1390, kSend = 1393, kRename = 1391, kDelete = 1392;

  LRESULT onAppMessage(zui::AppMessage& message) override;

  // The answer of a change that a service runs on a worker: the folders are
  // read again and the dialog takes commands again.
  void ChangeAnswered(bool succeeded);
  // Whether a change's answer, or the list read after it, is still awaited.
  bool Waiting() const { return m_waiting || m_reading; }
  // A change asked of a worker answers the dialog through this: the
  // generation of NextChange(), whether it was done, the reason of a failure
  // to show (empty when the connection has shown it already), and what the
  // tabs do once it is done (on the user-interface thread). An answer the
  // dialog no longer waits for is dropped.
  WPARAM NextChange() { return ++m_changeGeneration; }
  static void PostChangeAnswer(HWND dialog, WPARAM generation, bool succeeded, QString refusal,
                               std::function<void()> done);
  // Not closed while a change whose answer updates the tabs is on its way.
  void reject() override;

 private:
  // After a command's service returned: the list read again now, or, when the
  // change was asked of a worker, once its answer came (the dialog disabled meanwhile).
  void AfterChange(bool asked, const QString& select);
  // Runs a command's work on the server; a refusal (the connection gone, the
  // server saying no) is shown to the user instead of leaving the slot.
  bool Guarded(const std::function<void()>& work);
  // Reads the names (on the worker when there is one); the list keeps its
  // selection, or takes select, once they came.
  void FillFolderList(const QString& select = {});
  void TakeFolderNames(const QStringList& names, const QString& refusal, const QString& select);
  // New and Rename ask a name against the folders the list shows: after a
  // failed read those are not known, so they are read again first and the
  // command goes on once they came (false until then).
  bool NamesKnownFor(int command);
  // The commands follow the selection, and wait while an answer is awaited.
  void UpdateControls();
  void UpdateSelectionInfo();
  void ShowFolderInfo(const QString& name, int messages);

  AblageManagerServices m_services;
  QListWidget* m_list = nullptr;
  QGroupBox* m_info = nullptr;
  QLabel* m_count = nullptr;
  WPARAM m_countGeneration = 0;
  WPARAM m_changeGeneration = 0;
  WPARAM m_namesGeneration = 0;
  QPushButton *m_new = nullptr, *m_open = nullptr, *m_send = nullptr, *m_rename = nullptr, *m_delete = nullptr;
  QStringList m_selected;
  bool m_waiting = false;
  bool m_reading = false;
  bool m_namesKnown = false; // the list shows what the last read brought
  int m_afterRead = 0;       // the command that waits for the names
  QString m_selectAfter;
};
