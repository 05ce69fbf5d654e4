#pragma once
// An icon whose pictures are made at its first use (a paint, a size asked
// for), not when it is set: the start-up puts icons on every command of its
// menus and bars, and reading their pictures (all sizes of each) before the
// first paint would only delay it for pictures that are not shown yet.
#include <QIcon>

#include <functional>

namespace zui {

// make runs once, on the first use, on the thread that uses the icon.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace zui
