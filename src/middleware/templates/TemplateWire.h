#pragma once
// Search templates in the wire forms of the server protocol, field by field:
// _CSuchvorlageAgentur, _CSuchvorlageTermin and _CSuchvorlageCrossRe (cross
// templates also serve alarms, field groups and the monitoring station); the
// rewriting of the search term on the way; and the selectors with which the
// kinds rebuild sources and departments from a received record. Every text
// goes into the call's arena; an empty text is sent as null.
#include "middleware/templates/Suchvorlage.h"

// The product group of a source: 'Z', 'A', 'F', 'T' or 0.
char ProductGroupOf(IZavQuelle* source);

// 1 on success, 0 when the template, the target or a search time is missing.
// With startAtAvailability a start "BEGIN" goes out as the earliest
// availability date of the template's sources.
int SuchvorlageAgenturToWire(CSuchvorlageCore* suchvorlage, zav::wire::_CSuchvorlageAgentur* record, CMemPool& arena,
                             const CString& sessionPrefix, const CString& syntax, bool startAtAvailability);
int SuchvorlageTerminToWire(CSuchvorlageCore* suchvorlage, zav::wire::_CSuchvorlageTermin* record, CMemPool& arena,
                            const CString& sessionPrefix, const CString& syntax, bool startAtAvailability);
// With rawTerm the search term goes out as it stands. kindTexts are the cross kind's two texts.
int SuchvorlageCrossToWire(CSuchvorlageCore* suchvorlage, zav::wire::_CSuchvorlageCrossRe* record, CMemPool& arena,
                           const CString& sessionPrefix, const CString& syntax, bool rawTerm,
                           bool startAtAvailability, const CString& kindText1, const CString& kindText2);

// With the session prefix "oxa-", a word ending in '/' outside quotes becomes
// the keyword query "SWZ=word"; with a syntax text the term is enclosed in it.
void RewriteSuchbegriff(CString& term, const CString& sessionPrefix, const CString& syntax);
// Undoes the enclosing of a term that comes back from the server.
void StripSyntax(CString& term, const CString& syntax);

// --- wire to template ---------------------------------------------------------------------
using QuellenRefs = CSuchvorlageCore::Quellen;
using EntryRefs = CSuchvorlageCore::Entries;

// For each listed Kuerzel the first available source with it (exact comparison).
void SelectQuellenByKuerzel(const zav::wire::_CTextList* list, const QuellenVector& available, QuellenRefs& target);
// The same, the source's type letter required as well.
void SelectQuellenByKuerzelAndTyp(const zav::wire::_CTextList* list, const QuellenVector& available,
                                  QuellenRefs& target, char16_t typ);
// Every available entry with a listed Kuerzel moves into the target (never twice).
void MoveEntriesByKuerzel(const zav::wire::_CTextList* list, EntryRefs& available, EntryRefs& target);
// Departments and service-message departments by the codes; meta departments
// all when metaCodes is empty, else those whose Kuerzel occurs in it.
void SelectRessortsFromWire(const CString& metaCodes, const zav::wire::_CTextList* codes, EntryRefs& availableRessorts,
                            EntryRefs& ressorts, EntryRefs& availableMeta, EntryRefs& metaRessorts,
                            EntryRefs& availableService, EntryRefs& serviceRessorts);
// Pairs "Kuerzel U+0001 group U+0002": the first source of that Kuerzel and product group.
void SelectQuellenByPairs(const CString& pairs, const QuellenVector& available, QuellenRefs& target);
// The Kuerzel of the sources (of one product group with filter) as a text list; 0 for a null out.
int QuellenByGruppeToWire(const QuellenRefs& sources, zav::wire::_CTextList** out, bool filter, char group,
                          CMemPool& arena);
int AllQuellenToWire(const QuellenRefs& sources, zav::wire::_CTextList** out, CMemPool& arena);
// The Kuerzel of every story variant, as a text list.
int MutationenToWire(const EntryRefs& mutationen, zav::wire::_CTextList** out, CMemPool& arena);
// The allowed departments of sources: every granted entry of each source, in source order.
void CollectAllowedRessorts(const QuellenRefs& sources, EntryRefs* ressorts, EntryRefs* metaRessorts,
                            EntryRefs* serviceRessorts);
