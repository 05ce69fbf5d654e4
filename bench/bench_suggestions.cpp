// The search box's suggestions against the demo corpus (20,000 generated
// messages): from the end of the typing pause to the list painted under the
// edit, through the real middleware connection to an in-process zavserver,
// the request on a worker and its answer posted back. Reports the median and
// the 95th percentile over many typed prefixes.
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"
#include "middleware/session/ZavConnection.h"
#include "server/ZavServer.h"
#include "server/auth/PasswordHash.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int kCorpus = 20000;
const char* const kPrefixes[] = {"Bun", "Ber", "Ham", "Zen", "Gew", "Pol", "Sta", "Lei", "Dre", "Mün", "Ene", "Uni",
                                 "Aut", "Fuß", "Opp", "Lan", "Ver", "Ent", "Kri", "Reg", "Mus", "Aus", "Bah", "Kla",
                                 "Frank", "Stutt", "Brem", "Hann", "Kö", "Di"};

// Each request on a thread of its own, as the application's worker runs it.
class ConnectionExpansion : public IQueryExpansion {
 public:
  explicit ConnectionExpansion(IZavConnection* connection) : m_connection(connection) {}
  ~ConnectionExpansion() override { Join(); }
  bool IsConnected() override { return true; }
  bool Start(const QString& text, HWND box, LPARAM generation) override {
    m_threads.emplace_back([connection = m_connection, text, box, generation] {
      PostQueryExpansionResult(box, generation, ExpandQueryText(*connection, text));
    });
    return true;
  }
  void Join() {
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
  }

 private:
  IZavConnection* m_connection;
  std::vector<std::thread> m_threads;
};

// Notes when the list paints after the pause ended.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

bool SignIn(CZavConnection& connection, CComPtr<IZavUser>& user) {
  CComBSTR name(u"demo"), password(u"geheim"), info(u""), version(u"6.8.2.0"), language(u"de");
  LONG doUpdate = 0;
  BSTR url = nullptr;
  ErrorLevel level = None;
  connection.Connect(name, password, info, 1, 0, version, language, &doUpdate, &url, &user, &level);
  SysFreeString(url);
  ConnectionState state = NotConnected;
  connection.get_m_State(&state);
  return state == Connected;
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())));
  return values[at];
}

void BM_PauseToSuggestionsPainted(benchmark::State& state) {
  using namespace zav::server;
  zavtest::TempHome home;
  const auto root = home.Root();
  ServerOptions options;
  options.storePath = (root / "news.db").string();
  options.usersPath = (root / "users.txt").string();
  options.mainPort = 0;
  options.researchPort = 0;
  options.generate = kCorpus;
  CUserDirectory users;
  users.Put(UserRecord{"demo", HashPassword("geheim", 1000), "", "Demo", "4711", "Redaktion"});
  users.Save(options.usersPath);
  CZavServer server(options, [](const std::string&) {});
  const std::string ini = (root / "Zav.ini").string();
  if (std::FILE* file = std::fopen(ini.c_str(), "w")) {
    std::fprintf(file, "[NETWORK]\nHOST0=127.0.0.1\nPORT=%u\nLSSSL=0\n", static_cast<unsigned>(server.MainPort()));
    std::fclose(file);
  }
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  CComPtr<CComObject<CZavConnection>> connection;
  zav::com::MakeObject<CZavConnection>(connection);
  CComPtr<IZavUser> user;
  if (!SignIn(*connection, user)) {
    state.SkipWithError("sign-in failed");
    return;
  }
  std::vector<double> ms;
  {
    ConnectionExpansion expansion(connection.get());
    QWidget host;
    host.resize(700, 400);
    auto* entry = new CZavSuchbegriffCtrlDlg(&host); // owned by the host
    entry->setGeometry(20, 20, 560, entry->GetHeightForLines(1));
    CSBComboBoxExpanded* box = entry->SuggestionBox();
    box->SetExpansion(&expansion);
    box->SetEnabledBySetting([] { return true; });
    host.show();
    QApplication::processEvents();
    PaintWatch watch;
    box->List()->installEventFilter(&watch);
    std::size_t next = 0;
    for (auto _ : state) {
      const QString typed = QString::fromUtf8(kPrefixes[next++ % std::size(kPrefixes)]);
      box->CloseList();
      box->Empty();
      entry->OneLineEdit()->setText(typed);
      QApplication::processEvents();
      watch.painted = false;
      QElapsedTimer clock;
      clock.start();
      entry->OneLineEdit()->OnTypingTimer(); // the pause ends here
      while (!(watch.painted && box->IsListOpen()) && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
      const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      if (!box->IsListOpen()) {
        state.SkipWithError(("no suggestions for " + typed.toStdString()).c_str());
        break;
      }
      ms.push_back(elapsed);
      state.SetIterationTime(elapsed / 1e3);
    }
    box->CloseList();
  }
  ErrorLevel level = None;
  connection->DisConnect(&level);
  if (ms.empty()) return;
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
}
BENCHMARK(BM_PauseToSuggestionsPainted)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
