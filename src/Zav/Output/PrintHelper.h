#pragma once
// The engine of every printout the program draws itself: the page geometry
// (the printable rectangle inside the margins, the body between header and
// footer), the margins, the print formatter and which font source it draws
// with. Header and footer texts come from the job's templates, expanded per page.
#include "Output/PrintDevice.h"
#include "Output/TripStringFormatterPrint.h"

#include <QStringList>

#include <vector>

struct COutputOptions;

class CPrintHelper {
 public:
  CPrintHelper();
  virtual ~CPrintHelper() = default;

  // A job's options (margins from them) and whether the monitoring
  // station's fonts are used.
  virtual void Prepare(COutputOptions* options, bool secondCache);
  // Hundredths of a millimetre: left, top, right, bottom.
  void SetMargins(const zui::Rect& margins) { m_margins = margins; }
  const zui::Rect& Margins() const { return m_margins; }
  // The printable rectangle; with margins it also becomes the page and body rectangles.
  zui::Rect CalcPrintRect(CPrinterDc& dc, bool useMargins);
  // Prints the header and sets the body; its height. kinds: the attachment
  // kinds for the icons (null: the options' kinds seen).
  int PrintHeader(CPrinterDc& dc, CPrintInfo* info, bool hitHeader, const CString& leftText,
                  const std::vector<CString>* kinds);
  // Prints the footer below the body; documentNumber -1 for none.
  int PrintFooter(CPrinterDc& dc, CPrintInfo& info, const QStringList* legend, int documentNumber,
                  UINT legendStrip = IDB_PRINT_LEGEND);
  // Prints the text as pages of its own (the caller begins and ends the
  // document); the text's length.
  int PrintDocument(CPrinterDc& dc, const CTripString& text, bool hitHeader, UINT flags);
  void DrawBitmap(CPrinterDc& dc, const QImage& bitmap, const zui::Rect& destination, const zui::Rect& source);
  void ResetFormatter() { m_formatter.Reset(); }

  CTripStringFormatterPrint& Formatter() { return m_formatter; }
  const zui::Rect& PageRect() const { return m_pageRect; }
  const zui::Rect& BodyRect() const { return m_bodyRect; }

 protected:
  zui::Rect m_pageRect, m_bodyRect, m_contentsRect;
  zui::Rect m_margins;
  CTripStringFormatterPrint m_formatter;
  COutputOptions* m_options = nullptr;
};

// The attachment-kind bits of the header icons.
int AttachmentKindBits(const std::vector<CString>& kinds);
