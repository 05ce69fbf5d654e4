#pragma once
// The tab host inside the extra-features pane: seven tabs that show what the
// server computes for the search of the hit list (clusters, time
// distribution, persons, locations, hits per source, similar documents,
// picture properties), a collapse button and a title. The clusters and the
// time distribution are the visualisation dialogs the feature windows
// (CEfFeatureWindows) put in their tabs; the control keeps their searches
// and what is chosen in them. The entities are lists to choose from; what
// the user chooses goes to the pane as a message with a record. The picture
// properties filter the list's search by its pictures. The similar
// documents of the open hit are searched while their tab shows.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QStringList>
#include <QWidget>

#include "SearchPanes/DeferredViewRefresh.h"
#include "SearchPanes/ExtraFeaturesMessages.h"
#include "SearchPanes/ExtraFeaturesRules.h"
#include "SearchPanes/ExtraFeaturesSelections.h"
#include "uikit/AppMessage.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CDlgSimilarImageParameter;
class CEfControlHost;
class CEfInputKind;
class CEntityListDlg;
class CEfEntityHost;
class CDlgStatistics;
class CSimilarDocumentsDlg;
class CEfAnimation;
class CEfCollapseButton;
class CEFXTPTabControl;
class QLabel;
class QTimer;

class COutOfDateHintWnd;

class CZavExtraFeaturesControlDlg : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kControlId = 1025;

  // worker: where the time distributions are fetched (the search threads by default).
  explicit CZavExtraFeaturesControlDlg(QWidget* pane, CEfSelections::Worker worker = {});
  ~CZavExtraFeaturesControlDlg() override;

  // ----- the searches of the tabs -----
  void HoldBaseSuche(IZavSuche* search);
  void SetKind(int kind) {
    m_kind = kind;
    m_selections->SetSearchKind(kind);
  }
  int GetKind() const { return m_kind; }
  // The time distribution's search with the hit indices selected in it.
  void SetSuche(IZavSuche* search, std::vector<int> selection, int current, TimeInterval unit);
  // The cluster tab's clustered search and the search shown beside it;
  // withEntities: the entity tabs get the clustered search too.
  void SetClusterSuche(IZavSuche* clustered, IZavSuche* shown, TimeInterval unit, bool withEntities);
  void SetEntitySuche(IZavSuche* search);
  void SetStatisticsSuche(IZavSuche* search, IZavSuche* second);
  void SetPictureSuche(IZavSuche* search, IZavSuche* second);
  void SetSimilarSuche(IZavSuche* search);
  IZavSuche* GetClusterSuche() const { return m_clusterSuche.get(); }
  IZavSuche* GetTimeDistSuche() const { return m_timeSuche.get(); }
  IZavSuche* GetEntitySuche() const { return m_entitySuche.get(); }
  IZavSuche* GetStatisticsSuche() const { return m_statisticsSuche.get(); }
  IZavSuche* GetStatisticsSecond() const { return m_statisticsSecond.get(); }
  IZavSuche* GetPictureSuche() const { return m_pictureSuche.get(); }
  IZavSuche* GetPictureSecond() const { return m_pictureSecond.get(); }
  IZavSuche* GetSimilarSuche() const { return m_similarSuche.get(); }
  IZavTreffer* GetSimilarHit() const { return m_similarHit.get(); }
  const std::vector<int>& GetTimeSelection() const { return m_timeSelection; }
  int GetTimeCurrent() const { return m_timeCurrent; }
  void RefreshStatistics();
  // The search got new hits.
  void OnSucheChanged(IZavSuche* search);
  // The cluster tab's search was clustered (own: it is the pane's search):
  // its chosen clusters are taken up and the selections told of the kind.
  void ShowClusterResult(bool own, int kind);
  void RefreshEntityLists();
  void StartAutoClustering();
  void ClearClusterSelection();
  void ResetEntitySelection();
  // The entities a step of the history was made of: their tab is shown with
  // them marked, and they stay marked whenever the lists are filled again
  // from the search they were chosen in.
  void SelectEntity(const CEntityListState& state);
  // On an entity tab the chosen entities go at once, not after their pause.
  void ApplySelection();
  // The clusters the shown search was made of (a choice of the cluster tab's search).
  const std::vector<int>& GetSelectedClusters() const;
  void ShowHit(IZavTreffer* hit, const QString& text);
  void ShowSimilarResult(IZavSuche* search);

  // ----- tabs and look -----
  void SetTabState(int tab, bool enabled, const QString& hint);
  // The picture properties on or off by the list's search (whether its
  // sources deliver pictures); their tab is offered when this and the kind
  // of search both allow it.
  void EnablePictureTab(bool enabled);
  bool IsPictureTabWanted() const { return m_pictureWanted; }
  bool IsTabEnabled(int tab) const;
  QString TabHint(int tab) const;
  void SelectTab(int tab, int subTab);
  int GetActiveTab() const;
  int GetActiveSubTab() const { return 0; }
  // The collapsed look hides the tabs; the previous look is returned.
  bool SetCollapsed(bool collapsed);
  bool IsCollapsed() const { return m_collapsed; }
  void SetVisible(bool visible) {
    m_visible = visible;
    m_selections->SetPaneVisible(visible);
  }
  bool GetVisible() const { return m_visible; }
  void SetDisplayMode(int mode) { m_displayMode = mode; }
  void SetListLayout(const QString& layout) { m_listLayout = layout; }
  // The pane's colours: its background and text, the lists' background and
  // selection (its text and back), and the font of the tabs.
  struct Colours {
    COLORREF background = 0, text = 0, listBack = 0, selectionBack = 0, selectionText = 0;
  };
  void SetColors(const Colours& colours, const QFont& font);
  void SetRechercheKostenstelle(const QString& costCentre) { m_costCentre = costCentre; }
  int GetTimeInterval() const { return m_selections->GetState().timeInterval; }
  void SetTimeInterval(int interval) { m_selections->SetTimeInterval(interval); }
  void SetTimeUnit(TimeInterval unit) { m_unit = unit; }

  // The busy animation in the title line: it plays while a search of the
  // tab runs and stops (showing its first frame) 6 s after the search ended,
  // unless another search starts meanwhile.
  static constexpr int kAnimationStopMs = 6000;
  void StartAnimation();
  void StopAnimationLater();
  bool IsAnimating() const;
  QTimer* AnimationStopTimer() const;
  CEfAnimation* Animation() const { return m_animation; }
  // Puts page in the tab's place with the tab's caption and state; the page
  // it took out is returned, still alive, for the caller to keep or wrap.
  QWidget* ReplacePage(int tab, QWidget* page);

  // The selections, requests and out-of-date marks of the tabs: what the
  // views report to.
  CEfSelections& Selections() const { return *m_selections; }
  CZavVisualisationAbstractDlg* SelectionHost() const { return m_selections.get(); }
  COutOfDateHintWnd* HintBand() const { return m_hint; }
  // The feature's window shows its own out-of-date hint (an embedded
  // visualisation dialog does): the line over the tabs stays away from it.
  void LeaveHintTo(int feature);
  LRESULT onAppMessage(zui::AppMessage& message) override;
  // Copy (57634) of the tab shown: its picture, description and RTF.
  bool CopyToClipboard() const;

  // What the tests and the pane look at.
  CEntityListDlg* EntityList(int tab) const;
  CEFXTPTabControl* Tabs() const { return m_tabs; }
  CEfCollapseButton* CollapseButton() const { return m_collapse; }
  CDlgStatistics* Statistics() const { return m_statistics.get(); }
  // The picture-properties tab's bar, and where its filtered results go (the tab's next step).
  CDlgSimilarImageParameter* PictureParameters() const { return m_picture; }
  void SetImageFilterShow(std::function<void(IZavSuche*)> show) { m_showImageFilterResult = std::move(show); }
  CSimilarDocumentsDlg* SimilarDocuments() const { return m_similar; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* MakeEntityTab(int index);
  void TakeClusters();
  // Fills the tab's entity list, or marks it when it is out of sight.
  void FillEntities(int tab);
  // Brings the list to what it should already show, its step's choice marked.
  void FillEntityList(CEntityListDlg* list);
  // Marks the step's chosen entities in the tab's list when it shows their search.
  void ApplyEntityChoice(int tab);
  // The names of the clusters the shown search was made of, when it is a
  // choice of the cluster search's clusters.
  QStringList ShownClusterNames() const;
  LRESULT Send(UINT message, WPARAM wParam, const void* record);
  void OnCurrentTabChanged(int tab);
  void ApplyTabEnabled(int tab, bool enabled);
  void ActivateSimilar();
  // The hint line over the tabs while the view shown is out of date.
  void UpdateHint();
  void PlaceHintAndTabs();
  friend class CEfEntityHost;
  friend class CEfControlHost;

  QWidget* m_pane;
  std::unique_ptr<CDeferredViewRefresh> m_outOfSight; // the entity lists' fills put off
  CEFXTPTabControl* m_tabs = nullptr;
  CEfCollapseButton* m_collapse = nullptr;
  QLabel* m_title = nullptr;
  CEfAnimation* m_animation = nullptr;
  CEfInputKind* m_entityInput = nullptr;
  std::unique_ptr<CEfControlHost> m_selectionsHost;
  std::unique_ptr<CEfSelections> m_selections;
  COutOfDateHintWnd* m_hint = nullptr;
  std::vector<int> m_ownHints; // features whose windows show their own hint
  bool m_hintShown = false;
  std::unique_ptr<CEfEntityHost> m_entityHost; // what the entity lists report to
  std::array<CEntityListDlg*, 2> m_entityLists{};
  // The step's chosen entities; their search is the one they were chosen in.
  std::optional<CEntityListState> m_entityChoice;
  std::array<QString, extrafeatures::kTabCount> m_hints;
  std::unique_ptr<CDlgStatistics> m_statistics;
  CDlgSimilarImageParameter* m_picture = nullptr; // a child of its tab page
  CSimilarDocumentsDlg* m_similar = nullptr;       // its tab page
  bool m_pictureWanted = true;  // the list's search has pictures
  bool m_pictureAllowed = true; // the kind of search offers picture properties
  std::function<void(IZavSuche*)> m_showImageFilterResult;

  CComPtr<IZavSuche> m_baseSuche;
  CComPtr<IZavSuche> m_timeSuche;
  CComPtr<IZavSuche> m_clusterSuche;
  CComPtr<IZavSuche> m_clusterShown;
  CComPtr<IZavSuche> m_entitySuche;
  CComPtr<IZavSuche> m_statisticsSuche;
  CComPtr<IZavSuche> m_statisticsSecond;
  CComPtr<IZavSuche> m_pictureSuche;
  CComPtr<IZavSuche> m_pictureSecond;
  CComPtr<IZavSuche> m_similarSuche;
  CComPtr<IZavSuche> m_similarResult;
  CComPtr<IZavTreffer> m_similarHit;
  std::vector<int> m_timeSelection;
  int m_timeCurrent = -1;
  TimeInterval m_unit = Tag;
  int m_kind = 0;
  int m_displayMode = extrafeatures::kNoDisplayMode;
  bool m_collapsed = false;
  bool m_visible = false;
  QString m_listLayout;
  QString m_costCentre;
};
