#pragma once
// What a copied visualisation holds besides its picture: the legend text of
// the clusters or of the time slices in the program's markup, and the RTF
// that carries the picture as PNG with that legend.
#include "middleware/interfaces/IZavSuche.h"

#include <QByteArray>
#include <QString>

#include <string>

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

} // namespace zvisexp
