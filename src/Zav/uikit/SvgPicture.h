#pragma once
// Qt SVG lives in a module of its own (libzavsvg.so, beside the program's
// libraries) that is loaded with the first SVG picture drawn: the first paint
// shows none, and a library the program links is mapped and bound at every
// start.
#include <QByteArray>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>

class QIODevice;
class QPainter;
class QString;

namespace zui {

class ISvgPicture {
 public:
  virtual ~ISvgPicture() = default;
  virtual QSize DefaultSize() const = 0;
  virtual void Render(QPainter& painter, const QRectF& bounds) = 0;
};

// The module's one export: the picture of a file (a path or a Qt resource),
// null when it is not a valid picture.
using LoadSvgPictureFunction = ISvgPicture*(const QString& file);
inline constexpr char kLoadSvgPictureName[] = "ZavLoadSvgPicture";
inline constexpr char kSvgModuleFileName[] = "libzavsvg.so";

// Its second: a drawing written as an SVG document of the size to the
// device; false when nothing was written.
using WriteSvgFunction = bool(QIODevice& device, QSize size, const QString& title,
                              const std::function<void(QPainter&)>& draw);
inline constexpr char kWriteSvgName[] = "ZavWriteSvg";

// The picture of the file, from the module loaded at the first call; null
// when the file holds no valid picture or the module cannot be loaded.
std::unique_ptr<ISvgPicture> LoadSvgPicture(const QString& file);

// Whether RecordSvg can write at all: the module loads and exports the writer.
bool CanRecordSvg();
// The drawing as an SVG document; empty when the module cannot be loaded.
QByteArray RecordSvg(QSize size, const QString& title, const std::function<void(QPainter&)>& draw);

} // namespace zui
