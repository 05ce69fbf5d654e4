#include "SearchPanes/ExtraFeaturesCollapseButton.h"

#include "FrameManager/FMTheme.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"

#include <QEnterEvent>
#include <QPainter>

namespace {

// The pane is the second of its splitter (below the list): the theme's arrow
// then points away from the list while open and towards it while collapsed.
constexpr int kGlyphArrow = 2;
constexpr int kVertical = 1;
constexpr int kSecondPane = 1;

} // namespace

CEfCollapseButton::CEfCollapseButton(QWidget* parent)
    : QAbstractButton(parent), m_fill(zui::GetSysColor(zui::COLOR_BTNFACE)) {
  setCheckable(true);
  setFocusPolicy(Qt::NoFocus);
}

void CEfCollapseButton::SetFillColour(COLORREF colour) {
  m_fill = colour;
  update();
}

void CEfCollapseButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  const zui::Rect area(0, 0, width(), height());
  dc.FillSolidRect(area, m_fill);
  dc.SetBkColor(m_fill);
  if (CFMTheme* theme = FMGetTheme())
    theme->DrawStateButton(dc, area, kGlyphArrow, isEnabled(), kVertical, kSecondPane, GlyphState(), m_hover);
}

void CEfCollapseButton::enterEvent(QEnterEvent* event) {
  m_hover = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CEfCollapseButton::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QAbstractButton::leaveEvent(event);
}
