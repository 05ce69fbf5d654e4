// The options dialog's OK against zavserver in process: with every page
// opened (each loads its values when shown and writes them back at OK)
// against only the first page opened, in the same run. The general page's
// special-characters switch flips each round, so every OK also writes to the
// server through the options' worker; the time runs until that write is done.
#include "DemoConnection.h"
#include "OffscreenBenchMain.h"

#include "Zav/app/AppTestSupport.h"
#include "FrameManager/AppServices.h"
#include "FrameSupport/ZavPropertySheet.h"
#include "Options/OptGeneral.h"
#include "Options/OptionPageFactory.h"
#include "Options/OptionsContext.h"
#include "Options/OptionsFetch.h"
#include "app/settings/ParameterStore.h"
#include "middleware/interfaces/IZavConnection.h"

#include <QCheckBox>

#include <memory>

namespace {

const char16_t* const kRoot = u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60";

// The program's services as the sheet asks them: a user without the monitoring.
class CBenchServices : public CDefaultAppServices {
 public:
  bool NevoErlaubt() override { return false; }
};

struct Fixture {
  Fixture() : demo(20) {
    SetAppServices(&services);
    store.SetSecretStore(&secrets);
    store.Open(kRoot);
    fetcher = std::make_unique<COptionsFetcher>(nullptr);
    IZavConnection* c = demo.Connection();
    context.store = &store;
    context.connected = [c] { return c != nullptr; };
    context.internalMode = [] { return false; };
    context.nevoErlaubt = [] { return false; };
    context.receiveNevoAblagen = [] { return false; };
    context.rechercheTypeAllowed = [](int) { return true; };
    context.rechercheTypeTitle = [](int type) { return QStringLiteral("Bereich %1").arg(type); };
    context.currentLanguage = [] { return 7; };
    context.defaultLanguage = [] { return 7; };
    context.requestReLogin = [] {};
    context.playSound = [](int) {};
    context.specialChars = [this] { return specialChars; };
    // The sheet's server writes go to the worker, in order, as the program's do.
    context.putSpecialChars = [this, c](bool on) {
      specialChars = on;
      fetcher->Queue([c, on]() -> COptionsFetcher::Answer {
        c->put_m_PSSpecialChars(on ? 1 : 0);
        return {};
      });
    };
    context.groups = [] { return std::vector<QString>{}; };
    context.activeGroup = [] { return QString(); };
    context.setGroup = [](const QString&) {};
    context.emptyCache = [] {};
    context.pdfQualities = [] { return std::vector<std::pair<QString, QString>>{}; };
    previous = SetOptionPageFactory([this](OptionPage page) -> std::unique_ptr<IOptionPage> {
      return MakeOptionPage(page, context);
    });
  }
  ~Fixture() {
    COptionsFetcher::Drain(10000);
    SetOptionPageFactory(previous);
    SetAppServices(nullptr);
  }

  // One OK: the sheet opened on its first page, the other pages opened or
  // not, the switch flipped, OK, and the worker's write awaited.
  void RunOk(bool everyPage) {
    CZavPropertySheet sheet(396);
    sheet.AddPages();
    sheet.show();
    sheet.SetActivePage(0);
    if (everyPage)
      for (int i = 1; i < static_cast<int>(sheet.AddedPages().size()); ++i) sheet.SetActivePage(i);
    if (auto* box = qobject_cast<QCheckBox*>(
            sheet.Page(OptionPage::General).Widget()->findChild<QWidget*>(QString::number(COptGeneral::IDC_SPECIAL_CHARS))))
      box->setChecked(!box->isChecked());
    else
      sheet.Page(OptionPage::General).Widget()->show();
    sheet.OnOK();
    COptionsFetcher::Drain(10000);
  }

  CBenchServices services;
  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  CParameterStore store;
  zavbench::CDemoConnection demo;
  COptionsContext context;
  std::unique_ptr<COptionsFetcher> fetcher;
  OptionPageFactory previous;
  bool specialChars = false;
};

Fixture* g_fixture = nullptr;

Fixture& Shared() {
  if (!g_fixture) g_fixture = new Fixture;
  return *g_fixture;
}

void BM_OkWithEveryPageOpened(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.demo.Connection()) return state.SkipWithError("no sign-in to zavserver");
  const long long before = f.demo.ServerCalls("r_SendUserInfo");
  for (auto _ : state) f.RunOk(true);
  state.counters["pages"] = 10;
  state.counters["server_writes"] =
      benchmark::Counter(static_cast<double>(f.demo.ServerCalls("r_SendUserInfo") - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OkWithEveryPageOpened)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_OkWithTheFirstPageOpened(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.demo.Connection()) return state.SkipWithError("no sign-in to zavserver");
  const long long before = f.demo.ServerCalls("r_SendUserInfo");
  for (auto _ : state) f.RunOk(false);
  state.counters["pages"] = 1;
  state.counters["server_writes"] =
      benchmark::Counter(static_cast<double>(f.demo.ServerCalls("r_SendUserInfo") - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OkWithTheFirstPageOpened)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  OffscreenBenchOptions options;
  options.afterRun = [] {
    delete g_fixture;
    g_fixture = nullptr;
  };
  return RunOffscreenBenchmarks(argc, argv, options);
}
