#pragma once
// CDlgNevoListNew: the station's list pane, the program's hit-list pane as
// a list of the station's own kind (8): it sorts in the client, paints with
// the monitoring rules, and its delete moves the hits into the station's
// completed folder. It shows the new messages of the inbox tab (frame 1019);
// CDlgNevoListMain, the list above them and every other folder's list, is
// one of it. The plain pane leaves a monitoring list's arrivals to its own
// pane: here they reach the rows, from the poller's thread as from the
// window's; a burst of more than [USERTYPE] MAX_TL_ANIMATE at once comes in
// without the fade.
//
// Its search is advised and counted on the station's worker under the poller
// lock, never on the user-interface thread: the pane sets its columns at
// once, and the worker's two counts reach it before any arrival the poller
// delivers after them.
#include "FrameManager/FrameIds.h"
#include "HitList/Shared/HitListPane.h"

#include <functional>
#include <memory>

class CNevoTrefferListeDlg;
struct NevoSingleClickState;
class CStationJobs;
struct IZavNevoConnection;
class CZavSucheEventHandler;
template <class T>
class CComObject;

constexpr UINT WM_NEVO_LIST_BOUND = 0xA629; // payload StationResult<NevoBoundCounts>

// The worker's counts of a list: before and after its sink was advised.
struct NevoBoundCounts {
  LONG count = 0;
  LONG now = 0;
};

class CDlgNevoListNew : public CHitListPane, public INevoListPane {
  Q_OBJECT
 public:
  static constexpr int kListKind = kStationListKind;
  static constexpr int kFrameId = FrameId::kNevoListNew;
  explicit CDlgNevoListNew(QWidget* parent = nullptr);
  ~CDlgNevoListNew() override;
  // The station whose poller lock the bind takes, and its worker. Without
  // them the pane binds as the plain pane does.
  void SetStation(IZavNevoConnection* station, CStationJobs* jobs);
  void SetSuche(IUnknown* search, IUnknown* previous, int origin, IUnknown* extra, const QString& name,
                int rangeFirst = -1, int rangeLast = -1) override;
  void OnNewTreffer(USHORT rechercheId, ULONG count) override;
  // The bind's counts; and the similar documents of a hit: the station has no
  // search center, the main window runs them in a search tab (offered only
  // while it does).
  LRESULT onAppMessage(zui::AppMessage& message) override;
  // The station's list dialog: its moves, categories and drops.
  CNevoTrefferListeDlg& NevoList();
  // The Delete key: the selection goes into the completed folder on the station's runner.
  int RemoveSelectedTreffers(int flag) override;
  // The message text's delete: its hit into the completed folder through the list's own move.
  Completed CompleteTrefferByUnikey(IUnknown* hit, LONG status, const QString& recipient) override;
  bool PrintTreffer(IUnknown* hit, const NevoPrintSetup* setup,
                    std::function<void(const QString& recipient)> completed) override;
  bool CanRestoreTreffer(IUnknown* hit) override;
  bool RestoreTreffer(IUnknown* hit, std::function<void()> restored) override;
  // Whether a bind is still on its way (tests).
  bool Binding() const { return m_binding; }
  // The folder the list shows (0 the new messages, 1 the inbox, 2 the
  // completed folder, 3 and up the named ones) and the station's monitoring
  // options, which decide what the list does with new hits.
  void SetFolder(LONG folder, std::function<LONG(int)> nevoOption);
  // The station's single-click activation and open-focus options.
  static constexpr int kOptionSingleClickActivation = 37;
  static constexpr int kOptionOpenFocus = 17;
  LONG Folder() const { return m_folder; }

 protected:
  bool BindsOnWorker() const override { return m_jobs && m_station; }
  void BindOnWorker(IZavSuche* suche) override;
  // The station's window counts its arrivals on the icon by its own modes.
  void ShowArrivalBadge(ULONG) override {}
  // The station's own columns, and the user's layout of them kept apart from other lists'.
  TLDefaultColumns ListColumns(int presentation, bool external) override;
  int ColumnLayoutKind() const override;
  void AdjustListOptions(ListOptions& options) override;
  void ApplyOwnListOptions() override;
  // After SetFolder: what a kind of pane keeps of its folder.
  virtual void FolderChanged(LONG folder) { (void)folder; }

 private:
  struct Forwarder;
  void Unbind();
  NevoSingleClickState SingleClickState();

  CComPtr<IZavNevoConnection> m_station;
  CStationJobs* m_jobs = nullptr;
  std::shared_ptr<Forwarder> m_forwarder;
  CComPtr<CComObject<CZavSucheEventHandler>> m_sink;
  CComPtr<IZavSuche> m_boundList;
  unsigned m_bindGeneration = 0;
  bool m_binding = false;
  LONG m_folder = -1;
  std::function<LONG(int)> m_nevoOption;
};
