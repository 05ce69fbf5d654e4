#pragma once
// The picture list's bitmaps by resource id: the type icons of entries
// without a thumbnail, the play mark of a video, the loading animation's
// strip and the hint shown when no hit has a picture. A registered image of
// the id wins; otherwise the built-in artwork is drawn (magenta is the
// transparent colour of the icons and the strip, black that of the play mark).
#include "uikit/WinDefs.h"

#include <QImage>

constexpr UINT IDB_PL_PLAY_MARK = 950;      // 40 x 40, a white triangle on black
constexpr UINT IDB_PL_HINT = 1014;          // 510 x 287
constexpr UINT IDB_PL_ANIMATION = 1101;     // ten 48 x 48 frame places, eight used
constexpr UINT IDB_PL_ARTICLE = 1121;       // a document
constexpr UINT IDB_PL_AUDIO = 1123;         // a loudspeaker
constexpr UINT IDB_PL_PDF = 1128;
constexpr UINT IDB_PL_TEXT = 1129;
constexpr UINT IDB_PL_WRI = 1131;
constexpr UINT IDB_PL_XLS = 1132;
constexpr UINT IDB_PL_HTML = 1837;

constexpr int kAnimationFrameSize = 48;
constexpr int kAnimationFrames = 8;

QImage PictureListBitmap(UINT id);
// A picture whose thumbnail has not come (or cannot be had): a framed landscape.
QImage PictureFallbackIcon();
