#pragma once
// The feature windows of the extra-features tabs and what goes around them:
// the clusters tab embeds the visualisation dialog with its cluster views,
// the time tab a visualisation dialog that shows the time distribution
// alone (without a tab strip or bar of its own), and every tab gets the
// navigation bar at its right edge, refilled for the tab shown, whose
// commands and captions follow the tab's kind of view. The entity lists
// show a busy indicator while their search is clustered. Both embedded
// dialogs report to the extra-features pane as they would to the
// visualisation pane.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QObject>
#include <QPointer>

#include "SearchPanes/ExtraFeaturesCommands.h"
#include "SearchPanes/ExtraFeaturesTabStyle.h"
#include "SearchPanes/VisualisationControlDlg.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class CEfFeaturePage;
class CKCBusyProgressCtrl;
class CRightToolBar;
class CZavExtraFeaturesControlDlg;
class QAction;
class QWidget;

class CEfFeatureWindows : public QObject {
  Q_OBJECT
 public:
  // pane: where the embedded dialogs send their requests; worker: where they
  // fetch time distributions (the application's search threads by default).
  CEfFeatureWindows(CZavExtraFeaturesControlDlg& control, QWidget* pane, CZavVisualisationControlDlg::Worker worker = {});
  ~CEfFeatureWindows() override;

  CZavVisualisationControlDlg* Clusters() const { return m_clusters; }
  CZavVisualisationControlDlg* Time() const { return m_time; }
  // Whether a message came from one of the embedded dialogs (its wParam).
  bool IsEmbeddedDialog(WPARAM sender) const;
  CRightToolBar* NavigationBar() const { return m_bar; }
  QAction* CommandAction(UINT id) const;
  CKCBusyProgressCtrl* BusyIndicator() const { return m_busy; }
  QWidget* Page(int tab) const;

  // ----- the searches -----
  // The list's search and the kind of step that made it.
  void SetListSuche(IZavSuche* search, int kind);
  void SetClusterSuche(IZavSuche* clustered, IZavSuche* shown, TimeInterval unit);
  void SetTimeSuche(IZavSuche* search, const std::vector<int>& selection, int current, TimeInterval unit);
  void OnClusteringAvailable(bool ownSearch);
  void OnNewTreffer(IZavSuche* search, bool paneVisible);

  // ----- tabs -----
  // Switches a feature's tab on or off; the window of a switched-off
  // feature says why.
  void EnableFeature(int feature, bool enabled, const QString& reason);
  // Shows the tab (the first enabled one instead of a disabled one, whose
  // visualisation tab is then left alone); visualisationTab >= 0 also picks
  // that tab inside the clusters tab's dialog.
  void SelectTab(int tab, int visualisationTab);
  int GetVisualisationTab() const;

  // ----- commands -----
  zefcmd::Facts CommandFacts() const;
  // Brings the navigation bar's buttons up to date with the tab's state.
  void RefreshCommands();
  // The same, once the events now waiting have been handled.
  void ScheduleRefresh();
  // Runs a command of the current tab; false when it does nothing there.
  bool OnCommand(UINT id);
  // Shows the busy indicator over an entity list that waits for clusters.
  void RefreshBusyIndicator();

  // ----- look -----
  struct Appearance {
    VisAppearance views;
    COLORREF tabSelected = 0;
    COLORREF tabNormal = 0;
    QFont font;
  };
  void UpdateAppearance(const Appearance& appearance);
  bool HasCustomTabColours() const { return m_customTabColours; }
  CEfTabStyle* TabStyle() const { return m_tabStyle; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnTabChanged(int tab);
  void PublishTabPlaces();
  void RefillBar(int feature);
  void RunGuarded(const std::function<void()>& work);
  void ApplyTabLook();

  CZavExtraFeaturesControlDlg& m_control;
  QPointer<QWidget> m_pane;
  CZavVisualisationControlDlg* m_clusters = nullptr;
  CZavVisualisationControlDlg* m_time = nullptr;
  std::array<CEfFeaturePage*, 7> m_pages{};
  CRightToolBar* m_bar = nullptr;
  std::map<UINT, QAction*> m_actions;
  QAction* m_separator = nullptr;
  CKCBusyProgressCtrl* m_busy = nullptr;
  COLORREF m_tabSelected = 0;
  COLORREF m_tabNormal = 0;
  bool m_customTabColours = false;
  bool m_refreshQueued = false;
  // Back's state as last logged (a fresh pane's button starts enabled).
  std::optional<std::pair<int, bool>> m_backLogged;
  QPointer<CEfTabStyle> m_tabStyle; // a child of the strip
};
