#pragma once
// Ids of the hit list's own texts (resources/hitlist.tsv) that the code names.
#include "uikit/WinDefs.h"

constexpr UINT kStringPinHit = 153;          // "Treffer pinnen"
constexpr UINT kStringShowPreview = 506;     // "Vorschau anzeigen"
constexpr UINT kStringProperties = 32781;    // "&Eigenschaften..."
constexpr UINT kStringEditions = 32795;      // "Mutationen"
constexpr UINT kStringEmptyList = 34101;     // "Keine Einträge vorhanden."
constexpr UINT kStringLoadingRow = 34102;    // shown in a row whose hit has not arrived yet
constexpr UINT kStringNoSearch = 34103;      // "Mit keiner Suche initialisiert"
constexpr UINT kStringAlarmsOff = 34104;     // "Alarme deaktivieren" (the alarm bar)
constexpr UINT kStringManageTemplate = 34105; // "Suchvorlage verwalten" (the alarm bar)
