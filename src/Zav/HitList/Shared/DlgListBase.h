#pragma once
// IDlgList: the base of the panes that show the hits of one search. It holds
// the search, advises the pane's search-event sink on it, and turns the
// search's events, which arrive on any thread, into messages of the pane's
// own thread: new hits counted while the pane's window does not exist and
// delivered when it is shown, removals sent at once on the pane's thread and
// posted from others. A message posted from another thread carries the
// poller's GUI lock in its payload, so the lock is released when the message
// has been handled and also when the pane has gone before it.
#include "Panes/ZavDialogBase.h"
#ifndef Q_MOC_RUN // these use C++20 that moc cannot read; moc needs nothing of them
#include "FrameManager/TrefferListeHost.h"
#include "app/events/SucheEventHandler.h"
#include "middleware/interfaces/IZavRecherche.h"
#endif

#include <QBasicTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CZavTrefferListeDlg;

// Whether an event of that recherche id belongs to the search.
bool IsOwnSearchId(IZavSuche* suche, USHORT rechercheId);

// The removed hits of a removal message: the ranges, and the poller's GUI
// lock when the message was posted from another thread.
struct TLRemovedRanges {
  std::vector<std::pair<int, int>> ranges;
  std::shared_ptr<void> lock;
};

class IDlgList : public CZavDialogBase, public ISucheEventTarget, public ITrefferListeHost {
  Q_OBJECT
 public:
  IDlgList(CZavTrefferListeDlg* dialog, QWidget* parent = nullptr);
  ~IDlgList() override;

  // ----- the search's events (any thread) -----
  void OnNewTreffer(USHORT rechercheId, ULONG count) override;
  void OnRemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) override;
  void OnClusteringAvailable(USHORT rechercheId) override;

  // Subscribes the pane to its search's events (or ends it); false when that failed.
  bool AdviseSuche(bool advise);
  // Posts the hits counted while the pane's window did not exist.
  void CheckNewTrefferReceived();
  CComPtr<IZavSuche> GetSuche() const;
  int RechercheTyp() const { return GetDisplayMode(); }
  void BeginRedrawLock();
  void EndRedrawLock();
  // How many new hits at once still fade in: a larger arrival comes
  // without animation (0: none ever does).
  int GetMaxAnimatedRows() const { return m_maxAnimatedRows; }
  void SetMaxAnimatedRows(int rows) { m_maxAnimatedRows = rows < 0 ? 0 : rows; }
  // The poller's GUI lock for a message about to be posted from another
  // thread: the lock is held while the returned token lives. Panes whose
  // connection has no such hand-shake hold nothing.
  virtual std::shared_ptr<void> LockPollerGUI() { return nullptr; }
  // The folder of the storage tab the pane's search is shown in; empty
  // when it is in none.
  virtual QString TabFolderName() { return {}; }
  // The selected hits of the embedded list in the scope (0 all, 1 the
  // selection, 2 the pinned ones); none in a pane without one.
  virtual std::vector<CComPtr<IZavTreffer>> GetSelectedTrefferList(int kind) {
    (void)kind;
    return {};
  }

  // ----- ITrefferListeHost -----
  int HostRechercheTyp() override { return RechercheTyp(); }
  int HostTrefferCount() override;

  LRESULT onAppMessage(zui::AppMessage& message) override;

  // The count waiting for the window (tests).
  ULONG PendingCount() const;
  bool FetchTimerRequested() const;

 protected:
  bool OnInitDialog() override;
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  // Replaces the search (the caller ends the subscription first).
  void SetSucheRef(IZavSuche* suche);
  // Whether the pane's window exists: it is made, and not being destroyed.
  bool WindowExists() const { return m_windowExists.load(); }
  void EndWindow() { m_windowExists.store(false); }

  CZavTrefferListeDlg* m_TrefferListeDlg;
  int m_TrefferListenView = 1;
  int m_RedrawLock = 0;
  int m_maxAnimatedRows = 10;

 private:
  mutable std::mutex m_sucheMutex; // m_Suche is read from the event threads
  CComPtr<IZavSuche> m_Suche;
  CComPtr<CComObject<CZavSucheEventHandler>> m_SucheEvents;
  QThread* m_ThreadId; // the pane's own thread
  HWND m_hwnd = 0;
  std::atomic<bool> m_windowExists{false};
  mutable std::mutex m_pendingMutex;
  USHORT m_PendingRechercheId = 0;
  ULONG m_PendingCount = 0;
  bool m_fetchRequested = false;
  QBasicTimer m_FetchTimer;
  std::unique_ptr<ISucheEventOwner> m_owner; // the application, for alarm and inbox hits
};
