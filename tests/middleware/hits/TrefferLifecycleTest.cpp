// A hit's life without a server: binding, the fill and its defaults, the load
// on demand through its list, the copy, its end, and a hit that outlives its list.
#include "HitReads.h"
#include "support/TrefferTestOwner.h"

#include <gtest/gtest.h>

namespace {

using namespace hittest;

CComPtr<CComObject<CQuelle>> Source(const char16_t* kuerzel) {
  CComPtr<CComObject<CQuelle>> quelle = CQuelle::Make();
  quelle->m_Kuerzel = kuerzel;
  return quelle;
}

struct TrefferLifecycleTest : ::testing::Test {
  const LONG m_Locks = zav::com::Module().GetLockCount();
  void TearDown() override { EXPECT_EQ(zav::com::Module().GetLockCount(), m_Locks) << "every object is gone"; }
};

TEST_F(TrefferLifecycleTest, AHitWithoutAListAnswersFromItsInitialValues) {
  CComPtr<CComObject<CTreffer>> hit;
  ASSERT_EQ(zav::com::MakeObject(hit), S_OK);
  EXPECT_EQ(hit->EnsureLoaded(true), S_OK);
  EXPECT_FALSE(hit->IsLoaded());
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Titel), u"");
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_Prio), Normal);
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_Typ), text);
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_FilterTyp), AFTNotValid);
  EXPECT_EQ(Value<LONG>(hit.get(), &IZavTreffer::get_m_SelectedAttachmentIndex), -1);
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_MeldungsFormat), VollFormat);
  EXPECT_EQ(Value<LONG>(hit.get(), &IZavTreffer::get_m_MetaText), 1);
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Text), u"");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Affinity), u"");
  LONG count = 7;
  EXPECT_EQ(hit->get_m_NrOfMutations(&count), E_FAIL);
  CComPtr<IZavSuchvorlage> vorlage;
  EXPECT_EQ(hit->get_m_Suchvorlage(&vorlage), E_FAIL);
  CComPtr<IZavSuche> suche;
  EXPECT_EQ(hit->get_m_Suche(&suche), S_OK);
  EXPECT_FALSE(suche);
  EXPECT_EQ(hit->get_m_Suche(nullptr), E_INVALIDARG);
  CComPtr<IZavAnhang> other;
  EXPECT_EQ(hit->QueryInterface(iid_of<IZavAnhang>(), reinterpret_cast<void**>(&other)), E_NOINTERFACE);
  CComPtr<IZavTreffer> self;
  EXPECT_EQ(hit->QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(&self)), S_OK);
}

TEST_F(TrefferLifecycleTest, TheFillGivesTitleSourceKeyAndIdsAndARefillRewritesThem) {
  CTrefferTestOwner list;
  list.quelle = Source(u"APA");
  list.sourceKuerzel = u"APA";
  auto hit = list.MakeTreffer({u"QUELLE=APA", u"MELDUNGSKEY=17", u"ORIGINALBILDID=a:b:c"});
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Titel), u"Kein Titel vorhanden\u00BFBR");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_MeldungsKey), u"17");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_MessageId), u"a:b");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_UpdateId), u"c");
  CComPtr<IZavQuelle> quelle;
  ASSERT_EQ(hit->get_m_Quelle(&quelle), S_OK);
  EXPECT_EQ(quelle.get(), static_cast<IZavQuelle*>(list.quelle.get()));
  quelle.Release();

  // A later record naming an unknown source leaves the hit without one.
  TrefferRecord again;
  again.title = u"Meldung";
  again.kind = u'Q'; // a kind the system does not know: typed values stay
  again.fields = {u"QUELLE=XYZ", u"ORIGINALBILDID=:x", u"PRIO=1"};
  hit->Fill(&again, TrefferFillSettings{});
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Titel), u"Meldung");
  ASSERT_EQ(hit->get_m_Quelle(&quelle), S_OK);
  EXPECT_FALSE(quelle);
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_MessageId), u"");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_UpdateId), u"x");
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_Prio), Normal);

  // A fill without a record keeps the fields and derives from them again.
  hit->Fill(nullptr, TrefferFillSettings{});
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Titel), u"Meldung");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_QuellenKuerzel), u"XYZ");
}

TEST_F(TrefferLifecycleTest, AListThatCannotLookKeepsTheSourceAndATaskFallsBackToTheTaskSource) {
  CTrefferTestHost host;
  CTrefferTestOwner list;
  list.host = &host;
  list.quelle = Source(u"APA");
  auto hit = list.MakeTreffer({u"QUELLE=APA"});
  // A list with neither a session nor an alarm definition: the source stays.
  list.canFindQuelle = false;
  hit->Fill(nullptr, TrefferFillSettings{});
  CComPtr<IZavQuelle> quelle;
  ASSERT_EQ(hit->get_m_Quelle(&quelle), S_OK);
  EXPECT_EQ(quelle.get(), static_cast<IZavQuelle*>(list.quelle.get()));
  quelle.Release();

  host.zorbQuelle = Source(u"");
  list.canFindQuelle = true;
  list.sourceKuerzel = u"APA"; // the session knows no other source
  auto task = list.MakeTreffer({u"QUELLE=ZZZ"}, 2, {}, u'M');
  auto report = list.MakeTreffer({u"QUELLE=ZZZ"}, 3, {}, u'A');
  ASSERT_EQ(task->get_m_Quelle(&quelle), S_OK);
  EXPECT_EQ(quelle.get(), static_cast<IZavQuelle*>(host.zorbQuelle.get()));
  quelle.Release();
  ASSERT_EQ(report->get_m_Quelle(&quelle), S_OK);
  EXPECT_FALSE(quelle);
}

TEST_F(TrefferLifecycleTest, AHitBoundLoadedWithATitleNeverLoadsUntilARecordReplacesIt) {
  CTrefferTestOwner list;
  CComPtr<CComObject<CTreffer>> hit;
  ASSERT_EQ(zav::com::MakeObject(hit), S_OK);
  list.Bind(hit, 4, true, u"X");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Titel), u"X");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Ressort), u"");
  EXPECT_EQ(list.loads, 0);
  TrefferRecord empty;
  hit->Fill(&empty, TrefferFillSettings{});
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Titel), u"Kein Titel vorhanden\u00BFBR");
}

TEST_F(TrefferLifecycleTest, AnUnloadedHitLoadsOnceThroughItsListAndAFailedLoadIsTriedAgain) {
  CTrefferTestOwner list;
  list.indexOffset = 100;
  auto hit = list.MakeTreffer({}, 5, {}, u'A', false);
  // The reads that do not load answer from nothing and ask nobody.
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_UniKey), u"");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Header), u"");
  EXPECT_EQ(Value<LONG>(hit.get(), &IZavTreffer::get_m_ExtAttachments), 0);
  EXPECT_EQ(list.loads, 0);
  // A failed load: S_OK and nothing written, then again at the next read.
  list.records.erase(5);
  CComBSTR untouched;
  EXPECT_EQ(hit->get_m_Ressort(&untouched), S_OK);
  EXPECT_FALSE(untouched);
  trefferTyp typ = Video;
  EXPECT_EQ(hit->get_m_Typ(&typ), S_OK);
  EXPECT_EQ(typ, Video);
  EXPECT_EQ(list.loads, 2);
  EXPECT_FALSE(hit->IsLoaded());

  list.records[5].fields = {u"RESSORT=POL", u"UNIKEY=u5"};
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Ressort), u"POL");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Seite), u"");
  EXPECT_EQ(Value<LONG>(hit.get(), &IZavTreffer::get_m_IndexSuche), 105);
  EXPECT_EQ(list.loads, 3);

  // A preview kind for a hit bound without one loads it again; between two kinds it does not.
  hit->SetWantVorschau(Vorschau);
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Ressort), u"POL");
  EXPECT_EQ(list.loads, 3);
  hit->SetWantVorschau(static_cast<VorschauType>(0));
  hit->SetWantVorschau(Vorschau);
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Ressort), u"POL");
  EXPECT_EQ(list.loads, 4);
}

// Hits before it went while its block was loading: the block no longer held
// the hit, which loads again for its new index; a hit that keeps moving
// counts as not loaded (its next read loads it), not as loaded without its record.
TEST_F(TrefferLifecycleTest, AHitRenumberedWhileItsBlockLoadsLoadsForItsNewIndex) {
  CTrefferTestOwner list;
  auto hit = list.MakeTreffer({}, 5, {}, u'A', false);
  auto taker = list.MakeTreffer({}, 6, {}, u'A', false); // takes each place the hit leaves
  for (LONG i = 1; i <= 6; ++i) list.records[i].fields = {CString::Formatted(u"RESSORT=R%d", int(i))};
  int moves = 0;
  list.duringLoad = [&](LONG at) {
    if (moves == 0 || at != hit->GetTrefferIndex()) return;
    --moves;
    hit->SetIndex(at - 1);
    taker->SetIndex(at);
    list.hits[at - 1] = hit;
    list.hits[at] = taker;
  };

  moves = 1;
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Ressort), u"R4");
  EXPECT_EQ(list.loads, 2);
  EXPECT_EQ(Text(taker, &IZavTreffer::get_m_Ressort), u"R5") << "filled by the block the hit asked for";
  EXPECT_EQ(list.loads, 2);

  hit->SetWantVorschau(static_cast<VorschauType>(0));
  hit->SetWantVorschau(Vorschau);
  moves = 3;
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Ressort), u"") << "still moving: the read answers nothing";
  EXPECT_FALSE(hit->IsLoaded());
  EXPECT_EQ(list.loads, 5);
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Ressort), u"R1");
  EXPECT_TRUE(hit->IsLoaded());
  EXPECT_EQ(list.loads, 6);
}

TEST_F(TrefferLifecycleTest, ACopyHasItsOwnTimesTheSameAttachmentsAndIndexZero) {
  CTrefferTestOwner list, tasks;
  TrefferRecord record;
  record.title = u"Quelle";
  record.kind = u'A';
  record.fields = {u"DATUM=20240102030405", u"MELDUNGSKEY=9", u"HEADER=K"};
  record.anhaenge = {{u"BILD", u"a", true}, {u"PDF", u"b", false}, {u"AUDIO", u"c", false}};
  CComPtr<CComObject<CTreffer>> source, copy, bound;
  ASSERT_EQ(zav::com::MakeObject(source), S_OK);
  list.Bind(source, 7, false, CString());
  source->Fill(&record, TrefferFillSettings{});
  source->put_m_SelectedAttachmentIndex(2);

  ASSERT_EQ(zav::com::MakeObject(copy), S_OK);
  copy->put_m_SelectedAttachmentIndex(5);
  EXPECT_TRUE(copy->CopyFrom(*source));
  EXPECT_EQ(copy->GetTrefferIndex(), 0);
  EXPECT_EQ(Value<LONG>(copy.get(), &IZavTreffer::get_m_SelectedAttachmentIndex), 5);
  EXPECT_EQ(Text(copy, &IZavTreffer::get_m_Titel), u"Quelle");
  CComPtr<IZavSuchvorlage> none;
  EXPECT_EQ(copy->get_m_Suchvorlage(&none), E_FAIL) << "an unbound copy takes no list that would not know of it";

  // A bound copy keeps its own list (which orders by relevance here).
  tasks.sort = Relevance;
  ASSERT_EQ(zav::com::MakeObject(bound), S_OK);
  tasks.Bind(bound, 3, false, CString());
  bound->CopyFrom(*source);
  EXPECT_EQ(bound->GetTrefferIndex(), 0);
  EXPECT_EQ(Text(bound, &IZavTreffer::get_m_Spaltenheader), u"K, 0 Fundstellen");
  EXPECT_EQ(Text(copy, &IZavTreffer::get_m_Spaltenheader), u"K");
  // The list lets its hit go only after the hit's calls into it have returned.

  CComPtr<IZavSuchzeit> mine, theirs;
  ASSERT_EQ(copy->get_m_Time(&mine), S_OK);
  ASSERT_EQ(source->get_m_Time(&theirs), S_OK);
  ASSERT_TRUE(mine && theirs);
  EXPECT_NE(mine.get(), theirs.get());
  LONG year = 0;
  EXPECT_EQ(mine->get_m_Jahr(&year), S_OK);
  EXPECT_EQ(year, 2024);

  EXPECT_EQ(Value<LONG>(copy.get(), &IZavTreffer::get_m_NrOfAttachments), 3);
  CComPtr<IZavAnhang> a, b;
  ASSERT_EQ(copy->get_m_Attachment(1, &a), S_OK);
  ASSERT_EQ(source->get_m_Attachment(1, &b), S_OK);
  EXPECT_EQ(a.get(), b.get());
  a.Release();
  b.Release();

  // The source goes (with its list); the copy's attachments and the
  // caller's time object stay usable.
  source.Release();
  list.Detach();
  CComPtr<IZavAnhang> kept;
  ASSERT_EQ(copy->get_m_Attachment(2, &kept), S_OK);
  CComBSTR typ;
  EXPECT_EQ(kept->get_m_Typ(&typ), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(typ)), u"AUDIO");
  copy.Release();
  EXPECT_EQ(theirs->get_m_Jahr(&year), S_OK);
}

TEST_F(TrefferLifecycleTest, AHitOutlivingItsListAnswersFromWhatItHolds) {
  CTrefferTestHost host;
  auto list = std::make_unique<CTrefferTestOwner>();
  list->host = &host;
  auto hit = list->MakeTreffer({u"TITEL=T", u"RESSORT=POL", u"MELDUNGSKEY=3"});
  auto unloaded = list->MakeTreffer({}, 1, {}, u'A', false);
  list.reset();
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Titel), u"T");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Ressort), u"POL");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Text), u"");
  EXPECT_EQ(Value<LONG>(hit.get(), &IZavTreffer::get_m_Gelesen), 0);
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Affinity), u"");
  LONG voll = -1;
  EXPECT_EQ(hit->DoSucheKette(nullptr, KTMeldung, 0, &voll), E_POINTER); // no list to ask
  EXPECT_EQ(voll, 0);
  EXPECT_EQ(unloaded->EnsureLoaded(true), S_OK);
  EXPECT_EQ(Text(unloaded, &IZavTreffer::get_m_Titel), u"");
}

} // namespace
