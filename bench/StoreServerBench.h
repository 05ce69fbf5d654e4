#pragma once
// What the benchmarks that drive the zavserver program over loopback share:
// the program started on the 1,000,000-message store of bench_server, the
// middleware pointed at it, the demo user's sign-in, relative search times and
// the runs and percentiles they report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/session/ZavConnection.h"
#include "utility/Registry.h"

namespace zavbench {

inline constexpr const char* kStorePassword = "Bench-4711";

// ZAV_BENCH_RUNS, at least 1; `fallback` when it is not set.
inline int BenchRuns(int fallback) {
  const char* given = std::getenv("ZAV_BENCH_RUNS");
  return given ? std::max(1, std::atoi(given)) : fallback;
}

// The nearest-rank percentile (fraction 0.5 is the median); 0 for no values.
inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// A search time of the middleware given by its keyword ("BEGIN", "JETZT" …).
inline CComPtr<IZavSuchzeit> RelativeTime(const char16_t* keyword) {
  CComPtr<CComObject<CSuchzeit>> time;
  zav::com::MakeObject(time);
  time->InitRelativ(CComBSTR(keyword));
  return CComPtr<IZavSuchzeit>(time.get());
}

// Points the middleware's settings at the server, in plain HTTP on loopback.
// The settings file is made older than a tick of the file clock, as a user's is.
inline void PointClientAt(const std::filesystem::path& folder, std::uint16_t port) {
  const std::filesystem::path ini = folder / "Zav.ini";
  std::ofstream(ini) << "[NETWORK]\nHOST0=127.0.0.1\nPORT=" << port << "\nLSSSL=0\n";
  std::filesystem::last_write_time(ini, std::filesystem::last_write_time(ini) - std::chrono::minutes(1));
  CRegistry::SetIniFile(CString::FromUtf8(ini.string()));
}

// The zavserver program on $ZAV_BENCH_STORE with the middleware pointed at it;
// null, with the benchmark skipped and the reason given, when the store is
// missing or smaller than bench_server makes it, or the program did not start.
inline std::unique_ptr<CServerProcess> StartOnMillionStore(benchmark::State& state, const std::filesystem::path& home) {
  const char* store = std::getenv("ZAV_BENCH_STORE");
  if (!store || !std::filesystem::exists(store)) {
    state.SkipWithError("set ZAV_BENCH_STORE to the 1,000,000-message store (bench_server builds it)");
    return nullptr;
  }
  auto server = std::make_unique<CServerProcess>(home, store, std::vector<std::string>{"--demo-password", kStorePassword});
  if (const std::string problem = server->Start(); !problem.empty()) {
    state.SkipWithError(("zavserver: " + problem).c_str());
    return nullptr;
  }
  if (server->Messages() < 1000000) {
    state.SkipWithError("the store holds fewer than 1,000,000 messages: run bench_server first");
    return nullptr;
  }
  PointClientAt(home, server->MainPort());
  return server;
}

// Signs the connection in as the store's demo user; `user` receives the user object.
inline void ConnectStoreUser(CZavConnection& connection, CComPtr<IZavUser>& user) {
  CComBSTR name(u"demo"), info(u""), version(u"6.8.2.0"), language(u"de");
  CComBSTR password(CString::FromUtf8(kStorePassword));
  LONG doUpdate = 0;
  BSTR url = nullptr;
  ErrorLevel level = None;
  connection.Connect(name, password, info, 1, 0, version, language, &doUpdate, &url, &user, &level);
  SysFreeString(url);
}

} // namespace zavbench
