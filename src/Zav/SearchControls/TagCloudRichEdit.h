#pragma once
// A cloud of weighted terms in a read-only rich text: the terms stand in
// alphabetical order separated by " | ", each in a font whose size and
// boldness grow with its weight; as many as fit are shown, the heaviest
// first. The term under the mouse is underlined in red with the hand
// cursor; a click tells the parent which (WM_TAGCLOUD_CLICKED, lParam the
// shown index). A disabled look is grey and has no hover.
#include "SearchControls/TagCloudLayout.h"
#include "uikit/WinDefs.h"

#include <QTextEdit>

#include <vector>

class CTagCloudRichEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit CTagCloudRichEdit(QWidget* parent = nullptr);
  ~CTagCloudRichEdit() override;

  void Init(bool disabled);
  void SetDisabled(bool disabled);
  bool IsDisabled() const { return m_disabled; }
  void SetMaxWeight(int weight) { m_maxWeight = weight; }
  void SetMinWeight(int weight) { m_minWeight = weight; }
  // Appends to the terms the owner gave (heaviest first) and lays out again.
  void SetItems(const std::vector<CTagCloudItem>& items);
  void Relayout();
  void Clear();
  // The shown item, or an empty one with weight 0.
  CTagCloudItem GetItem(int shownIndex) const;
  COLORREF GetBackgroundColor() const { return m_currentBackground; }
  const std::vector<CTagCloudItem>& ShownItems() const { return m_shown; }
  std::pair<int, int> HoverRange() const { return {m_hoverStart, m_hoverEnd}; }
  // The shown item under a point of the viewport, -1 for none.
  int ItemAt(QPoint viewportPoint) const;
  // The size the term at shown index was given (twips, weight).
  TagFont FontOf(int shownIndex) const;

  bool m_sortByLastWord = false;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout(int lowest, int* lowestOut);
  void InsertItem(int index, int lowest);
  double TextHeight() const;
  void Colour(int start, int end, bool hovered);
  void ClearHover();
  int CharAt(QPoint viewportPoint) const;
  COLORREF TextColour() const;

  std::vector<CTagCloudItem> m_source;
  std::vector<CTagCloudItem> m_shown;
  int m_hoverStart = -1, m_hoverEnd = -1;
  bool m_disabled = false;
  COLORREF m_firstBackground = 0;
  COLORREF m_currentBackground = 0;
  int m_maxWeight = 100;
  int m_minWeight = 1;
  bool m_inited = false;
};
