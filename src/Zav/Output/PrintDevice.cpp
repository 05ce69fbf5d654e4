/*
 * Reads a printer's capabilities and ties them to a painter, either on the printer itself or on a
 * one-pixel image that serves for measuring.
 */
#include "Output/PrintDevice.h"

#include <QPrinter>

// offX and offY keep their 0; CPrintJob::Paginate switches the printer to full page before it
// calls this.
PrintDeviceCaps CapsOf(QPrinter& printer) {
  PrintDeviceCaps caps;
  caps.dpiX = printer.logicalDpiX();
  caps.dpiY = printer.logicalDpiY();
  caps.horzRes = printer.width();
  caps.vertRes = printer.height();
  return caps;
}

CPrinterDc::CPrinterDc(QPainter& painter, const PrintDeviceCaps& caps, QPrinter* printer)
    : m_painter(painter), m_dc(painter), m_caps(caps), m_printer(printer) {}

bool CPrinterDc::StartPage() {
  // The painter's begin has already opened the first page, so newPage is asked for from the second
  // call on. Without a printer the call just counts.
  const bool started = m_pages == 0 || !m_printer || m_printer->newPage();
  ++m_pages;
  return started;
}

namespace {
QImage CompatibleImage(const PrintDeviceCaps& caps) {
  QImage image(1, 1, QImage::Format_ARGB32);
  // Dots per inch to dots per metre, rounded: 600 dpi gives 23622. Text measured on the image then
  // has the printer's resolution.
  image.setDotsPerMeterX(static_cast<int>(caps.dpiX / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(caps.dpiY / 0.0254 + 0.5));
  return image;
}
} // namespace

CMemoryPrinterDc::CMemoryPrinterDc(const PrintDeviceCaps& caps)
    : m_image(CompatibleImage(caps)), m_painter(&m_image), m_dc(std::make_unique<CPrinterDc>(m_painter, caps)) {}
