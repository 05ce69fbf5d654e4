#pragma once
// Font sizes between points and LOGFONT heights at a device's resolution, and
// the display fonts of the normal client and of the monitoring station.
#include "uikit/Font.h"

class QPaintDevice;

// Windows' MulDiv: a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The device's vertical resolution; the screen's without a device, 96 without a screen.
int GetLogPixelsY(const QPaintDevice* device = nullptr);
int FontHeightToPoints(int height, const QPaintDevice* device = nullptr);
int PointsToFontHeight(int points, const QPaintDevice* device = nullptr);
// A null font counts as height -1.
int FontPointsOf(const LOGFONT* font, const QPaintDevice* device = nullptr);
int FontHeightAsPoints(const LOGFONT* font, const QPaintDevice* device = nullptr);
int GetFontHeight(const LOGFONT* font);

// The monitoring station's counterparts of the proportional, fixed and two hit-list fonts.
int MapNevoFontId(int fontId);
LOGFONT GetDisplayFont(int fontId, bool printerVariant, bool monitoring);
LOGFONT GetNoneFont();
bool PrinterUsesDisplayFonts(bool monitoring);
