#pragma once
// The colours the start-page panes share: their normal look and the greyed
// look of start-page mode (while a login is asked for).
#include "uikit/WinDefs.h"

#include <QImage>

namespace startpage {

constexpr COLORREF kBackground = 0xF7F9F9;
constexpr COLORREF kBackgroundGrey = 0xEAEEEF;
constexpr COLORREF kPanel = 0xE3E8E7;
constexpr COLORREF kHover = 0xDDDDDD;
constexpr COLORREF kInfoText = 0x656768;
constexpr COLORREF kProductText = 0x6E6E6E;
constexpr COLORREF kHoverText = 0x000000;
constexpr COLORREF kGreyText = 0xB0B4B5;
constexpr COLORREF kLink = 0x3333CC;
constexpr COLORREF kGreyLink = 0xB0B4DC;
constexpr COLORREF kTransparent = 0xFF00FF;
constexpr COLORREF kTintTarget = 0xEFF1F1;
constexpr int kTintPercent = 60;

inline COLORREF Background(bool startPageMode) { return startPageMode ? kBackgroundGrey : kBackground; }
// A colour moved percent of the way towards the target.
COLORREF Tint(COLORREF colour, COLORREF target, int percent);
// A picture as the mode shows it: magenta transparent, tinted when greyed.
QImage PictureFor(const QImage& picture, bool startPageMode);

} // namespace startpage
