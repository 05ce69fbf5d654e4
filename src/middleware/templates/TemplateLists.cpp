/*
 * Keeps a list of templates sorted by name, one of which may sit in the default slot m_Current.
 * The list's public methods take m_Lock themselves, while AddHeld and SetDefaultHeld expect it to
 * be held already, because the mutex is not recursive. References that leave the list move into
 * locals declared before the lock guard; locals are destroyed in reverse order, so the release
 * comes after the unlock. The default is recorded twice, in the slot and as m_Default in the
 * template's info, and SetDefaultHeld is where the two are brought into step.
 * CSuchvorlageCore::SetDefault enters from the template's side and finds its list through the
 * connection.
 */
#include "middleware/templates/TemplateLists.h"

#include "middleware/common/TextCollation.h"
#include "middleware/templates/Suchvorlage.h"

#include <algorithm>

namespace {

// A template without info counts as having an empty name.
CString LowerName(const CSuchvorlageCore& suchvorlage) {
  CString name = suchvorlage.GetInfo() ? suchvorlage.GetInfo()->m_Name : CString();
  return name.MakeLower();
}

bool SameNameAndOwner(const CSuchvorlageCore& a, const CSuchvorlageCore& b) {
  return a.GetInfo() && b.GetInfo() && a.GetInfo()->m_Name == b.GetInfo()->m_Name &&
         a.GetInfo()->SameOwner(*b.GetInfo());
}

// Before the first entry whose lower-cased name collates at or after `lower`.
auto CollationPlace(std::vector<CSuchvorlagenListe::Entry>& entries, const CString& lower) {
  // An equal name also stops the search, so a new "beta" lands in front of a listed "Beta" of
  // another owner.
  return std::find_if(entries.begin(), entries.end(), [&](const CSuchvorlagenListe::Entry& entry) {
    const CSuchvorlageCore* listed = CoreOf(entry);
    return listed && zavnet::Collate(LowerName(*listed).str(), lower.str()) >= 0;
  });
}

} // namespace

// --- reading ---------------------------------------------------------------------------------------

std::size_t CSuchvorlagenListe::Size() const {
  std::lock_guard lock(m_Lock);
  return m_Entries.size();
}

// Another thread may shrink the list between Size and At, so an index that was valid a moment ago
// can give null here.
CSuchvorlagenListe::Entry CSuchvorlagenListe::At(std::size_t index) const {
  std::lock_guard lock(m_Lock);
  return index < m_Entries.size() ? m_Entries[index] : Entry();
}

std::vector<CSuchvorlagenListe::Entry> CSuchvorlagenListe::Entries() const {
  std::lock_guard lock(m_Lock);
  return m_Entries;
}

CSuchvorlagenListe::Entry CSuchvorlagenListe::Current() const {
  std::lock_guard lock(m_Lock);
  return m_Current;
}

bool CSuchvorlagenListe::Loaded() const {
  std::lock_guard lock(m_Lock);
  return m_Loaded;
}

bool CSuchvorlagenListe::WantsLoad() const {
  std::lock_guard lock(m_Lock);
  return !m_Loaded && m_Entries.empty();
}

CSuchvorlagenListe::Entry CSuchvorlagenListe::Find(const std::function<bool(const CSuchvorlageCore&)>& match) const {
  std::lock_guard lock(m_Lock);
  for (const Entry& entry : m_Entries)
    if (const CSuchvorlageCore* listed = CoreOf(entry); listed && match(*listed)) return entry;
  return Entry();
}

// --- changes ---------------------------------------------------------------------------------------

void CSuchvorlagenListe::AddHeld(CSuchvorlageCore& suchvorlage, bool def, std::vector<Entry>& dropped) {
  // Taken first: the template may itself be listed, and the erase below would then drop the list's
  // reference to it.
  Entry held(suchvorlage.Self());
  // Iterators, not ranges: clang's ranges with this standard library do not build.
  const auto same = std::stable_partition(m_Entries.begin(), m_Entries.end(), [&](const Entry& entry) {
    const CSuchvorlageCore* listed = CoreOf(entry);
    return !(listed && SameNameAndOwner(*listed, suchvorlage));
  });
  std::move(same, m_Entries.end(), std::back_inserter(dropped));
  m_Entries.erase(same, m_Entries.end());
  // The place is looked up only after the erase, which would invalidate the iterator.
  m_Entries.insert(CollationPlace(m_Entries, LowerName(suchvorlage)), held);
  if (def) {
    dropped.push_back(std::move(m_Current));
    m_Current = held;
  }
}

// Fills the slot when def is set but leaves the m_Default marks alone; AddSaved updates those too.
void CSuchvorlagenListe::Add(CSuchvorlageCore& suchvorlage, bool def) {
  std::vector<Entry> dropped; // released after the lock
  std::lock_guard lock(m_Lock);
  AddHeld(suchvorlage, def, dropped);
}

void CSuchvorlagenListe::AddSaved(CSuchvorlageCore& suchvorlage, bool def) {
  std::vector<Entry> dropped;
  std::lock_guard lock(m_Lock);
  // Runs while a listed predecessor of the same name and owner is still there; SetDefaultHeld
  // passes over it, so the slot does not go to an entry that AddHeld then removes.
  SetDefaultHeld(suchvorlage, def, dropped);
  AddHeld(suchvorlage, def, dropped);
}

CSuchvorlagenListe::Entry CSuchvorlagenListe::AddUnless(const std::function<bool(const CSuchvorlageCore&)>& match,
                                                        const Entry& made) {
  std::lock_guard lock(m_Lock);
  for (const Entry& entry : m_Entries)
    if (const CSuchvorlageCore* listed = CoreOf(entry); listed && match(*listed)) return entry;
  // Goes to the end, not to a collation place. From here on WantsLoad is false and Fill refuses
  // its names.
  m_Entries.push_back(made);
  return made;
}

bool CSuchvorlagenListe::Remove(IZavSuchvorlage* entry) {
  Entry removed, current;
  std::lock_guard lock(m_Lock);
  const auto at = std::find_if(m_Entries.begin(), m_Entries.end(),
                               [entry](const Entry& listed) { return listed.get() == entry; });
  // Checked before the early return, since SetDefault can put a template into the slot that is not
  // listed. No successor is chosen here.
  if (m_Current.get() == entry) current = std::move(m_Current);
  if (at == m_Entries.end()) return false;
  removed = std::move(*at);
  m_Entries.erase(at);
  return true;
}

// Example: A is the marked default and B follows. Unmarking A clears its mark, finds no other
// marked entry and makes B the default; unmarking B instead finds A still marked and keeps it.
void CSuchvorlagenListe::SetDefaultHeld(CSuchvorlageCore& suchvorlage, bool def, std::vector<Entry>& dropped) {
  CSuchvorlageCore* current = CoreOf(m_Current);
  const bool isCurrent = current == &suchvorlage;
  // True when another template takes over or the current default is unmarked; only then does the
  // old default lose its mark.
  if (current && def != isCurrent) {
    if (current->GetInfo()) current->GetInfo()->m_Default = 0;
    dropped.push_back(std::move(m_Current));
  }
  CSuchvorlageCore* chosen = nullptr;
  if (def) {
    chosen = &suchvorlage;
  } else {
    for (const Entry& entry : m_Entries) {
      CSuchvorlageCore* listed = CoreOf(entry);
      if (listed && listed->GetInfo() && listed->GetInfo()->m_Default) {
        chosen = listed;
        break;
      }
    }
    // A marked entry with this name and owner may be the predecessor of a template being saved, so
    // it cannot inherit the slot.
    if (!chosen || SameNameAndOwner(*chosen, suchvorlage)) {
      chosen = nullptr;
      const CString own = suchvorlage.GetInfo() ? suchvorlage.GetInfo()->m_Name : CString();
      for (const Entry& entry : m_Entries) {
        CSuchvorlageCore* listed = CoreOf(entry);
        if (listed && listed != &suchvorlage && listed->GetInfo() && listed->GetInfo()->m_Name != own) {
          chosen = listed;
          break;
        }
      }
    }
  }
  if (chosen && chosen->GetInfo()) chosen->GetInfo()->m_Default = 1;
  dropped.push_back(std::move(m_Current));
  m_Current = chosen ? chosen->Self() : nullptr;
}

void CSuchvorlagenListe::SetDefault(CSuchvorlageCore& suchvorlage, bool def) {
  std::vector<Entry> dropped;
  std::lock_guard lock(m_Lock);
  SetDefaultHeld(suchvorlage, def, dropped);
}

bool CSuchvorlagenListe::Fill(std::vector<LoadedName> names, bool complete) {
  std::vector<Entry> dropped;
  std::lock_guard lock(m_Lock);
  // Checked under the same lock as the insertion, so of two concurrent loads that bring entries
  // only the first is taken.
  if (m_Loaded || !m_Entries.empty()) return false;
  for (LoadedName& name : names) {
    CSuchvorlageCore* core = CoreOf(name.entry);
    if (!core) continue;
    // A general default never displaces the default there is; a private one always does.
    const bool def = name.def && !(m_Current && name.general);
    m_Entries.insert(CollationPlace(m_Entries, LowerName(*core)), name.entry);
    if (def) SetDefaultHeld(*core, true, dropped);
  }
  // After a partial load that brought entries WantsLoad is still false; the names are not asked
  // for again until the list is empty.
  m_Loaded = complete;
  return true;
}

void CSuchvorlagenListe::Clear() {
  std::vector<Entry> entries;
  Entry current;
  std::lock_guard lock(m_Lock);
  entries.swap(m_Entries);
  current = std::move(m_Current);
  m_Loaded = false;
}

// --- a template's default mark ---------------------------------------------------------------------

HRESULT CSuchvorlageCore::SetDefault(bool def) {
  if (!m_Connection) return E_POINTER;
  // A connection without a list for this product still gives S_OK, and nothing is marked.
  if (CSuchvorlagenListe* list = m_Connection->Suchvorlagen(ProductLetter())) list->SetDefault(*this, def);
  return S_OK;
}
