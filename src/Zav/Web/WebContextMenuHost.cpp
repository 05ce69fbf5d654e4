/*
 * Walks up from the page's parent; the nearest host decides, and its refusal is not passed further
 * up.
 */
#include "Web/WebContextMenuHost.h"

#include <QWidget>

bool OfferToContextMenuHost(const QWidget* page, const QPoint& global) {
  for (QWidget* parent = page ? page->parentWidget() : nullptr; parent; parent = parent->parentWidget())
    if (auto* host = dynamic_cast<IWebContextMenuHost*>(parent)) return host->ShowWebContextMenu(global);
  return false;
}
