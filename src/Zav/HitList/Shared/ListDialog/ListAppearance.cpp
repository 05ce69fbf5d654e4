/*
 * Copies the user's stored list options into a dialog through its setters, in two groups: the
 * look, which depends on the list type, and the behaviour, which does not.
 */
#include "HitList/Shared/ListDialog/ListAppearance.h"

#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListColors.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"

void ApplyListAppearance(CZavTrefferListeDlg& dialog, IHitListSettings& settings, int listType, int displayMode) {
  dialog.SetListColors(ListColorsFromSettings(settings));
  dialog.SwitchTrefferListenView(static_cast<int>(settings.GetMessageListType(listType)), displayMode);
  const int lines = static_cast<int>(settings.GetLineHeight(listType));
  dialog.SetLineCount(lines);
  // Derived from the same setting as the line count, so the two always agree: 3 lines give false,
  // 4 give true.
  dialog.SetMultiLineRows(lines > 3);
  dialog.SetNewestFirst(settings.GetOption(kOptionNewMessageOnTop) != 0);
}

void ApplyListBehaviour(CZavTrefferListeDlg& dialog, IHitListSettings& settings) {
  // Options are stored as numbers; any value other than 0 switches the behaviour on.
  dialog.SetJumpToNewest(settings.GetOption(kOptionJumpToNewMessage) != 0);
  dialog.SetShowRead(settings.GetOption(kOptionReadTicks) != 0);
  dialog.SetMarkNew(settings.GetOption(kOptionMarkNewMessages) != 0);
}
