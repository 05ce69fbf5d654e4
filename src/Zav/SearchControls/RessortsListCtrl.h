#pragma once
// The department list of the topic and source selection. It paints its rows
// itself: a group heading is grey text over the whole row with no check box,
// a department that no selected source entitles is grey, and a selected
// department takes the selection colours of a focused or unfocused list.
#include "Controls/buttons/CheckListCtrl.h"
#include "SearchControls/SelectionColors.h"

struct RessortRowLook {
  COLORREF text = 0, back = 0;
  bool checkImage = true; // headings have no check box
};

struct RessortRowState {
  bool heading = false, enabled = true, selected = false, focused = false;
};

// The colours of one row from the list's text, background and selection colours.
RessortRowLook RessortRowColours(const RessortRowState& row, COLORREF text, COLORREF back,
                                 const SelectionColors& selection);

class CRessortsListCtrl : public CCheckListCtrl {
  Q_OBJECT
 public:
  static constexpr COLORREF kGrey = RGB(170, 170, 170);

  explicit CRessortsListCtrl(QWidget* parent = nullptr);

  void SetSelectionColors(const SelectionColors& colors) { m_selection = colors; }
  const SelectionColors& GetSelectionColors() const { return m_selection; }
  // The look a row is painted with now.
  RessortRowLook RowLook(int item, bool selected) const;

 private:
  SelectionColors m_selection;
};
