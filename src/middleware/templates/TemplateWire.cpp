/*
 * Turns search templates into the records sent to the server, and lists of codes from the server
 * back into selections of sources and departments. The three Suchvorlage...ToWire functions work
 * alike: start time through StartToWire, end time, shared fields through CommonFields, then the
 * code lists; they return 1 when done and 0 when a time cannot be written or an argument is
 * missing. The record points into the caller's arena, which therefore has to outlive it. In the
 * other direction the Select functions append references to available sources, whereas
 * MoveEntriesByKuerzel takes entries out of the available list.
 */
#include "middleware/templates/TemplateWire.h"

#include "middleware/common/ModuleUtilities.h"

#include <algorithm>

namespace {

using zav::wire::_CTextList;

bool IsWordCharacter(char16_t c) {
  // Everything from code 192 up counts, which takes in umlauts and accented letters but also other
  // scripts; a character such as the section sign (167) ends a word.
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'a' && c <= u'z') || c >= 192;
}
bool IsWildcard(char16_t c) { return std::u16string_view(u"!#$*+:?|").find(c) != std::u16string_view::npos; }
bool IsWordOrWildcard(char16_t c) { return IsWordCharacter(c) || IsWildcard(c); }

_CTextList* TextList(const std::vector<CString>& texts, CMemPool& arena) {
  // An empty list is sent as a null pointer.
  return texts.empty() ? nullptr : zavnet::VectorToWireTextList(texts, &arena);
}

std::vector<CString> KuerzelOfSources(const QuellenRefs& sources, bool (*keep)(IZavQuelle*, char16_t), char16_t key) {
  std::vector<CString> codes;
  for (const auto& source : sources)
    if (keep(source, key)) codes.push_back(KuerzelOf(source));
  return codes;
}

bool OfGroup(IZavQuelle* source, char16_t group) { return ProductGroupOf(source) == group; }
bool OfTyp(IZavQuelle* source, char16_t typ) { return TypOf(source) == typ; }

std::vector<CString> KuerzelOfEntries(const EntryRefs& entries) {
  std::vector<CString> codes;
  for (const auto& entry : entries) codes.push_back(KuerzelOf(entry));
  return codes;
}

// A date "YYYYMMDD": what an availability start must look like to count.
bool IsDateText(const CString& text) {
  // Only the first eight characters are checked, and only for being digits: "20240131T12" passes,
  // and so does "20241399".
  if (text.GetLength() < 8) return false;
  for (int i = 0; i < 8; ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

// The earliest availability start of the sources, empty when none has one.
CString EarliestAvailability(const QuellenRefs& sources) {
  CString earliest;
  for (const auto& source : sources) {
    CComBSTR from;
    if (FAILED(source->get_m_VerfuegbarkeitFrom(&from))) continue;
    const CString date(std::u16string(from.view()));
    // With year, month and day at fixed widths, text order is date order: of "20190301",
    // "20051231" and an empty text, "20051231" remains.
    if (IsDateText(date) && (earliest.IsEmpty() || date < earliest)) earliest = date;
  }
  return earliest;
}

// Gives null when the object cannot be made, which StartToWire checks. The template's clock is
// passed on if it has one.
CComPtr<CComObject<CSuchzeit>> NewSuchzeit(const SuchzeitClock& clock) {
  CComPtr<CComObject<CSuchzeit>> time;
  if (SUCCEEDED(zav::com::MakeObject(time)) && clock) time->SetClock(clock);
  return time;
}

// An empty text that is not null (a field the server reads as given).
char16_t* EmptyText(CMemPool& arena) {
  return static_cast<char16_t*>(arena.AllocZero(sizeof(char16_t), alignof(char16_t)));
}

} // namespace

// The group is derived from the source's Typ, and both the writing by group and
// SelectQuellenByPairs go through here, so the two directions agree.
char ProductGroupOf(IZavQuelle* source) { return zavnet::ProductGroupOfSourceTyp(TypOf(source)); }

// --- the search term -------------------------------------------------------------------------

void RewriteSuchbegriff(CString& term, const CString& sessionPrefix, const CString& syntax) {
  // Only sessions with this prefix have a word with a trailing slash turned into a keyword search;
  // the enclosing in the syntax below applies to every session.
  if (sessionPrefix == u"oxa-") {
    std::u16string& s = term.str();
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == u'"') {
        quoted = !quoted;
        continue;
      }
      // The slash has to end a word and stand outside quotes. After an unclosed quote the rest of
      // the term stays as it is.
      if (quoted || s[i] != u'/' || i == 0 || !IsWordOrWildcard(s[i - 1])) continue;
      // A slash between two words, as in "und/oder", is left alone.
      if (i + 1 < s.size() && IsWordOrWildcard(s[i + 1])) continue;
      std::size_t start = i;
      while (start > 0 && IsWordOrWildcard(s[start - 1])) --start;
      // Example: in "haus/ garten" the slash is at 4 and start is 0, so five characters become
      // "SWZ=haus" and the term reads "SWZ=haus garten"; i is set to 7 and the loop goes on at 8,
      // the space.
      const std::u16string keyword = u"SWZ=" + s.substr(start, i - start);
      s.replace(start, i + 1 - start, keyword);
      // Scanning goes on with the character that followed the slash.
      i = start + keyword.size() - 1;
    }
  }
  // With the syntax "ABC" the term "haus" becomes "ABC(haus)". An empty term stays empty instead
  // of becoming "ABC()".
  if (!syntax.IsEmpty() && !term.IsEmpty()) term = CString::Formatted(u"%s(%s)", syntax, term);
}

// Takes off the enclosing that RewriteSuchbegriff adds; "SWZ=" keywords stay in the term.
void StripSyntax(CString& term, const CString& syntax) {
  const int length = syntax.GetLength();
  if (length == 0 || term.GetLength() < length + 2 || term.Left(length) != syntax) return;
  // The 2 stands for the two parentheses: for "ABC(haus)" and "ABC" this is Mid(4, 4), which gives
  // "haus".
  term = term.Mid(length + 1, term.GetLength() - length - 2);
}

// --- template to wire ---------------------------------------------------------------------------

namespace {

// The start time, with the earliest availability of the sources for "BEGIN" when asked.
bool StartToWire(CSuchvorlageCore& t, zav::wire::_CDateTime* target, CMemPool& arena, bool startAtAvailability,
                 bool onlyForBegin) {
  CSuchzeit* von = AsSuchzeit(t.m_SuchzeitVon);
  // Without the wish for availability, or without a start time, the template's own value is
  // written with no substitute.
  if (!startAtAvailability || !von) return SuchzeitToWire(von, target, nullptr, false, arena);
  // With onlyForBegin, which the cross search sets, a start other than "BEGIN" was chosen by the
  // user and is kept.
  if (onlyForBegin && von->Kuerzel() != u"BEGIN") return SuchzeitToWire(von, target, nullptr, false, arena);
  auto substitute = NewSuchzeit(t.m_Clock);
  if (!substitute) return false;
  const CString earliest = EarliestAvailability(t.m_Quellen);
  // Cut to eight characters because IsDateText vouches for no more than those.
  if (!earliest.IsEmpty()) substitute->InitFromText(earliest.Left(8), 0);
  else if (onlyForBegin) substitute->SetKuerzel(u"BEGIN");
  return SuchzeitToWire(von, target, substitute, false, arena);
}

void CommonFields(CSuchvorlageCore& t, zav::wire::CWireText* term, BYTE& fuzzy, WORD& stemming, BYTE& konzeptSuche,
                  zav::wire::CWireText* kontext, const CString& sessionPrefix, const CString& syntax, bool rewrite,
                  CMemPool& arena) {
  // Rewriting works on a copy, so the template keeps the term as entered and a second conversion
  // does not enclose it twice. The targets are passed singly because the records name them
  // differently (Number in one, Number1 in another).
  CString text = t.m_Suchbegriff;
  if (rewrite) RewriteSuchbegriff(text, sessionPrefix, syntax);
  zavnet::CStringToWireText(term, text, &arena);
  fuzzy = t.m_Fuzzy ? 1 : 0;
  stemming = t.m_Stemming ? 1 : 0;
  konzeptSuche = t.m_KonzeptSuche ? 1 : 0;
  zavnet::CStringToWireText(kontext, t.m_KonzeptKontext, &arena);
}

} // namespace

int SuchvorlageAgenturToWire(CSuchvorlageCore* t, zav::wire::_CSuchvorlageAgentur* record, CMemPool& arena,
                             const CString& sessionPrefix, const CString& syntax, bool startAtAvailability) {
  // On a return of 0 the record may be partly filled and is not to be used.
  if (!t || !record) return 0;
  record->Flag3 = 0;
  if (!StartToWire(*t, &record->SearchTime.From, arena, startAtAvailability, false)) return 0;
  if (!SuchzeitToWire(AsSuchzeit(t->m_SuchzeitBis), &record->SearchTime.To, nullptr, true, arena)) return 0;
  CommonFields(*t, &record->Text1, record->Flag1, record->Number, record->Flag2, &record->Text2, sessionPrefix, syntax,
               true, arena);
  record->TextList1 = TextList(KuerzelOfSources(t->m_Quellen, OfGroup, u'A'), arena);
  // Departments and service departments share one list, each code once, in order of first
  // appearance: "pl", "wi" and "wi", "sp" give "pl", "wi", "sp". SelectRessortsFromWire
  // accordingly looks up the same codes in both available lists.
  std::vector<CString> departments;
  for (const EntryRefs* list : {&t->m_Ressorts, &t->m_ServiceMeldungRessorts})
    for (const auto& entry : *list) {
      const CString code = KuerzelOf(entry);
      if (std::find(departments.begin(), departments.end(), code) == departments.end()) departments.push_back(code);
    }
  record->TextList2 = TextList(departments, arena);
  CString meta;
  for (const auto& entry : t->m_MetaRessorts) meta += KuerzelOf(entry);
  // The codes stand side by side without a separator. SelectRessortsFromWire takes an empty text
  // to mean every meta entry, so a template without any sends "AI" instead.
  zavnet::CStringToWireText(&record->Text3, meta.IsEmpty() ? CString(u"AI") : meta, &arena);
  return 1;
}

int SuchvorlageTerminToWire(CSuchvorlageCore* t, zav::wire::_CSuchvorlageTermin* record, CMemPool& arena,
                            const CString& sessionPrefix, const CString& syntax, bool startAtAvailability) {
  if (!t || !record) return 0;
  if (!StartToWire(*t, &record->SearchTime.From, arena, startAtAvailability, false)) return 0;
  if (!SuchzeitToWire(AsSuchzeit(t->m_SuchzeitBis), &record->SearchTime.To, nullptr, true, arena)) return 0;
  CommonFields(*t, &record->Text1, record->Flag1, record->Number, record->Flag2, &record->Text2, sessionPrefix, syntax,
               true, arena);
  // The sources are spread over five lists by Typ; a source of any other Typ is not sent.
  // TextList3 holds the departments, not sources.
  record->TextList1 = TextList(KuerzelOfSources(t->m_Quellen, OfTyp, u'T'), arena);
  record->TextList2 = TextList(KuerzelOfSources(t->m_Quellen, OfTyp, u'R'), arena);
  record->TextList3 = TextList(KuerzelOfEntries(t->m_Ressorts), arena);
  record->TextList4 = TextList(KuerzelOfSources(t->m_Quellen, OfTyp, u'B'), arena);
  record->TextList5 = TextList(KuerzelOfSources(t->m_Quellen, OfTyp, u'V'), arena);
  record->TextList6 = TextList(KuerzelOfSources(t->m_Quellen, OfTyp, u'S'), arena);
  // A template without info is sent as not general.
  record->Flag3 = t->GetInfo() && t->GetInfo()->m_Allgemein ? 1 : 0;
  return 1;
}

int SuchvorlageCrossToWire(CSuchvorlageCore* t, zav::wire::_CSuchvorlageCrossRe* record, CMemPool& arena,
                           const CString& sessionPrefix, const CString& syntax, bool rawTerm, bool startAtAvailability,
                           const CString& kindText1, const CString& kindText2) {
  // Both times are required here, whereas the agency and event records leave a missing one to
  // SuchzeitToWire.
  if (!t || !record || !t->m_SuchzeitVon || !t->m_SuchzeitBis) return 0;
  if (!StartToWire(*t, &record->SearchTime.From, arena, startAtAvailability, true)) return 0;
  if (!SuchzeitToWire(AsSuchzeit(t->m_SuchzeitBis), &record->SearchTime.To, nullptr, true, arena)) return 0;
  CommonFields(*t, &record->Text1, record->Flag1, record->Number1, record->Flag2, &record->Text2, sessionPrefix,
               syntax, !rawTerm, arena);
  // Only sources of the groups 'A', 'Z' and 'F' are sent.
  record->TextList1 = TextList(KuerzelOfSources(t->m_Quellen, OfGroup, u'A'), arena);
  record->TextList3 = TextList(KuerzelOfSources(t->m_Quellen, OfGroup, u'Z'), arena);
  record->TextList4 = TextList(KuerzelOfSources(t->m_Quellen, OfGroup, u'F'), arena);
  // Tells the server's side that the term went out as entered, without rewriting or syntax.
  record->Flag3 = rawTerm ? 1 : 0;
  zavnet::CStringToWireText(&record->Text4, kindText1, &arena);
  zavnet::CStringToWireText(&record->Text5, kindText2, &arena);
  // The fields from here on take nothing from the template; they are set so that the record does
  // not depend on what it held before.
  record->Number2 = 0;
  record->Text3 = EmptyText(arena);
  record->TextList2 = nullptr;
  record->Text6 = nullptr;
  return 1;
}

// --- wire to template ------------------------------------------------------------------------------

void SelectQuellenByKuerzel(const _CTextList* list, const QuellenVector& available, QuellenRefs& target) {
  // The result follows the order of the codes, not that of the available sources. Unknown codes
  // are skipped, a repeated code adds its source again, and target is not emptied first.
  for (const _CTextList* code = list; code; code = code->pNext) {
    const CString kuerzel(code->Text);
    const auto found = std::find_if(available.begin(), available.end(),
                                    [&](const auto& source) { return source->m_Kuerzel == kuerzel; });
    if (found != available.end()) target.emplace_back(found->get());
  }
}

// For lists split by Typ, as in the event record: when sources of different Typ share a Kuerzel,
// the code alone would pick whichever comes first.
void SelectQuellenByKuerzelAndTyp(const _CTextList* list, const QuellenVector& available, QuellenRefs& target,
                                  char16_t typ) {
  for (const _CTextList* code = list; code; code = code->pNext) {
    const CString kuerzel(code->Text);
    const auto found = std::find_if(available.begin(), available.end(), [&](const auto& source) {
      return source->m_Kuerzel == kuerzel && source->m_Typ == typ;
    });
    if (found != available.end()) target.emplace_back(found->get());
  }
}

// Moves every entry with the code, not just the first, so an entry ends up either available or
// chosen. A repeated code finds nothing the second time.
void MoveEntriesByKuerzel(const _CTextList* list, EntryRefs& available, EntryRefs& target) {
  for (const _CTextList* code = list; code; code = code->pNext) {
    const CString kuerzel(code->Text);
    for (auto entry = available.begin(); entry != available.end();) {
      if (KuerzelOf(*entry) != kuerzel) {
        ++entry;
        continue;
      }
      target.push_back(*entry);
      // erase gives the entry that moved up, so the iterator is not advanced as well.
      entry = available.erase(entry);
    }
  }
}

void SelectRessortsFromWire(const CString& metaCodes, const _CTextList* codes, EntryRefs& availableRessorts,
                            EntryRefs& ressorts, EntryRefs& availableMeta, EntryRefs& metaRessorts,
                            EntryRefs& availableService, EntryRefs& serviceRessorts) {
  MoveEntriesByKuerzel(codes, availableRessorts, ressorts);
  for (auto entry = availableMeta.begin(); entry != availableMeta.end();) {
    const CString kuerzel = KuerzelOf(*entry);
    // An entry stays available when its code does not occur in the text: with "AI", entries "A"
    // and "I" move and "W" stays. An entry without a code moves only when metaCodes is empty.
    if (!metaCodes.IsEmpty() && (kuerzel.IsEmpty() || metaCodes.Find(kuerzel.str()) < 0)) {
      ++entry;
      continue;
    }
    metaRessorts.push_back(*entry);
    entry = availableMeta.erase(entry);
  }
  MoveEntriesByKuerzel(codes, availableService, serviceRessorts);
}

// Reads pairs of Kuerzel and group, with U+0001 inside a pair and U+0002 between pairs. In "abc",
// U+0001, "Z", U+0002, "de", U+0001, "A" the first split is at 3 and the end at 5, the next pair
// starts at 6, and the missing end mark after "A" closes the loop.
void SelectQuellenByPairs(const CString& pairs, const QuellenVector& available, QuellenRefs& target) {
  const std::u16string& s = pairs.str();
  std::size_t start = 0;
  while (start < s.size()) {
    const std::size_t split = s.find(u'\u0001', start);
    if (split == std::u16string::npos) break;
    const std::size_t end = s.find(u'\u0002', split + 1);
    const std::u16string kuerzel = s.substr(start, split - start);
    const std::u16string group = s.substr(split + 1, (end == std::u16string::npos ? s.size() : end) - split - 1);
    // A pair with an empty half is skipped and reading goes on with the next. Of the group only
    // the first character is compared.
    if (!kuerzel.empty() && !group.empty()) {
      const auto found = std::find_if(available.begin(), available.end(), [&](const auto& source) {
        return source->m_Kuerzel == CString(kuerzel) && static_cast<char16_t>(ProductGroupOf(source)) == group[0];
      });
      if (found != available.end()) target.emplace_back(found->get());
    }
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
}

// With filter off, group is ignored. When no source qualifies, *out becomes null and the result is
// still 1; 0 means only that out was missing.
int QuellenByGruppeToWire(const QuellenRefs& sources, _CTextList** out, bool filter, char group, CMemPool& arena) {
  if (!out) return 0;
  std::vector<CString> codes;
  for (const auto& source : sources)
    if (!filter || ProductGroupOf(source) == group) codes.push_back(KuerzelOf(source));
  *out = TextList(codes, arena);
  return 1;
}

int AllQuellenToWire(const QuellenRefs& sources, _CTextList** out, CMemPool& arena) {
  return QuellenByGruppeToWire(sources, out, false, 0, arena);
}

int MutationenToWire(const EntryRefs& mutationen, _CTextList** out, CMemPool& arena) {
  if (!out) return 0;
  *out = TextList(KuerzelOfEntries(mutationen), arena);
  return 1;
}

// Gathers the permitted entries of all the sources, kind by kind; a null target skips its kind.
// Entries are appended without comparing, so one offered by two sources appears twice.
void CollectAllowedRessorts(const QuellenRefs& sources, EntryRefs* ressorts, EntryRefs* metaRessorts,
                            EntryRefs* serviceRessorts) {
  auto collect = [](IZavQuelle* source, EntryRefs* into, HRESULT (IZavQuelle::*count)(LONG*),
                    HRESULT (IZavQuelle::*item)(LONG, IZavDBEntry**)) {
    if (!into) return;
    LONG n = 0;
    // A source that cannot give its count contributes nothing of this kind; the others still do.
    if (FAILED((source->*count)(&n))) return;
    for (LONG i = 0; i < n; ++i) {
      // Made anew in each round, so that the getter is handed an empty pointer.
      CComPtr<IZavDBEntry> entry;
      char granted = 1;
      // An entry whose permission cannot be read is left out, just like one that is not granted.
      if (SUCCEEDED((source->*item)(i, &entry)) && entry && SUCCEEDED(entry->get_m_Berechtigt(&granted)) && granted)
        into->push_back(entry);
    }
  };
  for (const auto& source : sources) {
    collect(source, ressorts, &IZavQuelle::get_m_NrOfRessorts, &IZavQuelle::get_m_Ressort);
    collect(source, metaRessorts, &IZavQuelle::get_m_NrOfMetaRessorts, &IZavQuelle::get_m_MetaRessort);
    collect(source, serviceRessorts, &IZavQuelle::get_m_NrOfServiceMeldungRessorts,
            &IZavQuelle::get_m_ServiceMeldungRessort);
  }
}
