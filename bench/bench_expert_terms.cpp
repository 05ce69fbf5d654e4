// The expert search's term moves against zavserver in process over the
// connection's loopback: a term of 20 conditions split into the seven rows
// (the fields of the sources, the split, the conditions no row shows put
// back into the term) and composed back into one term.
#include "DemoConnection.h"
#include "OffscreenBenchMain.h"
#include "SearchCenter/Expert/ExpertTermModel.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRechercheCross.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

class CBenchRow : public IExpertRow {
 public:
  bool RowExists() const override { return true; }
  void SetFields(const FieldList&) override {}
  void SetCondition(const ExpertCondition& condition) override { m_condition = condition; }
  ExpertCondition GetCondition() override { return m_condition; }
  QString GetFieldCode() override { return FieldCode(m_condition.field.get()); }
  ExpertCondition m_condition;
};

// Twenty conditions: titles, ranges of the date, sections and the rest's words.
QString TwentyConditions() {
  QStringList parts;
  for (int i = 0; i < 8; ++i) parts << QStringLiteral("TITEL=Wort%1").arg(i);
  for (int i = 0; i < 4; ++i) parts << QStringLiteral("DATUM>=2024%101 DATUM<=2024%102").arg(i + 1, 2, 10, QLatin1Char('0'));
  for (int i = 0; i < 4; ++i) parts << QStringLiteral("RESSORT=R%1").arg(i);
  parts << QStringLiteral("Streik") << QStringLiteral("Bahn");
  return parts.join(u' ');
}

void SplitAndCompose(benchmark::State& state) {
  zavbench::CDemoConnection demo(2000);
  IZavConnection* connection = demo.Connection();
  if (!connection) {
    state.SkipWithError("no sign-in");
    return;
  }
  CComPtr<IZavRechercheCross> cross;
  connection->CreateRechercheCross(CComBSTR(u""), &cross);
  std::array<CBenchRow, 7> rows;
  CExpertTermModel model;
  model.SetRecherche(cross);
  model.SetRows({&rows[0], &rows[1], &rows[2], &rows[3], &rows[4], &rows[5], &rows[6]});
  model.SetDepartmentAllowed(true);
  model.SetFieldSource({[connection] {
                          CComPtr<IZavExpertenTyp> fields;
                          connection->CalculateFields(nullptr, CComBSTR(u""), &fields);
                          return fields;
                        },
                        nullptr});
  const QString whole = TwentyConditions();
  for (auto _ : state) {
    QString term = whole;
    int fuzzy = 0;
    model.SplitTermIntoRows(term, fuzzy);
    if (model.ComposeTerm(term, fuzzy) != ComposeOutcome::Composed || term.isEmpty())
      state.SkipWithError("no composed term");
    benchmark::DoNotOptimize(term);
  }
}
BENCHMARK(SplitAndCompose)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
