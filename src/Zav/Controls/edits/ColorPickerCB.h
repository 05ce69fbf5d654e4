#pragma once
// A combo box whose items are named colours: a colour box and the name,
// the colour kept as the item's data (the similar-image dialog uses it).
#include "uikit/WinDefs.h"

#include <QComboBox>

namespace zui {
class Dc;
struct Rect;
} // namespace zui

class CColorPickerCB : public QComboBox {
  Q_OBJECT
 public:
  explicit CColorPickerCB(QWidget* parent = nullptr);

  // Index of the new item, -1 on failure.
  int AddColor(const QString& name, COLORREF colour);
  int AddColor(UINT nameId, COLORREF colour);
  COLORREF GetSelectedColor() const;
  QString GetSelectedColorName() const;
  void SelectColor(COLORREF colour);
  void SelectColorName(const QString& name);
  bool RemoveColor(COLORREF colour);
  bool RemoveColorName(const QString& name);
  COLORREF GetItemColor(int index) const;

  // Draws one item: colour box and name, or the name alone for an item
  // without a real colour.
  void DrawItem(zui::Dc& dc, int index, const zui::Rect& rect, bool selected, bool focused) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int FindColor(COLORREF colour) const;
};

// Dialog data exchange by colour and by name: saving reads the selection,
// loading selects the matching item.
void DDX_ColorPicker(bool save, CColorPickerCB* picker, COLORREF& colour);
void DDX_ColorPickerName(bool save, CColorPickerCB* picker, QString& name);
