#pragma once
// A copied visualisation on the clipboard that makes its formats only when a
// paste asks: the desktop clipboard moves data only then, and painting and
// compressing the picture takes far longer than the copy command should.
// It holds the view's picture and the legend as they were at the copy, so a
// view changed or closed since still pastes the copied picture.
#include "Visualisation/VisualisationPicture.h"

#include <QByteArray>
#include <QMimeData>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class IGenericVisualisationWnd;

namespace zvisexp {

class CVisualisationCopyData : public QMimeData {
 public:
  // picture: not null. legend: in the program's markup, empty for none.
  CVisualisationCopyData(std::unique_ptr<IVisualisationPicture> picture, QString caption, QString legend);
  ~CVisualisationCopyData() override;

  // The formats of the eager copy, in its order: image/png, image/svg+xml
  // (while the SVG module loads), and with a legend text/plain, text/rtf and
  // application/rtf.
  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

  // Makes every format now and lets the picture go. At the program's end Qt
  // hands the clipboard to the desktop's clipboard manager after the
  // application's own objects (the fonts the picture paints with) are gone,
  // so the formats are made while they still exist.
  void MakeAllFormats();

 protected:
  // Each format is made at its first request and kept; the PNG once for the
  // image and the RTF. Qt asks on the UI thread; a failure gives empty data.
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  const QByteArray& Png() const;
  const QByteArray& Svg() const;
  const QByteArray& Rtf() const;
  const QString& Text() const;

  std::unique_ptr<IVisualisationPicture> m_picture; // null once every format is made
  const QSize m_size; // the picture's, kept for a format asked for after it is let go
  const QString m_caption;
  const QString m_legend;
  mutable std::optional<QByteArray> m_png, m_svg, m_rtf;
  mutable std::optional<QString> m_text;
};

// The copy the dialog's Copy puts on the clipboard: the view's picture taken
// now, its formats made at the paste (byte for byte those of CopyOfView).
// Null for an empty size.
std::unique_ptr<QMimeData> LazyCopyOfView(IGenericVisualisationWnd& view, QSize size, const QString& caption,
                                          const QString& legend);

} // namespace zvisexp
