#pragma once
// Parsed message texts as Rich Text Format: a document is its start (font
// and colour tables), any number of bodies and table rows, and its end "}".
// Every character beyond ASCII is written as "\uN?", so the document's bytes
// are ASCII and need no code page.
#include "Output/TripStringFormatter.h"

#include <string>
#include <vector>

struct RtfFont {
  int nFontId = 0;
  int nPointSize = -1; // known once the document start was built
  int nStyle = 0;      // 0x01 bold, 0x02 italic, 0x04 underline of the font itself
};

// Flags of GetRtfBody.
constexpr int RTF_PARAGRAPHS = 0x01;     // every line break a paragraph end
constexpr int RTF_SEPARATOR = 0x02;      // a separator line after the text
constexpr int RTF_FINAL_PAR = 0x04;      // a final paragraph end
constexpr int RTF_NO_HIGHLIGHT = 0x08;   // highlighted runs in the normal colours
constexpr int RTF_BOLD_HIGHLIGHT = 0x10; // highlighted runs bold
constexpr int RTF_PAGE_BREAK = 0x40;     // a page break after the text (no separator)

class CTripStringFormatterRTF : public CTripStringFormatter {
 public:
  CTripStringFormatterRTF();

  // Column right edges in twips over a total of 10000 twips.
  virtual bool CalcTableColumnsTwips(const TripRowGroups& rows, std::vector<TripColumn>& columns);
  virtual void GetTextExtentTwips(zui::Size& size, const QString& text);

  // Must come before any body: it sets the fonts' point sizes.
  void GetRtfHeader(std::u16string& out);
  // attachments: the paths of the files saved with the message, or null.
  void GetRtfBody(std::u16string& out, const CTripString& text, const std::vector<CString>* attachments, int flags,
                  int fontId, const CString& bookmark);
  static void GetRtfEnd(std::u16string& out) { out = u"}"; }
  // One row; the columns' widths must already be right edges in twips.
  void GetRtfTableRow(std::u16string& out, const TripCells& cells, const std::vector<TripColumn>& columns, int flags,
                      bool titleStyle);
  // The same frame around cells that are RTF already.
  static void GetRtfRow(std::u16string& out, const std::vector<std::u16string>& cells,
                        const std::vector<TripColumn>& columns);
  static void GetRtfSeparator(std::u16string& out);
  void GetDashLine(std::u16string& out) const;
  void GetRtfPlainFont(std::u16string& out, int* fontIndex = nullptr, int* fontSize = nullptr) const;
  int FindRtfFont(int fontId) const;
  static void ColorToRtf(std::u16string& out, COLORREF color);
  // Text as RTF characters: "\" "{" "}" escaped, beyond ASCII as "\uN?".
  static void AppendRtfText(std::u16string& out, std::u16string_view text);

  std::vector<RtfFont> m_arrFonts;
};
