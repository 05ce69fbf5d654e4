#pragma once
// CZavTrefferListeDlg: the hit-list dialog every list pane embeds. It owns
// the presentations of the pane's search (the list with header, the list
// without header, and the gallery and full view once they are installed)
// and shows one; it translates between the rows of the shown
// presentation and the search's indexes (reversed while new hits are shown
// on top), keeps the paint manager's colours and the column layout, hands
// fetched hits to the rows and passes the presentations' requests to its
// pane as messages: a row that needs its hit asks with 0xA001 and is served
// when the hit is there.
#include "HitList/Shared/HitBulkLoad.h"
#include "HitList/Control/HitIndexRules.h"
#include "HitList/Shared/ListKinds.h"
#include "HitList/Shared/ListDialog/ListToolbar.h"
#include "HitList/Shared/ListDialog/SelectedTreffer.h"
#include "HitList/Shared/ListDialog/SerialJobs.h"
#include "HitList/Shared/TrefferSource.h"
#include "Output/TripString.h"
#include "HitList/Shared/ListDialog/TLHostedPresentation.h"
#include "HitList/Shared/PictureList/PictureListOwner.h"
#include "HitList/Shared/PictureList/VollbildView.h"
#include "HitList/Control/TLControl.h"
#include "HitList/Control/TLOwner.h"
#include "app/procedures/FolderNameCache.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "uikit/AppMessage.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <deque>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CFetchedAttachments;
class CHitLoadProgress;
class COutputOptions;
class CRunReady;
class COutputTarget;
class CTavexCaller;
class CRightToolBar;
class QPrinter;
enum class PrintResult;
class CTrefferListeDragData;
class IOutputHit;
class IPrintable;
class QMimeData;
class ITLClientSortMap;
class ITrefferListeHost;
class QAction;
class QMenu;
class QThreadPool;
struct IZavConnection;
class CSendData;
struct SendFlowOptions;
struct IZavSuche;

// An entry of the folder list: its caption and command, and whether a group begins with it.
struct TLFolderEntry {
  QString caption;
  UINT id = 0;
  bool beginGroup = false;
  bool operator==(const TLFolderEntry&) const = default;
};

// The folder commands for the user's folders: the first 199 names but the
// one the pane shows, then "New folder" (a group of its own after folders).
std::vector<TLFolderEntry> AblageMenuEntries(const std::vector<QString>& names, const QString& shownFolder);

// The commands for a station's monitoring folders (all of them, in place
// order): from the fourth on (the fixed lists are no targets), at most 199
// places, without the one the pane shows; no "New folder".
std::vector<TLFolderEntry> NevoAblageMenuEntries(const std::vector<QString>& names, const QString& shownFolder);

// The user's colours of a list (-1: the default of the slot).
struct TLListColors {
  COLORREF evenLine = static_cast<COLORREF>(-1), oddLine = static_cast<COLORREF>(-1);
  COLORREF previewEvenLine = static_cast<COLORREF>(-1), previewOddLine = static_cast<COLORREF>(-1);
  COLORREF selText = static_cast<COLORREF>(-1), selBack = static_cast<COLORREF>(-1);
  COLORREF selTextNoFocus = static_cast<COLORREF>(-1), selBackNoFocus = static_cast<COLORREF>(-1);
  COLORREF marker = static_cast<COLORREF>(-1), prio12 = static_cast<COLORREF>(-1);
  COLORREF prio34 = static_cast<COLORREF>(-1), prio5up = static_cast<COLORREF>(-1);
  COLORREF fore = static_cast<COLORREF>(-1);
  // The host's option bits for the full view and the drag: bit 0 the full
  // view's picture commands, bits 4 to 7 the kind of list (TLFullViewFlags).
  int fullViewFlags = 0;
};

// The option bits a host passes with its colours: the internal mode in bit 0
// and the kind of list in bits 4 to 7.
int TLFullViewFlags(int listKind, bool internalMode);

// What the pane hands the HTML printing: whether the print dialog is shown,
// the header text, the scope of hits (0 all, 1 the selected, 2 the pinned),
// the formatter's two switches and how often each hit is printed.
struct TLHtmlPrintOptions {
  bool showDialog = true;
  QString header;
  int scope = 1;
  bool searchSpans = false;
  bool highlightBold = false;
  int copies = 1;
};

class CZavTrefferListeDlg : public QWidget,
                            public ITLOwner,
                            public IPictureListOwner,
                            public IVollbildOwner,
                            public zui::AppMessageHandler,
                            public zui::CommandTarget {
  Q_OBJECT
 public:
  explicit CZavTrefferListeDlg(QWidget* parent = nullptr);
  ~CZavTrefferListeDlg() override;

  CTLControl& List() { return *m_List; }
  CTLControl& List2() { return *m_List2; }
  // The block rows' "Alarmname" column: only alert lists name the alarm a hit raised.
  void ShowAlarmnameColumn(bool show);
  // The shown list, null while none is (or the gallery or full view is shown).
  CTLControl* ActiveList() const;
  // The shown presentation, null while none is.
  CTLControlBase* Active() const { return m_pActive; }
  // The shown presentation's loading animation (nothing while none is shown).
  void StartAnimation(std::shared_ptr<const std::atomic_bool> event, QWidget* notify) {
    if (m_pActive) m_pActive->StartAnimation(std::move(event), notify);
  }
  void StopAnimation() {
    if (m_pActive) m_pActive->StopAnimation();
  }
  // The gallery and the full view, made by their own area; the dialog owns them.
  void InstallPictureList(std::unique_ptr<ITLHostedPresentation> presentation);
  void InstallFullView(std::unique_ptr<ITLHostedPresentation> presentation);

  // Shows the presentation of the message list type (1: with header) and display
  // mode; the positions of the one shown before are kept for the next switch.
  // fillToolbar false: the tool bar's commands are only listed, not shown.
  void SwitchTrefferListenView(int messageListType, int displayMode, bool fillToolbar = true);

  // ----- client-side sorting of the monitoring list -----
  void InstallSortMap(std::unique_ptr<ITLClientSortMap> map);
  ITLClientSortMap* SortMap() const { return m_SortMap.get(); }
  // The monitoring list sorts in the client, through its sort map.
  bool UsesClientSort() const { return IsMonitoringListKind(m_nPaneType) && m_SortMap; }
  // Sorts by a column (mode 0 natural order, 1 ascending, else descending);
  // 1 when it ran or the list is empty, 0 when it did not run.
  // retry: the sort's own second run after hits arrived during its load.
  int TL_ColumnSort(const QString& column, int mode, bool retry = false);
  void ResetSort();
  // Holds back (true) or releases the poller's messages: true when done.
  // Taking them never waits for a poller that is delivering hits (false
  // then, and the caller goes on without); raises nothing.
  bool LockPollerMessages(bool lock);
  // Replaces how the poller's messages are held (tests).
  std::function<void(bool)> pollerLock;

  // ----- hits that work on the list needs loaded -----
  // A sort, a find through the list and the follow-ups of a hit need hits
  // whose rows have not loaded yet: they load on a worker first, the window
  // answering meanwhile, and the work goes on when they are here.
  // Properties and Similar (one hit each) change no row: they may wait behind a save or print run's load.
  enum class LoadProgress { None, Sorting, Finding, Output, Properties, Similar };
  // Loads those of the host search's indexes that are not loaded, then calls
  // then() on this thread (at once when none is missing). With a progress
  // kind and more than 20 to load the progress window shows; its Cancel ends
  // the load, and then is not called. A newer request of the same kind, or
  // another search shown meanwhile, drops the one before; one of another
  // kind (a row's properties asked during a sort's load) waits its turn and
  // starts when the load under way has ended. A request made from then()
  // goes on in the progress window shown. False when no load could start.
  // With work, that runs on the worker after the load (also when nothing
  // was missing), and then() finds what it gave in LoadedOrder().
  bool LoadTrefferThen(std::vector<int> searchIndexes, LoadProgress progress, std::function<void()> then,
                       CHitBulkLoad::AfterLoadWork work = {});
  const std::vector<int>* LoadedOrder() const { return m_loadedOrder.get(); }
  // The next load is one stretch of a longer way (a find's rows): its
  // progress window shows the share of the whole way.
  struct LoadSpan {
    int rowsBefore = 0;
    int stretchRows = 0;
    int rangeRows = 0;
  };
  void SetNextLoadSpan(const LoadSpan& span) { m_nextLoadSpan = span; }
  void CancelTrefferLoad();
  bool TrefferLoadPending() const { return static_cast<bool>(m_afterLoad); }
  // Tells the user that a command's hits could not start loading.
  void TellLoadNotStarted();
  // The progress window of the load under way; null while none shows.
  CHitLoadProgress* LoadProgressWindow() const { return m_loadProgress.get(); }
  // Closes the progress window of a load that has ended (one whose work
  // goes on with another load keeps it), before a box speaks for the work.
  void CloseLoadProgress();
  // More missing hits than this show the progress window.
  static constexpr int kLoadProgressAbove = 20;
  // From this many rows the monitoring list's sort reads its keys and sorts
  // on the worker even when every hit is loaded (tests set it lower).
  int sortOnWorkerFrom = 5000;
  // How often the sort under way has run again because hits arrived during its load.
  int SortRetries() const { return m_sortRetries; }
  // Run on this thread when a sort's load has ended, before its order is
  // taken: where a test lets hits arrive between the worker's order and its use.
  std::function<void()> sortLoadEnded;
  // Loads waiting for the one under way to end.
  int QueuedTrefferLoads() const { return static_cast<int>(m_loadQueue.size()); }
  // The thread the gallery's and the film rows' pictures are fetched on.
  CSerialJobs& PictureJobs() { return m_PictureThreads; }

  // ----- the right-hand tool bar -----
  // Lists (and unless recordOnly shows) the commands of the display mode.
  void RebuildToolbar(bool recordOnly);
  void ClearToolbar2();
  const std::vector<TLToolbarItem>& ToolbarItems() const { return m_ToolbarItems; }
  CRightToolBar* Toolbar2() const { return m_Toolbar2; }
  // The connection whose rights and folders the list offers (tests give
  // their own; else the application's).
  // The folder names are read anew for another connection.
  void SetConnection(IZavConnection* connection);
  // The storage folders' names the menus and command states read, fetched on a worker.
  CFolderNameCache& FolderNameCache();
  // Reads the folders' names on a worker unless known, before a menu needs them.
  void PrefetchFolderNames();
  IZavConnection* Connection() const;

  // ----- selection and folders -----
  // The search of the pane, null without one.
  CComPtr<IZavSuche> GetHostSuche() const;
  bool HasContent();
  bool HasSelection();
  int GetSelectedCount();
  // The user's folders as commands, remembered for the command ids.
  std::vector<TLFolderEntry> FillAblageMenu();
  const std::vector<QString>& AblageNames() const { return m_aAblageNames; }
  // Saves the selected hits into the folder and shows its tab (option 83).
  // newFolder: a name from "Neue Ablage", made on the server before the hits go in.
  void AddSelectionToAblage(const QString& folder, bool newFolder = false);
  // The monitoring station whose folders a task list moves its hits into.
  void SetNevoConnection(IZavNevoConnection* station) { m_nevoConnection = station; }
  // The station's folders as commands, remembered for the command ids.
  std::vector<TLFolderEntry> FillNevoAblageMenu();
  // Moves the selected hits of a task list into the station's folder of that name.
  void MoveSelectionToNevoAblage(const QString& folder);
  // Moves the selected hits of the search back into the monitoring inbox;
  // their arrival there is not announced, as the user moved them himself.
  void MoveSelectionToNevoList(IZavSuche* suche);
  // The customer's other monitoring stations as commands, remembered for the ids.
  std::vector<TLFolderEntry> FillStationMenu();
  const std::vector<QString>& RecipientNames() const { return m_aRecipientNames; }
  // Sends the selected hits on to the station of a station command.
  void SendToStation(UINT id);
  // Sends the selected hits to the recipients named in the send dialog.
  void SendSelection();
  // Sends the folder of the pane's storage tab to the users named in the
  // folder-send dialog; the server is asked on a worker, its end comes as
  // WM_TL_SENT like the selection's send.
  void SendTabFolder();
  // The send flow's hand-over of hits that are no editorial tasks: through
  // the server's export service to the record's editorial users or folders;
  // after a refusal nothing more is handed over. It runs on the send's
  // worker: the refusals are kept in problems, shown when the send is done.
  void AddEditorialHandOver(SendFlowOptions& options, std::shared_ptr<CSendData> record,
                            std::shared_ptr<QStringList> problems);
  // Sends of the selection or the tab's folder still on the worker (their commands are off meanwhile).
  int SendsInFlight() const { return static_cast<int>(m_sends.size()); }
  // A save into, removal from or move to a folder still on the worker (the
  // folder commands, drops and sends are off meanwhile).
  bool FolderWorkInFlight() const { return !m_folderWork.empty(); }
  // One bulk selection a search: a folder work or a send on its way holds the other commands on it.
  bool FolderCommandsHeld() const { return FolderWorkInFlight() || SendsInFlight() > 0; }
  // The server's reason of a refusal, else the code's text.
  static QString ServerFailureText(const _com_error& error);
  // The selection a folder command works on, as plain copies the worker puts
  // on the search itself: index runs, or (while a mail marks through the
  // search's selection) the hits selected when the command was given.
  struct TLFolderSelection {
    std::vector<std::pair<int, int>> runs;
    std::vector<CComPtr<IZavTreffer>> hits;
  };
  // A folder work as its worker holds it (ZavTrefferListeFolderWork.cpp).
  struct TLFolderJob;
  // The short name of the station the user is signed in at; null without one.
  QString OwnStationShortcut() const;
  // Runs the send dialog over the record (extended recipients, caller kind);
  // true on "Senden". Unset: the send dialog itself.
  std::function<bool(CSendData& record, bool extended, int callerKind)> runSendDialog;
  bool ConfirmRemoveFromAblage();
  // The selected rows as the search's bulk selection; the first selected row, -1 without one.
  // hitIsSelected tells whether the hit given is among them.
  int FillSelectedTreffersToSuche(IZavSuche* suche, IZavTreffer* hit, bool* hitIsSelected);
  // Empties the search's bulk selection on a worker in its turn under the
  // search's hold: a work of any window on the search keeps the hits it put
  // there until it is done, and the caller waits for none of them.
  static void ClearSelectionInTurn(CComPtr<IZavSuche> suche);
  // Whether the hit given is among the selected rows; the search's selection is left alone.
  bool SelectionHoldsTreffer(IZavTreffer* hit);
  // Gathers the hits of a scope (0 all rows, 1 the selected, 2 the pinned)
  // with the editions the user wants into CollectedTreffer; the count. A
  // silent collection shows no progress and cannot be cancelled.
  int CollectSelectedList(int scope, bool hideProgress, bool considerEditions, bool silent, TLChoiceList* choiceList);
  const std::vector<CComPtr<IZavTreffer>>& CollectedTreffer() const { return m_aTreffers; }
  // The selected (1, -1) or pinned (2) hits that have more than one edition.
  TLChoiceList GetSelectedTreffers(int which);
  // The hits of a scope (1 the selected, 2 the pinned) as the rows hold
  // them; unlike GetSelectedTreffers no hit is asked for its editions.
  TLChoiceList ScopeHits(int scope);
  // The hits the rows hold already; none is fetched for it.
  std::vector<CComPtr<IZavTreffer>> LoadedTreffer();
  // The output table of the collected hits: per hit its groups of texts.
  using TLOutputRow = std::vector<std::vector<CTripString>>;
  bool BuildColumnTexts(std::vector<TLOutputRow>& rows, std::vector<TLOutputColumn>& columns);
  bool ExportCancelled() const { return m_bCancelExport; }
  // Rows that arrive fade in (off by default: the hosts that want it switch it on).
  void SetAnimation(bool on) { m_bAnimation = on; }
  bool GetAnimation() const { return m_bAnimation; }
  // Stops a running save, print or gathering at its next hit.
  void StopOutput() { m_bCancelExport = true; }
  // Rows that show more than three lines give the title with header and preview.
  void SetMultiLineRows(bool on) { m_bMultiLine = on; }
  // Shows the edition choice; false when cancelled (tests replace it).
  std::function<bool(TLChoiceList&)> chooseEditions;
  // The folder this pane shows (a folder pane), not offered as a target.
  void SetShownFolder(const QString& name) { m_strShownFolder = name; }
  // Takes the selected hits out of the folder the pane shows; false when the
  // user declined. A monitoring list moves them into the station's completed
  // folder instead, first giving them the status and recipient when asked.
  struct TLNevoStatus {
    LONG status = 0;
    QString recipient;
  };
  // removed runs once the server has taken the hits out (never for a closed list).
  virtual bool RemoveSelectedFromAblage(const TLNevoStatus* status = nullptr, std::function<void()> removed = {});
  // Moves the selected hits of the monitoring inbox into a station folder on
  // the worker; moved runs once the server has moved them.
  void MoveSelectionToNevoFolder(LONG folder, std::function<void()> moved);
  // Whether a move of a monitoring list closes the tasks it moves (the user's monitoring option).
  std::function<bool()> closesTasksOnMove;
  // The row menu: the list's own commands and the folder submenu.
  std::unique_ptr<QMenu> BuildContextMenu();
  // The folder commands (the user's folders, then "New folder") into a menu.
  void FillFolderMenu(QMenu& menu);
  // The edition commands of a hit with several editions into a menu; false for any other hit.
  bool FillEditionMenu(QMenu& menu, IZavTreffer* hit);
  void ShowMutationMenu(IZavTreffer* hit, QPoint screen);
  int GetMessageListType() const { return m_nMessageListType; }

  // ----- output (ZavTrefferListeOutput.cpp) -----
  // The selection to the clipboard as a table (RTF and plain text), in the
  // picture views the picture.
  void CopySelection();
  // The full texts of the selected hits to the clipboard; the Kiv edition
  // reading messages as HTML copies them as one page of the save template.
  void CopyFullTextToClipboard();
  // The editorial export of the selection to the clipboard, one line per hit:
  // with its source the source letter and message key, else the unique key.
  void CopyEditorialKeys(bool withSource);
  // Saves the hits of a scope into the target's file (or one file per hit
  // when the target's one-file option is off and there are several): 1 or
  // more on success, 0 cancelled (cancelled set), negative the target's error.
  int SaveTreffer(COutputTarget& target, int scope, bool* cancelled, bool attachmentsOnly);
  // The hits a message output of a scope takes: with no row selected, the
  // focus hit of the list shown (none without one); else CollectSelectedList.
  int CollectOutputTreffer(int scope, bool hideProgress, bool considerEditions);
  std::optional<int> CollectSaveTreffer(int scope, bool considerEditions, bool* cancelled);
  // The hits of a scope as one HTML page of the service's save template
  // (the Kiv edition reading messages as HTML), attachments beside it as
  // SaveTreffer names them; the same results.
  int SaveTrefferHtml(COutputTarget& target, int scope, bool* cancelled, bool attachmentsOnly);
  // The name a save proposes for a part: for the messages the one selected
  // hit's key, else "Meldungsliste"; for the title list "Titelliste".
  QString ProposedSaveName(DWORD part);
  // The same hits as a table of titles.
  int SaveTitleList(COutputTarget& target, int scope, bool* cancelled);
  // What prints of the hits of a scope: the title list or the messages in full; null without hits.
  std::shared_ptr<IPrintable> MakePrintJob(DWORD part, int scope);
  // The hits of the options' scope (the selection without options) as HTML
  // pages, in the two steps of a direct print: consecutive hits share the
  // service's page, a fetched mail is a page of its own. The hits of the scope are
  // gathered here (their rows loaded behind the progress window), their
  // texts read and rendered by the returned gathering on a worker, and the
  // pages made from them on this thread. Empty when there is nothing to print.
  // (IOutputPane::DirectPrintGather)
  std::function<std::function<std::shared_ptr<IPrintable>()>(const std::atomic<bool>&)> HtmlPrintGather(
      const TLHtmlPrintOptions* options);
  // The printed page of an e-mail hit's mail, empty when it was not fetched
  // (the hit then prints as any other). Unset: the mail is fetched through
  // the program's mail connection unless the monitoring options print
  // e-mail hits as texts.
  std::function<QString(IZavTreffer*)> mailPrintPage;
  // Whether every hit of a scope (0 all, 1 the selected) is loaded, for a
  // run that reads them now (a save, a print): it never waits for them.
  // False (the run then ends as cancelled) when one is missing; the view's
  // runs load them first with PrepareScopeTreffer.
  bool LoadScopeTreffer(int scope);
  // Loads the scope's hits that no row holds yet before a save or print run
  // reads them: on a worker, with the progress window and Cancel when many
  // are missing, the window answering. then(true) runs on this thread from
  // the load's posted end (at once when nothing is missing); then(false),
  // posted, when the load was cancelled, failed or was dropped with the
  // list. While it loads, the commands that would start another run or
  // change the rows it reads (outputs, sorts, finds) are off.
  // texts: the hits' message texts are fetched on the worker too (a save or
  // print of the messages), so that the run reads none from the server.
  // save: the options of a save of the messages; the attachments it saves
  // are fetched on the worker as well, into the save's folder, after the
  // paid formats' questions were asked here.
  void PrepareScopeTreffer(int scope, std::function<void(bool ready)> then, bool texts = false,
                           const COutputOptions* save = nullptr);
  bool OutputLoadPending() const { return m_outputLoad && TrefferLoadPending(); }
  void CancelOutputLoad();
  // An output of a scope (0 all, 1 the selected): the hits no row holds yet
  // load on a worker first, the window answering meanwhile, then output()
  // runs on this thread (at once when none is missing). Cancel in the
  // progress window, a hit the server refused or no worker to be had: the
  // output does not run. False when it neither ran nor waits for its hits.
  bool WithScopeTreffer(int scope, std::function<void()> output);
  // Command 33318: the selected hits' texts and a subject for a mail.
  bool BuildSelectionMail(QString& body, QString& subject);
  // Hands that mail to the desktop's mail program.
  void SendSelectionByMail();
  // Starts the mail program with its arguments (tests replace it); by default xdg-email.
  std::function<bool(const QStringList&)> mailComposer;
  // The send flow's e-mail step: the gathered hits to the record's e-mail
  // recipients through the program's mail connection (e-mail hits forward
  // their own mails), then the search marks them sent by e-mail. False, with
  // 901 shown, when the mail could not go.
  // solveTaskOnDel: the station's NEVO_SOLVE_TASK_ON_DEL for a move after it.
  // The hits' texts are read, the mail goes out and the hits are marked and
  // moved on a worker (a mail server, and the server, may take their time);
  // the list goes on answering, and the result comes as WM_TL_MAILSENT.
  // True when the send has started.
  bool SendToEmailRecipients(IZavSuche* suche, CSendData& record, LONG solveTaskOnDel);
  // Sends to e-mail recipients still under way.
  bool MailSendsPending() const { return !m_mailSends.empty(); }
  // Where copies go (tests replace it); by default the system clipboard.
  std::function<void(std::unique_ptr<QMimeData>)> clipboardSink;
  // The hand-over of the collected hits to the editorial program (taskList:
  // from the monitoring task list; mode: 0 open a copy or add, 1 merge,
  // 2 correct, 3 copy metadata, 4 update); true when it went. Unset while the
  // program has no such hand-over: its commands stay off.
  std::function<bool(const std::vector<CComPtr<IZavTreffer>>& hits, bool taskList, int mode)> zorbExport;
  // Collects the selection and hands it over in that mode.
  void ExportToZorb(int mode);
  // After hits went to the editorial system: in the inbox with
  // Prefs\InboxDeleteOnSend, they leave it for its folder of deleted
  // articles, on a worker as every folder work of the list.
  void AfterZorbHandOver(const std::vector<CComPtr<IZavTreffer>>& hits);
  // The planning export of the collected hits; unset while the program has
  // no planning export: its command stays off.
  std::function<void(const std::vector<CComPtr<IZavTreffer>>& hits)> lyrPlanExport;
  void ExportToLyrPlan();
  // The selected events (hits of event sources) go to the desktop's
  // calendar as one calendar file; the file is handed to openCalendarFile
  // (tests record it; the desktop's handler for the file otherwise).
  void AddEventsToCalendar();
  bool SelectionHasEvent();
  std::function<bool(const QString& path)> openCalendarFile;
  // The selected hits to the asset-management receivers, one dialog each;
  // damExportRunner runs the dialogs' work (tests; a search thread otherwise).
  void ExportToDam();
  std::function<bool(std::function<void()>)> damExportRunner;
  // Before an export through the plug-in (a command id with mode 0, or the
  // export mode 1 or 2): refuses more hits than [TAVEX] MAX_SEL with a
  // warning, collects the selection (its hits not loaded yet come on a
  // worker first) and then runs the export when it may.
  void CheckExportLimit(UINT id, int mode, std::function<void(CTavexCaller&)> run);
  // The plug-in's state of one of its commands: 1 enable, 2 disable, else no decision.
  int GetTavexCommandState(UINT id);
  // No row selected, or all of 1 to 199 selected rows are editorial tasks.
  bool SelectionIsAllZorbTasks();
  int GetFullViewFlags() const { return m_nFullViewFlags; }

  void SetTrefferCount(int count);
  int GetTrefferCount() const;
  // A fetched hit for the row of a search index; a null hit changes nothing.
  void SetItem(int searchIndex, IZavTreffer* hit);
  // The search has no hit at that index: the row stays empty.
  void SetItemMissing(int searchIndex);
  // Whether the hit of a row carries attachments, asked of the pane the way a
  // row asks for its hit; false for a row outside the list and for a hit the
  // pane has not loaded yet (its block is then on the way).
  bool HasAttachments(int row);
  // The check box of a hit (-1: every row) in the list without header; it
  // changes and answers nothing while another presentation is shown. Asked
  // for every row, an empty list answers true.
  void SetTrefferTicked(int searchIndex, bool ticked);
  bool IsTrefferTicked(int searchIndex) const;
  int RowFromTreffer(int searchIndex) const;
  int TrefferFromRow(int row) const;
  bool IsValidTrefferIndex(int searchIndex) const;

  void SetNewestFirst(bool on, bool noRefill = false);
  bool GetNewestFirst() const override { return m_bNewestFirst; }
  void SetMarkNew(bool on);
  void SetShowRead(bool on);
  void SetJumpToNewest(bool on);
  bool GetJumpToNewest() const { return m_bJumpToNewest; }
  void SetSelectLast(bool on) { m_bSelectLast = on; }
  void SetListColors(const TLListColors& colors);
  void SetLineCount(int lines) { m_List2->SetTitleLines(lines); }

  // The column set and layout of the list with header (0xA008 stays off meanwhile).
  void SetColumnLayout(const QString& columnSet, const QString& layout);
  QString GetColumnLayout() const;

  // A newly arrived hit gets its row (at the top while new hits are on top).
  void AddNewTreffer(bool scroll) { AddNewTreffers(1, scroll); }
  // The arrivals of one poll at once: the rows move once for all of them.
  void AddNewTreffers(int count, bool scroll);
  // Removes the hits of the ranges (first, last, ascending).
  int RemoveTreffer(const std::vector<std::pair<int, int>>& ranges);
  // The search index of the focus row, -1 without one.
  int GetCurTrefferIndex();
  int SelectTreffer(int searchIndex, bool scroll);
  // The row of the hit the message display shows: the list marks it as its current row
  // whether or not it has the keyboard. ResetCurSel drops the mark.
  void SetCurTreffer(int searchIndex, bool scroll);
  void ResetCurSel();
  // The search index of the current row, -1 without one.
  int GetCurSelTreffer() const;
  // The row offset rows from the focused row of the shown presentation (the
  // lowest or highest offset reach the first or last row) and its hit; with
  // select it becomes the current row, shown and announced. False when there is no such row.
  bool MoveFocus(int offset, bool select, CComPtr<IZavTreffer>& hit, int& row);
  // The row MoveFocus would go to, or -1; asks for no hit.
  int MoveTarget(int offset) const;
  // Selects or clears the row of a hit, or every row for -1.
  void SetSelection(int searchIndex, bool select);
  void SaveViewState();
  void RefillView();

  // ----- ITLOwner -----
  CTLPaintManager& GetPaintManager() override;
  bool GetHighlightNewHits() const override { return m_bMarkNew; }
  bool GetShowReadTicks() const override { return m_bShowRead; }
  int GetRechercheType() override;
  int GetDisplayMode() const override { return m_nDisplayMode; }
  bool IsCellTipAllowed(const QString&) const override { return true; }
  bool IsLinkedTipAllowed(const QString&) const override { return true; }
  CComPtr<IZavTreffer> GetTrefferFromSearch(int hitIndex) override;
  void NotifyTrefferSelected(int hitIndex) override;
  void NotifyTrefferAction(int hitIndex, int version, int show) override;
  bool ConfirmActivation(int hitIndex) override;
  void NotifyDoubleClick() override;
  void NotifySelectionChanged(int a, int b, int c) override;
  void OnCurrentTrefferRemoved(int flag) override;
  void OnListFocus() override;
  void OnEscape() override;
  int OnRowClick(int, int, QPoint) override { return 0; }
  bool ShowContextMenu(QPoint point) override;
  void ShowTrefferProperties(int hitIndex) override;
  // The properties of the hit at a search index: the pane's when it shows
  // them, else the hit's properties dialog (its hit loaded first).
  void ShowPropertiesOf(int searchIndex);
  void ShowHitPropertiesOf(int searchIndex);
  void StartChainSearch(int hitIndex) override;
  void ShowEditionsMenu(int hitIndex, QPoint screen) override;
  void OpenAttachment(int hitIndex, int attachment, int flag) override;
  void PrepareTip(CTLTip& tip, CTLTrefferItem* item) override;
  bool IsColumnSortable(const QString&) override;
  int ColumnSort(const QString& column, int mode) override { return TL_ColumnSort(column, mode); }
  void NotifyHeaderChange(int flag) override;
  void ZoomListFont(bool up, bool withHeader) override;
  void StartTrefferDrag(QWidget* source, int hitIndex) override;
  // A film row's picture: the one fetched, else asked of the picture worker once.
  QImage GetRowPicture(int row) override;

  // ----- IPictureListOwner (where it meets ITLOwner, one function answers both) -----
  bool GetSelectLast() const override { return m_bSelectLast; }
  bool GetArticleEntry() const override { return false; }
  bool AnnounceNewTreffer(int) override { return true; }
  void RequestPictures(int hitIndex, int count, const QString& format) override;
  void OnOpenedPictureRemoved() override {}
  void CopyFullText() override;
  bool CanCopyFullText() const override { return true; }
  bool OpensAttachmentWithHit() const override;
  QImage GetAttachmentPicture(IZavTreffer* hit, int attachment, const QString& format) override;
  QImage GetCachedAttachmentPicture(IZavTreffer* hit, int attachment, const QString& format) override;
  bool IsPictureAttachment(IZavTreffer* hit, int attachment) override;
  bool IsPlayableVideo(IZavTreffer* hit, int attachment) override;
  // Pictures are dragged out of the search and hit-list panes only.
  bool AllowsPictureDrag() override;
  IDDDataProvider* GetDragDataProvider() override;

  // ----- IVollbildOwner -----
  // The full view's picture as the gallery reads it (on the view's worker).
  VollbildPictureReader PictureReader() override;
  // Back to the view shown before the full view (queued: the view's own handler is running).
  void LeaveFullScreen() override;
  // A host that shows nothing but the full view goes back to its own content
  // instead (the full-text pane's attachment list returns to the text).
  std::function<void()> leaveFullView;
  // The full view shows attachment index of the hit (row 0); false while it is not shown.
  bool ShowFullViewAttachment(IZavTreffer* hit, int attachment);
  int FullViewAttachment() const;
  VollbildFtpSettings GetFtpSettings() override;

  LRESULT onAppMessage(zui::AppMessage& message) override;
  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& ui) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ITrefferListeHost* Host() const;
  LRESULT SendToParent(UINT message, LPARAM lParam);
  int ActiveCount() const;
  CTLControlBase* PresentationOf(TLPresentation which) const;
  QWidget* WidgetOf(CTLControlBase* presentation) const;
  // The rows of a scope (0 all, 1 the selected) an output takes from the list.
  std::vector<int> ScopeRows(int scope);
  // The search indexes of the scope's rows whose hit is not loaded yet.
  std::vector<int> MissingScopeTreffer(int scope);
  // The rows of those indexes take the hits loaded for them; false when the list has no search any more.
  bool TakeLoadedTreffer(const std::vector<int>& indexes);
  // The collected hits for a run's messages, with the texts fetched while it was readied.
  std::vector<std::shared_ptr<IOutputHit>> OutputHitsOfRun();
  bool FullViewShown() const { return m_pActive && m_pActive == m_FullView.get(); }
  bool PictureListShown() const { return m_pActive && m_pActive == m_PictureList.get(); }
  // Brings a row into view in a list (the other presentations scroll themselves).
  void EnsureRowVisible(int row);
  void SelectRowOf(int row);
  void LayoutChildren();
  void AttachFolderDropDown(QAction* action);
  // The action of a list command; a text without a tooltip part names it too.
  QAction* ListAction(UINT id);
  bool OnListCommand(UINT id);
  bool OnUpdateListCommand(zui::CmdUI& ui);
  // The export plug-in's and the planning export's commands.
  bool OnExportCommand(UINT id);
  bool OnUpdateExportCommand(zui::CmdUI& ui);
  // The plug-in's commands appended to the row menu.
  void AppendTavexCommands(QMenu& menu);
  bool OnSendCommand(UINT id);
  bool OnUpdateSendCommand(zui::CmdUI& ui);
  // The pane's answer to a query whose value it writes into the preset int.
  int AskParent(UINT message, int preset);
  bool ConnectionFlag(HRESULT (IZavConnection::*get)(LONG*));
  void RequestFilmPicture(int searchIndex, IZavTreffer* hit);
  void OnFilmPicture(unsigned generation, int searchIndex, const QImage& picture);
  void OnGalleryPictures(unsigned generation, int hitIndex, int count);
  // Forgets the film pictures: their search indexes no longer hold.
  void ForgetFilmPictures();
  LRESULT OnPictureMessage(zui::AppMessage& message);
  // The hit of the n-th entry of a scope, loading it when it is not there.
  CComPtr<IZavTreffer> ScopeTreffer(int scope, int n, int* row);
  int ScopeCount(int scope);

  std::unique_ptr<CTLControl> m_List;  // with header: the title list of the kinds with columns
  std::unique_ptr<CTLControl> m_List2; // without header: the block rows, pins and the film view's pictures
  std::unique_ptr<zui::CommandRouter> m_router; // the tool bar's buttons run the dialog's commands
  CRightToolBar* m_Toolbar2 = nullptr;
  std::vector<TLToolbarItem> m_ToolbarItems;
  CComPtr<IZavConnection> m_connection;
  std::unique_ptr<CFolderNameCache> m_folderNames;
  bool m_newFolderWaits = false; // "new folder" was given before the names were known
  // Asks a new folder's name with the names the worker read, and saves the selection there.
  void AskNewFolder(const QStringList& known);
  // The names' read answered: a new folder that waited for it is asked now, or its failure told.
  void NewFolderNamesAnswered();
  QPointer<QMenu> m_folderMenu; // the folder menu last filled: refilled while open when the names come
  CComPtr<IZavNevoConnection> m_nevoConnection;
  std::vector<QString> m_aAblageNames;
  std::vector<QString> m_aRecipientNames;
  QString m_strShownFolder;
  std::vector<CComPtr<IZavTreffer>> m_aTreffers;
  bool m_bCancelExport = false;
  // While set, SetItem only answers in m_bProbeAnswer whether the hit has attachments.
  bool m_bProbeAttachments = false;
  bool m_bProbeAnswer = false;
  bool m_bAnimation = false;
  bool m_bMultiLine = false;
  std::unique_ptr<ITLClientSortMap> m_SortMap;
  // The load of the hits a sort, find or follow-up waits for, what goes on
  // after it, the search it is for and its progress window.
  std::unique_ptr<CHitBulkLoad> m_bulkLoad;
  std::function<void()> m_afterLoad;
  bool m_outputLoad = false; // the load under way is a save or print run's
  // The messages' texts the last readied run fetched, by message key and edition.
  using RunTexts = std::map<CString, CString>;
  std::shared_ptr<const RunTexts> m_runTexts;
  // The attachments a save run fetched, by the hit's message key; the
  // save takes them (and what it leaves is removed when they go).
  using RunAttachments = std::map<CString, std::unique_ptr<CFetchedAttachments>>;
  std::shared_ptr<RunAttachments> m_runAttachments;
  // The attachments the run fetched for its hit; nullptr when it fetched none for it.
  CFetchedAttachments* RunAttachmentsOf(IOutputHit& hit);
  // The second step of a save's preparation: the questions, then the fetch on the worker.
  void FetchRunAttachments(std::vector<int> indexes, const COutputOptions& save, std::shared_ptr<CRunReady> ready);
  LoadProgress m_loadKind = LoadProgress::None; // what the load under way is for: its failure says so
  // A load asked while one of another kind was under way, with the search it was asked for.
  struct QueuedLoad {
    std::vector<int> searchIndexes;
    LoadProgress progress = LoadProgress::None;
    std::function<void()> then;
    CHitBulkLoad::AfterLoadWork work;
    std::optional<LoadSpan> span;
    CComPtr<IZavSuche> suche;
  };
  std::deque<QueuedLoad> m_loadQueue;
  // The search indexes of a scope's rows (scope 0 all, 2 the pinned ones), in row order.
  std::vector<int> ScopeSearchIndexes(int scope);
  // The search indexes a collection under way has still to gather; a removal renumbers them.
  std::vector<int>* m_gatherIndexes = nullptr;
  // Starts the first queued load once none is under way; those for a search no longer shown go.
  void StartQueuedLoad();
  std::optional<LoadSpan> m_nextLoadSpan, m_loadSpan;
  int LoadPercent(int done, int total) const;
  CComPtr<IZavSuche> m_loadSuche;
  std::unique_ptr<CHitLoadProgress> m_loadProgress;
  std::shared_ptr<const std::vector<int>> m_loadedOrder; // the worker's order while then() runs
  void OnTrefferLoaded(zui::AppMessage& message);
  // The end of a send to e-mail recipients: 901 when it failed, the
  // server's reason when the hits could not be marked or moved after it.
  void OnMailSent(zui::AppMessage& message);
  // The send of the dialog's record on the worker; its end comes as WM_TL_SENT.
  void StartSend(CComPtr<IZavSuche> suche, std::shared_ptr<CSendData> record, SendFlowOptions options);
  void OnSent(zui::AppMessage& message);
  struct PendingSend {
    CComPtr<IZavSuche> suche;
    std::vector<CComPtr<IZavTreffer>> hits;
    LONG solveTaskOnDel = 0;
  };
  std::unordered_map<WPARAM, PendingSend> m_sends;
  WPARAM m_sendGeneration = 0;
  // Server work of the list on the program's worker table; false when none could start.
  static bool StartServerWork(std::function<void()> body);
  // What the window does with a folder work's answer when the server agreed.
  struct PendingFolderWork {
    QString openTab;              // the storage tab to open (empty: none)
    std::function<void()> agreed; // run on the window's thread
  };
  // Runs onServer over the search with the selection on it on a worker,
  // under the search's hold (after the works on the search before it); the
  // end comes as WM_TL_FOLDERDONE, and until then the folder commands wait.
  void StartFolderWork(CComPtr<IZavSuche> suche, TLFolderSelection selection,
                       std::function<void(IZavSuche& suche)> onServer, PendingFolderWork pending);
  void OnFolderDone(zui::AppMessage& message);
  std::unordered_map<WPARAM, PendingFolderWork> m_folderWork;
  WPARAM m_folderGeneration = 0;
  std::unordered_set<WPARAM> m_mailSends; // the generations still under way
  WPARAM m_mailGeneration = 0;
  // Gathers the selection for a folder command and gives it to apply at
  // once; its work runs under the search's hold. Where that work would wait
  // (this list's mail marks its hits, or another window's work holds the
  // search) the hits themselves are taken, as the rows may be renumbered
  // meanwhile; else their places. False without a selected hit.
  bool WithSelectionOnSuche(IZavSuche* suche, std::function<void(TLFolderSelection)> apply);
  // Whether a work on suche's selection would wait now.
  bool WorkWouldWait(IZavSuche* suche) const;
  // The selected rows, each once and in order, with their search indexes
  // (the full view: its one hit).
  struct SelectedRow {
    int row = -1;
    int index = -1;
  };
  std::vector<SelectedRow> SelectedRows();
  // The column sort once its hits are loaded.
  int SortLoaded(const QString& column, int mode);
  // The sort map follows the list's search and order; a column's mark goes
  // when another search leaves the map in the search's own order.
  void FollowSearchInSortMap() const;
  // The client order holds exactly the list's rows: those it was told of by
  // its count, its arrivals and its removals, whatever the search counts by now.
  void SyncSortMap();
  int m_sortRetries = 0; // sorts run again because hits arrived during their load
  // The sort with the order the worker made for it; 0 when it no longer fits.
  int SortFromOrder(const QString& column, int mode, const std::vector<int>& order);
  void TraceColumnSort(IZavSuche* suche, const QString& column, int mode);
  std::unique_ptr<ITLHostedPresentation> m_PictureList;
  std::unique_ptr<ITLHostedPresentation> m_FullView;
  // The gallery's thumbnail fetches ahead of the view: one at a time,
  // stopped with the dialog, which waits for none of them.
  CSerialJobs m_PictureThreads{HitListThreads(), kThreadHitPictures};
  std::shared_ptr<std::atomic_bool> m_PicturesCancelled = std::make_shared<std::atomic_bool>(false);
  CTLControlBase* m_pActive = nullptr;
  // The drag of the lists, made with the first drag (shared: its type stays out of this header).
  std::shared_ptr<CTrefferListeDragData> m_DragData;
  int m_nTrefferCount = 0;
  int m_nSavedFocus = -1, m_nSavedCurSel = -1, m_nSavedTop = 0;
  bool m_bSavedPinnedOnly = false;
  std::vector<int> m_aSavedPinned, m_aSavedSelected;
  bool m_bNewestFirst = false;
  bool m_bMarkNew = true;
  bool m_bShowRead = true;
  bool m_bJumpToNewest = false;
  bool m_bApplyingLayout = false;
  bool m_bSelectLast = false;
  int m_nMessageListType = -1;
  int m_nDisplayMode = -1;
  int m_nModeBeforeFullView = 1; // the mode the full view goes back to
  int m_nPaneType = 7;
  int m_nFullViewFlags = 0; // the host's, with its colours
  bool m_bToolbarRecordOnly = false; // the tool bar's commands are listed, not shown
  QString m_strColumnLayoutSet;
  // The film rows' pictures by search index (a null one: the hit has none), and those asked for.
  std::unordered_map<int, QImage> m_filmPictures;
  std::unordered_set<int> m_filmRequested;
  unsigned m_filmGeneration = 0; // also the generation of the gallery's fetches
  int m_galleryFetches = 0;      // the gallery's fetches asked and not yet told done
};
