#pragma once
// The formatter base: the markup parser's owner (its semantic switch and the
// meta records of the last parse) and the rich-text layout on a device
// context: lines broken at word boundaries, fonts and highlight colours
// switched at the marks, an ellipsis where the text does not fit, and the
// column widths of tables. Fonts come from a font source (the application's
// resource cache), never from the formatter itself.
#include "Output/TripString.h"
#include "uikit/Dc.h"
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QFont>

#include <vector>

class QPaintDevice;

// Font ids of the settings' font options.
enum TripFontId : int {
  kTripFontTitle = 0,
  kTripFontProportional = 1,
  kTripFontFixed = 2,
  kTripFontListTitle = 3,
  kTripFontListPreview = 4,
  kTripFontListHeader = 5,
  kTripFontListInfo = 6,
  kTripFontListInfoTitle = 7,
  kTripFontVisualisationLabel = 8,
  kTripFontAlarmTitle = 13,
  kTripFontNone = 14,
};

// Where the formatters take their fonts: by font id, style bits (bold,
// italic; fixed moves id 1 to id 2) and the printer switch, made for the
// device (null: the screen). The source owns the fonts.
class ITripFontSource {
 public:
  virtual ~ITripFontSource() = default;
  virtual const QFont* GetFont(const QPaintDevice* device, int fontId, int style, bool printer) = 0;
};

// The application's two sources (0: the program's panes, 1: the monitoring
// station's); until one is installed, a source of default fonts answers.
ITripFontSource& TripFontSource(int index = 0);
void SetTripFontSource(int index, ITripFontSource* source);

// DrawText flags of the formatter, beside the system's DT_ ones.
constexpr UINT TDT_MULTIBREAK = 0x01000000;    // every line break starts a line
constexpr UINT TDT_CALCWIDTH = 0x02000000;     // measuring also gives the text's right edge
constexpr UINT TDT_NOHIGHLIGHT = 0x04000000;   // highlighted runs in the normal colours
constexpr UINT TDT_BOLDHIGHLIGHT = 0x08000000; // highlighted runs bold

// One column of a table: before CalcTableColumns its asked width
// (0 or less: auto), afterwards its right edge.
struct TripColumn {
  CString strName;
  int nWidth = 0;
};
using TripCells = std::vector<CTripString>;
using TripRows = std::vector<TripCells>;
using TripRowGroups = std::vector<TripRows>;

// The layout state carried from line to line. The rest of the text is a
// view into the text, so that a line costs what it holds, not what follows it.
struct TripLineState {
  bool bHighlight = false;
  int nLines = 0;
  int nConsumed = 0;
  QString strText;         // the text laid out
  qsizetype nRestStart = 0; // where the rest of it begins
  int nStyle = 0;
  QStringView Rest() const { return QStringView(strText).mid(nRestStart); }
};

class CTripStringFormatter {
 public:
  CTripStringFormatter();
  virtual ~CTripStringFormatter() = default;
  CTripStringFormatter(const CTripStringFormatter&) = default;
  CTripStringFormatter& operator=(const CTripStringFormatter&) = default;

  // ----- parsing (the message-text markup) -----
  // Rewrites text without codes and meta tags and fills marks; 1 when the
  // text held at least one inline code.
  int ParseMarkup(CString& text, TripMarks& marks);

  // ----- layout -----
  virtual void SetFontSize(int fontId);
  // Lays out from the rectangle's top; lineCount: the lines allowed (in
  // printer mode the characters still to draw, counted from the end) and
  // afterwards the lines measured (printer mode: the characters not drawn).
  // True when the last line overflowed or text is left over.
  virtual bool DrawText(zui::Dc* dc, zui::Rect& rect, int& lineCount, const CTripString& text, UINT flags);
  // A rule 2 points high in the text colour; its height.
  virtual int DrawSeparator(zui::Dc* dc, zui::Rect& rect);
  // Column right edges from the cells' plain texts (Algorithms of tables);
  // false without columns.
  virtual bool CalcTableColumns(const TripRowGroups& rows, std::vector<TripColumn>& columns, int totalWidth,
                                zui::Dc* dc);
  // The plain font's extent of the string; the font stays selected.
  virtual void GetTextExtent(zui::Size& size, const QString& text, zui::Dc* dc);

  const QFont* GetFont();
  int GetLineHeight(zui::Dc* dc);
  zui::Size MeasureText(zui::Dc* dc, const QString& text);
  bool DrawPlainText(zui::Dc* dc, const zui::Rect& rect, const QString& text, UINT format, int style);

  // ----- settings -----
  const QFont* m_pFont = nullptr;
  int m_nLineHeight = 0;
  COLORREF m_clrText;
  COLORREF m_clrBack;
  COLORREF m_clrHighlightText;
  COLORREF m_clrHighlight;
  COLORREF m_clrButtonText;
  COLORREF m_clrButtonFace;
  int m_nUserValue = -1;
  int m_nFontId = kTripFontProportional;
  int m_bPrint = 0;
  bool m_bSemantic = false;
  int m_nMessageFormat = 5; // 5 proportional; any other value forces the fixed font
  ITripFontSource* m_pResourceCache;
  bool m_bUserFlag = false;
  int m_nUserValue2 = 0;
  QString m_strLocate;
  std::vector<int> m_arrUser;
  zui::Rect m_rcLocated;
  // The meta blocks of the last parse.
  std::vector<TripMeta> m_Metas;

 protected:
  // The font of the style (fixed added when the message format says so) on
  // the device, selected into the dc when there is one.
  const QFont* SelectStyle(zui::Dc* dc, TripLineState& state, int style);
  const QFont* FontFor(zui::Dc* dc, int fontId, int style);

 private:
  struct MarkCursor;
  int DrawLine(zui::Dc* dc, TripLineState& state, MarkCursor& marks, zui::Rect& lineRect, UINT flags);
};
