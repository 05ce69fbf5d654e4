// The mini pictures of 100 hits as a hit list asks for them: cold (each one
// fetched from the in-process zavserver over loopback, scaled there, decoded
// here and filed in the persistent cache) and from the cache (a fresh
// attachment object of each hit finds the picture's file and decodes it,
// without a server call). Wall time per thumbnail and the bytes of one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>

#include "DemoServer.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/persist/MemoryWriteStream.h"
#include "middleware/search/RechercheAgentur.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/query/Suchzeit.h"
#include "server/store/NewsStore.h"
#include "support/TempHome.h"
#include "support/TestPictures.h"
#include "utility/Registry.h"

namespace {

constexpr int kHits = 100;
const RECT kNoRect{};

struct Fixture {
  Fixture() : options(zavbench::DemoServerOptions(home.Root(), 0)), server(options, [](const std::string&) {}) {
    std::vector<zav::server::NewsDocument> documents(kHits);
    const std::int64_t now = std::time(nullptr);
    for (int i = 0; i < kHits; ++i) {
      auto& d = documents[static_cast<std::size_t>(i)];
      d.timestamp = now - 1000 + i;
      d.source = "DPA";
      d.section = "POL";
      d.language = "de";
      d.title = "Bildprobe " + std::to_string(i);
      d.text = "Eine Meldung mit Bild.";
      d.pictures.push_back({"image/bmp", "", zavtest::Bmp(zavtest::CellPattern(static_cast<unsigned>(i), 40))});
    }
    server.Core().Store().Insert(documents);
    const std::string ini = (home.Root() / "Zav.ini").string();
    std::FILE* file = std::fopen(ini.c_str(), "w");
    std::fprintf(file, "[NETWORK]\nHOST0=127.0.0.1\nPORT=%u\nLSSSL=0\n", static_cast<unsigned>(server.MainPort()));
    std::fclose(file);
    CRegistry::SetIniFile(CString::FromUtf8(ini));
    zav::com::MakeObject<CZavConnection>(connection);
    signedIn = zavbench::SignInDemo(*connection, user);
    connection->CreateRechercheAgentur(CComBSTR(u"4711"), &session);
  }

  // A new search: new hits, new attachment objects.
  std::vector<CComPtr<IZavAnhang>> Attachments() {
    CComPtr<IZavSuchvorlageAgentur> t;
    session->MakeSuchvorlage(&t);
    auto* core = dynamic_cast<CSuchvorlageAgentur*>(t.get());
    core->m_Suchbegriff = u"Bildprobe";
    CComPtr<CComObject<CSuchzeit>> from, to;
    zav::com::MakeObject<CSuchzeit>(from);
    zav::com::MakeObject<CSuchzeit>(to);
    from->SetKuerzel(u"BEGIN");
    to->SetKuerzel(u"JETZT");
    core->putref_m_SuchzeitVon(from);
    core->putref_m_SuchzeitBis(to);
    CComPtr<IZavSuche> list;
    USHORT errorPos = 0;
    session->DoSuche(t, Vorschau, Time, RTNormal, 0, &errorPos, &list);
    std::vector<CComPtr<IZavAnhang>> attachments;
    for (LONG i = 0; list && i < kHits; ++i) {
      CComPtr<IZavTreffer> hit;
      CComPtr<IZavAnhang> anhang;
      LONG count = 0;
      if (SUCCEEDED(list->get_m_Treffer(i, 0, &hit)) && hit && SUCCEEDED(hit->get_m_NrOfAttachments(&count)) &&
          count > 0 && SUCCEEDED(hit->get_m_Attachment(0, &anhang)))
        attachments.push_back(anhang);
    }
    lists.push_back(list);
    return attachments;
  }

  zavtest::TempHome home;
  zav::server::ServerOptions options;
  zav::server::CZavServer server;
  CComPtr<CComObject<CZavConnection>> connection;
  CComPtr<IZavUser> user;
  CComPtr<IZavRechercheAgentur> session;
  std::vector<CComPtr<IZavSuche>> lists;
  bool signedIn = false;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void Thumbnails(benchmark::State& state, bool cold) {
  Fixture& f = Shared();
  if (!f.signedIn) {
    state.SkipWithError("the sign-in failed");
    return;
  }
  std::size_t pictures = 0, missing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold)
      if (CPersistentCache* cache = f.connection->PersistentCache()) cache->Clear();
    const std::vector<CComPtr<IZavAnhang>> attachments = f.Attachments();
    state.ResumeTiming();
    for (const auto& anhang : attachments) {
      CComPtr<IPicture> picture;
      anhang->get_m_Image(CComBSTR(u"RMINP"), 0, kNoRect, 0, 0, &picture);
      picture ? ++pictures : ++missing;
    }
  }
  // The bytes of one thumbnail as the cache keeps them (a fresh object reads them from its file).
  std::size_t bytes = 0;
  for (const auto& anhang : f.Attachments()) {
    CComPtr<IPicture> picture;
    anhang->get_m_Image(CComBSTR(u"RMINP"), 0, kNoRect, 0, 0, &picture);
    CComPtr<CComObject<CMemoryWriteStream>> stream;
    zav::com::MakeObject<CMemoryWriteStream>(stream);
    UINT length = 0, received = 0;
    LONG success = 0;
    anhang->Save(CComBSTR(u"RMINP"), stream, &length, &received, &success);
    bytes = stream->Bytes().size();
    break;
  }
  state.counters["thumbnails_per_iteration"] =
      static_cast<double>(pictures) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["missing"] = static_cast<double>(missing);
  state.counters["bytes_per_thumbnail"] = static_cast<double>(bytes);
}

void BM_ThumbnailsCold(benchmark::State& state) { Thumbnails(state, true); }
void BM_ThumbnailsFromCache(benchmark::State& state) { Thumbnails(state, false); }

} // namespace

BENCHMARK(BM_ThumbnailsCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ThumbnailsFromCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

BENCHMARK_MAIN();
