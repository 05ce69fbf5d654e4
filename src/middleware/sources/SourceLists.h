#pragma once
// Source vectors rebuilt from the server's value lists, and the small
// source-list functions the connection, the templates and the monitoring
// profiles share. The builders return 0 only when a source object cannot be made.
#include "middleware/sources/Quelle.h"
#include "middleware/wrappers/ExtendedWrappers.h"

#include <algorithm>

// A list that arrived replaces the vector (one new source per record, in list
// order); then every source takes the access data. An empty list keeps the old
// sources and re-applies the access data to them.
int ZeitungQuellenFromWire(const zav::wire::_CZtgResMutRub* list, const zav::wire::_CBerechtigungenZtg* access,
                           QuellenVector& sources);
int FirmenQuellenFromWire(const zav::wire::_CQuellenLOV* list, const zav::wire::_CBerechtigungenFa* access,
                          QuellenVector& sources);
int TerminQuellenFromWire(const zav::wire::_CQuellenLOVTermin* list, const zav::wire::_CRessortLOVTermin* departments,
                          const zav::wire::_CTextList* rights, QuellenVector& sources);

// The agency value list into source records: departments split into service-
// message departments (their Kuerzel in serviceRessorts) and departments, the
// meta-ressort their group code names added once per source.
int BuildAgencySourceList(const zav::wire::_CAgenturenWerteListe* list, QuellenVector& sources,
                          const CDBEntry::Values& metaRessorts, const CDBEntry::Values& serviceRessorts);
// A non-empty record list replaces the vector; an empty one withdraws every
// source's permission but keeps the sources.
int AgenturQuellenFromWire(const std::vector<AgencySourceRecord>& records, QuellenVector& sources);
// Adds the group the letter names (its first record) when the list has none for it yet.
int AddQuellenGruppe(std::vector<DepartmentRecord>& groups, char16_t letter, const CDBEntry::Values& records);

bool SourceKeyEquals(const CDBEntry* entry, const DepartmentRecord& record);
bool DepartmentTextEquals(const DepartmentRecord& a, const DepartmentRecord& b);
void RemoveNichtBerechtigteQuellen(QuellenVector& sources);
// Ascending by Kuerzel, ordinally (equal keys in no defined order).
void SortByKuerzel(QuellenVector& sources);

// One event-calendar category list (event kinds "V", regions "R", sectors
// "B", service features "S") sorted by order number, appended as sources.
template <class List>
bool AppendTerminQuellen(List list, QuellenVector& sources, char16_t letter) {
  list.Items().sort([](const auto& a, const auto& b) { return a.Order < b.Order; });
  bool all = true;
  for (const auto& element : list) {
    auto source = CQuelle::Make();
    if (!source) {
      all = false;
      continue;
    }
    source->InitTerminKategorie(element.Code, element.Name, letter);
    source->m_VerfuegbarkeitNr = 0;
    sources.push_back(std::move(source));
  }
  return all;
}
