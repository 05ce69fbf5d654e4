#pragma once
// The program's one document: the open search tabs (type, number, title,
// layout, history), the two status texts of the status bar, a cached search
// session per kind for the current cost centre, storage folders created on
// request, options passed to every tab, and the question whether the main
// frame or the monitoring frame may close.
#include "Document/DocumentHost.h"
#include "Document/SearchTab.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/ZavFrameSetInfo.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QMenu;
class IListPane;

// Command the document sends the main frame when its status texts change.
constexpr UINT ID_UPDATE_STATUS_TEXTS = 33134;

// The most open tabs of a type.
int MaxTabsOfType(int type);

class CZavDoc {
 public:
  CZavDoc();
  ~CZavDoc();
  CZavDoc(const CZavDoc&) = delete;
  CZavDoc& operator=(const CZavDoc&) = delete;

  void SetHost(IDocumentHost* host) { m_host = host; }
  IDocumentHost* GetHost() const { return m_host; }

  // ----- tabs -----
  int AddSearchTab(int type, int headerPosition, const QString& title);
  int OpenSearchTab(int type, int headerPosition, const QString& title, bool select, bool warn);
  int OpenSearchTabAndSelect(int type, int headerPosition, const QString& title, bool warn) {
    return OpenSearchTab(type, headerPosition, title, true, warn);
  }
  void BindSearchTab(std::unique_ptr<CFMFrameInfo> layout, int type, int number);
  void CloseSearchTab(CFMFrameInfo* layout, int type, int number);
  void CloseAllSearchTabs();
  CSearchTab* GetActiveSearchTab() const;
  CSearchTab* FindSearchTabByLayout(const CFMFrameInfo* layout) const;
  CSearchTab* FindSearchTab(int type, int number) const;
  CSearchTab* FindSearchTabByNumber(int number, int type) const { return FindSearchTab(type, number); }
  CSearchTab* FindSearchTabByType(int type) const;
  CSearchTab* FindSearchTabByTitle(const QString& title, int type) const;
  CSearchTab* FindSearchTabByRechercheId(USHORT id) const;
  int CountSearchTabs(int type) const;
  void CollectTabNumbers(int type, std::vector<int>& numbers) const;
  // The open tab of the type a display request runs in: with reuse the last
  // one that showed an earlier request's search, else the last one ready for
  // a search; -1 when none is (a new tab is then opened).
  int FindRequestTab(int type, bool reuse) const;
  bool HasTabWithoutSearch(int type, bool countNewTab) const;
  bool TitleExists(int type, const QString& title) const;
  std::vector<CZavFrameSetInfo> CollectLayouts(int type) const;
  void MarkActiveTabUsed();
  const std::vector<std::unique_ptr<CSearchTab>>& Tabs() const { return m_tabs; }

  void ApplyLayoutProfileToAllTabs();
  void StoreVisualisationSplitters();

  // ----- status texts -----
  void SetStatusInfo(const QString& text);
  void SetCostCentre(const QString& name);
  const QString& GetStatusInfo() const { return m_statusText; }
  const QString& GetCostCentreText() const { return m_costCentreText; }

  // ----- options, sessions, storage folders, closing -----
  bool ApplyOptions();
  void UpdateSearchCenters();
  // The session was repaired: every open tab is marked to show the repaired
  // session's search (the view renews the shown tab now, the others when they
  // are next shown), and every search center marks the search it showed.
  void MarkSearchesLost();
  SearchRef GetRechercheCross(const QString& costCentre);
  SearchRef GetRechercheAgentur(const QString& costCentre);
  void ReleaseSessions();
  void CreateNevoAblage(QWidget* parent);
  bool CanCloseFrame(QWidget* frame);
  void OnCloseDocument();

  // ----- history of the active tab -----
  void ShowStatisticsBranch(IUnknown* search);
  void ShowImageFilterSearch(IUnknown* search);
  void ShowSubSearch(IUnknown* search);
  void ShowEntitySearch(IUnknown* search, const QVariant& entityState);
  void ShowSelectedRange(int first, int last);
  void ShowSearchResult(IUnknown* search, const QString& title, int flag);
  void ShowRelatedSearch(IUnknown* search, IUnknown* hit);
  void ShowMetaSearch(IUnknown* search, const QString& title);
  void ShowKeywordSearch(IUnknown* search, const QString& title);
  void ShowChainSearch(IUnknown* search);
  void ShowTextSearch(IUnknown* search);
  void ShowTextSearchInList(IUnknown* search);
  void PushListMode1();
  void PushListMode4();
  // The PDF viewer covers the search center and the list; before: the pane
  // states of the frames kAttachmentViewFrames names as they were (-1 unknown),
  // given back to the view when Back leaves the PDF.
  void PushAttachmentView(const std::array<int, 4>& before = {-1, -1, -1, -1});
  void GoBack(int code);
  // A pane's Back: one step of the active tab, through the view when there is one.
  void StepBackFromPane();
  int ResetAllTabs();
  void SetActiveEntryTexts(CFMDialogBase* listPane, const QString& heading, const QString& caption);
  QString GetActiveHeading() const;
  QString GetActiveCaption() const;
  void SaveActiveTabState();
  void BuildActiveBackMenu(QMenu& menu) const;

 private:
  CSearchTab* FindTab(const CSearchTab& key) const;
  SearchRef CachedSession(SearchRef& cache, SessionKind kind, const QString& costCentre);
  void ShowWithPrevious(IUnknown* search, int kind);
  void ShowPlain(IUnknown* search, int kind, const QString& title, bool displayModeOne);
  void ShowInListOrRecord(IUnknown* search, int kind, const QString& title);
  IListPane* ActiveListPane() const;
  QWidget* MainWindow() const { return m_host ? m_host->GetMainWindow() : nullptr; }

  QString m_statusText;
  QString m_costCentreText;
  std::vector<std::unique_ptr<CSearchTab>> m_tabs;
  SearchRef m_crossSession;
  SearchRef m_agenturSession;
  IDocumentHost* m_host = nullptr;
};
