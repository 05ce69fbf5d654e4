#include "server/store/CorpusGenerator.h"

#include "server/store/PlaceCoordinates.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string>

namespace zav::server {
namespace {

// splitmix64: a small, fast generator that is the same on every platform.
class CMix {
 public:
  explicit CMix(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  template <typename T, size_t N>
  const T& Pick(const std::array<T, N>& items) { return items[Next() % N]; }

 private:
  std::uint64_t m_state;
};

constexpr std::array<const char*, 16> kGermanSubjects = {
    "Die Bundesregierung", "Der Stadtrat",   "Die Zentralbank",  "Der Verband",
    "Die Opposition",      "Das Klimainstitut", "Die Gewerkschaft", "Der Autobauer",
    "Die Polizei",         "Der Bundestag",  "Die Landesregierung", "Der Fußballverein",
    "Die Universität",     "Das Museum",     "Die Bahn",         "Der Energiekonzern"};
constexpr std::array<const char*, 12> kGermanVerbs = {
    "kündigt an",   "kritisiert",  "begrüßt",     "plant",     "verschiebt", "prüft",
    "bestätigt",    "lehnt ab",    "fordert",     "beschließt", "meldet",    "untersucht"};
constexpr std::array<const char*, 16> kGermanObjects = {
    "neue Klimaziele",       "höhere Löhne",         "den Haushaltsentwurf",  "die Zinswende",
    "ein Tempolimit",        "den Ausbau der Windkraft", "mehr Personal",     "die Steuerreform",
    "den Streik",            "eine Rekordbilanz",    "die Fusion",            "den Neubau des Bahnhofs",
    "schärfere Kontrollen",  "die Ausstellung",      "den Trainerwechsel",    "Entlastungen für Familien"};
constexpr std::array<const char*, 10> kGermanPlaces = {"Berlin", "Hamburg", "München", "Köln",    "Frankfurt",
                                                       "Leipzig", "Dresden", "Stuttgart", "Bremen", "Hannover"};

constexpr std::array<const char*, 16> kEnglishSubjects = {
    "The government",   "The city council", "The central bank", "The trade association",
    "The opposition",   "The climate institute", "The union",     "The carmaker",
    "Police",           "Parliament",       "The regional government", "The football club",
    "The university",   "The museum",       "The railway operator", "The energy company"};
constexpr std::array<const char*, 12> kEnglishVerbs = {
    "announces",  "criticises", "welcomes", "plans",   "postpones", "reviews",
    "confirms",   "rejects",    "demands",  "approves", "reports",  "investigates"};
constexpr std::array<const char*, 16> kEnglishObjects = {
    "new climate targets",   "higher wages",       "the draft budget",     "a turn in interest rates",
    "a speed limit",         "more wind power",    "more staff",           "the tax reform",
    "the strike",            "record results",     "the merger",           "the new station building",
    "stricter controls",     "the exhibition",     "a change of coach",    "relief for families"};
constexpr std::array<const char*, 10> kEnglishPlaces = {"London", "Paris",  "Brussels", "Washington", "Geneva",
                                                        "Vienna", "Madrid", "Rome",     "Dublin",     "Oslo"};

// Invented people the messages quote; each message names one or two.
constexpr std::array<const char*, 12> kGermanPersons = {
    "Anna Berger",  "Jonas Keller",   "Miriam Voss",   "Tobias Lind",   "Clara Hofmann", "Felix Brandt",
    "Lena Schuster", "Paul Mertens",  "Sophie Krämer", "Lukas Engel",   "Nora Falk",     "David Roth"};
constexpr std::array<const char*, 12> kEnglishPersons = {
    "Emma Clarke",  "Oliver Grant",   "Grace Whitmore", "Henry Sloane", "Alice Dunmore", "Samuel Price",
    "Ruby Hartley", "Jack Ellison",   "Chloe Barrett",  "Leo Fairfax",  "Ivy Sutton",    "Noah Kendrick"};

constexpr std::array<const char*, 6> kGermanFiller = {
    "Nach Angaben von Beobachtern ist mit einer raschen Entscheidung nicht zu rechnen.",
    "Kritiker warnen vor den Folgen für Verbraucher und Unternehmen.",
    "Eine Sprecherin sagte, man werde die Lage in den kommenden Wochen neu bewerten.",
    "Die Reaktionen aus der Wirtschaft fielen gemischt aus.",
    "Experten rechnen mit weiteren Gesprächen bis zum Jahresende.",
    "Die Entscheidung gilt als wichtiges Signal für die Region."};
constexpr std::array<const char*, 6> kEnglishFiller = {
    "Observers do not expect a quick decision.",
    "Critics warn of the consequences for consumers and companies.",
    "A spokeswoman said the situation would be reassessed in the coming weeks.",
    "Reactions from business were mixed.",
    "Experts expect further talks before the end of the year.",
    "The decision is seen as an important signal for the region."};

std::int64_t TimeOf(const CorpusOptions& options, std::int64_t index) {
  const std::int64_t span = options.days * 86400;
  return options.firstTimestamp + (options.count > 0 ? span * index / options.count : 0);
}

// Room after a demo corpus's newest message for the messages of external
// providers, which follow it a second apart.
constexpr std::int64_t kNewestBeforeMade = 600;

// Every twentieth message is a newspaper article in two editions (the second
// the same story as the first), and the dated kinds beyond agency reports
// appear in between, each with the fields of its kind; agency reports carry word
// counts, priorities, chain kinds and ids now and then.
void AddKindFields(std::int64_t index, NewsDocument& d) {
  auto add = [&](const std::string& name, const std::string& value) { d.attributes.push_back(name + "=" + value); };
  const std::int64_t words = 1 + static_cast<std::int64_t>(std::count(d.text.begin(), d.text.end(), ' '));
  switch (index % 20) {
  case 3:
  case 4:
    d.kind = 'Z';
    d.variant = index % 20 == 3 ? "Nord" : "S\u00fcd";
    add("SEITE", std::to_string(1 + index % 24));
    add("LAENGE", std::to_string(10 + index % 90));
    add("MUTATION", d.variant);
    add("WORDCOUNT", std::to_string(words));
    add("PUBLIKATION", d.source + " Zeitung");
    return;
  case 9:
    d.kind = 'R';
    add("SEITE", std::to_string(1 + index % 12));
    add("LAENGE", std::to_string(5 + index % 40));
    add("MUTATION", "Gesamt");
    add("PRIO", "3");
    return;
  case 13:
    // An event with its start: the message's own date and time (DATUM),
    // so its row shows the time like any other; a date alone would make it
    // an all-day event, which a list shows without a time.
    d.kind = 'T';
    add("WOCHENTAG", "Termin");
    add("VERANSTALTUNGSART", "Pressekonferenz");
    return;
  case 15:
    // An agency report with an additional text and a second section. Not a
    // company record: those have no date of their own, and the message of an
    // agency's source would show in its lists without one.
    add("ZUSATZTEXT", "1");
    add("ZWEITRESSORT", d.section + " WI");
    return;
  case 17:
    d.kind = 'M';
    add("TYP", index % 40 == 17 ? "I" : "R");
    add("PRIO", "2");
    return;
  default:
    break;
  }
  add("WORDCOUNT", std::to_string(words));
  add("ORIGINALBILDID", std::to_string(d.number) + ":" + std::to_string(1 + index % 3));
  if (index % 7 == 0) add("PRIO", std::to_string(1 + index % 6));
  if (index % 11 == 0) add("KETTENART", index % 22 == 0 ? "K" : "F");
  if (index % 13 == 0) add("ZUSATZTEXT", "1");
  if (index % 5 == 1) add("ZWEITRESSORT", d.section);
}

} // namespace

CorpusOptions DatedBefore(std::int64_t madeAt, CorpusOptions options) {
  // The last message's place in the span, as TimeOf reckons it.
  const std::int64_t last = options.count > 0 ? options.days * 86400 * (options.count - 1) / options.count : 0;
  options.firstTimestamp = madeAt - kNewestBeforeMade - last;
  return options;
}

const std::vector<CorpusSource>& CorpusSources() {
  static const std::vector<CorpusSource> sources = {
      {"DPA", "Deutsche Nachrichtenagentur", "de"}, {"KNA", "Kirchliche Nachrichten", "de"},
      {"SID", "Sport-Informations-Dienst", "de"},   {"AFP", "Agence News International", "en"},
      {"RTR", "Wire Service English", "en"},
  };
  return sources;
}

const std::vector<CorpusSection>& CorpusSections() {
  static const std::vector<CorpusSection> sections = {
      {"POL", "Politik"}, {"WI", "Wirtschaft"}, {"SPO", "Sport"}, {"KUL", "Kultur"}, {"VM", "Vermischtes"},
  };
  return sections;
}

namespace {

// The one or two persons a message names, from a mix of their own so that
// the rest of the message stays as it was before messages named persons.
std::string PersonsOf(const CorpusOptions& options, std::int64_t index, bool german) {
  CMix mix(options.seed ^ (static_cast<std::uint64_t>(index) * 0x9FB21C651E98DF25ull) ^ 0x5E45ull);
  const auto& names = german ? kGermanPersons : kEnglishPersons;
  std::string persons = mix.Pick(names);
  if (mix.Next() % 3 == 0) {
    const std::string second = mix.Pick(names);
    if (second != persons) persons += ";" + second;
  }
  return persons;
}

// The message of the index as the mix makes it.
NewsDocument MixedMessage(const CorpusOptions& options, std::int64_t index) {
  CMix mix(options.seed ^ (static_cast<std::uint64_t>(index) * 0xD1B54A32D192ED03ull));
  const auto& sources = CorpusSources();
  const auto& sections = CorpusSections();
  const CorpusSource& source = sources[mix.Next() % sources.size()];
  const CorpusSection& section = sections[mix.Next() % sections.size()];
  const bool german = std::string(source.language) == "de";

  NewsDocument d;
  d.number = index + 1;
  d.timestamp = TimeOf(options, index);
  d.source = source.code;
  d.section = section.code;
  d.language = source.language;
  const std::string place = german ? mix.Pick(kGermanPlaces) : mix.Pick(kEnglishPlaces);
  const std::string subject = german ? mix.Pick(kGermanSubjects) : mix.Pick(kEnglishSubjects);
  const std::string verb = german ? mix.Pick(kGermanVerbs) : mix.Pick(kEnglishVerbs);
  const std::string object = german ? mix.Pick(kGermanObjects) : mix.Pick(kEnglishObjects);
  d.title = place + ": " + subject + " " + verb + " " + object;
  d.preview = place + " (" + d.source + ") - " + subject + " " + verb + " " + object + ".";
  d.preview2 = std::string(section.name) + ", " + place;
  d.text = d.preview;
  const int sentences = 3 + static_cast<int>(mix.Next() % 5);
  for (int i = 0; i < sentences; ++i) {
    d.text += " ";
    d.text += german ? mix.Pick(kGermanFiller) : mix.Pick(kEnglishFiller);
  }
  d.text += german ? " Meldung Nummer " : " Message number ";
  d.text += std::to_string(d.number) + ".";
  d.attributes = {std::string("SPRACHE=") + source.language, "ORT=" + place, std::string("RESSORTNAME=") + section.name,
                  "PERSON=" + PersonsOf(options, index, german)};
  d.attributes.push_back("GOOGLEMAPSURL=" + MapAddressOf(CoordinatesOf(place).value_or(GeoPoint{})));
  AddKindFields(index, d);
  if (options.pictureEvery > 0 && index % options.pictureEvery == 0)
    d.pictures.push_back(NewsPicture{"image/png", d.title, SamplePicturePng()});
  return d;
}

} // namespace

// The attributes of every mixed message before the fields of its kind:
// language, place, section name, persons and the place's map address.
constexpr std::size_t kBaseAttributes = 5;

NewsDocument GenerateMessage(const CorpusOptions& options, std::int64_t index) {
  if (index % 20 != 4) return MixedMessage(options, index);
  // The second edition of the article before it: the same story at its own time.
  NewsDocument d = MixedMessage(options, index - 1);
  d.number = index + 1;
  d.timestamp = TimeOf(options, index);
  d.attributes.resize(kBaseAttributes);
  AddKindFields(index, d);
  return d;
}

void GenerateCorpus(const CorpusOptions& options, std::int64_t batch,
                    const std::function<void(std::vector<NewsDocument>&)>& sink) {
  std::vector<NewsDocument> documents;
  for (std::int64_t i = 0; i < options.count; ++i) {
    documents.push_back(GenerateMessage(options, i));
    if (static_cast<std::int64_t>(documents.size()) >= batch) {
      sink(documents);
      documents.clear();
    }
  }
  if (!documents.empty()) sink(documents);
}

std::vector<std::uint8_t> SamplePicturePng() {
  // 1x1 pixel RGB PNG.
  static const std::vector<std::uint8_t> png = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53,
      0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
      0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E,
      0x44, 0xAE, 0x42, 0x60, 0x82};
  return png;
}

std::vector<NewsDocument> GenerateProviderMessages(const CorpusOptions& options, const std::string& code,
                                                   std::int64_t count) {
  std::vector<NewsDocument> messages;
  if (options.count <= 0 || count <= 0) return messages;
  count = std::min(count, options.count);
  std::int64_t at = GenerateMessage(options, options.count - 1).timestamp;
  for (std::int64_t i = 0; i < count; ++i) {
    NewsDocument message = GenerateMessage(options, i * options.count / count);
    message.number = 0; // the store numbers it after the corpus
    message.source = code;
    message.timestamp = ++at;
    messages.push_back(std::move(message));
  }
  return messages;
}

} // namespace zav::server
