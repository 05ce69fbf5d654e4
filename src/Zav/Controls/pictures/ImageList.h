#pragma once
// A strip of equally sized images, drawn by index: the image lists the
// controls share (check boxes, header images, state buttons). Shared lists
// are handed out as shared pointers, so no control destroys one in use.
#include "uikit/Dc.h"

#include <QImage>

constexpr UINT ILD_NORMAL = 0x0;
constexpr UINT ILD_TRANSPARENT = 0x1;

class CImageList {
 public:
  CImageList() = default;
  CImageList(int cx, int cy) : m_cx(cx), m_cy(cy) {}

  // Adds the images of a strip (its width a multiple of the image width);
  // pixels of the mask colour become transparent (CLR_NONE: none).
  int Add(const QImage& strip, COLORREF mask = CLR_NONE);
  // Adds one image, scaled to the list's size when it differs.
  int AddImage(const QImage& image);

  int GetImageCount() const { return m_count; }
  zui::Size GetImageSize() const { return {m_cx, m_cy}; }
  // The rectangle of one image at the origin (image 0 when it exists).
  zui::Rect GetImageRect() const { return m_count ? zui::Rect(0, 0, m_cx, m_cy) : zui::Rect(); }
  QImage GetImage(int index) const;
  bool Draw(zui::Dc& dc, int index, int x, int y, UINT style = ILD_NORMAL) const;
  bool Draw(QPainter& painter, int index, int x, int y) const;

 private:
  int m_cx = 0;
  int m_cy = 0;
  int m_count = 0;
  QImage m_strip;
};
