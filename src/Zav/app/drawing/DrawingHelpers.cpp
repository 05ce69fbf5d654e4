/*
 * Provides largely independent helpers that work on their arguments; the only state kept here is
 * the communication time-out. The picture functions build on two routines, BlendColor for mixing
 * and WithoutColour for making a key colour transparent. The font zoom runs through one template
 * that writes a new height to a settings store and reads it back to see whether it took effect.
 */
#include "app/drawing/DrawingHelpers.h"

#include "app/settings/ParameterStore.h"
#include "app/settings/UserSettingsStore.h"
#include "app/desktop/AppWindows.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Resources.h"
#include "utility/Registry.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>

void FitRectKeepAspect(zui::Rect& rect, int left, int top, int right, int bottom, int flags) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return; // no size, no aspect
  const int targetW = right - left, targetH = bottom - top;
  // The smaller ratio makes both sides fit: 200 x 100 into 100 x 100 gives min(0.5, 1.0) = 0.5,
  // hence 100 x 50, and kFitCenterY then places it 25 below the target's top.
  const double scale = std::min(static_cast<double>(targetW) / w, static_cast<double>(targetH) / h);
  const int newW = static_cast<int>(w * scale), newH = static_cast<int>(h * scale);
  int x = left, y = top;
  // Right wins when both horizontal flags are set, as bottom does below; with neither flag the
  // picture stays at the left or top edge.
  if (flags & kFitRight) x = right - newW;
  else if (flags & kFitCenterX) x = left + (targetW - newW) / 2;
  if (flags & kFitBottom) y = bottom - newH;
  else if (flags & kFitCenterY) y = top + (targetH - newH) / 2;
  rect = {x, y, x + newW, y + newH};
}

namespace {
// Integer division rounds the shift towards a: 0 to 255 at 50 percent gives 127, while 255 to 0
// gives 128. At 0 and 100 percent the result is exactly a and b.
int BlendChannel(int a, int b, int percent) { return a - percent * (a - b) / 100; }
} // namespace

void BlendColor(COLORREF base, COLORREF& colour, int percent) {
  colour = RGB(BlendChannel(GetRValue(base), GetRValue(colour), percent),
               BlendChannel(GetGValue(base), GetGValue(colour), percent),
               BlendChannel(GetBValue(base), GetBValue(colour), percent));
}

QImage TintBitmap(const QImage& source, COLORREF colour, int percent) {
  // RGB32 carries no transparency, so the result is opaque whatever the source was.
  QImage target = source.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < target.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = 0; x < target.width(); ++x) {
      // BlendColor overwrites its second argument, so each pixel needs a fresh copy of the colour.
      COLORREF c = colour;
      BlendColor(RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])), c, percent);
      row[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
  }
  return target;
}

void FillRectAlpha(QPainter& painter, int left, int top, int right, int bottom, COLORREF colour) {
  painter.save();
  painter.setOpacity(100.0 / 255.0);
  painter.fillRect(QRect(left, top, right - left, bottom - top), zui::toQColor(colour));
  painter.restore();
}

void BlendBitmap(const QImage& bitmap, QPainter& painter, int left, int top, int right, int bottom) {
  painter.save();
  painter.setOpacity(75.0 / 255.0);
  // Source and target rectangles have the same size, so a larger picture is cropped to its top
  // left part, not scaled down.
  painter.drawImage(QRect(left, top, right - left, bottom - top), bitmap, QRect(0, 0, right - left, bottom - top));
  painter.restore();
}

namespace {
// The picture with the pixels of the transparent colour see-through.
QImage WithoutColour(const QImage& bitmap, COLORREF transparent) {
  // Matching pixels are set to alpha 0, which needs a format with an alpha channel. The comparison
  // itself ignores alpha, so a half-transparent pixel of the key colour matches too.
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) row[x] = 0;
  }
  return image;
}
} // namespace

// Unlike the mask-and-paint of a device context, the caller's picture stays as it was.
void DrawTransparentBitmap(const QImage& bitmap, QPainter& painter, int left, int top, int right, int bottom,
                           COLORREF transparent, int sourceX, int sourceY) {
  painter.drawImage(QPoint(left, top), WithoutColour(bitmap, transparent),
                    QRect(sourceX, sourceY, right - left, bottom - top));
}

QImage CreateMaskBitmap(QImage& bitmap, COLORREF transparent) {
  if (bitmap.isNull()) return QImage();
  // The loop edits pixels as 32-bit values, so any other format is converted first, in the
  // caller's own picture.
  if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32)
    bitmap.convertTo(QImage::Format_ARGB32);
  QImage mask(bitmap.size(), QImage::Format_Mono);
  mask.setColor(0, qRgb(0, 0, 0));
  mask.setColor(1, qRgb(255, 255, 255));
  mask.fill(0);
  const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent)) & 0xFFFFFF;
  for (int y = 0; y < bitmap.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    for (int x = 0; x < bitmap.width(); ++x) {
      if ((row[x] & 0xFFFFFF) != key) continue;
      mask.setPixel(x, y, 1);
      row[x] &= 0xFF000000; // black, keeping the pixel's alpha
    }
  }
  return mask;
}

bool CopyBitmap(const QImage& source, QImage& target) {
  if (source.isNull()) return false;
  target = source.copy(); // detached: changing one leaves the other
  return true;
}

bool CopyBitmapForScreen(const QImage& source, QImage& target) {
  if (source.isNull()) return false;
  target = QPixmap::fromImage(source).toImage();
  return !target.isNull();
}

int PumpPaintMessages() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  return 0;
}

QIcon IconFromBitmap(const QImage& bitmap) {
  if (bitmap.isNull()) return QIcon();
  // Red and blue are equal in 0xFF00FF, so the value means magenta in COLORREF as well as in QRgb
  // byte order.
  return QIcon(QPixmap::fromImage(WithoutColour(bitmap, 0xFF00FF)));
}

QIcon IconFromBitmapResource(UINT resourceId) {
  const QImage bitmap = zui::loadBitmap(resourceId);
  if (bitmap.isNull()) return QIcon();
  return QIcon(QPixmap::fromImage(bitmap.convertToFormat(QImage::Format_RGB32)));
}

int MessageBoxHoldingRepair(const CString& text, UINT type, HWND repairTarget) {
  std::vector<zui::AppMessage> held;
  // The requests must leave the queue before the box opens. Afterwards they are posted in the
  // order they were held, with their payloads moved along; a null target holds nothing.
  if (repairTarget) held = zui::takeAppMessages(repairTarget, WM_ZAV_REPAIR, WM_ZAV_REPAIR);
  const int answer = zui::messageBox(nullptr, QString::fromStdU16String(text.str()), {}, type);
  for (zui::AppMessage& message : held)
    zui::postAppMessage(repairTarget, message.message, message.wParam, message.lParam, std::move(message.payload));
  return answer;
}

namespace {
int g_communicationTimeoutMs = 30000;
} // namespace

int SetAppCommunicationTimeout(int seconds) {
  // A positive argument bypasses the setting. With 0 passed and the setting at 0, the lower bound
  // gives 1 second, so 1000 ms.
  if (seconds <= 0) seconds = std::max<LONG>(1, CRegistry::GetPrivateProfileLong(u"ZAV", u"APPCOMMUNICATIONTIMEOUT", 30));
  g_communicationTimeoutMs = seconds * 1000;
  return g_communicationTimeoutMs;
}
int AppCommunicationTimeoutMs() { return g_communicationTimeoutMs; }

CString InsertAfterBodyTag(const CString& html, const CString& insert) {
  CString lower = html;
  lower.MakeLower();
  // The search runs on the lower-case copy while the cuts are made in the original, so the text
  // keeps its case; the positions fit only because both have the same length.
  const int body = lower.Find(u"<body");
  const int close = body < 0 ? -1 : lower.Find(u'>', body);
  // A body tag that is never closed, or that ends the text, is treated like a missing one.
  if (close < 0 || close + 1 >= html.GetLength()) return insert + html;
  return html.Left(close + 1) + insert + html.Mid(close + 1);
}

CString GetTagContent(const CString& html, const CString& tag) {
  const int open = html.Find((CString(u"<") + tag).str());
  const int close = open < 0 ? -1 : html.Find(u'>', open);
  if (close < 0) return html;
  const int end = html.Find((CString(u"</") + tag).str());
  // Without a closing tag, all text after the opening tag counts as content.
  if (end < 0) return html.Mid(close + 1);
  return end <= close ? CString() : html.Mid(close + 1, end - close - 1);
}

void ChangeFontHeight(LONG& height, bool grow, int step) {
  const bool positive = height > 0;
  LONG magnitude = std::labs(height) + (grow ? step : -step);
  // A height of -12 grown by 1 becomes -13; -27 grown by 1 is clamped back to -27, which Zoom sees
  // as no change.
  magnitude = std::clamp<LONG>(magnitude, 10, 27);
  height = positive ? magnitude : -magnitude;
}

namespace {
template <class Read, class Write>
bool Zoom(Read read, Write write, bool grow) {
  // This has to be a copy: both attempts start from the height before the first write.
  const LOGFONT before = read();
  for (int step = 1; step <= 2; ++step) {
    LOGFONT font = before;
    ChangeFontHeight(font.lfHeight, grow, step);
    write(font);
    // The store may hand back the old height after a write, so a step of 1 is followed by a try
    // with 2. False means that neither changed anything, as at the end of the range.
    if (read().lfHeight != before.lfHeight) return true;
  }
  return false;
}
} // namespace

bool ZoomFont(CParameterStore& store, int fontId, bool grow) {
  return Zoom([&] { return *store.Get_Font(fontId); }, [&](const LOGFONT& font) { store.Put_Font(font, fontId); },
              grow);
}

bool ZoomNevoFont(CUserSettingsStore& store, int fontId, bool grow) {
  return Zoom([&] { return *store.Get_NevoFont(fontId); },
              [&](const LOGFONT& font) { store.Put_NevoFont(font, fontId); }, grow);
}
