/*
 * Moves a search term into the expert rows and back, with the server doing the splitting and the
 * wording. A split loads the field set, assigns fields to rows, empties the rows, lets the server
 * split the term and hands the values out; what no row took is composed back into the term. The
 * functions in expertserver make the session calls and get their data as arguments, while the
 * class adds the rows, the field source and the saved term. Composing starts by clearing the
 * session's expert values, so the calls from there to the server's answer belong together.
 */
#include "SearchCenter/Expert/ExpertTermModel.h"

#include "SearchCenter/Expert/ExpertRowRules.h"
#include "SearchCenter/SearchCenterTexts.h"
#include "platform/com/ComError.h"

#include <algorithm>
#include <set>

using zav::com::Check;

namespace {

// A null field reads as 0, and so does a getter that fails without writing, because its result is
// not checked.
LONG LongOf(IZavDBEntry* field, HRESULT (IZavDBEntry::*get)(LONG*)) {
  LONG value = 0;
  if (field) (field->*get)(&value);
  return value;
}

// Throws on a failed getter, unlike LongOf; value must not be null.
QString ValueText(IZavExpertValue* value, HRESULT (IZavExpertValue::*get)(BSTR*)) {
  CComBSTR text;
  Check((value->*get)(&text));
  return FromBstr(text);
}

} // namespace

QString FieldCode(IZavDBEntry* field) { return DBEntryText(field, &IZavDBEntry::get_m_Kuerzel); }

// The first type alone decides where it can: 6 is a choice even without values, 1 to 3 never is,
// even with values. With another type, or none, the number of values decides: type 4 with 20
// values takes a choice row, type 3 with 20 values a text row.
bool IsChoiceField(IZavDBEntry* field) {
  if (!field) return false;
  const LONG types = LongOf(field, &IZavDBEntry::get_m_NrOfTyp);
  const LONG values = LongOf(field, &IZavDBEntry::get_m_NrOfWerte);
  if (types <= 0) return values > 0;
  LONG first = 0;
  field->get_m_Typ(0, &first);
  if (first == 6) return true;
  if (first >= 1 && first <= 3) return false;
  return values > 0;
}

// Sorts the caller's list itself, so the rows later offer the fields in this order too. The stable
// sort keeps fields of equal priority in the order they came.
std::vector<ExpertFieldPair> AutomaticAssignment(FieldList& offered) {
  std::stable_sort(offered.begin(), offered.end(), [](const auto& a, const auto& b) {
    return LongOf(a.get(), &IZavDBEntry::get_m_Prioritaet) > LongOf(b.get(), &IZavDBEntry::get_m_Prioritaet);
  });
  std::vector<ExpertFieldPair> pairs;
  int textRow = 0, choiceRow = 0;
  // Text fields fill rows 0 to 4 and choice fields rows 5 and 6, each kind with its own counter.
  // The loop goes on when one kind is full: after six text fields a choice field still gets row 5,
  // and only the sixth text field goes without a row.
  for (const auto& field : offered) {
    if (IsChoiceField(field.get())) {
      if (choiceRow < kExpertChoiceRows) pairs.push_back({kExpertTextRows + choiceRow++, field});
    } else if (textRow < kExpertTextRows) {
      pairs.push_back({textRow++, field});
    }
  }
  return pairs;
}

// Rows 0 with "TI" and 5 without a code give "0,TI|5,". Nothing is escaped, so a code must not
// contain "|"; a comma in it is harmless because ParseAssignment cuts at the first one.
QString FormatAssignment(const std::vector<std::pair<int, QString>>& rows) {
  QStringList entries;
  for (const auto& [row, code] : rows) entries << QStringLiteral("%1,%2").arg(row).arg(code);
  return entries.join(u'|');
}

// "0,TI|x,AU|5" gives row 0 with "TI" and row 5 with an empty code; the entry without a number is
// dropped. The range of the row number is not checked here but where the rows are accessed.
std::vector<std::pair<int, QString>> ParseAssignment(const QString& text) {
  std::vector<std::pair<int, QString>> rows;
  for (const QString& entry : text.split(u'|', Qt::SkipEmptyParts)) {
    const qsizetype comma = entry.indexOf(u',');
    bool ok = false;
    const int row = (comma < 0 ? entry : entry.left(comma)).toInt(&ok);
    if (ok) rows.emplace_back(row, comma < 0 ? QString() : entry.mid(comma + 1));
  }
  return rows;
}

// Keeps every stored entry in its order, also those whose field is null, so a row left empty on
// purpose is not filled automatically. The first offered field with the code wins.
std::vector<ExpertFieldPair> ResolveAssignment(const std::vector<std::pair<int, QString>>& stored,
                                               const FieldList& offered) {
  std::vector<ExpertFieldPair> pairs;
  for (const auto& [row, code] : stored) {
    ExpertFieldPair pair{row, nullptr};
    if (!code.isEmpty())
      for (const auto& field : offered)
        if (FieldCode(field.get()) == code) {
          pair.field = field;
          break;
        }
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

// Turns a row's refusal into false, which lets DistributeValues try the next row; other exceptions
// pass through.
bool CExpertTermModel::ApplyConditionToRow(IExpertRow* row, const ExpertCondition& condition) {
  if (!row) return false;
  try {
    row->SetCondition(condition);
    return true;
  } catch (const CExpertRowRefused&) {
    return false;
  }
}

// A missing or refusing row reads as a condition without a field, which RowConditions leaves out.
ExpertCondition CExpertTermModel::ReadConditionFromRow(IExpertRow* row) {
  try {
    return row ? row->GetCondition() : ExpertCondition{};
  } catch (const CExpertRowRefused&) {
    return {};
  }
}

// Without a session or a source it returns early, and the offered fields and field set of the last
// load stay in place.
std::vector<ExpertFieldPair> CExpertTermModel::LoadFieldsForSources() {
  if (!m_session || !m_source.calculateFields) return {};
  return AcceptFieldSet(m_source.calculateFields());
}

std::vector<ExpertFieldPair> CExpertTermModel::AcceptFieldSet(CComPtr<IZavExpertenTyp> fieldSet) {
  m_offered.clear();
  m_fieldSet = std::move(fieldSet);
  if (!m_fieldSet) return {};
  LONG count = 0;
  Check(m_fieldSet->get_m_NrOfDBFelder(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavDBEntry> field;
    Check(m_fieldSet->get_m_DBFeld(i, &field));
    // A field left out here is in no row's offer, and neither a stored nor an automatic assignment
    // can place it.
    if (!field || (FieldCode(field.get()) == u"RESSORT" && !m_department)) continue;
    m_offered.push_back(field);
  }
  CComBSTR name;
  Check(m_fieldSet->get_m_Name(&name));
  m_fieldSetName = FromBstr(name);
  // The name has to be read before this, as the stored assignment is looked up by it. An empty
  // stored list counts as none. With a stored assignment the offered fields keep the server's
  // order, since only AutomaticAssignment sorts them.
  if (m_source.storedAssignment)
    if (const auto stored = m_source.storedAssignment(m_fieldSetName); stored && !stored->empty())
      return ResolveAssignment(*stored, m_offered);
  return AutomaticAssignment(m_offered);
}

// The index in m_rows is the row number of the pair, so rows that do not exist are skipped without
// renumbering the others.
std::vector<ExpertFieldPair> CExpertTermModel::GetRowFields() {
  std::vector<ExpertFieldPair> pairs;
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i] && m_rows[i]->RowExists())
      pairs.push_back({static_cast<int>(i), ReadConditionFromRow(m_rows[i]).field});
  return pairs;
}

// Room for every condition a term can hold (each stands on one character at
// least), bounded by the longest term a search takes; one more, so that a
// full array tells of conditions beyond it.
int SplitCapacity(const QString& term) { return static_cast<int>(std::min<qsizetype>(term.size(), kMaxComposedTermLength)) + 1; }

// term and restFuzzy are written only at the very end, so every early return or exception leaves
// both as the caller passed them.
std::vector<ExpertValueText> expertserver::CalculateFieldValues(IZavRecherche* session, QString& term,
                                                              IZavExpertenTyp* fields, bool optimise,
                                                              bool insertFuzzy, int& restFuzzy, int capacity) {
  if (!session || term.isEmpty()) return {};
  // The server takes every condition it places out of the rest term, also
  // those beyond the room given: a full array may have lost some, and a
  // split that loses a condition is refused (the term stays as it was).
  // Every condition stands on at least one character of the term, so room
  // for one more than the term's length is never full without a loss.
  capacity = std::max(capacity, 0);
  // The extra slot is not announced to the server; size carries the capacity alone. Every slot
  // starts as null, so one the server leaves unfilled is skipped below.
  std::vector<IZavExpertValue*> room(static_cast<std::size_t>(capacity) + 1, nullptr);
  IZavExpertValue** array = capacity > 0 ? room.data() : nullptr;
  ULONG size = static_cast<ULONG>(std::max(capacity, 0));
  LONG fuzzy = 0;
  CComBSTR rest;
  const HRESULT hr = session->CalculateFieldValues(ToBstr(term), optimise ? 1 : 0, insertFuzzy ? 1 : 0, fields,
                                                     &fuzzy, &size, &array, &rest);
  std::vector<ExpertValueText> values;
  // Runs before the result is checked: Attach takes over the reference the server handed out, so
  // values that came with a failed call are released as well.
  for (ULONG i = 0; i < size && array; ++i) {
    CComPtr<IZavExpertValue> value;
    value.Attach(array[i]);
    if (!value) continue;
    LONG valueFuzzy = 0;
    value->get_m_Fuzzy(&valueFuzzy);
    values.push_back({ValueText(value.get(), &IZavExpertValue::get_m_Fieldname),
                      ValueText(value.get(), &IZavExpertValue::get_m_Operator),
                      ValueText(value.get(), &IZavExpertValue::get_m_Value), valueFuzzy != 0});
  }
  Check(hr);
  // A failed split reports itself and leaves no rest: the term stays as it was.
  if (!rest) return {};
  // A term of two characters gets capacity 3: two conditions pass, three fill the array and the
  // split is refused. Capacity 0 asks for no values, so there the test does not apply.
  if (capacity > 0 && size >= static_cast<ULONG>(capacity)) return {};
  term = FromBstr(rest);
  // Reduced to 0 or 1 so that SplitTermIntoRows can compare it with its flag.
  restFuzzy = fuzzy != 0 ? 1 : 0;
  return values;
}

std::vector<ExpertValueText> CExpertTermModel::CalculateFieldValues(QString& term, IZavExpertenTyp* fields,
                                                                   bool optimise, bool insertFuzzy, int& restFuzzy,
                                                                   int capacity) {
  return expertserver::CalculateFieldValues(m_session.get(), term, fields, optimise, insertFuzzy, restFuzzy, capacity);
}

bool CExpertTermModel::DistributeValues(const std::vector<ExpertValueText>& values,
                                        const std::vector<ExpertFieldPair>& pairs,
                                        std::vector<ExpertValueText>* unplaced) {
  // Each row shows one condition: a further value of a field goes into the
  // field's next free row, and a value with no free row left stays in the
  // term instead of replacing a condition shown already.
  std::set<int> filled;
  // With pairs for rows 1 and 3 on the same field, its first value goes into row 1, the second
  // into row 3 and a third into unplaced. A row that refuses a value is not marked as filled, so a
  // later value may still try it.
  bool placed = false;
  for (const ExpertValueText& value : values) {
    bool taken = false;
    for (const ExpertFieldPair& pair : pairs) {
      if (pair.row < 0 || pair.row >= static_cast<int>(m_rows.size()) || !pair.field || filled.count(pair.row) ||
          FieldCode(pair.field.get()) != value.field)
        continue;
      ExpertCondition condition{value.op, value.value, pair.field, value.fuzzy, {}, -1};
      if (ApplyConditionToRow(m_rows[static_cast<std::size_t>(pair.row)], condition)) {
        filled.insert(pair.row);
        placed = taken = true;
        break;
      }
    }
    if (!taken && unplaced) unplaced->push_back(value);
  }
  return placed;
}

// Without values the session is not touched and the term stays exactly as it was.
void expertserver::ReturnToTerm(IZavRecherche* session, const std::vector<ExpertValueText>& values, QString& term) {
  if (values.empty() || !session) return;
  // The conditions no row shows stay in the term, composed into it by the server.
  Check(session->ClearExpertValues());
  for (const ExpertValueText& v : values)
    Check(session->AddExpertValue(ToBstr(v.field), ToBstr(v.op), ToBstr(v.value), v.fuzzy ? 1 : 0));
  // The string goes in and comes back through the same pointer. It is attached before the check so
  // that it is freed when the call failed too. The flag goes in as 0 and its answer is dropped,
  // because the splitting methods hold the fuzzy state in their own flag.
  BSTR text = zav::com::AllocBstr(term.toStdU16String());
  LONG flag = 0;
  const HRESULT hr = session->GetServerSuchbegriff(&text, &flag);
  CComBSTR answer;
  answer.Attach(text);
  Check(hr);
  term = FromBstr(answer);
}

void CExpertTermModel::ReturnToTerm(const std::vector<ExpertValueText>& values, QString& term) {
  expertserver::ReturnToTerm(m_session.get(), values, term);
}

// Changes the given set itself and compares by m_Name, not by the code. Pairs without any field
// leave the set empty.
void expertserver::KeepRowFields(IZavExpertenTyp* fieldSet, const std::vector<ExpertFieldPair>& pairs) {
  if (!fieldSet) return;
  // Only the fields that sit in a row are sent.
  std::set<QString> shown;
  for (const ExpertFieldPair& pair : pairs)
    if (pair.field) shown.insert(DBEntryText(pair.field.get(), &IZavDBEntry::get_m_Name));
  LONG count = 0;
  Check(fieldSet->get_m_NrOfDBFelder(&count));
  // Erasing moves the later fields down, so the index advances only past a field that stays: with
  // A, B, C and B erased, C is read next at index 1.
  for (LONG i = 0; i < count;) {
    CComPtr<IZavDBEntry> field;
    Check(fieldSet->get_m_DBFeld(i, &field));
    if (!shown.count(DBEntryText(field.get(), &IZavDBEntry::get_m_Name))) {
      Check(fieldSet->EraseDBFeld(i));
      --count;
    } else {
      ++i;
    }
  }
}

// All rows are emptied before any pair is applied, so a row without a pair keeps no old condition.
// Row numbers are checked because a stored assignment may name any number.
void CExpertTermModel::PrepareRows(const std::vector<ExpertFieldPair>& pairs) {
  for (IExpertRow* row : m_rows) {
    if (!row) continue;
    row->SetFields(m_offered);
    ApplyConditionToRow(row, {});
  }
  for (const ExpertFieldPair& pair : pairs)
    if (pair.row >= 0 && pair.row < static_cast<int>(m_rows.size()))
      ApplyConditionToRow(m_rows[static_cast<std::size_t>(pair.row)], {QString(), QString(), pair.field, false, {}, -1});
}

// The order of the rows is the order in which Compose sends the conditions.
std::vector<ExpertCondition> CExpertTermModel::RowConditions(IExpertRow* only) {
  std::vector<ExpertCondition> conditions;
  for (IExpertRow* row : m_rows) {
    if (!row || !row->RowExists() || (only && row != only)) continue;
    ExpertCondition condition = ReadConditionFromRow(row);
    if (condition.field) conditions.push_back(std::move(condition));
  }
  return conditions;
}

bool CExpertTermModel::SplitTermIntoRows(QString& term, int& fuzzy) {
  if (!m_session) return false;
  m_fieldSetName.clear();
  const std::vector<ExpertFieldPair> pairs = LoadFieldsForSources();
  // Comes before the test of the field set, so the rows lose their old conditions even when there
  // is no set to split with.
  PrepareRows(pairs);
  if (!m_fieldSet) return false;
  expertserver::KeepRowFields(m_fieldSet.get(), pairs);
  // An empty term has nothing to split, so only the flag is cleared; the rows already show their
  // fields.
  if (term.isEmpty()) {
    const bool changed = fuzzy != 0;
    fuzzy = 0;
    return changed;
  }
  int restFuzzy = 0;
  const std::vector<ExpertValueText> values = CalculateFieldValues(term, m_fieldSet.get(), true, fuzzy != 0,
                                                                   restFuzzy, SplitCapacity(term));
  bool changed = restFuzzy != fuzzy;
  fuzzy = restFuzzy;
  std::vector<ExpertValueText> unplaced;
  if (DistributeValues(values, pairs, &unplaced)) changed = true;
  // Must follow the split, since the unplaced conditions are added to the rest it left in term.
  ReturnToTerm(unplaced, term);
  return changed;
}

bool expertserver::TakeOutFuzzyOperator(IZavRecherche* session, IZavExpertenTyp* none, QString& term, int& fuzzy) {
  fuzzy = 0;
  if (!session || !none || term.isEmpty()) return false;
  // A field set without fields: the server places no condition anywhere
  // (nothing of the term is lost), it only reads the fuzzy operator.
  LONG count = 0;
  Check(none->get_m_NrOfDBFelder(&count));
  while (count > 0) Check(none->EraseDBFeld(--count));
  // The split works on a copy, so a term without the operator keeps its exact wording even if the
  // server's rest differs.
  QString rest = term;
  int found = 0;
  CalculateFieldValues(session, rest, none, false, true, found, 0);
  if (!found) return false;
  term = rest;
  fuzzy = 1;
  return true;
}

bool CExpertTermModel::TakeOutFuzzyOperator(QString& term, int& fuzzy) {
  fuzzy = 0;
  if (!m_session || term.isEmpty()) return false;
  // Asks the source for a set to empty instead of using m_fieldSet, whose fields are still needed
  // for the rows.
  CComPtr<IZavExpertenTyp> none = m_source.calculateFields ? m_source.calculateFields() : nullptr;
  return expertserver::TakeOutFuzzyOperator(m_session.get(), none.get(), term, fuzzy);
}

bool expertserver::PutBackFuzzyOperator(IZavRecherche* session, QString& term, int& fuzzy) {
  if (!session || !fuzzy || term.isEmpty()) return false;
  // Expert values left in the session would otherwise be composed into the term as well.
  Check(session->ClearExpertValues());
  BSTR text = zav::com::AllocBstr(term.toStdU16String());
  LONG flag = 1;
  const HRESULT hr = session->GetServerSuchbegriff(&text, &flag);
  CComBSTR answer;
  answer.Attach(text);
  Check(hr);
  const QString composed = FromBstr(answer);
  // An empty or overlong answer is discarded, and term and flag both stay.
  if (composed.isEmpty() || composed.size() > kMaxComposedTermLength) return false;
  term = composed;
  fuzzy = 0;
  return true;
}

bool CExpertTermModel::PutBackFuzzyOperator(QString& term, int& fuzzy) {
  return expertserver::PutBackFuzzyOperator(m_session.get(), term, fuzzy);
}

// Neither loads nor prepares anything: the rows keep the fields they show, and no field set is
// passed. The result tells only whether a value was placed, not whether the flag changed.
bool CExpertTermModel::SplitTermKeepFields(QString& term, int& fuzzy) {
  if (!m_session) return false;
  const std::vector<ExpertFieldPair> pairs = GetRowFields();
  // Starts with the caller's flag, so a split that is refused or has no term leaves it unchanged.
  int restFuzzy = fuzzy;
  const auto values = CalculateFieldValues(term, nullptr, true, fuzzy != 0, restFuzzy, SplitCapacity(term));
  fuzzy = restFuzzy;
  std::vector<ExpertValueText> unplaced;
  const bool placed = DistributeValues(values, pairs, &unplaced);
  ReturnToTerm(unplaced, term);
  return placed;
}

ComposeOutcome expertserver::Compose(IZavRecherche* session, const std::vector<ExpertCondition>& conditions,
                                     const std::function<bool(IZavRecherche*)>& sendPhraseItems, QString& term,
                                     int& fuzzy, const QString& savedTerm) {
  if (!session) return ComposeOutcome::NoSession;
  Check(session->ClearExpertValues());
  for (const ExpertCondition& condition : conditions) {
    if (!condition.field) continue;
    const CComBSTR code = ToBstr(FieldCode(condition.field.get()));
    const LONG rowFuzzy = condition.fuzzy ? 1 : 0;
    // "A|B" with an ordinary operator is sent as two values, and empty pieces are skipped. RANGE
    // and CHOICE go out whole, as "1|5" in a range is one value with two bounds; an empty value or
    // a lone "|" has no bound and sends nothing.
    if (condition.op != u"RANGE" && condition.op != u"CHOICE") {
      for (const QString& piece : condition.value.split(u'|', Qt::SkipEmptyParts))
        Check(session->AddExpertValue(code, ToBstr(condition.op), ToBstr(piece), rowFuzzy));
    } else if (condition.value.size() >= 2 || (condition.value.size() == 1 && condition.value != u"|")) {
      Check(session->AddExpertValue(code, ToBstr(condition.op), ToBstr(condition.value), rowFuzzy));
    }
  }
  // The phrase items have to be in the session before the server composes the term below.
  if (sendPhraseItems) sendPhraseItems(session);
  // In and out through one string: the term goes in as it stands.
  BSTR text = zav::com::AllocBstr(term.toStdU16String());
  LONG flag = fuzzy;
  const HRESULT hr = session->GetServerSuchbegriff(&text, &flag);
  CComBSTR answer;
  answer.Attach(text);
  Check(hr);
  fuzzy = flag;
  const QString composed = FromBstr(answer);
  // A term of exactly 4000 characters still passes. The flag is then cleared, as in
  // PutBackFuzzyOperator.
  if (composed.size() <= kMaxComposedTermLength) {
    term = composed;
    fuzzy = 0;
    return ComposeOutcome::Composed;
  }
  term = savedTerm;
  return ComposeOutcome::TooLong;
}

// SetSavedTerm has to be called beforehand, or an overlong result leaves an empty term. With only
// given, the other rows' conditions are not part of the result.
ComposeOutcome CExpertTermModel::ComposeTerm(QString& term, int& fuzzy, IExpertRow* only) {
  if (!m_session) return ComposeOutcome::NoSession;
  return expertserver::Compose(m_session.get(), RowConditions(only), m_sendPhraseItems, term, fuzzy, m_savedTerm);
}
