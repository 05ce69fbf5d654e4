/*
 * Fills the default colours and turns a row's state into its background, text and highlight pair.
 * Slot colours are read through Get, so an override wins over the default; a few cases ask the
 * system palette directly.
 */
#include "HitList/Control/TLColors.h"

#include "uikit/Color.h"

void CTLColorSlots::ResetDefaults() {
  using zui::GetSysColor;
  // The position in this list is the slot number, so the order must follow TLColorSlot: RGB(255,
  // 0, 0) stands tenth and fills slot 9, kSlotPrio12.
  m_default = {GetSysColor(zui::COLOR_WINDOW),        GetSysColor(zui::COLOR_BTNHIGHLIGHT),
               RGB(255, 255, 204),                     RGB(221, 221, 255),
               GetSysColor(zui::COLOR_HIGHLIGHTTEXT), GetSysColor(zui::COLOR_HIGHLIGHT),
               GetSysColor(zui::COLOR_BTNTEXT),       GetSysColor(zui::COLOR_BTNFACE),
               RGB(204, 204, 238),                     RGB(255, 0, 0),
               RGB(0, 64, 128),                        RGB(0, 0, 255),
               GetSysColor(zui::COLOR_WINDOWTEXT),    GetSysColor(zui::COLOR_WINDOW)};
}

void CTLColorSlots::ApplyUserColor(int slot, COLORREF color) {
  // A colour equal to the default stays unset, so the slot keeps following later ResetDefaults
  // calls.
  if (m_override[slot] == kNoColor && color == m_default[slot]) return;
  m_override[slot] = color;
}

TLRowColors ChooseRowColors(const CTLColorSlots& s, const TLRowState& row) {
  TLRowColors c;
  const COLORREF highlightBack = s.Get(row.listFocus ? kSlotSelBack : kSlotSelBackNoFocus);
  const COLORREF highlightText = s.Get(row.listFocus ? kSlotSelText : kSlotSelTextNoFocus);
  if (row.previewArea) {
    c = {s.Get(row.evenHitIndex ? kSlotPreviewEven : kSlotPreviewOdd), s.Get(kSlotText), s.Get(kSlotSelText),
         highlightBack};
  } else if (row.selected) {
    // A selected row swaps the pairs, so that highlighted text still stands out from the
    // selection.
    c = {highlightBack, highlightText, s.Get(kSlotText), s.Get(row.evenHitIndex ? kSlotEvenRow : kSlotOddRow)};
  } else if (row.current) {
    c = {zui::GetSysColor(zui::COLOR_WINDOW), s.Get(kSlotText), highlightText, highlightBack};
  } else {
    c = {s.Get(row.evenHitIndex ? kSlotEvenRow : kSlotOddRow), s.Get(kSlotText), highlightText, highlightBack};
  }
  // Applied last, so the anchor replaces background and text of whichever case was chosen, but
  // keeps its highlight pair.
  if (row.searchAnchor) {
    c.background = zui::GetSysColor(zui::COLOR_HIGHLIGHT);
    c.text = zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT);
  }
  return c;
}

COLORREF PriorityTextColor(const CTLColorSlots& colors, int priority) {
  if (priority <= 2) return colors.Get(kSlotPrio12);
  if (priority <= 4) return colors.Get(kSlotPrio34);
  return colors.Get(kSlotPrio5Up);
}

