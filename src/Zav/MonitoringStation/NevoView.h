#pragma once
// CNevoView: the station window's only view. It shows one frame set at a
// time, the layout of panes of one folder (CNevoFrameSet), in the layout
// mode of the terminal: 1 "Standard", 0 "Redaktion". It owns the frame sets
// by folder index (the inbox's is that of folder 0, the new messages and the
// inbox share it), moves the one header into the layout on view, remembers
// the focus a frame set had when it was left, and keeps the splitters of
// each kind of frame set (NevoFrameSetKind) per layout mode for the session.
//
// Given the station (SetStation), it also keeps the folders: their tabs with
// the counts, the panes of each folder's frame set and their searches,
// creating and renaming folders on the station's runner, the pane that last
// had the focus and the list the window's commands act on, and the region
// map of the regional e-mail recipients.
// Qt first: moc reads the middleware's headers only after Qt's.
#include <QByteArray>
#include <QPointer>
#include <QStackedWidget>

#include "MonitoringStation/Lists/NevoListPane.h"
#include "MonitoringStation/NevoFrameSet.h"

#include "FrameManager/FMFrameBase.h"
#include "middleware/interfaces/IZavSuche.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CNevoSession;
class CNevoTabGroupDlg;
class CNevoPageFrames;
class CDlgText;
class CDlgNevoFilter;
class CSendData;
class CZavDialogBase;
class QLineEdit;
struct IZavTreffer;

constexpr UINT WM_NEVO_FOLDERS_CHANGED = 0xA627; // payload StationResult<NevoFolderChange>
constexpr UINT WM_NEVO_OPTIONS_PASSED = 0xA63C;  // payload StationResult<int>: the connection took the options

// What a folder job did: the folder now named so (its index, -1 when none
// came back), or the name of a folder that could not be replaced.
struct NevoFolderChange {
  QString name;
  LONG folder = -1;
  bool notEmpty = false;
  unsigned manager = 0; // the folder manager's generation that asked it, 0 for none
};

// A folder of the station as the last reload read it (cached values of the middleware).
struct NevoFolder {
  LONG index = -1;
  QString name;
  LONG hits = 0;
  CComPtr<IZavSuche> list;
};

// What the view needs of the station's window.
struct NevoViewStation {
  CNevoSession* session = nullptr;
  CNevoTabGroupDlg* tabs = nullptr; // the header: the folder tabs
  // Makes a folder's hit list. Unset: the program's hit-list pane.
  NevoListFactory makeList;
  std::function<LONG(int id)> nevoOption;
  std::function<void(int id, DWORD value)> putOption;
  // The station whose editorial tasks this one watches (the station store's
  // NevoMonitoringStation, from its cache). Unset: none.
  std::function<QString()> monitoredStation;
  // Where the folder jobs answer (WM_NEVO_FOLDERS_CHANGED): the window and its generation now.
  HWND answerWindow = 0;
  std::function<unsigned()> generation;
  // The document's new station folder over the parent. Unset: the view asks with the folder dialog.
  std::function<void(QWidget* parent)> createFolder;
  // The station's send dialog for a pane's selection (pane null: the active list).
  std::function<void(CSendData& record, QWidget* pane)> openSendDialog;
  // The text pane's editorial entries: the bar's export of the selection,
  // whether the bar offers it, one hit's export in a kind.
  std::function<void()> exportSelection;
  std::function<bool()> exportEnabled;
  std::function<bool(IZavTreffer* hit, int kind, std::function<void(const QString& station)> added)> exportHit;
  // "Übernehmen in Zorb": the hit taken on, after the check of the stations that handled it.
  std::function<bool(IZavTreffer* hit, std::function<void(const QString& station)> added)> addHit;
};

class CNevoView : public QStackedWidget, public CFMFrameBase, public IFMHostView {
  Q_OBJECT
 public:
  // The panes of a folder's frame set, made when a layout first needs them.
  // Unset: the view makes the station's panes itself (SetStation).
  using PaneMaker = std::function<QWidget*(int folderIndex, int frameId)>;
  CNevoView(QWidget* header, bool kiv, PaneMaker makePane, QWidget* parent = nullptr);
  ~CNevoView() override;

  int LayoutMode() const { return m_layoutMode; }
  // The mode the next ShowFolder uses; 1 or 0, others are ignored.
  void SetLayoutMode(int mode);

  // Switches to the folder's frame set (made when it is not there yet), in
  // the current mode: its layout's windows are made on first use, its panes
  // and the header placed, its splitters as its kind left them in this mode.
  // False when its layout cannot be made.
  bool ShowFolder(int folderIndex);
  CNevoFrameSet* GetFolderFrameSet(int folderIndex) const;
  CNevoFrameSet* Current() const { return m_current; }
  // The root window of the current frame set's layout on view, null before the first folder shows.
  QWidget* ShownRoot() const;
  // The folders that have a frame set, in index order.
  std::vector<int> Folders() const;
  // The frame set goes with its panes; the header stays the view's.
  void DropFolder(int folderIndex);

  // Every frame set whose layout in the current mode has been made keeps
  // the states of its splitters 771 and 772 under (kind, mode).
  void SaveAllSplitterStates();
  // The kept states of the frame set's kind in the mode; false when none are kept.
  bool RestoreSplitterStates(CNevoFrameSet& set, int mode);
  // The view goes: the splitters kept, every frame set deleted.
  void OnFrameDestroy();

  // ----- the frame-manager interfaces -----
  void RecalcLayout() override;
  CFMFrameBase* GetMaximizedFrame() override { return nullptr; }
  void RestoreMaximizedPane() override {}
  bool MoveFrame(const zui::Rect& rect) override;
  // No pane of the station is ever maximised by the view.
  CFMFrameBase* FindMaximizingSplitter() override { return nullptr; }
  void GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) override;
  // After the options: every list takes its settings anew, every text
  // shows its message again, and the connection takes the options it acts on.
  bool UpdateAppearance() override;
  // The connection takes the station's options it acts on: whether repeats
  // of earlier arrivals go on into the completed folder, and the station
  // whose editorial tasks arrive with this one's. One job on the runner (the
  // list of stations is the poller's); false when none could be queued.
  bool PassStationOptions();

  // ----- the station's folders -----
  void SetStation(NevoViewStation station);
  // The shown layout's root was resized (the window watches every widget's events).
  void RootResized(QObject* watched);
  // The window closes: no folder is created or renamed any more.
  void PrepareClose() { m_closing = true; }
  // Rebuilds the folder tabs with their counts (cached values of the
  // middleware, no poller lock): the inbox, the named folders by name, the
  // completed folder. The folder on view stays on view.
  void ReloadFolders();
  // The counts of the folders read; the labels follow when one moved,
  // everything is read again when folders came or went. Whether anything changed.
  bool RefreshCounts();
  const std::vector<NevoFolder>& FolderList() const { return m_folders; }
  // The folders' names as the middleware holds them.
  std::vector<QString> FolderNames() const;
  // The tab of a folder: the new messages and the inbox share the first; -1 for none.
  int TabOfFolder(LONG folder) const;
  // The folders a tab shows (the inbox tab: the new messages and the inbox).
  std::vector<LONG> FoldersOfTab(int tab) const;
  // Shows the tab's folder through its frame set, its panes made on first show.
  void ShowTabPage(int tab);
  // Shows every named folder's page once, then the tab of the folder.
  void OpenAllFolders(LONG folder);
  // Keeps the splitters, stores the mode, shows the page on view in it; the
  // lists stay the same panes with their searches and selections.
  void SwitchLayout(int mode);
  // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous tab, round the end.
  void StepTab(bool forward);

  // Only a named folder's tab is renamed; the fixed lists keep their names.
  bool CanRenameTab(int tab) const;
  void BeginRename(int tab);
  QLineEdit* RenameEdit() const;
  // Renames the tab's folder on the runner; a name of another folder
  // replaces it when the user agrees and the runner finds it still empty.
  // False when nothing was asked of the station.
  bool RenameFolder(int tab, const QString& text);
  // Asks for a name (the document's question when given) and creates the folder.
  void CreateFolder();
  // Creates a folder of that name on the runner; its tab shows when it is made.
  void CreateFolderNamed(const QString& name);
  // A folder job's answer: its refusal told, the tabs read again, the
  // folder's tab shown when it was made or renamed.
  void TakeFolderChange(const QString& error, const NevoFolderChange& change);

  // ----- the panes on view -----
  // The lists of the page on view (the inbox: the new messages, the inbox).
  std::vector<IListPane*> ShownLists() const;
  CDlgNevoFilter* ShownFilter() const;
  // The message text beside the page's lists; ShownText casts it to the
  // message area's class for code that knows it.
  CZavDialogBase* ShownTextPane() const;
  template <class Pane = CDlgText>
  Pane* ShownText() const {
    return dynamic_cast<Pane*>(ShownTextPane());
  }
  // Whether the page on view is the completed folder's.
  bool ShowsCompleted() const;
  QSplitter* ListsSplitter() const;
  QSplitter* RechercheSplitter() const;
  // The shown list's own commands: the one with the keyboard, else the inbox.
  zui::CommandTarget* ShownListCommands() const;
  // Every page's text shows its message again (a new format).
  void RefreshTexts();
  // Every list pane of every page, for the find dialog's end.
  std::vector<QWidget*> AllListWidgets() const;

  // ----- the focus -----
  // Remembers the pane of the page on view that holds the window: the text,
  // the new messages or the main list (null: none). Whether one does.
  bool SaveFocusPane(QWidget* window);
  // The pane the last command acts on becomes the one that had the focus last.
  void CommitFocusPane() { m_lastFocusPane = m_focusPane; }
  QWidget* GetFocusPane() const { return m_lastFocusPane; }
  // The list the user works in: the one with the keyboard, else the page's
  // list that had it last, else the main list; null without a page.
  CZavDialogBase* GetActiveListPane() const;

  // ----- sending, closing -----
  // "Wieder in Eingang einstellen" on the completed folder's page: the shown
  // message when the text has the focus, else the list's selection.
  bool CanRestoreToInbox() const;
  bool RestoreToInbox();

  // The pane a send from the active pane takes its hits from: the message
  // text when it has the keyboard and shows a message (that message goes),
  // else the active list (its selection goes).
  CZavDialogBase* SendingPane() const;
  // Every list of every frame set lets go of its search.
  void DetachAllSearches();
  // The lists of the frame sets in the current mode paint their rows again.
  void RepaintAllLists();

  // ----- the regional recipients -----
  // Fills the region map from [NEVO]: the configured address in lower case
  // to its region's picture (1029 … 1038).
  void LoadRegionMap();
  const std::map<QString, int>& RegionMap() const { return m_regionMap; }
  // The picture of an address's region, 0 for none.
  int RegionBitmapOf(const QString& address) const;

 private:
  void KeepSplitterStates(CNevoFrameSet& set, int mode);
  void AdoptHeader();

  // A folder's page: the lists it shows and their panes, kept while the
  // folders are there. Its windows are the frame set of its first folder.
  struct Page {
    LONG folder = -1;                 // the frame set's folder index: the first folder shown
    std::vector<IZavSuche*> lists;
    std::vector<const NevoFolder*> shown; // while the page is being made
    // How the lists and the text find one another; it goes after the panes
    // (the frame set is dropped before the page).
    std::unique_ptr<CNevoPageFrames> frames;
    std::vector<NevoListPane> panes;  // in folder order (the inbox: new messages, inbox)
    CZavDialogBase* text = nullptr;   // the message text beside the lists (144)
    CDlgNevoFilter* filter = nullptr; // narrows the page's lists for a while (1024)
    int kind = 1;                     // 1 the inbox, 2 a named folder, 3 the completed list
    int mode = -1;                    // the layout it is arranged in
    bool sized = true;                // the new messages' share is set
  };
  IZavNevoConnection* Connection() const;
  bool CanChange() const;
  LONG NevoOption(int id) const;
  std::vector<NevoFolder> ReadFolders() const;
  void ShowFolders(std::vector<NevoFolder> folders);
  void RelabelFolders(const std::vector<LONG>& moved);
  // A tab's caption: "name (count)"; the inbox tab "new messages' name (inbox/new messages)".
  static QString TabCaption(const std::vector<const NevoFolder*>& folders);
  void DropPagesOf(const std::vector<NevoFolder>& folders);
  std::vector<Page>::iterator DropPage(std::vector<Page>::iterator page);
  Page* PageOfFolder(LONG folder);
  CNevoFrameSet* FrameSetOf(const Page& page) const;
  Page* ShownPage();
  const Page* ShownPage() const;
  QWidget* MakePagePane(LONG folder, int frameId);
  QWidget* MakePageList(Page& page, const NevoFolder& folder);
  QWidget* MakeFilter(Page& page);
  QWidget* MakeText(Page& page);
  void ArrangePage(Page& page, int mode);
  // The page's first sizes: the new messages a third, the text half of its place.
  void SizePage(Page& page);
  // The filter's results to the page's lists, or (both null) their own searches back.
  void ApplyFilter(LONG pageFolder, IZavSuche* first, IZavSuche* second);

  QPointer<QWidget> m_header;
  bool m_kiv;
  PaneMaker m_makePane;
  int m_layoutMode = 0;
  std::map<int, std::unique_ptr<CNevoFrameSet>> m_folderSets;
  CNevoFrameSet* m_current = nullptr;
  std::map<std::pair<int, int>, std::pair<QByteArray, QByteArray>> m_splitterStates;

  NevoViewStation m_station;
  bool m_closing = false;
  std::vector<NevoFolder> m_folders; // as the last reload read them
  std::vector<Page> m_pageList;
  bool m_rebuildingTabs = false;
  QMetaObject::Connection m_focusWatch;
  QPointer<QWidget> m_focusPane, m_lastFocusPane;
  // The list pane that had the keyboard last (GetActiveListPane).
  mutable QPointer<QWidget> m_lastActiveList;
  std::map<QString, int> m_regionMap;
};
