// The demo catalogue and the large one of the measurements.
#include "server/store/CorpusGenerator.h"
#include "server/store/ValueListCatalogue.h"

#include <algorithm>
#include <cstdio>

namespace zav::server {
namespace {

// Built once on the first call and then shared; Agency copies the list into each source, so a
// source may change its own.
const std::vector<CatalogueEntry>& AgencySections() {
  static const std::vector<CatalogueEntry> sections = {
      {"POL", "Politik", 10, 'I'}, {"WI", "Wirtschaft", 20, 'I'}, {"SPO", "Sport", 30, 'S'},
      {"KUL", "Kultur", 40, 'A'},  {"VM", "Vermischtes", 50, 'A'},
  };
  return sections;
}

CatalogueSource Agency(const std::string& code, const std::string& name, char type) {
  CatalogueSource s;
  s.code = code;
  s.product = 'A';
  s.type = type;
  s.medium = 'T';
  s.name = name;
  s.title = code;
  s.description = name + "\nNachrichten rund um die Uhr";
  s.price = "Im Abonnement enthalten";
  s.sections = AgencySections();
  return s;
}

// Unlike an agency, a newspaper has editions (mutations) and sets no medium, and its sections
// carry zeros where those of an agency have a number and a letter.
CatalogueSource Newspaper(const std::string& code, const std::string& name) {
  CatalogueSource s;
  s.code = code;
  s.product = 'Z';
  s.type = 'Z';
  s.name = name;
  s.title = name;
  s.price = "0,50 EUR je Artikel";
  s.sections = {{"POL", "Politik", 0, 0}, {"SPO", "Sport", 0, 0}, {"FEU", "Feuilleton", 0, 0}};
  s.mutations = {{"STADT", "Stadtausgabe", 0, 0}, {"LAND", "Landausgabe", 0, 0}};
  return s;
}

CatalogueSource Company(const std::string& code, const std::string& name) {
  CatalogueSource s;
  s.code = code;
  s.product = 'F';
  s.type = 'Q';
  s.name = name;
  s.title = name;
  s.price = "2,00 EUR je Abfrage";
  return s;
}

// Takes its parts by value and moves them, so a caller's list passed by name is copied and stays
// usable for the next group.
CatalogueGroup Group(std::string name, std::vector<std::string> sources, std::string kuerzel = {},
                     std::vector<CatalogueGroup> groups = {}) {
  return CatalogueGroup{std::move(name), std::move(kuerzel), std::move(sources), std::move(groups)};
}

// The agency and cross bundles under the names and codes of both editions:
// the Kiv edition asks for its own ("KIVAQG", "Crossrequellengruppen KIV" with
// "KIVCQG"), and without them its sign-in cannot build its source trees. The
// demo gives both editions the same bundles.
std::vector<CatalogueGroup> EditionBundles(const std::vector<CatalogueGroup>& agency,
                                           const std::vector<CatalogueGroup>& cross) {
  return {Group("Agenturquellengruppen", {}, "AGTQG", agency), Group("Crossrequellengruppen", {}, "CROSS", cross),
          Group("Agenturquellengruppen", {}, "KIVAQG", agency),
          Group("Crossrequellengruppen KIV", {}, "KIVCQG", cross)};
}

void CommonParts(CatalogueContent& c) {
  // The codes I, A and S are those that the AgencySections entries carry as their last value: POL
  // and WI carry I, KUL and VM carry A, SPO carries S.
  c.metaSections = {{"I", "Inland", 10, 0}, {"A", "Ausland und Kultur", 20, 0}, {"S", "Sport", 30, 0}};
  c.metaCaption = "Themenbereiche";
  c.serviceCaption = "";
  // Assigns the list, so fields added earlier would be lost; DemoCatalogue therefore has to append
  // its form fields after this call.
  c.fields = {
      // Types as the expert rows show them: 6 a check tree of codes, 5 one
      // value of a list, 4 a text, 1 a from/to range.
      {"RESSORT", "Ressort", "T", 10, "", {{"POL", "Politik"}, {"WI", "Wirtschaft"}}, {6}},
      {"MUTATION", "Ausgabe", "T", 20, "", {{"STADT", "Stadtausgabe"}}, {5}},
      {"TITEL", "Titel", "T", 30, "", {}, {4}},
      {"DATUM", "Datum", "N", 40, "", {}, {1}},
      {"UMSATZ", "Umsatz", "N", 10, "Wirtschaftsdaten", {}, {3}},
      {"BRANCHE", "Branche", "T", 20, "Wirtschaftsdaten", {{"IT", "Informationstechnik"}, {"AUTO", "Fahrzeugbau"}}, {1}},
  };
}

} // namespace

// Fills the sources first, then the groups that name them by code, then the fields; the form's
// choice of agencies is read back from the finished sources. The agencies come from the caller,
// while newspapers, company databases and the calendar are fixed. An empty agencyCodes leaves the
// lists of agencies empty but still gives the rest.
CatalogueContent DemoCatalogue(const std::vector<std::string>& agencyCodes) {
  CatalogueContent c;
  std::vector<std::string> german, english, agencies;
  for (const std::string& code : agencyCodes) {
    const CorpusSource* known = nullptr;
    for (const CorpusSource& s : CorpusSources())
      if (code == s.code) known = &s;
    const bool isGerman = known && std::string(known->language) == "de";
    CatalogueSource source = Agency(code, known ? known->name : code, isGerman ? 'D' : 'I');
    if (code == "DPA") source.serviceSections = {{"SRV", "Servicemeldungen", 5, 'I'}};
    if (code == "AFP") {
      // A picture agency whose full pictures are charged one by one: its
      // users are warned before a download, with its price.
      source.medium = 'B';
      source.downloadWarning = true;
      source.price = "Die Bilder von AFP in voller Größe kosten 2,50 EUR je Bild.";
    }
    (isGerman ? german : english).push_back(code);
    // Keeps the agencies apart from the other sources that follow in c.sources; the cross bundle
    // and the form's choice list are built from it.
    agencies.push_back(code);
    c.sources.push_back(std::move(source));
  }
  for (auto [code, name] : {std::pair{"FTB", "Frankfurter Tagesblatt"}, std::pair{"SDR", "Süddeutsche Rundschau"},
                            std::pair{"NWZ", "Nordwest-Zeitung"}})
    c.sources.push_back(Newspaper(code, name));
  for (auto [code, name] : {std::pair{"HREG", "Handelsregister"}, std::pair{"BIL", "Bilanzdaten"}})
    c.sources.push_back(Company(code, name));
  CatalogueSource calendar;
  calendar.code = "TER";
  calendar.product = 'T';
  calendar.type = 'T';
  calendar.name = "Terminkalender";
  calendar.title = "Termine";
  // The three codes are those of the E categories below, where their captions stand; the names
  // here are empty.
  calendar.databases = {{"KON", "", 0, 0}, {"SPT", "", 0, 0}, {"POT", "", 0, 0}};
  c.sources.push_back(calendar);
  c.categories = {{'E', "KON", "Konzerte", 3},       {'E', "SPT", "Sportereignisse", 2},
                  {'E', "POT", "Politische Termine", 1}, {'V', "MES", "Messe", 2},
                  {'V', "KONZ", "Konzert", 1},       {'R', "BY", "Bayern", 1},
                  {'R', "BE", "Berlin", 2},          {'R', "NRW", "Nordrhein-Westfalen", 3},
                  {'B', "IT", "Informationstechnik", 1}, {'B', "AUTO", "Fahrzeugbau", 2},
                  {'S', "TIX", "Ticketverkauf", 1}};
  // Codes of the newspapers and companies added above; a new one there has to be named here too to
  // reach its cross bundle.
  const std::vector<std::string> papers = {"FTB", "SDR", "NWZ"}, companies = {"HREG", "BIL"};
  c.groups = EditionBundles(
      {Group("Deutschsprachige Agenturen", german), Group("Englischsprachige Agenturen", english)},
      {Group("Agenturen", agencies), Group("Zeitungen", papers), Group("Firmendaten", companies)});
  c.groups.insert(c.groups.end(), {
      Group("Agenturverkettungen", {}, "", {Group("Deutsche Dienste", german)}),
      Group("Neue Quellen", {"NWZ", "BIL"}),
      Group("Bildähnlichkeitsquellen", english),
      Group("TopBegriffe/Personen Quellen", german),
      Group("ZAV Externe Suche Test", {"HREG"}),
      Group("Bilderkette Quellen", {"AFP"}),
  });
  CommonParts(c);
  // The message form: fewer than five value lists, so it is filled in as a
  // form (a date range, a title text and a choice of agencies) before it searches.
  std::vector<std::pair<std::string, std::string>> agencyValues;
  // Only agencies are offered, in the order of c.sources; newspapers, companies and the calendar
  // drop out.
  for (const CatalogueSource& source : c.sources)
    if (std::find(agencies.begin(), agencies.end(), source.code) != agencies.end())
      agencyValues.emplace_back(source.code, source.name);
  c.fields.push_back({"QUELLE", "Agentur", "T", 10, kFormFieldGroup, agencyValues, {6}});
  // DATUM and TITEL now stand twice in the fields; the group kFormFieldGroup tells these from the
  // ones of CommonParts.
  c.fields.push_back({"DATUM", "Datum", "N", 30, kFormFieldGroup, {}, {1}});
  c.fields.push_back({"TITEL", "Titel", "T", 20, kFormFieldGroup, {}, {4}});
  c.vdUsers = {{"demo", ""}, {"redaktion1", ""}, {"praktikant", "20250101"}};
  c.vdCustomer = "Demo-Redaktion";
  c.pexSenders = {"PRESSESTELLE-A", "PRESSESTELLE-B"};
  return c;
}

CatalogueContent BulkCatalogue(int sources, int groups) {
  CatalogueContent c;
  // At least one bundle, since the loop below takes the source number modulo the bundle count.
  std::vector<CatalogueGroup> bundles(static_cast<std::size_t>(std::max(groups, 1)));
  char buffer[32];
  for (std::size_t g = 0; g < bundles.size(); ++g) {
    std::snprintf(buffer, sizeof buffer, "Gruppe %03zu", g + 1);
    bundles[g].name = buffer;
  }
  std::vector<std::string> all;
  for (int i = 0; i < sources; ++i) {
    std::snprintf(buffer, sizeof buffer, "Q%05d", i + 1);
    // Types alternate: Q00001 has index 0 and gets I, Q00002 gets D.
    CatalogueSource source = Agency(buffer, std::string("Nachrichtenquelle ") + buffer, i % 2 ? 'D' : 'I');
    source.serviceSections = {{"SRV", "Servicemeldungen", 5, 'I'}};
    // Sources are dealt out in turn: five over two groups put Q00001, Q00003 and Q00005 in Gruppe
    // 001, Q00002 and Q00004 in Gruppe 002. With more groups than sources the last ones stay
    // empty.
    bundles[static_cast<std::size_t>(i) % bundles.size()].sources.push_back(buffer);
    all.push_back(buffer);
    c.sources.push_back(std::move(source));
  }
  // The same bundles serve as agency and cross groups, so each one is held four times across both
  // editions.
  c.groups = EditionBundles(bundles, bundles);
  c.groups.push_back(Group("Agenturverkettungen", {}, "", {Group("Alle", all)}));
  CommonParts(c);
  return c;
}

} // namespace zav::server
