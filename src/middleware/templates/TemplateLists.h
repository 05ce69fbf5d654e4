#pragma once
// The connection's list of a product's stored templates: kept in the
// collation order of the lower-cased names, one entry per name and owner,
// and its default template.
#include "middleware/templates/Suchvorlage.h"

// Registers a saved template: an entry of the same name and owner leaves the
// list, the template goes before the first entry whose name collates at or
// after its own; with def it takes the default slot.
void AddSuchvorlage(CSuchvorlagenListe& list, CSuchvorlageCore& suchvorlage, bool def);
