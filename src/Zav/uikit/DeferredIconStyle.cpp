#include "uikit/DeferredIconStyle.h"

#include "uikit/DeferredIcon.h"

#include <QPointer>
#include <QStyleOption>

#include <optional>

namespace zui {

QIcon CDeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  // The option is gone by the first paint: a plain one (its direction picks
  // the arrows) is kept as a copy; an icon asked for with a richer one is
  // made now. A style gone by then gives no picture.
  if (option && option->type != QStyleOption::SO_Default) return QProxyStyle::standardIcon(icon, option, widget);
  std::optional<QStyleOption> kept;
  if (option) {
    kept.emplace(*option);
    kept->styleObject = nullptr; // it may be gone by then
  }
  QPointer<const CDeferredIconStyle> style(this);
  QPointer<const QWidget> asker(widget);
  return deferredIcon([style, asker, icon, kept] {
    if (!style) return QIcon();
    return style->QProxyStyle::standardIcon(icon, kept ? &*kept : nullptr, asker.data());
  });
}

} // namespace zui
