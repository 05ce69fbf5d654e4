#pragma once
// Stand-ins for the program's panes that later areas build: each has the
// class name the frame-set lookups check and answers the frame layer's pane
// interface from fields the tests set, recording what it was asked to do.
// Beside them a counted search object, a host view, a factory that makes
// stub panes and the real program splitters, and services with scripted
// answers.
#include "FrameLayouts/ZavSplitters.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "uikit/MessageBox.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

namespace stubs {

// A counted COM object standing for a search or a hit.
class FakeSearch : public IUnknown {
 public:
  explicit FakeSearch(QString name = {}, USHORT id = 0) : name(std::move(name)), rechercheId(id) {}
  virtual ~FakeSearch() = default;
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override;
  ULONG count() const { return m_count; }
  QString name;
  USHORT rechercheId;
  CString costCentre;

 private:
  std::atomic<ULONG> m_count{1}; // the creator's reference
};
// A new fake held by a SearchRef (the creator's reference handed over).
SearchRef MakeSearch(const QString& name = {}, USHORT id = 0);
QString NameOf(IUnknown* search);

class StubPane : public CFMDialogBase {
  Q_OBJECT
 public:
  QStringList calls;
};

#define STUB_PANE(Name) \
  class Name : public StubPane { Q_OBJECT };
STUB_PANE(CDlgExpertSearch)
STUB_PANE(CDlgSourceSelection)
STUB_PANE(CDlgSearchSettings)
STUB_PANE(CDlgGeocodingTreffer)
STUB_PANE(CDlgSimilarTreffer)
STUB_PANE(CDlgFieldGroups)
STUB_PANE(CDlgFieldGroupsArt)
STUB_PANE(CDlgPlaceholder)
#undef STUB_PANE

class CDlgList : public StubPane, public IListPane {
  Q_OBJECT
 public:
  static inline int alive = 0; // instances not yet destroyed
  CDlgList() { ++alive; }
  ~CDlgList() override { --alive; }
  SearchRef search;
  int rechercheType = 0;
  bool hasVisualisation = false;
  bool searchFlag = false;
  int listMode = 0;
  int displayMode = 0;
  int listView = 0;
  int listViewOverride = -1;
  int tabNumber = -1;
  int presentation = -1;
  QString caption = QStringLiteral("Mit keiner Suche initialisiert");
  struct Given {
    QString search, previous, extra, title;
    int kind, first, last;
  };
  std::vector<Given> given;

  SearchRef GetSearch() override { return search; }
  int GetRechercheType() override { return rechercheType; }
  bool HasVisualisation() override { return hasVisualisation; }
  void SetSuche(IUnknown* s, IUnknown* previous, int kind, IUnknown* extra, const QString& title, int first,
                int last) override;
  void SetListMode(int mode) override { listMode = mode; }
  QString BuildCaption() override { return caption; }
  bool HasSearchFlag() override { return searchFlag; }
  void ClearSearchFlag() override { searchFlag = false; }
  void RefreshStatus() override { calls << QStringLiteral("RefreshStatus"); }
  void SetTabNumber(int n) override { tabNumber = n; }
  int GetDisplayMode() override { return displayMode; }
  void SetDisplayMode(int m) override { displayMode = m; }
  int GetListView() override { return listView; }
  void SetListViewOverride(int v) override { listViewOverride = v; }
  void SetProfilePresentation(bool on) override { presentation = on ? 1 : 0; }
};

class CDlgText : public StubPane, public ITextPane {
  Q_OBJECT
 public:
  bool hasTreffer = false;
  bool HasTreffer() override { return hasTreffer; }
  void RefreshDisplay() override { calls << QStringLiteral("RefreshDisplay"); }
  void LinkToListPresentation() override { calls << QStringLiteral("LinkToListPresentation"); }
};

class CDlgSearchCenter : public StubPane, public ISearchCenterPane {
  Q_OBJECT
 public:
  bool canClose = true;
  int rechercheType = 0;
  zui::Size minimum{10, 10};
  std::vector<zui::Size> minimumsSeen; // the minimum at each host relayout
  bool CanCloseSearchInput() override { return canClose; }
  void ShowCompact() override { calls << QStringLiteral("ShowCompact"); }
  zui::Size ForceMinSizeToMax(bool lock, int width, int height) override;
  int GetRechercheType() override { return rechercheType; }
  void ReloadTemplates() override { calls << QStringLiteral("ReloadTemplates"); }
};

class CDlgPdfViewer : public StubPane, public IPdfViewerPane {
  Q_OBJECT
 public:
  bool open = false;
  bool IsDocumentOpen() override { return open; }
};

class CDlgAttachment : public StubPane, public IAttachmentPane {
  Q_OBJECT
 public:
  std::vector<int> storedOrientations;
  void StoreSplitSize(int orientation) override { storedOrientations.push_back(orientation); }
  void CloseAnimationThread() override { calls << QStringLiteral("CloseAnimationThread"); }
};

// What the visualisation and extra-features stand-ins record.
class ChartRecorder : public virtual IChartPane {
 public:
  int displayValue = -1;
  struct Given {
    QString search, parent;
    int mode;
    std::array<int, 4> values;
  };
  std::vector<Given> given;
  std::vector<std::pair<QString, QString>> clusterParents;
  int refreshes = 0;
  void RefreshPresentation() override { ++refreshes; }
  int GetDisplayValue() override { return displayValue; }
  void SetDisplayValue(int value) override { displayValue = value; }
  void SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) override;
  void SetClusterParent(IUnknown* search, IUnknown* parent) override;
};

class CDlgVisualisation : public StubPane, public IVisualisationPane, public ChartRecorder {
  Q_OBJECT
 public:
  int pictureRefreshes = 0;
  void Refresh() override { ++pictureRefreshes; }
};

class CDlgExtraFeatures : public StubPane, public IExtraFeaturesPane, public ChartRecorder {
  Q_OBJECT
 public:
  std::vector<bool> heightLocks;
  int sizeFixes = 0;
  int statisticsRebuilds = 0;
  QVariant entityState;
  bool hint = false;
  void SetHeightLock(bool lock) override { heightLocks.push_back(lock); }
  void FixSizeLimits() override { ++sizeFixes; }
  void SetEntityState(const QVariant& state) override { entityState = state; }
  void RebuildStatistics() override { ++statisticsRebuilds; }
  QWidget* GetTabControl() override { return this; }
  int GetFirstTabValue() override { return 7; }
  bool HasHint() override { return hint; }
};

class CDlgStatistics : public StubPane, public IStatisticsPane {
  Q_OBJECT
 public:
  bool content = false;
  QStringList searches;
  int rebuilds = 0;
  bool HasContent() override { return content; }
  void SetSuche(IUnknown* search) override { searches << NameOf(search); }
  void Rebuild() override { ++rebuilds; }
};

class CDlgEntity : public StubPane, public IEntityPane {
  Q_OBJECT
 public:
  int page = 0;
  QVariant entityState;
  int refreshes = 0;
  void RefreshPresentation() override { ++refreshes; }
  void SetEntityState(const QVariant& state) override { entityState = state; }
  int GetSelectedPage() override { return page; }
  void SelectPage(int index) override { page = index; }
};

class CDlgSimilarImageParameter : public StubPane, public IAvailabilityPane {
  Q_OBJECT
 public:
  bool available = true;
  bool IsAvailable() override { return available; }
};

class CDlgExternSearch : public StubPane, public IAvailabilityPane {
  Q_OBJECT
 public:
  bool available = false;
  bool IsAvailable() override { return available; }
};

class CDlgFieldGroupsSearchCenter : public StubPane, public IFieldGroupSearchCenterPane {
  Q_OBJECT
 public:
  int freed = 0;
  int resets = 0;
  void FreeSuche() override { ++freed; }
  void ResetRecherche(bool) override { ++resets; }
};

// A view that hosts one layout; counts its relayouts and lets the search
// center note its minimum at each one.
class HostView : public QWidget, public CFMFrameBase, public IFMHostView {
  Q_OBJECT
 public:
  HostView() : CFMFrameBase(this) {}
  CFMFrameInfo* root = nullptr;
  int relayouts = 0;
  bool MoveFrame(const zui::Rect& rect) override;
  CFMFrameBase* FindMaximizingSplitter() override;
  CFMFrameBase* GetMaximizedFrame() override;
  void GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) override;
  void RecalcLayout() override;
  void RestoreMaximizedPane() override;
  bool OnChildSizeRequest(CFMFrameBase*, zui::Size) override { return false; }
  bool CompareClientSize(CFMFrameBase*, zui::Size size, zui::Size* out) override;
  // Creates the layout's windows in this view and lays them out.
  bool Show(CFMFrameInfo* layout);
};

// Stub panes by frame id (a placeholder pane for ids without a stub) and the
// program's splitters; splitters are closed before they are deleted so that
// they store their placement.
class StubFactory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override;
  void DestroyFrame(QWidget* object, int frameId) override;
  std::map<int, int> created;
  std::map<int, int> destroyed;
};

// The application services with scripted answers and a recorded call list.
class StubApp : public CDefaultAppServices {
 public:
  bool loggedIn = false;
  bool internal = false;
  bool geocoding = false;
  bool externSearch = false;
  std::map<int, bool> allowedTypes; // types missing are allowed
  QString costCentre;
  std::vector<QString> ablageNames;
  HRESULT renameResult = S_OK;
  HRESULT folderResult = S_OK; // a failure is thrown by DeleteAblage and AblageNames, as the server refusing
  bool nevoErlaubt = false;
  int messageBoxAnswer = IDOK;
  bool checkTicked = false;
  bool askedNameOk = false;
  QString askedName;
  QStringList calls;
  // Answers the poller's message lock (taken or given back); without it, always done.
  std::function<bool(bool lock)> pollerLock;
  std::map<QString, SearchRef> rangeSearches; // by "search:first-last"
  std::map<QString, SearchRef> parents;        // by search name

  bool IsLoggedIn() override { return loggedIn; }
  bool IsInternalMode() override { return internal; }
  bool IsGeocodingActive() override { return geocoding; }
  bool IsExternSearchAllowed() override { return externSearch; }
  bool IsRechercheTypeAllowed(int type) override;
  QString GetKostenstelle() override { return costCentre; }
  int MessageBoxCheck(const QString& text, UINT style, bool& checked, QWidget* owner) override;
  int QuestionBoxCheck(const QString& text, bool& checked, UINT style) override;
  void ResetSession(bool closing) override;
  // The session generation signed in now.
  WPARAM sessionGeneration = 0;
  bool IsCurrentSession(WPARAM generation) override { return generation == sessionGeneration; }
  void OnNewAblage(const std::vector<QString>& knownNames) override {
    calls << QStringLiteral("OnNewAblage");
    newAblageNames = knownNames;
  }
  std::vector<QString> newAblageNames; // the names the last new folder was asked with
  bool WaitForWorker(int kind) override;
  bool AskAblageName(QWidget*, QString& name, const QString& caption = {},
                     const std::vector<QString>* stationFolders = nullptr, const QStringList* ownFolders = nullptr) override;
  std::optional<QStringList> askedOwnFolders; // the folders the last name dialog was given to avoid
  void ReloadFonts() override { calls << QStringLiteral("ReloadFonts"); }
  void PostQuit() override { calls << QStringLiteral("PostQuit"); }
  HRESULT RenameAblage(const QString& oldName, const QString& newName) override;
  void DeleteAblage(const QString& name) override;
  std::vector<QString> AblageNames() override;
  // The worker's jobs: the names as they are when the job is made, the
  // deletion as DeleteAblage. They run at once, or wait in heldFolderWork
  // while holdFolderWork is on (a server that has not answered yet).
  std::function<std::vector<QString>()> AblageNamesJob() override;
  std::function<void()> DeleteAblageJob(const QString& name) override;
  // The rename as RenameAblage; its S_FALSE is the server's no, told by the connection already.
  std::function<void()> RenameAblageJob(const QString& oldName, const QString& newName) override;
  bool RunFolderWork(std::function<void()> job) override;
  void RunHeldFolderWork();
  bool holdFolderWork = false;
  std::vector<std::function<void()>> heldFolderWork;
  bool PollerMessagesUnLock(bool lock) override;
  bool NevoErlaubt() override { return nevoErlaubt; }
  void SetPdfQualityValue(const QString& value) override;
  SearchRef CreateRecherche(SessionKind kind, const QString& costCentre) override;
  QString CostCentreOf(IUnknown* session) override;
  SearchRef SelectRange(IUnknown* search, int first, int last) override;
  SearchRef ParentTimeDistribution(IUnknown* search) override;
  SearchRef ParentCluster(IUnknown* search) override;
  USHORT RechercheId(IUnknown* search) override;
  QString HitTitle(IUnknown* hit) override { return NameOf(hit); }
};

// Installs a fresh settings store and application services for one test and
// restores the defaults afterwards.
struct ScopedServices {
  ScopedServices();
  ~ScopedServices();
  CDefaultFrameServices settings;
  StubApp app;
};

} // namespace stubs
