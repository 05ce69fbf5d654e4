/*
 * Paints a bold title and plain text lines into a frameless window sized to fit them. CalcSize and
 * paintEvent step through the same lines with the same margin and spacing, so a change to one
 * needs the same change in the other. SetTipText neither splits nor resizes: m_lines keeps the
 * former split until ShowAt runs.
 */
#include "FrameSupport/ZavTipWindow.h"

#include "uikit/Color.h"

#include <QFontMetrics>
#include <QPainter>

CZavTipWindow::CZavTipWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

void CZavTipWindow::SetTipText(const QString& title, const QString& description, bool redraw) {
  m_title = title;
  m_description = description;
  if (redraw) update();
}

QStringList CZavTipWindow::ShownLines() const { return m_lines.isEmpty() ? QStringList{m_description} : m_lines; }

QSize CZavTipWindow::CalcSize() const {
  const QFontMetrics metrics(font());
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics boldMetrics(bold);
  int width = m_title.isEmpty() ? 0 : boldMetrics.horizontalAdvance(m_title);
  int height = m_title.isEmpty() ? 0 : boldMetrics.height() + m_lineSpacing;
  for (const QString& line : ShownLines()) {
    width = std::max(width, metrics.horizontalAdvance(line));
    height += metrics.height() + m_lineSpacing;
  }
  // The last line needs no spacing below it. With fonts 15 high, a title and one line give 16 + 16
  // - 1 + 8 = 39.
  return QSize(width + 2 * m_margin, height - m_lineSpacing + 2 * m_margin);
}

void CZavTipWindow::ShowAt(QPoint screenPoint) {
  m_lines.clear();
  if (m_description.contains(QLatin1Char('\n'))) m_lines = m_description.split(QLatin1Char('\n'));
  setGeometry(QRect(screenPoint, CalcSize()));
  show();
  raise();
}

void CZavTipWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), zui::toQColor(zui::GetSysColor(zui::COLOR_INFOBK)));
  painter.setPen(zui::toQColor(zui::GetSysColor(zui::COLOR_INFOTEXT)));
  // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence the
  // -1.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  int y = m_margin;
  if (!m_title.isEmpty()) {
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const QFontMetrics metrics(bold);
    // drawText takes the baseline, so the ascent is added to the line's top.
    painter.drawText(m_margin, y + metrics.ascent(), m_title);
    y += metrics.height() + m_lineSpacing;
    painter.setFont(font());
  }
  const QFontMetrics metrics(font());
  for (const QString& line : ShownLines()) {
    painter.drawText(m_margin, y + metrics.ascent(), line);
    y += metrics.height() + m_lineSpacing;
  }
}
