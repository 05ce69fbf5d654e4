#pragma once
// The synonyms and related terms of a term's phrases as the expert search
// lists them: a heading per phrase (in phrase order) and its terms, each
// text once per phrase, in text order; the checked terms go to the session
// as items of their own phrase only.
#include "middleware/interfaces/IZavRecherche.h"

#include <QString>

#include <functional>
#include <vector>

struct SynRelEntry {
  QString text;
  int kind = 0; // 0 the phrase's heading, 1 a synonym or related term
  int phrase = -1;
  bool checked = false;
};

// Asks the session (throws on a failed call); resolve expands result references in a phrase.
std::vector<SynRelEntry> LoadSynRelEntries(IZavRecherche* session, const QString& term, bool synonyms, bool related,
                                           IZavSuchzeit* from, IZavSuchzeit* to,
                                           const std::function<void(QString&)>& resolve);
// Hands the checked terms to the session; true when at least one went.
bool SendCheckedSynRelEntries(IZavRecherche* session, const std::vector<SynRelEntry>& entries);
// "Alle" is on when every entry is checked and at least one of them is a term.
bool AllSynRelChecked(const std::vector<SynRelEntry>& entries);
