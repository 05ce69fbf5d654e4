// The repair of a lost session against zavserver over loopback: the session
// ended on the server, the next call asks for the repair, and the repair
// signs in again and re-creates the agency sessions, which search again.
#include "../signin/SignInTestSupport.h"
#include "../templates/TemplateTestSupport.h"

#include "middleware/interfaces/IZavDefinitionAlarm.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/RechercheAblage.h"
#include "middleware/search/RechercheAgentur.h"

namespace {

using namespace templatetest;
using signintest::WaitFor;

class RepairTest : public ::testing::Test {
 protected:
  RepairTest() { EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None); }

  CZavConnection& connection() { return *signIn.connection; }

  CComPtr<IZavRechercheAgentur> CreateSession() {
    CComPtr<IZavRechercheAgentur> session;
    EXPECT_EQ(connection().CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    return session;
  }

  static USHORT IdOf(IZavRecherche* session) {
    USHORT id = 0;
    session->get_m_RechercheId(&id);
    return id;
  }

  static CComPtr<IZavSuche> SearchBahn(IZavRechercheAgentur* session) {
    CComPtr<IZavSuchvorlageAgentur> t;
    EXPECT_EQ(session->MakeSuchvorlage(&t), S_OK);
    auto* core = dynamic_cast<CSuchvorlageAgentur*>(t.get());
    core->m_Suchbegriff = u"Bahn";
    core->putref_m_SuchzeitVon(Relative(u"BEGIN"));
    core->putref_m_SuchzeitBis(Relative(u"JETZT"));
    CComPtr<IZavSuche> suche;
    USHORT errorPos = 0;
    EXPECT_EQ(session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
    return suche;
  }

  LONG Repair() {
    LONG repaired = -1;
    EXPECT_EQ(connection().Repair(CComBSTR(u"6.8.2.0"), &repaired), S_OK);
    return repaired;
  }

  zavtest::CTestServer server{false};
  signintest::CSignIn signIn{server};
};

TEST_F(RepairTest, ASessionEndedOnTheServerIsRepairedAndItsSearchSessionsComeBack) {
  CComPtr<IZavRechercheAgentur> first = CreateSession(), second = CreateSession();
  ASSERT_TRUE(first && second);
  const ULONG lost = connection().m_SessionId;
  ASSERT_TRUE(server.Core().Sessions().End(lost));

  // The next call meets the lost session: no result, and the repair is asked for once.
  EXPECT_FALSE(SearchBahn(first));
  EXPECT_TRUE(WaitFor([&] { return signIn.Saw(u"Repair 0"); }));
  EXPECT_EQ(connection().m_RepairPending, 1);

  signIn.sink->dual.clear();
  EXPECT_EQ(Repair(), 1);
  EXPECT_EQ(connection().m_RepairPending, 0);
  EXPECT_EQ(signIn.State(), Connected);
  EXPECT_NE(connection().m_SessionId, lost);
  EXPECT_EQ(server.Core().Sessions().Size(), 1u);
  // Both sessions were re-created on the server, each between its two notices.
  EXPECT_NE(IdOf(first), 0);
  EXPECT_NE(IdOf(second), 0);
  std::vector<std::u16string> notices;
  for (const auto& line : signIn.sink->dual)
    if (line.find(u"UVO News") != std::u16string::npos) notices.push_back(line);
  const std::u16string start = u"Information 0 " + zavnet::LoadResString(504).str();
  const std::u16string end = u"Information 100 " + zavnet::LoadResString(505).str();
  EXPECT_EQ(notices, (std::vector<std::u16string>{start, end, start, end}));

  // The repaired session searches again.
  CComPtr<IZavSuche> found = SearchBahn(first);
  ASSERT_TRUE(found);
  LONG hits = 0;
  EXPECT_EQ(found->get_m_NrOfTreffer(&hits), S_OK);
  EXPECT_GT(hits, 0);
}

TEST_F(RepairTest, OnlyTheSessionsStillHeldAreRecreated) {
  // Three searches: the session's own and two clones; the user keeps the
  // session, the first result and the last, and lets the middle one go.
  CComPtr<IZavRechercheAgentur> session = CreateSession();
  ASSERT_TRUE(session);
  CComPtr<IZavSuche> first = SearchBahn(session), middle = SearchBahn(session), last = SearchBahn(session);
  ASSERT_TRUE(first && middle && last);
  ASSERT_EQ(connection().m_AgenturRecherchen.size(), 3u);
  middle.Release();
  EXPECT_EQ(connection().m_AgenturRecherchen.size(), 2u);

  ASSERT_TRUE(server.Core().Sessions().End(connection().m_SessionId));
  server.Core().Counters().Clear();
  EXPECT_EQ(Repair(), 1);
  EXPECT_EQ(server.Core().Counters().Calls("r_CreateRechercheAgentur"), 2) << "the session and the clone still held";
  EXPECT_NE(IdOf(session), 0);
}

TEST_F(RepairTest, AStorageFolderSessionOpensAgainBetweenItsOwnNotices) {
  CComPtr<IZavRechercheAblage> folder;
  ASSERT_EQ(connection().CreateRechercheAblage(CComBSTR(u"Mappe"), CComBSTR(u"4711"), nullptr, nullptr, &folder), S_OK);
  ASSERT_TRUE(folder);
  ASSERT_TRUE(server.Core().Sessions().End(connection().m_SessionId));

  signIn.sink->dual.clear();
  EXPECT_EQ(Repair(), 1);
  EXPECT_NE(IdOf(folder), 0);
  std::vector<std::u16string> notices;
  for (const auto& line : signIn.sink->dual)
    if (line.find(u"UVO-Ablage") != std::u16string::npos) notices.push_back(line);
  EXPECT_EQ(notices, (std::vector<std::u16string>{u"Information 0 " + zavnet::LoadResString(502).str(),
                                                  u"Information 100 " + zavnet::LoadResString(503).str()}));
}

TEST_F(RepairTest, ARepairWhileTheOldSessionLivesEndsItAndSucceedsWithoutSessions) {
  // Asked for by the program itself: the server still holds the session, so
  // the first sign-in is told of it and the second ends it.
  EXPECT_EQ(connection().TriggerRepair(), S_OK);
  EXPECT_TRUE(signIn.Saw(u"Repair 0"));
  const ULONG old = connection().m_SessionId;
  EXPECT_EQ(Repair(), 1);
  EXPECT_NE(connection().m_SessionId, old);
  EXPECT_EQ(server.Core().Sessions().Size(), 1u);
  EXPECT_TRUE(server.Log().find("earlier session of \"demo\" ended") != std::string::npos) << server.Log();
  EXPECT_EQ(connection().m_RepairPending, 0);
}

TEST_F(RepairTest, ACancelDuringTheSignInStopsTheRepairAndClearsThePendingFlag) {
  // The question about the session still open is answered No.
  signIn.answerNo = u"bereits an einer anderen Stelle";
  EXPECT_EQ(connection().TriggerRepair(), S_OK);
  server.Core().Counters().Clear();
  EXPECT_EQ(Repair(), 0);
  EXPECT_EQ(server.Core().Counters().Calls("r_DoLogin"), 1);
  EXPECT_EQ(connection().m_RepairPending, 0);
}

TEST(RepairWithoutSignInTest, TriggerRepairFiresNothingAndRepairFailsQuietly) {
  zavtest::CTestServer server{false};
  signintest::CSignIn signIn{server};
  EXPECT_EQ(signIn.connection->TriggerRepair(), S_OK);
  EXPECT_FALSE(signIn.Saw(u"Repair"));
  LONG repaired = -1;
  EXPECT_EQ(signIn.connection->Repair(CComBSTR(u"6.8.2.0"), nullptr), E_POINTER);
  EXPECT_EQ(signIn.connection->Repair(CComBSTR(u"6.8.2.0"), &repaired), S_OK);
  EXPECT_EQ(repaired, 0);
  EXPECT_EQ(server.Core().Sessions().Size(), 0u);
}

} // namespace

TEST_F(RepairTest, TheAlarmDefinitionWorksUnderTheNewAlarmSearchAndTheLostOneIsNotGivenBack) {
  CComPtr<IZavDefinitionAlarm> definition;
  ASSERT_EQ(connection().CreateDefinitionAlarm(&definition), S_OK);
  ASSERT_TRUE(definition);
  CComPtr<IZavSuche> lostAlarm;
  ASSERT_EQ(connection().get_m_SucheAlarm(&lostAlarm), S_OK);
  const USHORT lostId = IdOf(definition);
  ASSERT_NE(lostId, 0);
  ASSERT_TRUE(server.Core().Sessions().End(connection().m_SessionId));
  const std::int64_t destroyed = server.Core().Counters().Calls("r_DestroyRecherche");

  EXPECT_EQ(Repair(), 1);
  CComPtr<IZavSuche> alarm;
  ASSERT_EQ(connection().get_m_SucheAlarm(&alarm), S_OK);
  ASSERT_TRUE(alarm);
  EXPECT_NE(alarm.get(), lostAlarm.get());
  LONG alarmId = 0; // the alarm search's (the list itself has no session)
  ASSERT_EQ(alarm->get_m_RechId(&alarmId), S_OK);
  EXPECT_EQ(IdOf(definition), alarmId);
  lostAlarm.Release();
  EXPECT_EQ(server.Core().Counters().Calls("r_DestroyRecherche"), destroyed)
      << "the lost session's alarm search went with it";
}
