#include "FrameManager/PaneLayoutReport.h"

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/PaneTitleWnd.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace {

QWidget* ShownHost(QWidget* window) {
  if (!window) return nullptr;
  if (dynamic_cast<IFMHostView*>(window) && window->isVisible()) return window;
  for (QWidget* child : window->findChildren<QWidget*>())
    if (dynamic_cast<IFMHostView*>(child) && child->isVisible()) return child;
  return nullptr;
}

// The part of rect (in w's coordinates) that w and its parents up to the host show, in the host's coordinates.
QRect ShownPart(QWidget* w, QRect rect, QWidget* host) {
  for (QWidget* at = w; at && at != host; at = at->parentWidget()) {
    rect = rect.intersected(at->rect());
    rect.translate(at->pos());
  }
  return rect.intersected(host->rect());
}

std::string Numbers(const QRect& r) {
  return std::to_string(r.x()) + ' ' + std::to_string(r.y()) + ' ' + std::to_string(r.width()) + ' ' +
         std::to_string(r.height());
}

} // namespace

std::string PaneLayoutReport(QWidget* window) {
  QWidget* host = ShownHost(window);
  if (!host) return {};
  std::string out = "view " + std::to_string(host->width()) + ' ' + std::to_string(host->height()) + '\n';
  for (QWidget* w : host->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(host)) continue;
    if (auto* pane = dynamic_cast<CFMDialogBase*>(w)) {
      // A pane inside a pane (an embedded dialog) is part of its outer pane.
      bool nested = false;
      for (QWidget* up = w->parentWidget(); up && up != host && !nested; up = up->parentWidget())
        nested = dynamic_cast<CFMDialogBase*>(up) != nullptr;
      if (nested) continue;
      zui::Size minimum, maximum;
      pane->GetMinMaxSize(minimum, maximum);
      out += std::string("pane ") + w->metaObject()->className() + ' ' + Numbers(ShownPart(w, w->rect(), host)) + ' ' +
             std::to_string(minimum.cx) + ' ' + std::to_string(minimum.cy) + '\n';
    } else if (dynamic_cast<CFMPaneTitleWnd*>(w)) {
      out += "title " + Numbers(ShownPart(w, w->rect(), host)) + '\n';
    } else if (auto* splitter = dynamic_cast<CFMSplitterBase*>(w)) {
      const QRect bar = splitter->GetBarRect().toQRect();
      if (!bar.isEmpty() && !splitter->GetMaximized(0) && !splitter->GetMaximized(1))
        out += "bar " + Numbers(ShownPart(w, bar, host)) + '\n';
    }
  }
  return out;
}

namespace {

bool Matches(QWidget* w, const QString& name) {
  if (name.startsWith(u"command ")) {
    // "command <id> <bar>": the same command is on several bars (the main
    // tool bar's Copy and a pane's); the bar's object name tells them apart.
    const QStringList words = name.mid(8).split(u' ', Qt::SkipEmptyParts);
    bool ok = false;
    const uint id = words.isEmpty() || words.size() > 2 ? 0 : words[0].toUInt(&ok);
    auto* button = qobject_cast<QToolButton*>(w);
    if (!ok || !button || !button->defaultAction() || button->defaultAction()->data().toUInt() != id) return false;
    if (words.size() == 1) return true;
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
      if (up->objectName() == words[1]) return true;
    return false;
  }
  if (name.startsWith(u"button ")) {
    auto* button = qobject_cast<QAbstractButton*>(w);
    return button && button->text().remove(QLatin1Char('&')) == name.mid(7);
  }
  return w->objectName() == name;
}

} // namespace

namespace {

// "item <view> <text>": the row of the item view named <view> whose text is <text>.
std::string ShownItemGeometry(const QString& wanted) {
  const QString rest = wanted.mid(5);
  const qsizetype space = rest.indexOf(u' ');
  if (space <= 0) return {};
  const QString viewName = rest.left(space), text = rest.mid(space + 1);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (auto* view : window->findChildren<QAbstractItemView*>(viewName)) {
      if (!view->isVisible() || !view->model()) continue;
      const QModelIndexList found =
          view->model()->match(view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole, text, 1, Qt::MatchExactly);
      if (found.isEmpty()) continue;
      const QRect r = view->visualRect(found.front()).intersected(view->viewport()->rect());
      if (r.isEmpty()) continue;
      return Numbers(QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size()));
    }
  }
  return {};
}

// "part <control> <row> <item>": an item of a shown row of a list that answers
// ShownItemRect (the hit list), e.g. "part TLControl 4 Info".
std::string ShownPartGeometry(const QString& wanted) {
  const QStringList words = wanted.split(u' ');
  bool ok = false;
  const int row = words.size() == 4 ? words[2].toInt(&ok) : -1;
  if (!ok) return {};
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (auto* w : window->findChildren<QAbstractScrollArea*>(words[1])) {
      if (!w->isVisible()) continue;
      QRect r;
      if (!QMetaObject::invokeMethod(w, "ShownItemRect", Q_RETURN_ARG(QRect, r), Q_ARG(int, row), Q_ARG(QString, words[3])) ||
          r.isEmpty())
        continue;
      return Numbers(QRect(w->viewport()->mapToGlobal(r.topLeft()), r.size()));
    }
  }
  return {};
}

} // namespace

// "menu <text>": an entry of an open popup menu, its caption without the
// mnemonic's "&"; nothing while no shown menu has it.
std::string ShownMenuEntryGeometry(const QString& text) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(window);
    if (!menu || !menu->isVisible()) continue;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || action->text().remove(QLatin1Char('&')) != text) continue;
      const QRect r = menu->actionGeometry(action);
      if (!r.isEmpty()) return Numbers(QRect(menu->mapToGlobal(r.topLeft()), r.size()));
    }
  }
  return {};
}

std::string ShownWidgetGeometry(const std::string& name) {
  QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (wanted.startsWith(u"item ")) return ShownItemGeometry(wanted);
  if (wanted.startsWith(u"menu ")) return ShownMenuEntryGeometry(wanted.mid(5));
  // "part <list> <row> <item>": an item of a hit-list row; "part <object
  // name> <part>": a part the widget publishes as the QRect property
  // "part:<part>" in its own coordinates, nothing while it has none.
  QByteArray part;
  if (wanted.startsWith(u"part ")) {
    const QStringList words = wanted.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() == 3) return ShownPartGeometry(wanted);
    if (words.size() != 2) return {};
    wanted = words[0];
    part = "part:" + words[1].toUtf8();
  }
  QList<QWidget*> windows = QApplication::topLevelWidgets();
  if (QWidget* active = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow())
    windows.prepend(active);
  for (QWidget* window : windows) {
    if (!window->isVisible()) continue;
    QList<QWidget*> candidates{window};
    candidates += window->findChildren<QWidget*>();
    for (QWidget* w : candidates) {
      if (!w->isVisible() || !Matches(w, wanted)) continue;
      if (!part.isEmpty()) {
        const QRect published = w->property(part.constData()).toRect();
        if (!published.isValid()) continue;
        return Numbers(QRect(w->mapToGlobal(published.topLeft()), published.size()));
      }
      QWidget* shown = w;
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) shown = area->viewport();
      const QRect r(shown->mapToGlobal(QPoint(0, 0)), shown->size());
      return Numbers(r);
    }
  }
  return {};
}
