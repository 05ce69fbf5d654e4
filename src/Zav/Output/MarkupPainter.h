#pragma once
// The drawing half of the message formatter: a parsed message text
// (CTripString) measured and drawn over QTextLayout in a base font, its
// emphasis runs bold, italic, underlined, large, fixed or highlighted, its
// line marks breaking lines. Words wrap within the rectangle; with a line
// limit, the last permitted line ends in an ellipsis when text is left over.
// The hit list's cells draw through it, and the outputs may too.
#include "Output/TripString.h"
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPaintDevice;

// DrawFormatted flags (the formatter's DrawText codes).
constexpr UINT kMarkupCenterSingleLine = 0x4;   // one line: centred vertically
constexpr UINT kMarkupMeasureOnly = 0x400;      // the rectangle becomes the needed size
constexpr UINT kMarkupNoWrap = 0x2000000;       // no wrapping and no ellipsis

// A text's last layout, kept by whoever draws the same text again and again
// (a cell of a list): DrawFormatted reuses it while the formatter's font and
// highlight, the device's resolution, the width, the wrapping and the line
// limit are the same. Its owner clears it when the text changes.
class CMarkupLayoutCache {
 public:
  CMarkupLayoutCache();
  ~CMarkupLayoutCache();
  CMarkupLayoutCache(CMarkupLayoutCache&&) noexcept;
  CMarkupLayoutCache& operator=(CMarkupLayoutCache&&) noexcept;
  void Clear();
  bool IsEmpty() const { return !m_entry; }

 private:
  friend class CMarkupPainter;
  struct Entry;
  std::unique_ptr<Entry> m_entry;
};

class CMarkupPainter {
 public:
  CMarkupPainter();

  void SetFont(const QFont& base);
  const QFont& Font() const { return m_font; }
  // Text and background of normal runs; highlight colours of highlighted runs.
  void SetColors(COLORREF text, COLORREF back);
  void SetHighlight(COLORREF highlightText, COLORREF highlightBack, COLORREF buttonText, COLORREF buttonFace);
  COLORREF TextColor() const { return m_text; }
  COLORREF BackColor() const { return m_back; }
  COLORREF HighlightText() const { return m_highlightText; }
  COLORREF HighlightBack() const { return m_highlightBack; }

  // The height of a line of the base font on the device (10 without one).
  int LineHeight(const QPaintDevice* device) const;
  // Width and height of a plain one-line text in the base font.
  zui::Size MeasureText(const QPaintDevice* device, const QString& text) const;

  // Draws the text into rect (painter null or kMarkupMeasureOnly: measures
  // on device) with at most lines lines (0 or less: no limit); lines returns
  // the lines used. True when text was left over. Measuring sets the
  // rectangle's bottom (and right) to what the text needs.
  bool DrawFormatted(QPainter* painter, const QPaintDevice* device, zui::Rect& rect, int& lines,
                     const CTripString& text, UINT flags, CMarkupLayoutCache* cache = nullptr) const;
  // The texts of the lines as DrawFormatted would draw them within the
  // width (the last permitted one with its ellipsis when text is left).
  QStringList LineTexts(const QPaintDevice* device, int width, int lines, const CTripString& text, UINT flags) const;
  // A plain string in the base font with the DrawText formats (DT_CENTER | DT_VCENTER centres both ways).
  void DrawPlainText(QPainter& painter, const zui::Rect& rect, const QString& text, UINT format) const;

 private:
  QFont m_font;
  COLORREF m_text;
  COLORREF m_back;
  COLORREF m_highlightText;
  COLORREF m_highlightBack;
  COLORREF m_buttonText;
  COLORREF m_buttonFace;
  // Changes with what a layout depends on (font, highlight colours).
  unsigned m_serial = 0;
};
