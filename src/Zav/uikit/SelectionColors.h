#pragma once
// The five colours of selected entries: selected text and background with
// and without the focus, and one more that only carries -1. The search input
// controls hand them on to their lists and combo boxes; the visualisation
// views archive the first four.
#include "uikit/Color.h"

struct SelectionColors {
  COLORREF selectedText = zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT);
  COLORREF selectedBack = zui::GetSysColor(zui::COLOR_HIGHLIGHT);
  COLORREF selectedTextNoFocus = zui::GetSysColor(zui::COLOR_BTNTEXT);
  COLORREF selectedBackNoFocus = zui::GetSysColor(zui::COLOR_BTNFACE);
  COLORREF unused = static_cast<COLORREF>(-1);

  // The first four decide whether a control takes a new set.
  bool SameSelection(const SelectionColors& other) const {
    return selectedText == other.selectedText && selectedBack == other.selectedBack &&
           selectedTextNoFocus == other.selectedTextNoFocus && selectedBackNoFocus == other.selectedBackNoFocus;
  }
  friend bool operator==(const SelectionColors&, const SelectionColors&) = default;
};
