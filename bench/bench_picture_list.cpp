// The gallery of a 100,000-hit search: filling it and drawing its first
// screen with the thumbnails at hand (the owner hands every hit back at
// once, each picture already decoded), and 1,000 hits arriving in one poll
// into the full list followed by the repaint (the longest stall the user
// sees). Wall-clock times per step.
#include "HitList/Shared/PictureList/PictureListbox.h"
#include "HitList/Control/TLPaintManager.h"
#include "OffscreenBenchMain.h"
#include "support/TrefferStub.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <vector>

namespace {

// Measures the picture list against an owner that answers from memory. When the list asks for a
// hit, the owner loads one shared hit object into it within the same call, and that hit offers a
// single attachment; the picture itself comes from the owner as a ready thumbnail. What remains in
// the time is mostly the list's own work: bookkeeping, layout and drawing. Both benchmarks take
// the time by hand around the steps of interest, so window setup stays out of it.
constexpr int kHits = 100000;

// The attachment behind the shared hit. Its methods answer at once with constants and ignore the
// format or index asked for, so they add next to nothing to the measured time.
class CBenchAnhang : public CComObjectRootEx<CComMultiThreadModel>, public IZavAnhang {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavAnhang>>;
  // Success with a null picture: the thumbnails come from the owner's GetAttachmentPicture and
  // GetCachedAttachmentPicture, not from here.
  HRESULT get_m_Image(BSTR, DWORD, RECT, LONG, LONG, IPicture** p) override { *p = nullptr; return S_OK; }
  HRESULT get_m_ImageTechnicalFetch(BSTR, DWORD, RECT, LONG, LONG, IPicture** p) override { *p = nullptr; return S_OK; }
  HRESULT get_m_Typ(BSTR* out) override { return Text(u"BILD", out); }
  HRESULT get_m_Beschreibung(BSTR* out) override { return Text(u"Hafen am Morgen", out); }
  HRESULT get_m_Groesse(BSTR, LONG* v) override { *v = 0; return S_OK; }
  HRESULT get_m_Wert(BSTR, BSTR* out) override { return Text(u"", out); }
  HRESULT get_m_FileExtension(BSTR, BSTR* out) override { return Text(u"jpg", out); }
  HRESULT get_m_Preview(LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_Vollberechtigung(LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_Warnen(LONG* v) override { *v = 0; return S_OK; }
  HRESULT put_m_Warnen(LONG) override { return S_OK; }
  HRESULT get_m_WarnText(BSTR* out) override { return Text(u"", out); }
  // Writes nothing to the stream and says so through success = 0, although the call itself returns
  // S_OK.
  HRESULT Save(BSTR, IStream*, UINT*, UINT*, LONG* success) override { *success = 0; return S_OK; }
  HRESULT GetFormats(BSTR* out) override { return Text(u"RMINP|SNAPS|VOLLB", out); }
  HRESULT IsFormatAvailable(BSTR, LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_CachedImage(BSTR, IPicture** p) override { *p = nullptr; return S_OK; }

 private:
  // Allocates a new string for each call; by the COM rules the caller owns it and frees it.
  static HRESULT Text(const char16_t* value, BSTR* out) {
    *out = zav::com::AllocBstr(value);
    return S_OK;
  }
};

// A hit with one attachment; what is not overridden here is answered by CTrefferStub. The
// attachment count and the index check in get_m_Attachment have to agree: a count of 2 would
// invite a request for index 1, which fails.
class CBenchHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  CComPtr<IZavAnhang> picture;
  HRESULT get_m_KettenartChar(char* out) override { *out = 0; return S_OK; }
  HRESULT get_m_NrOfAttachments(LONG* out) override { *out = 1; return S_OK; }
  // Hands out its own reference, hence the AddRef that the caller later releases. The picture must
  // be set before the first call, since the AddRef goes through it unchecked; another index than 0
  // leaves out untouched.
  HRESULT get_m_Attachment(LONG index, IZavAnhang** out) override {
    if (index != 0) return E_FAIL;
    *out = picture;
    (*out)->AddRef();
    return S_OK;
  }
};

// Supplies hits and pictures synchronously and leaves the other notifications without effect, so
// no worker or event loop is needed for the list to fill.
class CBenchOwner : public IPictureListOwner {
 public:
  // The local pointers release their references at the end, but the hit keeps the attachment alive
  // and shared keeps the hit, so both live as long as the owner.
  CBenchOwner() {
    thumbnail = QImage(160, 120, QImage::Format_RGB32);
    thumbnail.fill(QColor(70, 120, 170));
    CComPtr<CComObject<CBenchAnhang>> a;
    zav::com::MakeObject<CBenchAnhang>(a);
    CComPtr<CComObject<CBenchHit>> hit;
    zav::com::MakeObject<CBenchHit>(hit);
    hit->picture = a.get();
    shared = hit.get();
  }
  // Not owned. It has to be set before the list gets its hits, because NotifyTrefferSelected goes
  // through it unchecked.
  CPictureListbox* list = nullptr;
  CComPtr<IZavTreffer> shared; // one hit object stands for every hit
  QImage thumbnail;

  CTLPaintManager& GetPaintManager() override { return TLPaintManager(0); }
  int GetDisplayMode() const override { return 4; }
  int GetRechercheType() override { return 0; }
  bool GetNewestFirst() const override { return false; }
  bool GetSelectLast() const override { return false; }
  bool GetArticleEntry() const override { return false; }
  // Calls back into the list while the list is still in its own call. Whatever the index, 0 or
  // 99999, the same object is loaded.
  void NotifyTrefferSelected(int hitIndex) override { list->LoadTreffer(hitIndex, shared); }
  // QImage shares its pixels implicitly, so returning it by value copies no picture data.
  QImage GetAttachmentPicture(IZavTreffer*, int, const QString&) override { return thumbnail; }
  QImage GetCachedAttachmentPicture(IZavTreffer*, int, const QString&) override { return thumbnail; }
  bool IsPictureAttachment(IZavTreffer*, int) override { return true; }
  bool IsPlayableVideo(IZavTreffer*, int) override { return false; }
  void NotifyTrefferAction(int, int, int) override {}
  void NotifySelectionChanged(int, int, int) override {}
  void OpenAttachment(int, int, int) override {}
  bool AnnounceNewTreffer(int) override { return true; }
  // Nothing to fetch: both picture getters already have the thumbnail.
  void RequestPictures(int, int, const QString&) override {}
  void OnOpenedPictureRemoved() override {}
  bool ShowContextMenu(QPoint) override { return false; }
  void CopyFullText() override {}
  void OnEscape() override {}
  void ZoomListFont(bool, bool) override {}
  bool OpensAttachmentWithHit() const override { return true; }
};

// Milliseconds with fractions, from a clock that time adjustments don't move. The callers divide
// by 1000 because SetIterationTime takes seconds: 250 ms becomes 0.25.
double Millis(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void BM_GalleryFirstScreen(benchmark::State& state) {
  CBenchOwner owner;
  for (auto _ : state) {
    // A new list for each round, so each one fills from empty; its construction and destruction
    // fall outside the timed span.
    CPictureListbox list;
    owner.list = &list;
    list.SetOwner(&owner);
    list.resize(1000, 700);
    list.show();
    // Lets the pending show and resize events run before the clock starts.
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    list.SetTrefferCount(kHits);
    // repaint draws before it returns; update would only post a request, and the drawing would
    // escape the measurement.
    list.viewport()->repaint();
    state.SetIterationTime(Millis(start) / 1000.0);
  }
}
BENCHMARK(BM_GalleryFirstScreen)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ThousandArriveInOnePoll(benchmark::State& state) {
  // Declared before the list, which keeps a pointer to it, so the list is destroyed first.
  CBenchOwner owner;
  CPictureListbox list;
  owner.list = &list;
  list.SetOwner(&owner);
  list.resize(1000, 700);
  list.show();
  QApplication::processEvents();
  list.SetTrefferCount(kHits);
  list.viewport()->repaint();
  // The list is not reset between rounds: the first goes from 100,000 to 101,000 hits, the fifth
  // from 104,000 to 105,000. The fixed iteration count keeps that growth small against the full
  // list.
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The lock spans all 1,000 insertions as one batch, and the unlock is timed too, so work put
    // off until then still counts.
    list.LockRedraw();
    for (int i = 0; i < 1000; ++i) list.InsertTreffer(false);
    list.UnlockRedraw();
    list.viewport()->repaint();
    state.SetIterationTime(Millis(start) / 1000.0);
  }
}
BENCHMARK(BM_ThousandArriveInOnePoll)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
