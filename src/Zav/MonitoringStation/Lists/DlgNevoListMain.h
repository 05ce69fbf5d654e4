#pragma once
// CDlgNevoListMain: the station's main list pane (frame 1018): the inbox
// above the new messages on the inbox tab, and the one list of the completed
// folder's and each named folder's page. It is the new messages' pane with
// the inbox-tab flag: set while it is the upper list of the inbox tab.
#include "FrameManager/FrameIds.h"
#include "MonitoringStation/Lists/DlgNevoListNew.h"

class CDlgNevoListMain : public CDlgNevoListNew {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kNevoListMain;
  explicit CDlgNevoListMain(QWidget* parent = nullptr);
  ~CDlgNevoListMain() override;

  // Whether the pane is the upper list of the inbox tab (it shows folder 1).
  bool IsInboxTab() const { return m_inboxTab; }

 protected:
  void FolderChanged(LONG folder) override;

 private:
  bool m_inboxTab = false;
};
