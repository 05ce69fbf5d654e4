// The value lists from the store's catalogue: what each list holds, when a
// list goes out again, and what each user may search.
#include "ServerTestSupport.h"

#include "middleware/rpc/wire/SearchTimeKeywords.h"

#include <algorithm>

namespace {

using namespace zavtest;
using zav::server::CatalogueList;
using zav::server::TextListItems;
using zav::server::Utf8;
namespace wire = zav::wire;

// Gives each test a fresh server with its demo catalogue and a client already signed in as demo,
// so a test may change the catalogue or the rights without affecting the next one.
class ValueListsTest : public ::testing::Test {
 protected:
  // EXPECT instead of ASSERT, because ASSERT returns from the function and a constructor does not
  // allow that.
  ValueListsTest() : client(server) { EXPECT_EQ(client.Login("demo", "geheim").code, 0); }

  // The pointers start as null, so a list that was not sent can be told from one that was.
  struct Agencies {
    LONG stamp = 0;
    wire::_CAgenturenWerteListe* list = nullptr;
    char16_t* metaCaption = nullptr;
    wire::_CMetaRessortListe* meta = nullptr;
    char16_t* serviceCaption = nullptr;
    wire::_CAgenturRessortListe* service = nullptr;
  };
  // The argument is the stamp of the copy the caller already has; 0 asks for the full lists. Only
  // the return code is checked here, so tests must look at the lists themselves.
  Agencies GetAgencies(LONG held) {
    Agencies a;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(client.globals.r_GetWertelisteAgentur(u"RAROVOVED", u"KEY", u"WIN", u"ZAV", u"de", held, &a.stamp,
                                                    &a.list, &a.metaCaption, &a.meta, &a.serviceCaption, &a.service,
                                                    &status),
              0);
    return a;
  }
  zav::server::CCallCounters& Counters() { return server.Core().Counters(); }

  // Declared before the client, which is built from it. Members are destroyed in reverse order, so
  // the client goes first.
  CTestServer server;
  CTestClient client;
};

// Walks any wire list linked by pNext and keeps its order. A null list gives an empty vector, so
// callers need no check of their own.
template <class T, class F>
std::vector<std::string> Collect(const T* list, F field) {
  std::vector<std::string> items;
  for (const T* node = list; node; node = node->pNext) items.push_back(field(*node));
  return items;
}

TEST_F(ValueListsTest, AgencyListsCarrySectionsMetaSectionsAndOnlyTheServiceSections) {
  const Agencies a = GetAgencies(0);
  // The wire carries the stamp as a signed LONG while the catalogue counts unsigned, hence the
  // cast.
  EXPECT_EQ(static_cast<std::uint32_t>(a.stamp), server.Server().Catalogue().Stamp(CatalogueList::Agentur));
  EXPECT_EQ(Collect(a.list, [](auto& n) { return Utf8(n.Kuerzel); }),
            (std::vector<std::string>{"AFP", "DPA", "KNA", "RTR", "SID"}));
  // The second node is DPA, as the order checked just above shows.
  const wire::_CAgenturenWerteListe* dpa = a.list->pNext;
  // Each section is paired with the letter of its meta section. Several may share one: POL, WI and
  // SRV all carry I, which the meta list below names once.
  EXPECT_EQ(Collect(dpa->Ressorts, [](auto& n) { return Utf8(n.Kuerzel) + "/" + char(n.Char1); }),
            (std::vector<std::string>{"POL/I", "WI/I", "SPO/S", "KUL/A", "VM/A", "SRV/I"}));
  EXPECT_EQ(Utf8(dpa->Text6), "DPA");
  EXPECT_EQ(char(a.list->Char2), 'B');  // AFP delivers pictures
  EXPECT_EQ(Utf8(a.list->Text4), "Die Bilder von AFP in voller Größe kosten 2,50 EUR je Bild.") << "its warning";
  EXPECT_EQ(Collect(a.meta, [](auto& n) { return std::string(1, char(n.Char1)); }),
            (std::vector<std::string>{"I", "A", "S"}));
  EXPECT_EQ(Utf8(a.metaCaption), "Themenbereiche");
  EXPECT_EQ(a.serviceCaption, nullptr);  // the client's default caption
  // Of the six DPA sections above only SRV is repeated here.
  EXPECT_EQ(Collect(a.service, [](auto& n) { return Utf8(n.Kuerzel); }), std::vector<std::string>{"SRV"});
}

TEST_F(ValueListsTest, AListGoesOutAgainOnlyWhenItsStampMoved) {
  const Agencies first = GetAgencies(0);
  ASSERT_NE(first.list, nullptr);
  // Taken after the first call, so the comparison below shows whether the second one delivered
  // anything. Calls and deliveries are counted apart: the second call raises the calls to 2 but
  // leaves the deliveries as they were.
  const auto delivered = Counters().Deliveries("r_GetWertelisteAgentur");
  // Sends back the stamp just received. As it still matches, the same stamp returns and the lists
  // stay null.
  const Agencies again = GetAgencies(first.stamp);
  EXPECT_EQ(again.stamp, first.stamp);
  EXPECT_EQ(again.list, nullptr);
  EXPECT_EQ(again.meta, nullptr);
  EXPECT_EQ(Counters().Deliveries("r_GetWertelisteAgentur"), delivered);
  EXPECT_EQ(Counters().Calls("r_GetWertelisteAgentur"), 2);

  auto& catalogue = server.Server().Catalogue();
  const auto agencyStamp = catalogue.Stamp(CatalogueList::Agentur);
  const auto paperStamp = catalogue.Stamp(CatalogueList::Zeitung);
  // Adding a newspaper must move only the newspaper stamp. If the agency stamp moved too, clients
  // would fetch agency lists that have not changed.
  zav::server::CatalogueSource paper;
  paper.code = "NEU";
  paper.product = 'Z';
  paper.name = "Neue Zeitung";
  catalogue.PutSource(paper);
  EXPECT_GT(catalogue.Stamp(CatalogueList::Zeitung), paperStamp);
  EXPECT_EQ(catalogue.Stamp(CatalogueList::Agentur), agencyStamp);
  LONG stamp = 0;
  wire::_CZtgResMutRub* papers = nullptr;
  wire::_CErrorStatus* status = nullptr;
  // Holds the stamp from before the change, so the list is due again. It comes whole, with the
  // three old papers and the new one at the end, not as a difference.
  ASSERT_EQ(client.globals.r_GetWertelisteZeitung(u"RAROVOVED", u"KEY", u"WIN", u"ZAV", u"de",
                                                  static_cast<LONG>(paperStamp), &stamp, &papers, &status),
            0);
  EXPECT_EQ(Collect(papers, [](auto& n) { return Utf8(n.Kuerzel); }),
            (std::vector<std::string>{"FTB", "SDR", "NWZ", "NEU"}));
  // The editions hang on the first paper, FTB.
  EXPECT_EQ(Collect(papers->Mutationen, [](auto& n) { return Utf8(n.Code); }),
            (std::vector<std::string>{"STADT", "LAND"}));
}

TEST_F(ValueListsTest, CompaniesEventCalendarsAvailabilityAndRelativeTimes) {
  LONG stamp = 0;
  wire::_CErrorStatus* status = nullptr;
  wire::_CQuellenLOV* companies = nullptr;
  wire::_CBranchencodes* branches = nullptr;
  ASSERT_EQ(client.globals.r_GetWertelisteFirma(u"RAROVOVED", u"KEY", u"WIN", u"de", 0, &stamp, &companies, &branches,
                                                &status),
            0);
  EXPECT_EQ(Collect(companies, [](auto& n) { return Utf8(n.Kuerzel); }), (std::vector<std::string>{"HREG", "BIL"}));

  wire::_CQuellenLOVTermin* calendars = nullptr;
  wire::_CRegionenLOVTermin* regions = nullptr;
  wire::_CRessortLOVTermin* sections = nullptr;
  wire::_CBranchenLOVTermin* sectors = nullptr;
  wire::_CVeranstaltungsartenLOVTermin* kinds = nullptr;
  wire::_CServicefeaturesLOVTermin* features = nullptr;
  // One call fills six lists under a single stamp.
  ASSERT_EQ(client.globals.r_GetWertelisteTermin(u"RAROVOVED", u"KEY", u"WIN", u"de", 0, &stamp, &calendars, &regions,
                                                 &sections, &sectors, &kinds, &features, &status),
            0);
  ASSERT_NE(calendars, nullptr);
  EXPECT_EQ(TextListItems(calendars->Datenbanken), (std::vector<std::string>{"KON", "SPT", "POT"}));
  EXPECT_EQ(Collect(regions, [](auto& n) { return Utf8(n.Code); }), (std::vector<std::string>{"BY", "BE", "NRW"}));
  // Only the number of sections is fixed here, not their names.
  EXPECT_EQ(Collect(sections, [](auto& n) { return Utf8(n.Name); }).size(), 3u);
  EXPECT_NE(kinds, nullptr);
  EXPECT_NE(features, nullptr);

  wire::_CVerfuegbarkeit* availability = nullptr;
  ASSERT_EQ(client.globals.r_GetVerfuegbarkeit(u"RAROVOVED", u"KEY", u"WIN", u"de", &availability, &status), 0);
  std::map<std::string, std::string> from;
  // Turns the list into a map from source to its first day. Looking up a missing source would
  // insert it with an empty text, but then the value comparisons below would fail before the size
  // is checked.
  for (auto* n = availability; n; n = n->pNext) from[Utf8(n->Text1)] = Utf8(n->Text2);
  EXPECT_EQ(from["DPA"], FirstDayOf(server.Core().Store(), "DPA")); // the day of its first message
  EXPECT_EQ(from["FTB"], "0");         // no messages: open
  EXPECT_EQ(from.size(), 11u);

  // Writes the two flags as suffixes, "+" for Flag1 and "-" for Flag2, so one text comparison
  // covers keyword and flags: "BEGIN+" has just the first, "JETZT-" just the second. The held
  // stamp is 0 each time, so both products deliver their list.
  auto offered = [&](const char16_t* product) {
    wire::_CRelZeitLOV* times = nullptr;
    EXPECT_EQ(client.globals.r_GetRelZeit(u"RAROVOVED", u"KEY", u"WIN", product, u"de", 0, &stamp, &times, &status), 0);
    return Collect(times, [](auto& n) { return Utf8(n.Text1) + (n.Flag1 ? "+" : "") + (n.Flag2 ? "-" : ""); });
  };
  const auto agency = offered(u"AGENTUR");
  EXPECT_EQ(agency.front(), "BEGIN+");
  EXPECT_NE(std::find(agency.begin(), agency.end(), "JETZT-"), agency.end());
  const auto events = offered(u"TERMIN");
  EXPECT_NE(std::find(events.begin(), events.end(), "NA7TA-"), events.end());
  // What the server offers must also be understood when a search comes back with it, so each entry
  // is looked up in the keyword table. The suffix is cut first: "JETZT-" becomes "JETZT". An entry
  // without a suffix stays whole, because substr accepts npos as its length.
  for (const auto& list : {agency, events})
    for (const std::string& entry : list)
      EXPECT_GE(zav::rpc::SearchTimeKeywordIndex(std::string_view(entry).substr(0, entry.find_first_of("+-"))), 0)
          << entry;
}

TEST_F(ValueListsTest, SourceGroupsAreOneEscapedDocument) {
  // Copies the content, since auto drops the reference. The change reaches the catalogue only
  // through Replace.
  auto content = *server.Server().Catalogue().Content();
  // Contains all five characters that XML reserves. The name ends up in an attribute and the
  // source in element text, so both places are checked for escaping.
  content.groups.push_back({"Quotes \"&<>'", "", {"A&B"}, {}});
  server.Server().Catalogue().Replace(content);
  LONG stamp = 0;
  char16_t* xml = nullptr;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(client.globals.r_GetSourceGroups(u"RAROVOVED", u"KEY", u"WIN", u"", u"", u"de", 0, &stamp, &xml, &status),
            0);
  const std::string text = Utf8(xml);
  // Searches for a part of the document, so groups may be added to the demo catalogue after this
  // one without breaking the test.
  EXPECT_NE(text.find("<SrcGroup name=\"Agenturquellengruppen\" kuerzel=\"AGTQG\"><SrcGroup name=\"Deutschsprachige "
                      "Agenturen\"><Src>DPA</Src><Src>KNA</Src><Src>SID</Src></SrcGroup>"),
            std::string::npos);
  EXPECT_NE(text.find("<SrcGroup name=\"Quotes &quot;&amp;&lt;&gt;&apos;\"><Src>A&amp;B</Src></SrcGroup>"),
            std::string::npos);
}

TEST_F(ValueListsTest, PermissionsFollowTheUsersTable) {
  // Asks the server anew at each use, as do the two lambdas below. The same session can so be
  // checked before and after the rights change, without signing in again.
  auto products = [&] {
    wire::_CTextList *rights = nullptr, *costCentres = nullptr, *more = nullptr;
    wire::_CUserInfo* info = nullptr;
    wire::_CParamList* settings = nullptr;
    LONG figure = 0;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(client.reche.r_GetUserInfo(client.session, u"demo", &rights, &info, &costCentres, &settings, &more,
                                         &figure, &status),
              0);
    return TextListItems(rights);
  };
  // Returns the list itself instead of texts, because the checks below also go into the sections
  // and attachment rights under each agency.
  auto agencyRights = [&] {
    LONG number = 0;
    wire::_CBerechtigungenAg* rights = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(client.reche.r_GetBerechtigungAgentur(client.session, 0, &number, &rights, &status), 0);
    return rights;
  };
  auto paperRights = [&] {
    LONG number = 0;
    wire::_CBerechtigungenZtg* rights = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(client.reche.r_GetBerechtigungZeitung(client.session, 0, &number, &rights, &status), 0);
    return Collect(rights, [](auto& n) { return Utf8(n.Text); });
  };
  EXPECT_EQ(products(), zav::server::DefaultProducts());
  EXPECT_EQ(Collect(agencyRights(), [](auto& n) { return Utf8(n.Agentur); }).size(), 5u);
  // Only the picture agency warns before a download of a full format.
  EXPECT_EQ(Collect(agencyRights(), [](auto& n) { return Utf8(n.Agentur) + (n.Flag2 ? " warnt" : ""); }),
            (std::vector<std::string>{"AFP warnt", "DPA", "KNA", "RTR", "SID"}));
  EXPECT_EQ(paperRights(), (std::vector<std::string>{"FTB", "SDR", "NWZ"}));

  // With allSources off, only the sources entered here remain. A source with named sections is
  // limited to them, while an empty set, as for AFP, leaves all its sections open.
  zav::server::CatalogueRights restricted;
  restricted.products = {"AGENTUREN"};
  restricted.allSources = false;
  restricted.sources["DPA"] = {"POL", "SRV"};
  restricted.sources["AFP"] = {};
  server.Server().Catalogue().SetRights("demo", restricted);
  EXPECT_EQ(products(), std::vector<std::string>{"AGENTUREN"});
  // AFP comes first although DPA was entered first, so the checks on the head of the list concern
  // AFP and pNext is DPA.
  const wire::_CBerechtigungenAg* rights = agencyRights();
  EXPECT_EQ(Collect(rights, [](auto& n) { return Utf8(n.Agentur); }), (std::vector<std::string>{"AFP", "DPA"}));
  // Having no section list means no limit, not that nothing may be searched. Code that reads these
  // rights has to treat null that way.
  EXPECT_EQ(rights->Ressorts, nullptr);  // AFP: every section
  EXPECT_EQ(Collect(rights->pNext->Ressorts, [](auto& n) { return Utf8(n.Kuerzel); }),
            (std::vector<std::string>{"POL", "SRV"}));
  ASSERT_NE(rights->AnhBerechtigungen, nullptr);
  EXPECT_EQ(Utf8(rights->AnhBerechtigungen->Text), "*");
  EXPECT_TRUE(paperRights().empty());  // no newspaper product
}

TEST_F(ValueListsTest, FieldsOfAGroupOrTheGeneralOnes) {
  // A null group asks for the general fields; a named group gets its own fields in their place, as
  // the last check shows.
  auto fields = [&](const char16_t* group) {
    wire::_CDatenbankFelder* fields = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(client.reche.r_GetFields(client.session, nullptr, group, &fields, &status), 0);
    return fields;
  };
  const wire::_CDatenbankFelder* general = fields(nullptr);
  EXPECT_EQ(Collect(general, [](auto& n) { return Utf8(n.Text1); }),
            (std::vector<std::string>{"RESSORT", "MUTATION", "TITEL", "DATUM"}));
  // The first field is RESSORT, and this is the text of its first value.
  EXPECT_EQ(Utf8(general->Werte->Text2), "Politik");
  // Three steps on from RESSORT lead to DATUM, so a field added in between would shift this check.
  EXPECT_EQ(TextListItems(general->pNext->pNext->pNext->Texts), std::vector<std::string>{"N"});
  EXPECT_EQ(Collect(fields(u"Wirtschaftsdaten"), [](auto& n) { return Utf8(n.Text1); }),
            (std::vector<std::string>{"UMSATZ", "BRANCHE"}));
}

TEST_F(ValueListsTest, ConsumptionDataUsersAndSenders) {
  char16_t *today = nullptr, *unused = nullptr, *customer = nullptr;
  wire::_CAuswerteBenutzerListe* users = nullptr;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(client.reche.r_GetWertelisteVD(client.session, &today, &unused, &users, &customer, &status), 0);
  // The day changes with each run, so only the length is tested, the same eight digits as in
  // 20250101 below.
  EXPECT_EQ(Utf8(today).size(), 8u);
  EXPECT_EQ(Collect(users, [](auto& n) { return Utf8(n.Text1) + ":" + Utf8(n.Text2); }),
            (std::vector<std::string>{"demo:", "redaktion1:", "praktikant:20250101"}));
  EXPECT_EQ(Utf8(customer), "Demo-Redaktion");
  wire::_CTextList* senders = nullptr;
  ASSERT_EQ(client.reche.r_GetEinsenderPEXVD(client.session, &senders, &status), 0);
  EXPECT_EQ(TextListItems(senders).size(), 2u);
}

// Works on the catalogue alone, without a server, to show what survives closing the file.
TEST(ValueListCatalogueTest, TheCatalogueLivesInTheStoreFile) {
  TempHome home;
  const std::string path = (home.Root() / "store.db").string();
  std::uint32_t stamp = 0;
  {
    // The block ends this catalogue's life before the file is opened a second time.
    zav::server::CValueListCatalogue catalogue(path);
    EXPECT_TRUE(catalogue.Empty());
    catalogue.Replace(zav::server::DemoCatalogue({"DPA"}));
    stamp = catalogue.Stamp(CatalogueList::Agentur);
  }
  zav::server::CValueListCatalogue reopened(path);
  EXPECT_FALSE(reopened.Empty());
  // The stamp has to survive a restart, because clients compare it with the one they hold. If it
  // began anew, unchanged lists would go out again, or a changed one could match an old stamp.
  EXPECT_EQ(reopened.Stamp(CatalogueList::Agentur), stamp);
  // DPA is already there and NEW is not. The stamp rises for the new one, and the count of two
  // below shows that DPA was not entered twice.
  reopened.AddAgencies({"DPA", "NEW"});
  EXPECT_GT(reopened.Stamp(CatalogueList::Agentur), stamp);
  const auto content = reopened.Content();
  // Counts agencies only, since the catalogue keeps the sources of other products in the same
  // list.
  EXPECT_EQ(std::count_if(content->sources.begin(), content->sources.end(),
                          [](const auto& s) { return s.product == 'A'; }),
            2);
}

} // namespace
