// The message text of a hit without a server: asked of its list once per
// format and meta mode, kept, marking the message read for every hit of the
// same key, and the stale persistent entry checked on every read.
#include "support/TrefferTestOwner.h"

#include <gtest/gtest.h>

namespace {

CString MessageText(IZavTreffer* hit) {
  CComBSTR text;
  EXPECT_EQ(hit->get_m_Text(&text), S_OK);
  return CString(zav::com::BstrView(text));
}

LONG ReadMark(IZavTreffer* hit) {
  LONG read = -1;
  EXPECT_EQ(hit->get_m_Gelesen(&read), S_OK);
  return read;
}

struct TrefferTextTest : ::testing::Test {
  CTrefferTestHost host;
  CTrefferTestOwner list;
  void SetUp() override { list.host = &host; }
};

TEST_F(TrefferTextTest, TheTextIsFetchedOncePerFormatAndMetaModeAndKept) {
  auto hit = list.MakeTreffer({u"MELDUNGSKEY=7", u"TSTAMP=100", u"UNIKEY=u7"}, 3, {u"Nord"});
  EXPECT_EQ(MessageText(hit), u"Text\u00BFBR---------------------------\u00BFBRMeta");
  EXPECT_EQ(list.lastIndex, 3);
  EXPECT_EQ(list.lastMutation, u"Nord");
  EXPECT_TRUE(list.lastMeta);
  list.meldung = u"Geändert";
  EXPECT_EQ(MessageText(hit), u"Text\u00BFBR---------------------------\u00BFBRMeta") << "kept, whatever the server has now";
  EXPECT_EQ(list.texts, 1);
  EXPECT_EQ(host.staleChecks, 2) << "the persistent cache is looked at on every read";

  // With the meta text once, while the hit's own mode is without: the kept
  // text has it, and the hit's mode stays.
  EXPECT_EQ(hit->put_m_MetaText(0), S_OK);
  CComBSTR once;
  EXPECT_EQ(hit->GetText(-1, &once), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(once)), u"Text\u00BFBR---------------------------\u00BFBRMeta");
  LONG meta = -1;
  EXPECT_EQ(hit->get_m_MetaText(&meta), S_OK);
  EXPECT_EQ(meta, 0);
  EXPECT_EQ(MessageText(hit), u"Geändert");
  EXPECT_EQ(MessageText(hit), u"Geändert");
  EXPECT_EQ(list.texts, 2);
  EXPECT_EQ(hit->put_m_MetaText(5), S_OK);
  EXPECT_EQ(hit->get_m_MetaText(&meta), S_OK);
  EXPECT_EQ(meta, 1);
  EXPECT_EQ(hit->put_m_MetaText(0), S_OK);

  // The same format keeps the text; another one empties it.
  EXPECT_EQ(hit->put_m_MeldungsFormat(VollFormat), S_OK);
  EXPECT_EQ(MessageText(hit), u"Geändert");
  EXPECT_EQ(list.texts, 2);
  EXPECT_EQ(hit->put_m_MeldungsFormat(VollFormatHTML), S_OK);
  list.meldung = u"<p>html</p>";
  EXPECT_EQ(MessageText(hit), u"<p>html</p>");
  EXPECT_EQ(list.lastFormat, VollFormatHTML);
  EXPECT_EQ(list.texts, 3);

  // Another format for one read: asked in that format, while the hit's own
  // format and its kept text stay (another thread may be showing them).
  list.meldung = u"<meta/>";
  CComBSTR other;
  EXPECT_EQ(hit->get_m_MetaText(&meta), S_OK);
  EXPECT_EQ(hit->GetTextInFormat(static_cast<MeldungsFormat>(7), meta, &other), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(other)), u"<meta/>");
  EXPECT_EQ(list.lastFormat, static_cast<MeldungsFormat>(7));
  MeldungsFormat own{};
  EXPECT_EQ(hit->get_m_MeldungsFormat(&own), S_OK);
  EXPECT_EQ(own, VollFormatHTML);
  EXPECT_EQ(MessageText(hit), u"<p>html</p>") << "the kept text of the hit's own format";
  EXPECT_EQ(list.texts, 4);
  EXPECT_EQ(hit->GetTextInFormat(VollFormatHTML, meta, &other), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(other)), u"<p>html</p>") << "its own format is served from what it keeps";
  EXPECT_EQ(list.texts, 4);
  CComBSTR abstract = u"x";
  EXPECT_EQ(hit->GetAbstract(5, &abstract), S_OK);
  EXPECT_FALSE(abstract);
}

// A read in another format for one call (the HTML printing's) asks the list
// in that format and leaves the hit's own format and its kept text alone.
TEST_F(TrefferTextTest, AReadInAnotherFormatLeavesTheHitsFormatAndKeptText) {
  auto hit = list.MakeTreffer({u"MELDUNGSKEY=11"});
  hit->put_m_MetaText(0);
  list.meldung = u"Klartext";
  EXPECT_EQ(MessageText(hit), u"Klartext");
  list.meldung = u"<p>Seite</p>";
  CComBSTR html;
  EXPECT_EQ(hit->GetTextInFormat(VollFormatHTML, 0, &html), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(html)), u"<p>Seite</p>");
  EXPECT_EQ(list.lastFormat, VollFormatHTML);
  EXPECT_EQ(list.texts, 2);
  MeldungsFormat format{};
  EXPECT_EQ(hit->get_m_MeldungsFormat(&format), S_OK);
  EXPECT_EQ(format, VollFormat);
  EXPECT_EQ(MessageText(hit), u"Klartext") << "the kept text of the hit's own format";
  EXPECT_EQ(list.texts, 2);
  // The hit's own format asked by name is served from what it keeps.
  CComBSTR own;
  EXPECT_EQ(hit->GetTextInFormat(VollFormat, 0, &own), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(own)), u"Klartext");
  EXPECT_EQ(list.texts, 2);
  EXPECT_EQ(hit->GetTextInFormat(VollFormat, 0, nullptr), E_POINTER);
}

TEST_F(TrefferTextTest, AnEmptyOrFailedFetchIsAskedAgainAndKeepsWhatWasThere) {
  auto hit = list.MakeTreffer({u"MELDUNGSKEY=8"});
  hit->put_m_MetaText(0);
  list.meldung = u"";
  EXPECT_EQ(MessageText(hit), u"");
  EXPECT_EQ(MessageText(hit), u"");
  EXPECT_EQ(list.texts, 2);
  EXPECT_EQ(ReadMark(hit), 1) << "an empty answer still marks the message read";

  list.meldung = u"Erster";
  EXPECT_EQ(MessageText(hit), u"Erster");
  // A failure in the other meta mode answers empty and leaves the kept text to its own mode.
  list.meldungResult = E_FAIL;
  CComBSTR failed;
  EXPECT_EQ(hit->GetText(1, &failed), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(failed)), u"");
  list.meldungResult = S_OK;
  EXPECT_EQ(MessageText(hit), u"Erster");
  EXPECT_EQ(list.texts, 4);
}

TEST_F(TrefferTextTest, AFetchedTextMarksTheMessageReadForEveryHitOfItsKey) {
  auto hit = list.MakeTreffer({u"MELDUNGSKEY=9", u"TSTAMP=5"});
  CTrefferTestOwner other;
  other.host = &host;
  auto sibling = other.MakeTreffer({u"MELDUNGSKEY=9"});
  auto stranger = other.MakeTreffer({u"MELDUNGSKEY=10"}, 1);
  auto keyless = other.MakeTreffer({}, 2);
  EXPECT_EQ(ReadMark(sibling), 0);
  EXPECT_EQ(MessageText(hit), u"Text\u00BFBR---------------------------\u00BFBRMeta");
  EXPECT_EQ(ReadMark(hit), 1);
  EXPECT_EQ(ReadMark(sibling), 1);
  EXPECT_EQ(ReadMark(stranger), 0);
  EXPECT_EQ(ReadMark(keyless), 0);
  // Kept under the list's search term: without a template the hit is an alarm message.
  CMemoryKey key(u"9", u"Alarmmessage0", u"", -1, u"5");
  bool found = false;
  host.cache.Find(key, found);
  EXPECT_TRUE(found);
}

TEST_F(TrefferTextTest, ARecordTheServerReportsReadIsReadInEveryList) {
  CComPtr<CComObject<CTreffer>> read, unread;
  ASSERT_EQ(zav::com::MakeObject(read), S_OK);
  list.Bind(read, 0, false, CString());
  TrefferRecord record;
  record.kind = u'A';
  record.read = true;
  record.fields = {u"MELDUNGSKEY=11", u"TSTAMP=1"};
  read->Fill(&record, TrefferFillSettings{});
  EXPECT_EQ(host.readMarks, 1);
  EXPECT_EQ(ReadMark(read), 1);
  CTrefferTestOwner other;
  other.host = &host;
  EXPECT_EQ(ReadMark(other.MakeTreffer({u"MELDUNGSKEY=11"})), 1);

  // Without a persistent cache no entry is made; the record's flag stands.
  host.persistent = false;
  ASSERT_EQ(zav::com::MakeObject(unread), S_OK);
  list.Bind(unread, 1, false, CString());
  record.fields = {u"MELDUNGSKEY=12"};
  unread->Fill(&record, TrefferFillSettings{});
  EXPECT_EQ(host.readMarks, 1);
  EXPECT_EQ(ReadMark(unread), 1);
}

TEST_F(TrefferTextTest, HighlightingFollowsTheLastFetchedText) {
  auto hit = list.MakeTreffer({});
  hit->put_m_MetaText(0);
  LONG marked = -1;
  EXPECT_EQ(hit->get_m_TripHighlighting(&marked), S_OK);
  EXPECT_EQ(marked, 0);
  list.meldung = u"a\u00BFH12b";
  MessageText(hit);
  EXPECT_EQ(hit->get_m_TripHighlighting(&marked), S_OK);
  EXPECT_EQ(marked, 1);
  hit->put_m_MeldungsFormat(StructVoll);
  list.meldung = u"a\u00BFh1b";
  MessageText(hit);
  EXPECT_EQ(hit->get_m_TripHighlighting(&marked), S_OK);
  EXPECT_EQ(marked, 0);
}

} // namespace
