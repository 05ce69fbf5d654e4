#pragma once
// The page window of the PDF viewer: one page of one document, rendered by
// the PDF module (PdfDocument.h) and painted by the window itself (grey surround, a black
// frame, the white page), with zoom, fit to the window, scroll bars,
// scrolling by dragging and the mouse wheel. A document that needs a
// password is asked for it again until it is right or the user cancels.
#include "PdfViewer/PdfDocument.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>

// Opens a document from its bytes with the password prompt: asked until the
// password is right or the prompt answers false (cancelled).
enum class PdfOpenResult { Opened, Cancelled, Failed };
using PdfPasswordPrompt = std::function<bool(QString& password)>;

// One opened document and the bytes it reads from. Without the PDF module
// nothing opens, and the error's text says why.
class CPdfSource {
 public:
  PdfOpenResult Open(const QByteArray& data, const PdfPasswordPrompt& prompt);
  // Only while it is open.
  IPdfDocument& Document() { return *m_document; }
  bool IsOpen() const { return m_document && m_document->IsReady(); }
  // The text of the last failure.
  QString ErrorText() const;
  void Close();

 private:
  QByteArray m_data;
  std::unique_ptr<QBuffer> m_buffer;
  std::unique_ptr<IPdfDocument> m_document; // made at the first Open
  bool m_moduleMissing = false;
  IPdfDocument::Error m_error = IPdfDocument::Error::None;
};

class CPDFCtrl : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit CPDFCtrl(QWidget* parent = nullptr);
  ~CPDFCtrl() override;

  // page: -1 the last; render: fit the page to the window, and keep it
  // fitted as the window is laid out until the user picks a zoom (the pane
  // is usually opened only after the document). A failure other
  // than a cancelled password is reported through the error handler.
  PdfOpenResult OpenDocument(const QByteArray& data, int page, bool render);
  void CloseDocument();
  bool IsDocumentOpen() const { return m_source.IsOpen(); }
  IPdfDocument* Document() { return IsDocumentOpen() ? &m_source.Document() : nullptr; }
  const QByteArray& DocumentBytes() const { return m_bytes; }

  int CurrentPage() const { return m_page; }
  int PageCount() const { return m_pageCount; }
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

 signals:
  void zoomChanged(double zoom);
  void pageChanged(int page);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void EnsureResolution();
  void ApplyZoom(double zoom);
  void RecalcLayout();
  QImage& PageImage();

  CPdfSource m_source;
  QByteArray m_bytes;
  int m_page = 0;
  int m_pageCount = 0;
  double m_zoom = 100.0;
  double m_minZoom = 10.0, m_maxZoom = 200.0;
  int m_dpiX = 0, m_dpiY = 0;
  QSize m_pageSize{-1, -1};
  int m_left = 5, m_top = 5;
  double m_ratioX = 0, m_ratioY = 0;
  bool m_dragging = false;
  QPoint m_dragStart;
  bool m_fitOnLayout = true; // fit the page at each layout until the user zooms
  QImage m_image;            // the current page at the current size
  int m_imagePage = -1;
  PdfPasswordPrompt m_prompt;
  std::function<void(const QString&)> m_onError;
};
