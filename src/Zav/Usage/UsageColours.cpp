/*
 * Reads the stored colours and options and pushes them into the given combo boxes and the time
 * band, which share the text, selection and frame colours.
 */
#include "Usage/UsageColours.h"

#include "FrameManager/FrameServices.h"
#include "SearchControls/SourceAreaColours.h"
#include "SearchControls/SuchvorlageComboBox.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "uikit/Color.h"

namespace usage {

void ApplyColours(CZavZeitbandCtrlDlg& band, std::initializer_list<CSuchvorlageComboBox*> boxes) {
  // The text and selection colours, a stored "none" standing for the system's.
  const SourceAreaColours colours = ReadSourceAreaColours();
  IFrameServices& options = FrameServices();
  const COLORREF frame = options.GetColor(kColorFrame);
  // The list must not hold null: each box is used directly.
  for (CSuchvorlageComboBox* box : boxes) box->SetColors(colours.text, colours.selection, frame);
  // The underline option is passed as 1 or 0, whatever nonzero value is stored.
  band.SetColors(zui::GetSysColor(zui::COLOR_BTNFACE), colours.text, colours.selection, frame,
                 options.GetColor(kColorLink), options.GetColor(kColorMouseOverLink),
                 options.GetDWORD(kOptionLinkUnderline) != 0 ? 1 : 0);
  band.SetFlatEdits(options.GetDWORD(kOptionDrawEditboxFrame) != 0);
}

} // namespace usage
