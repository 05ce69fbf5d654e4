/*
 * Keeps the tail of a popup menu in step with what its owner window offers. The menu's aboutToShow
 * signal drives the rebuild: the owner fills a local list through a message, and the list becomes
 * menu items. Choosing an item sends its id back through the owner's command router.
 */
#include "CommandBars/ToolbarComboBox.h"

#include "uikit/AppMessage.h"
#include "uikit/Commands.h"

#include <QMenu>

CToolbarComboBox::CToolbarComboBox(QMenu* menu, const QString& text, QWidget* owner)
    : QAction(text, menu), m_menu(menu), m_owner(owner) {
  setObjectName(QStringLiteral("ToolbarComboBox"));
  menu->addAction(this);
  connect(menu, &QMenu::aboutToShow, this, [this] { OnCalcDynamicSize(); });
}

void CToolbarComboBox::OnCalcDynamicSize() {
  ToolbarComboEntries entries;
  if (m_owner)
    zui::sendAppMessage(m_owner.data(), WM_TOOLBARCOMBO_GETENTRIES, reinterpret_cast<WPARAM>(&entries));
  if (entries.empty()) return;
  // Everything behind the placeholder goes: the entries of the last showing.
  const QList<QAction*> all = m_menu->actions();
  // The list is a copy, so removing actions from the menu does not shift the indexes. Only actions
  // parented to this placeholder are deleted; others are merely taken out of the menu.
  for (qsizetype i = all.indexOf(this) + 1; i < all.size(); ++i) {
    m_menu->removeAction(all[i]);
    if (all[i]->parent() == this) delete all[i];
  }
  setVisible(true);
  if (m_bCustomize) return;
  setVisible(false);
  QPointer<QWidget> owner = m_owner;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].beginGroup) {
      QAction* separator = new QAction(this);
      separator->setSeparator(true);
      m_menu->addAction(separator);
    }
    // A temporary item of the owner's command: it goes through the owner's
    // router, so the command meets the usual chain.
    QAction* item = new QAction(entries[i].caption, this);
    item->setData(entries[i].id);
    const UINT id = entries[i].id;
    // Captures the guarded pointer, so an item chosen after the owner is gone does nothing.
    connect(item, &QAction::triggered, this, [owner, id] {
      if (zui::CommandRouter* router = owner ? zui::CommandRouter::forWindow(owner) : nullptr) router->execute(id);
    });
    m_menu->addAction(item);
  }
}

bool CToolbarComboBox::IsCustomizeDragOverAvail(const QWidget* targetBar) {
  return qobject_cast<const QMenu*>(targetBar) != nullptr;
}
