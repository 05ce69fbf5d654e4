#pragma once
// How the strip's tab controls look: the appearance (item shape, close and
// delete buttons, control fill), the two colour sets that colour every tab by
// its group (flat for the main window, gradient otherwise), the paint
// manager that draws a control's items and the navigate button.
#include "TabStrip/TabStripTypes.h"
#include "uikit/Dc.h"

#include <QFont>
#include <QRect>

#include <memory>

class CMyXTPTabControl;

class CMyAppearanceSet {
 public:
  static constexpr int kCloseButtonWidth = 14;
  static constexpr int kCloseButtonHeight = 14;
  static constexpr int kDeleteButtonOffset = kCloseButtonWidth + 5;
  static constexpr COLORREF kHotFrame = 0x6A240A;

  CMyAppearanceSet();
  // The close button at the item's right edge with an equal margin on three sides.
  static zui::Rect CloseButtonRect(const zui::Rect& item);
  // The close button's rectangle moved left (the bitmap is 15 x 15 at its top left).
  static zui::Rect DeleteButtonRect(const zui::Rect& item);
  void FillControl(zui::Dc& dc, const zui::Rect& rect) const;
  // The buttons of one item after its background and text are drawn.
  void DrawItemButtons(zui::Dc& dc, const zui::Rect& item, int flags, COLORREF textColour) const;

  bool m_showDelete;
  COLORREF m_headerFill = 0xFFFFFF;
};

// Colours of the items of one control, by the colour of each item's group.
class CMyColorSet {
 public:
  CMyColorSet(ITabGroupDlg* owner, int row, int placement) : m_owner(owner), m_row(row), m_placement(placement) {}
  virtual ~CMyColorSet() = default;
  virtual void FillHeader(zui::Dc& dc, const zui::Rect& rect) const = 0;
  // Fills an item's background; 0 for a selected item, else the group colour.
  virtual COLORREF FillItem(zui::Dc& dc, const zui::Rect& rect, COLORREF group, bool selected, bool hot) const = 0;
  COLORREF TextColor(COLORREF group, bool selected) const;
  COLORREF ItemColor(int item) const;
  virtual bool DrawsOutline() const { return false; }

 protected:
  ITabGroupDlg* m_owner;
  int m_row;
  int m_placement;
};

class CMyColorSetVisualStudio : public CMyColorSet {
 public:
  using CMyColorSet::CMyColorSet;
  void FillHeader(zui::Dc& dc, const zui::Rect& rect) const override;
  COLORREF FillItem(zui::Dc& dc, const zui::Rect& rect, COLORREF group, bool selected, bool hot) const override;
};

class CMyColorSetOffice2003 : public CMyColorSet {
 public:
  using CMyColorSet::CMyColorSet;
  void FillHeader(zui::Dc& dc, const zui::Rect& rect) const override;
  COLORREF FillItem(zui::Dc& dc, const zui::Rect& rect, COLORREF group, bool selected, bool hot) const override;
  bool DrawsOutline() const override { return true; }
};

class CMyXTPTabPaintManager {
 public:
  // Item margins: left 0, top 3, right close button width + 2, bottom 3.
  static constexpr int kMarginLeft = 0;
  static constexpr int kMarginTop = 3;
  static constexpr int kMarginRight = CMyAppearanceSet::kCloseButtonWidth + 2;
  static constexpr int kMarginBottom = 3;

  CMyXTPTabPaintManager(ITabGroupDlg* owner, int row, int placement, int look);
  // The item width that shows the caption whole, drawn bold as when it is
  // selected (the wider of the two fonts), with room for a close button.
  static int ItemWidthShowing(const QString& caption, bool closable);
  // The tabs that meet dirty; the background wherever the painter may draw.
  void Draw(zui::Dc& dc, const CMyXTPTabControl& control, const QRect& dirty) const;
  CMyAppearanceSet& Appearance() { return m_appearance; }
  const CMyAppearanceSet& Appearance() const { return m_appearance; }
  const CMyColorSet& ColorSet() const { return *m_colorSet; }
  const QFont& NormalFont() const { return m_normal; }
  // The text rectangle of an item (the delete button takes 15 pixels more).
  static zui::Rect TextRect(const zui::Rect& item, int flags);

 private:
  ITabGroupDlg* m_owner;
  int m_row;
  int m_placement;
  CMyAppearanceSet m_appearance;
  std::unique_ptr<CMyColorSet> m_colorSet;
  QFont m_normal;
  QFont m_bold;
};

// The button at the right end of a control that opens the strip's group menu.
class CNavigateButtonArrowConfig {
 public:
  static constexpr int kWidth = 15;
  CNavigateButtonArrowConfig(ITabGroupDlg* owner, CMyXTPTabControl* control) : m_owner(owner), m_control(control) {}
  // Takes its place at the right end of the available rectangle.
  zui::Rect Reposition(const zui::Rect& available);
  void Draw(zui::Dc& dc) const;
  // Shows the group menu below the button and hands the choice to the strip.
  void Click();
  zui::Rect GetRect() const { return m_rect; }
  bool HasMenu() const { return m_hasMenu; }

 private:
  ITabGroupDlg* m_owner;
  CMyXTPTabControl* m_control;
  zui::Rect m_rect;
  bool m_hasMenu = false;
};
