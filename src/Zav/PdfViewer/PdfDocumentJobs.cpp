#include "PdfViewer/PdfDocumentJobs.h"

#include "PdfViewer/PdfSource.h"
#include "PdfViewer/PdfThread.h"

#include <atomic>

// Shared by the window's side and the jobs; the last job to hold it has
// freed the module's document, so whichever side lets it go last frees
// nothing of the module.
struct CPdfDocumentJobs::State {
  // The newest request of the window: a drawing asked for before it is left out.
  std::atomic<unsigned> newest{0};
  CPdfSource source; // on the PDF thread only
};

CPdfDocumentJobs::CPdfDocumentJobs(HWND window) : m_window(window), m_state(std::make_shared<State>()) {}

CPdfDocumentJobs::~CPdfDocumentJobs() { Close(); }

unsigned CPdfDocumentJobs::Load(const QByteArray& data, const QString& password) {
  const unsigned generation = ++m_generation;
  m_state->newest = generation;
  pdfthread::Post([state = m_state, window = m_window, generation, data, password] {
    if (state->newest != generation) return; // closed or loaded anew meanwhile
    PdfLoaded loaded;
    try {
      loaded.error = state->source.Load(data, password);
      loaded.moduleMissing = loaded.error != IPdfDocument::Error::None && !PdfModuleAvailable();
      if (loaded.error == IPdfDocument::Error::None) {
        IPdfDocument& document = state->source.Document();
        const int count = std::max(0, document.PageCount());
        loaded.pageSizes.reserve(static_cast<std::size_t>(count));
        for (int page = 0; page < count; ++page) loaded.pageSizes.push_back(document.PagePointSize(page));
      }
    } catch (...) {
      // Out of memory for the pages' sizes: the document does not open.
      state->source.Close();
      loaded = PdfLoaded{IPdfDocument::Error::Unknown, false, {}};
    }
    zui::postAppMessage(window, WM_PDF_LOADED, generation, 0,
                        std::make_unique<zui::PayloadOf<PdfLoaded>>(std::move(loaded)));
  });
  return generation;
}

unsigned CPdfDocumentJobs::Render(int page, QSize pixels) {
  const unsigned generation = ++m_generation;
  m_state->newest = generation;
  pdfthread::Post([state = m_state, window = m_window, generation, page, pixels] {
    if (state->newest != generation || !state->source.IsOpen()) return;
    zui::postAppMessage(window, WM_PDF_RENDER_BEGUN, generation, page);
    PdfRendered rendered;
    rendered.page = page;
    try {
      rendered.image = state->source.Document().Render(page, pixels);
    } catch (...) {
      rendered.image = {}; // the window says the page cannot be shown
    }
    zui::postAppMessage(window, WM_PDF_RENDERED, generation, 0,
                        std::make_unique<zui::PayloadOf<PdfRendered>>(std::move(rendered)));
  });
  return generation;
}

void CPdfDocumentJobs::Close() {
  m_state->newest = ++m_generation;
  // The module's document goes on the PDF thread: freeing it takes the module's lock.
  pdfthread::Post([state = m_state] { state->source.Reset(); });
}
