#pragma once
// Buttons drawn wholly from a strip of state images: index = (checked ? 4 : 0)
// + state, the state 0 normal, 1 hot (or held with the cursor outside), 2 held
// with the cursor inside, 3 disabled. CZavStretchBmpButton stretches its
// images to the button's height keeping the edge rows; CExpandButton draws
// the expand/collapse look.
#include "Controls/buttons/Buttons.h"
#include "Controls/pictures/ImageList.h"

class CStateButton : public CZavButton {
  Q_OBJECT
 public:
  explicit CStateButton(QWidget* parent = nullptr) : CZavButton(parent) {}
  // Loads a bitmap resource cut into n images (nothing for 0 arguments).
  virtual void LoadStateBitmap(UINT bitmapId, int count);
  virtual void SetStateBitmap(const QImage& strip, int count);
  // The image index the state scheme gives now.
  int GetStateImageIndex() const;
  const CImageList& StateImages() const { return m_images; }
  void SetAlignment(UINT bsStyle) { m_alignment = bsStyle; }

  COLORREF m_bkColor = CLR_NONE; // fill behind the image; CLR_NONE: none

 protected:
  void DrawItem(zui::Dc& dc, const zui::Rect& rect) override;

  CImageList m_images;
  zui::Rect m_imageRect;
  UINT m_alignment = 0;
};

class CZavStretchBmpButton : public CStateButton {
  Q_OBJECT
 public:
  explicit CZavStretchBmpButton(QWidget* parent = nullptr) : CStateButton(parent) {}
  void SetStateBitmap(const QImage& strip, int count) override;
  void SetOverlayBitmap(UINT bitmapId) { m_overlayBitmap = bitmapId, update(); }
  // Builds the images for a button of that size (nothing when built for it).
  void BuildStretchedImages(const zui::Rect& rect);
  const CImageList& StretchedImages() const { return m_stretched; }

  int m_topMarginRows = 1;
  int m_bottomMarginRows = 1;

 protected:
  void DrawItem(zui::Dc& dc, const zui::Rect& rect) override;

 private:
  CImageList m_stretched;
  zui::Rect m_builtFor;
  UINT m_overlayBitmap = 0;
  QImage m_strip;
  int m_count = 0;
};

class CExpandButton : public CStateButton {
  Q_OBJECT
 public:
  explicit CExpandButton(QWidget* parent = nullptr);
  COLORREF m_checkedFill = RGB(255, 255, 255);
  COLORREF m_uncheckedFill = RGB(255, 255, 255);
  int m_imageColumn = 0;

 protected:
  void DrawItem(zui::Dc& dc, const zui::Rect& rect) override;
};
