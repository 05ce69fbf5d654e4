#include "PdfViewer/PdfDocument.h"

#include "utility/LoadedLibrary.h"

std::unique_ptr<IPdfDocument> MakePdfDocument() {
  static CreatePdfDocumentFunction* const create = [] {
    static const zav::CLoadedLibrary module(zav::CLoadedLibrary::BesideUtilityLibrary(kPdfModuleFileName).c_str());
    return module.Get<CreatePdfDocumentFunction>(kCreatePdfDocumentName);
  }();
  return std::unique_ptr<IPdfDocument>(create ? create() : nullptr);
}
