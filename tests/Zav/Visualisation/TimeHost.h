/*
 * Plays the dialog around a time window in a test, from the window's request to the answer. The
 * window asks through DoTimeSelection, which starts a fetch; its work runs on a thread, or waits
 * in held until ReleaseWork. The finished work posts a message, and onAppMessage passes the result
 * to the window. The counters and lists are public, so tests can wait on them while events run.
 */
#pragma once
// A host of the time window as the visualisation dialogs are: it answers the
// window's request by fetching the distribution on a worker (threads of the
// test, joined when the host goes) and hands the window the answer that
// arrives as a posted message. It records what the window reported.
#include <QWidget>

#include "Controls/common/ControlMessages.h"
#include "Visualisation/TimeDistWnd.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"

#include <QMenu>

#include <thread>
#include <vector>

class CTimeHost : public QWidget, public CZavVisualisationAbstractDlg, public zui::AppMessageHandler {
 public:
  CTimeHost()
      : fetch(this, [this](std::function<void()> work) {
          if (holdWork)
            held.push_back(std::move(work));
          else
            workers.emplace_back(std::move(work));
          return true;
        }) {
    resize(800, 600);
    wnd = new CTimeDistWnd(this, this);
    wnd->setGeometry(0, 0, 800, 600);
    wnd->SetText(zvis::kHintNoSearch, QStringLiteral("no search"));
    wnd->SetText(zvis::kHintNotComputed, QStringLiteral("not fetched"));
    wnd->SetText(zvis::kHintInProgress, QStringLiteral("fetching"));
    wnd->SetText(zvis::kHintNothingToShow, QStringLiteral("nothing"));
    wnd->SetText(zvis::kHintFailed, QStringLiteral("failed"));
    wnd->SetBackColor(RGB(255, 255, 255));
    wnd->SetSelBackColor(RGB(200, 220, 255));
    wnd->SetSolidColor(RGB(120, 160, 210));
    wnd->SetLineColor(RGB(40, 70, 120));
    wnd->SetFillColor(RGB(230, 120, 40));
    wnd->SetFillColorNoFocus(RGB(200, 150, 110));
  }
  ~CTimeHost() override {
    // Joined in the destructor's body, before any member or child window goes, so no worker
    // outlives the host. A joinable std::thread destroyed without a join would end the program.
    for (std::thread& t : workers) t.join();
  }
  // Starts the work held back while holdWork was set.
  void ReleaseWork() {
    holdWork = false;
    for (auto& work : held) workers.emplace_back(std::move(work));
    held.clear();
  }

  void OnClusterSelectionChanged(std::vector<int>, int, bool, bool, int) override {}
  void OnTimeSliceSelectionChanged(std::vector<int> slices, int, bool, bool delayed, bool) override {
    reported.push_back(slices);
    lastDelayed = delayed;
  }
  void DoClusterSelection(std::vector<int>) override {}
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int from, int to, bool) override {
    ++asked;
    // Only the request for the whole range, -1 to -1, starts a fetch. Others are counted in asked,
    // but get no answer.
    if (from != -1 || to != -1) return;
    if (fetch.Start(wnd->GetSearch(), Tag)) wnd->OnDistributionPending();
  }
  void OnListLayoutChanged(QString) override {}
  void OnEntitySelectionChanged(const CEntityListState&, bool, bool) override {}
  TimeInterval GetCurrentInterval() override { return Tag; }
  QMenu* CreateContextMenu() override {
    ++menus;
    // The host keeps ownership and hands out a bare pointer, which stays valid until the next menu
    // replaces this one.
    menu = std::make_unique<QMenu>();
    menu->addAction(QStringLiteral("Cancel selection"));
    return menu.get();
  }
  LRESULT onAppMessage(zui::AppMessage& m) override {
    // Take yields a result only for the current fetch. An overtaken answer falls through to the
    // second test, is no WM_COMMAND either, and leaves answers unchanged.
    if (auto answer = fetch.Take(m)) {
      wnd->OnDistributionAnswer(answer->Succeeded());
      ++answers;
    } else if (m.message == WM_COMMAND) {
      commands.push_back(static_cast<int>(m.wParam));
    }
    return 0;
  }

  bool holdWork = false;
  std::vector<std::function<void()>> held;
  std::vector<std::thread> workers;
  CTimeDistributionFetch fetch;
  CTimeDistWnd* wnd = nullptr;
  int asked = 0;
  int answers = 0;
  int menus = 0;
  std::unique_ptr<QMenu> menu;
  std::vector<std::vector<int>> reported;
  bool lastDelayed = false;
  std::vector<int> commands;
};
