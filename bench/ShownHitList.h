#pragma once
// The pieces the offscreen benchmarks of the search panes share: pumping the
// event loop until a condition holds, and the hit-list pane a command's result
// is shown in, measured until the page in view has its hits.
#include "HitList/Control/HitListSettings.h"
#include "HitList/Control/TLControl.h"
#include "HitList/DlgList.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>

namespace zavbench {

// Pumps the events until the condition holds; false after a minute.
template <class Condition>
bool PumpUntil(Condition&& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The hit-list pane a command's result goes to.
class CShownList {
 public:
  CShownList() {
    SetHitListSettings(&m_settings);
    m_pane = std::make_unique<CDlgList>();
    m_pane->SetDisplayMode(0);
    m_pane->CreateDlg(nullptr);
    m_pane->resize(900, 700);
    m_pane->show();
    QCoreApplication::processEvents();
  }
  ~CShownList() {
    m_pane.reset();
    QCoreApplication::processEvents();
    SetHitListSettings(nullptr);
  }
  CShownList(const CShownList&) = delete;
  CShownList& operator=(const CShownList&) = delete;

  // Shows the search until the page in view has its hits; the rows shown, -1 after a minute.
  long Show(IZavSuche* search) {
    m_pane->SetSuche(CComPtr<IZavSuche>(search), nullptr, 0, nullptr, QString());
    if (CTLControl* list = m_pane->ListDialog().ActiveList()) list->viewport()->repaint();
    return PumpUntil([&] { return PageLoaded(); }) ? m_pane->ListDialog().ActiveList()->LastVisibleIndex() + 1 : -1;
  }

 private:
  bool PageLoaded() {
    CTLControl* list = m_pane->ListDialog().ActiveList();
    if (!list || list->GetTrefferCount() == 0) return false;
    for (int row = std::max(0, list->GetTopIndex()); row <= list->LastVisibleIndex(); ++row)
      if (!list->Rows().Has(row, kRowLoaded)) return false;
    return true;
  }
  CDefaultHitListSettings m_settings;
  std::unique_ptr<CDlgList> m_pane;
};

} // namespace zavbench
