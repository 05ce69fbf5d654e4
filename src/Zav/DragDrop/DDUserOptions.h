#pragma once
// The user-options word (what a drop delivers: full texts or the title
// list, and the size of pictures and graphics) and the rules around its
// question: which radio each field selects, the word the radios make, when
// a drop asks, and which show options "always use" turns off.
#include "DragDrop/DDOptions.h"

#include <QString>

#include <set>
#include <vector>

namespace dd {
constexpr DWORD kChoiceTextBits = 0xF0000000;
constexpr DWORD kChoicePictureBits = 0x0F000000;
constexpr DWORD kChoiceGraphicBits = 0x00F00000;
} // namespace dd

// The three radio groups: text 0 full text / 1 title list; picture 0-2
// (thumbnail, snapshot, full picture); graphic 0-3 (the same and the
// Illustrator file).
struct DDUserRadios {
  int text = 0;
  int picture = 0;
  int graphic = 0;
};

// Sets the radios from a choice word; fields the word does not name stay.
// The popup form shows the snapshot for a full picture that is not there.
void ApplyChoiceToRadios(DWORD choice, bool popup, bool fullPictureAvailable, DDUserRadios& radios);
// The choice word of the radios: the embedded form replaces all three
// fields, the popup form only those its mode shows; the rest of base stays.
DWORD ChoiceOfRadios(const DDUserRadios& radios, DWORD base, int mode, bool popup);

// The hint that the full picture is missing (popup form, modes 2 and 3).
bool FullPictureHintShown(DWORD choice, DWORD available, int mode);

// The show options of the drag modes (76 hit list, 77 pictures, 78 graphics).
struct DDShowOptions {
  bool hitList = true;
  bool picture = true;
  bool graphic = true;
  bool dialog = true; // [ZAV] DDSHOWDIALOG
};
// Whether a drop of this mode asks the user; mode 4 asks only with a
// picture or graphic among the attachment types.
bool UserOptionsAsked(int mode, const DDShowOptions& show, const std::set<QString>& attachmentTypes);
// The show options that "always use" turns off for the mode (ids 76-78).
std::vector<int> ShowOptionsTurnedOff(int mode);

// The three-state value of the options page from options 76-78: 0 all off,
// 1 all on, -1 mixed.
int ShowStateOf(DWORD tl, DWORD picture, DWORD graphic);
