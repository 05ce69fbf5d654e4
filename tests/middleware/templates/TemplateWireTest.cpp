// Templates in their wire forms: field by field, the search times, the
// rewriting of the term, the selectors of the loaders, and the bytes each
// kind's record takes on the wire.
#include "TemplateTestSupport.h"

#include "middleware/common/ModuleUtilities.h"
#include "middleware/templates/CallArena.h"
#include "middleware/templates/TemplateWire.h"
#include "support/WireTestSupport.h"

namespace {

using namespace templatetest;
using zav::wire::_CTextList;

// A null head gives an empty vector, so an absent list compares equal to no items.
std::vector<std::string> Items(const _CTextList* list) {
  std::vector<std::string> items;
  for (; list; list = list->pNext) items.push_back(CString(list->Text).ToUtf8());
  return items;
}

// Joins kind, date and time with blanks. A null time is spelled out as "<null>", which keeps it
// distinct from an empty one.
std::string DateTime(const zav::wire::_CDateTime& t) {
  return std::string(1, static_cast<char>(t.Kind)) + " " + CString(t.Date).ToUtf8() + " " +
         (t.Time ? CString(t.Time).ToUtf8() : std::string("<null>"));
}

class TemplateWireTest : public ::testing::Test {
 protected:
  template <class Kind>
  CComPtr<CComObject<Kind>> Template(IZavSuchzeit* von, IZavSuchzeit* bis) {
    // Either time may be null; the tests for an absent end rely on that.
    auto made = Make<Kind>(&host);
    made->m_SuchzeitVon = von;
    made->m_SuchzeitBis = bis;
    return made;
  }
  // Position in the group's list as the host's constructor filled it; the index must lie within
  // that list.
  IZavQuelle* Quelle(char16_t group, int index) { return host.sources[group][static_cast<std::size_t>(index)]; }
  CTestHost host;
  CCallArena arena;
};

TEST_F(TemplateWireTest, SearchTimes) {
  zav::wire::_CDateTime t{};
  const auto absolute = Absolute(2024, 3, 10, 9, 15);
  ASSERT_TRUE(SuchzeitToWire(absolute, &t, nullptr, false, arena));
  // The fourth argument marks the end of a range. 09:15 becomes 091500 as a start and 091559 as an
  // end, so the last minute is covered in full.
  EXPECT_EQ(DateTime(t), "A 20240310 091500");
  ASSERT_TRUE(SuchzeitToWire(absolute, &t, nullptr, true, arena));
  EXPECT_EQ(DateTime(t), "A 20240310 091559");
  ASSERT_TRUE(SuchzeitToWire(Relative(u"GESTB"), &t, nullptr, false, arena));
  // A relative time puts its keyword in the date field and leaves the time null.
  EXPECT_EQ(DateTime(t), "R GESTB <null>");
  ASSERT_TRUE(SuchzeitToWire(Relative(u"BEGIN"), &t, Absolute(2019, 1, 15), false, arena));
  // BEGIN together with an availability becomes an absolute time on that date. Its time text is
  // the four-digit "0000", unlike the six digits of other absolute times.
  EXPECT_EQ(DateTime(t), "A 20190115 0000");
  EXPECT_FALSE(SuchzeitToWire(nullptr, &t, nullptr, false, arena));

  // Starts as a non-null dummy, so the null seen after the call proves that the function wrote it.
  // A range without an end still counts as success, only with no range to send.
  zav::wire::_CSuchzeit* range = reinterpret_cast<zav::wire::_CSuchzeit*>(1);
  EXPECT_TRUE(SuchzeitRangeToWire(Absolute(2024, 1, 1), nullptr, &range, arena));
  EXPECT_EQ(range, nullptr);
  ASSERT_TRUE(SuchzeitRangeToWire(Absolute(2024, 1, 1), Absolute(2024, 1, 2, 23, 59), &range, arena));
  EXPECT_EQ(DateTime(range->To), "A 20240102 235959");
  EXPECT_FALSE(SuchzeitRangeToWire(nullptr, nullptr, nullptr, arena));
}

TEST_F(TemplateWireTest, StartAtTheEarliestAvailability) {
  auto agentur = Template<CSuchvorlageAgentur>(Relative(u"BEGIN"), Relative(u"JETZT"));
  // The availabilities are 20200301, 20190115 and none. The result is 20190115: the smallest date
  // wins, and the empty text is passed over although it would sort first.
  agentur->m_Quellen = {Quelle(u'A', 0), Quelle(u'A', 1), Quelle(u'A', 2)};
  zav::wire::_CSuchvorlageAgentur record{};
  ASSERT_EQ(SuchvorlageAgenturToWire(agentur, &record, arena, {}, {}, true), 1);
  EXPECT_EQ(DateTime(record.SearchTime.From), "A 20190115 0000");
  EXPECT_EQ(DateTime(record.SearchTime.To), "R JETZT <null>");

  // No availability at all: the date of a newly made search time.
  agentur->m_Quellen = {Quelle(u'A', 2)};
  ASSERT_EQ(SuchvorlageAgenturToWire(agentur, &record, arena, {}, {}, true), 1);
  EXPECT_EQ(DateTime(record.SearchTime.From), "A 19020101 0000");

  // A cross start other than "BEGIN" ignores the flag.
  auto cross = Template<CSuchvorlageCross>(Relative(u"JETZT"), Relative(u"JETZT"));
  cross->m_Quellen = {Quelle(u'A', 1)};
  zav::wire::_CSuchvorlageCrossRe crossRecord{};
  ASSERT_EQ(SuchvorlageCrossToWire(cross, &crossRecord, arena, {}, {}, false, true, {}, {}), 1);
  EXPECT_EQ(DateTime(crossRecord.SearchTime.From), "R JETZT <null>");

  // Without an end time, both conversions answer 0 instead of 1.
  auto noEnd = Template<CSuchvorlageCross>(Relative(u"JETZT"), nullptr);
  EXPECT_EQ(SuchvorlageCrossToWire(noEnd, &crossRecord, arena, {}, {}, false, false, {}, {}), 0);
  auto agencyNoEnd = Template<CSuchvorlageAgentur>(Relative(u"JETZT"), nullptr);
  EXPECT_EQ(SuchvorlageAgenturToWire(agencyNoEnd, &record, arena, {}, {}, false), 0);
}

TEST_F(TemplateWireTest, ListsOfEachKind) {
  auto agentur = Template<CSuchvorlageAgentur>(Relative(u"HEUTE"), Relative(u"JETZT"));
  // The newspaper between the two agencies is left out of the record, and the agencies keep their
  // order.
  agentur->m_Quellen = {Quelle(u'A', 0), Quelle(u'Z', 0), Quelle(u'A', 1)};
  auto pol = Entry(u"POL");
  // The same entry twice yields one POL. The service list below brings a different object with the
  // code POL, which is dropped too, so departments are compared by code across both lists: POL,
  // WIR, SRV.
  agentur->m_Ressorts = {pol.get(), pol.get(), Entry(u"WIR").get()};
  agentur->m_ServiceMeldungRessorts = {Entry(u"SRV").get(), Entry(u"POL").get()};
  zav::wire::_CSuchvorlageAgentur a{};
  ASSERT_EQ(SuchvorlageAgenturToWire(agentur, &a, arena, {}, {}, false), 1);
  EXPECT_EQ(Items(a.TextList1), (std::vector<std::string>{"dpa", "afp"}));
  EXPECT_EQ(Items(a.TextList2), (std::vector<std::string>{"POL", "WIR", "SRV"}));
  EXPECT_EQ(CString(a.Text3), u"AI");
  agentur->m_MetaRessorts = {Entry(u"I").get()};
  ASSERT_EQ(SuchvorlageAgenturToWire(agentur, &a, arena, {}, {}, false), 1);
  EXPECT_EQ(CString(a.Text3), u"I");

  auto termin = Template<CSuchvorlageTermin>(Relative(u"HEUTE"), Relative(u"JETZT"));
  // Added from last to first, to show that the type letter and not the position selects the list:
  // T goes to list 1, R to 2, B to 4, V to 5 and S to 6.
  for (int i = 4; i >= 0; --i) termin->m_Quellen.push_back(Quelle(u'T', i));
  termin->m_Ressorts = {pol.get(), pol.get()};
  zav::wire::_CSuchvorlageTermin t{};
  ASSERT_EQ(SuchvorlageTerminToWire(termin, &t, arena, {}, {}, false), 1);
  EXPECT_EQ(Items(t.TextList1), std::vector<std::string>{"TRM"});
  EXPECT_EQ(Items(t.TextList2), std::vector<std::string>{"BAY"});
  // Here duplicate departments are kept, in contrast to the agency record.
  EXPECT_EQ(Items(t.TextList3), (std::vector<std::string>{"POL", "POL"}));
  EXPECT_EQ(Items(t.TextList4), std::vector<std::string>{"IT"});
  EXPECT_EQ(Items(t.TextList5), std::vector<std::string>{"MESSE"});
  EXPECT_EQ(Items(t.TextList6), std::vector<std::string>{"BAR"});

  auto cross = Template<CSuchvorlageCross>(Relative(u"HEUTE"), Relative(u"JETZT"));
  // The groups are split by list: A goes to list 1, Z to list 3 and F to list 4, whatever their
  // order in the template.
  cross->m_Quellen = {Quelle(u'F', 0), Quelle(u'A', 0), Quelle(u'Z', 1)};
  cross->m_Suchbegriff = u"Alpha/ Beta";
  zav::wire::_CSuchvorlageCrossRe c{};
  ASSERT_EQ(SuchvorlageCrossToWire(cross, &c, arena, u"oxa-", u"SYN", true, false, u"eins", u"zwei"), 1);
  EXPECT_EQ(Items(c.TextList1), std::vector<std::string>{"dpa"});
  EXPECT_EQ(Items(c.TextList3), std::vector<std::string>{"SZ"});
  EXPECT_EQ(Items(c.TextList4), std::vector<std::string>{"HRB"});
  EXPECT_EQ(c.TextList2, nullptr);
  // Presence is checked on its own because an empty text and a null one are different bytes on the
  // wire, as the cross record's bytes show.
  ASSERT_NE(c.Text3, nullptr);
  EXPECT_EQ(CString(c.Text3), u"");
  // The raw term goes out as it stands.
  EXPECT_EQ(CString(c.Text1), u"Alpha/ Beta");
  EXPECT_EQ(c.Flag3, 1);
  ASSERT_EQ(SuchvorlageCrossToWire(cross, &c, arena, u"oxa-", u"SYN", false, false, u"eins", u"zwei"), 1);
  // With the raw flag off, the term is rewritten in two steps: "Alpha/ Beta" becomes "SWZ=Alpha
  // Beta", and the syntax name then encloses the whole as "SYN(SWZ=Alpha Beta)".
  EXPECT_EQ(CString(c.Text1), u"SYN(SWZ=Alpha Beta)");
}

TEST(RewriteSuchbegriffTest, KeywordQueriesAndSyntax) {
  struct Case {
    const char16_t* term;
    const char16_t* prefix;
    const char16_t* syntax;
    const char16_t* sent;
  };
  const Case cases[] = {
      {u"Alpha/ Beta", u"oxa-", u"", u"SWZ=Alpha Beta"},
      {u"Alpha/Beta", u"oxa-", u"", u"Alpha/Beta"},
      {u"\"Alpha/ Beta\"", u"oxa-", u"", u"\"Alpha/ Beta\""},
      {u"x Ga*/ und Hü/", u"oxa-", u"", u"x SWZ=Ga* und SWZ=Hü"},
      {u"/ Alpha", u"oxa-", u"", u"/ Alpha"},
      {u"Alpha/ Beta", u"kiv-", u"", u"Alpha/ Beta"},
      {u"Wien", u"", u"SYN", u"SYN(Wien)"},
      {u"", u"", u"SYN", u""},
  };
  for (const Case& c : cases) {
    CString term = c.term;
    RewriteSuchbegriff(term, c.prefix, c.syntax);
    EXPECT_EQ(term, c.sent) << CString(c.term).ToUtf8();
  }
  struct Strip {
    const char16_t* term;
    const char16_t* bare;
  };
  // Only the name followed by its brackets is taken off; "SYNx" merely begins with the same
  // letters and stays whole.
  for (const Strip s : {Strip{u"SYN(Wien)", u"Wien"}, Strip{u"SYNx", u"SYNx"}, Strip{u"Wien", u"Wien"}}) {
    CString term = s.term;
    StripSyntax(term, u"SYN");
    EXPECT_EQ(term, s.bare);
  }
}

TEST_F(TemplateWireTest, SelectorsOfTheLoaders) {
  CCallArena lists;
  // The result follows the order of the codes, not that of the sources. The unknown code is
  // skipped and the repeated one selects the same object again, which gives three entries.
  _CTextList* codes = zavnet::VectorToWireTextList({u"afp", u"unbekannt", u"dpa", u"afp"}, &lists);
  QuellenRefs selected;
  SelectQuellenByKuerzel(codes, host.sources[u'A'], selected);
  ASSERT_EQ(selected.size(), 3u);
  EXPECT_EQ(KuerzelOf(selected[0]), u"afp");
  EXPECT_EQ(selected[0].get(), selected[2].get());

  QuellenRefs typed;
  // Both codes exist in the group, but MESSE has type V, so the type filter leaves BAY alone.
  SelectQuellenByKuerzelAndTyp(zavnet::VectorToWireTextList({u"MESSE", u"BAY"}, &lists), host.sources[u'T'], typed,
                               u'R');
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(KuerzelOf(typed[0]), u"BAY");

  // Each code takes one matching entry out of the available list. The second POL therefore gets
  // the second POL entry, and only WIR is left.
  EntryRefs available = {Entry(u"POL").get(), Entry(u"WIR").get(), Entry(u"POL").get()}, moved;
  MoveEntriesByKuerzel(zavnet::VectorToWireTextList({u"POL", u"POL"}, &lists), available, moved);
  EXPECT_EQ(moved.size(), 2u);
  EXPECT_EQ(available.size(), 1u);

  EntryRefs ressorts = {Entry(u"POL").get()}, metas = {Entry(u"I").get(), Entry(u"A").get(), Entry(u"X").get()};
  EntryRefs services = {Entry(u"SRV").get()}, r, m, s;
  SelectRessortsFromWire(u"AI", zavnet::VectorToWireTextList({u"SRV"}, &lists), ressorts, r, metas, m, services, s);
  EXPECT_EQ(r.size(), 0u);
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(s.size(), 1u);
  EntryRefs allMetas = {Entry(u"I").get(), Entry(u"X").get()}, every;
  // An empty meta text selects every meta department, even X, which "AI" did not choose.
  SelectRessortsFromWire(u"", nullptr, ressorts, r, allMetas, every, services, s);
  EXPECT_EQ(every.size(), 2u);

  QuellenRefs pairs;
  SelectQuellenByPairs(u"dpa\u0001Z\u0002dpa\u0001A\u0002FAZ\u0001Z\u0002\u0001A\u0002", host.sources[u'A'], pairs);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(KuerzelOf(pairs[0]), u"dpa");

  _CTextList* out = nullptr;
  // With the flag set, only sources of the group given are written, so dpa is left out;
  // AllQuellenToWire below writes both in their order.
  EXPECT_EQ(QuellenByGruppeToWire({Quelle(u'A', 0), Quelle(u'Z', 0)}, &out, true, 'Z', lists), 1);
  EXPECT_EQ(Items(out), std::vector<std::string>{"FAZ"});
  EXPECT_EQ(AllQuellenToWire({Quelle(u'A', 0), Quelle(u'Z', 0)}, &out, lists), 1);
  EXPECT_EQ(Items(out), (std::vector<std::string>{"dpa", "FAZ"}));
  // No sources gives 0, even with a null output pointer.
  EXPECT_EQ(QuellenByGruppeToWire({}, nullptr, false, 0, lists), 0);
  EXPECT_EQ(MutationenToWire({Entry(u"M1").get()}, &out, lists), 1);
  EXPECT_EQ(Items(out), std::vector<std::string>{"M1"});
}

// --- the bytes of each kind on the wire ---------------------------------------------------

template <class Record>
std::string Hex(const Record& record) {
  // The body is measured first, since BeginMessage needs the size before anything is encoded. The
  // digits cover everything up to the write position, so any framing written by BeginMessage would
  // show as well.
  zav::wire::test::StreamWithPool w;
  w.stream.Reset();
  const DWORD size = zav::wire::WireBodySize(w.stream, &record);
  EXPECT_EQ(w.stream.BeginMessage(size), 0);
  EXPECT_EQ(zav::wire::WireEncodeBody(w.stream, &record), 0);
  std::string hex;
  for (DWORD i = 0; i < w.stream.WritePosition(); ++i) {
    // Two hex digits and the terminator snprintf adds.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", w.stream.Message()[i]);
    hex += pair;
  }
  return hex;
}

class TemplateGoldenTest : public TemplateWireTest {
 protected:
  void SetUp() override {
    // Between them the three templates use absolute and relative times as start and as end, so
    // both kind bytes, 41 for A and 52 for R, appear in either place.
    agentur = Template<CSuchvorlageAgentur>(Absolute(2024, 3, 1, 8, 30), Relative(u"JETZT"));
    agentur->m_Suchbegriff = u"Wahl";
    agentur->m_Fuzzy = 1;
    agentur->m_Quellen = {Quelle(u'A', 0)};
    agentur->m_Ressorts = {Entry(u"POL").get()};
    cross = Template<CSuchvorlageCross>(Relative(u"GESTV"), Relative(u"GESTB"));
    cross->m_Suchbegriff = u"Bahn";
    cross->m_Stemming = 1;
    cross->m_Quellen = {Quelle(u'Z', 0)};
    termin = Template<CSuchvorlageTermin>(Relative(u"HEUTE"), Absolute(2024, 12, 31, 23, 59));
    termin->m_KonzeptSuche = 1;
    termin->m_Quellen = {Quelle(u'T', 1)};
  }
  CComPtr<CComObject<CSuchvorlageAgentur>> agentur;
  CComPtr<CComObject<CSuchvorlageCross>> cross;
  CComPtr<CComObject<CSuchvorlageTermin>> termin;
};

// Texts are a count byte (units with the terminator), a pad byte where the
// units would be odd-aligned, the UTF-16 units and the terminator; a null
// text is the single byte 00; a list is a presence byte before each node.
TEST_F(TemplateGoldenTest, AgenturRecord) {
  // Value-initialised, so a field the conversion does not write goes out as null or zero instead
  // of stray memory.
  zav::wire::_CSuchvorlageAgentur record{};
  ASSERT_EQ(SuchvorlageAgenturToWire(agentur, &record, arena, {}, {}, false), 1);
  // The count byte includes the terminator: "Wahl" has 05 and "JETZT" 06. The start 08:30 goes out
  // as 083000, and the meta codes are "AI" because the template chose none.
  EXPECT_EQ(Hex(record),
            "055700610068006c00000000"  // term "Wahl"
            "01"  // fuzzy
            "0000"  // stemming
            "00"  // concept search
            "04550056004f00000000"  // context "UVO"
            "00"  // raw term
            "41"  // start kind
            "0932003000320034003000330030003100000000"  // start date "20240301"
            "07300038003300300030003000000000"  // start time "083000"
            "52"  // end kind
            "06004a00450054005a0054000000"  // end date "JETZT"
            "00"  // end time null
            "0341004900000000"  // meta codes "AI"
            "010400640070006100000000"  // agencies dpa
            "01040050004f004c00000000");  // departments POL
}

TEST_F(TemplateGoldenTest, CrossRecord) {
  zav::wire::_CSuchvorlageCrossRe record{};
  // The first kind text is given and the second is left empty; the empty one goes out as a null
  // text, the single byte 00.
  ASSERT_EQ(SuchvorlageCrossToWire(cross, &record, arena, {}, {}, false, false, u"T1", {}), 1);
  // Numbers have their low byte first, so stemming 1 reads 0100. An empty text keeps its count of
  // 01 for the terminator, while an absent list or text is a single 00.
  EXPECT_EQ(Hex(record),
            "054200610068006e00000000"  // term "Bahn"
            "00"  // fuzzy
            "0100"  // stemming
            "00"  // concept search
            "04550056004f00000000"  // context "UVO"
            "00"  // raw term
            "52"  // start kind
            "0647004500530054005600000000"  // start date "GESTV"
            "00"  // start time null
            "52"  // end kind
            "0647004500530054004200000000"  // end date "GESTB"
            "00"  // end time null
            "00"  // agencies none
            "01000000"  // empty text ""
            "00"  // no list none
            "0104460041005a0000000000"  // newspapers FAZ
            "00"  // companies none
            "0000"  // number
            "0354003100000000"  // first kind text "T1"
            "00"  // second kind text null
            "00");  // last text null
}

TEST_F(TemplateGoldenTest, TerminRecord) {
  zav::wire::_CSuchvorlageTermin record{};
  // The template has no term, which is sent as null. Its only source, MESSE, has type V and fills
  // the fifth list, so every other list shrinks to one byte.
  ASSERT_EQ(SuchvorlageTerminToWire(termin, &record, arena, {}, {}, false), 1);
  EXPECT_EQ(Hex(record),
            "00"  // term null
            "00"  // fuzzy
            "0000"  // stemming
            "01"  // concept search
            "0400550056004f000000"  // context "UVO"
            "52"  // start kind
            "0648004500550054004500000000"  // start date "HEUTE"
            "00"  // start time null
            "41"  // end kind
            "0932003000320034003100320033003100000000"  // end date "20241231"
            "07320033003500390035003900000000"  // end time "235959"
            "00"  // T sources none
            "00"  // R sources none
            "00"  // departments none
            "00"  // B sources none
            "0106004d004500530053004500000000"  // V sources MESSE
            "00"  // S sources none
            "00");  // general
}

} // namespace
