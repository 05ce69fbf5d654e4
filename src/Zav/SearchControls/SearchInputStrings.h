#pragma once
// The ids of the search input controls' texts (resources/searchinput.tsv and
// the shared dialog buttons).
#include "uikit/WinDefs.h"

namespace searchinput {
constexpr UINT IDS_LABEL_VON = 151;
constexpr UINT IDS_LABEL_BIS = 152;
constexpr UINT IDS_INVALID_PERIOD = 189;
constexpr UINT IDS_RELATED = 332;
constexpr UINT IDS_RELATED_FOR = 333;
constexpr UINT IDS_RELATED_TIP = 334;
constexpr UINT IDS_RELATED_FOR_ROW = 335;
constexpr UINT IDS_AND = 392, IDS_OR = 393, IDS_REPLACE = 394, IDS_AND_NOT = 395;
constexpr UINT IDS_NO_RELATED = 601;
constexpr UINT IDS_SYNONYMS = 805;
constexpr UINT IDS_NO_SYNONYMS = 806;
constexpr UINT IDS_SYNONYMS_TIP = 807;
constexpr UINT IDS_SYNONYMS_FOR = 808;
constexpr UINT IDS_SYNONYMS_FOR_ROW = 809;
// The related-terms dialog.
constexpr UINT IDS_LINK_LABEL = 18260;
constexpr UINT IDS_RADIO_AND = 18261, IDS_RADIO_OR = 18262, IDS_RADIO_AND_NOT = 18263, IDS_RADIO_REPLACE = 18264;
constexpr UINT IDS_PREVIEW = 18265;
constexpr UINT IDS_OK = 18331, IDS_CANCEL = 18336;
} // namespace searchinput
