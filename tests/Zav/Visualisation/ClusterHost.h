#pragma once
// A host of one cluster window as the visualisation dialogs are: the window
// fills it, and what the window reports (selections, mirrored back at once as
// the hosts do after their delay, and the clusters it hands over) is kept.
#include "Visualisation/VisualisationTypes.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"

#include <QMenu>
#include <QString>
#include <QWidget>

#include <vector>

template <class Wnd>
class CClusterHost : public QWidget, public CZavVisualisationAbstractDlg {
 public:
  CClusterHost(int width, int height) {
    resize(width, height);
    wnd = new Wnd(this, this);
    wnd->setGeometry(0, 0, width, height);
    wnd->SetBackColor(RGB(255, 255, 255));
  }
  // The hints of a window that a click on an unclustered search clusters.
  void SetClusteringHints() {
    wnd->SetText(zvis::kHintNoSearch, QStringLiteral("no search"));
    wnd->SetText(zvis::kHintNotComputed, QStringLiteral("click to cluster"));
    wnd->SetText(zvis::kHintInProgress, QStringLiteral("clustering"));
    wnd->SetText(zvis::kHintNothingToShow, QStringLiteral("no clusters"));
    wnd->SetText(zvis::kHintFailed, QStringLiteral("failed"));
  }
  // The colours of the windows drawn as filled and outlined shapes.
  void SetShapeColours() {
    wnd->SetSolidColor(RGB(120, 160, 210));
    wnd->SetLineColor(RGB(200, 0, 0));
    wnd->SetFillColor(RGB(230, 120, 40));
    wnd->SetFillColorNoFocus(RGB(200, 150, 110));
    wnd->SetHoverLabelColor(RGB(0, 0, 0));
  }

  void OnClusterSelectionChanged(std::vector<int> items, int focus, bool, bool delayed, int) override {
    reported.push_back(items);
    lastDelayed = delayed;
    wnd->SetSelection(std::move(items), focus);
  }
  void OnTimeSliceSelectionChanged(std::vector<int>, int, bool, bool, bool) override {}
  void DoClusterSelection(std::vector<int> clusters) override { chosen.push_back(clusters); }
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int, int, bool) override {}
  void OnListLayoutChanged(QString) override {}
  void OnEntitySelectionChanged(const CEntityListState&, bool, bool) override {}
  TimeInterval GetCurrentInterval() override { return Tag; }
  QMenu* CreateContextMenu() override { return nullptr; }

  Wnd* wnd = nullptr;
  std::vector<std::vector<int>> reported;
  std::vector<std::vector<int>> chosen;
  bool lastDelayed = false;
};
