#pragma once
// The formatter of printed pages. Message texts are printed with the base
// layout in printer mode; this class adds what only paper has: the page
// header with the source and the icons of the attachment kinds, the footer
// with its texts, legend and notice, the contents page, the banner strip
// along the page edge and pictures with a colour key. Coordinates are the
// printer's device units; point and millimetre sizes use the dpi given.
#include "Output/PrintBitmaps.h"
#include "Output/TripStringFormatter.h"

#include <QFont>
#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

// One row of a contents page.
struct ContentsEntry {
  CString source, title, dateLine, pageNumber;
};

class CTripStringFormatterPrint : public CTripStringFormatter {
 public:
  CTripStringFormatterPrint();

  // The header; its height including the space below its rule.
  int PrintHeader(zui::Dc& dc, zui::Rect& area, const zui::Rect& page, const CString& left, const CString& centre,
                  const CString& right, int dpi, int kindBits, bool withKinds);
  // The footer in the band (whose top moves down); legend: lines or null,
  // an entry "n¿text" showing square icon n of the strip legendStrip.
  int PrintFooter(zui::Dc& dc, const zui::Rect& area, zui::Rect& band, const CString& left, const CString& centre,
                  const CString& right, int dpi, const QStringList* legend, UINT legendStrip = IDB_PRINT_LEGEND);
  int PrintContentsHeader(zui::Dc& dc, zui::Rect& area, const zui::Rect& page, const CString& title,
                          const CString& right, const CString& searchText, int dpi);
  // Draws rows from index count − remaining on while they fit; remaining
  // counts down for the rows drawn and area.bottom becomes the last row's bottom.
  void DrawContentsRows(zui::Dc& dc, zui::Rect& area, int& remaining, const std::vector<ContentsEntry>& entries);
  // Stretches source (empty: all) into destination; magenta becomes white.
  static void DrawBitmap(zui::Dc& dc, const QImage& bitmap, const zui::Rect& destination, const zui::Rect& source);
  // The strip along the top or bottom edge; area.top moves below a top strip.
  void DrawBanner(zui::Dc& dc, zui::Rect& area, int dpi, bool atTop);
  void Reset();

 private:
  const QFont& SmallFont();
  const QFont& HeaderFont();
  const QFont& TextFont();
  const QFont& TextBoldFont();
  static int FontHeight(zui::Dc& dc, const QFont& font);

  std::unique_ptr<QFont> m_pSmallFont, m_pHeaderFont, m_pTextFont, m_pTextBoldFont;
};
