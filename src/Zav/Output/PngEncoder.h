#pragma once
// An opaque picture as PNG, written straight through zlib: 8-bit RGB, every
// row unfiltered, deflated at zlib's fastest level. Pictures of charts are
// mostly flat background, where libpng's trial of five filters on every row
// (Qt's PNG writer) costs three times the deflate itself and packs them no
// smaller.
#include <QByteArray>

class QImage;

namespace zout {

// Empty for a null picture or when zlib fails; an alpha channel is dropped.
QByteArray EncodeOpaquePng(const QImage& picture);

} // namespace zout
