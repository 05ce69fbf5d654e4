#pragma once
// CDlgNevoListMain: the program's hit-list pane as a monitoring folder's
// list (list kind 6: its delete moves the hits into the station's completed
// folder). The plain pane leaves a monitoring list's arrivals to the
// monitoring terminal: here they reach the rows, from the poller's thread as
// from the window's.
#include "HitList/DlgList.h"

class CDlgNevoListMain : public CDlgList {
  Q_OBJECT
 public:
  static constexpr int kListKind = 6;
  explicit CDlgNevoListMain(QWidget* parent = nullptr);
  void OnNewTreffer(USHORT rechercheId, ULONG count) override;
  // The similar documents of a hit: the station has no search center, the
  // main window runs them in a search tab (offered only while it does).
  LRESULT onAppMessage(zui::AppMessage& message) override;
};
