// The value lists of a login from the local server: every list against the
// store's catalogue, the user's permissions, availability, relative times,
// source trees, and one fetch per login.
#include "ValueListTestSupport.h"

#include "middleware/resources/StringTable.h"

namespace {

using namespace valuelisttest;

// Loads the value lists through the Prepare calls or single loaders and compares the store with
// the server's catalogue, its permissions and its call counters. The fixture has signed in before
// a test body starts, so rights or faults set on the server take effect as long as they come
// before the first load of the list concerned. Later loads in the same login are answered from the
// store, which is why several tests count calls after a second round.
std::vector<CString> Keys(const CDBEntry::Values& entries) {
  std::vector<CString> keys;
  for (const auto& e : entries) keys.push_back(e->m_Kuerzel);
  return keys;
}

TEST_F(ValueListTest, EveryListOfTheCatalogueArrivesWithItsPermissions) {
  PrepareAll();
  // PrepareAll does not cover the consumption data, so it is loaded separately.
  lists->PrepareVD(true);
  CValueListStore& s = Store();
  const auto content = server.Server().Catalogue().Content();
  // Derives the expected codes from the catalogue itself and sorts them, because the store keeps
  // its source lists in code order.
  auto expected = [&](char product) {
    std::vector<CString> codes;
    for (const auto& source : content->sources)
      if (source.product == product) codes.push_back(CString::FromUtf8(source.code));
    std::sort(codes.begin(), codes.end());
    return codes;
  };
  EXPECT_EQ(Codes(s.m_AgenturQuellen), expected('A'));
  EXPECT_EQ(Codes(s.m_ZeitungQuellen), expected('Z'));
  EXPECT_EQ(Codes(s.m_FirmenQuellen), expected('F'));
  // The combined list covers agencies, newspapers and companies; the event sources are not part of
  // it.
  EXPECT_EQ(Codes(s.m_AlleQuellen).size(), expected('A').size() + expected('Z').size() + expected('F').size());
  for (const QuellenVector* list : {&s.m_AgenturQuellen, &s.m_ZeitungQuellen, &s.m_FirmenQuellen, &s.m_TerminQuellen})
    for (const auto& source : *list) EXPECT_EQ(source->m_Berechtigt, 1) << source->m_Kuerzel.ToUtf8();

  const CQuelle* dpa = lists->FindQuelle(u"DPA");
  ASSERT_NE(dpa, nullptr);
  // Ressorts are not sorted by code, unlike the sources. SRV is missing here because service
  // ressorts go to a list of their own.
  EXPECT_EQ(Keys(dpa->m_Ressorts), (std::vector<CString>{u"POL", u"WI", u"SPO", u"KUL", u"VM"}));
  EXPECT_EQ(Keys(dpa->m_ServiceMeldungRessorts), std::vector<CString>{u"SRV"});
  EXPECT_EQ(Keys(dpa->m_MetaRessorts), (std::vector<CString>{u"I", u"A", u"S"}));
  EXPECT_EQ(Keys(s.m_MetaRessorts), (std::vector<CString>{u"I", u"A", u"S"}));
  EXPECT_EQ(lists->GetMetaRessortKuerzel(), u"IAS");
  EXPECT_EQ(lists->FindMetaRessort(u"S"), 2u);
  // The search is case-sensitive, and a miss returns the number of entries, here 3, so a caller
  // must compare the index with the size before using it.
  EXPECT_EQ(lists->FindMetaRessort(u"s"), 3u);
  EXPECT_EQ(s.m_MetaRessortGruppenName, u"Themenbereiche");
  EXPECT_EQ(s.m_ServiceMeldungGruppenName, zavnet::LoadResString(397));  // the server sends none
  EXPECT_EQ(dpa->m_VerfuegbarkeitFrom, CString::FromUtf8(zavtest::FirstDayOf(server.Server().Store(), "DPA")));
  EXPECT_TRUE(lists->FindQuelle(u"FTB")->m_VerfuegbarkeitFrom.IsEmpty());

  // Event calendar: the sources, then event kinds, regions, branches and service features.
  std::vector<CString> events;
  // Event sources and their search criteria share one vector, and the type letter tells them
  // apart; the prefix makes both the order and the kind visible.
  for (const auto& source : s.m_TerminQuellen) events.push_back(CString(source->m_Typ) + u":" + source->m_Kuerzel);
  EXPECT_EQ(events, (std::vector<CString>{u"T:TER", u"V:KONZ", u"V:MES", u"R:BY", u"R:BE", u"R:NRW", u"B:IT",
                                          u"B:AUTO", u"S:TIX"}));
  EXPECT_EQ(s.m_TerminQuellen[0]->m_Ressorts[0]->m_Name, u"Konzerte");

  EXPECT_EQ(Keywords(s.m_RelZeitAgentur.von).front(), u"BEGIN");
  EXPECT_EQ(Keywords(s.m_RelZeitAgentur.bis).back(), u"JETZT");
  EXPECT_EQ(Keywords(s.m_RelZeitTermin.bis).back(), u"ENDEA");
  EXPECT_FALSE(s.m_RelZeitCross.von.empty());
  EXPECT_FALSE(s.m_RelZeitAlarm.bis.empty());
  EXPECT_EQ(s.m_VDUser, (std::vector<CString>{u"demo", u"redaktion1", u"praktikant"}));
  // This list runs parallel to the user names: index 2 is praktikant.
  EXPECT_EQ(s.m_VDUserInaktivitaet[2], u"20250101");
  EXPECT_EQ(s.m_VDKunde, u"Demo-Redaktion");
  EXPECT_EQ(s.m_PexEinsender.size(), 2u);
  EXPECT_TRUE(host->failedChecks.empty());
  EXPECT_TRUE(host->reports.empty());
}

TEST_F(ValueListTest, SourceTreesAreLinkedToTheSources) {
  PrepareAll();
  CValueListStore& s = Store();
  const CThema* bundle = s.m_AgenturThemen->FindThema(u"Quellenbündelung");
  ASSERT_NE(bundle, nullptr);
  ASSERT_EQ(bundle->m_Themen.size(), 2u);
  EXPECT_EQ(bundle->m_Themen[0]->m_Name, u"Deutschsprachige Agenturen");
  EXPECT_EQ(Codes(bundle->m_Themen[0]->m_Quellen), (std::vector<CString>{u"DPA", u"KNA", u"SID"}));
  // Compares addresses, not codes: the tree refers to the source objects of the store, so a
  // permission set on a source is seen through the tree as well.
  EXPECT_EQ(bundle->m_Themen[0]->m_Quellen[0].p, lists->FindQuelle(u"DPA"));  // the same objects
  const CThema* cross = s.m_CrossThemen->FindThema(u"Quellenbündelung");
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(Codes(cross->FindThema(u"Zeitungen")->m_Quellen), (std::vector<CString>{u"FTB", u"NWZ", u"SDR"}));
  EXPECT_NE(s.m_CrossThemen->FindThema(u"Neue Quellen"), nullptr);
  EXPECT_NE(s.m_AgenturVerkettungen->FindThema(u"Deutsche Dienste"), nullptr);
  EXPECT_TRUE(lists->IsBildaehnlichkeitsQuelle(u"AFP"));
  EXPECT_FALSE(lists->IsBildaehnlichkeitsQuelle(u"DPA"));
  EXPECT_TRUE(lists->IsBilderketteQuelle(u"AFP"));
  EXPECT_NE(lists->GetExterneSucheQuellen()->FindQuelle(u"HREG"), nullptr);
  // The agency and cross trees, the chains and the special groups all come out of the same reply.
  EXPECT_EQ(Calls("r_GetSourceGroups"), 1);  // one document per login
}

TEST_F(ValueListTest, PermissionsOfTheUsersTableAreApplied) {
  zav::server::CatalogueRights rights;
  rights.products = {"AGENTUREN", "TERMINE"};
  rights.allSources = false;
  // Names one ressort and one service ressort; the loader has to spread this single set over the
  // two separate lists of the source.
  rights.sources["DPA"] = {"POL", "SRV"};
  rights.sources["TER"] = {};
  // The session is already signed in, but permissions are read when the lists are loaded, so
  // setting them before the Prepare calls is enough.
  server.Server().Catalogue().SetRights("demo", rights);
  lists->PrepareCross({true, true, true, true}, 347);
  lists->PrepareTermin(351);
  const CQuelle* dpa = lists->FindQuelle(u"DPA");
  EXPECT_EQ(dpa->m_Berechtigt, 1);
  std::vector<int> granted;
  for (const auto& e : dpa->m_Ressorts) granted.push_back(e->m_Berechtigt);
  // Same order as the ressorts, POL, WI, SPO, KUL, VM: only the first was granted.
  EXPECT_EQ(granted, (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(dpa->m_ServiceMeldungRessorts[0]->m_Berechtigt, 1);
  // With allSources off, a source that the rights do not name stays in the list but is not
  // permitted.
  EXPECT_EQ(lists->FindQuelle(u"AFP")->m_Berechtigt, 0);
  EXPECT_EQ(lists->FindQuelle(u"FTB")->m_Berechtigt, 0);  // no newspaper product
  // TER is the only event source named, yet the event kinds, regions, branches and service
  // features in this vector must be permitted too.
  for (const auto& source : Store().m_TerminQuellen) EXPECT_EQ(source->m_Berechtigt, 1);
}

TEST_F(ValueListTest, EachListIsFetchedOncePerLogin) {
  PrepareAll();
  // The counts are compared with themselves later, so the test does not depend on how many calls
  // one round needs.
  const auto agencyCalls = Calls("r_GetWertelisteAgentur");
  const auto rightsCalls = Calls("r_GetBerechtigungAgentur");
  const auto availability = Calls("r_GetVerfuegbarkeit");
  PrepareAll();
  EXPECT_EQ(Calls("r_GetWertelisteAgentur"), agencyCalls);
  EXPECT_EQ(Calls("r_GetBerechtigungAgentur"), rightsCalls);
  EXPECT_EQ(Calls("r_GetVerfuegbarkeit"), availability);
  EXPECT_EQ(Calls("r_GetSourceGroups"), 1);
  Login();  // a new login asks again
  lists->PrepareAgentur(339);
  // The cache file from the first login does not save this call, since the server has to be asked
  // whether the stamp still holds; it only saves the transfer of the list.
  EXPECT_EQ(Calls("r_GetWertelisteAgentur"), agencyCalls + 1);
  EXPECT_EQ(Calls("r_GetSourceGroups"), 2);
}

TEST_F(ValueListTest, NewspaperCompanyAndEventLoadersHandBackThePermissionList) {
  ULONG newspaperStamp = 0, companyStamp = 0, eventStamp = 0;
  zavnet::CXBerechtigungenZtg newspapers;
  zavnet::CXBerechtigungenFa companies;
  zavnet::CXTextList events;
  ASSERT_TRUE(lists->r_GetWertelisteZeitung(&newspaperStamp, newspapers, 347));
  ASSERT_TRUE(lists->r_GetWertelisteFirma(&companyStamp, companies, 347));
  ASSERT_TRUE(lists->r_GetWertelisteTermin(&eventStamp, events, 347));
  // Generic because the three permission lists have different types; sorted so that the result can
  // be compared with the store's lists in code order.
  const auto codes = [](const auto& list) {
    std::vector<CString> texts;
    for (const auto& element : list) texts.push_back(CString(element.Text));
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  // The user may see every source of the three products: each list names them all.
  EXPECT_EQ(codes(newspapers), Codes(Store().m_ZeitungQuellen));
  EXPECT_EQ(codes(companies), Codes(Store().m_FirmenQuellen));
  const std::vector<CString> eventSources = Codes(Store().m_TerminQuellen);
  // Without this check an empty list would pass the loop below unnoticed.
  ASSERT_FALSE(codes(events).empty());
  // Tests for membership only, because the store's vector also holds event kinds, regions and
  // other criteria.
  for (const CString& code : codes(events))
    EXPECT_NE(std::ranges::find(eventSources, code), eventSources.end()) << code.ToUtf8();
}

TEST_F(ValueListTest, AFailedCheckEndsTheLoaderAndIsNotRepeated) {
  // The server now answers this procedure with status 3, which the host's CheckError counts as a
  // failure.
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_GetWertelisteZeitung:3:Nicht heute").value());
  ULONG stamp = 0;
  zavnet::CXBerechtigungenZtg rights;
  EXPECT_FALSE(lists->r_GetWertelisteZeitung(&stamp, rights, 347));
  // The caller's string id, 347, reaches the error check unchanged.
  EXPECT_EQ(host->failedChecks, std::vector<UINT>{347});
  EXPECT_EQ(stamp, 0u);
  // True means here that the list was already asked for in this login, not that it holds data; the
  // call count below shows that the server was not asked again.
  EXPECT_TRUE(lists->r_GetWertelisteZeitung(&stamp, rights, 347));  // fetched in this login already
  EXPECT_EQ(Calls("r_GetWertelisteZeitung"), 1);
  // A failed relative-time check still counts as present.
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_GetRelZeit:3:Nein").value());
  EXPECT_TRUE(lists->r_GetRelZeit(Store().m_RelZeitAgentur, &stamp, u"AGENTUR", 339));
  // A true result from this loader therefore does not promise that there are any times; callers
  // must cope with empty vectors.
  EXPECT_TRUE(Store().m_RelZeitAgentur.von.empty());
}

TEST_F(ValueListTest, ConsumptionDataUsersLoseTheEditionPrefix) {
  host->identity.sessionPrefix = u"redaktion";
  EXPECT_TRUE(lists->r_GetWertelisteVD(376));
  // The prefix is cut only where a name starts with it: redaktion1 becomes 1, while demo and
  // praktikant stay whole.
  EXPECT_EQ(Store().m_VDUser, (std::vector<CString>{u"demo", u"1", u"praktikant"}));
  // The second call succeeds without reaching the server, so the prefix is not cut a second time
  // either.
  EXPECT_TRUE(lists->r_GetWertelisteVD(376));
  EXPECT_EQ(Calls("r_GetWertelisteVD"), 1);
}

} // namespace
