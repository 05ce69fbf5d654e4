#pragma once
// CTLTrefferItemPicture, the "Bild" cell: the hit's thumbnail scaled into the
// cell keeping its aspect; CTLTrefferItemPreview, the preview text that a
// block row draws below its cells across the whole row while it is open.
#include "HitList/Control/TLTrefferItem.h"

#include <QImage>

class CTLTrefferItemPicture : public CTLTrefferItem {
 public:
  using CTLTrefferItem::CTLTrefferItem;
  void SetPicture(const QImage& picture);
  bool HasPicture() const { return !m_picture.isNull(); }

  int GetHeight(TLDrawContext&, bool) override { return 0; }
  int Draw(TLDrawContext& context) override;
  int GetOptimalWidth(const QPaintDevice* device) override;
  bool IsEmpty() const override { return m_picture.isNull(); }

 private:
  zui::Rect Fitted(const zui::Rect& cell) const;
  QImage m_picture;
};

class CTLTrefferItemPreview : public CTLTrefferItem {
 public:
  CTLTrefferItemPreview(QString name, ITLOwner* owner, const QString& text);
  CMarkupPainter& GetFormatter() const override;
  void DrawText(TLDrawContext& context) override;
  bool IsDetached() const override { return true; }
  // The height the preview needs below a row of the list's width.
  int GetPreviewHeight(const QPaintDevice* device, int rowsWidth);
};
