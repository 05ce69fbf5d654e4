#pragma once
// Qt's PDF module lives in a module of its own (libzavpdf.so, beside the
// program's libraries) that the viewer loads when it opens its first PDF: Qt
// PDF brings Qt Network with Kerberos and the proxy library, all of which
// would otherwise be bound at every start for a viewer many sessions never
// open.
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>

class QIODevice;
class QString;

class IPdfDocument {
 public:
  enum class Error { None, Unknown, DataNotYetAvailable, FileNotFound, InvalidFileFormat, IncorrectPassword,
                     UnsupportedSecurityScheme };

  virtual ~IPdfDocument() = default;
  // Reads the document from the device (which must outlive it or the next
  // Close) with the password; None when it is ready to show.
  virtual Error Load(QIODevice* device, const QString& password) = 0;
  virtual bool IsReady() const = 0;
  virtual void Close() = 0;
  virtual int PageCount() const = 0;
  virtual QSizeF PagePointSize(int page) const = 0;
  virtual QImage Render(int page, QSize pixels) = 0;
};

// The module's one export: an empty document.
using CreatePdfDocumentFunction = IPdfDocument*();
inline constexpr char kCreatePdfDocumentName[] = "ZavCreatePdfDocument";
inline constexpr char kPdfModuleFileName[] = "libzavpdf.so";

// A document of the module, loaded at the first call; null when the module
// is missing or cannot be loaded.
std::unique_ptr<IPdfDocument> MakePdfDocument();
// Whether the module is there (loaded at the first call); makes no document.
bool PdfModuleAvailable();
