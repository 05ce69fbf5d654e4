#pragma once
// The tab control the visualisation and entity panes switch their views with:
// tabs that can be disabled with an explanatory tooltip, icon-only tabs with
// their text as tooltip, arrow keys that skip disabled tabs, programmatic
// selection that notifies the parent like a click, and a stored state.
#include "TabStrip/XPTabCtrl.h"
#include "uikit/Archive.h"

#include <map>

class CTabSwitchView : public CXPTabCtrl {
  Q_OBJECT
 public:
  CTabSwitchView(UINT bitmapId, bool iconsOnly, DWORD extraStyles, int minTabWidth, QWidget* parent = nullptr);

  // What the control does when it takes its window (image list, padding, styles).
  void PreSubclassWindow();
  int AddTab(const QString& text, int image);
  void SetTabEnabled(int index, bool enabled, const QString& text = {});
  bool IsTabEnabled(int index) const;
  int FindNextEnabled(int from, bool wrap) const;
  int FindPrevEnabled(int from, bool wrap) const;
  bool SelectTab(int index);
  void Serialize(CArchive& ar);
  // The tooltip of a tab: its text while enabled, its disabled text otherwise.
  QString TooltipOf(int index) const;

  const std::map<int, int>& TabStates() const { return m_states; }
  const std::vector<CString>& TabTexts() const { return m_texts; }
  const std::vector<CString>& DisabledTexts() const { return m_disabledTexts; }

 protected:
  bool OnSelChanging() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  UINT m_bitmapId;
  bool m_iconsOnly;
  DWORD m_extraStyles;
  std::map<int, int> m_states;
  std::vector<CString> m_texts;
  std::vector<CString> m_disabledTexts;
  int m_minTabWidth;
};
