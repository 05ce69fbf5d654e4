/*
 * Paints tabs as flat rectangles once SetColours has been called, and leaves them to the base
 * style until then. The tab height is changed in either case.
 */
#include "SearchPanes/ExtraFeaturesTabStyle.h"

#include "SearchPanes/ExtraFeaturesCommands.h"
#include "uikit/Color.h"

#include <QPainter>
#include <QStyleOptionTab>

CEfTabStyle::CEfTabStyle() : QProxyStyle(nullptr) {}

void CEfTabStyle::SetColours(COLORREF selected, COLORREF normal) {
  m_selected = selected;
  m_normal = normal;
  m_custom = true;
}

std::optional<COLORREF> CEfTabStyle::FillOf(bool selected) const {
  if (!m_custom) return std::nullopt;
  return selected ? m_selected : m_normal;
}

// Qt adds this metric to the text height itself, so the helper is asked with a height of 0 and
// gives just the extra.
int CEfTabStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  // A tab is its text's height and 3 pixels more.
  if (metric == PM_TabBarTabVSpace) return zefcmd::TabButtonHeight(0);
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void CEfTabStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
  if (element == CE_TabBarTabShape) {
    if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
      if (const std::optional<COLORREF> fill = FillOf(tab->state.testFlag(State_Selected))) {
        // A flat button in the pane's colour.
        painter->fillRect(tab->rect, zui::toQColor(*fill));
        // Leaving here skips the base style's frame; the label is a separate element and is still
        // drawn by it.
        return;
      }
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}
