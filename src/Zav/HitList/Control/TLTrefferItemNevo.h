#pragma once
// The monitoring cells of a hit row: CTLTrefferItemNevoNotiz shows the note
// icon while the hit has a note and loads the note itself only when its tip
// is shown; CTLTrefferItemNevoCategory shows the hit's category and shades
// itself while the mouse is over it.
#include "HitList/Control/TLTrefferItemImage.h"

#include <optional>

class CTLTrefferItemNevoNotiz : public CTLTrefferItemImage {
 public:
  using CTLTrefferItemImage::CTLTrefferItemImage;
  CMarkupPainter& GetFormatter() const override;
  bool IsVisible() const override;
  void OnShowTip() override;
  bool PlaceTip(zui::Rect& rect) override;
  bool IsSingleLineTip() const override { return false; }
};

class CTLTrefferItemNevoCategory : public CTLTrefferItemImage {
 public:
  using CTLTrefferItemImage::CTLTrefferItemImage;
  int Draw(TLDrawContext& context) override;
  CTLTrefferItem* HitTest(zui::Point point, zui::Rect& rect) override;
  void OnMouseMove(int keys, zui::Point point) override;
  void OnMouseLeave() override;
  bool IsHovered() const { return m_mouse && m_hover.PtInRect(*m_mouse); }

 private:
  void InvalidateHover() const;

  // None while the mouse is elsewhere: a point (0, 0) is a real one in the top left cell.
  std::optional<zui::Point> m_mouse;
  zui::Rect m_hover;
};

// The row's background darkened for the hovered category cell (15 in each channel, not below 0).
COLORREF CategoryHoverColor(COLORREF background);
