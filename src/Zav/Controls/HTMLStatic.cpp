/*
 * Renders HTML through a QTextDocument built afresh for each paint, so setters only store values
 * and request a repaint where the look changes. Painting also records where the text landed, which
 * is therefore current only after a paint.
 */
#include "Controls/HTMLStatic.h"

#include "uikit/Font.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

CHTMLStatic::CHTMLStatic(QWidget* parent) : QWidget(parent) {}

void CHTMLStatic::SetHtmlText(const QString& text, QWidget* linkWindow) {
  // Stored before the comparison, so the same text with another link window still takes effect.
  m_linkWindow = linkWindow;
  if (text == m_html) return;
  m_html = text;
  update();
}

void CHTMLStatic::SetHtmlFont(const CHTMLFont& font) {
  m_font = font;
  update();
}

void CHTMLStatic::SetTooltip(const QString& text, const zui::Rect& rect) {
  m_tooltip = text;
  m_tooltipRect = rect;
}

void CHTMLStatic::DrawHtml(QPainter& painter, const zui::Rect& rect) {
  if (rect.IsRectEmpty() || m_html.isEmpty()) {
    m_occupied = zui::Rect();
    return;
  }
  QTextDocument doc;
  QFont font(zui::MapFaceName(m_font.face));
  font.setPointSize(m_font.pointSize);
  font.setBold(m_font.bold);
  font.setItalic(m_font.italic);
  font.setUnderline(m_font.underline);
  doc.setDefaultFont(font);
  doc.setDocumentMargin(0);
  doc.setHtml(m_html);
  const int height = static_cast<int>(doc.size().height());
  // Centres the text vertically: 14 pixels in a height of 30 start 8 below the top. Text taller
  // than the rectangle starts at its top and is clipped below.
  const int top = rect.top + std::max(0, (rect.Height() - height) / 2);
  painter.save();
  painter.setClipRect(rect.toQRect());
  painter.translate(rect.left, top);
  doc.drawContents(&painter);
  painter.restore();
  // The width is limited to the rectangle but the height is not, so the recorded area can reach
  // below the clipped text.
  m_occupied = zui::Rect(rect.left, top, rect.left + std::min(rect.Width(), static_cast<int>(doc.idealWidth())), top + height);
}

void CHTMLStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawHtml(painter, zui::Rect(0, 0, width(), height()));
}

bool CHTMLStatic::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // An empty rectangle makes the tooltip valid for the whole control.
    if (!m_tooltip.isEmpty() && (m_tooltipRect.IsRectEmpty() || m_tooltipRect.PtInRect(zui::Point::fromQPoint(help->pos()))))
      QToolTip::showText(help->globalPos(), m_tooltip, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}
