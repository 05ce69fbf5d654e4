#pragma once
// One document of the viewer, kept on the PDF thread (PdfThread.h): it is
// read there from its bytes and its pages are drawn there; each result is
// posted to the window as a message whose wParam is the generation of its
// request. A drawing not yet begun when a newer one is asked for is left
// out; one under way runs to its end and comes back with its old
// generation, which the window drops. Nothing here waits for the thread.
#include "PdfViewer/PdfDocument.h"
#include "uikit/AppMessage.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

constexpr UINT WM_PDF_LOADED = 0xA2D0;       // payload PdfLoaded
constexpr UINT WM_PDF_RENDER_BEGUN = 0xA2D1; // the drawing has begun; lParam its page
constexpr UINT WM_PDF_RENDERED = 0xA2D2;     // payload PdfRendered

struct PdfLoaded {
  IPdfDocument::Error error = IPdfDocument::Error::None;
  bool moduleMissing = false;
  std::vector<QSizeF> pageSizes; // points, one per page
};

struct PdfRendered {
  int page = -1;
  QImage image; // null when the page could not be drawn
};

class CPdfDocumentJobs {
 public:
  explicit CPdfDocumentJobs(HWND window);
  // Closes the document (on the PDF thread).
  ~CPdfDocumentJobs();
  CPdfDocumentJobs(const CPdfDocumentJobs&) = delete;
  CPdfDocumentJobs& operator=(const CPdfDocumentJobs&) = delete;

  // Each returns the generation its result will carry.
  unsigned Load(const QByteArray& data, const QString& password);
  unsigned Render(int page, QSize pixels);
  // Drops the document; results still on their way carry old generations.
  void Close();

 private:
  struct State;
  HWND m_window;
  std::shared_ptr<State> m_state;
  unsigned m_generation = 0;
};
