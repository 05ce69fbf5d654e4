/*
 * Shows a PDF one page at a time in a scroll area and leaves reading and drawing to m_jobs, whose
 * answers come back as messages to onAppMessage. OpenDocument only starts a load; once Loaded has
 * taken the page sizes, painting asks for the drawing of the current page, and its arrival paints
 * again. Jobs carry generation numbers, by which answers for an earlier document, page or size are
 * told apart and dropped. Zoom, fit and page turns meet in RecalcLayout, which sizes the page and
 * the scroll bars and keeps the scroll position as a ratio.
 */
#include "PdfViewer/PDFCtrl.h"

#include "PdfViewer/PdfGeometry.h"
#include "uikit/Strings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr UINT kStringOpening = 22120, kStringDrawing = 22121, kStringTooHeavy = 22122, kStringNotDrawn = 22123;

// A note in the visible part of the area.
void DrawNote(QPainter& painter, const QRect& area, const QRect& visible, UINT stringId) {
  // The 12 pixel margin comes off the visible strip, not the whole page, so the note stays in view
  // while scrolled. With 200 rows visible 176 remain for the text; with 24 or fewer the box is
  // empty and nothing is drawn.
  const QRect box = area.intersected(visible).adjusted(12, 12, -12, -12);
  if (box.isEmpty()) return;
  painter.setPen(QColor(90, 90, 90));
  painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, zui::loadString(stringId));
}

} // namespace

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
  m_jobs = std::make_unique<CPdfDocumentJobs>(zui::windowId(this));
}

CPDFCtrl::~CPDFCtrl() = default;

// Reads the resolution at first need; a value above zero marks it as read, and later calls keep
// it.
void CPDFCtrl::EnsureResolution() {
  if (m_dpiX > 0) return;
  m_dpiX = logicalDpiX();
  m_dpiY = logicalDpiY();
}

PdfOpenResult CPDFCtrl::OpenDocument(const QByteArray& data, int page, bool render) {
  // Must come first: it also clears the bytes, the state and the generation that are set below.
  CloseDocument();
  if (!PdfModuleAvailable()) {
    if (m_onError) m_onError(PdfErrorText(IPdfDocument::Error::Unknown, true));
    return PdfOpenResult::Failed;
  }
  m_state = State::Loading;
  // Kept because a load with a password has to start again from the same bytes. Page and fit are
  // only noted here, since the page count is unknown until Loaded.
  m_bytes = data;
  m_openPage = page;
  m_openFit = render;
  m_loadGeneration = m_jobs->Load(data, QString());
  viewport()->update();
  return PdfOpenResult::Pending;
}

void CPDFCtrl::CloseDocument() {
  if (m_state != State::Empty) m_jobs->Close();
  m_state = State::Empty;
  m_loadGeneration = 0;
  m_bytes.clear();
  m_password.clear();
  m_pageSizes.clear();
  m_page = 0;
  m_pageSize = {-1, -1};
  m_deadline.stop();
  // With m_requested at 0, a drawing that arrives after the close matches no request and is
  // dropped in Rendered.
  m_requested = m_running = 0;
  m_requestedPage = m_runningPage = -1;
  m_tooHeavy.clear();
  m_failed.clear();
  m_image = {};
  m_imagePage = -1;
  RecalcLayout();
}

void CPDFCtrl::Loaded(const PdfLoaded& loaded) {
  if (loaded.error == IPdfDocument::Error::None) {
    m_state = State::Ready;
    m_pageSizes = loaded.pageSizes;
    const int last = std::max(0, PageCount() - 1);
    // A negative page means the last one. In a document of 5 pages -1 and 9 both give index 4, and
    // 2 stays 2. The page is settled before FitPage, which computes the zoom from its size.
    m_page = m_openPage < 0 ? last : std::clamp(m_openPage, 0, last);
    if (m_openFit) FitPage();
    // Needed even after FitPage, because ApplyZoom returns without a layout when the zoom comes
    // out unchanged.
    RecalcLayout();
    emit pageChanged(m_page);
    emit documentChanged();
    return;
  }
  if (loaded.error == IPdfDocument::Error::IncorrectPassword) {
    // The prompt runs a loop of its own: the window may be closed or given
    // another document meanwhile, and then this answer is for nothing.
    const QPointer<CPDFCtrl> alive(this);
    const unsigned generation = m_loadGeneration;
    // The prompt edits a local copy, so nothing is written to the control if it is destroyed
    // meanwhile.
    QString password = m_password;
    const bool again = m_prompt && m_prompt(password);
    if (!alive || generation != m_loadGeneration) return;
    if (again) {
      m_password = password;
      // The state stays Loading and the new generation is awaited. Another wrong password leads
      // back to the prompt, until the document opens or the prompt is declined.
      m_loadGeneration = m_jobs->Load(m_bytes, password);
      return;
    }
    CloseDocument();
    emit documentChanged();
    return;
  }
  const QString text = PdfErrorText(loaded.error, loaded.moduleMissing);
  CloseDocument();
  emit documentChanged();
  // The handler is called last, when the control is already empty and its listeners have been
  // told.
  if (m_onError) m_onError(text);
}

// A load answer must match the current load exactly, while a drawing must be numbered after it. If
// the load is 7, drawings 8 and 9 belong to this document and a late 5 comes from an earlier one.
LRESULT CPDFCtrl::onAppMessage(zui::AppMessage& message) {
  const auto generation = static_cast<unsigned>(message.wParam);
  switch (message.message) {
    case WM_PDF_LOADED:
      if (auto* loaded = message.payloadAs<PdfLoaded>(); loaded && generation == m_loadGeneration &&
                                                          m_state == State::Loading)
        Loaded(*loaded);
      return 0;
    case WM_PDF_RENDER_BEGUN:
      // The time runs from the start of the drawing, not while it waits behind another.
      if (m_state == State::Ready && generation > m_loadGeneration) {
        m_running = generation;
        m_runningPage = static_cast<int>(message.lParam);
        m_deadline.start(m_renderTimeoutMs, this);
      }
      return 0;
    case WM_PDF_RENDERED:
      if (auto* rendered = message.payloadAs<PdfRendered>(); rendered && generation > m_loadGeneration)
        Rendered(generation, *rendered);
      return 0;
    default: return 0;
  }
}

// The drawing under way and the one wanted are tracked apart. If drawing 8 is running when the
// user turns the page and 9 is requested, the result of 8 stops the deadline but is dropped, and 9
// is shown.
void CPDFCtrl::Rendered(unsigned generation, PdfRendered& rendered) {
  if (generation == m_running) {
    m_deadline.stop();
    m_running = 0;
    m_runningPage = -1;
  }
  // A drawing for a page or size no longer asked for, or given up on, is dropped.
  if (generation != m_requested) return;
  m_requested = 0;
  if (rendered.image.isNull()) {
    // Remembered until the document is closed; otherwise each repaint would request the failing
    // page again.
    m_failed.insert(rendered.page);
  } else {
    m_image = std::move(rendered.image);
    m_imagePage = rendered.page;
    // The size asked for is stored, not the image's own, because WantedPixels is compared with it
    // to decide whether a new drawing is due.
    m_imagePixels = m_requestedPixels;
  }
  viewport()->update();
  if (m_imagePage == rendered.page) emit pageDrawn(rendered.page);
}

void CPDFCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_deadline.timerId()) return QAbstractScrollArea::timerEvent(event);
  m_deadline.stop();
  // The PDF module cannot be stopped: the drawing runs on, its result is
  // dropped and the page is not asked for again.
  m_tooHeavy.insert(m_runningPage);
  // Only a request that is itself the slow drawing is given up. A newer one waiting behind it
  // stays valid and gets its own deadline when it begins.
  if (m_requested == m_running) m_requested = 0;
  m_running = 0;
  m_runningPage = -1;
  viewport()->update();
}

PdfPageState CPDFCtrl::PageState() const {
  if (m_state != State::Ready) return PdfPageState::None;
  if (m_tooHeavy.count(m_page)) return PdfPageState::TooHeavy;
  if (m_failed.count(m_page)) return PdfPageState::Failed;
  // An image of the right page at another size still counts as Drawing, although paintEvent shows
  // it scaled.
  return m_imagePage == m_page && m_imagePixels == WantedPixels() ? PdfPageState::Shown : PdfPageState::Drawing;
}

QSizeF CPDFCtrl::PagePoints() const {
  return m_page >= 0 && m_page < PageCount() ? m_pageSizes[static_cast<std::size_t>(m_page)] : QSizeF();
}

QSize CPDFCtrl::WantedPixels() const {
  if (m_pageSize.width() <= 0 || m_pageSize.height() <= 0) return {};
  // Layout works in logical pixels, drawing in device pixels: a page of 600 by 800 at a ratio of
  // 1.5 passes 900 by 1200 to PdfRenderPixels.
  const qreal ratio = devicePixelRatioF();
  return PdfRenderPixels(QSize(static_cast<int>(m_pageSize.width() * ratio), static_cast<int>(m_pageSize.height() * ratio)));
}

// Runs on each paint of a page, so it must do nothing when the fitting image is there or the same
// request is pending. A new request replaces m_requested, which makes the earlier result unwanted.
void CPDFCtrl::RequestPage() {
  if (m_state != State::Ready || m_tooHeavy.count(m_page) || m_failed.count(m_page)) return;
  const QSize pixels = WantedPixels();
  if (pixels.isEmpty() || (m_imagePage == m_page && m_imagePixels == pixels)) return;
  if (m_requested != 0 && m_requestedPage == m_page && m_requestedPixels == pixels) return;
  m_requestedPage = m_page;
  m_requestedPixels = pixels;
  m_requested = m_jobs->Render(m_page, pixels);
}

bool CPDFCtrl::NextPage() {
  // On the last of 3 pages m_page is 2, and 2 + 1 >= 3 returns false without a signal, so the
  // caller can tell that no page was turned.
  if (!IsDocumentOpen() || m_page + 1 >= PageCount()) return false;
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
  // A zoom set this way ends the automatic refit on resize. FitPage calls ApplyZoom directly to
  // keep it, while FitWidth comes through here and so fits just once.
  m_fitOnLayout = false;
  ApplyZoom(zoom);
}

void CPDFCtrl::ApplyZoom(double zoom) {
  zoom = std::clamp(zoom, m_minZoom, m_maxZoom);
  // Compared after clamping, so zooming in further at m_maxZoom causes neither a layout nor a
  // signal.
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
  // Uses the size of the whole control, not the viewport, which shrinks when scroll bars appear.
  ApplyZoom(PdfFitPageZoom(size(), PagePoints(), m_dpiX, m_dpiY));
}

void CPDFCtrl::FitWidth() {
  if (!IsDocumentOpen()) return;
  EnsureResolution();
  SetZoom(PdfFitWidthZoom(size(), PagePoints(), m_dpiX, m_dpiY, style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
}

void CPDFCtrl::RecalcLayout() {
  if (!IsDocumentOpen()) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->update();
    return;
  }
  EnsureResolution();
  m_pageSize = PdfPageSize(m_zoom, PagePoints(), m_dpiX, m_dpiY);
  const PdfLayout layout = LayoutPdfPage(size(), m_pageSize, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  m_left = layout.left;
  m_top = layout.top;
  setHorizontalScrollBarPolicy(layout.horizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(layout.verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  auto apply = [](QScrollBar* bar, int range, int client, double ratio) {
    // A range of 1000 in a client of 400 gives a maximum of 600, and a ratio of 0.5 puts the bar
    // at 300. A page that fits gives 0 and a disabled bar.
    const int maximum = std::max(0, range - client);
    bar->setRange(0, maximum);
    bar->setPageStep(std::max(1, client));
    bar->setEnabled(maximum > 0);
    bar->setValue(maximum > 0 ? static_cast<int>(std::lround(ratio * maximum)) : 0);
  };
  // Read only after the bar policies are set, since a visible bar takes room from the viewport.
  const QSize client = viewport()->size();
  // Changing the bars can call scrollContentsBy, which overwrites both ratios. They are saved here
  // and put back below, so a page zoomed out until it fits returns to its old position when
  // enlarged again.
  const double ratioX = m_ratioX, ratioY = m_ratioY;
  apply(horizontalScrollBar(), layout.rangeX, client.width(), ratioX);
  apply(verticalScrollBar(), layout.rangeY, client.height(), ratioY);
  m_ratioX = ratioX;
  m_ratioY = ratioY;
  viewport()->update();
}

void CPDFCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QRect visible = viewport()->rect();
  painter.fillRect(visible, QColor(240, 240, 240));
  if (m_state == State::Loading) return DrawNote(painter, visible, visible, kStringOpening);
  if (!IsDocumentOpen() || m_pageSize.width() <= 0) return;
  const QRect page(m_left - horizontalScrollBar()->value(), m_top - verticalScrollBar()->value(), m_pageSize.width(),
                   m_pageSize.height());
  painter.setPen(Qt::black);
  // The outline lies just outside the page: for columns 0 to 99 it falls on -1 and 100, where the
  // white fill does not cover it.
  painter.drawRect(page.adjusted(-1, -1, 0, 0));
  painter.fillRect(page, Qt::white);
  if (m_tooHeavy.count(m_page)) return DrawNote(painter, page, visible, kStringTooHeavy);
  if (m_failed.count(m_page)) return DrawNote(painter, page, visible, kStringNotDrawn);
  // The page's last drawing stands in, scaled, while it is drawn at its new size.
  if (m_imagePage == m_page) painter.drawImage(QRectF(page), m_image);
  else DrawNote(painter, page, visible, kStringDrawing);
  // Asking from the paint means that a page turned past before it is painted costs no drawing.
  RequestPage();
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
  // One ordinary wheel notch is 120, so it scrolls 120 pixels; a positive delta moves towards the
  // top.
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
  // Mouse tracking is on, so moves arrive without a button held too.
  if (!m_dragging) return;
  const QPoint now = event->position().toPoint();
  if (horizontalScrollBar()->isVisible())
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + m_dragStart.x() - now.x());
  if (verticalScrollBar()->isVisible())
    verticalScrollBar()->setValue(verticalScrollBar()->value() + m_dragStart.y() - now.y());
  // Each move counts from the last one. Going from x 100 to 90 adds 10 to the bar, and the page
  // follows the pointer.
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
  // A bar at 300 of 600 is kept as 0.5 and lands at 600 when zooming raises the maximum to 1200.
  // Without a range the ratio is 0, which avoids dividing by zero.
  auto ratio = [](const QScrollBar* bar) { return bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0; };
  m_ratioX = ratio(horizontalScrollBar());
  m_ratioY = ratio(verticalScrollBar());
  viewport()->update();
}
