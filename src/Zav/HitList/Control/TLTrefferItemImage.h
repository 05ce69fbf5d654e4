#pragma once
// Image cells of a hit row: CTLTrefferItemImage shows one image of a paint
// manager's image list, aligned in its cell (its text is its tooltip, never
// drawn); CTLTrefferItemButton adds the four button states and the actions of
// the properties and editions buttons; CTLTrefferItemCheck a checked half
// (the pin box); CTLTrefferItemExpand opens and closes the row's preview.
// The marks CTLTrefferItemGelesenHaekchen and CTLTrefferItemMarkFirstDisplay
// show only while their entry is read or newly arrived.
#include "HitList/Control/TLTrefferItem.h"

class CImageList;

// Alignment flags: 1 centre horizontally, 2 right, 4 centre vertically, 8 bottom.
class CTLTrefferItemImage : public CTLTrefferItem {
 public:
  CTLTrefferItemImage(QString name, ITLOwner* owner, UINT imageList, int flags, int image);

  bool SetImageIndex(int index);
  int GetImageIndex() const { return m_image; }
  zui::Rect AlignImage(const zui::Rect& rect) const;
  const zui::Rect& ImageSize() const { return m_imageSize; }

  int GetHeight(TLDrawContext& context, bool remeasure) override;
  int Draw(TLDrawContext& context) override;
  CTLTrefferItem* HitTest(zui::Point point, zui::Rect& rect) override;
  bool PlaceTip(zui::Rect& rect) override;
  bool IsEmpty() const override { return false; }
  void SetText(const QString& text) override;

 protected:
  const CImageList& Images() const;
  void RedrawList() const;

  UINT m_imageList;
  zui::Rect m_imageSize;
  int m_flags;
  int m_image;
};

class CTLTrefferItemButton : public CTLTrefferItemImage {
 public:
  using CTLTrefferItemImage::CTLTrefferItemImage;

  virtual void SetNormal() { SetImageIndex(0); }
  virtual void SetHot() { SetImageIndex(1); }
  virtual void SetPressed() { SetImageIndex(2); }
  virtual void SetDisabled() { SetImageIndex(3); }

  bool OnLButtonDown(bool& keepSelection) override;
  bool OnLButtonUp(CTLControl* list) override;
  bool TakesDoubleClick() const override { return IsVisible(); }
  void OnMouseMove(int keys, zui::Point point) override;
  void OnMouseLeave() override;
  bool SetRect(const zui::Rect& rect) override;
  bool GetRect(zui::Rect& rect) const override;

 private:
  zui::Rect m_button;
};

class CTLTrefferItemCheck : public CTLTrefferItemButton {
 public:
  using CTLTrefferItemButton::CTLTrefferItemButton;
  bool IsChecked() const { return m_image >= 4; }
  // Switches to the checked or unchecked half, keeping the state within it.
  void SetChecked(bool checked);

  void SetNormal() override { SetImageIndex(Half()); }
  void SetHot() override { SetImageIndex(Half() + 1); }
  void SetPressed() override { SetImageIndex(Half() + 2); }
  void SetDisabled() override { SetImageIndex(Half() + 3); }
  bool OnLButtonDown(bool& keepSelection) override;
  bool OnLButtonUp(CTLControl* list) override;

 protected:
  int Half() const { return IsChecked() ? 4 : 0; }
};

class CTLTrefferItemExpand : public CTLTrefferItemCheck {
 public:
  using CTLTrefferItemCheck::CTLTrefferItemCheck;
  int Draw(TLDrawContext& context) override;
  bool OnLButtonUp(CTLControl* list) override;
  bool IsVisible() const override;
};

class CTLTrefferItemGelesenHaekchen : public CTLTrefferItemImage {
 public:
  using CTLTrefferItemImage::CTLTrefferItemImage;
  bool IsVisible() const override;
};

class CTLTrefferItemMarkFirstDisplay : public CTLTrefferItemImage {
 public:
  using CTLTrefferItemImage::CTLTrefferItemImage;
  bool IsVisible() const override;
};
