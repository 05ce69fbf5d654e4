#pragma once
// The controls of a shown option page that its layout left smaller than they
// need (a squeezed radio button or edit is an empty strip on screen), or that
// lie outside the page.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace optiontest {

inline QStringList SqueezedControls(QWidget* page) {
  QStringList squeezed;
  const QRect area = page->rect();
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(page) || w->isWindow()) continue;
    // An editable combo's own edit is the combo's business.
    if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
        !qobject_cast<QGroupBox*>(w))
      continue;
    const QSize need = w->minimumSizeHint();
    const QRect where(w->mapTo(page, QPoint(0, 0)), w->size());
    if (w->width() <= 0 || w->height() <= 0 || (need.isValid() && w->height() < need.height()) ||
        !area.contains(where)) {
      const QString name = qobject_cast<QAbstractButton*>(w)   ? qobject_cast<QAbstractButton*>(w)->text()
                           : qobject_cast<QGroupBox*>(w)       ? qobject_cast<QGroupBox*>(w)->title()
                                                               : QString::fromLatin1(w->metaObject()->className());
      squeezed << QStringLiteral("%1 in %5 %2x%3 (needs %4 high)").arg(name).arg(w->width()).arg(w->height()).arg(need.height()).arg(QString::fromLatin1(w->parentWidget()->metaObject()->className()));
    }
  }
  return squeezed;
}

} // namespace optiontest
