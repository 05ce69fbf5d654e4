#pragma once
// The top-item pane of the start page: the user's top topics and top
// persons from the server side by side; a click on a term searches for it
// (or, before the login, leaves the search as the login's start request).
#include "Panes/ZavDialogBase.h"

#include <vector>

struct CTagCloudItem {
  QString text;
  int weight = 0;
};

// One cloud of terms under a title, the larger the heavier.
class CTagCloud : public QWidget {
  Q_OBJECT
 public:
  explicit CTagCloud(QWidget* parent);
  void SetTitle(const QString& title) { m_title = title; update(); }
  void Clear() { m_items.clear(); m_minWeight = m_maxWeight = 0; update(); }
  void SetItems(std::vector<CTagCloudItem> items, int minWeight, int maxWeight);
  const std::vector<CTagCloudItem>& Items() const { return m_items; }
  int MinWeight() const { return m_minWeight; }
  int MaxWeight() const { return m_maxWeight; }
  bool m_startPageMode = false;
  // Where the term stands in the last paint (index by index).
  const std::vector<QRect>& ItemRects() const { return m_rects; }
  // Told of a click on a term: the cloud and the item index.
  std::function<void(int index)> onItemClicked;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString m_title;
  std::vector<CTagCloudItem> m_items;
  int m_minWeight = 0;
  int m_maxWeight = 0;
  std::vector<QRect> m_rects;
};

class CDlgStartTopItemsContainer : public CZavDialogBase {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 989;
  CDlgStartTopItemsContainer();

  void SetStartPageMode(bool on);
  void LoadTopItems();
  bool UpdateAppearance() override;
  CTagCloud* Topics() const { return m_left; }
  CTagCloud* Persons() const { return m_right; }
  // What a click on a term does.
  void OnTermClicked(CTagCloud* cloud, int index);

  // The two lists of the server's top terms: topics that name no word of a
  // person stay out of the topics.
  struct TopTerms {
    std::vector<CTagCloudItem> persons;
    std::vector<CTagCloudItem> topics;
  };
  static TopTerms SplitTopTerms(const std::vector<std::pair<int, CTagCloudItem>>& terms);
  static std::pair<int, int> WeightRange(const std::vector<CTagCloudItem>& items);

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_startPageMode = false;
  CTagCloud* m_left = nullptr;
  CTagCloud* m_right = nullptr;
};
