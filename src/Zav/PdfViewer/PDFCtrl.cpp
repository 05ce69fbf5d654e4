#include "PdfViewer/PDFCtrl.h"

#include "PdfViewer/PdfGeometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

PdfOpenResult CPdfSource::Open(const QByteArray& data, const PdfPasswordPrompt& prompt) {
  Close();
  if (!m_document) m_document = MakePdfDocument();
  m_moduleMissing = !m_document;
  if (m_moduleMissing) return PdfOpenResult::Failed;
  m_data = data;
  QString password;
  for (;;) {
    m_buffer = std::make_unique<QBuffer>(&m_data);
    m_buffer->open(QIODevice::ReadOnly);
    m_error = m_document->Load(m_buffer.get(), password);
    if (m_document->IsReady()) return PdfOpenResult::Opened;
    if (m_error != IPdfDocument::Error::IncorrectPassword) break;
    // Asked again until the password is right or the user gives up.
    if (!prompt || !prompt(password)) {
      Close();
      return PdfOpenResult::Cancelled;
    }
  }
  const IPdfDocument::Error error = m_error;
  Close();
  m_error = error;
  return PdfOpenResult::Failed;
}

QString CPdfSource::ErrorText() const {
  if (m_moduleMissing) return QStringLiteral("the PDF module (%1) cannot be loaded").arg(QLatin1String(kPdfModuleFileName));
  switch (m_error) {
    case IPdfDocument::Error::None: return {};
    case IPdfDocument::Error::DataNotYetAvailable: return QStringLiteral("data not available");
    case IPdfDocument::Error::FileNotFound: return QStringLiteral("file not found");
    case IPdfDocument::Error::InvalidFileFormat: return QStringLiteral("invalid file format");
    case IPdfDocument::Error::IncorrectPassword: return QStringLiteral("incorrect password");
    case IPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("unsupported security scheme");
    default: return QStringLiteral("unknown error");
  }
}

void CPdfSource::Close() {
  if (m_document) m_document->Close();
  m_buffer.reset();
  m_data.clear();
  m_error = IPdfDocument::Error::None;
}

CPDFCtrl::CPDFCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("PDF Content"));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::OpenHandCursor);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CPDFCtrl::~CPDFCtrl() = default;

void CPDFCtrl::EnsureResolution() {
  if (m_dpiX > 0) return;
  m_dpiX = logicalDpiX();
  m_dpiY = logicalDpiY();
}

PdfOpenResult CPDFCtrl::OpenDocument(const QByteArray& data, int page, bool render) {
  CloseDocument();
  const PdfOpenResult result = m_source.Open(data, m_prompt);
  if (result != PdfOpenResult::Opened) {
    if (result == PdfOpenResult::Failed && m_onError) m_onError(m_source.ErrorText());
    viewport()->update();
    return result;
  }
  m_bytes = data;
  m_pageCount = m_source.Document().PageCount();
  m_page = page < 0 ? std::max(0, m_pageCount - 1) : std::clamp(page, 0, std::max(0, m_pageCount - 1));
  if (render) FitPage();
  RecalcLayout();
  emit pageChanged(m_page);
  viewport()->update();
  return result;
}

void CPDFCtrl::CloseDocument() {
  m_source.Close();
  m_bytes.clear();
  m_page = m_pageCount = 0;
  m_pageSize = {-1, -1};
  m_image = {};
  m_imagePage = -1;
  RecalcLayout();
}

bool CPDFCtrl::NextPage() {
  if (!IsDocumentOpen() || m_page + 1 >= m_pageCount) return false;
  ++m_page;
  RecalcLayout();
  emit pageChanged(m_page);
  return true;
}

bool CPDFCtrl::PreviousPage() {
  if (!IsDocumentOpen() || m_page <= 0) return false;
  --m_page;
  RecalcLayout();
  emit pageChanged(m_page);
  return true;
}

void CPDFCtrl::SetZoom(double zoom) {
  m_fitOnLayout = false;
  ApplyZoom(zoom);
}

void CPDFCtrl::ApplyZoom(double zoom) {
  zoom = std::clamp(zoom, m_minZoom, m_maxZoom);
  if (zoom == m_zoom) return;
  m_zoom = zoom;
  RecalcLayout();
  emit zoomChanged(m_zoom);
}

void CPDFCtrl::ZoomStep(int step) { SetZoom(StepPdfZoom(m_zoom, step)); }

void CPDFCtrl::FitPage() {
  if (!IsDocumentOpen()) return;
  EnsureResolution();
  m_fitOnLayout = true;
  ApplyZoom(PdfFitPageZoom(size(), m_source.Document().PagePointSize(m_page), m_dpiX, m_dpiY));
}

void CPDFCtrl::FitWidth() {
  if (!IsDocumentOpen()) return;
  EnsureResolution();
  SetZoom(PdfFitWidthZoom(size(), m_source.Document().PagePointSize(m_page), m_dpiX, m_dpiY,
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
}

void CPDFCtrl::RecalcLayout() {
  if (!IsDocumentOpen()) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->update();
    return;
  }
  EnsureResolution();
  m_pageSize = PdfPageSize(m_zoom, m_source.Document().PagePointSize(m_page), m_dpiX, m_dpiY);
  const PdfLayout layout = LayoutPdfPage(size(), m_pageSize, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  m_left = layout.left;
  m_top = layout.top;
  setHorizontalScrollBarPolicy(layout.horizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(layout.verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  auto apply = [](QScrollBar* bar, int range, int client, double ratio) {
    const int maximum = std::max(0, range - client);
    bar->setRange(0, maximum);
    bar->setPageStep(std::max(1, client));
    bar->setEnabled(maximum > 0);
    bar->setValue(maximum > 0 ? static_cast<int>(std::lround(ratio * maximum)) : 0);
  };
  const QSize client = viewport()->size();
  const double ratioX = m_ratioX, ratioY = m_ratioY;
  apply(horizontalScrollBar(), layout.rangeX, client.width(), ratioX);
  apply(verticalScrollBar(), layout.rangeY, client.height(), ratioY);
  m_ratioX = ratioX;
  m_ratioY = ratioY;
  viewport()->update();
}

QImage& CPDFCtrl::PageImage() {
  const qreal ratio = devicePixelRatioF();
  const QSize wanted = m_pageSize * ratio;
  if (m_imagePage != m_page || m_image.size() != wanted) {
    m_image = m_source.Document().Render(m_page, wanted);
    m_image.setDevicePixelRatio(ratio);
    m_imagePage = m_page;
  }
  return m_image;
}

void CPDFCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), QColor(240, 240, 240));
  if (!IsDocumentOpen() || m_pageSize.width() <= 0) return;
  const QRect page(m_left - horizontalScrollBar()->value(), m_top - verticalScrollBar()->value(), m_pageSize.width(),
                   m_pageSize.height());
  painter.setPen(Qt::black);
  painter.drawRect(page.adjusted(-1, -1, 0, 0));
  painter.fillRect(page, Qt::white);
  painter.drawImage(page.topLeft(), PageImage());
}

void CPDFCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (IsDocumentOpen() && m_fitOnLayout) FitPage();
  RecalcLayout();
}

void CPDFCtrl::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  event->accept();
  if (event->modifiers() & Qt::ControlModifier) {
    SetZoom(WheelPdfZoom(m_zoom, delta));
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() - delta);
}

void CPDFCtrl::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  m_dragging = true;
  m_dragStart = event->position().toPoint();
  viewport()->setCursor(Qt::ClosedHandCursor);
}

void CPDFCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  const QPoint now = event->position().toPoint();
  if (horizontalScrollBar()->isVisible())
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + m_dragStart.x() - now.x());
  if (verticalScrollBar()->isVisible())
    verticalScrollBar()->setValue(verticalScrollBar()->value() + m_dragStart.y() - now.y());
  m_dragStart = now;
}

void CPDFCtrl::mouseReleaseEvent(QMouseEvent*) {
  m_dragging = false;
  viewport()->setCursor(Qt::OpenHandCursor);
}

void CPDFCtrl::leaveEvent(QEvent* event) {
  m_dragging = false;
  viewport()->setCursor(Qt::OpenHandCursor);
  QAbstractScrollArea::leaveEvent(event);
}

void CPDFCtrl::scrollContentsBy(int, int) {
  auto ratio = [](const QScrollBar* bar) { return bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0; };
  m_ratioX = ratio(horizontalScrollBar());
  m_ratioY = ratio(verticalScrollBar());
  viewport()->update();
}
