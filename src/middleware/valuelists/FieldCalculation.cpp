// The fields a set of sources or a field group allows, as one expert type;
// the choices of "RESSORT" and "MUTATION" come from the chosen sources.
#include "middleware/common/ModuleUtilities.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/valuelists/ValueLists.h"

using zav::trace::TraceEndWord;

namespace {

// One source with any other letter makes the whole choice a mixed one, and CalculateFields then
// offers shared departments instead of all of them.
bool IsAgency(const CQuelle* source) {
  const char16_t t = source->m_Typ;
  return t == u'B' || t == u'D' || t == u'E' || t == u'I' || t == u'O';
}

// The permission is left out of the comparison, so that Gather can find an equal entry that
// differs in just that.
bool SameEntry(const CDBEntry* a, const CDBEntry* b) { return a->m_Kuerzel == b->m_Kuerzel && a->m_Name == b->m_Name; }

// Adds entry unless an equal one is there; a permitted entry takes the place
// of an equal one that is not.
void Gather(CDBEntry::Values& into, const CComPtr<CComObject<CDBEntry>>& entry) {
  // At most one entry per Kuerzel and name is kept, at the place where it first came up. If the
  // first source has an entry without permission and the second has it with one, the second's
  // object takes over the slot; in the reverse order nothing changes.
  for (auto& held : into) {
    if (!SameEntry(held, entry)) continue;
    if (entry->m_Berechtigt && !held->m_Berechtigt) held = entry;
    return;
  }
  into.push_back(entry);
}

// The entries of the first source that every other source also has (with the
// same Kuerzel and name, and permitted when asked).
CDBEntry::Values Shared(const std::vector<CQuelle*>& sources, CQuelle::Entries CQuelle::*list, bool permittedOnly) {
  CDBEntry::Values kept;
  // front() below needs at least one source.
  if (sources.empty()) return kept;
  // The result keeps the first source's order and shares its entry objects rather than copying
  // them.
  for (const auto& entry : sources.front()->*list) {
    bool everywhere = true;
    for (std::size_t i = 1; i < sources.size() && everywhere; ++i) {
      const auto& other = sources[i]->*list;
      everywhere = std::any_of(other.begin(), other.end(), [&](const auto& e) {
        return SameEntry(e, entry) && (!permittedOnly || e->m_Berechtigt);
      });
    }
    if (everywhere) kept.push_back(entry);
  }
  return kept;
}

// Wraps values in a named parent entry. The result is null when the entry cannot be made, so
// callers test it before adding it.
CComPtr<CComObject<CDBEntry>> GroupValue(const CString& kuerzel, const CString& name, LONG priority,
                                         CDBEntry::Values values) {
  auto group = CDBEntry::Make(kuerzel, name, priority, 1);
  if (group) group->m_Wert = std::move(values);
  return group;
}

} // namespace

// Works from sources, a field group name, or both. Under the lock it sends the source codes and
// the group name to the server, turns each received record into a field of one expert type and,
// when sources were given, replaces the choices of two fields with entries from those sources. The
// caller receives its own reference. S_OK with a null *fields means that the call did not succeed
// or the type could not be made.
HRESULT CValueLists::CalculateFields(IZavThema* quellen, BSTR fieldGroupName, IZavExpertenTyp** fields) {
  if ((!quellen && !fieldGroupName) || !fields) return E_POINTER;
  *fields = nullptr;
  const std::lock_guard guard(m_Lock);
  std::vector<CQuelle*> chosen;
  // all_of is true for an empty range, so a theme without sources counts as agencies and gets
  // three groups without entries.
  bool allAgencies = true;
  if (quellen) {
    static_cast<CThema*>(quellen)->CollectQuellen(chosen);
    allAgencies = std::all_of(chosen.begin(), chosen.end(), IsAgency);
  }
  // The code list that is sent is built in this arena, so it has to outlive the call.
  CMemPool arena;
  arena.Create(4096);
  std::vector<CString> codes;
  for (const CQuelle* source : chosen) codes.push_back(source->m_Kuerzel);
  const ValueListIdentity id = m_Host.Identity();
  COvRecheClient* research = m_Host.RecheClient();
  zav::wire::_CDatenbankFelder* received = nullptr;
  const CString group(zav::com::BstrView(fieldGroupName));
  // Unlike most closing timing lines, this one ends its line.
  zav::trace::TraceTarget timed = m_Host.TraceOf(true, TraceEndWord::End);
  timed.endText = u"r_GetFields\n";
  // A missing group name goes out as null, not as an empty text.
  const auto call = [&](zav::wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetFields(timed, research, id.sessionId,
                                          zavnet::VectorToWireTextList(codes, &arena),
                                          fieldGroupName ? group.c_str() : nullptr, &received, status);
  };
  CComPtr<CComObject<CExpertenTyp>> type;
  // If the type cannot be made it stays null, which the test after CallHeld catches; a field that
  // cannot be made is skipped and the others are still added.
  const auto read = [&](DeferredReports&) {
    if (FAILED(zav::com::MakeObject(type))) return;
    type->SetLog(&m_Host.Log());
    for (const auto* record = received; record; record = record->pNext) {
      CComPtr<CComObject<CDBEntry>> field;
      if (FAILED(zav::com::MakeObject(field))) continue;
      field->InitField(record->Texts ? CString(record->Texts->Text) : CString(), record, false, &m_Host.Log());
      // Set after InitField so that the code from Text1 is the one that stands; the search for
      // RESSORT and MUTATION below compares it.
      field->m_Kuerzel = CString(record->Text1);
      // The type's name becomes the field codes joined by commas, such as "RESSORT,MUTATION".
      if (!type->m_Name.IsEmpty()) type->m_Name += u",";
      type->m_Name += field->m_Kuerzel;
      type->m_DBFeld.push_back(std::move(field));
    }
  };
  if (!CallHeld(research, true, 203, call, read) || !type) return S_OK;
  if (quellen) {
    // Only the first field of each code is rebuilt; a later one with the same code keeps what it
    // received.
    bool ressortDone = false, mutationDone = false;
    for (auto& field : type->m_DBFeld) {
      if (!ressortDone && field->m_Kuerzel == u"RESSORT") {
        ressortDone = true;
        field->m_Wert.clear();
        // Agencies offer the union of their departments: an entry that a single source has is
        // enough.
        if (allAgencies) {
          CDBEntry::Values ressorts, metas, services;
          for (const CQuelle* source : chosen) {
            for (const auto& e : source->m_Ressorts) Gather(ressorts, e);
            for (const auto& e : source->m_MetaRessorts) Gather(metas, e);
            for (const auto& e : source->m_ServiceMeldungRessorts) Gather(services, e);
          }
          // These groups are added even when they hold no entries, unlike the ZEITUNG group below,
          // which needs at least one shared department.
          for (auto&& value : {GroupValue(u"AGENTUR", u"AGENTUR", 10, std::move(ressorts)),
                               GroupValue(u"META", m_Store.m_MetaRessortGruppenName, 20, std::move(metas)),
                               GroupValue(u"SERVICE", m_Store.m_ServiceMeldungGruppenName, 30, std::move(services))})
            if (value) field->m_Wert.push_back(value);
        } else {
          CDBEntry::Values shared = Shared(chosen, &CQuelle::m_Ressorts, true);
          if (!shared.empty())
            if (auto value = GroupValue(u"ZEITUNG", u"ZEITUNG", 10, std::move(shared)))
              field->m_Wert.push_back(std::move(value));
        }
      } else if (!mutationDone && field->m_Kuerzel == u"MUTATION") {
        mutationDone = true;
        // The shared story variants go straight into the field, without a group around them and
        // without regard to permission.
        field->m_Wert = Shared(chosen, &CQuelle::m_Mutationen, false);
      }
    }
  }
  *fields = type.Detach();
  return S_OK;
}
