// The expert search's term moves against zavserver: a term split into the
// rows and composed back (round trips for fields, ranges, phrases and
// operators), the field assignment, the distribution of several values of a
// field and the limit of a composed term.
#include "ExpertSession.h"
#include "SearchCenter/Expert/ExpertTermModel.h"
#include "SearchCenter/SearchCenterTexts.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A row that shows any condition; refuses one when told.
class CPlainRow : public IExpertRow {
 public:
  bool RowExists() const override { return true; }
  void SetFields(const FieldList& fields) override { m_fields = fields; }
  void SetCondition(const ExpertCondition& condition) override {
    if (refuse) throw CExpertRowRefused("refused");
    m_condition = condition;
  }
  ExpertCondition GetCondition() override { return m_condition; }
  QString GetFieldCode() override { return FieldCode(m_condition.field.get()); }
  // "CODE op value" of a row with a field and a value, empty otherwise.
  QString Shown() const {
    if (!m_condition.field || m_condition.value.isEmpty()) return {};
    return FieldCode(m_condition.field.get()) + u' ' + m_condition.op + u' ' + m_condition.value +
           (m_condition.fuzzy ? QStringLiteral(" ~") : QString());
  }
  bool refuse = false;
  FieldList m_fields;
  ExpertCondition m_condition;
};

class ExpertTermModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session->SignedIn());
    std::vector<IExpertRow*> list;
    for (CPlainRow& row : rows) list.push_back(&row);
    model.SetRecherche(session->Recherche());
    model.SetRows(list);
    model.SetDepartmentAllowed(true);
    model.SetFieldSource({[this] { return session->Fields(); }, [this](const QString& name) {
                            return stored.count(name) ? std::optional(ParseAssignment(stored[name])) : std::nullopt;
                          }});
  }
  QString Rows() const {
    QStringList shown;
    for (const CPlainRow& row : rows)
      if (!row.Shown().isEmpty()) shown << row.Shown();
    return shown.join(QStringLiteral("; "));
  }
  QString FieldsOfRows() const {
    QStringList codes;
    for (const CPlainRow& row : rows) codes << FieldCode(row.m_condition.field.get());
    return codes.join(u',');
  }

  static void SetUpTestSuite() { session = CExpertSession::Start(); }
  static void TearDownTestSuite() { session.reset(); }
  static inline std::unique_ptr<CExpertSession> session;
  std::array<CPlainRow, 7> rows;
  std::map<QString, QString> stored;
  CExpertTermModel model;
};

TEST_F(ExpertTermModelTest, TermsRoundTripThroughTheServer) {
  struct Case {
    const char* term;
    const char* rows;
    const char* rest;
    const char* composed;
  } cases[] = {
      {"Merkel titel=Berlin", "TITEL = Berlin", "Merkel", "Merkel UND TITEL=Berlin"},
      {"TITEL=\"Große Koalition\" Wahl", "TITEL = \"Große Koalition\"", "Wahl", "Wahl UND TITEL=\"Große Koalition\""},
      {"DATUM>=20240101 Streik DATUM<=20241231", "DATUM RANGE 20240101|20241231", "Streik",
       "Streik UND DATUM>=20240101 UND DATUM<=20241231"},
      {"(RESSORT=POL ODER RESSORT=WI) Bahn", "RESSORT CHOICE POL|WI", "Bahn",
       "Bahn UND (RESSORT=POL ODER RESSORT=WI)"},
      {"Stadtausgabe \"Deutsche Bahn\"", "MUTATION = STADT", "\"Deutsche Bahn\"", "\"Deutsche Bahn\" UND STADT"},
      {"TITEL=Bahn ODER Streik", "", "TITEL=Bahn ODER Streik", "(TITEL=Bahn ODER Streik)"},
      {"Streik UND TITEL=Bahn NICHT Post", "TITEL = Bahn", "Streik NICHT Post", "Streik NICHT Post UND TITEL=Bahn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    QString term = QString::fromUtf8(c.term);
    int fuzzy = 0;
    model.SplitTermIntoRows(term, fuzzy);
    EXPECT_EQ(Rows(), QString::fromUtf8(c.rows));
    EXPECT_EQ(term, QString::fromUtf8(c.rest));
    EXPECT_EQ(model.ComposeTerm(term, fuzzy), ComposeOutcome::Composed);
    EXPECT_EQ(term, QString::fromUtf8(c.composed));
    // The composed term splits into the same rows and composes to itself.
    const QString composed = term;
    model.SplitTermIntoRows(term, fuzzy);
    EXPECT_EQ(Rows(), QString::fromUtf8(c.rows));
    model.ComposeTerm(term, fuzzy);
    EXPECT_EQ(term, composed);
  }
}

TEST_F(ExpertTermModelTest, AConditionNoRowShowsStaysInTheTerm) {
  QString term = QStringLiteral("TITEL=Bahn TITEL=Zug Streik");
  int fuzzy = 0;
  model.SplitTermIntoRows(term, fuzzy);
  EXPECT_EQ(Rows(), u"TITEL = Bahn");
  EXPECT_EQ(term, u"Streik UND TITEL=Zug");
  model.ComposeTerm(term, fuzzy);
  EXPECT_EQ(term, u"Streik UND TITEL=Zug UND TITEL=Bahn");
}

TEST_F(ExpertTermModelTest, FuzzyFlagLeavesTheTermOnSplitAndEntersItOnComposition) {
  QString term = QStringLiteral("Streik* TITEL=Bahn*");
  int fuzzy = 1;
  EXPECT_TRUE(model.SplitTermIntoRows(term, fuzzy));
  EXPECT_EQ(term, u"Streik");
  EXPECT_EQ(fuzzy, 1);
  EXPECT_EQ(Rows(), u"TITEL = Bahn ~");
  EXPECT_EQ(model.ComposeTerm(term, fuzzy), ComposeOutcome::Composed);
  EXPECT_EQ(term, u"Streik* UND TITEL=Bahn*");
  EXPECT_EQ(fuzzy, 0);

  // An empty term: no split, the rows emptied, the flag back as 0.
  term.clear();
  fuzzy = 1;
  EXPECT_TRUE(model.SplitTermIntoRows(term, fuzzy));
  EXPECT_EQ(fuzzy, 0);
  EXPECT_EQ(Rows(), u"");
}

// A loaded template's term while the pane is closed: the fuzzy operator
// comes out of the term into the flag, with every condition kept, and goes
// back in for the search; a term without one stays as it is.
TEST_F(ExpertTermModelTest, AFuzzyOperatorComesOutOfTheTermWithoutRowsAndGoesBackForTheSearch) {
  QString term = QStringLiteral("Streik* TITEL=Bahn");
  int fuzzy = 0;
  ASSERT_TRUE(model.TakeOutFuzzyOperator(term, fuzzy));
  EXPECT_EQ(term, u"Streik TITEL=Bahn");
  EXPECT_EQ(fuzzy, 1);
  EXPECT_EQ(Rows(), u"") << "no row was touched";
  ASSERT_TRUE(model.PutBackFuzzyOperator(term, fuzzy));
  EXPECT_EQ(term, u"Streik* TITEL=Bahn");
  EXPECT_EQ(fuzzy, 0);

  term = QStringLiteral("Streik TITEL=Bahn");
  EXPECT_FALSE(model.TakeOutFuzzyOperator(term, fuzzy));
  EXPECT_EQ(term, u"Streik TITEL=Bahn");
  EXPECT_EQ(fuzzy, 0);
  EXPECT_FALSE(model.PutBackFuzzyOperator(term, fuzzy)) << "no flag, nothing to put back";
}

TEST_F(ExpertTermModelTest, FieldsGoToRowsByPriorityOrByTheStoredAssignment) {
  QString term;
  int fuzzy = 0;
  model.SplitTermIntoRows(term, fuzzy);
  // Text rows first (highest priority first), then the choice rows.
  EXPECT_EQ(FieldsOfRows(), u"DATUM,TITEL,,,,MUTATION,RESSORT");
  EXPECT_EQ(rows[0].m_fields.size(), 4u);

  // A stored assignment wins; a code the sources no longer offer leaves its row empty.
  stored[model.FieldSetName()] = FormatAssignment({{0, QStringLiteral("TITEL")}, {2, QStringLiteral("GONE")},
                                                   {5, QStringLiteral("RESSORT")}});
  model.SplitTermIntoRows(term, fuzzy);
  EXPECT_EQ(FieldsOfRows(), u"TITEL,,,,,RESSORT,");
  // The department field is offered only in a display mode that allows it.
  model.SetDepartmentAllowed(false);
  stored.clear();
  model.SplitTermIntoRows(term, fuzzy);
  EXPECT_EQ(FieldsOfRows(), u"DATUM,TITEL,,,,MUTATION,");
}

TEST_F(ExpertTermModelTest, SeveralValuesOfAFieldTakeItsRowsInTurnAndTheRestStaysOver) {
  stored[QString()] = QString(); // make sure the automatic assignment holds
  QString term;
  int fuzzy = 0;
  model.SplitTermIntoRows(term, fuzzy);
  CComPtr<IZavDBEntry> titel = rows[1].m_condition.field;
  ASSERT_EQ(FieldCode(titel.get()), u"TITEL");
  auto value = [](const char* text) {
    return ExpertValueText{QStringLiteral("TITEL"), QStringLiteral("="), QString::fromUtf8(text), false};
  };
  const std::vector<ExpertValueText> values = {value("a"), value("b"), value("c")};
  auto texts = [](const std::vector<ExpertValueText>& list) {
    QStringList out;
    for (const ExpertValueText& v : list) out << v.value;
    return out;
  };
  // One row for the field: the first value; the second is left over.
  std::vector<ExpertFieldPair> one = {{1, titel}};
  std::vector<ExpertValueText> left;
  EXPECT_TRUE(model.DistributeValues({values[0], values[1]}, one, &left));
  EXPECT_EQ(rows[1].m_condition.value, u"a");
  EXPECT_EQ(texts(left), QStringList{"b"});
  // Two rows: one value each; the third replaces none of them.
  std::vector<ExpertFieldPair> two = {{1, titel}, {2, titel}};
  left.clear();
  EXPECT_TRUE(model.DistributeValues(values, two, &left));
  EXPECT_EQ(rows[1].m_condition.value, u"a");
  EXPECT_EQ(rows[2].m_condition.value, u"b");
  EXPECT_EQ(texts(left), QStringList{"c"});
  // A row that refuses passes the value on to the next.
  rows[1].refuse = true;
  EXPECT_TRUE(model.DistributeValues({values[2]}, two));
  EXPECT_EQ(rows[2].m_condition.value, u"c");
  EXPECT_EQ(rows[1].m_condition.value, u"a");
}

// Three conditions of a field with two rows: two in the rows, the third in
// the term, and composing gives all three back.
TEST_F(ExpertTermModelTest, NoConditionIsLostWhenAFieldHasMoreValuesThanRows) {
  QString term;
  int fuzzy = 0;
  model.SplitTermIntoRows(term, fuzzy);
  stored[model.FieldSetName()] = FormatAssignment({{1, QStringLiteral("TITEL")}, {3, QStringLiteral("TITEL")}});
  term = QStringLiteral("TITEL=Zug UND TITEL=Streik UND TITEL=Bahn");
  model.SplitTermIntoRows(term, fuzzy);
  EXPECT_EQ(Rows(), u"TITEL = Zug; TITEL = Streik");
  EXPECT_EQ(term, u"TITEL=Bahn");
  EXPECT_EQ(model.ComposeTerm(term, fuzzy), ComposeOutcome::Composed);
  for (const char* kept : {"TITEL=Zug", "TITEL=Streik", "TITEL=Bahn"})
    EXPECT_TRUE(term.contains(QString::fromUtf8(kept))) << kept << " in " << term.toStdString();
}

// More field conditions than the field set has fields: whatever no row
// shows stays in the term (the split must not hand back fewer values than
// the server took out of it).
TEST_F(ExpertTermModelTest, NoConditionIsLostWhenTheTermHasMoreConditionsThanFields) {
  QString term;
  int fuzzy = 0;
  model.SplitTermIntoRows(term, fuzzy);
  stored[model.FieldSetName()] = FormatAssignment({{1, QStringLiteral("TITEL")}});
  QStringList words;
  for (int i = 0; i < 12; ++i) words << QStringLiteral("TITEL=Wort%1").arg(i);
  term = words.join(QStringLiteral(" UND "));
  model.SplitTermIntoRows(term, fuzzy);
  EXPECT_EQ(Rows(), u"TITEL = Wort0");
  for (int i = 1; i < 12; ++i) EXPECT_TRUE(term.contains(words[i])) << words[i].toStdString() << " in " << term.toStdString();
  EXPECT_EQ(model.ComposeTerm(term, fuzzy), ComposeOutcome::Composed);
  for (const QString& kept : words) EXPECT_TRUE(term.contains(kept)) << kept.toStdString() << " in " << term.toStdString();

  // Keeping the rows' fields: room for as many values as rows is not enough either.
  for (CPlainRow& row : rows) row.m_condition.value.clear();
  term = words.join(QStringLiteral(" UND "));
  model.SplitTermKeepFields(term, fuzzy);
  for (int i = 1; i < 12; ++i) EXPECT_TRUE(term.contains(words[i])) << words[i].toStdString() << " in " << term.toStdString();
}

TEST_F(ExpertTermModelTest, RowValuesAreSentPieceByPieceAndALongTermIsRefused) {
  QString term;
  int fuzzy = 0;
  model.SplitTermIntoRows(term, fuzzy);
  CComPtr<IZavDBEntry> titel = rows[1].m_condition.field;
  CComPtr<IZavDBEntry> ressort = rows[6].m_condition.field;
  // Pieces joined by "|" (also by several) are several values; a choice of only "|" adds nothing.
  rows[1].m_condition = {QStringLiteral("="), QStringLiteral("Bahn||Zug"), titel, false, {}, -1};
  rows[6].m_condition = {QStringLiteral("CHOICE"), QStringLiteral("|"), ressort, false, {}, -1};
  model.SetSavedTerm(QStringLiteral("saved"));
  term = QStringLiteral("Streik");
  EXPECT_EQ(model.ComposeTerm(term, fuzzy), ComposeOutcome::Composed);
  EXPECT_EQ(term, u"Streik UND TITEL=Bahn UND TITEL=Zug");
  rows[6].m_condition.value = QStringLiteral("W");
  term = QStringLiteral("Streik");
  model.ComposeTerm(term, fuzzy, &rows[6]); // only the given row
  EXPECT_EQ(term, u"Streik UND RESSORT=W");

  rows[6].m_condition = {};
  // The limit counts what the server answers: "Streik UND TITEL=" is 17 characters.
  for (const auto& [length, outcome] : {std::pair{4000, ComposeOutcome::Composed}, {4001, ComposeOutcome::TooLong}}) {
    rows[1].m_condition.value = QString(length - 17, u'x');
    term = QStringLiteral("Streik");
    EXPECT_EQ(model.ComposeTerm(term, fuzzy), outcome) << length;
    if (outcome == ComposeOutcome::TooLong) EXPECT_EQ(term, u"saved");
    else EXPECT_EQ(term.size(), length);
  }
}

} // namespace
