// Dragging 500 selected hits out of the hit list: offering the drag (no
// format may be built before a target asks), the first format a target asks
// for (the plain text of the 500 full texts, with RTF and HTML built with it)
// and the drop on a file target asking for text, RTF and XML (the text and
// RTF files and one XML file per hit written into the drag's folder). Wall-clock times per drag.
#include "DragDrop/DDDataObject.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/TrefferListeDragData.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "FrameManager/TrefferListeHost.h"
#include "OffscreenBenchMain.h"
#include "support/TrefferStub.h"
#include "uikit/AppMessage.h"
#include "utility/Registry.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <vector>

namespace {

constexpr int kHits = 500;

class CBenchTreffer : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  HRESULT get_m_Titel(BSTR* out) override { return Text(title, out); }
  HRESULT get_m_MeldungsKey(BSTR* out) override { return Text(title, out); }
  HRESULT get_m_Text(BSTR* out) override { return Text(text, out); }
  HRESULT get_m_NrOfMutations(LONG* out) override { *out = 1; return S_OK; }
  HRESULT get_m_NrOfAttachments(LONG* out) override { *out = 0; return S_OK; }
  QString title, text;

 private:
  static HRESULT Text(const QString& value, BSTR* out) {
    *out = zav::com::AllocBstr(value.toStdU16String());
    return S_OK;
  }
};

class CBenchHost : public QWidget, public ITrefferListeHost, public zui::AppMessageHandler {
 public:
  int HostRechercheTyp() override { return 0; }
  int HostTrefferCount() override { return static_cast<int>(hits.size()); }
  CComPtr<IZavTreffer> HostLoadedTreffer(int index) override { return hits.at(static_cast<std::size_t>(index)); }
  LRESULT onAppMessage(zui::AppMessage&) override { return 0; }
  std::vector<CComPtr<IZavTreffer>> hits;
};

struct DragList {
  CDefaultHitListSettings settings;
  CBenchHost host;
  std::unique_ptr<CZavTrefferListeDlg> dialog;
  std::unique_ptr<CTrefferListeDragData> data;
  QTemporaryDir drops, settingsDir;
  DragList() {
    SetHitListSettings(&settings);
    settings.SetOption(kOptionEditionChoice, 0);
    QString paragraph;
    for (int w = 0; w < 60; ++w) paragraph += u"Die Regierung beschließt ¿BBKlimaziele¿BN für den Hafen. "_qs;
    for (int i = 0; i < kHits; ++i) {
      CComPtr<CComObject<CBenchTreffer>> hit;
      zav::com::MakeObject(hit);
      hit->title = u"Meldung %1 über Wahl & Börse"_qs.arg(i);
      hit->text = paragraph + u"¿BR"_qs + paragraph;
      host.hits.emplace_back(hit.get());
    }
    host.resize(600, 400);
    dialog = std::make_unique<CZavTrefferListeDlg>(&host);
    dialog->resize(600, 400);
    dialog->SwitchTrefferListenView(2, 1);
    dialog->SetTrefferCount(kHits);
    for (int row = 0; row < kHits; ++row) dialog->List2().SetSelected(row, true);
    data = std::make_unique<CTrefferListeDragData>(*dialog);
    CDDOptions options;
    options.optionWord = dd::kFullText | dd::kRtf;
    options.mode = dd::kModeHitList;
    data->Renderer().SetOptions(options);
    data->Renderer().SetDataProvider(data.get());
    data->Renderer().SetDropFolder(drops.path() + u'/');
    // The renderer reads the format mask from the INI at every drag, as in the program.
    ini = CString((settingsDir.path() + u"/bench_drag.ini"_qs).toStdU16String());
    CRegistry::SetIniFile(ini);
  }
  void Mask(DWORD mask) {
    const QString hex = QString::number(mask, 16).toUpper();
    CRegistry::UpdatePrivateProfileString(u"ZAV", u"DDOPTIONS", CString(hex.toStdU16String()), ini);
  }
  CString ini;
};

DragList& List() {
  // Never destroyed: its widgets would outlive the application object.
  static DragList* list = new DragList;
  return *list;
}

void BM_OfferDrag(benchmark::State& state) {
  DragList& list = List();
  list.Mask(0x7000F);
  for (auto _ : state) {
    auto object = list.data->Renderer().CreateDataObject();
    benchmark::DoNotOptimize(object->formats());
    if (object->RenderCount() != 0) state.SkipWithError("a format was built before a target asked");
  }
}
BENCHMARK(BM_OfferDrag)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstFormatDelivered(benchmark::State& state) {
  DragList& list = List();
  list.Mask(0x7000F);
  for (auto _ : state) {
    auto object = list.data->Renderer().CreateDataObject();
    const QString text = object->text();
    if (text.isEmpty()) state.SkipWithError("no text");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FirstFormatDelivered)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DropFilesWritten(benchmark::State& state) {
  DragList& list = List();
  list.Mask(0x10007);
  // Text, RTF and one XML file per hit.
  CDDOptions options = list.data->Renderer().Options();
  options.optionWord = dd::kFullText | dd::kText | dd::kRtf | dd::kXml;
  list.data->Renderer().SetOptions(options);
  for (auto _ : state) {
    auto object = list.data->Renderer().CreateDataObject();
    const QList<QUrl> files = object->urls();
    if (files.size() != 2 + kHits) {
      state.SkipWithError("not every drop file was listed");
      break;
    }
    state.PauseTiming();
    QDir(list.drops.path()).removeRecursively();
    QDir().mkpath(list.drops.path());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DropFilesWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
