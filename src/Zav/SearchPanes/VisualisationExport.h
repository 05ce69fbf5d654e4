#pragma once
// What a copied visualisation holds besides its picture: the legend text of
// the clusters or of the time slices in the program's markup, and the RTF
// that carries the picture as PNG with that legend.
#include "middleware/interfaces/IZavSuche.h"

#include <QByteArray>
#include <QMimeData>
#include <QSize>
#include <QString>

#include <memory>
#include <string>

class IGenericVisualisationWnd;
class QImage;

namespace zvisexp {

constexpr int kClusterForm = 1;
constexpr int kTimeForm = 0;

// One line per cluster (kClusterForm) or per time slice of search (kTimeForm):
// the hit count right-aligned in four, "Article" or "Articles", and the
// cluster's description or the slice's label on one line. Empty for another
// form or without a search; a failed read throws _com_error.
QString BuildVisualisationText(IZavSuche* search, int form);

// The picture group of the RTF: its goal width is 10000 twips and its height
// in the view's proportion; the bytes in upper-case hex, a blank before the
// first and before every 40th. Empty without bytes or without a width.
std::string RtfPictureGroup(const QByteArray& png, int viewWidth, int viewHeight);
// The document start, the picture group, the legend's body and the end, as 8-bit text.
std::string ClipboardRtf(const std::u16string& header, const std::string& picture, const std::u16string& body);

// The picture as PNG: the views are opaque and their flat areas pack nearly
// as small at zlib's fastest level, unfiltered, as at the default with
// libpng's filters, which take several times as long.
QByteArray EncodePng(const QImage& picture);

// The legend in the program's markup as plain text (UTF-16, lines ended by
// line feeds), and as the RTF document holding the picture (PNG of size).
QString LegendPlainText(const QString& legend);
QByteArray LegendRtf(const QString& legend, const QByteArray& png, QSize size);

// What a copy of the view at size puts on the clipboard: its picture as PNG
// and as SVG (caption: the SVG's title), and with a legend in the program's
// markup that legend as plain text and the RTF holding picture and legend.
// Null for an empty size. Everything is painted and encoded at once; the
// dialog's Copy puts the lazy form (VisualisationCopyData.h) on the clipboard.
std::unique_ptr<QMimeData> CopyOfView(IGenericVisualisationWnd& view, QSize size, const QString& caption,
                                      const QString& legend);

} // namespace zvisexp
