#pragma once
// Drawing and window helpers shared by buttons, picture lists, the start page
// and the monitoring windows: fitting pictures, colour blends, transparent
// and semi-transparent drawing, icons from pictures, message boxes that hold
// back the connection repair, small HTML edits and the font zoom of the hit
// lists. User-interface thread only.
#include "platform/CString.h"
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QIcon>
#include <QImage>

class QPainter;
class CParameterStore;
class CUserSettingsStore;

// Placement flags of FitRectKeepAspect.
constexpr int kFitCenterX = 1, kFitRight = 2, kFitCenterY = 4, kFitBottom = 8;

// rect: in the picture's size, out the largest rectangle of that aspect that
// fits the target, placed by the flags (pictures are enlarged as well).
void FitRectKeepAspect(zui::Rect& rect, int left, int top, int right, int bottom, int flags);
// colour becomes base + (colour - base) * percent / 100 per channel.
void BlendColor(COLORREF base, COLORREF& colour, int percent);
// A copy of the source with every pixel blended towards the colour.
QImage TintBitmap(const QImage& source, COLORREF colour, int percent);
// The rectangle covered by the colour at opacity 100 of 255.
void FillRectAlpha(QPainter& painter, int left, int top, int right, int bottom, COLORREF colour);
// The picture drawn into the rectangle at opacity 75 of 255.
void BlendBitmap(const QImage& bitmap, QPainter& painter, int left, int top, int right, int bottom);
// The picture drawn without the pixels of the transparent colour.
void DrawTransparentBitmap(const QImage& bitmap, QPainter& painter, int left, int top, int right, int bottom,
                           COLORREF transparent, int sourceX = 0, int sourceY = 0);
// A one-bit mask of the picture's size: 1 where the picture has the
// transparent colour, 0 elsewhere. Those pixels of the picture turn black, so
// that mask and picture combine as a transparent drawing does.
QImage CreateMaskBitmap(QImage& bitmap, COLORREF transparent);
// A picture of its own in the source's format; false for no picture.
bool CopyBitmap(const QImage& source, QImage& target);
// The same in the screen's own format.
bool CopyBitmapForScreen(const QImage& source, QImage& target);
// Paints every window of this thread whose repaint is waiting; returns 0.
int PumpPaintMessages();
// An icon of the picture with magenta (0xFF00FF) transparent.
QIcon IconFromBitmap(const QImage& bitmap);
// An icon of a picture of the program's resources with every pixel opaque;
// null when there is no such picture.
QIcon IconFromBitmapResource(UINT resourceId);

// A message box during which no connection repair (0xA44F) of one window
// (the main frame) runs: its waiting repair requests are held and posted
// again afterwards.
int MessageBoxHoldingRepair(const CString& text, UINT type, HWND repairTarget);
// The time an outgoing call of an automation server may take before the
// program reports it busy: [ZAV] APPCOMMUNICATIONTIMEOUT seconds (default 30,
// at least 1) for 0 or less. Returns the delay in milliseconds.
int SetAppCommunicationTimeout(int seconds);
int AppCommunicationTimeoutMs();

// The insert after the opening body tag, or in front of everything without one.
CString InsertAfterBodyTag(const CString& html, const CString& insert);
// The content of the first element of that name (the whole text without one).
CString GetTagContent(const CString& html, const CString& tag);

// The magnitude changes by step and stays between 10 and 27; the sign stays
// (0 counts as negative).
void ChangeFontHeight(LONG& height, bool grow, int step);
bool ZoomFont(CParameterStore& store, int fontId, bool grow);
bool ZoomNevoFont(CUserSettingsStore& store, int fontId, bool grow);
