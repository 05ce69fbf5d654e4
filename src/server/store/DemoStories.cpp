/*
 * Builds a fixed set of demo messages and, on request, the marked-up text or HTML page that goes
 * with one of them. DemoStories assembles the messages through Make, which stores a plain version
 * of the text and the attribute "DEMOTEXT=" with the key of an entry in DemoTexts. DemoMarkupText
 * and DemoHtmlText go the other way: FindText reads that attribute back and finds the entry again,
 * so a message carries no markup itself. Search words come out of SearchTermWords and are put
 * between codes by MarkSearchHits, which knows the same codes and tags that PlainOf strips.
 */
#include "server/store/DemoStories.h"

#include "server/store/DemoPdf.h"
#include "server/store/NewsStore.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace zav::server {
namespace {

// The markup's code mark ("¿") in UTF-8, and its meta blocks.
const std::string kCode = "\xC2\xBF";
// Ends before the attributes and the ">", so that one comparison recognises a tag whatever
// attributes follow.
const std::string kMetaOpen = "<zavmeta";
const std::string kMetaClose = "</zavmeta>";

// The mark takes two bytes and the callers pass two characters, such as "F1". PlainOf and
// MarkSearchHits rely on that length and treat a code as four bytes.
std::string Code(const char* code) { return kCode + code; }
// The attributes go in unescaped and must not contain ">": PlainOf and MarkSearchHits take the
// first ">" after "<zavmeta" as the end of the tag.
std::string Meta(const std::string& attributes, const std::string& text) {
  return "<zavmeta " + attributes + ">" + text + kMetaClose;
}

// The key is what ties an entry to its message: Make writes it into the attributes and FindText
// looks for it there.
struct DemoText {
  std::string key;
  std::string markup; // the text after the title, in the markup
  std::string html;   // the body of the message's own HTML page ("" none)
};

// Shared by the three "haushalt" messages, so that their titles are the same byte for byte.
const std::string kStoryTitle = "Berlin: Bundestag berät Haushalt 2027";

// Builds the whole list anew on each call. Entries are found by key, so their order is free, but a
// key must be spelled as in the Make call that uses it.
std::vector<DemoText> DemoTexts() {
  std::vector<DemoText> texts;
  texts.push_back({"haushalt-1",
                   "Berlin (DPA) - Der Bundestag hat die Beratungen über den Haushalt 2027 aufgenommen. " +
                       Code("F1") + "Die Koalition will die Neuverschuldung senken." + Code("F0") +
                       "\nDie Opposition kritisiert die Kürzungen bei der Bahn.",
                   ""});
  texts.push_back({"haushalt-2",
                   "Berlin (DPA) - In der zweiten Lesung des Haushalts 2027 hat der Finanzminister die "
                   "Schuldenbremse verteidigt.\nDie Abstimmung folgt am Freitag.",
                   ""});
  texts.push_back({"haushalt-3",
                   "Berlin (DPA) - Der Bundestag hat den Haushalt 2027 beschlossen. Für den Entwurf stimmten "
                   "401 Abgeordnete.\nDer Bundesrat berät im Dezember.",
                   ""});
  texts.push_back({"einzeln",
                   "Hamburg (DPA) - Der Hafen meldet für das dritte Quartal einen neuen Umschlagrekord.\n"
                   "Zu dieser Meldung gibt es keine weiteren Meldungen.",
                   ""});
  // Here the visible text and a tag's value can differ: the last tag has the value
  // "WI/WI-ENE/WI-ENE-WIND" around the text "Wirtschaft/Energie/Windkraft". PlainOf keeps the text
  // between the tags and drops the value with the other attributes.
  texts.push_back(
      {"energie",
       "München (DPA) - Die " +
           Meta("typ=\"AGENTUR\" field=\"\" value=\"Stadtwerke München\"", "Stadtwerke München") +
           " investieren bis 2030 rund zwei Milliarden Euro in " + Code("S1") + "Windenergie" + Code("S0") +
           ". Oberbürgermeister " + Meta("typ=\"CROSSRE\" value=\"Dieter Reiter\"", "Dieter Reiter") +
           " sprach von einem Beitrag zum " + Code("C1") + "Klimaschutz" + Code("C0") + ".\n" +
           "Der größte Teil fließt in den " +
           Meta("typ=\"KETTE\" kettentyp=\"0\" value=\"Windpark Nordsee\"", "Windpark Nordsee") +
           ", an dem sich auch " + Meta("typ=\"AGENTUR\" value=\"Rhein & Ruhr Energie\"", "Rhein & Ruhr Energie") +
           " beteiligt.\nRessort: " +
           Meta("typ=\"AGENTUR\" field=\"RE\" value=\"WI/WI-ENE/WI-ENE-WIND\" seperator=\"/\"",
                "Wirtschaft/Energie/Windkraft") +
           "\n\nAnfragen an presse@swm-demo.example oder unter https://www.swm-demo.example/wind ; "
           "ältere Unterlagen liegen unter file:///etc/passwd (wird nicht geöffnet).",
       ""});
  // The one entry with an HTML body. DemoHtmlText passes it on unchanged, including the table, the
  // link, the image from another host and the script.
  texts.push_back(
      {"festspiele",
       "Salzburg (DPA) - Die Festspiele haben ihr Programm für den Sommer vorgestellt.\n"
       "Auf dem Spielplan stehen zwölf Opern und dreißig Konzerte.",
       "<h2>Programm der Festspiele</h2>\n<p>Die Festspiele haben ihr Programm für den Sommer vorgestellt. "
       "Auf dem Spielplan stehen <b>zwölf Opern</b> und <i>dreißig Konzerte</i>.</p>\n"
       "<table border=\"1\" cellpadding=\"4\"><tr><th>Sparte</th><th>Aufführungen</th></tr>"
       "<tr><td>Oper</td><td>12</td></tr><tr><td>Konzert</td><td>30</td></tr>"
       "<tr><td>Schauspiel</td><td>8</td></tr></table>\n"
       "<p>Karten unter <a href=\"https://www.festspiele-demo.example/karten\">festspiele-demo.example</a>.</p>\n"
       "<p><img src=\"http://203.0.113.7/banner.png\" alt=\"(Bild eines fremden Servers)\"></p>\n"
       "<script>document.title = 'Skript ausgeführt';</script>\n"});
  texts.push_back({"bericht",
                   "Frankfurt (DPA) - Der Konzern hat seinen Geschäftsbericht veröffentlicht. Der Bericht liegt "
                   "der Meldung als PDF-Dokument mit drei Seiten bei.",
                   ""});
  texts.push_back({"gutachten",
                   "Stuttgart (DPA) - Das Gutachten zur Verkehrsplanung liegt vor. Das beigefügte PDF-Dokument "
                   "ist mit einem Kennwort geschützt.",
                   ""});
  texts.push_back({"studien",
                   "Berlin (DPA) - Das Institut bietet seine beiden Studien zur Wohnungsnot an. Jede der zwei "
                   "PDF-Dateien wird einzeln berechnet.",
                   ""});
  texts.push_back({"konzert",
                   "Köln (DPA) - Das Orchester hat den Mitschnitt seines Neujahrskonzerts veröffentlicht. Die "
                   "Aufnahme liegt der Meldung bei und ist auf Bestellung erhältlich.",
                   ""});
  texts.push_back({"statistik",
                   "Wiesbaden (DPA) - Das Statistische Amt hat sein Jahrbuch mit fünfzig Seiten Tabellen "
                   "veröffentlicht; ein Tabellenanhang liegt als zweites PDF-Dokument bei.",
                   ""});
  return texts;
}

// Returns a pointer into a list that is built on the first call and then lives until the program
// ends, so callers may keep it. A message without the attribute, or with a key that has no entry,
// gives null.
const DemoText* FindText(const NewsDocument& d) {
  static const std::vector<DemoText> texts = DemoTexts();
  for (const std::string& attribute : d.attributes) {
    if (!attribute.starts_with("DEMOTEXT=")) continue;
    // 9 is the length of "DEMOTEXT=", so "DEMOTEXT=energie" leaves "energie".
    const std::string key = attribute.substr(9);
    for (const DemoText& text : texts)
      if (text.key == key) return &text;
  }
  return nullptr;
}

// The text without the markup: codes and meta tags out, meta values kept.
std::string PlainOf(const std::string& markup) {
  std::string plain;
  for (std::size_t i = 0; i < markup.size();) {
    // The length check keeps the skip inside the text: a mark with fewer than two bytes after it
    // is no code and is copied like other text.
    if (markup.compare(i, kCode.size(), kCode) == 0 && i + kCode.size() + 2 <= markup.size()) {
      i += kCode.size() + 2;
    } else if (markup.compare(i, kMetaOpen.size(), kMetaOpen) == 0) {
      const std::size_t end = markup.find('>', i);
      // A tag that is never closed by ">" swallows the rest of the text.
      i = end == std::string::npos ? markup.size() : end + 1;
    } else if (markup.compare(i, kMetaClose.size(), kMetaClose) == 0) {
      i += kMetaClose.size();
    } else {
      // Copies single bytes. Multi-byte characters still arrive whole, because their bytes follow
      // one another through this branch.
      plain += markup[i++];
    }
  }
  return plain;
}

// Fills the parts the demo messages have in common. The given attributes are appended after the
// language and the text key; attachments are added by the caller afterwards.
NewsDocument Make(const std::string& key, const std::string& title, const std::string& source,
                  const std::string& section, std::int64_t time, const std::vector<std::string>& extra) {
  NewsDocument d;
  d.timestamp = time;
  d.source = source;
  d.section = section;
  d.language = "de";
  d.title = title;
  // A key without an entry is no error: the text simply stays empty, as for the "video" message.
  for (const DemoText& text : DemoTexts())
    if (text.key == key) d.text = PlainOf(text.markup);
  // The first line serves as the preview. A text without a line break is taken whole, because find
  // then returns npos and substr stops at the end.
  d.preview = d.text.substr(0, d.text.find('\n'));
  d.preview2 = "Demo";
  d.attributes = {"SPRACHE=de", "DEMOTEXT=" + key};
  d.attributes.insert(d.attributes.end(), extra.begin(), extra.end());
  return d;
}

// Bytes from 0x80 up are parts of multi-byte UTF-8 characters. Counting them as letters keeps a
// search word such as "Börse" in one piece instead of splitting it at the "ö".
bool IsWordByte(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

} // namespace

std::vector<NewsDocument> DemoStories(std::int64_t now) {
  std::vector<NewsDocument> stories;
  std::int64_t time = now;
  // Steps back an hour first and then returns the new time, so each call dates one message and the
  // calls must stay in list order. The first message uses now itself, "energie" gets now - 3600
  // and the last one, after eleven calls, now - 39600.
  auto next = [&] { return time -= 3600; };
  // The three "haushalt" messages are spread over the list, at now, seven hours and nine hours
  // before it, with the latest stage first.
  stories.push_back(Make("haushalt-3", kStoryTitle, "DPA", "POL", now, {"KETTENART=F"}));
  stories.push_back(Make("energie", "München: Stadtwerke investieren in Windenergie", "DPA", "WI", next(), {}));
  stories.push_back(Make("festspiele", "Salzburg: Festspiele stellen Programm vor", "DPA", "KUL", next(), {}));
  NewsDocument report = Make("bericht", "Frankfurt: Konzern legt Geschäftsbericht vor", "DPA", "WI", next(), {});
  // An attachment is its MIME type, its caption and its bytes. The 3 matches the "drei Seiten" the
  // message text announces, just as the 50 further down matches "fünfzig Seiten", so text and
  // number change together.
  report.pictures.push_back({"application/pdf", "Geschäftsbericht (PDF)", MakeNumberedDemoPdf("Geschäftsbericht", 3)});
  // Moved, not copied, since the message now holds the bytes of a whole PDF; the variable is not
  // used afterwards.
  stories.push_back(std::move(report));
  NewsDocument opinion = Make("gutachten", "Stuttgart: Gutachten zur Verkehrsplanung", "DPA", "VM", next(), {});
  // Passes the password that the header publishes, in keeping with a text that calls the document
  // password-protected.
  opinion.pictures.push_back(
      {"application/pdf", "Gutachten (PDF, geschützt)", MakeNumberedDemoPdf("Gutachten", 2, kDemoPdfPassword)});
  stories.push_back(std::move(opinion));
  NewsDocument yearbook = Make("statistik", "Wiesbaden: Statistisches Jahrbuch erschienen", "DPA", "VM", next(), {});
  yearbook.pictures.push_back({"application/pdf", "Jahrbuch (PDF)", MakeNumberedDemoPdf("Jahrbuch", 50)});
  yearbook.pictures.push_back({"application/pdf", "Tabellenanhang (PDF)", MakeNumberedDemoPdf("Tabellenanhang", 2)});
  stories.push_back(std::move(yearbook));
  // DemoTexts has no entry for "video", so text and preview are empty and DemoMarkupText and
  // DemoHtmlText return nothing for this message.
  NewsDocument video = Make("video", "Hamburg: Hafen zeigt neue Containerbrücke im Video", "DPA", "WI", next(), {});
  // The bytes of a "video/url" attachment are the address, not the film. It has no scheme, and
  // names under .invalid are reserved and never resolve.
  const std::string address = "//video.zav.invalid/hafen/containerbruecke.mp4";
  video.pictures.push_back({"video/url", "Video: Die neue Brücke", {address.begin(), address.end()}});
  // An HTML attachment, which is separate from the message's own page that DemoHtmlText delivers.
  const std::string page = "<html><body><h1>Containerbrücke</h1><p>Daten und Maße.</p></body></html>";
  video.pictures.push_back({"text/html", "Hintergrund (HTML)", {page.begin(), page.end()}});
  stories.push_back(std::move(video));
  stories.push_back(Make("haushalt-2", kStoryTitle, "DPA", "POL", next(), {"KETTENART=F"}));
  stories.push_back(Make("einzeln", "Hamburg: Hafen meldet Umschlagrekord", "DPA", "WI", next(), {"KETTENART=F"}));
  stories.push_back(Make("haushalt-1", kStoryTitle, "DPA", "POL", next(), {"KETTENART=F"}));
  // Each of this story's PDFs is bought on its own: a viewer never pages from one into the other.
  NewsDocument studies =
      Make("studien", "Berlin: Institut bietet Studien zur Wohnungsnot an", "DPA", "WI", next(), {"ATTACHMENT_PRICED_SEPERATLY=1"});
  studies.pictures.push_back({"application/pdf", "Studie 1 (PDF)", MakeNumberedDemoPdf("Studie eins", 2)});
  studies.pictures.push_back({"application/pdf", "Studie 2 (PDF)", MakeNumberedDemoPdf("Studie zwei", 2)});
  stories.push_back(std::move(studies));
  // A recording the user may not hear in full: the attachment pane offers its order form.
  NewsDocument concert = Make("konzert", "Köln: Orchester veröffentlicht Konzertmitschnitt", "DPA", "KUL", next(), {});
  // The bytes begin like an MP3 file with an ID3 tag but hold no sound.
  const std::string recording = "ID3 demo recording";
  concert.pictures.push_back({"audio/mpeg", "Mitschnitt des Neujahrskonzerts", {recording.begin(), recording.end()}});
  stories.push_back(std::move(concert));
  return stories;
}

// Hands over all messages in one call, newest first as DemoStories orders them.
void AddDemoStories(CNewsStore& store, std::int64_t now) {
  std::vector<NewsDocument> stories = DemoStories(now);
  store.Insert(stories);
}

// The text comes from the entry and the title from the message. Both are joined before marking, so
// hits in the title are found too: "haushalt" turns "berät Haushalt 2027" into "berät
// ¿H1Haushalt¿H0 2027". A search term without words leaves the text unmarked.
std::optional<std::string> DemoMarkupText(const NewsDocument& d, const std::string& searchTerm) {
  const DemoText* text = FindText(d);
  if (!text) return std::nullopt;
  return MarkSearchHits(BoldTitle(d.title) + "\n\n" + text->markup, SearchTermWords(searchTerm));
}

std::optional<std::string> DemoHtmlText(const NewsDocument& d) {
  const DemoText* text = FindText(d);
  if (!text || text->html.empty()) return std::nullopt;
  // The entry holds only the inside of the body, so the frame is added here. It declares UTF-8
  // because the texts contain umlauts in that encoding.
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Demo</title></head>\n<body>\n" + text->html +
         "</body></html>\n";
}

std::string BoldTitle(const std::string& title) { return Code("F1") + title + Code("F0"); }

// Collects letters, digits and "=" into a word and ends it at any other byte. "TI=Haushalt UND
// Bahn*" gives "TI=Haushalt", cut to "Haushalt", then "UND", which is dropped, then "Bahn", ended
// by the "*". Order and repetitions are kept.
std::vector<std::string> SearchTermWords(const std::string& term) {
  static const std::vector<std::string> kOperators = {"UND", "ODER", "NICHT", "AND", "OR", "NOT"};
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    // Everything up to the first "=" is the field name. "TI=" alone leaves an empty word, which is
    // dropped below.
    const std::size_t eq = word.find('=');
    if (eq != std::string::npos) word.erase(0, eq + 1);
    // Only this copy is put in capitals, so "und" is recognised as an operator while other words
    // keep the spelling of the search term.
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!word.empty() && std::find(kOperators.begin(), kOperators.end(), upper) == kOperators.end())
      words.push_back(word);
    word.clear();
  };
  for (char c : term) {
    if (IsWordByte(static_cast<unsigned char>(c)) || c == '=') word += c;
    else flush();
  }
  // The last word has no separator after it and would be lost without this call; on an empty word
  // it does nothing.
  flush();
  return words;
}

// Walks through the text once and copies it, adding codes around the hits. The words must not be
// empty, as SearchTermWords ensures: an empty one would match without moving the position on.
std::string MarkSearchHits(const std::string& text, const std::vector<std::string>& words) {
  if (words.empty()) return text;
  // Compares byte by byte, so a match has the same number of bytes as the word and the caller can
  // add word.size() to reach its end.
  auto equalsAt = [&](std::size_t at, const std::string& word) {
    if (at + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
        return false;
    return true;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // Copies a code as one unit of four bytes, so that its letter and digit are never compared
    // with a search word.
    if (text.compare(i, kCode.size(), kCode) == 0 && i + kCode.size() + 2 <= text.size()) {
      out.append(text, i, kCode.size() + 2);
      i += kCode.size() + 2;
      continue;
    }
    if (text.compare(i, kMetaOpen.size(), kMetaOpen) == 0) { // a tag's attributes stay as they are
      // A tag without ">" extends to the last byte: npos is larger than size() - 1, so min picks
      // the latter. The text is not empty here, so the subtraction cannot wrap.
      const std::size_t end = std::min(text.find('>', i), text.size() - 1);
      out.append(text, i, end + 1 - i);
      i = end + 1;
      continue;
    }
    const bool wordStart = i == 0 || !IsWordByte(static_cast<unsigned char>(text[i - 1]));
    bool marked = false;
    for (const std::string& word : words) {
      const std::size_t end = i + word.size();
      // The byte after the match must not continue the word. With the words "Haus" and "Haushalt",
      // "Haus" fails on the text "Haushalt" because an "h" follows, and the loop goes on to
      // "Haushalt".
      if (!wordStart || !equalsAt(i, word) || (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))))
        continue;
      // Takes the hit from the text and not from the search word, so the message keeps its own
      // capitals.
      out += Code("H1") + text.substr(i, word.size()) + Code("H0");
      i = end;
      marked = true;
      // The first word that fits wins, so a hit is marked once even if the list names the word
      // twice.
      break;
    }
    if (!marked) out += text[i++];
  }
  return out;
}

} // namespace zav::server
