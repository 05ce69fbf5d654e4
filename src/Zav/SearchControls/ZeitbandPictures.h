#pragma once
// The time band's pictures, drawn once per size: the handles (valid and
// inconsistent), the band between them, the track's end caps and the extra
// end "last, with updates", and the calendar button's picture.
#include <QImage>

enum class ZeitbandPicture {
  FromHandle,             // 15 x 20
  FromHandleInconsistent,
  ToHandle,
  ToHandleInconsistent,
  Band,                   // 72 x 19, stretched between the handles
  LeftCap,                // 18 x 20
  RightCap,               // 18 x 20
  ZuletEnd,               // 18 x 18
  Calendar,               // 16 x 16
};
const QImage& ZeitbandImage(ZeitbandPicture picture);
