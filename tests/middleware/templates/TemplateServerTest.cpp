// Search templates against zavserver in this process: saved with their
// alarm and digest filters, signed out and in again, loaded back and compared
// member by member; clones, the default mark and deletion; refused saves; the
// term check and the expansion of a query.
#include "TemplateTestSupport.h"

#include "../../server/ServerTestSupport.h"
#include "middleware/query/QueryExpanded.h"
#include "middleware/templates/TemplateLists.h"
#include "middleware/connection/RecheAdapter.h"
#include "server/store/DemoTemplates.h"
#include "server/store/RecordBlob.h"

#include <map>
#include <set>
#include <sstream>

namespace {

using namespace templatetest;

// Every member a client can read, through the interfaces, in one text.
std::string Snapshot(IZavSuchvorlage* t) {
  // One string holds the whole state, so a single EXPECT_EQ compares two templates and a failure
  // prints both in full. The interface getters also serve a template known only by its name
  // record: asking for a value makes it load itself.
  std::ostringstream out;
  auto text = [](BSTR b) { return CString(std::u16string(zav::com::BstrView(b))).ToUtf8(); };
  // A missing time prints as "-", a relative one as its code, and an absolute one down to the
  // minute, so fields 2024, 12, 31, 18, 30 give "20241231 18:30". Seconds are not printed, so a
  // difference there goes unnoticed.
  auto time = [](IZavSuchzeit* z) -> std::string {
    CSuchzeit* s = AsSuchzeit(z);
    if (!s) return "-";
    if (!s->IsAbsolut()) return s->Kuerzel().ToUtf8();
    const auto f = s->Fields();
    return CString::Formatted(u"%04ld%02ld%02ld %02ld:%02ld", long(f.year), long(f.month), long(f.day), long(f.hour),
                              long(f.minute))
        .ToUtf8();
  };
  ProdType typ = Zeitungen;
  t->get_m_Typ(&typ);
  CComBSTR term, firm, query;
  t->get_m_Suchbegriff(&term);
  t->get_m_Firmenname(&firm);
  t->get_m_SuggestedQuery(&query);
  LONG stemming = 0, conceptSearch = 0, fuzzy = 0, flags = 0;
  t->get_m_Stemming(&stemming);
  t->get_m_KonzeptSuche(&conceptSearch);
  t->get_m_Fuzzy(&fuzzy);
  t->get_m_AlarmfilterTypFlag(&flags);
  out << "typ " << typ << " term '" << text(term) << "' stemming " << stemming << " concept " << conceptSearch << " fuzzy "
      << fuzzy << " flags " << flags << " firm '" << text(firm) << "' query '" << text(query) << "'\n";
  CComPtr<IZavSuchzeit> von, bis;
  t->get_m_SuchzeitVon(&von);
  t->get_m_SuchzeitBis(&bis);
  // The concept context is read straight from the core, and a plain field read triggers no load.
  // It therefore has to come after the getters above, which have loaded the template by then.
  out << "time " << time(von) << " - " << time(bis) << " context " << CoreOf(t)->m_KonzeptKontext.ToUtf8() << "\n";
  LONG n = 0;
  t->get_m_NrOfQuellen(&n);
  out << "sources";
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavQuelle> q;
    t->get_m_Quelle(i, &q);
    out << " " << KuerzelOf(q).ToUtf8();
  }
  using Getter = HRESULT (IZavSuchvorlage::*)(LONG, IZavDBEntry**);
  using Counter = HRESULT (IZavSuchvorlage::*)(LONG*);
  // The four lists of coded entries share the same getter signatures, so a table of member
  // pointers walks them all. Another list of that shape needs just one more row here, and leaving
  // it out would let its loss in a round trip pass unseen.
  for (const auto& [name, count, get] : {std::tuple<const char*, Counter, Getter>{"\nressorts", &IZavSuchvorlage::get_m_NrOfRessorts, &IZavSuchvorlage::get_m_Ressort},
                                         {"\nmeta", &IZavSuchvorlage::get_m_NrOfMetaRessorts, &IZavSuchvorlage::get_m_MetaRessort},
                                         {"\nservice", &IZavSuchvorlage::get_m_NrOfServiceMeldungRessorts, &IZavSuchvorlage::get_m_ServiceMeldungRessort},
                                         {"\nmutations", &IZavSuchvorlage::get_m_NrOfMutationen, &IZavSuchvorlage::get_m_Mutation}}) {
    out << name;
    (t->*count)(&n);
    for (LONG i = 0; i < n; ++i) {
      CComPtr<IZavDBEntry> e;
      (t->*get)(i, &e);
      out << " " << KuerzelOf(e).ToUtf8();
    }
  }
  CComPtr<IZavSuchvorlageInfo> info;
  t->get_m_Info(&info);
  CComBSTR name, group, user;
  LONG general = 0;
  info->get_m_Name(&name);
  info->get_m_GroupName(&group);
  info->get_m_User(&user);
  info->get_m_Allgemein(&general);
  out << "\ninfo '" << text(name) << "' group '" << text(group) << "' user '" << text(user) << "' general " << general
      << " default " << CoreOf(t)->GetInfo()->m_Default << "\n";
  CComPtr<IZavAlarmfilter> alarm;
  t->get_m_Alarmfilter(&alarm);
  // A template without an alarm filter prints no alarm line at all, which keeps "no filter" apart
  // from "a filter with everything off". The digest below is treated the same way.
  if (alarm) {
    CComPtr<IZavSuchzeit> gVon, gBis;
    alarm->get_m_GueltigVon(&gVon);
    alarm->get_m_GueltigBis(&gBis);
    CComBSTR email, sms;
    alarm->get_m_Email(&email);
    alarm->get_m_SMS(&sms);
    // The five switches print as one run of digits in the order active, e-mail, full text, SMS,
    // push. AgencyTemplate turns all of them on and so prints 11111.
    LONG on[5] = {};
    alarm->get_m_Aktiv(&on[0]);
    alarm->get_m_EmailAktiv(&on[1]);
    alarm->get_m_EmailVolltext(&on[2]);
    alarm->get_m_SMSAktiv(&on[3]);
    alarm->get_m_PushAktiv(&on[4]);
    out << "alarm " << time(gVon) << " - " << time(gBis) << " '" << text(email) << "' '" << text(sms) << "' " << on[0]
        << on[1] << on[2] << on[3] << on[4] << "\n";
  }
  CComPtr<IZavDigestfilter> digest;
  t->get_m_Digestfilter(&digest);
  if (digest) {
    CComBSTR email, format;
    digest->get_m_Email(&email);
    digest->get_m_EmailFormat(&format);
    LONG none = 0, max = 0, times = 0;
    DigestSuchintervall interval = DigestDaily;
    digest->get_m_EmailNoTreffer(&none);
    digest->get_m_MaxTreffer(&max);
    digest->get_m_Suchintervall(&interval);
    digest->get_m_NrOfZeiten(&times);
    CComPtr<IZavSuchzeit> start, pauseVon, pauseBis;
    digest->get_m_SuchintervallVon(&start);
    digest->get_m_LieferpauseVon(&pauseVon);
    digest->get_m_LieferpauseBis(&pauseBis);
    out << "digest '" << text(email) << "' '" << text(format) << "' " << none << " " << max << " " << interval << " "
        << time(start) << " pause " << time(pauseVon) << " - " << time(pauseBis) << " times";
    // The delivery times are printed in index order, so a round trip that keeps the times but
    // reorders them fails the comparison.
    for (LONG i = 0; i < times; ++i) {
      CComBSTR z;
      digest->get_m_Zeit(i, &z);
      out << " " << text(z);
    }
    out << "\n";
  }
  return out.str();
}

// Each test gets its own server, a client signed in to it and a host for the templates. The host
// is given the client's own connection and session number, so what a template does and what a test
// asks the server directly happen in the same session.
class TemplateServerTest : public ::testing::Test {
 protected:
  TemplateServerTest() {
    // The rights are granted twice, to the user in the server's catalogue and to the host on the
    // client side. A test can then withdraw one side alone and see which of them refuses.
    zav::server::CatalogueRights rights;
    rights.products = zav::server::DefaultProducts();
    for (const char* right : {"EMAIL_ALARM", "EMAIL_VOLLTEXT", "SMS_ALARM"}) rights.products.push_back(right);
    server.Server().Catalogue().SetRights("demo", rights);
    host.rights = {TemplateRight::EmailAlarm, TemplateRight::EmailVolltext, TemplateRight::SmsAlarm};
    // The research client the sign-in opens, over loopback: a session serves
    // only the address it signed in from.
    host.client = reche;
    // SignIn uses ASSERT, which is possible from a constructor only through a void function like
    // this one. A fatal failure here keeps the test body from running.
    SignIn();
  }

  // Usable again after SignOut within one test. It opens a session, hands its number to the host
  // and empties the host's lists, so that nothing from the previous session is still listed.
  void SignIn() {
    client.Login("demo", "geheim");
    // A login answered without a session is repeated once, this time passing the oldrechbinding
    // value that the first answer carried.
    if (client.session == 0) client.Login("demo", "geheim", client.values["oldrechbinding"]);
    ASSERT_NE(client.session, 0u);
    // Templates make their calls with the host's session number, not the client's, so it has to
    // follow every new login.
    host.session.sessionId = client.session;
    for (auto& [product, list] : host.lists) list.Clear();
  }

  // Only the client's number is reset here. The host keeps the number of the ended session until
  // SignIn replaces it, so call SignIn before using a template or Names again.
  void SignOut() {
    zav::wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(reche->r_DoLogoutRe(client.session, &status), 0);
    client.session = 0;
  }

  // The stored templates' name records, as a session lists them.
  std::vector<std::pair<std::string, zav::wire::_CSuchvorlageName>> Names(bool favourites = false) {
    // The answer is a linked list walked through pNext, and each record is copied into the vector
    // beside its name in UTF-8. EXPECT is used because ASSERT cannot return from a function that
    // yields a value.
    zav::wire::_CSuchvorlageNameListe* list = nullptr;
    zav::wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(reche->r_GetSuchvorlageNamen(host.session.sessionId, 0, favourites ? 1 : 0, &list, &status), 0);
    std::vector<std::pair<std::string, zav::wire::_CSuchvorlageName>> names;
    for (; list; list = list->pNext) names.emplace_back(CString(list->TemplateName.Name).ToUtf8(), list->TemplateName);
    return names;
  }

  // A template of the server's list: only its name record, nothing loaded.
  template <class Kind>
  CComPtr<CComObject<Kind>> Listed(const std::string& name) {
    // Every call asks the server afresh, so the result reflects saves and deletions made just
    // before. The first record with the name wins, whatever its product or owner, so the caller
    // has to choose the matching Kind.
    for (auto& [listed, record] : Names()) {
      if (listed != name) continue;
      CComPtr<CComObject<Kind>> made;
      EXPECT_EQ(zav::com::MakeObject(made), S_OK);
      made->SetConnection(&host);
      made->m_Clock = FixedNow;
      // Flag2 of the record carries the default mark. The object knows its name data only and
      // stays unloaded until a getter needs more.
      made->SetFromNameRecord(record, record.Flag2 != 0, false);
      return made;
    }
    // ADD_FAILURE marks the test as failed but does not leave it, so the null pointer returned
    // next is what a caller can ASSERT on.
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }

  // Fills the members with values that stand out from an empty template, so that one lost on the
  // way to the server or back changes the snapshot. All alarm channels are on; there is no digest
  // filter.
  CComPtr<CComObject<CSuchvorlageAgentur>> AgencyTemplate(const char16_t* name) {
    auto t = Make<CSuchvorlageAgentur>(&host);
    t->GetInfo()->m_Name = name;
    t->GetInfo()->m_GroupName = u"Politik";
    t->m_Suchbegriff = u"Wahl UND Berlin";
    t->m_Stemming = 1;
    t->m_Fuzzy = 1;
    t->putref_m_SuchzeitVon(host.times[{Agenturen, true}][0]);
    t->putref_m_SuchzeitBis(Absolute(2024, 12, 31, 18, 30));
    t->m_Quellen = {host.sources[u'A'][0].get(), host.sources[u'A'][1].get()};
    // A department code names that department of every source that has it.
    t->m_Ressorts = {host.sources[u'A'][0]->m_Ressorts[0].get(), host.sources[u'A'][1]->m_Ressorts[0].get()};
    t->m_MetaRessorts = {host.sources[u'A'][0]->m_MetaRessorts[0].get()};
    t->m_ServiceMeldungRessorts = {host.sources[u'A'][0]->m_ServiceMeldungRessorts[0].get()};
    CComPtr<IZavAlarmfilter> alarm;
    // The template makes the filter, the test fills it, and putref_m_Alarmfilter then hands it
    // back. The digest filter in CrossTemplate takes the same three steps.
    t->MakeAlarmfilter(&alarm);
    alarm->put_m_Aktiv(1);
    alarm->put_m_EmailAktiv(1);
    alarm->put_m_EmailVolltext(1);
    alarm->put_m_Email(CComBSTR(u"alarm@example.org"));
    alarm->put_m_SMS(CComBSTR(u"+49 171 000"));
    alarm->put_m_SMSAktiv(1);
    alarm->put_m_PushAktiv(1);
    t->putref_m_Alarmfilter(alarm);
    return t;
  }

  // Covers what AgencyTemplate leaves out: concept search, sources taken from three different
  // lists, a digest filter, and an alarm that is active with no channel switched on.
  CComPtr<CComObject<CSuchvorlageCross>> CrossTemplate(const char16_t* name) {
    auto t = Make<CSuchvorlageCross>(&host);
    t->GetInfo()->m_Name = name;
    t->m_Suchbegriff = u"Bahn";
    t->m_KonzeptSuche = 1;
    t->m_Text1 = u"eigen";
    t->putref_m_SuchzeitVon(Absolute(2023, 6, 1, 7, 0));
    t->putref_m_SuchzeitBis(Relative(u"JETZT"));
    t->m_Quellen = {host.sources[u'A'][1].get(), host.sources[u'Z'][0].get(), host.sources[u'F'][0].get()};
    CComPtr<IZavAlarmfilter> alarm;
    t->MakeAlarmfilter(&alarm);
    alarm->put_m_Aktiv(1);
    t->putref_m_Alarmfilter(alarm);
    CComPtr<IZavDigestfilter> digest;
    t->MakeDigestfilter(&digest);
    digest->put_m_EmailFormat(CComBSTR(u"HTML"));
    digest->put_m_EmailNoTreffer(0);
    digest->put_m_MaxTreffer(50);
    digest->put_m_Suchintervall(DigestWeekly);
    digest->putref_m_SuchintervallVon(Absolute(2024, 3, 4));
    digest->putref_m_LieferpauseVon(Absolute(2024, 7, 1));
    digest->putref_m_LieferpauseBis(Absolute(2024, 7, 31, 23, 59));
    digest->put_m_Zeit(0, CComBSTR(u"0730"));
    t->putref_m_Digestfilter(digest);
    return t;
  }

  // The plain case: neither an alarm nor a digest filter is set, and the start is relative while
  // the end is absolute, the reverse of CrossTemplate.
  CComPtr<CComObject<CSuchvorlageTermin>> EventTemplate(const char16_t* name) {
    auto t = Make<CSuchvorlageTermin>(&host);
    t->GetInfo()->m_Name = name;
    t->m_Suchbegriff = u"Messe";
    t->putref_m_SuchzeitVon(Relative(u"HEUTE"));
    t->putref_m_SuchzeitBis(Absolute(2025, 1, 31));
    const auto& calendar = host.sources[u'T'];
    t->m_Quellen = {calendar[0].get(), calendar[1].get(), calendar[2].get()};
    t->m_Ressorts = {calendar[0]->m_Ressorts[0].get()};
    return t;
  }

  ErrorLevel Save(IZavSuchvorlage* t, LONG def) {
    // Starting from Abort means that a Save which never writes the level cannot pass for None or
    // StopOp. A refused save still returns S_OK and tells its result through the level alone, so
    // this helper does not fit a save that returns an error code.
    ErrorLevel level = Abort;
    EXPECT_EQ(t->Save(def, &level), S_OK);
    return level;
  }

  // The order of these members matters: the client is built on the server, and reche points into
  // the client. Members are destroyed in reverse, so the server outlives the client that uses it.
  zavtest::CTestServer server;
  zavtest::CTestClient client{server};
  CTestHost host;
  COvRecheClient* reche = &client.reche;
};

TEST_F(TemplateServerTest, EachKindComesBackAsItWasSaved) {
  auto agentur = AgencyTemplate(u"Wahlen");
  auto cross = CrossTemplate(u"Verkehr");
  auto termin = EventTemplate(u"Messen");
  EXPECT_EQ(Save(agentur, 1), None);
  EXPECT_EQ(Save(cross, 1), None);
  EXPECT_EQ(Save(termin, 0), None);
  EXPECT_TRUE(host.reports.empty()) << host.reports[0].first.ToUtf8();
  // The saved alarm asks for the alarm polling; the flags follow the channels.
  EXPECT_FALSE(host.alarmPolling.empty());
  EXPECT_EQ(host.alarmPolling.back(), server.Core().Settings().alarmPollingSeconds);
  // The agency template has an active alarm with e-mail, full text, SMS and push, five bits that
  // add up to 47. The cross template has an active alarm without channels and a digest, which
  // gives 17.
  EXPECT_EQ(agentur->m_AlarmfilterTypFlag, 1 + 2 + 4 + 8 + 32);
  EXPECT_EQ(cross->m_AlarmfilterTypFlag, 1 + 16);
  // The list holds the very object that was saved, not a copy, so the pointers can be compared.
  EXPECT_EQ(host.lists[u'A'].Current().get(), agentur->Self());
  EXPECT_EQ(host.lists[u'C'].Size(), 1u);

  // Taken after the saves, so the default marks they set are part of the text, and before the
  // sign-out, while these objects still belong to the running session.
  const std::string before[] = {Snapshot(agentur), Snapshot(cross), Snapshot(termin)};
  SignOut();
  SignIn();
  std::vector<std::string> listed;
  for (auto& [name, record] : Names()) listed.push_back(name + (record.Flag2 ? " (default)" : ""));
  // Two templates are marked as default at once because the mark counts per product: one is the
  // agency default, the other the cross default.
  EXPECT_EQ(listed, (std::vector<std::string>{"Wahlen (default)", "Verkehr (default)", "Messen"}));

  auto agenturBack = Listed<CSuchvorlageAgentur>("Wahlen");
  auto crossBack = Listed<CSuchvorlageCross>("Verkehr");
  auto terminBack = Listed<CSuchvorlageTermin>("Messen");
  ASSERT_TRUE(agenturBack && crossBack && terminBack);
  // Has to be checked before the snapshot, whose getters load the template. It shows that the
  // values compared next were fetched on demand and did not come with the name record.
  EXPECT_EQ(agenturBack->m_Loaded, 0);
  EXPECT_EQ(Snapshot(agenturBack), before[0]);
  EXPECT_EQ(Snapshot(crossBack), before[1]);
  EXPECT_EQ(Snapshot(terminBack), before[2]);
  // Snapshot does not print m_Text1, so it needs a check of its own. The snapshot above has
  // already loaded the template.
  EXPECT_EQ(crossBack->m_Text1, u"eigen");
  EXPECT_TRUE(host.reports.empty());
}

TEST_F(TemplateServerTest, OwnersCompareWithoutTheUserNamePrefix) {
  // The server's list holds "Wahlen" of "ag-demo"; a template of the same
  // name made here with the bare user name as its owner (as one made from a
  // topic is) belongs to the same owner, so saving it replaces the listed one
  // instead of listing the name twice.
  EXPECT_EQ(Save(AgencyTemplate(u"Wahlen"), 0), None);
  auto fromServer = Listed<CSuchvorlageAgentur>("Wahlen");
  ASSERT_TRUE(fromServer);
  ASSERT_EQ(fromServer->GetInfo()->m_User, u"ag-demo");
  CSuchvorlagenListe& list = host.lists[u'A'];
  // The save above listed its own object. Swapping that for the one built from the server's record
  // makes the next save meet an entry whose owner is written "ag-demo".
  list.Clear();
  list.Add(*fromServer, false);
  auto made = AgencyTemplate(u"Wahlen");
  made->GetInfo()->m_User = u"demo";
  EXPECT_TRUE(made->GetInfo()->IsEqual(*fromServer->GetInfo()));
  EXPECT_EQ(Save(made, 0), None);
  ASSERT_EQ(list.Size(), 1u);
  // A size of one would also result if the new template had been dropped. The pointer shows that
  // it took the place of the old entry.
  EXPECT_EQ(list.At(0).get(), made->Self());
  // Another user's template of that name stays beside it.
  auto foreign = Listed<CSuchvorlageAgentur>("Wahlen");
  // Built from the same server record with only the owner changed locally, so the second entry can
  // be due to the owner alone.
  foreign->GetInfo()->m_User = u"ag-kollege";
  list.Add(*foreign, false);
  EXPECT_EQ(list.Size(), 2u);
}

TEST_F(TemplateServerTest, CloneDefaultAndDeleteRoundTrip) {
  auto original = CrossTemplate(u"Original");
  EXPECT_EQ(Save(original, 1), None);
  CComPtr<IZavSuchvorlage> clone;
  ASSERT_EQ(original->Clone(&clone), S_OK);
  // A template is identified by name and owner. Without the new name, saving the clone would
  // replace the entry it was cloned from instead of adding a second one.
  CoreOf(clone)->GetInfo()->m_Name = u"Kopie";
  // The clone becomes the default; the original gives the mark up, here and on the server.
  EXPECT_EQ(Save(clone, 1), None);
  EXPECT_EQ(host.lists[u'C'].Current().get(), clone.get());
  // The test still holds this object, and its mark was cleared by saving another template. Two
  // defaults in one product would otherwise remain.
  EXPECT_EQ(original->GetInfo()->m_Default, 0);
  // Taken after the save, so it includes the new default mark, which must also come back from the
  // server.
  const std::string cloneBefore = Snapshot(clone);

  SignOut();
  SignIn();
  auto names = Names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].first, "Kopie");
  EXPECT_EQ(names[0].second.Flag2, 1);
  EXPECT_EQ(names[1].second.Flag2, 0);
  auto back = Listed<CSuchvorlageCross>("Kopie");
  EXPECT_EQ(Snapshot(back), cloneBefore);

  ErrorLevel level = Abort;
  EXPECT_EQ(back->DeleteSuchvorlage(&level), S_OK);
  EXPECT_EQ(level, None);
  // The remaining template holds the only active alarm.
  EXPECT_EQ(host.alarmPolling.back(), server.Core().Settings().alarmPollingSeconds);
  EXPECT_EQ(Names().size(), 1u);
  auto last = Listed<CSuchvorlageCross>("Original");
  EXPECT_EQ(last->DeleteSuchvorlage(&level), S_OK);
  // With the last active alarm gone the polling interval drops to zero, while the earlier deletion
  // kept it at the server's setting.
  EXPECT_EQ(host.alarmPolling.back(), 0);
  EXPECT_TRUE(Names().empty());
  // Deleting what is gone is reported, not thrown.
  EXPECT_EQ(last->DeleteSuchvorlage(&level), S_OK);
  EXPECT_EQ(host.failedChecks.back(), 353u);
}

TEST_F(TemplateServerTest, RefusedSavesLeaveTheListsAsTheyWere) {
  auto kept = AgencyTemplate(u"Bestand");
  EXPECT_EQ(Save(kept, 1), None);
  // The copy holds references to the entries, so the comparisons below check that the same objects
  // remain in the same order, not merely the same number of them.
  const auto entries = host.lists[u'A'].Entries();
  const CComPtr<IZavSuchvorlage> current = host.lists[u'A'].Current();

  auto nameless = AgencyTemplate(u"");
  auto longName = AgencyTemplate(std::u16string(201, u'x').c_str());
  // No SMS alarm for a user without the right, whatever the client allowed.
  zav::server::CatalogueRights rights;
  // Only the server's rights shrink; the host still grants the SMS alarm. The client therefore
  // lets the save through and the refusal has to come from the server.
  rights.products = zav::server::DefaultProducts();
  rights.products.push_back("EMAIL_VOLLTEXT");
  server.Server().Catalogue().SetRights("demo", rights);
  auto sms = AgencyTemplate(u"Per SMS");
  for (auto* refused : {nameless.get(), longName.get(), sms.get()}) {
    // Emptied for each case, so the comparison with the single number 330 proves that exactly one
    // check failed in this save.
    host.failedChecks.clear();
    // The refusal ends the operation: its level comes back, the template stays out of the lists.
    EXPECT_EQ(Save(refused, 1), StopOp);
    EXPECT_EQ(host.failedChecks, std::vector<UINT>{330});
    EXPECT_EQ(host.lists[u'A'].Entries(), entries);
    EXPECT_EQ(host.lists[u'A'].Current(), current);
    // The save asked for the default mark, and a refusal must not leave it set on a template that
    // is not in the list.
    EXPECT_EQ(refused->GetInfo()->m_Default, 0);
  }
  EXPECT_EQ(Names().size(), 1u);
  // The SMS template is the last of the three, so the newest report belongs to it and must name
  // the reason.
  EXPECT_NE(host.reports.back().first.Find(u"SMS"), -1);
  // Nobody signed in: no save at all.
  host.signedIn = false;
  ErrorLevel level = Abort;
  EXPECT_EQ(kept->Save(0, &level), E_FAIL);
  EXPECT_EQ(host.open, 0);
}

TEST_F(TemplateServerTest, LoadsThatFail) {
  EXPECT_EQ(Save(AgencyTemplate(u"Heil"), 0), None);
  // A stored template the server cannot read is left out of the list; the others stay.
  zav::server::StoredTemplate damaged;
  damaged.name = "Kaputt";
  damaged.owner = "ag-demo";
  damaged.body = {1, 2, 3};
  // Put into the store directly, because a save through the client would write a readable body.
  // The server logs the entry when it builds the name list and carries on with the rest.
  server.Server().Templates().Put("demo", damaged);
  std::vector<std::string> names;
  for (auto& [name, record] : Names()) names.push_back(name);
  EXPECT_EQ(names, std::vector<std::string>{"Heil"});
  EXPECT_NE(server.Log().find("cannot be read"), std::string::npos);

  // The damaged template is not listed, so Listed cannot build it. The object is set up by hand
  // instead: marked as not loaded and given the name and owner to ask for.
  auto broken = Make<CSuchvorlageAgentur>(&host);
  broken->m_Loaded = broken->m_AlarmfilterLoaded = broken->m_DigestfilterLoaded = 0;
  broken->SetInfo(u"Kaputt", u"ag-demo", 0);
  CComBSTR term;
  // A getter whose load fails still returns S_OK with an empty value. The failure shows in the
  // failed check and in m_Loaded staying 0, so the template is not mistaken for a loaded one.
  EXPECT_EQ(broken->get_m_Suchbegriff(&term), S_OK);
  EXPECT_EQ(term.m_str, nullptr);
  EXPECT_EQ(broken->m_Loaded, 0);
  EXPECT_EQ(host.failedChecks.back(), 342u);

  auto unknown = Make<CSuchvorlageTermin>(&host);
  unknown->m_Loaded = 0;
  unknown->SetInfo(u"Nie gespeichert", u"ag-demo", 0);
  // Starts at 7 so that the zero below proves the getter wrote its result even though the load
  // failed.
  LONG count = 7;
  EXPECT_EQ(unknown->get_m_NrOfQuellen(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(unknown->m_Loaded, 0);
  // A name the server does not know gives 352, while a stored template it cannot read gave 342
  // above, so the two cases stay distinguishable.
  EXPECT_EQ(host.failedChecks.back(), 352u);
  // An external template the server does not keep: the cross kind answers S_FALSE for the refusal.
  RpcCallOutcome outcome;
  auto external = Make<CSuchvorlageCross>(&host);
  external->m_Loaded = 0;
  EXPECT_EQ(external->ReceiveExtSuchvorlage(u"Extern", outcome), S_FALSE);
  EXPECT_TRUE(outcome.Failed());
  EXPECT_EQ(external->m_Loaded, 0);
  EXPECT_EQ(host.open, 0);
}

// An external template is one of the user's stored templates, named by its
// name alone for the real user name of the login; no filters come with it.
TEST_F(TemplateServerTest, ExternalTemplatesLoadByName) {
  host.session.realUserName = CString::FromUtf8(client.values["realusername"]);
  EXPECT_EQ(Save(AgencyTemplate(u"Wahlen"), 0), None);
  EXPECT_EQ(Save(CrossTemplate(u"Verkehr"), 0), None);
  EXPECT_EQ(Save(EventTemplate(u"Messen"), 0), None);

  RpcCallOutcome outcome;
  auto agentur = Make<CSuchvorlageAgentur>(&host);
  EXPECT_EQ(agentur->ReceiveExtSuchvorlage(u"Wahlen", outcome), S_OK);
  EXPECT_FALSE(outcome.Failed());
  EXPECT_EQ(agentur->m_Suchbegriff, u"Wahl UND Berlin");
  EXPECT_EQ(agentur->m_Quellen.size(), 2u);
  auto cross = Make<CSuchvorlageCross>(&host);
  // Both marks start at 0 so that the 1 expected below must come from this load. The stored
  // template does have an alarm, yet the filter stays null: the filters count as loaded and empty.
  cross->m_AlarmfilterLoaded = cross->m_DigestfilterLoaded = 0;
  EXPECT_EQ(cross->ReceiveExtSuchvorlage(u"Verkehr", outcome), S_OK);
  EXPECT_EQ(cross->m_Suchbegriff, u"Bahn");
  EXPECT_EQ(cross->m_Eigen, 0);
  EXPECT_EQ(cross->m_AlarmfilterLoaded, 1);
  EXPECT_EQ(cross->m_DigestfilterLoaded, 1);
  EXPECT_FALSE(cross->m_Alarmfilter);
  auto termin = Make<CSuchvorlageTermin>(&host);
  EXPECT_EQ(termin->ReceiveExtSuchvorlage(u"Messen", outcome), S_OK);
  EXPECT_EQ(termin->m_Suchbegriff, u"Messe");
  EXPECT_TRUE(host.reports.empty()) << host.reports[0].first.ToUtf8();

  // Templates of the wrong product, or of another user, do not come back.
  auto wrongKind = Make<CSuchvorlageTermin>(&host);
  wrongKind->m_Loaded = 0;
  // The event kind returns S_OK here although the load was refused, while the cross kind below
  // returns S_FALSE. The outcome is what tells success from refusal for both.
  EXPECT_EQ(wrongKind->ReceiveExtSuchvorlage(u"Wahlen", outcome), S_OK);
  EXPECT_TRUE(outcome.Failed());
  EXPECT_EQ(wrongKind->m_Loaded, 0);
  // Only the name sent with the request changes; the session is still the one of the demo user.
  // The refusal therefore depends on that name.
  host.session.realUserName = u"jemand anderes";
  auto foreign = Make<CSuchvorlageCross>(&host);
  foreign->m_Loaded = 0;
  EXPECT_EQ(foreign->ReceiveExtSuchvorlage(u"Verkehr", outcome), S_FALSE);
  EXPECT_NE(outcome.status.text.Find(u"keinen Zugriff"), -1);
  EXPECT_EQ(foreign->m_Loaded, 0);
}

TEST_F(TemplateServerTest, TheTermCheckTimesItselfAsTheParseTree) {
  // The log has to be set up before the check runs, since the timing lines are written during the
  // call. The buffer belongs to the host's log and can be read directly afterwards.
  host.log.m_nLogMode = 2; // in memory
  host.log.m_pMemFile = std::make_unique<std::string>();
  host.log.m_dwTimestamp = 1;
  auto t = Make<CSuchvorlageAgentur>(&host);
  t->m_Suchbegriff = u"Wahl UND Berlin";
  LONG position = -1;
  EXPECT_EQ(t->CheckSuchbegriff(&position), S_OK);
  const std::string& log = *host.log.m_pMemFile;
  EXPECT_NE(log.find("TIME:  start r_GetParseTree\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("TIME:  stop r_GetParseTree"), std::string::npos) << log;
  // The timing carries the name of the parse tree call only; the name of the term check must not
  // turn up in the log.
  EXPECT_EQ(log.find("r_CheckSuchbegriff"), std::string::npos) << log;
}

TEST_F(TemplateServerTest, TermCheckAndExpansion) {
  auto t = Make<CSuchvorlageAgentur>(&host);
  // Starting at -1 shows that the check writes the position itself. For an empty term it answers 0
  // without starting any operation on the host.
  LONG position = -1;
  EXPECT_EQ(t->CheckSuchbegriff(&position), S_OK);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(host.operations, 0);
  t->m_Suchbegriff = u"?Wahl UND Berlin";
  EXPECT_EQ(t->CheckSuchbegriff(&position), S_OK);
  EXPECT_EQ(position, 0);
  // The bracket is never closed, so the position becomes greater than zero. The method still
  // returns S_OK, and the error is told by the position and a report that names the same number.
  t->m_Suchbegriff = u"Wahl UND (Berlin";
  EXPECT_EQ(t->CheckSuchbegriff(&position), S_OK);
  EXPECT_GT(position, 0);
  ASSERT_FALSE(host.reports.empty());
  EXPECT_EQ(host.reports.back().second, StopOp);
  EXPECT_NE(host.reports.back().first.Find(CString::Formatted(u"Position %d", static_cast<int>(position)).str()), -1);
  // The checked term does not stop the save.
  auto saved = AgencyTemplate(u"Mit Fehler");
  saved->m_Suchbegriff = u"Wahl UND (Berlin";
  // Counted beforehand because the earlier check has already left a report. The save must add
  // exactly one for the faulty term and still store the template.
  const std::size_t reports = host.reports.size();
  EXPECT_EQ(Save(saved, 0), None);
  EXPECT_EQ(host.reports.size(), reports + 1);
  EXPECT_EQ(Names().size(), 1u);

  zav::wire::_CQueryExpanderValues* variants = nullptr;
  zav::wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(reche->r_ExpandQuery(host.session.sessionId, u"Wahl", &variants, &status), 0);
  CComPtr<CComObject<CQueryExpanded>> expanded;
  ASSERT_EQ(zav::com::MakeObject(expanded), S_OK);
  expanded->FillQueryExpanded(variants);
  LONG count = 0;
  expanded->get_m_NrOfQueryExpanded(&count);
  EXPECT_EQ(count, 4);
  CComBSTR first;
  expanded->get_m_QueryExpanded(0, &first);
  EXPECT_EQ(first.view(), u"Wahlen");
}

// What the search box proposes for a typed text: the last word completed to
// the store's terms in the user's own spelling, then related terms in its place.
TEST_F(TemplateServerTest, ExpansionCompletesTheLastWordThenOffersRelatedTerms) {
  auto expand = [&](const std::u16string& query) {
    zav::wire::_CQueryExpanderValues* variants = nullptr;
    zav::wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(reche->r_ExpandQuery(host.session.sessionId, query.c_str(), &variants, &status), 0);
    std::vector<std::u16string> texts;
    // A variant without text becomes an empty string, so it stays visible in the comparisons
    // instead of being skipped.
    for (; variants; variants = variants->pNext) texts.emplace_back(variants->Text ? variants->Text.Get() : u"");
    return texts;
  };
  const std::vector<std::u16string> bundes = expand(u"Bundes");
  EXPECT_NE(std::find(bundes.begin(), bundes.end(), u"Bundesregierung"), bundes.end());
  EXPECT_NE(std::find(bundes.begin(), bundes.end(), u"Bundestag"), bundes.end());
  for (const std::u16string& text : bundes) EXPECT_TRUE(text.starts_with(u"Bundes")) << CString(text).ToUtf8();
  // The words before the last stay; the completion follows the typed letters.
  EXPECT_EQ(expand(u"die bundesr"), std::vector<std::u16string>{u"die bundesregierung"});
  // The terms held by the most messages come first.
  std::map<std::u16string, std::int64_t> messages;
  // The store keeps its terms in lower case, while the proposals follow the typed capital.
  // Replacing the first byte turns "bundestag" into "Bundestag", so the counts can be looked up by
  // proposal; one byte is enough because the prefix is a plain "b".
  for (const auto& [term, count] : server.Core().Store().TermsWithPrefix("b", 10000))
    messages[u"B" + CString::FromUtf8(term.substr(1)).str()] = count;
  const std::vector<std::u16string> b = expand(u"B");
  ASSERT_EQ(b.size(), 10u);
  // Neighbours are compared with greater-or-equal, so terms held by equally many messages may come
  // in either order.
  for (std::size_t i = 1; i < b.size(); ++i) EXPECT_GE(messages[b[i - 1]], messages[b[i]]) << i;
  // Related terms of the last word take its place.
  const std::vector<std::u16string> election = expand(u"Neue Wahl");
  EXPECT_EQ(election, (std::vector<std::u16string>{u"Neue Wahlen", u"Neue Bundestagswahl", u"Neue Landtagswahl",
                                                    u"Neue Abstimmung"}));
  EXPECT_TRUE(expand(u"Bundes ").empty()); // no word being typed
  // A query of 4001 characters gets no proposals, and the call itself still succeeds, as the
  // lambda expects a return value of 0.
  EXPECT_TRUE(expand(std::u16string(4001, u'a')).empty());
}

// The demo user's templates: every alert kind and its combinations, one
// without alerts, a group, a default; in the agency and the cross product.
TEST_F(TemplateServerTest, TheDemoTemplatesShowEveryAlertKind) {
  ASSERT_EQ(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 40u);
  // A set, because many of the 40 templates share a combination: only the 18 distinct values
  // matter. Each value is a sum of bits, such as 27 from 1, 2, 8 and 16.
  std::set<unsigned> flags;
  int grouped = 0, defaults = 0;
  for (const auto& [name, record] : Names()) {
    flags.insert(record.Number);
    // The group text can be null, and a string view must not be built from a null pointer, so it
    // is tested first.
    if (record.Text3 && std::u16string_view(record.Text3) == u"Städte") ++grouped;
    if (record.Flag2) ++defaults;
  }
  EXPECT_EQ(flags, (std::set<unsigned>{0, 1, 2, 6, 8, 16, 32, 3, 9, 10, 11, 17, 25, 19, 18, 24, 26, 27}));
  EXPECT_EQ(grouped, 4);
  EXPECT_EQ(defaults, 2);
}

} // namespace
