#pragma once
// The user's colours of a hit list as the settings hold them; a tab of the
// external search has its own set for the selection, lines and priorities.
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"

class IHitListSettings;

TLListColors ListColorsFromSettings(IHitListSettings& settings, bool externalSearchTab = false);
