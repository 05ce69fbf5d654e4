#pragma once
// An editorial export of a pane's hits off the user-interface thread: the
// files are written and the server's export service called on a worker,
// and the outcome is posted back to this small window, which the pane owns.
// Only there is the editorial program started and raised, and are the
// problems shown. A result of an earlier round (after Cancel) or for a pane
// that is gone is dropped.
#include "Output/BackgroundWork.h"
#include "Send/ZorbExport.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/AppMessage.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

// What an export on the worker leaves to the window.
struct ZorbExportOutcome {
  bool done = false;
  QStringList errors;
  bool start = false; // the editorial program is to be started and raised
};

constexpr UINT WM_ZORB_EXPORTED = 0xA6E1; // wParam: generation; payload ZorbExportOutcome

class CZorbExportRunner : public QWidget, public zui::AppMessageHandler {
 public:
  // start: the thread table the work runs on (empty: a thread of its own).
  explicit CZorbExportRunner(QWidget* owner, BackgroundStarter start = {});

  // Starts the export and returns at once; false (the error shown) when no
  // worker could start or there is nothing to do.
  // then: run with the outcome on the user-interface thread (not for a
  // cancelled round, nor once this window is gone).
  bool Start(IZavConnection* connection, const std::vector<CComPtr<IZavTreffer>>& hits,
             ZorbExportSettings settings, ZorbExportKind kind,
             std::function<void(const ZorbExportOutcome&)> then = {});
  // Exports asked for and not answered yet.
  int InFlight() const { return static_cast<int>(m_pending.size()); }
  // Results still on their way are dropped when they come.
  void Cancel();

  // Called on the user-interface thread with each outcome taken (tests).
  std::function<void(const ZorbExportOutcome&)> onOutcome;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 private:
  BackgroundStarter m_start;
  WPARAM m_generation = 0;
  struct Pending {
    ZorbExportSettings settings;
    std::function<void(const ZorbExportOutcome&)> then;
  };
  std::map<WPARAM, Pending> m_pending; // asked for and not answered, by generation
};
