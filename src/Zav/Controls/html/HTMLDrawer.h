#pragma once
// The renderer of the program's small HTML subset: b/strong, i/em, u, br, p
// (align), center, a (href, title) and font (face, size, color), with the
// entities quot, lt, gt and amp. Text is turned into runs placed line by line
// in a rectangle, drawn with link and hover colours, and hit-tested. Markup
// is data: nothing is loaded or run, the text and the font stack are bounded.
#include "Controls/html/HTMLFont.h"
#include "uikit/Dc.h"

#include <memory>
#include <vector>

// One run of text, before or after placement.
class CHTMLAtom {
 public:
  QString text;
  CHTMLFont font;
  zui::Rect rect; // where the run is drawn; empty before placement
  int height = 0; // ascent + descent of its font
  int alignment = 0; // 0 left, 1 centre, 2 right
  int line = 0;
  QString link;
  QString title;
  bool hovered = false;
};

// Limits that keep hostile markup cheap.
constexpr int kHtmlMaxTextLength = 65536;
constexpr int kHtmlMaxFontDepth = 256;

class CHTMLDrawer {
 public:
  CHTMLDrawer() = default;
  virtual ~CHTMLDrawer() = default;
  CHTMLDrawer(const CHTMLDrawer&) = delete;
  CHTMLDrawer& operator=(const CHTMLDrawer&) = delete;

  // Lays the text out in rect; returns the height of the text (offset
  // included). Vertical alignment: 0 centred, 8 bottom, any other top.
  int Layout(zui::Dc& dc, const QString& text, const CHTMLFont& baseFont, const zui::Rect& rect, int horizontalAlignment,
             int verticalAlignment);
  // Draws the runs; focusIndex picks the link with the focus rectangle.
  void Draw(zui::Dc& dc, COLORREF hoverColour, COLORREF linkColour, bool linkUnderline, bool hoverUnderline,
            int focusIndex, zui::Rect* firstRunRect = nullptr) const;
  // The first run of the link list whose rectangle holds the point.
  bool HitTestLink(zui::Point point, CHTMLAtom*& run) const;
  // Makes run (or none) the hovered link; unites the rectangles of the runs
  // that changed into rect; true when any changed.
  bool SetHoverLink(const CHTMLAtom* run, zui::Rect& rect);
  bool IsLink(const CHTMLAtom* run) const;

  const std::vector<std::unique_ptr<CHTMLAtom>>& Runs() const { return m_runs; }
  const std::vector<CHTMLAtom*>& Links() const { return m_links; }

 private:
  std::vector<std::unique_ptr<CHTMLAtom>> m_runs;
  std::vector<CHTMLAtom*> m_links; // placed runs with a link or a title
};

// The steps of the renderer, for callers and tests that need them alone.
namespace html {
// Unplaced runs of the text.
std::vector<std::unique_ptr<CHTMLAtom>> ParseHtml(const QString& text, const CHTMLFont& baseFont, int defaultAlignment);
// Replaces the entities quot, lt, gt and amp; other entities are removed.
QString ReplaceEntities(QString text);
// Name and value pairs of a tag's attribute text.
std::vector<std::pair<QString, QString>> ParseTagAttributes(QString text);
// The colour of a font tag's value; unchanged for an unknown value.
COLORREF ParseColor(const QString& value, COLORREF current);
} // namespace html
