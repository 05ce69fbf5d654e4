#pragma once
// The program's rich text label: a short text in the HTML subset of the
// renderer, with coloured links, the link under the mouse highlighted, link
// titles as tooltips, Tab and Space to move between links and activate one.
// A link whose target begins with a number is a command for the label's
// notification window (WM_HTMLLINK); any other link is opened by the desktop.
// Pane titles and the list's HTML cells derive from or embed it.
#include "Controls/html/HTMLDrawer.h"
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;

class CHTMLStatic : public QWidget {
  Q_OBJECT
 public:
  explicit CHTMLStatic(QWidget* parent = nullptr);
  ~CHTMLStatic() override;

  virtual void SetHtmlText(const QString& text, QWidget* notifyWindow = nullptr);
  const QString& GetHtmlText() const { return m_text; }
  void SetHtmlFont(const CHTMLFont& font);
  const CHTMLFont& GetHtmlFont() const { return m_baseFont; }
  void SetToolTip(const QString& text, const zui::Rect& rect);
  void SetTooltip(const QString& text, const zui::Rect& rect) { SetToolTip(text, rect); }
  const QString& GetTooltipText() const { return m_tooltipText; }
  const zui::Rect& GetTooltipRect() const { return m_tooltipRect; }
  // Left, top and right of the last layout; as bottom the text height.
  zui::Rect GetTextRect() const;
  // Where the first run went at the last paint.
  zui::Rect GetFirstRunRect() const { return m_firstRunRect; }

  virtual void Draw(zui::Dc& dc, const zui::Rect& rect);
  virtual void DrawBackground(zui::Dc& dc, const zui::Rect& rect);
  virtual void ShowLinkError(int code);
  virtual void OnLinkClicked();
  void ActivateLink(const CHTMLAtom* run);

  const CHTMLDrawer& Drawer() const { return m_drawer; }
  int GetFocusIndex() const { return m_focusIndex; }
  bool IsOverLink() const { return m_overLink; }
  bool IsMouseInside() const { return m_mouseInside; }

  // Options the owner sets after construction; they count from the next
  // paint (alignments and margins from the next layout).
  COLORREF m_hoverColor = RGB(255, 0, 0);
  COLORREF m_linkColor = RGB(0, 0, 255);
  bool m_hoverUnderline = true;
  bool m_linkUnderline = true;
  zui::Rect m_margins; // left, top, right, bottom
  int m_horizontalAlignment = 0; // 0 left, 1 centre, 2 right
  int m_verticalAlignment = 0;   // 0 centred, 8 bottom, other top (the program passes 4)
  COLORREF m_bkColor = RGB(255, 255, 255);
  COLORREF m_hotBkColor = RGB(255, 255, 255);
  bool m_groupHover = false;      // hovering one link marks all
  bool m_singleLinkClick = false; // with one link, a click anywhere activates it
  bool m_hotTracking = false;
  bool m_transparent = false;     // paint no background

 protected:
  // Paints the text into rect with the label's layout (the pane titles call it).
  void DrawHtml(QPainter& painter, const zui::Rect& rect);
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;

 private:
  void InvalidateLayout();
  void InvalidateRuns(const zui::Rect& rect);

  QString m_text;
  QPointer<QWidget> m_notifyWindow;
  bool m_overLink = false;
  int m_focusIndex = -1;
  zui::Rect m_tooltipRect;
  zui::Rect m_firstRunRect;
  zui::Rect m_layoutRect;
  int m_textHeight = 0;
  bool m_layoutValid = false;
  CHTMLDrawer m_drawer;
  CHTMLFont m_baseFont;
  bool m_ownFont = false; // set by SetHtmlFont; until then the label writes in its window's font
  const CHTMLAtom* m_armedLink = nullptr;
  QString m_tooltipText;
  bool m_buttonDown = false;
  bool m_mouseInside = false;
  QPoint m_releasePoint; // where the button went up, for OnLinkClicked
};
