#pragma once
// The top-item pane of the start page: the user's top topics and top
// persons from the server side by side, each in a top-terms pane; a click
// on a term searches for it (or, before the login, greys the pane and
// leaves the search as the login's start request).
#include "FrameManager/FrameIds.h"
#include "Panes/ZavDialogBase.h"
#include "SearchControls/DlgTopBegriffe.h"

#include <memory>
#include <vector>

class CDlgStartTopItemsContainer : public CZavDialogBase {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kStartTopItems;
  CDlgStartTopItemsContainer();

  void SetStartPageMode(bool on);
  void LoadTopItems();
  bool UpdateAppearance() override;
  CDlgTopBegriffe* Topics() const { return m_left.get(); }
  CDlgTopBegriffe* Persons() const { return m_right.get(); }
  // What a click on a term does.
  void OnTermClicked(CDlgTopBegriffe* pane, int index);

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
  LRESULT onAppMessage(zui::AppMessage& message) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The lists of the last load that arrived; an older load's are dropped.
  void FillTopItems(const std::vector<std::pair<int, CTagCloudItem>>& terms);
  bool m_startPageMode = false;
  WPARAM m_loadGeneration = 0;
  std::unique_ptr<CDlgTopBegriffe> m_left;
  std::unique_ptr<CDlgTopBegriffe> m_right;
};
