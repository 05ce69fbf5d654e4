// The hits of a result list against zavserver over loopback: a hit is loaded
// with its block on first access and stays one object, an index outside the
// list is refused with a log line, and a hit is the source of a similarity
// search.
#include "SearchSessionFixture.h"

#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/hits/Treffer.h"

namespace {

using namespace searchtest;

class HitAccessTest : public CSearchSessionTest {
 protected:
  std::string Log() { return connection().m_Log.m_pMemFile ? *connection().m_Log.m_pMemFile : std::string(); }

  static CString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
    CComBSTR text;
    EXPECT_EQ((hit->*get)(&text), S_OK);
    return CString(std::u16string(zav::com::BstrView(text)));
  }
};

TEST_F(HitAccessTest, AHitLoadsWithItsBlockOnceAndStaysOneObject) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Bahn"));
  ASSERT_TRUE(suche);
  const LONG count = Hits(suche);
  ASSERT_GT(count, 1);
  const std::int64_t before = Calls("r_GetTreffer");

  CComPtr<IZavTreffer> first, again, second;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &first), S_OK);
  ASSERT_TRUE(first);
  EXPECT_FALSE(Text(first, &IZavTreffer::get_m_Titel).IsEmpty());
  EXPECT_FALSE(Text(first, &IZavTreffer::get_m_MeldungsKey).IsEmpty());
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &again), S_OK);
  EXPECT_EQ(again.get(), first.get());
  ASSERT_EQ(suche->get_m_Treffer(1, 0, &second), S_OK); // same block: no further call
  ASSERT_TRUE(second);
  EXPECT_NE(Text(second, &IZavTreffer::get_m_MeldungsKey), Text(first, &IZavTreffer::get_m_MeldungsKey));
  EXPECT_EQ(Calls("r_GetTreffer"), before + 1);

  // Its search's template, its date and its source among the session's.
  CComPtr<IZavSuchvorlage> vorlage;
  ASSERT_EQ(first->get_m_Suchvorlage(&vorlage), S_OK);
  EXPECT_TRUE(vorlage);
  CComPtr<IZavSuchzeit> time;
  ASSERT_EQ(first->get_m_Time(&time), S_OK);
  ASSERT_TRUE(time);
  LONG year = 0;
  EXPECT_EQ(time->get_m_Jahr(&year), S_OK);
  EXPECT_GT(year, 1990);
  CComPtr<IZavQuelle> quelle;
  ASSERT_EQ(first->get_m_Quelle(&quelle), S_OK);
  ASSERT_TRUE(quelle);
  CComBSTR kuerzel;
  EXPECT_EQ(quelle->get_m_Kuerzel(&kuerzel), S_OK);
  EXPECT_EQ(CString(std::u16string(zav::com::BstrView(kuerzel))),
            dynamic_cast<CTreffer*>(first.get())->Field(u"QUELLE"));
  EXPECT_EQ(first->get_m_Quelle(nullptr), E_POINTER);

  // Outside the list, or a variant the list does not hold.
  struct Refused {
    LONG index, mutation;
  };
  for (const Refused r : {Refused{-1, 0}, Refused{count, 0}, Refused{0, 1}, Refused{0, -1}}) {
    CComPtr<IZavTreffer> none;
    EXPECT_EQ(suche->get_m_Treffer(r.index, r.mutation, &none), E_FAIL) << r.index << "/" << r.mutation;
    EXPECT_FALSE(none);
  }
  EXPECT_EQ(suche->get_m_Treffer(0, 0, nullptr), E_POINTER);
  const std::string line = "Error: Get Treffer mit index " + std::to_string(count) + ", nur " + std::to_string(count) +
                           " Treffer vorhanden";
  EXPECT_NE(Log().find(line), std::string::npos);
  EXPECT_EQ(Calls("r_GetTreffer"), before + 1);

  LONG mode = -1;
  EXPECT_EQ(suche->get_m_ParallelMode(&mode), S_OK);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(suche->put_m_ParallelMode(1), S_OK);
  EXPECT_EQ(suche->get_m_ParallelMode(&mode), S_OK);
  EXPECT_EQ(mode, 1);
}

TEST_F(HitAccessTest, AHitOfTheListIsTheSourceOfASimilaritySearch) {
  CComPtr<IZavRechercheCross> session = CreateCross();
  auto vorlage = TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(session, u"Bahn");
  CComPtr<IZavSuche> suche = SearchWith(session.get(), vorlage.get());
  ASSERT_TRUE(suche);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
  ASSERT_TRUE(hit);
  const CString key = Text(hit, &IZavTreffer::get_m_MeldungsKey);

  CComPtr<IZavSuche> similar;
  ASSERT_EQ(session->DoSucheSimilar(hit, CComBSTR(u"Die Bahn erhöht die Preise."),
                                    TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(session, u""),
                                    TitleOnly, 0, &similar),
            S_OK);
  ASSERT_TRUE(similar);
  // The hit's number and its date name the result.
  const CString description = SucheOf(similar.get())->Description();
  EXPECT_EQ(description.Left(key.GetLength() + 1), key + u"/") << description.ToUtf8();
  EXPECT_GT(description.GetLength(), key.GetLength() + 6) << description.ToUtf8();
}

// The chain probe of a hit: a server search of its own, counted and
// destroyed again; a hit whose list is gone probes nothing.
TEST_F(HitAccessTest, AHitCountsItsChainWithoutKeepingTheChainsSearch) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Bahn"));
  ASSERT_TRUE(suche);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
  ASSERT_TRUE(hit);
  const std::int64_t probes = Calls("r_DoRechercheKette"), destroyed = Calls("r_DestroyRecherche");

  LONG count = -1;
  ASSERT_EQ(hit->DoSucheKette(nullptr, KTMeldungTermin, 0, &count), S_OK);
  EXPECT_GE(count, 1); // the hit belongs to its own story
  ASSERT_EQ(hit->DoSucheKette(CComBSTR(u"Xyzzyqwvkette"), KTMeldung, 0, &count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Calls("r_DoRechercheKette"), probes + 2);
  EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed + 2);
  EXPECT_EQ(hit->DoSucheKette(nullptr, KTMeldung, 0, nullptr), E_POINTER);

  suche.Release(); // the program keeps the hit, not its list
  count = -1;
  EXPECT_EQ(hit->DoSucheKette(nullptr, KTMeldung, 0, &count), E_POINTER);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Calls("r_DoRechercheKette"), probes + 2);
}

} // namespace
