#pragma once
// The product pane of the start page: five clickable entries (news
// agencies, all sources, events, alerts, folders) with picture, caption,
// subtitle and an explaining balloon. A click opens the product's tab, or,
// while nobody is signed in, leaves it as the start request of the login.
#include "FrameManager/FrameIds.h"
#include "Panes/ZavDialogBase.h"

#include <vector>

class CDlgStartProducts : public CZavDialogBase {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kStartProducts;
  struct Product {
    zui::Rect rect;
    QString caption;
    QString balloon;
    QString subtitle;
    UINT bitmap = 0;
    int rechercheType = 0;
    bool hot = false;
  };

  CDlgStartProducts();
  void LoadProducts();
  const std::vector<Product>& Products() const { return m_products; }
  bool m_startPageMode = false;

  bool UpdateAppearance() override;
  // The entry at a point, -1 for none.
  int EntryAt(QPoint point) const;
  // What a click on an entry does (tests call it directly).
  void OpenProduct(int index);

 protected:
  bool OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ClearHot();
  std::vector<Product> m_products;
};
