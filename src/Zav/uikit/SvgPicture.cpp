/*
 * Reaches the SVG module through two functions looked up by name, each once on first need. A
 * failed lookup is remembered as null, so later calls give no picture or an empty document without
 * trying again.
 */
#include "uikit/SvgPicture.h"

#include "utility/LoadedLibrary.h"

#include <QBuffer>

namespace zui {

namespace {
const zav::CLoadedLibrary& SvgModule() {
  static const zav::CLoadedLibrary module(zav::CLoadedLibrary::BesideUtilityLibrary(kSvgModuleFileName).c_str());
  return module;
}
} // namespace

std::unique_ptr<ISvgPicture> LoadSvgPicture(const QString& file) {
  static LoadSvgPictureFunction* const load = SvgModule().Get<LoadSvgPictureFunction>(kLoadSvgPictureName);
  return std::unique_ptr<ISvgPicture>(load ? load(file) : nullptr);
}

namespace {
WriteSvgFunction* SvgWriter() {
  static WriteSvgFunction* const write = SvgModule().Get<WriteSvgFunction>(kWriteSvgName);
  return write;
}
} // namespace

bool CanRecordSvg() { return SvgWriter() != nullptr; }

QByteArray RecordSvg(QSize size, const QString& title, const std::function<void(QPainter&)>& draw) {
  WriteSvgFunction* const write = SvgWriter();
  QByteArray svg;
  QBuffer buffer(&svg);
  // Checked in this order, so draw is not called without a writer. A writer that fails, as it does
  // for an empty size, also gives an empty result.
  if (!write || !buffer.open(QIODevice::WriteOnly) || !write(buffer, size, title, draw)) return {};
  return svg;
}

} // namespace zui
