/*
 * Writes a view's picture beside the target's file and then, if asked for, the description into
 * that file. The name of a saved picture is collected in written and handed to WriteText. The text
 * steps run in a fixed order, from Open to ConvertToDocx, and a negative step skips the later ones
 * and becomes the result.
 */
#include "SearchPanes/VisualisationSave.h"

#include "Output/OutputTarget.h"
#include "Output/TripStringFormatterRTF.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace zvisexp {

int SaveViewAs(COutputTarget& target, IGenericVisualisationWnd* view, QSize viewSize, const QString& legend) {
  COutputOptions& options = target.Options();
  const QString path = options.targetPath;
  if (path.isEmpty()) return -1;
  int result = 0;
  std::vector<CString> written;
  const int width = static_cast<int>(options.VisSize);
  if (view && width >= 1 && viewSize.width() > 0 && viewSize.height() > 0) {
    const QFileInfo file(path);
    // Just the last suffix is replaced: "a.b.txt" leads to "a.b.bmp".
    const QString pictureName = file.dir().filePath(file.completeBaseName() + QStringLiteral(".bmp"));
    const CString picture(pictureName.toStdU16String());
    // A width of 100 for a view of 2000 by 10 would give a height of 0, and an image without
    // height cannot be painted; hence at least 1.
    const int height = std::max(1, width * viewSize.height() / viewSize.width());
    const QFileInfo existing(pictureName);
    if (existing.exists() && !existing.isFile()) {
      // Only a regular file is replaced: a folder or device of that name is an error, not a question.
      target.AddError(CString(zui::loadString(302).toStdU16String()), EISDIR, picture);
      result = -1;
    } else if (target.ConfirmOverwrite(picture)) {
      // If the user declines, only the picture is skipped: result stays 0 and the text is still
      // written.
      QImage image(width, height, QImage::Format_RGB32);
      image.fill(zui::toQColor(view->GetBackColor()));
      {
        QPainter painter(&image);
        zui::Dc dc(painter);
        const zui::Rect whole(0, 0, width, height);
        view->DrawToDC(&dc, &view->m_formatter, &whole);
      }
      // The picture writer leaves errno alone unless opening the file failed:
      // cleared first, an unknown cause is told as a write error, not as an
      // older call's error.
      errno = 0;
      if (image.save(pictureName, "BMP")) {
        // Only a picture that was saved is listed, so WriteText is not given one that failed.
        written.push_back(picture);
      } else {
        target.AddError(CString(zui::loadString(302).toStdU16String()), errno != 0 ? errno : EIO, picture);
        result = -1;
      }
    }
  }
  if (!options.VisText) return result;
  // As options is a reference, the default is set in the target's own options before Open is
  // called.
  if (options.formats.isEmpty()) options.formats = QStringList{QStringLiteral("txt")};
  CTripStringFormatterRTF formatter;
  const CString file(path.toStdU16String());
  const CString title(zui::loadString(303).toStdU16String());
  int step = target.Open(file, &formatter);
  if (step == kOutputDeclined) return step;
  if (step >= 0) step = target.WriteText(&formatter, CString(legend.toStdU16String()), &written, false, title, 0);
  if (step >= 0) step = target.WriteEnd(&formatter, title);
  if (step >= 0) step = target.ConvertToDocx(file);
  return step;
}


} // namespace zvisexp
