// Hits against zavserver over loopback: messages of every record kind,
// imported with their fields, give each kind's typed members and message
// number; the message text comes once per format and meta mode and marks the
// message read in every list of the sign-in and, through the server, in the
// next one; a hit held after its list and the sign-in went answers from what
// it holds.
#include "../search/SearchSessionFixture.h"

#include "HitReads.h"
#include "middleware/hits/Treffer.h"
#include "server/protocol/FaultSwitches.h"

#include <fstream>
#include <future>
#include <map>

namespace {

using namespace searchtest;
using namespace hittest;

// One message per kind, all with the word "Kindprobe"; FALL names the case.
constexpr const char* kMessages = R"([
 {"time": "2024-03-01T08:00:00Z", "title": "Kindprobe Agentur", "text": "Zeile eins\nZeile zwei", "kind": "A",
  "fields": {"FALL": "A", "PRIO": "B", "KETTENART": "F", "TYP": "B", "EMAILID": "e1", "ZUSATZTEXT": "1",
             "WORDCOUNT": "42", "NEVO_LAST_MOD_DATE": "20240301101500", "SEITE": "5", "MUTATION": "X",
             "ZWEITRESSORT": "P Q"}},
 {"time": "2024-03-01T09:00:00Z", "title": "Kindprobe Zeitung", "text": "Artikel", "kind": "Z", "variant": "Nord",
  "fields": {"FALL": "Z", "SEITE": "7", "LAENGE": "30", "MUTATION": "Nord", "WORDCOUNT": "300", "PRIO": "1",
             "TYP": "G", "TERMIN_IDS": "4"}},
 {"time": "2024-03-01T09:30:00Z", "title": "Kindprobe Zeitung", "text": "Artikel", "kind": "Z", "variant": "S\u00fcd",
  "fields": {"FALL": "Z2", "SEITE": "9", "MUTATION": "S\u00fcd"}},
 {"time": "2024-03-01T10:00:00Z", "title": "Kindprobe Weitere", "text": "Weiteres", "kind": "R",
  "fields": {"FALL": "R", "MELDUNGSNR": "wei-0815", "PRIO": "3", "SEITE": "2", "LAENGE": "12", "MUTATION": "Gesamt",
             "WORDCOUNT": "9", "KETTENART": "K"}},
 {"time": "2024-03-01T11:00:00Z", "title": "Kindprobe Aufgabe", "text": "Aufgabe", "kind": "M",
  "fields": {"FALL": "M", "PRIO": "2", "TYP": "I", "KETTENART": "K", "ZWEITRESSORT": "X", "ZUSATZTEXT": "1"}},
 {"time": "2024-03-01T12:00:00Z", "title": "Kindprobe Termin", "text": "Termin", "kind": "T",
  "fields": {"FALL": "T", "DATUM": "20240305", "PRIO": "1", "ZUSATZTEXT": "01", "ZWEITRESSORT": "T1"}},
 {"time": "2024-03-01T13:00:00Z", "title": "Kindprobe Firma", "text": "Firma <b>&</b>", "kind": "F",
  "fields": {"FALL": "F", "ZUSATZTEXT": "1", "ZWEITRESSORT": "A B", "PRIO": "1", "WORDCOUNT": "5"}}
])";

void ImportKinds(zav::server::ServerOptions& options) {
  const std::string file = std::filesystem::path(options.storePath).parent_path() / "kinds.json";
  std::ofstream(file) << kMessages;
  options.imports.push_back(file);
}

struct Members {
  PrioLevel prio;
  trefferTyp typ;
  char kettenart;
  const char16_t *seite, *mutation;
  LONG laenge, wordCount, zusatztext;
  const char16_t* zweitRessort;
  // "day.month hour:minute name", empty for none; a date alone has no time of day (-1).
  const char16_t *time, *lastModified;
};

CString TimeText(IZavSuchzeit* time) {
  if (!time) return {};
  LONG day = 0, month = 0, hour = 0, minute = 0;
  CComBSTR name;
  time->get_m_Tag(&day);
  time->get_m_Monat(&month);
  time->get_m_Stunde(&hour);
  time->get_m_Minute(&minute);
  time->get_m_Name(&name);
  CString text = CString::Formatted(u"%d.%d %d:%d", int(day), int(month), int(hour), int(minute));
  if (name.Length()) text += CString(u" ") + CString(zav::com::BstrView(name));
  return text;
}

class HitKindsTest : public CSearchSessionTest {
 protected:
  HitKindsTest() : CSearchSessionTest("", ImportKinds) {}

  // The hits of a search for the word, by their case name.
  std::map<CString, CComPtr<IZavTreffer>> HitsByCase(IZavSuche* suche) {
    std::map<CString, CComPtr<IZavTreffer>> hits;
    for (LONG i = 0; i < Hits(suche); ++i) {
      CComPtr<IZavTreffer> hit;
      EXPECT_EQ(suche->get_m_Treffer(i, 0, &hit), S_OK);
      if (hit) hits[dynamic_cast<CTreffer*>(hit.get())->Field(u"FALL")] = hit;
    }
    return hits;
  }
  CComPtr<IZavSuche> SearchKinds() {
    CComPtr<IZavRechercheAgentur> session = Create();
    return Search(session, Template(session, u"Kindprobe"));
  }
};

TEST_F(HitKindsTest, EachRecordKindGivesItsTypedMembers) {
  CComPtr<IZavSuche> suche = SearchKinds();
  ASSERT_TRUE(suche);
  auto hits = HitsByCase(suche);
  const std::map<CString, Members> expected = {
      {u"A", {Blitz, EMail, 'F', u"", u"", 0, 42, 1, u"P Q", u"1.3 8:0", u"1.3 10:15"}},
      {u"Z", {Normal, Grafik, static_cast<char>(176), u"7", u"Nord", 30, 300, 0, u"", u"1.3 9:0", u"1.3 9:0"}},
      {u"R", {Eilt, text, 'K', u"2", u"Gesamt", 12, 0, 0, u"", u"1.3 10:0", u"1.3 10:0"}},
      {u"M", {Vorrang, ZorbTaskInfo, 0, u"", u"", 0, 0, 1, u"", u"1.3 11:0", u"1.3 11:0"}},
      {u"T", {Normal, text, 0, u"", u"", 0, 0, 0, u"T1", u"5.3 -1:-1 GANZT\u00C4GIG", u"5.3 -1:-1"}},
      {u"F", {Normal, text, 0, u"", u"", 0, 0, 1, u"A B", u"", u""}},
  };
  for (const auto& [name, m] : expected) {
    SCOPED_TRACE(name.ToUtf8());
    ASSERT_TRUE(hits.count(name));
    IZavTreffer* hit = hits[name];
    EXPECT_EQ(Value(hit, &IZavTreffer::get_m_Prio), m.prio);
    EXPECT_EQ(Value(hit, &IZavTreffer::get_m_Typ), m.typ);
    EXPECT_EQ(Value(hit, &IZavTreffer::get_m_Kettenart), m.kettenart);
    EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Seite), CString(m.seite));
    EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Mutation), CString(m.mutation));
    EXPECT_EQ(Value(hit, &IZavTreffer::get_m_Laenge), m.laenge);
    EXPECT_EQ(Value(hit, &IZavTreffer::get_m_WordCount), m.wordCount);
    EXPECT_EQ(Value(hit, &IZavTreffer::get_m_Zusatztext), m.zusatztext);
    EXPECT_EQ(Text(hit, &IZavTreffer::get_m_ZweitRessort), CString(m.zweitRessort));
    CComPtr<IZavSuchzeit> time, lastModified;
    EXPECT_EQ(hit->get_m_Time(&time), S_OK);
    EXPECT_EQ(hit->get_m_LastModifiedTime(&lastModified), S_OK);
    EXPECT_EQ(TimeText(time).ToUtf8(), CString(m.time).ToUtf8());
    EXPECT_EQ(TimeText(lastModified).ToUtf8(), CString(m.lastModified).ToUtf8());
  }
  // Each hit's message number is the one the server numbered it with, unless
  // the message brought its own.
  for (const auto& [name, hit] : hits) {
    SCOPED_TRACE(name.ToUtf8());
    const CString number = Text(hit, &IZavTreffer::get_m_Meldungsnummer);
    if (name == u"R") {
      EXPECT_EQ(number, u"wei-0815");
    } else {
      EXPECT_FALSE(number.IsEmpty());
      EXPECT_EQ(number, Text(hit, &IZavTreffer::get_m_MeldungsKey));
    }
    EXPECT_EQ(dynamic_cast<CTreffer*>(hit.get())->Meldungsnummer(), number) << "the similar search's description";
  }
  // The kind letter, the column texts and the edition as the server sent them.
  EXPECT_FALSE(Text(hits[u"A"], &IZavTreffer::get_m_Spaltenheader).IsEmpty());
  EXPECT_EQ(Value(hits[u"Z2"].p, &IZavTreffer::get_m_NrOfMutationNames), 1);
  CComBSTR edition;
  EXPECT_EQ(hits[u"Z2"]->get_m_MutationName(0, &edition), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(edition)), u"S\u00fcd");
}

TEST_F(HitKindsTest, TheTextComesOncePerFormatAndMarksTheMessageReadHereAndOnTheServer) {
  CComPtr<IZavSuche> suche = SearchKinds(), again = SearchKinds();
  ASSERT_TRUE(suche && again);
  auto hits = HitsByCase(suche);
  auto others = HitsByCase(again);
  IZavTreffer* agency = hits[u"A"];
  ASSERT_TRUE(agency && others[u"A"]);
  EXPECT_NE(agency, others[u"A"].p) << "two lists, two hit objects of one message";
  EXPECT_EQ(Value(others[u"A"].p, &IZavTreffer::get_m_Gelesen), 0);

  const std::int64_t before = Calls("r_GetMeldung");
  const CString text = Text(agency, &IZavTreffer::get_m_Text);
  EXPECT_EQ(text.Left(42), u"\u00BFF1Kindprobe Agentur\u00BFF0\u00BFBR\u00BFBRZeile eins\u00BFBR");
  EXPECT_NE(text.Find(u"\u00BFBR---------------------------\u00BFBRQuelle: "), -1) << text.ToUtf8();
  EXPECT_EQ(Text(agency, &IZavTreffer::get_m_Text), text);
  EXPECT_EQ(Calls("r_GetMeldung"), before + 1);
  EXPECT_EQ(Value(others[u"A"].p, &IZavTreffer::get_m_Gelesen), 1) << "read in every list of the sign-in";

  // The HTML page keeps its line feeds and escapes the message's own text.
  IZavTreffer* firm = hits[u"F"];
  EXPECT_EQ(firm->put_m_MeldungsFormat(VollFormatHTML), S_OK);
  EXPECT_EQ(firm->put_m_MetaText(0), S_OK);
  const CString html = Text(firm, &IZavTreffer::get_m_Text);
  EXPECT_EQ(html.Left(15), u"<!DOCTYPE html>");
  EXPECT_NE(html.Find(u"Firma &lt;b&gt;&amp;&lt;/b&gt;"), -1) << html.ToUtf8();
  EXPECT_EQ(html.Find(u"\u00BFBR"), -1);
  EXPECT_EQ(Calls("r_GetMeldung"), before + 2);
  EXPECT_EQ(firm->put_m_MeldungsFormat(VollFormat), S_OK);
  EXPECT_EQ(Text(firm, &IZavTreffer::get_m_Text).Left(18), u"\u00BFF1Kindprobe Firma");
  EXPECT_EQ(Calls("r_GetMeldung"), before + 3) << "a format change empties the kept text";

  // The next sign-in learns from the server which messages this user read.
  suche.Release();
  again.Release();
  hits.clear();
  others.clear();
  SignInAgain();
  CComPtr<IZavSuche> later = SearchKinds();
  auto fresh = HitsByCase(later);
  EXPECT_EQ(Value(fresh[u"A"].p, &IZavTreffer::get_m_Gelesen), 1);
  EXPECT_EQ(Value(fresh[u"F"].p, &IZavTreffer::get_m_Gelesen), 1);
  EXPECT_EQ(Value(fresh[u"R"].p, &IZavTreffer::get_m_Gelesen), 0);
}

// A text has a client of its own and belongs to the sign-in it is asked in:
// it does not wait for a search that holds the main client, a text the
// server refuses marks nothing read, and after the sign-out nothing is asked.
TEST_F(HitKindsTest, ATextGoesPastASearchMarksNothingReadWhenRefusedAndIsNotAskedAfterTheSignOut) {
  CComPtr<IZavSuche> suche = SearchKinds(), again = SearchKinds();
  ASSERT_TRUE(suche && again);
  auto hits = HitsByCase(suche);
  auto others = HitsByCase(again);
  ASSERT_TRUE(hits[u"A"] && hits[u"R"] && hits[u"F"] && others[u"A"]);

  {
    // The main client stays busy (a search on another thread holds it) while the text is asked for.
    const std::unique_lock busy = connection().HoldClient(&connection().m_Clients.research[0]->Client());
    auto text = std::async(std::launch::async, [hit = hits[u"F"]] { return Text(hit, &IZavTreffer::get_m_Text); });
    ASSERT_EQ(text.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the text waited for the search";
    EXPECT_FALSE(text.get().IsEmpty());
  }

  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_GetMeldung:1:Nicht jetzt").value());
  EXPECT_EQ(Text(hits[u"A"], &IZavTreffer::get_m_Text), u"");
  EXPECT_EQ(Value(hits[u"A"].p, &IZavTreffer::get_m_Gelesen), 0) << "refused: not read";
  EXPECT_EQ(Value(others[u"A"].p, &IZavTreffer::get_m_Gelesen), 0) << "nor in the sign-in's memory";
  server.Core().Faults().Clear();
  EXPECT_FALSE(Text(hits[u"A"], &IZavTreffer::get_m_Text).IsEmpty()) << "asked again, and given";
  EXPECT_EQ(Value(others[u"A"].p, &IZavTreffer::get_m_Gelesen), 1);

  // The list stays open over the sign-out; its hits ask the server nothing more.
  ErrorLevel level = None;
  ASSERT_EQ(connection().DisConnect(&level), S_OK);
  const std::int64_t texts = Calls("r_GetMeldung");
  EXPECT_EQ(Text(hits[u"R"], &IZavTreffer::get_m_Text), u"");
  EXPECT_EQ(Value(hits[u"R"].p, &IZavTreffer::get_m_Gelesen), 0);
  EXPECT_EQ(Calls("r_GetMeldung"), texts) << "no text request after the sign-out";
}

TEST_F(HitKindsTest, AHitHeldAfterItsListAndTheSignInAnswersSafely) {
  LONG locks = 0;
  {
    CComPtr<IZavTreffer> kept;
    {
      CComPtr<IZavSuche> suche = SearchKinds();
      kept = HitsByCase(suche)[u"R"];
    }
    ASSERT_TRUE(kept);
    ErrorLevel level = None;
    connection().DisConnect(&level);
    const std::int64_t texts = Calls("r_GetMeldung");
    EXPECT_EQ(Text(kept, &IZavTreffer::get_m_Titel), u"Kindprobe Weitere");
    EXPECT_EQ(Text(kept, &IZavTreffer::get_m_Text), u"");
    EXPECT_EQ(Value(kept.p, &IZavTreffer::get_m_Gelesen), 0);
    EXPECT_EQ(Text(kept, &IZavTreffer::get_m_Affinity), u"");
    EXPECT_EQ(Value(kept.p, &IZavTreffer::IsImageSimilarityPossible), 0);
    EXPECT_EQ(Calls("r_GetMeldung"), texts);
    locks = zav::com::Module().GetLockCount();
  }
  EXPECT_LT(zav::com::Module().GetLockCount(), locks) << "the hit went with its last holder";
}

} // namespace

namespace {

TEST_F(HitKindsTest, AMessageWatchedInItsListsSessionIsWatchedWithOneLoadOfTheItems) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Kindprobe"));
  ASSERT_TRUE(suche);
  auto hits = HitsByCase(suche);
  IZavTreffer* watched = hits[u"A"];
  ASSERT_TRUE(watched);
  EXPECT_EQ(Value(watched, &IZavTreffer::IsWatchThis), 0);
  auto scope = MakeSuchvorlage<CSuchvorlageCross>(&connection().m_TemplateHost);
  ASSERT_EQ(session->SaveWatchThis(dynamic_cast<CTreffer*>(watched)->GetTrefferIndex(), scope), S_OK);
  const std::int64_t loads = Calls("r_GetWatchThisInfo");
  EXPECT_EQ(Value(watched, &IZavTreffer::IsWatchThis), 1);
  EXPECT_EQ(Value(hits[u"R"].p, &IZavTreffer::IsWatchThis), 0);
  EXPECT_EQ(Value(hits[u"F"].p, &IZavTreffer::IsWatchThis), 0);
  EXPECT_LE(Calls("r_GetWatchThisInfo"), loads + 1) << "the session loads its items once for all its hits";
}

} // namespace
