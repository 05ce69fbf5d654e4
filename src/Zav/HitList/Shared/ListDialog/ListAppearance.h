#pragma once
// The user's list options as a hit-list dialog shows them. The look of a
// list type: its colours, its kind of list, the text lines of a row (more
// than three make rows of several lines) and the newest hit on top. The
// behaviour every list shares: jumping to new hits, read ticks and marking
// new hits.
class CZavTrefferListeDlg;
class IHitListSettings;

void ApplyListAppearance(CZavTrefferListeDlg& dialog, IHitListSettings& settings, int listType, int displayMode);
void ApplyListBehaviour(CZavTrefferListeDlg& dialog, IHitListSettings& settings);
