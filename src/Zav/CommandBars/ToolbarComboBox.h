#pragma once
// A placeholder in a pane's popup menu that stands for commands its owner
// window supplies: each time the menu is about to show, the owner fills a
// list of entries and they replace everything after the placeholder, the
// first behind a separator. In customise mode the placeholder shows itself.
#include "uikit/WinDefs.h"

#include <QAction>
#include <QPointer>
#include <QString>

#include <vector>

class QMenu;

// Sent to the owner; wParam: the ToolbarComboEntries* to fill.
constexpr UINT WM_TOOLBARCOMBO_GETENTRIES = 0xA25F;

struct ToolbarComboEntry {
  QString caption;
  UINT id = 0;
  bool beginGroup = false;
};
using ToolbarComboEntries = std::vector<ToolbarComboEntry>;

class CToolbarComboBox : public QAction {
 public:
  // Appends itself to menu; owner may be set later.
  CToolbarComboBox(QMenu* menu, const QString& text, QWidget* owner = nullptr);

  void SetOwner(QWidget* owner) { m_owner = owner; }
  void SetCustomizeMode(bool customize) { m_bCustomize = customize; }
  // Asks the owner and rebuilds the entries behind the placeholder.
  void OnCalcDynamicSize();
  // A drag in customise mode may drop the placeholder on popup menus only.
  static bool IsCustomizeDragOverAvail(const QWidget* targetBar);

 private:
  QMenu* m_menu;
  QPointer<QWidget> m_owner;
  bool m_bCustomize = false;
};
