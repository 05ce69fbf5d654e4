#pragma once
// A search tab as far as Go reaches it, in a host view of its own: the
// search center (139) over the settings line (853) and the hit list
// (143). For the search center's tests and its benchmark.
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameLayouts/ZavSplitters.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleProperties.h"
#include "HitList/DlgList.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSearchSettings.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/Expert/DlgExpertSearch.h"
#include "SearchPanes/DlgVisualisation.h"
#include "../support/PlainHostView.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace sctest {

// The view a layout lives in.
using HostView = zuitest::PlainHostView;

class TabFactory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    switch (frameId) {
      case 139: return new CDlgSearchCenter;
      case 143: return new CDlgList;
      case 853: return new CDlgSearchSettings;
      case 141: return new CDlgSourceSelection;
      case 140: return new CDlgExpertSearch;
      case 142: return new CDlgVisualisation;
      case 115: return new CSplitterSearchSettings;
      case 177:
      case 183: return new CFMSplitterBase;
      default: return nullptr;
    }
  }
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

struct SearchTabLayout {
  // With sources: the source selection pane beside the search center.
  // With sources: the source selection pane beside the search center. With
  // the visualisation: it stands with the settings line in the titled
  // search-settings splitter (115), as in the program's tabs. With the
  // expert pane: it below the search center.
  explicit SearchTabLayout(bool withSources = false, bool withVisualisation = false, bool withExpert = false) {
    FMSelectTheme(0);
    CFMFrameInfo* centerNode = new CFMFrameInfoDialog(2, "DlgSearchCenter", &factory, 139);
    if (withSources) {
      auto* sourcesNode = new CFMFrameInfoDialog(7, "DlgSourceSelection", &factory, 141);
      auto* upper = new CFMFrameInfoSplitter(6, "SearchInputs", &factory, 177, 1, 3, centerNode, sourcesNode);
      upper->SetSplitPos(160);
      centerNode = upper;
    }
    if (withExpert) {
      auto* expertNode = new CFMFrameInfoDialog(11, "DlgExpertSearch", &factory, 140);
      auto* inputs = new CFMFrameInfoSplitter(10, "ExpertInputs", &factory, 177, 1, 3, centerNode, expertNode);
      inputs->SetSplitPos(160);
      centerNode = inputs;
    }
    auto* listNode = new CFMFrameInfoDialog(4, "DlgList", &factory, 143);
    CFMFrameInfo* lineNode = new CFMFrameInfoDialog(5, "DlgSearchSettings", &factory, 853);
    if (withVisualisation) {
      auto* visualisationNode = new CFMFrameInfoDialog(9, "DlgVisualisation", &factory, 142);
      auto* settingsSplitter =
          new CFMFrameInfoSplitter(8, "SplSearchSettings", &factory, 115, 1, 0, visualisationNode, lineNode);
      settingsSplitter->SetTitleProperties(new CZavTitleProperties(
          QStringLiteral("Visualisierung"), 1, 0, kColorTitleDlgVisualisation, kColorTitleTextDlgVisualisation, 1));
      settingsSplitter->SetSplitPos(200);
      lineNode = settingsSplitter;
    }
    auto* result = new CFMFrameInfoSplitter(3, "SearchResult", &factory, 177, 1, 3, lineNode, listNode);
    root = std::make_unique<CFMFrameInfoSplitter>(1, "SearchCenter", &factory, 183, 1, 3, centerNode, result);
    root->SetSplitPos(withExpert ? 470 : 160);
    result->SetSplitPos(withVisualisation ? 250 : 24);
    host->root = root.get();
    host->resize(1000, 600);
    CFMFrameBase* frame = root->Create(root.get(), host.get());
    root->UpdateAppearance();
    host->show();
    if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
    QApplication::processEvents();
    center = dynamic_cast<CDlgSearchCenter*>(root->FindByFrameId(139)->GetWindow());
    list = dynamic_cast<CDlgList*>(root->FindByFrameId(143)->GetWindow());
    settings = dynamic_cast<CDlgSearchSettings*>(root->FindByFrameId(853)->GetWindow());
    if (withSources) sources = dynamic_cast<CDlgSourceSelection*>(root->FindByFrameId(141)->GetWindow());
    if (withVisualisation) visualisation = dynamic_cast<CDlgVisualisation*>(root->FindByFrameId(142)->GetWindow());
    if (withExpert) expert = dynamic_cast<CDlgExpertSearch*>(root->FindByFrameId(140)->GetWindow());
  }
  ~SearchTabLayout() {
    root.reset();
    host.reset();
  }
  TabFactory factory;
  std::unique_ptr<HostView> host = std::make_unique<HostView>();
  std::unique_ptr<CFMFrameInfoSplitter> root;
  CDlgSearchCenter* center = nullptr;
  CDlgList* list = nullptr;
  CDlgSearchSettings* settings = nullptr;
  CDlgSourceSelection* sources = nullptr;
  CDlgExpertSearch* expert = nullptr;
  CDlgVisualisation* visualisation = nullptr;
};

// Acts on the first modal window of class T that shows.
template <class T>
void WhenShown(std::function<void(T*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(modal);
    }
  });
  timer->start();
}

} // namespace sctest
