#pragma once
// The selection colours the search input controls take from their owner
// and hand on to their lists: selected text and background with and without
// the focus, and a fifth colour that is carried along.
#include "uikit/Color.h"

struct SelectionColors {
  COLORREF selectedText = zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT);
  COLORREF selectedBackground = zui::GetSysColor(zui::COLOR_HIGHLIGHT);
  COLORREF selectedTextNoFocus = zui::GetSysColor(zui::COLOR_BTNTEXT);
  COLORREF selectedBackgroundNoFocus = zui::GetSysColor(zui::COLOR_BTNFACE);
  COLORREF fifth = CLR_NONE;

  // Receivers compare the first four colours.
  bool SameSelection(const SelectionColors& other) const {
    return selectedText == other.selectedText && selectedBackground == other.selectedBackground &&
           selectedTextNoFocus == other.selectedTextNoFocus &&
           selectedBackgroundNoFocus == other.selectedBackgroundNoFocus;
  }
};
