#pragma once
// CImageStripAnimation: one frame of a strip of equal frames side by side,
// the waiting indicator of the gallery and the full view. The owner sets the
// fields, advances the frame on its own timer (kTimerId, every kIntervalMs)
// and calls Draw from its painting; the object holds no window, timer or
// picture of its own.
#include "uikit/WinDefs.h"

#include <QImage>
#include <QRect>

class QPainter;

// Message 0xA29A: the loading animation's event was signalled.
constexpr int kPictureListAnimationDone = 0xA29A;

class CImageStripAnimation {
 public:
  static constexpr UINT kWaitStripId = 1101;
  static constexpr int kFrameSize = 48;
  static constexpr int kTimerId = 18;
  static constexpr int kIntervalMs = 90;

  // Draws frame m_nCurFrame modulo m_nFrameCount at (m_nLeft, m_nTop) while
  // shown; the strip's magenta is left transparent.
  void Draw(QPainter* painter) const;
  QRect GetFrameRect() const { return QRect(m_nLeft, m_nTop, m_nFrameWidth, m_nFrameHeight); }
  // What an owner does on starting: the waiting strip, centred in the client area, shown.
  void Start(int clientWidth, int clientHeight);
  // What an owner does on every tick.
  void Step() { m_nCurFrame = (m_nCurFrame + 1) % m_nFrameCount; }

  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
  int m_nCurFrame = 0;
  int m_nFrameCount = 8;
  UINT m_nBitmapID = 0;
  bool m_bShow = false;
};

// The waiting strip: ten 48-pixel slots on magenta, the first eight a ring of
// eight dots whose largest moves on by one each slot, the last two empty.
QImage WaitStripBitmap();
