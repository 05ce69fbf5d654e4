#pragma once
// A pane of top terms: a grey title band and below it a cloud of clickable
// terms sized by their weight (the search input's tag cloud). A click on a
// term goes to the owner with the term's index, unless the pane is shown
// greyed out; a button press on the cloud is always reported, so the owner
// can leave the start page's login mode.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "SearchControls/TagCloudRichEdit.h"

#include <QRect>

#include <functional>
#include <vector>

// Where the band and the cloud go in a pane of width × height.
struct TopBegriffeLayout {
  QRect band;
  QRect cloud;
  // The text's area inside the cloud (indented on the left).
  QRect textArea;
};
TopBegriffeLayout LayoutTopBegriffe(int width, int height, bool autoHeight, int bandHeight = 20, int indent = 10,
                                    int topMargin = 10);

class CDlgTopBegriffe : public CZavDialogBase {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 969;
  static constexpr COLORREF kBandFill = 0xE3E8E7, kBandText = 0x7D7D7D, kBandTextDisabled = 0xB1B3B3;
  static constexpr COLORREF kBackground = 0xF7F9F9, kBackgroundDisabled = 0xEAEEEF;

  CDlgTopBegriffe();

  // Persons are ordered by their last word; set before the window is made.
  void SetPersonMode(bool on) { m_PersonMode = on; }
  void SetTitle(const QString& title);
  const QString& GetTitle() const { return m_Title; }
  void SetMinWeight(int weight);
  void SetMaxWeight(int weight);
  void SetItems(const std::vector<CTagCloudItem>& items);
  void Clear();
  void SetDisabled(bool disabled);
  bool IsDisabled() const { return m_Disabled; }
  CTagCloudItem GetItem(int index) const;
  CTagCloudRichEdit* Cloud() const { return m_cloud; }
  COLORREF BandTextColour() const { return m_Disabled ? kBandTextDisabled : kBandText; }
  COLORREF BackgroundColour() const { return m_Disabled ? kBackgroundDisabled : kBackground; }
  // The band's title as drawn in the width: cut with an ellipsis when it does not fit.
  QString ShownTitle(int width) const;

  // The owner's handlers: a term's index, and a button press on the cloud.
  std::function<void(int index)> onTermClicked;
  std::function<void()> onButtonDown;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  bool OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceCloud();
  QFont BandFont() const;

  bool m_PersonMode = false;
  CTagCloudRichEdit* m_cloud = nullptr;
  int m_BandHeight = 0;
  int m_TextIndent = 0;
  int m_TopMargin = 0;
  QString m_Title;
  bool m_AutoHeight = true;
  bool m_Disabled = false;
};
