// The preload of a new search's first or last hit: which hit is read, the
// parallel mode around the read, and the mode put back on every way out.
#include "../FakeSucheBase.h"
#include "app/procedures/HitPreload.h"
#include "support/TrefferStub.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A result list of count hits that records what the preload asks of it.
class CRecordingSuche : public CComObjectRootEx<CComMultiThreadModel>, public CFakeSucheBase, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuche>, zav::com::ComEntry<IZavTreffer>>;

  HRESULT get_m_NrOfTreffer(LONG* n) override {
    *n = count;
    return S_OK;
  }
  HRESULT get_m_Treffer(LONG index, LONG mutation, IZavTreffer** hit) override {
    asked.push_back(index);
    modeWhileAsked = mode;
    EXPECT_EQ(mutation, 0);
    if (FAILED(answer)) return answer;
    *hit = static_cast<IZavTreffer*>(this);
    (*hit)->AddRef();
    return S_OK;
  }
  HRESULT get_m_ParallelMode(LONG* m) override {
    *m = mode;
    return S_OK;
  }
  HRESULT put_m_ParallelMode(LONG m) override {
    mode = m;
    return S_OK;
  }
  HRESULT get_m_Titel(BSTR* titel) override {
    ++titles;
    *titel = zav::com::AllocBstr(u"Titel");
    return S_OK;
  }
  HRESULT get_m_MeldungsKey(BSTR* key) override {
    *key = zav::com::AllocBstr(u"1");
    return S_OK;
  }
  HRESULT get_m_Suchvorlage(IZavSuchvorlage** none) override { return Nothing(none); }
  HRESULT get_m_Time(IZavSuchzeit** none) override { return Nothing(none); }
  HRESULT get_m_Quelle(IZavQuelle** none) override { return Nothing(none); }
  template <class T>
  static HRESULT Nothing(T** out) {
    *out = nullptr;
    return S_OK;
  }

  LONG count = 0;
  LONG mode = 0;
  HRESULT answer = S_OK;
  std::vector<LONG> asked;
  LONG modeWhileAsked = -1;
  int titles = 0;
};

TEST(HitPreloadTest, ReadsTheChosenHitOnceAndPutsTheModeBack) {
  struct Case {
    LONG count;
    bool last, parallel;
    HRESULT answer;
    std::vector<LONG> asked;
    LONG modeWhileAsked;
    int titles;
    bool raises;
  };
  const Case cases[] = {
      {0, true, true, S_OK, {}, -1, 0, false}, // no hits: nothing read, the mode untouched
      {5, false, false, S_OK, {0}, 0, 1, false},
      {5, true, false, S_OK, {4}, 0, 1, false},
      {5, true, true, S_OK, {4}, 1, 1, false},
      {5, false, true, E_FAIL, {0}, 1, 0, true}, // a failed read still restores the mode
  };
  for (const Case& c : cases) {
    CComPtr<CComObject<CRecordingSuche>> suche;
    ASSERT_EQ(zav::com::MakeObject(suche), S_OK);
    suche->count = c.count;
    suche->answer = c.answer;
    bool raised = false;
    try {
      PreloadTreffer(suche, c.last, c.parallel);
    } catch (const _com_error&) {
      raised = true;
    }
    SCOPED_TRACE(testing::Message() << c.count << " last " << c.last << " parallel " << c.parallel);
    EXPECT_EQ(raised, c.raises);
    EXPECT_EQ(suche->asked, c.asked);
    EXPECT_EQ(suche->modeWhileAsked, c.modeWhileAsked);
    EXPECT_EQ(suche->titles, c.titles);
    EXPECT_EQ(suche->mode, 0);
  }
  PreloadTreffer(nullptr, false, true); // no search: nothing to do
}

} // namespace
