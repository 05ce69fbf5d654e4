#pragma once
// Moves a search term between the search center's text and the expert rows.
// The server both splits a term into field conditions (and a rest term) and
// composes rows and chosen synonyms back into one term: this class only
// decides what is sent, in which order, and which row takes which value.
// No widgets: the rows are IExpertRow, so the moves run in tests as they
// run in the pane.
#include "SearchCenter/Expert/ExpertCondition.h"
#include "middleware/interfaces/IZavExpertenTyp.h"
#include "middleware/interfaces/IZavRecherche.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

inline constexpr int kMaxComposedTermLength = 4000;
inline constexpr int kExpertTextRows = 5;
inline constexpr int kExpertChoiceRows = 2;

// One row's field: its index among all rows (0 to 6) and the field (may be null).
struct ExpertFieldPair {
  int row = -1;
  CComPtr<IZavDBEntry> field;
};

// A value the server found in a term.
struct ExpertValueText {
  QString field, op, value;
  bool fuzzy = false;
};

// Whether a field takes a choice row (its values offered as a list).
bool IsChoiceField(IZavDBEntry* field);
// Rows for the offered fields by descending priority (the list is sorted so).
std::vector<ExpertFieldPair> AutomaticAssignment(FieldList& offered);
// The stored assignment: "%d,%s" per row joined by "|".
QString FormatAssignment(const std::vector<std::pair<int, QString>>& rows);
std::vector<std::pair<int, QString>> ParseAssignment(const QString& text);
// Stored entries resolved against the offered fields (an unknown code: no field).
std::vector<ExpertFieldPair> ResolveAssignment(const std::vector<std::pair<int, QString>>& stored,
                                               const FieldList& offered);
QString FieldCode(IZavDBEntry* field);
// The room a split of term asks for: all the conditions it can hold.
int SplitCapacity(const QString& term);

enum class ComposeOutcome { NoSession, Composed, TooLong };

// The server's part of each move, on its own: no rows and no widgets, so a
// worker runs it with what the user interface gathered before. Each throws
// _com_error on a failed call.
namespace expertserver {
// The split of term by the server (see CExpertTermModel::CalculateFieldValues).
std::vector<ExpertValueText> CalculateFieldValues(IZavRecherche* session, QString& term, IZavExpertenTyp* fields,
                                                  bool optimise, bool insertFuzzy, int& restFuzzy, int capacity);
// The field set keeps only the fields of these rows (the ones the split fills).
void KeepRowFields(IZavExpertenTyp* fieldSet, const std::vector<ExpertFieldPair>& pairs);
// Conditions no row shows composed back into the term.
void ReturnToTerm(IZavRecherche* session, const std::vector<ExpertValueText>& values, QString& term);
// The fuzzy operator of term into the flag; fields is emptied first (the
// server then places no condition). True when there was one.
bool TakeOutFuzzyOperator(IZavRecherche* session, IZavExpertenTyp* fields, QString& term, int& fuzzy);
// The flag's operator back into the term's words (the flag then 0).
bool PutBackFuzzyOperator(IZavRecherche* session, QString& term, int& fuzzy);
// The rows' conditions and the chosen phrases composed with the term; a
// term too long for a search gives savedTerm instead.
ComposeOutcome Compose(IZavRecherche* session, const std::vector<ExpertCondition>& conditions,
                       const std::function<bool(IZavRecherche*)>& sendPhraseItems, QString& term, int& fuzzy,
                       const QString& savedTerm);
} // namespace expertserver

class CExpertTermModel {
 public:
  // The field set of the selected sources and the offered fields; the
  // stored assignment of a field set name, if any (nullopt: automatic).
  struct FieldSource {
    std::function<CComPtr<IZavExpertenTyp>()> calculateFields;
    std::function<std::optional<std::vector<std::pair<int, QString>>>(const QString& name)> storedAssignment;
  };

  void SetRecherche(IZavRecherche* session) { m_session = session; }
  IZavRecherche* Recherche() const { return m_session.get(); }
  void SetRows(std::vector<IExpertRow*> rows) { m_rows = std::move(rows); }
  void SetDepartmentAllowed(bool allowed) { m_department = allowed; }
  void SetFieldSource(FieldSource source) { m_source = std::move(source); }
  // Called with the chosen synonyms' sender before the server composes.
  void SetPhraseItemsSender(std::function<bool(IZavRecherche*)> send) { m_sendPhraseItems = std::move(send); }

  // The field assignment of the selected sources (stored or automatic).
  std::vector<ExpertFieldPair> LoadFieldsForSources();
  // The same for a field set the server gave already (no server call).
  std::vector<ExpertFieldPair> AcceptFieldSet(CComPtr<IZavExpertenTyp> fieldSet);
  IZavExpertenTyp* FieldSet() const { return m_fieldSet.get(); }
  // Every row offers the fields and is emptied; the rows of the pairs show their field.
  void PrepareRows(const std::vector<ExpertFieldPair>& pairs);
  // The conditions the rows hold (of one row only, when given), to compose.
  std::vector<ExpertCondition> RowConditions(IExpertRow* only = nullptr);
  const QString& SavedTerm() const { return m_savedTerm; }
  std::vector<ExpertFieldPair> GetRowFields();
  const QString& FieldSetName() const { return m_fieldSetName; }

  // The server's split; throws on a failed call (the caller shows it). A
  // split with more values than capacity leaves the term as it was and gives none.
  std::vector<ExpertValueText> CalculateFieldValues(QString& term, IZavExpertenTyp* fields, bool optimise,
                                                    bool insertFuzzy, int& restFuzzy, int capacity);
  // Term in: the whole term; out: the rest. True when something changed.
  bool SplitTermIntoRows(QString& term, int& fuzzy);
  // Without rows (the pane closed): a fuzzy operator the server finds in the
  // term is taken out of it and becomes the fuzzy flag. True when it found one.
  bool TakeOutFuzzyOperator(QString& term, int& fuzzy);
  // The other way, still without rows: the flag's operator back into the
  // term's words (the flag then 0). False when the term stays as it was.
  bool PutBackFuzzyOperator(QString& term, int& fuzzy);
  bool SplitTermKeepFields(QString& term, int& fuzzy);
  // Term in: the rest; out: the whole term (or the saved term when too long).
  ComposeOutcome ComposeTerm(QString& term, int& fuzzy, IExpertRow* only = nullptr);
  void SetSavedTerm(const QString& term) { m_savedTerm = term; }

  // The values in the rows whose field has their code; true when one went into a row.
  // The values no row takes are added to unplaced.
  bool DistributeValues(const std::vector<ExpertValueText>& values, const std::vector<ExpertFieldPair>& pairs,
                        std::vector<ExpertValueText>* unplaced = nullptr);
  static bool ApplyConditionToRow(IExpertRow* row, const ExpertCondition& condition);
  static ExpertCondition ReadConditionFromRow(IExpertRow* row);

 private:
  void ReturnToTerm(const std::vector<ExpertValueText>& values, QString& term);

  CComPtr<IZavRecherche> m_session;
  std::vector<IExpertRow*> m_rows;
  bool m_department = false;
  FieldSource m_source;
  FieldList m_offered;
  CComPtr<IZavExpertenTyp> m_fieldSet;
  QString m_fieldSetName;
  QString m_savedTerm;
  std::function<bool(IZavRecherche*)> m_sendPhraseItems;
};
