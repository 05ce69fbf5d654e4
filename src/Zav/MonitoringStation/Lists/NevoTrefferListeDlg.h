#pragma once
// CNevoTrefferListeDlg: the hit-list dialog of the station's lists. On top
// of the program's list it moves, copies and completes hits between the
// station's folders, marks them with a category, closes their editorial
// tasks, answers the drop of hits from another station list and from the
// folder tabs, and shows the category menu over the category column.
//
// Every change it asks of the station is one job on the station's runner:
// the selection is taken on this thread (ranges of hit indexes, and the hit
// objects of the rows that have them), the job holds the poller lock while
// it calls the middleware, and its answer comes back to this window with the
// generation it was asked under. While a job of the list is on its way the
// list's commands that change hits stay off, so no second selection is
// filled into the search before the first was carried out.
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "FrameManager/ProgramPanes.h"

#include "middleware/interfaces/IZavSuche.h"
#include "Send/NevoReceiver.h"
#include "app/procedures/SearchSelectionHold.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CStationJobs;
class CHtmlBatchPages;
class CHtmlPrintBatch;
class QPrinter;

constexpr UINT WM_NEVO_MOVETOFOLDER = 0xA25E;   // wParam 0, lParam the folder's index
constexpr UINT WM_NEVO_SEND_REQUEST = 0xA270;   // wParam NevoSendRequest* (on the asker's stack), lParam 0;
                                                // answers whether the list carried the request out
constexpr UINT WM_NEVO_LIST_JOB_DONE = 0xA62B;  // payload StationResult<NevoListJobResult>


// The selection as a job takes it: runs of hit indexes (ascending), the
// loaded rows' hits with their indexes, and where the focus goes afterwards.
struct NevoSelection {
  std::vector<std::pair<int, int>> ranges;
  std::vector<std::pair<int, CComPtr<IZavTreffer>>> loaded;
  std::vector<int> unloaded;
  int firstIndex = -1;
  int count = 0;
  // Every row's hit is in loaded, and the job puts the hits themselves on
  // the search: it waited behind another work that may renumber the rows.
  bool byHits = false;
  bool Empty() const { return count == 0; }
};

// The hits of a selection by index, in index order, for a job on the
// runner under the poller lock: the loaded rows' objects, the others
// fetched from the search there. No row is fetched on the UI thread.
std::vector<std::pair<int, CComPtr<IZavTreffer>>> NevoSelectionTreffer(IZavSuche* source, const NevoSelection& selection);

// The answer of a list job.
struct NevoListJobResult {
  enum Kind { Move, Category, Task, NoteRead, NoteStored, Sent } kind = Move;
  int focusIndex = -1; // a move: the hit index whose row gets the focus
  bool refused = false; // a move whose status the server refused (and the connection told): nothing moved
  int category = 0;
  bool taskWarning = false; // a send: the warning about tasks sent on is due
  std::vector<int> categoryRows; // search indexes whose category cell shows the new one
  // A note: the text read or stored, and the hits it is for (read: every
  // selected one, fetched on the runner where its row had none).
  QString note;
  std::vector<CComPtr<IZavTreffer>> noteHits;
  // The first selected hit's number and title, for the note dialog.
  QString noteNumber, noteTitle;
};

// The operation of a move as the middleware names it: to a search, copy to
// a search, or to a folder by its index.
struct NevoMoveTarget {
  CComPtr<IZavSuche> search;
  LONG folder = -1;
  bool copy = false;
  // Given for a move into the completed folder: its status and recipient.
  std::optional<CZavTrefferListeDlg::TLNevoStatus> status;
};

// Where the focus goes after hits left a list: the row of the first selected
// hit's old index, or the last row when the list got shorter; -1 when none is left.
int NevoFocusAfterMove(int rowCount, int firstIndex);

// The category a click on a category cell gives: 1 (red) for none, else none.
int NevoCategoryAfterClick(int shown);

// What decides whether a row the focus moved onto (a click, an arrow key)
// opens its message by itself: the station's single-click activation
// (option 37) with its open-focus option (17) off, the folder the list
// shows, and whether the inbox above the new messages is collapsed.
struct NevoSingleClickState {
  bool singleClick = false;
  bool openFocus = false;
  LONG folder = -1;
  bool mainListCollapsed = false;
};
// Whether the row of hitIndex opens: in a bound list, for another hit than
// the one opened last, on a folder's page (2 and up), and in the new
// messages only while the inbox above them is collapsed. Without the option
// a message opens by a double-click or Enter only.
bool NevoSingleClickOpens(const NevoSingleClickState& state, bool bound, int hitIndex, int lastActivated);

class CNevoTrefferListeDlg : public CZavTrefferListeDlg {
  Q_OBJECT
 public:
  static constexpr UINT kFirstCategoryCommand = 34240; // 34240 clears, 34241..34248 the eight colours
  static constexpr UINT kLastCategoryCommand = 34248;
  static constexpr UINT kStringCompletedDelete = 861;
  static constexpr LONG kNewMessagesFolder = 0;
  static constexpr LONG kCompletedFolder = 2;
  static constexpr UINT kQuickPrintCommand = 57608;

  explicit CNevoTrefferListeDlg(QWidget* parent = nullptr);
  ~CNevoTrefferListeDlg() override;

  // The station whose poller lock the jobs take and its runner; without
  // them the list changes nothing on the station.
  void SetStationJobs(IZavNevoConnection* station, CStationJobs* jobs);

  // The selection of the shown list; nothing is fetched.
  NevoSelection CaptureSelection();
  // Whether a job of the list is on its way (its commands are off meanwhile).
  bool JobInFlight() const { return m_jobInFlight; }

  // The move procedure on the selection: false when nothing was asked
  // (no selection, no station, a job already on its way, the same list).
  bool MoveSelection(NevoMoveTarget target, std::function<void()> agreed = {});
  // Moves the selection into the completed folder, with a status when given.
  bool DeleteSelection(const TLNevoStatus* status, std::function<void()> agreed = {});
  // The same for one hit the shown list holds (the message text's), whether
  // selected or not; from the completed folder only a status is set.
  INevoListPane::Completed CompleteTreffer(IZavTreffer* hit, const TLNevoStatus* status);
  // Back into the new messages: the selection, or one hit the completed folder holds.
  bool RestoreToInbox();
  bool CanRestoreTreffer(IZavTreffer* hit);
  bool RestoreTreffer(IZavTreffer* hit, std::function<void()> restored);
  // The selected rows' category (0 none, 1..8 the colours).
  bool SetCategory(int category);
  // Closes the editorial tasks of the selected hits.
  bool CloseTasks();
  // The note of the selected hits: read on the runner, edited in the note
  // dialog, stored on the runner; the note cells follow.
  bool EditNote();
  // The selection to one station of the list's station menu, sent on the
  // station's runner; the list's bulk commands wait for its answer.
  bool SendToStationOnRunner(UINT id);
  // The log book of the focused hit (command 773), modal.
  bool ShowHistory();
  // The note dialog over the first selected hit's number, title and note:
  // the new note, or nothing when cancelled (tests answer it). Unset: CDlgNevoNotes.
  std::function<std::optional<QString>(const QString& number, const QString& title, const QString& note)> runNoteDialog;
  // The folder's list a folder tab stands for, null when the station has none.
  CComPtr<IZavSuche> FolderSearch(LONG folder) const;
  // Whether the pane shows the completed folder with a selection (its hits
  // go back to the inbox, and no delete moves them further).
  bool ShowsCompletedWithSelection();
  // Whether the pane shows the completed folder.
  bool ShowsCompleted();

  // The modifiers of the moment (tests set them); Shift on a tab copies.
  std::function<Qt::KeyboardModifiers()> modifiers;
  // Whether the user's moves close the tasks they move (tests set it).
  std::function<bool()> closesTasks;
  // The actions of a drop on a send button that lie with the station's
  // window (0 send, 2 print, 3 note, 4 e-mail, 6 editorial export, 7 send
  // dialog): true when it ran. Unset, or false: the drop does nothing.
  std::function<bool(int action, const NevoSendRequest& request)> sendButtonAction;
  // Where the list's trace lines go (tests read them); by default the program's trace.
  std::function<void(const QString&)> traceLine;
  // The trace line after a send button's action; empty for one that does nothing (5, 8 and up).
  static QString SendActionTrace(int action);

  // Printing the selection: one document per hit, in the list's order, the
  // copies of a hit in a row, on the printer chosen (the print dialog's
  // unless quick; else the application's printer; else the desktop's
  // default, which is never changed). Each hit's text, and an e-mail hit's
  // mail, is read on the runner; a mail without its id is left out. With
  // the station's option 35 at 1 the selection prints as one document.
  // False when no run started (no selection, a run on its way, cancelled).
  bool Print(bool quick);
  bool PrintRunning() const { return m_printRun.has_value(); }
  // The documents printed by the run on its way or the last one; -1 when
  // the selection prints as one document (option 35 at 1).
  int GetPrintDocCount() const;
  // At the end of a run, with "Prefs\NevoPrintMove2Complete" on, the hits
  // the run printed (not what is selected by then) go to the completed
  // folder, with the status printed on the run's printer.
  using PrintSetup = NevoPrintSetup;
  // The same run on the hits given, in their order, rather than on the
  // selection: with the set-up given (null: as Print(false) asks). At its
  // end, with printed messages going to the completed folder, completed gets
  // the printed recipient once anything printed (its caller gives one hit);
  // unset, the given hits whose document printed go there.
  bool PrintHits(std::vector<CComPtr<IZavTreffer>> hits, const PrintSetup* setup,
                 std::function<void(const QString& recipient)> completed = {});
  // Whether the shown list holds the hit (by its own search, no server call).
  bool HoldsTreffer(IZavTreffer* hit);
  // The print set-up (tests answer it): nothing when cancelled. Unset: the
  // program's print dialog unless quick.
  std::function<std::optional<PrintSetup>(bool quick)> runPrintSetup;
  // The application's printer (tests set it); unset: the application's.
  std::function<QString()> appPrinter;
  // The station's NEVO_EMAIL_ZAV_PRINTING and "Prefs\NevoPrintMove2Complete" (tests set them).
  std::function<int()> emailZavPrinting;
  std::function<bool()> printMovesToCompleted;
  // The print options of a run (tests set them); unset: the program's stored ones.
  std::function<std::shared_ptr<const COutputOptions>()> printOptions;
  // Told of every document printed: the printer set on it and its number from 1 (tests).
  std::function<void(const QPrinter&, int document)> documentPrinted;

  // The hooks of the program's list.
  bool RemoveSelectedFromAblage(const TLNevoStatus* status = nullptr, std::function<void()> removed = {}) override;
  bool ShowContextMenu(QPoint screen) override;
  int OnRowClick(int index, int keys, QPoint screen) override;
  // The title's tooltip and the message column's preview, one of the two
  // as option 112 asks (1: the tooltip of "Titel", 2: the preview of "Meldung").
  // A click or key that moved the focus row: the row's message opens only
  // as the single-click activation says.
  bool ConfirmActivation(int row) override;
  // The pane's side of the single-click activation (its folder, its
  // options, the inbox above it); unset, a moved focus opens nothing.
  std::function<NevoSingleClickState()> singleClickState;
  // Set once the pane bound its first search: before, nothing opens by itself.
  void SetBound() { m_bound = true; }
  // The hit opened last by the focus; forgotten when hits leave the list.
  int LastActivated() const { return m_lastActivated; }
  void ForgetActivated() { m_lastActivated = -1; }
  bool IsCellTipAllowed(const QString& key) const override;
  bool IsLinkedTipAllowed(const QString& key) const override;
  void SetPreviewMode(int mode) { m_previewMode = mode; }
  int PreviewMode() const { return m_previewMode; }
  // The row menu's station folder (its entry's place among the names the menu
  // was built with): the selection moves there on the runner.
  bool MoveSelectionToNamedFolder(std::size_t entry);
  // The category menu over the category column (tests look at it).
  std::unique_ptr<QMenu> BuildCategoryMenu();

  LRESULT onAppMessage(zui::AppMessage& message) override;
  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& ui) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The move procedure on the given hits of the shown list.
  // agreed runs once the server has made the move (never for a closed list).
  bool MoveHits(NevoSelection selection, NevoMoveTarget target, std::function<void()> agreed = {});
  // A job on the selection, on the runner under the search's hold and the
  // poller lock. Behind another work on the search it takes the hits, the
  // rows not loaded loaded first; false when nothing was asked.
  using SelectionJob = std::function<NevoListJobResult(const NevoSelection&)>;
  bool PostJob(NevoListJobResult::Kind kind, NevoSelection selection, SelectionJob work);
  // Queues the job on the taken selection under the hold (waits its turn).
  bool QueueJob(NevoListJobResult::Kind kind, NevoSelection selection, SelectionJob work);
  selectionhold::Work HeldJob(NevoListJobResult::Kind kind, NevoSelection selection, SelectionJob work,
                              unsigned generation);
  void OnJobDone(zui::AppMessage& message);
  bool OnSendRequest(const NevoSendRequest* request);
  bool InCategoryColumn(QPoint screen) const;
  int ShownCategory(int row);
  bool CloseTasksOnMove() const;
  void OnNoteRead(NevoListJobResult& done);
  // Stores the note typed last once no other job of the list is on its way;
  // one that cannot be stored is shown to the user.
  void StorePendingNote();
  void ShowNote(int searchIndex, const QString& note);
  void Trace(const QString& line);
  void PrintNext(unsigned generation);
  void OnPrintCollected(zui::AppMessage& message);
  void OnPrintDocument(zui::AppMessage& message);
  // A mail's document through the HTML print batch, under the service's
  // print template; its end goes on with the run.
  void PrintMailDocument(const CHtmlBatchPages& pages, const QString& title);
  void EndPrintRun();
  int ZavPrinting() const;
  // The set-up of a run: the one given, else the dialog's (nothing for
  // quick), with the printer resolved and the PDF file asked for.
  std::optional<PrintSetup> ResolvePrintSetup(bool quick, const PrintSetup* given);
  // The selection of the given hits the shown list holds.
  NevoSelection SelectionOf(const std::vector<CComPtr<IZavTreffer>>& hits);

  CComPtr<IZavNevoConnection> m_station;
  CStationJobs* m_jobs = nullptr;
  unsigned m_generation = 1;
  bool m_jobInFlight = false;
  std::function<void()> m_moveAgreed; // of the move on its way
  struct PendingNote {
    std::vector<CComPtr<IZavTreffer>> hits;
    QString text;
  };
  std::optional<PendingNote> m_pendingNote;
  bool m_bound = false;
  int m_lastActivated = -1;
  int m_previewMode = 1;
  // The print run on its way: what is left to print, in order.
  struct PrintRun {
    unsigned generation = 0;
    PrintSetup setup;
    // The program's print options: the pictures and marks a document carries.
    std::shared_ptr<const COutputOptions> options;
    bool single = false; // the selection as one document
    int total = 0;
    std::deque<CComPtr<IZavTreffer>> queue;
    // Who completes the given hits at the run's end (unset: the hits that
    // printed go to the completed folder).
    std::function<void(const QString& recipient)> completed;
    // The hits of the document on the runner now, and those whose document
    // printed: a mail without its id is skipped and is not completed.
    std::vector<CComPtr<IZavTreffer>> current;
    std::vector<CComPtr<IZavTreffer>> printed;
    // The program's fetch of the mails, set up (and asked for) at the run's first mail.
    std::optional<std::function<QString(IZavTreffer*)>> programMailPage;
  };
  std::optional<PrintRun> m_printRun;
  unsigned m_printGeneration = 0;
  int m_printDocCount = 0;
  std::unique_ptr<CHtmlPrintBatch> m_mailBatch; // the batch of the mail printing now
};
