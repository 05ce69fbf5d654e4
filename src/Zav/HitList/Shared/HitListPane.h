#pragma once
// CHitListPane: the pane that shows a search's hits in the list dialog, as
// the search tabs (CDlgList) and the monitoring station's lists show it. It
// receives the search, subscribes to its events, chooses the presentation
// and the columns for the kind of search (the stored layout of that kind,
// else the kind's default), gives the list the hit count and serves the
// rows' hits: a hit that is loaded at once, any other with the block that
// holds it, loaded off the user-interface thread. It keeps the tab's and the
// list's titles with the hit count. What happened to its search it tells the
// tab's fan-out when it has one (TabFanOut): a search tab's pane owns it,
// the station's lists have none.
#include "HitList/Control/DefaultColumns.h"
#include "HitList/Shared/DlgListBase.h"
#ifndef Q_MOC_RUN // these use C++20 that moc cannot read; moc needs nothing of them
#include "FrameManager/ProgramPanes.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/TrefferSource.h"
#endif

#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CFMPaneTitleWnd;
class CSearchTabFanOut;
class CDlgAlarmOptions;

// The file whose lock the image tagging tool holds while it runs, and whether it does.
QString ImageTaggingLockPath();
bool IsImageTaggingRunning();
// Where the extra-features hint points on the pane's tabs: half the first
// tab's width plus 20 along their top edge (half the control's width plus
// 20 when it shows no tab).
QPoint ExtraFeaturesHintAnchor(const QWidget& tabs);

class CHitListPane : public IDlgList,
                     public IListPane,
                     public IListNavigation,
                     public IListViewPane,
                     public IOutputPane {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 300;
  static constexpr int kMinHeight = 170;
  static constexpr int kAlarmsType = 4;
  // More new hits than this at once show the wait cursor while they are added.
  static constexpr ULONG kArrivalWaitCursorAbove = 61;

  // Where the alarm bar (shown for the alert kind only) and the list go in a pane of that size.
  struct PaneLayout {
    QRect bar; // empty when the bar is not shown
    QRect list;
  };
  static PaneLayout LayoutPane(int width, int height, int rechercheType, bool hasBar);

  explicit CHitListPane(QWidget* parent = nullptr);
  // A pane whose list is a dialog of its own kind (made with the pane as its parent).
  using ListDialogFactory = std::function<std::unique_ptr<CZavTrefferListeDlg>(QWidget* pane)>;
  CHitListPane(QWidget* parent, const ListDialogFactory& makeDialog);
  ~CHitListPane() override;

  CZavTrefferListeDlg& ListDialog() { return *m_dialog; }
  CZavTrefferListeDlg* ListDialogIfAny() const { return m_dialog.get(); }
  // The alarm tab's options strip (made with the window), null before.
  CDlgAlarmOptions* AlarmOptions() const { return m_AlarmBar; }

  // ----- IListPane -----
  SearchRef GetSearch() override;
  int GetRechercheType() override { return RechercheTyp(); }
  bool HasVisualisation() override { return false; }
  void SetSuche(IUnknown* search, IUnknown* previous, int origin, IUnknown* extra, const QString& name,
                int rangeFirst = -1, int rangeLast = -1) override;
  void SetListMode(int mode) override { SwitchTrefferListenView(mode); }
  QString BuildCaption() override { return m_LongTitle; }
  bool HasSearchFlag() override { return m_HasSuche; }
  void ClearSearchFlag() override { m_HasSuche = false; }
  // Also names the tab after this list again: Back to it leaves the later step's name behind.
  void RefreshStatus() override;
  void SetTabNumber(int number) override { CZavDialogBase::SetTabNumber(number); }
  int GetDisplayMode() override { return CZavDialogBase::GetDisplayMode(); }
  void SetDisplayMode(int mode) override { SetDisplayMode(static_cast<unsigned>(mode)); }
  bool SetDisplayMode(unsigned mode) override;
  void SetFrameInfo(CFMFrameInfo* root) override;
  int GetListView() override { return m_TrefferListenView; }
  void SetListViewOverride(int view) override { m_ViewOverride = view; }
  void SetProfilePresentation(bool) override {}

  // ----- IListNavigation -----
  bool MoveSelection(int offset, bool select, HitRef& hit, int& row, MoveArrived arrived = {},
                     bool* waiting = nullptr) override;
  bool CanMoveSelection(int offset) override;

  // ----- IListViewPane -----
  bool IsListReady() override { return m_HasSuche; }
  void ResetPresentation() override;
  void MarkCancelled() override { StopOutput(); }
  void TakeUpArrivedHits() override;

  // ----- IOutputPane (DlgListOutput.cpp): the title list and the messages in full -----
  std::shared_ptr<IPrintable> GetPrintJob(DWORD part, const COutputOptions& options) override;
  void PrepareOutput(DWORD parts, const COutputOptions& options, std::function<void(bool ready)> ready) override;
  void CancelOutputPreparation() override;
  // The selected (or all) hits as the service's HTML pages.
  DirectPrintGather GetDirectPrintGather(const COutputOptions& options, int copies) override;
  bool AddOutputParts(DWORD& parts) override;
  void AddOutputOffer(COutputOptions& offer, bool printing) override;
  QString ProposedFileName(DWORD part) override;
  int WriteOutput(DWORD part, const QString& path) override;
  int WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) override;
  // Whether a save of several hits writes one file (else one per hit).
  void SetSaveOneFile(bool on) { m_saveOneFile = on; }

  // ----- ITrefferListeHost -----
  CComPtr<IZavTreffer> HostLoadedTreffer(int searchIndex) override;

  void SwitchTrefferListenView(int presentation);
  void ApplyListSettings(bool fromSettings);
  void SetListColumns(bool fromSettings);
  void UpdateListTitle(int count);
  // The cost centre the status line shows for the pane's kind: its search center's, else the program's.
  QString CostCentreText();
  // Gives the pane's tab the titles of its search.
  void StoreTabTitles();
  void SyncTrefferCount();
  QString BuildTabTitle() const;
  QString BuildLongTitle() const;
  // The title of a search restricted to a range of its parent's time distribution; empty without one.
  QString TimeRangeTitle() const;
  const QString& TabTitle() const { return m_TabTitle; }
  int GetOrigin() const { return m_Origin; }
  void SetOrigin(int origin) { m_Origin = origin; }
  bool GetHasSuche() const { return m_HasSuche; }
  void SetHasSuche(bool has) { m_HasSuche = has; }
  // The index of the pane's tab in the tab header, -1 when it has none.
  int GetTabIndex() const { return m_TabIndex; }
  void SetTabIndex(int index) { m_TabIndex = index; }
  // The main view sets 0 right after it binds a search while it activates a tab.
  void SetMinHeight(int pixels) { SetMinSize(kMinWidth, pixels); }
  // Redraws the list at once with its title; a statistics pane with nothing to show closes.
  void RefreshList();
  const CTrefferSource& Source() const { return *m_source; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  // Makes a hit (its edition) the shown hit: the full-text pane shows it, or
  // the browser its web address; without show it is only loaded. 1 when done.
  LRESULT ShowTreffer(int index, int version, bool show);
  void ClearTextPane();
  // Find in the list (flags: 1 downwards, 4 match case); at the end the
  // user may go on from the other end. The result's message is shown. Rows
  // whose hits have not loaded load on the way (off this thread, with the
  // progress window and Cancel when many must load), so the answer may come
  // after the call: it returns true only for a row found at once.
  bool FindText(const QString& text, int flags) override;
  // 1 found, 2 not found, 3 the end was reached, 0 no list to search, 4 rows
  // on the way are loading and the find goes on when they are here.
  int FindInList(const QString& text, int flags, bool fromEdge, int startAt = -1);
  // The title, film and gallery views, showing the focused hit, and their state.
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;
  // The chain of the hit at a search index through the tab's search center, shown as the tab's next step.
  void RunChainSearch(int index);
  // Documents similar to the hit, through the tab's search center.
  void RunSimilarSearch(IUnknown* hit);
  // Whether the similar search can run here, or at least say why it cannot
  // (alerts and folders): elsewhere without a search center it is offered not at all.
  bool CanRunSimilarSearch();
  // The shared commands the list's dialog answers itself (copy, mail, folders, …).
  bool ForwardsToDialog(UINT id);
  // The dialog's save and print requests, run by the main view's save and print; false for other messages.
  bool RunViewOutput(const zui::AppMessage& message);
  // A tab of the external search (origin 17) in its own colours, unless [USERTYPE] EXT_SEARCH_TAB is 0.
  bool IsExternalSearchTab() const;
  // Removes the selected hits: out of the shown folder, or from the inbox
  // into the folder of deleted articles; the full text of one of them is cleared. 1.
  virtual int RemoveSelectedTreffers(int flag);
  // Shows the list options as the settings hold them now.
  void ApplyListOptions();
  // Saves the pane's search as a template of the user; true when saved.
  bool SaveAsSearchTemplate() override;
  bool CanMailTreffer();
  void MailTreffer();
  // The running save, print or gathering of the list stops at its next hit.
  void StopOutput();
  // When the tab shows again: the search center hears of the search, the tab of its titles.
  void RetellSearchCenter() override;
  // The tab of the pane's layout named after the pane's search.
  void RetitleTab();
  std::vector<CComPtr<IZavTreffer>> GetSelectedTrefferList(int kind) override;

 protected:
  // The fan-out of the pane's search tab, told of the list's search, its
  // arrivals and its clusters; null for a list outside a search tab.
  virtual CSearchTabFanOut* TabFanOut() { return nullptr; }
  // The columns the list offers and shows: the kind's defaults with the
  // user's stored layout over them (an external search keeps its own).
  virtual TLDefaultColumns ListColumns(int presentation, bool external);
  // The kind of list the user's column layout is kept for.
  virtual int ColumnLayoutKind() const { return RechercheTyp(); }
  // The list's options as the settings give them; a kind of list may put its own over them.
  struct ListOptions {
    bool jumpToNewest = false;
    bool showRead = false;
    bool markNew = false;
    bool selectLast = false;
    bool newestFirst = false;
  };
  virtual void AdjustListOptions(ListOptions& options) { (void)options; }
  // After the settings were applied: what a kind of list sets from settings of its own.
  virtual void ApplyOwnListOptions() {}
  // A pane whose search must not be advised and counted on the user-interface
  // thread (a poll may hold the lock for long) has a worker do it: SetSuche
  // sets the columns, shows no rows and calls BindOnWorker, whose answer
  // goes to TakeBoundCounts.
  virtual bool BindsOnWorker() const { return false; }
  virtual void BindOnWorker(IZavSuche* suche) { (void)suche; }
  // The rows of the first count; what the second found beyond it arrives as new hits.
  void TakeBoundCounts(int count, int now);
  // The count of arrivals on the program's icon while the user works elsewhere.
  virtual void ShowArrivalBadge(ULONG count);
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The presentation the pane shows for its kind (the title list for an
  // appointment search is the appointment list).
  int Presentation() const;
  // The kind of the pane's tab while nothing has set it: the search center's, else the tab's own.
  void ResolveRechercheType();
  QString TabFolderName() override;
  void OnNewTrefferReceived(ULONG count, USHORT rechercheId);
  void OnRemoveTrefferReceived(const TLRemovedRanges& removed);
  void OnNeedData(int searchIndex);
  void OnBlockLoaded(WPARAM generation, const TLBlockLoaded& block);
  // The offset a move counts from the focused row, from the row of a selecting move that waits.
  int MoveOffset(int offset) const;
  // The search index of the focused row, -1 without one.
  int FocusedTreffer() const;
  // The moves whose hits are here (or known to have none) land.
  void ServePendingMoves();
  void LogFirstHits();
  void StoreColumnLayout();
  // The find goes on from (and including) startAt, after rows were loaded.
  bool RunFind(const QString& text, int flags, bool fromEdge, int startAt);
  // A notification of the list dialog that another dialog sent: not the pane's to answer.
  bool IsDialogNotification(const zui::AppMessage& message) const;
  CComPtr<IZavTreffer> TrefferAt(int index);
  void ShowProperties(int index);
  void ForwardToAttachmentViewer(zui::AppMessage& message);
  void OnListOptionsChanged();
  LRESULT OnOutputMessage(UINT message);
  void AfterTrefferArrived(ULONG count);
  // The hit a pending display request names by its message key becomes the
  // current, shown one; hits not loaded are compared once their blocks are here.
  void SelectRequestedTreffer();
  void ServeRequestScan();
  // The request is served: the main window lets it go.
  void EndRequestScan();
  // The keyboard goes to the shown presentation of the list (the pane itself without one).
  void FocusShownList();
  // The balloon that points the user to the extra-features pane, while the option and the pane want it.
  void ShowExtraFeaturesHint();
  // While the image tagging tool runs, a new search repeats the export plug-in's last export.
  void RecallExportPlugin();
  // The count of new hits on the program's icon while another program has the focus.
  void AfterTrefferRemoved();
  void OnClusteringMessage(USHORT rechercheId);
  void RefreshClustering();
  void PlaceChildren();
  // The title bar that shows the list's caption and hit count; null when none does.
  CFMPaneTitleWnd* ListTitleWnd();

  std::unique_ptr<CZavTrefferListeDlg> m_dialog;
  std::unique_ptr<CTrefferSource> m_source;
  WPARAM m_generation = 0;
  bool m_HasSuche = false;
  bool m_ClusteringPending = false;
  bool m_TitleStale = false;
  int m_ViewOverride = 0;
  int m_Origin = 0;
  int m_TabIndex = -1;
  CComPtr<IUnknown> m_ParentSuche; // the search a derived one came from
  CDlgAlarmOptions* m_AlarmBar = nullptr; // child widget: the alarm tab's options strip
  QString m_SucheName;
  QString m_TabTitle;
  QString m_LongTitle;
  QString m_listCaption;
  int m_TextOnly = 0;
  int m_rangeFirst = -1, m_rangeLast = -1;
  bool m_firstHitsLogged = false;
  CFMFrameInfo* m_layoutRoot = nullptr;
  bool m_saveOneFile = true;
  int m_findOrigin = -1; // the row the find's first load began at: its progress runs from there to the end
  // Moves of the message display and the PDF viewer waiting for their hit's block.
  struct PendingMove {
    int index = -1;    // the search index moved to
    bool select = false;
    int focusAt = -1;  // the focused hit when the move was asked
    MoveArrived arrived;
  };
  std::vector<PendingMove> m_pendingMoves;
  // The hits a pending display request is still compared with.
  struct RequestScan {
    QString key;
    std::vector<int> indexes;
  };
  std::optional<RequestScan> m_requestScan;
};
