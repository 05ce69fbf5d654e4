#pragma once
// CNevoDlgBar: the station's button bar beside its folder pages. The hit
// lists and the message display reach it through INevoBar while the
// station's window is open: it adds the send entries to their context menus
// and follows the selection of the station's active pane. Its send buttons
// come with the sending of the station; until then the send entry is
// offered disabled and the bar shows the selection on the status bar.
#include "FrameManager/ProgramPanes.h"

#include <QWidget>

#include <functional>

class CNevoDlgBar : public QWidget, public INevoBar {
 public:
  static constexpr UINT ID_SEND_TO = 34257;
  static constexpr UINT IDS_SELECTED = 6;
  static constexpr UINT IDS_SEND_TO_KEY = 28;
  static constexpr int kWidth = 65, kHeight = 150;

  // selectedCount: the selection of the station's active pane, -1 when no
  // pane is active; showSelection: the status pane for the selection's text.
  CNevoDlgBar(QWidget* parent, std::function<int()> selectedCount, std::function<void(const QString&)> showSelection);
  ~CNevoDlgBar() override;

  void AddSendButtonItems(QMenu& menu) override;
  bool UpdateButtonStates() override;

  // The send buttons that have a receiver (none until the sending comes).
  int ConfiguredSendButtons() const { return 0; }

 private:
  std::function<int()> m_selectedCount;
  std::function<void(const QString&)> m_showSelection;
};
