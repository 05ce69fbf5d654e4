/*
 * Loads related terms and synonyms for the phrases of a search term and sends the ticked ones back
 * to the session. The list is flat: a heading of kind 0 is followed by its terms of kind 1, tied
 * to it by the phrase number.
 */
#include "SearchCenter/Expert/SynRelEntries.h"

#include "SearchCenter/SearchCenterTexts.h"
#include "middleware/interfaces/ValueListTypes.h"
#include "platform/com/ComError.h"

#include <algorithm>
#include <set>

using zav::com::Check;

namespace {

struct CaseSensitiveLess {
  bool operator()(const QString& a, const QString& b) const { return QString::compare(a, b, Qt::CaseSensitive) < 0; }
};

} // namespace

// Nothing is ticked at first, and a failed call throws.
std::vector<SynRelEntry> LoadSynRelEntries(IZavRecherche* session, const QString& term, bool synonyms, bool related,
                                           IZavSuchzeit* from, IZavSuchzeit* to,
                                           const std::function<void(QString&)>& resolve) {
  std::vector<SynRelEntry> entries;
  if (!session || term.isEmpty()) return entries;
  Check(session->LoadSynRelData(ToBstr(term), synonyms ? 1 : 0, related ? 1 : 0, from, to));
  LONG phrases = 0;
  Check(session->get_m_NrOfSuchbegriffPhrases(&phrases));
  for (LONG i = 0; i < phrases; ++i) {
    CComBSTR text;
    Check(session->get_m_SuchbegriffPhrase(i, &text));
    QString phrase = FromBstr(text);
    // The resolved text is both what the heading shows and what the lookup below uses.
    if (resolve) resolve(phrase);
    entries.push_back({phrase, 0, static_cast<int>(i), false});
    // One set per phrase sorts the terms and drops one found in both contexts; "Bank" and "bank"
    // both stay.
    std::set<QString, CaseSensitiveLess> terms;
    auto collect = [&](ConceptContext context) {
      LONG count = 0;
      // The getter below takes only an index, so each context is read out before the next is
      // counted.
      Check(session->get_m_NrOfVerwandteSuchbegriffe(ToBstr(phrase), from, to, context, &count));
      for (LONG k = 0; k < count; ++k) {
        CComBSTR one;
        Check(session->get_m_VerwandterSuchbegriff(k, &one));
        terms.insert(FromBstr(one));
      }
    };
    if (related) collect(ContextRelatedSearchterms);
    if (synonyms) collect(ContextSynonyms);
    for (const QString& t : terms) entries.push_back({t, 1, static_cast<int>(i), false});
  }
  return entries;
}

bool SendCheckedSynRelEntries(IZavRecherche* session, const std::vector<SynRelEntry>& entries) {
  if (!session) return false;
  // Clears the earlier choice even if nothing is ticked now.
  Check(session->ClearPhraseInputItems());
  bool sent = false;
  for (const SynRelEntry& heading : entries) {
    if (heading.kind != 0) continue;
    for (const SynRelEntry& entry : entries)
      if (entry.kind == 1 && entry.phrase == heading.phrase && entry.checked) {
        Check(session->AddPhraseInputItems(ToBstr(heading.text), ToBstr(entry.text)));
        sent = true;
      }
  }
  return sent;
}

bool AllSynRelChecked(const std::vector<SynRelEntry>& entries) {
  // Needed because all_of is true for a list without terms.
  const bool anyTerm = std::any_of(entries.begin(), entries.end(), [](const SynRelEntry& e) { return e.kind == 1; });
  // Headings have no check box: only the terms count.
  return anyTerm && std::all_of(entries.begin(), entries.end(), [](const SynRelEntry& e) { return e.kind == 0 || e.checked; });
}
