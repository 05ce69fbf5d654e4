#pragma once
// The departments (ressorts, mutations, service and meta departments) of a
// source as the search windows gather them into a list of their own: added
// where the user may search them, or a list narrowed to what a source offers.
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavQuelle.h"

#include <vector>

// Holds one reference per element.
using DBEntryList = std::vector<CComPtr<IZavDBEntry>>;

// Flags: add (entries the user may search; an entry whose key the list holds
// already is left out unless duplicates are allowed), or remove (elements
// whose key the source does not offer leave the list). Other flags do nothing.
constexpr WORD kRessortsAdd = 0x10;
constexpr WORD kRessortsDuplicates = 0x01; // with kRessortsAdd
constexpr WORD kRessortsRemove = 0x01;     // without kRessortsAdd

// A failed middleware call (a missing source included) raises _com_error.
void GetQuelleRessorts(IZavQuelle* source, DBEntryList& list, bool mutations, WORD flags);
void GetQuelleServiceRessorts(IZavQuelle* source, DBEntryList& list, WORD flags);
void GetQuelleMetaRessorts(IZavQuelle* source, DBEntryList& list, WORD flags);
