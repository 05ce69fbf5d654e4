#pragma once
// A storage tab's content: a worker opens the folder's search session on the
// server and takes its search; the result comes back to the user-interface
// thread as a posted message, where the number of messages the user may not
// see is shown as a warning and the search goes to the tab's list. A tab or
// list that went meanwhile takes nothing.
#include "Folders/StorageSearch.h"
#include "platform/com/Com.h"
#include "uikit/AppMessage.h"

#include <QString>
#include <QWidget>

#include <functional>

constexpr UINT WM_STORAGE_TAB_READY = 0xA5F1;

class CStorageTabLoad : public QWidget, public zui::AppMessageHandler {
 public:
  // parent: the window the warning belongs to; the load goes with it.
  explicit CStorageTabLoad(QWidget* parent);

  // How the worker runs (the application's search threads by default; tests run it at once).
  using Runner = std::function<bool(std::function<void()>)>;
  // Starts the worker; false when it could not start (nothing will arrive).
  bool Start(CComPtr<IZavConnection> connection, const QString& name, const QString& costCentre,
             const Runner& runner = {});
  // Called with the folder's search and note once they arrived.
  std::function<void(IZavSuche* search, const QString& note)> searchArrived;

  LRESULT onAppMessage(zui::AppMessage& message) override;

  // At sign-out: the loads under parent go, with any result already posted
  // to them, so that no folder session outlives the connection in the queue
  // and no list takes a search of the ended session.
  static void DropAll(QWidget* parent);

 private:
  WPARAM m_generation = 0;
};

// The warning of a folder whose messages the user may not all see; empty for none.
QString NotAuthorisedWarning(LONG count);
