// The PDF module: a document of Qt's PDF module behind IPdfDocument.
#include "PdfViewer/PdfDocument.h"

#include <QPdfDocument>

namespace {

class CQtPdfDocument final : public IPdfDocument {
 public:
  Error Load(QIODevice* device, const QString& password) override {
    // The password has to be set before the load, because Qt uses it while opening the document.
    m_document.setPassword(password);
    m_document.load(device);
    return Translated(m_document.error());
  }
  bool IsReady() const override { return m_document.status() == QPdfDocument::Status::Ready; }
  void Close() override { m_document.close(); }
  int PageCount() const override { return m_document.pageCount(); }
  QSizeF PagePointSize(int page) const override { return m_document.pagePointSize(page); }
  QImage Render(int page, QSize pixels) override { return m_document.render(page, pixels); }

 private:
  static Error Translated(QPdfDocument::Error error) {
    switch (error) {
      case QPdfDocument::Error::None: return Error::None;
      case QPdfDocument::Error::DataNotYetAvailable: return Error::DataNotYetAvailable;
      case QPdfDocument::Error::FileNotFound: return Error::FileNotFound;
      case QPdfDocument::Error::InvalidFileFormat: return Error::InvalidFileFormat;
      case QPdfDocument::Error::IncorrectPassword: return Error::IncorrectPassword;
      case QPdfDocument::Error::UnsupportedSecurityScheme: return Error::UnsupportedSecurityScheme;
      // Catches Qt's own Unknown and any value without a case above, so callers see only the
      // errors of IPdfDocument.
      default: return Error::Unknown;
    }
  }

  QPdfDocument m_document;
};

} // namespace

// Gives the definition below C linkage and default visibility. The unmangled name must stay equal
// to kCreatePdfDocumentName, by which the program looks it up; a mismatch would show only at run
// time, as a module that cannot be used.
extern "C" __attribute__((visibility("default"))) IPdfDocument* ZavCreatePdfDocument();

// Ownership passes to the caller; MakePdfDocument puts the pointer into a unique_ptr.
IPdfDocument* ZavCreatePdfDocument() { return new CQtPdfDocument; }
