#pragma once
// The page window of the PDF viewer: one page of one document, painted by
// the window itself (grey surround, a black frame, the white page), with
// zoom, fit to the window, scroll bars, scrolling by dragging and the mouse
// wheel. The document is read and its pages drawn on the PDF thread
// (PdfDocumentJobs.h): the window shows a note until a page is there, keeps
// a drawing that runs over its time from ever showing (the page says so
// instead and is not drawn again), and drops what arrives for a page or a
// document no longer shown. A document that needs a password is asked for
// it again until it is right or the user cancels.
#include "PdfViewer/PdfDocumentJobs.h"
#include "PdfViewer/PdfSource.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <set>
#include <vector>

// How long one page may take to draw before the window gives up on it.
constexpr int kPdfRenderTimeoutMs = 5000;

// What the window shows of its current page.
enum class PdfPageState { None, Drawing, Shown, TooHeavy, Failed };

class CPDFCtrl : public QAbstractScrollArea, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  explicit CPDFCtrl(QWidget* parent = nullptr);
  ~CPDFCtrl() override;

  // page: -1 the last; render: fit the page to the window, and keep it
  // fitted as the window is laid out until the user picks a zoom (the pane
  // is usually opened only after the document). Pending while the document
  // is read; documentChanged tells when that ends. A failure other than a
  // cancelled password is reported through the error handler.
  PdfOpenResult OpenDocument(const QByteArray& data, int page, bool render);
  void CloseDocument();
  // Read and shown (pages, zoom and printing work on it).
  bool IsDocumentOpen() const { return m_state == State::Ready; }
  // Being read or shown.
  bool HoldsDocument() const { return m_state != State::Empty; }
  const QByteArray& DocumentBytes() const { return m_bytes; }
  // The password the shown document opened with.
  const QString& DocumentPassword() const { return m_password; }

  int CurrentPage() const { return m_page; }
  int PageCount() const { return static_cast<int>(m_pageSizes.size()); }
  PdfPageState PageState() const;
  // The size of the current page's drawing (empty before it is there), and
  // whether a drawing of this window runs on the PDF thread.
  QSize DrawnPixels() const { return m_imagePage == m_page ? m_imagePixels : QSize(); }
  bool IsDrawingUnderWay() const { return m_running != 0; }
  bool NextPage();
  bool PreviousPage();
  double Zoom() const { return m_zoom; }
  // A zoom the user picked: the page no longer follows the window's size.
  void SetZoom(double zoom);
  void SetZoomLimits(double minimum, double maximum) { m_minZoom = minimum, m_maxZoom = maximum; }
  void ZoomStep(int step);
  void FitPage();
  void FitWidth();
  QSize PageSize() const { return m_pageSize; }

  void SetPasswordPrompt(PdfPasswordPrompt prompt) { m_prompt = std::move(prompt); }
  void SetErrorHandler(std::function<void(const QString&)> handler) { m_onError = std::move(handler); }
  // The resolution of the window's screen (tests fix it).
  void SetResolution(int dpiX, int dpiY) { m_dpiX = dpiX, m_dpiY = dpiY; }
  void SetRenderTimeout(int ms) { m_renderTimeoutMs = ms; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 signals:
  void zoomChanged(double zoom);
  void pageChanged(int page);
  // Reading the document ended: opened, failed or cancelled.
  void documentChanged();
  // A page's drawing is shown.
  void pageDrawn(int page);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  enum class State { Empty, Loading, Ready };
  void EnsureResolution();
  void ApplyZoom(double zoom);
  void RecalcLayout();
  QSizeF PagePoints() const;
  // The pixels the current page is drawn into (capped); empty without a page.
  QSize WantedPixels() const;
  // Asks the PDF thread for the current page unless it is shown or on its way.
  void RequestPage();
  void Loaded(const PdfLoaded& loaded);
  void Rendered(unsigned generation, PdfRendered& rendered);

  std::unique_ptr<CPdfDocumentJobs> m_jobs;
  State m_state = State::Empty;
  QByteArray m_bytes;
  QString m_password;
  unsigned m_loadGeneration = 0;
  int m_openPage = 0;
  bool m_openFit = false;
  std::vector<QSizeF> m_pageSizes;
  int m_page = 0;
  double m_zoom = 100.0;
  double m_minZoom = 10.0, m_maxZoom = 200.0;
  int m_dpiX = 0, m_dpiY = 0;
  QSize m_pageSize{-1, -1};
  int m_left = 5, m_top = 5;
  double m_ratioX = 0, m_ratioY = 0;
  bool m_dragging = false;
  QPoint m_dragStart;
  bool m_fitOnLayout = true; // fit the page at each layout until the user zooms
  // The drawing asked for (generation 0: none on its way) and the one the PDF thread runs.
  unsigned m_requested = 0;
  int m_requestedPage = -1;
  QSize m_requestedPixels;
  unsigned m_running = 0;
  int m_runningPage = -1;
  QBasicTimer m_deadline;
  int m_renderTimeoutMs = kPdfRenderTimeoutMs;
  std::set<int> m_tooHeavy, m_failed; // pages of this document not drawn again
  QImage m_image; // the last drawing of a page, shown scaled while a new size is drawn
  int m_imagePage = -1;
  QSize m_imagePixels;
  PdfPasswordPrompt m_prompt;
  std::function<void(const QString&)> m_onError;
};
