#pragma once
// The fourteen colour slots of a hit list's paint manager and the choice of
// a row's colours. Each slot holds a default (from the system colours or the
// design) and an override that the user's colour settings fill; -1 means "not
// set" and the default applies. Pure: tested without a widget.
#include "uikit/WinDefs.h"

#include <array>

enum TLColorSlot : int {
  kSlotOddRow = 0,          // P0: rows of odd hit index; the list background
  kSlotEvenRow = 1,         // P1: rows of even hit index
  kSlotPreviewOdd = 2,      // P2
  kSlotPreviewEven = 3,     // P3
  kSlotSelText = 4,         // P4: selected text with focus
  kSlotSelBack = 5,         // P5: selected background with focus
  kSlotSelTextNoFocus = 6,  // P6
  kSlotSelBackNoFocus = 7,  // P7
  kSlotCurrentFrame = 8,    // P8: frame of the current row
  kSlotPrio12 = 9,          // P9: priorities up to 2
  kSlotPrio34 = 10,         // P10
  kSlotPrio5Up = 11,        // P11
  kSlotText = 12,           // P12: row text, the empty-list text
  kSlotPictureBack = 13,    // P13: the picture list's background
  kSlotCount = 14,
};

constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);

class CTLColorSlots {
 public:
  CTLColorSlots() {
    m_override.fill(kNoColor);
    ResetDefaults();
  }
  // The defaults again (from the palette's system colours); overrides stay.
  void ResetDefaults();
  COLORREF Get(int slot) const { return m_override[slot] != kNoColor ? m_override[slot] : m_default[slot]; }
  COLORREF Default(int slot) const { return m_default[slot]; }
  COLORREF Override(int slot) const { return m_override[slot]; }
  void SetDefault(int slot, COLORREF color) { m_default[slot] = color; }
  void SetOverride(int slot, COLORREF color) { m_override[slot] = color; }
  // A user colour: stored as the override unless it is the default while no override is set.
  void ApplyUserColor(int slot, COLORREF color);

 private:
  std::array<COLORREF, kSlotCount> m_default{};
  std::array<COLORREF, kSlotCount> m_override{};
};

// Set for hit indexes 0, 2, 4 …; clear for odd ones and for -1 (no hit).
constexpr bool IsEvenHitIndex(int hitIndex) { return (hitIndex + 1) % 2 != 0; }

struct TLRowColors {
  COLORREF background = 0;
  COLORREF text = 0;
  COLORREF highlightText = 0;
  COLORREF highlightBack = 0;
};

struct TLRowState {
  bool evenHitIndex = false;
  bool listFocus = false;
  bool previewArea = false;
  bool selected = false;
  bool current = false;
  bool searchAnchor = false;
};

TLRowColors ChooseRowColors(const CTLColorSlots& colors, const TLRowState& row);
// The text colour of a priority (PrioLevel) for a row that is not selected.
COLORREF PriorityTextColor(const CTLColorSlots& colors, int priority);
