#pragma once
// Shared pieces of the search center's tests: a shown host window that
// records what its children send, and a query expansion whose requests the
// test answers itself (or lets a thread of its own answer).
#include "../Controls/ControlsFixture.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/QueryExpansion.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "support/UiTest.h"

#include <QApplication>

#include <future>
#include <thread>
#include <vector>

namespace sctest {

// A shown, active window that records what its children send.
using Host = controlstest::Host;

// The settings store's colours and options of the search center while alive.
class Settings : public CDefaultFrameServices {
 public:
  Settings() {
    SetColor(kColorFore, 0x000000);
    SetColor(kColorDlgSearchCenter, 0xDEE6E9);
    SetColor(kColorFrame, 0x0000FF);
    SetColor(kColorFrameSVSearchcenter, 0xB9C2C5);
    SetColor(kColorDlgSearchSettings, 0xAEB7C0);
    PutDWORD(kOptionSBLineCount, 1);
    PutDWORD(kOptionSTermAuto, 1);
    PutDWORD(kOptionSSShowCurrentSettings, 1);
    PutDWORD(kOptionUseRelatedBubble, 1); // the program's default: related terms in a balloon
    SetFrameServices(this);
  }
  ~Settings() override { SetFrameServices(nullptr); }
};

// Records every request; the test answers them (from its own thread).
class ScriptedExpansion : public IQueryExpansion {
 public:
  struct Request {
    QString text;
    HWND box;
    LPARAM generation;
  };
  bool IsConnected() override { return connected; }
  bool Start(const QString& text, HWND box, LPARAM generation) override {
    requests.push_back({text, box, generation});
    return true;
  }
  void Reap() override { ++reaped; }
  // Delivers the answer to request i as the worker would.
  void Answer(std::size_t i, std::vector<QString> texts, bool ok = true) {
    PostQueryExpansionResult(requests.at(i).box, requests.at(i).generation, QueryExpansionResult{ok, std::move(texts)});
  }
  bool connected = true;
  int reaped = 0;
  std::vector<Request> requests;
};

// A request runs on a thread of its own, which answers once released.
class ThreadedExpansion : public IQueryExpansion {
 public:
  ~ThreadedExpansion() override { ReleaseAndJoin(); }
  bool IsConnected() override { return true; }
  bool Start(const QString& text, HWND box, LPARAM generation) override {
    m_threads.emplace_back([go = m_go, text, box, generation] {
      go.wait();
      PostQueryExpansionResult(box, generation, QueryExpansionResult{true, {text + QStringLiteral("schaft")}});
    });
    return true;
  }
  void ReleaseAndJoin() {
    if (!m_released) m_release.set_value();
    m_released = true;
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
  }
  std::size_t Started() const { return m_threads.size(); }

 private:
  std::promise<void> m_release;
  std::shared_future<void> m_go = m_release.get_future().share();
  bool m_released = false;
  std::vector<std::thread> m_threads;
};

} // namespace sctest
