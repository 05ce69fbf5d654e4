/*
 * Loads the PDF module once and makes documents through the factory it exports. The pointer is
 * cached even when it is null, so a failed load is not tried again.
 */
#include "PdfViewer/PdfDocument.h"

#include "utility/LoadedLibrary.h"

namespace {

CreatePdfDocumentFunction* ModuleCreate() {
  static CreatePdfDocumentFunction* const create = [] {
    // Static like the pointer taken from it, so the library object lives on after this initialiser
    // returns.
    static const zav::CLoadedLibrary module(zav::CLoadedLibrary::BesideUtilityLibrary(kPdfModuleFileName).c_str());
    return module.Get<CreatePdfDocumentFunction>(kCreatePdfDocumentName);
  }();
  return create;
}

} // namespace

std::unique_ptr<IPdfDocument> MakePdfDocument() {
  CreatePdfDocumentFunction* const create = ModuleCreate();
  return std::unique_ptr<IPdfDocument>(create ? create() : nullptr);
}

bool PdfModuleAvailable() { return ModuleCreate() != nullptr; }
