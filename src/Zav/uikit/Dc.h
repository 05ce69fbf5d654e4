#pragma once
// The device context the program's paint code is written against: a thin
// facade over a QPainter (widget, QImage, printer or SVG generator) that keeps
// the selected font, text and background colour and background mode, and
// offers the Windows text and shape calls with their rules.
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

// DrawText formats.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
constexpr UINT DT_HIDEPREFIX = 0x100000;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawEdge edges and borders.
constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x800;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_ADJUST = 0x2000;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
};

namespace zui {

class Dc {
 public:
  explicit Dc(QPainter& painter);
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;

  QPainter& painter() { return m_painter; }
  QPaintDevice* device() const { return m_painter.device(); }

  // Selection: each setter returns the previous value.
  QFont SelectFont(const QFont& font);
  const QFont& GetFont() const { return m_font; }
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return m_bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_bkMode; }
  // The pen for MoveTo/LineTo and the outline of Rectangle/Ellipse.
  void SelectPen(int style, int width, COLORREF color);
  void SelectNullBrush();
  void SelectBrush(COLORREF color);

  // Text measured with the selected font on this device.
  Size GetTextExtent(const QString& text) const;
  TEXTMETRIC GetTextMetrics() const;

  // Windows DrawText: returns the height of the text; DT_CALCRECT only
  // measures and adjusts rect. '&' marks the mnemonic unless DT_NOPREFIX.
  int DrawText(const QString& text, Rect& rect, UINT format);
  int DrawText(const QString& text, const Rect& rect, UINT format) {
    Rect r = rect;
    return DrawText(text, r, format);
  }
  // Text at a point, the top-left of its cell; opaque mode fills behind it.
  void TextOut(int x, int y, const QString& text);

  void FillSolidRect(const Rect& rect, COLORREF color);
  void FillRect(const Rect& rect, const QBrush& brush);
  // Vertical (top to bottom) or horizontal (left to right) two-colour gradient.
  void GradientFill(const Rect& rect, COLORREF from, COLORREF to, bool vertical);
  // A one-pixel frame just inside the rectangle.
  void FrameRect(const Rect& rect, COLORREF color);
  // Top and left edges in one colour, right and bottom in the other.
  void Draw3dRect(const Rect& rect, COLORREF topLeft, COLORREF bottomRight);
  void DrawFocusRect(const Rect& rect);
  // Returns false for an edge without any border bits.
  bool DrawEdge(Rect& rect, UINT edge, UINT flags);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(const Rect& rect);
  void Ellipse(const Rect& rect);

  void DrawImage(int x, int y, const QImage& image);
  // Draws image at (x, y), leaving out the pixels of the transparent colour.
  void DrawTransparentBitmap(const QImage& image, int x, int y, COLORREF transparent);

  void IntersectClipRect(const Rect& rect);
  int SaveDC();
  bool RestoreDC(int saved);

 private:
  struct Line {
    QString text;
    int underline = -1; // index of the mnemonic character, -1 for none
  };
  void applyFont();
  std::vector<Line> layoutLines(const QString& text, UINT format, int width) const;
  int lineWidth(const QString& line, UINT format) const;
  void drawLine(const Line& line, int x, int y, UINT format);

  QPainter& m_painter;
  QFont m_font;
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_bkColor = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  QPen m_pen;
  QPoint m_position;
  int m_saveDepth = 0;
};

} // namespace zui
