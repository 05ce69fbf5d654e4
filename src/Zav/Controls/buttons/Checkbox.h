#pragma once
// The program's own check box or radio button: the shared check images in
// every state, text colour, bold text, optional image and control
// backgrounds (plain or gradient), a raised edge, embossed disabled text and
// a tooltip.
#include "Controls/buttons/Buttons.h"
#include "Controls/pictures/ImageList.h"

#include <QAbstractButton>

#include <memory>

class CCheckbox : public QAbstractButton {
  Q_OBJECT
 public:
  // style: the button type and alignment bits of the dialog template.
  explicit CCheckbox(QWidget* parent = nullptr, UINT style = BS_AUTOCHECKBOX);

  void PreSubclassWindow(UINT style);
  void SetTextColor(COLORREF colour, bool frame);
  void SetImageList(std::shared_ptr<const CImageList> images) { m_images = std::move(images), m_imageRect = zui::Rect(); }
  void SetToolTipText(const QString& text) { setToolTip(text); }
  // 0 unchecked, 1 checked, 2 indeterminate (three-state types).
  int GetCheck() const { return m_checkState; }
  void SetCheck(int state);
  // The image index the current state shows.
  int GetImageIndex() const;
  const zui::Rect& GetImageRect() const { return m_imageRect; }
  const zui::Rect& GetTextRect() const { return m_textRect; }
  // The check image, the gap and the whole caption on one line: layouts that
  // ask the box for its size give it room for what it paints.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Options the owner sets.
  bool m_frame = false;
  bool m_bold = false;
  COLORREF m_textColor;
  COLORREF m_imageBkColor = CLR_NONE;
  COLORREF m_bkColor = CLR_NONE;
  COLORREF m_gradientEndColor = CLR_NONE;
  zui::Rect m_imageMargins{3, 3, 3, 3};
  UINT m_borderFlags = 0; // BF_ sides of a raised edge

 protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override;
  void checkStateSet() override;

 private:
  UINT m_style = BS_AUTOCHECKBOX;
  int m_checkState = 0;
  std::shared_ptr<const CImageList> m_images;
  zui::Rect m_imageRect;
  zui::Rect m_textRect;
  bool m_focusDrawn = false;
};
