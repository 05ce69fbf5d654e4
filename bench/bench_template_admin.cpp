// The template administration with 300 templates over the three products
// (100 each), through the real middleware connection to an in-process
// zavserver: opening it until it is painted, and saving 50 changed
// templates (each saved once in place, nothing deleted), with the server
// calls the save made.
#include "OffscreenBenchMain.h"
#include "DemoConnection.h"
#include "Controls/list/ListControl.h"
#include "Controls/list/ListEntry.h"
#include "Controls/list/ListCells.h"
#include "Templates/SVAdminDlg.h"
#include "Templates/TemplateAccess.h"
#include "Templates/TemplateServices.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "uikit/MessageBox.h"

#include <thread>
#include <vector>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

namespace {

// The save benchmark changes rows of the agency list alone, so kChanged has to stay within
// kPerProduct.
constexpr int kPerProduct = 100;
constexpr int kChanged = 50;

// Stands in for the application behind the template code: the constructor registers the object
// globally and the destructor withdraws it, so it has to exist before a dialog is built and
// outlive it. Questions are answered with fixed values and option writes are dropped, so no
// message box can hold up a timed run.
class BenchServices : public ITemplateServices {
 public:
  explicit BenchServices(IZavConnection* connection) : m_connection(connection) { SetTemplateServices(this); }
  ~BenchServices() override {
    SetTemplateServices(nullptr);
    // Joining has to come before m_workers is destroyed, because destroying a std::thread that is
    // still joinable ends the program.
    for (std::thread& worker : m_workers) worker.join();
  }
  IZavConnection* Connection() override { return m_connection; }
  bool HasUser() override { return true; }
  QString UserName() override { return QStringLiteral("demo"); }
  bool SuperUser() override { return false; }
  bool GroupTemplates() override { return false; }
  QString CostCentre() override { return {}; }
  DWORD GetOption(int) override { return 1; } // no question for a term-less alarm
  void PutOption(int, DWORD) override {}
  QString GetStringOption(int) override { return QStringLiteral("0043"); }
  void PutStringOption(int, const QString&) override {}
  HRESULT NewSuchzeit(IZavSuchzeit** out) override { return zavbench::CDemoConnection::NewSuchzeit(out); }
  int MessageBoxCheck(QWidget*, const QString&, UINT, bool&) override { return IDOK; }
  void TemplatesChanged() override {}
  bool RunWorker(std::function<void()> work) override {
    // Returns while the work is still running. Finished threads stay in the vector until the
    // destructor joins them, one for each call.
    m_workers.emplace_back(std::move(work));
    return true;
  }

 private:
  IZavConnection* m_connection;
  std::vector<std::thread> m_workers;
};

// Stores kPerProduct templates for one product. Vorlage appears only in the body, so callers must
// name it; naming Recherche as well lets a CComPtr convert to the plain pointer.
template <typename Recherche, typename Vorlage>
void SaveTemplates(Recherche* recherche, const QString& prefix) {
  for (int i = 0; i < kPerProduct; ++i) {
    CComPtr<Vorlage> made;
    zav::com::Check(recherche->MakeSuchvorlage(&made));
    zav::com::Check(made->put_m_Suchbegriff(ToBstr(QStringLiteral("wort%1").arg(i))));
    // The whole stored time, as a search over everything would ask.
    for (auto [keyword, put] : {std::pair{u"BEGIN", &IZavSuchvorlage::putref_m_SuchzeitVon},
                                std::pair{u"JETZT", &IZavSuchvorlage::putref_m_SuchzeitBis}}) {
      CComPtr<IZavSuchzeit> time;
      zav::com::Check(zavbench::CDemoConnection::NewSuchzeit(&time));
      zav::com::Check(time->InitRelativ(CComBSTR(keyword)));
      // The setters are member pointers of the base IZavSuchvorlage, so the same loop serves each
      // product's template type.
      zav::com::Check((made.get()->*put)(time));
    }
    // The number is padded to three digits: prefix "Agentur" and i = 7 give "Agentur 007".
    zav::com::Check(InfoOf(made)->put_m_Name(ToBstr(QStringLiteral("%1 %2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')))));
    ErrorLevel level = StopOp;
    zav::com::Check(made->Save(0, &level));
  }
}

// Member order matters: services takes its connection from demo, so demo is built first.
// Destruction runs backwards: the three interface pointers are released, then services joins its
// workers, and only then does the connection go.
struct Fixture {
  Fixture() : demo(200), services(demo.Connection()) {
    IZavConnection* c = demo.Connection();
    zav::com::Check(c->CreateRechercheAgentur(CComBSTR(u""), &agentur));
    zav::com::Check(c->CreateRechercheCross(CComBSTR(u""), &cross));
    zav::com::Check(c->CreateRechercheTermin(CComBSTR(u""), &termin));
    SaveTemplates<IZavRechercheAgentur, IZavSuchvorlageAgentur>(agentur, QStringLiteral("Agentur"));
    SaveTemplates<IZavRechercheCross, IZavSuchvorlageCross>(cross, QStringLiteral("Quellen"));
    SaveTemplates<IZavRechercheTermin, IZavSuchvorlageTermin>(termin, QStringLiteral("Termin"));
  }
  zavbench::CDemoConnection demo;
  BenchServices services;
  CComPtr<IZavRechercheAgentur> agentur;
  CComPtr<IZavRechercheCross> cross;
  CComPtr<IZavRechercheTermin> termin;
};

void BM_OpenAdministration(benchmark::State& state) {
  // The server and the connection live within the benchmark, not past the program's end.
  const Fixture fixture;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    CSVAdminDlg dlg(nullptr);
    dlg.show();
    QApplication::processEvents();
    // repaint() paints at once instead of queueing a paint event, so the painting falls inside the
    // time taken on the next line.
    dlg.repaint();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    state.counters["rows"] = dlg.GetList(CSVAdminDlg::kAgenturen)->GetRowCount() +
                             dlg.GetList(CSVAdminDlg::kAlleQuellen)->GetRowCount() +
                             dlg.GetList(CSVAdminDlg::kTermine)->GetRowCount();
  }
}
BENCHMARK(BM_OpenAdministration)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The fixture outlives the passes, so each new dialog meets the templates as the previous pass
// left them.
void BM_SaveFiftyChangedTemplates(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) {
    CSVAdminDlg dlg(nullptr);
    CZavListControl* list = dlg.GetList(CSVAdminDlg::kAgenturen);
    // The on-screen alarm switched on or off in the first 50 agency rows.
    for (int row = 0; row < kChanged; ++row) {
      auto* check = dynamic_cast<CZavListEntryItemCheck*>(dlg.Cell(CSVAdminDlg::kAgenturen, row, CSVAdminDlg::kAlarm));
      // Switches instead of setting a fixed value, so that repeated passes still have changes to
      // save: a state of 3 becomes marked, a state of 4 unmarked.
      check->SetMarked(check->GetState() < 4);
      dlg.CellChanged(check);
    }
    (void)list;
    // The counts run on over the life of the connection, so only differences are reported: 100
    // calls before and 150 after give 50.
    const long long saves = fixture.demo.ServerCalls("r_SaveSuchvorlageAgentur");
    const long long deletes = fixture.demo.ServerCalls("r_DeleteSuchvorlage");
    QElapsedTimer timer;
    timer.start();
    bool saved = dlg.SaveChanges();
    // The save runs on a worker; the time is that of the whole save.
    while (saved && dlg.IsSaving()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // If SaveChanges() refused, the wait above is skipped and Saved() is not asked.
    saved = saved && dlg.Saved();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    // SkipWithError does not leave the loop body; the counters below are still set, and the
    // benchmark ends before the next pass.
    if (!saved) state.SkipWithError("a check stopped the save");
    state.counters["saves"] = static_cast<double>(fixture.demo.ServerCalls("r_SaveSuchvorlageAgentur") - saves);
    state.counters["deletes"] = static_cast<double>(fixture.demo.ServerCalls("r_DeleteSuchvorlage") - deletes);
  }
}
// Manual time keeps building the dialog and switching the cells out of the result.
BENCHMARK(BM_SaveFiftyChangedTemplates)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
