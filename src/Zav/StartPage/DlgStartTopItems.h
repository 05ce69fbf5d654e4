#pragma once
// The top-item pane of the start page: the user's top topics and top
// persons from the server side by side; a click on a term searches for it
// (or, before the login, leaves the search as the login's start request).
#include "Panes/ZavDialogBase.h"
#include "SearchControls/TagCloudRichEdit.h"
#include "uikit/AppMessage.h"

#include <functional>

#include <vector>

// One cloud of the top terms under its title: the search input's tag cloud
// below a bold title line. A click on a term is passed on with its index.
class CTopTermsCloud : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  explicit CTopTermsCloud(QWidget* parent);
  void SetTitle(const QString& title) { m_title = title; update(); }
  void Clear() { m_cloud->Clear(); }
  // Items heaviest first with their smallest and largest weight.
  void SetItems(const std::vector<CTagCloudItem>& items, int minWeight, int maxWeight);
  // Grey, without hover: the start page before the login.
  void SetStartPageMode(bool on);
  bool StartPageMode() const { return m_startPageMode; }
  CTagCloudRichEdit* Cloud() const { return m_cloud; }
  CTagCloudItem GetItem(int index) const { return m_cloud->GetItem(index); }
  std::function<void(int index)> onItemClicked;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int TitleHeight() const;

  QString m_title;
  bool m_startPageMode = false;
  CTagCloudRichEdit* m_cloud = nullptr;
};

class CDlgStartTopItemsContainer : public CZavDialogBase {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 989;
  CDlgStartTopItemsContainer();

  void SetStartPageMode(bool on);
  void LoadTopItems();
  bool UpdateAppearance() override;
  CTopTermsCloud* Topics() const { return m_left; }
  CTopTermsCloud* Persons() const { return m_right; }
  // What a click on a term does.
  void OnTermClicked(CTopTermsCloud* cloud, int index);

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
  CTopTermsCloud* m_left = nullptr;
  CTopTermsCloud* m_right = nullptr;
};
