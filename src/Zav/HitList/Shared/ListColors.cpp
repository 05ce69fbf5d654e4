/*
 * Reads the colours of a hit list from the settings by number and returns them in one structure,
 * with a second set of numbers for a tab of the external search.
 */
#include "HitList/Shared/ListColors.h"

#include "HitList/Control/HitListSettings.h"

TLListColors ListColorsFromSettings(IHitListSettings& settings, bool externalSearchTab) {
  auto colour = [&](int id) { return settings.GetColor(id); };
  const bool x = externalSearchTab;
  TLListColors colours;
  colours.selBack = colour(x ? 67 : 1);
  colours.selText = colour(x ? 66 : 2);
  colours.selBackNoFocus = colour(x ? 69 : 50);
  colours.selTextNoFocus = colour(x ? 68 : 52);
  colours.evenLine = colour(x ? 71 : 11);
  colours.oddLine = colour(x ? 70 : 12);
  colours.prio12 = colour(x ? 73 : 16);
  colours.prio34 = colour(x ? 72 : 17);
  // From here on the numbers do not depend on the tab, so an external search tab shares these five
  // colours with the other lists.
  colours.previewEvenLine = colour(13);
  colours.previewOddLine = colour(14);
  colours.marker = colour(15);
  colours.prio5up = colour(18);
  colours.fore = colour(0);
  return colours;
}
