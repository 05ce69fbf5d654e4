#pragma once
// Reads the Rich Text Format the program writes (and the common subset
// around it) into paragraphs of styled runs, tables, page breaks, links and
// bookmarks: the base of the DOCX writer, and how a saved document is read
// back. Unknown control words are skipped; destinations that carry no text
// (font and colour tables, "\*" groups) are left out of the text.
#include <string>
#include <string_view>
#include <vector>

struct RtfRun {
  std::u16string text;
  bool bold = false, italic = false, underline = false, dotted = false;
  int halfPoints = 24; // font size
  int font = 0;        // index into the font table
  int colour = 0;      // text colour index
  int highlight = 0;   // background colour index, 0 none
  std::u16string link; // a hyperlink's target ("#" + bookmark for one inside the document)
  bool operator==(const RtfRun&) const = default;
};

struct RtfParagraph {
  std::vector<RtfRun> runs;
  std::vector<std::u16string> bookmarks; // bookmarks that start in this paragraph
  bool pageBreakBefore = false;
  std::u16string Text() const;
};

// A block is a paragraph, or a table row (cells of paragraphs) when cells is not empty.
struct RtfBlock {
  RtfParagraph paragraph;
  std::vector<std::vector<RtfParagraph>> cells;
  std::vector<int> cellEdges; // right edges in twips
};

struct RtfColour {
  int red = 0, green = 0, blue = 0;
  bool automatic = true;
};

struct RtfDocument {
  std::vector<std::u16string> fonts;
  std::vector<RtfColour> colours;
  std::vector<RtfBlock> blocks;
  bool complete = false; // the outer group was closed
  // The text paragraphs (table cells included, one per cell paragraph).
  std::vector<std::u16string> ParagraphTexts() const;
};

// Parses the bytes of an RTF document; malformed input gives what could be
// read (complete false), never a failure.
RtfDocument ReadRtf(std::string_view rtf);
