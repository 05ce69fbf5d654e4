#pragma once
// The printer as the print code sees it: a painter with the device's
// capabilities (resolution, printable size and offsets), the pages started
// on it, and the record of the running print job. A memory context with a
// printer's capabilities lays pages out without spending paper.
#include "uikit/Dc.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

class QPrinter;
struct COutputOptions;

struct PrintDeviceCaps {
  int offX = 0, offY = 0;     // physical offsets of the printable area
  int dpiX = 96, dpiY = 96;   // device units per inch
  int horzRes = 0, vertRes = 0; // printable area in device units
};

// The capabilities of a printer set up for a full-page print.
PrintDeviceCaps CapsOf(QPrinter& printer);

class CPrinterDc {
 public:
  // printer: the device pages are started on; null for a memory context.
  CPrinterDc(QPainter& painter, const PrintDeviceCaps& caps, QPrinter* printer = nullptr);
  zui::Dc& Dc() { return m_dc; }
  QPainter& Painter() { return m_painter; }
  const PrintDeviceCaps& Caps() const { return m_caps; }
  bool IsMemory() const { return m_printer == nullptr; }
  // Begins the next page (the first one is begun with the painter).
  bool StartPage();
  int PagesStarted() const { return m_pages; }

 private:
  QPainter& m_painter;
  zui::Dc m_dc;
  PrintDeviceCaps m_caps;
  QPrinter* m_printer;
  int m_pages = 0;
};

// A context compatible with a printer, for measuring.
class CMemoryPrinterDc {
 public:
  explicit CMemoryPrinterDc(const PrintDeviceCaps& caps);
  CPrinterDc& Get() { return *m_dc; }

 private:
  QImage m_image;
  QPainter m_painter;
  std::unique_ptr<CPrinterDc> m_dc;
};

// The framework's record of one print job.
struct CPrintInfo {
  COutputOptions* options = nullptr; // the job's options (may be null)
  int currentPage = 1;
  int maxPage = 0; // the last page of the job
  bool preview = false;
  // Asked between the hits of a layout (it may handle waiting events); true stops it.
  std::function<bool()> cancelLayout;
  bool layoutCancelled = false;
  // Told how far the layout is (a text of the progress window, a percentage).
  std::function<void(const QString& text, int percent)> layoutProgress;
  void LayoutProgress(const QString& text, int percent) {
    if (layoutProgress) layoutProgress(text, percent);
  }
  bool LayoutCancelled() {
    if (!layoutCancelled && cancelLayout && cancelLayout()) layoutCancelled = true;
    return layoutCancelled;
  }
};
