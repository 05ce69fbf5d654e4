#pragma once
// The program's style: the platform's own, whose standard icons (the bars'
// extension arrows, the message boxes' symbols, the dialogs' buttons) are
// read at their first paint. Reading the first of them makes Qt load and ask
// every image plugin it has, and the menu bar asks for one when it is made,
// long before anything of it shows.
#include <QProxyStyle>

namespace zui {

class CDeferredIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

} // namespace zui
