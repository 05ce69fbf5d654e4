/*
 * Gathers the colours of a source choice from two services: text and background from the frame's
 * settings, the colours of selected entries from those of the controls. Nothing is kept here
 * between calls, so a caller holds a copy and must call again to take up a changed setting.
 */
#include "SearchControls/SourceAreaColours.h"

#include "Controls/common/ControlServices.h"
#include "FrameManager/FrameServices.h"
#include "uikit/Color.h"

namespace {

// CLR_NONE stands for "nothing stored"; a stored black (0) is a real colour and passes through
// unchanged.
COLORREF OptionOrSystem(COLORREF colour, int system) { return colour == CLR_NONE ? zui::GetSysColor(system) : colour; }

} // namespace

SourceAreaColours ReadSourceAreaColours() {
  IFrameServices& settings = FrameServices();
  IControlServices& controls = ControlServices();
  SourceAreaColours colours{OptionOrSystem(settings.GetColor(kColorFore), zui::COLOR_WINDOWTEXT),
                            settings.GetColor(kColorDlgSourceSelection), SelectionColors()};
  colours.selection.selectedText = OptionOrSystem(controls.GetColor(kColorSelText), zui::COLOR_HIGHLIGHTTEXT);
  colours.selection.selectedBack = OptionOrSystem(controls.GetColor(kColorSelBg), zui::COLOR_HIGHLIGHT);
  colours.selection.selectedTextNoFocus = OptionOrSystem(controls.GetColor(kColorSelTextNoFocus), zui::COLOR_BTNTEXT);
  colours.selection.selectedBackNoFocus = OptionOrSystem(controls.GetColor(kColorSelBgNoFocus), zui::COLOR_BTNFACE);
  return colours;
}

bool PurgesUncheckedSources() { return FrameServices().GetDWORD(kOptionPurgeQuellen) == 2; }
