// The alarm list against zavserver: a template saved with an alarm through
// the alarm definition makes the server report the matching messages that
// arrive, and the list takes exactly those, stamped with the filter, on the
// poller's next alarm poll; another user's alarms never reach it; a batch
// larger than a block arrives whole; the alarm search is given back once.
#include "ResultListFixture.h"

#include "middleware/interfaces/IZavAlarmfilter.h"
#include "middleware/interfaces/IZavDefinitionAlarm.h"
#include "middleware/results/SucheAlarm.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"

#include <map>

namespace {

using namespace resulttest;
using signintest::WaitFor;

CString Title(IZavTreffer* hit) {
  CComBSTR title;
  EXPECT_EQ(hit->get_m_Titel(&title), S_OK);
  return CString(std::u16string(zav::com::BstrView(title)));
}

CString FilterName(IZavTreffer* hit) {
  CComBSTR name;
  EXPECT_EQ(hit->get_m_Filtername(&name), S_OK);
  return CString(std::u16string(zav::com::BstrView(name)));
}

AlarmFilterTyp FilterKind(IZavTreffer* hit) {
  AlarmFilterTyp kind = AFTNotValid;
  EXPECT_EQ(hit->get_m_FilterTyp(&kind), S_OK);
  return kind;
}

// Saves a cross template with an active alarm over the term, made by an alarm definition of the connection.
void SaveAlarm(CZavConnection& connection, const char16_t* name, const char16_t* term) {
  CComPtr<IZavDefinitionAlarm> definition;
  ASSERT_EQ(connection.CreateDefinitionAlarm(&definition), S_OK);
  ASSERT_TRUE(definition);
  CComPtr<IZavSuchvorlageCross> t;
  ASSERT_EQ(definition->MakeSuchvorlage(&t), S_OK);
  auto* core = dynamic_cast<CSuchvorlageCross*>(t.get());
  ASSERT_TRUE(core);
  core->GetInfo()->m_Name = name;
  core->m_Suchbegriff = term;
  core->putref_m_SuchzeitVon(templatetest::Relative(u"BEGIN"));
  core->putref_m_SuchzeitBis(templatetest::Relative(u"JETZT"));
  CComPtr<IZavAlarmfilter> alarm;
  ASSERT_EQ(t->MakeAlarmfilter(&alarm), S_OK);
  alarm->put_m_Aktiv(1);
  t->putref_m_Alarmfilter(alarm);
  ErrorLevel level = Abort;
  ASSERT_EQ(t->Save(0, &level), S_OK);
  EXPECT_EQ(level, None);
}

class AlarmListTest : public CSearchSessionTest {
 protected:
  // The server asks for an alarm poll every second.
  AlarmListTest() : CSearchSessionTest("", [](zav::server::ServerOptions& o) { o.protocol.alarmPollingSeconds = 1; }) {}

  static CComPtr<IZavSuche> AlarmList(CZavConnection& c) {
    CComPtr<IZavSuche> list;
    EXPECT_EQ(c.get_m_SucheAlarm(&list), S_OK);
    return list;
  }

  // Messages that arrive now, with these titles, in one go.
  std::vector<std::int64_t> Arrive(const std::vector<std::string>& titles) {
    std::vector<zav::server::NewsDocument> documents(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
      documents[i].timestamp = core().Now();
      documents[i].source = "DPA";
      documents[i].section = "POL";
      documents[i].language = "de";
      documents[i].title = titles[i];
      documents[i].text = titles[i];
    }
    server.Server().Store().Insert(documents);
    std::vector<std::int64_t> numbers;
    for (const auto& d : documents) numbers.push_back(d.number);
    return numbers;
  }

  // Waits until the server has answered `polls` more alarm polls (false after 30 s).
  bool MorePolls(int polls) {
    const std::int64_t from = Calls("r_PollingAlarm");
    return WaitFor([&] { return Calls("r_PollingAlarm") >= from + polls; }, std::chrono::seconds(30));
  }

  static IListTreffer* Hit(IZavSuche* list, LONG index, CComPtr<IZavTreffer>& held) {
    held.Release();
    EXPECT_EQ(list->get_m_Treffer(index, 0, &held), S_OK);
    return held ? ListTrefferOf(held) : nullptr;
  }
};

TEST_F(AlarmListTest, ASavedAlarmBringsExactlyTheMatchingMessageWithItsFilterOnTheNextPoll) {
  CComPtr<IZavSuche> list = AlarmList(connection());
  ASSERT_TRUE(list);
  LONG rechId = 0;
  ASSERT_EQ(list->get_m_RechId(&rechId), S_OK);
  EXPECT_NE(rechId, 0) << "its own alarm search's id, though the list has no session";
  USHORT sessionId = 1;
  ASSERT_EQ(list->get_m_RechercheId(&sessionId), S_OK);
  EXPECT_EQ(sessionId, 0) << "the id of its session, which it has none of";
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(list, sink);

  SaveAlarm(connection(), u"Xylophon-Alarm", u"Xylophon");
  Arrive({"Xylophon im Konzerthaus", "Trompete im Konzerthaus"});
  ASSERT_TRUE(sink->WaitFor(2)) << "the poller brought the alarm";
  ASSERT_TRUE(MorePolls(2)) << "and polled again since";
  const std::vector<Heard> heard = sink->Take();
  ASSERT_EQ(heard.size(), 2u) << "nothing for the other message";
  const auto id = static_cast<USHORT>(rechId);
  EXPECT_EQ(heard[0], (Heard{'I', u"NewTreffer", id, 1, heard[0].eventId, {}, NTTAlarm, u"Xylophon-Alarm"}));
  EXPECT_EQ(heard[1], (Heard{'D', u"NewTreffer", id, 1, heard[0].eventId, {}, NTTAlarm, u"Xylophon-Alarm"}));
  ASSERT_EQ(Hits(list), 1);
  CComPtr<IZavTreffer> held;
  IListTreffer* hit = Hit(list, 0, held);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->IsLoaded());
  EXPECT_EQ(Title(held), u"Xylophon im Konzerthaus");
  EXPECT_EQ(FilterName(held), u"Xylophon-Alarm");
  EXPECT_EQ(FilterKind(held), AFTCrossRe);

  // The stamp by hand: a range the list does not hold changes nothing; the
  // kind letter counts in any case.
  CSucheAlarm* alarm = AsSucheAlarm(list);
  ASSERT_TRUE(alarm);
  EXPECT_EQ(alarm->SetAlarmFilter(u"Anders", u"a", 1, 1), -1);
  EXPECT_EQ(alarm->SetAlarmFilter(u"Anders", u"a", 0, 0), 1);
  EXPECT_EQ(FilterKind(held), AFTAgentur);
  EXPECT_EQ(alarm->SetAlarmFilter(u"Anders", u"Q", 0, 0), 1);
  EXPECT_EQ(FilterKind(held), AFTNotValid);
}

TEST_F(AlarmListTest, AnotherUsersAlarmsNeverReachTheList) {
  auto users = zav::server::CUserDirectory::Load(server.UsersPath());
  users.Put({"kollege", zav::server::HashPassword("passwort", 1000), "", "Karl Kollege", "4711", "Redaktion"});
  users.Save(server.UsersPath());
  CComPtr<CComObject<CZavConnection>> colleague;
  ASSERT_EQ(zav::com::MakeObject<CZavConnection>(colleague), S_OK);
  LONG doUpdate = 0;
  BSTR url = nullptr;
  CComPtr<IZavUser> account;
  ErrorLevel level = Abort;
  ASSERT_EQ(colleague->Connect(CComBSTR(u"kollege"), CComBSTR(u"passwort"), CComBSTR(u"test"), 0, 1,
                               CComBSTR(u"6.8.2.0"), CComBSTR(u"de"), &doUpdate, &url, &account, &level),
            S_OK);
  SysFreeString(url);
  ASSERT_EQ(level, None);
  struct SignOut {
    CZavConnection& c;
    ~SignOut() {
      ErrorLevel ignored = None;
      c.DisConnect(&ignored);
    }
  } signOut{*colleague};

  CComPtr<IZavSuche> mine = AlarmList(connection()), theirs = AlarmList(*colleague);
  ASSERT_TRUE(mine && theirs);
  CComPtr<CComObject<CSucheSink>> mySink, theirSink;
  ASSERT_EQ(zav::com::MakeObject(mySink), S_OK);
  ASSERT_EQ(zav::com::MakeObject(theirSink), S_OK);
  AdviseBoth(mine, mySink);
  AdviseBoth(theirs, theirSink);
  SaveAlarm(*colleague, u"Alarm des Kollegen", u"Marimba");
  SaveAlarm(*colleague, u"Zweiter Alarm des Kollegen", u"Celesta");
  SaveAlarm(connection(), u"Mein Alarm", u"Marimba");

  Arrive({"Marimba solo", "Celesta solo"});
  ASSERT_TRUE(mySink->WaitFor(2));
  ASSERT_TRUE(theirSink->WaitFor(4));
  ASSERT_TRUE(MorePolls(2));
  const std::vector<Heard> heard = mySink->Take();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].filter, u"Mein Alarm");
  EXPECT_EQ(heard[0].count, 1u);
  EXPECT_EQ(Hits(mine), 1);
  std::vector<CString> filters;
  for (const Heard& h : theirSink->Take())
    if (h.face == 'I') filters.push_back(h.filter);
  EXPECT_EQ(filters, (std::vector<CString>{u"Alarm des Kollegen", u"Zweiter Alarm des Kollegen"}));
  EXPECT_EQ(Hits(theirs), 2);
}

TEST_F(AlarmListTest, ABatchLargerThanABlockArrivesWholeEveryHitLoadedAndStamped) {
  CComPtr<IZavSuche> list = AlarmList(connection());
  ASSERT_TRUE(list);
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(list, sink);
  SaveAlarm(connection(), u"Glocken", u"Glockenspiel");
  Arrive(std::vector<std::string>(80, "Glockenspiel am Morgen"));
  ASSERT_TRUE(sink->WaitFor(2));
  EXPECT_EQ(sink->Take()[0].count, 80u);
  ASSERT_EQ(Hits(list), 80);
  for (LONG i = 0; i < 80; ++i) {
    SCOPED_TRACE(i);
    LONG loaded = 0;
    EXPECT_EQ(list->IsTrefferLoaded(i, &loaded), S_OK);
    EXPECT_EQ(loaded, 1);
    CComPtr<IZavTreffer> held;
    IListTreffer* hit = Hit(list, i, held);
    ASSERT_TRUE(hit);
    EXPECT_EQ(FilterName(held), u"Glocken");
  }
}

// Batches of new hits whatever their place: one that begins inside a block
// and ends in the next, and a burst of 500 for two alarms at once; every hit
// arrives once and carries the filter that raised it.
TEST_F(AlarmListTest, EveryHitOfABatchCarriesItsFilterWhereverTheBatchBeginsAndEnds) {
  CComPtr<IZavSuche> list = AlarmList(connection());
  ASSERT_TRUE(list);
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(list, sink);
  SaveAlarm(connection(), u"Pauke", u"Pauke");
  // Each round: the messages that arrive, and what each alarm has raised after them.
  struct Round {
    int messages;
    const char* title;
    std::vector<std::pair<CString, LONG>> raised;
  };
  const Round rounds[] = {
      {30, "Pauke im Saal", {{u"Pauke", 30}}},
      {10, "Pauke im Saal", {{u"Pauke", 40}}},
      {500, "Pauke und Gong im Saal", {{u"Pauke", 540}, {u"Gong", 500}}},
  };
  LONG expected = 0;
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.messages);
    if (round.raised.size() > 1) SaveAlarm(connection(), u"Gong", u"Gong");
    Arrive(std::vector<std::string>(static_cast<std::size_t>(round.messages), round.title));
    expected += round.messages * static_cast<LONG>(round.raised.size());
    ASSERT_TRUE(WaitFor([&] { return Hits(list) >= expected; }, std::chrono::seconds(60)));
    ASSERT_TRUE(MorePolls(2)) << "and nothing more came";
    ASSERT_EQ(Hits(list), expected);
    std::map<CString, LONG> byFilter;
    for (LONG i = 0; i < expected; ++i) {
      CComPtr<IZavTreffer> held;
      ASSERT_TRUE(Hit(list, i, held)) << i;
      ++byFilter[FilterName(held)];
      EXPECT_NE(FilterKind(held), AFTNotValid) << i;
    }
    for (const auto& [filter, count] : round.raised) EXPECT_EQ(byFilter[filter], count) << filter.ToUtf8();
    EXPECT_EQ(byFilter.count(CString()), 0u) << "no hit without its filter";
  }
  LONG announced = 0;
  for (const Heard& h : sink->Take())
    if (h.face == 'I') announced += static_cast<LONG>(h.count);
  EXPECT_EQ(announced, expected) << "each hit announced once";
}

// The server's burst switch: one poll brings the asked number of hits in
// one event, named after the user's alarm; the next poll brings none.
TEST_F(AlarmListTest, ABurstRaisedOnTheServerArrivesInOnePollUnderTheUsersAlarm) {
  CComPtr<IZavSuche> list = AlarmList(connection());
  ASSERT_TRUE(list);
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(list, sink);
  SaveAlarm(connection(), u"Sturm", u"Orkan");
  Arrive({"Ruhige Nacht"}); // the store's newest message, matching no alarm
  core().RaiseAlarmBurst(30);
  ASSERT_TRUE(sink->WaitFor(2));
  ASSERT_TRUE(MorePolls(2));
  const std::vector<Heard> heard = sink->Take();
  ASSERT_EQ(heard.size(), 2u) << "one event, nothing after it";
  EXPECT_EQ(heard[0].count, 30u);
  EXPECT_EQ(heard[0].filter, u"Sturm");
  ASSERT_EQ(Hits(list), 30);
  CComPtr<IZavTreffer> held;
  ASSERT_TRUE(Hit(list, 29, held));
  EXPECT_EQ(FilterName(held), u"Sturm");
  // A list without a session has no monitoring notes to ask for.
  CComBSTR note;
  held->get_m_NevoNote(&note);
  EXPECT_EQ(note.view().size(), 0u);
}

TEST_F(AlarmListTest, TheAlarmSearchIsGivenBackOnceAndNeverAfterTheSignOut) {
  CComPtr<IZavSuche> list = AlarmList(connection());
  CSucheAlarm* alarm = AsSucheAlarm(list);
  ASSERT_TRUE(alarm);
  const std::int64_t before = Calls("r_DestroyRecherche");
  alarm->DestroyAlarmRecherche();
  EXPECT_EQ(Calls("r_DestroyRecherche"), before + 1);
  alarm->DestroyAlarmRecherche();
  EXPECT_EQ(Calls("r_DestroyRecherche"), before + 1) << "given back once";

  // A new sign-in's list is given back by the sign-out; one the program
  // still holds sends nothing when it goes afterwards.
  SignInAgain();
  list = AlarmList(connection());
  ASSERT_TRUE(list);
  const std::int64_t signedIn = Calls("r_DestroyRecherche");
  ErrorLevel level = Abort;
  connection().DisConnect(&level);
  EXPECT_EQ(Calls("r_DestroyRecherche"), signedIn + 1);
  list.Release();
  EXPECT_EQ(Calls("r_DestroyRecherche"), signedIn + 1);
}

TEST_F(AlarmListTest, ASignOutWhoseAlarmSearchCannotBeGivenBackEndsQuietly) {
  ASSERT_TRUE(AlarmList(connection()));
  core().Faults().Set({zav::server::FaultKind::CloseConnection, "r_DestroyRecherche", 0, "", 0});
  signIn.sink->dual.clear();
  ErrorLevel level = Abort;
  EXPECT_EQ(connection().DisConnect(&level), S_OK);
  EXPECT_EQ(signIn.State(), NotConnected);
  EXPECT_FALSE(signIn.Saw(u"Repair")) << "the session ends anyway";
  EXPECT_FALSE(signIn.Saw(u"ErrorCallback"));
  EXPECT_TRUE(signIn.Logged(u"alarm search")) << "but the log tells";
}

} // namespace
