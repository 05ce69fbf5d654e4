#pragma once
// The one-line search settings pane of a search tab (frame 853): at the left
// a bold link to the hit list, whose text the hit list sets after a search;
// at the right the summary of the current search settings that the search
// center composes, whose numbered links lead back to its controls.
#include "Controls/html/HTMLStatic.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"
#include "Panes/ZavDialogBase.h"

class CDlgSearchSettings : public CZavDialogBase, public ISearchSettingsPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kSearchSettings;
  static constexpr int kHitListLink = 10;
  static constexpr int kSearchCenterLink = 11;

  CDlgSearchSettings();

  void SetSettingsText(const QString& html);
  void SetHitListText(const QString& text) override;
  bool UpdateAppearance() override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // Where the two labels go in a pane of that size (the settings label first).
  static std::pair<QRect, QRect> LabelRects(int width, int height);

  CHTMLStatic* SettingsLabel() const { return m_settings; }
  CHTMLStatic* HitListLabel() const { return m_hitList; }

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  LRESULT OnHtmlLink(WPARAM link, LPARAM label);

  CHTMLStatic* m_settings = nullptr;
  CHTMLStatic* m_hitList = nullptr;
};
