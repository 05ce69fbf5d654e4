#pragma once
// A static control that shows a small HTML subset (bold, italic, links,
// colours). The frame manager's title window derives from it; paint, mouse
// and size handling are virtual so the derived window can wrap them.
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;

struct CHTMLFont {
  QString face = QStringLiteral("Tahoma");
  int pointSize = 8;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const CHTMLFont&, const CHTMLFont&) = default;
};

class CHTMLStatic : public QWidget {
  Q_OBJECT
 public:
  explicit CHTMLStatic(QWidget* parent = nullptr);

  void SetHtmlText(const QString& text, QWidget* linkWindow = nullptr);
  const QString& GetHtmlText() const { return m_html; }
  void SetHtmlFont(const CHTMLFont& font);
  const CHTMLFont& GetHtmlFont() const { return m_font; }
  void SetTooltip(const QString& text, const zui::Rect& rect);
  const QString& GetTooltipText() const { return m_tooltip; }
  // Where the text went at the last paint.
  zui::Rect GetTextOccupiedRect() const { return m_occupied; }

 protected:
  // Paints the HTML text into rect (widget coordinates).
  void DrawHtml(QPainter& painter, const zui::Rect& rect);
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QString m_html;
  QPointer<QWidget> m_linkWindow;
  CHTMLFont m_font;
  QString m_tooltip;
  zui::Rect m_tooltipRect;
  zui::Rect m_occupied;
};
