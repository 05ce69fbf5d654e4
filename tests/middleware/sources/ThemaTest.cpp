// Topics: editing rules, look-ups, the stored form and resolving codes.
#include "../persist/TestStream.h"
#include "middleware/sources/SourceGroupReader.h"
#include "middleware/sources/SourceLists.h"
#include "utility/XMLFunctions.h"

#include <gtest/gtest.h>

namespace {

using persisttest::NewStream;

CComPtr<CComObject<CQuelle>> SourceCalled(const char16_t* kuerzel) {
  auto source = CQuelle::Make();
  source->m_Kuerzel = kuerzel;
  return source;
}

std::vector<CString> Codes(const CThema& topic) {
  std::vector<CString> codes;
  for (const auto& s : topic.m_Quellen) codes.push_back(s->m_Kuerzel);
  return codes;
}

TEST(ThemaTest, OnlyEditableTopicsChangeTheirSources) {
  ThemaRef favourites = CThema::Make();
  favourites->InitThema(Zeitungen, nullptr, true);
  EXPECT_EQ(favourites->m_Name, u"Favoriten");
  EXPECT_EQ(favourites->m_Editable, 0);
  EXPECT_EQ(favourites->m_Product, Zeitungen);
  auto dpa = SourceCalled(u"DPA");
  EXPECT_EQ(favourites->putref_m_Quelle(0, dpa), S_OK);
  EXPECT_TRUE(favourites->m_Quellen.empty());
  EXPECT_EQ(favourites->put_m_NrOfQuellen(-1), S_OK);

  ThemaRef topic = CThema::Make(u"Meine", true);
  EXPECT_EQ(topic->putref_m_Quelle(3, dpa), S_OK);
  EXPECT_EQ(topic->putref_m_Quelle(0, SourceCalled(u"AFP")), S_OK);  // replaces
  EXPECT_EQ(topic->putref_m_Quelle(1, SourceCalled(u"RTR")), S_OK);
  EXPECT_EQ(Codes(*topic), (std::vector<CString>{u"AFP", u"RTR"}));
  EXPECT_EQ(topic->putref_m_Quelle(-1, dpa), E_FAIL);
  EXPECT_EQ(topic->putref_m_Quelle(0, nullptr), E_POINTER);
  EXPECT_EQ(topic->put_m_NrOfQuellen(5), S_OK);
  EXPECT_EQ(topic->m_Quellen.size(), 2u);
  EXPECT_EQ(topic->put_m_NrOfQuellen(-1), E_FAIL);
  EXPECT_EQ(topic->put_m_NrOfQuellen(1), S_OK);
  EXPECT_EQ(Codes(*topic), (std::vector<CString>{u"AFP"}));
  CComPtr<IZavThema> sub;
  EXPECT_EQ(topic->get_m_Thema(-1, &sub), E_FAIL);
  CComPtr<IZavQuelle> source;
  EXPECT_EQ(topic->get_m_Quelle(1, &source), E_FAIL);
}

TEST(ThemaTest, LookUpsPreferDirectSubTopics) {
  ThemaRef root = CThema::Make(u"ROOT");
  ThemaRef deep = CThema::Make(u"Ziel"), holder = CThema::Make(u"Halter"), direct = CThema::Make(u"Ziel");
  holder->m_Themen.push_back(deep);
  root->m_Themen.push_back(holder);
  root->m_Themen.push_back(direct);
  EXPECT_EQ(root->FindThema(u"Ziel"), direct.p);
  EXPECT_EQ(root->FindThema(u"ROOT"), nullptr);
  deep->m_Quellen.push_back(SourceCalled(u"DPA"));
  EXPECT_NE(root->FindQuelle(u"DPA"), nullptr);
  EXPECT_EQ(root->FindQuelle(u"dpa"), nullptr);
  std::vector<CQuelle*> all;
  root->CollectQuellen(all);
  EXPECT_EQ(all.size(), 1u);
}

TEST(ThemaTest, StoredTopicsKeepCodesAndResolveAgainstTheSourceList) {
  ThemaRef topic = CThema::Make(u"T");
  topic->AddPendingCode(u"ZZ");
  topic->m_Quellen.push_back(SourceCalled(u"B"));
  topic->m_Quellen.push_back(SourceCalled(u"A"));
  ThemaRef sub = CThema::Make(u"S");
  sub->AddPendingCode(u"A");
  topic->m_Themen.push_back(sub);
  auto stream = NewStream();
  ASSERT_EQ(topic->Save(stream, TRUE), S_OK);
  // Name, editable 0, then a count of 3: the pending code before the two sources.
  EXPECT_EQ(stream->Hex().substr(48, 59), "01 00 00 00 54 00 00 00 00 00 03 00 00 00 02 00 00 00 5A 00");
  stream->Rewind();
  ThemaRef loaded = CThema::Make();
  ASSERT_EQ(loaded->Load(stream), S_OK);
  EXPECT_EQ(loaded->m_Pending, (std::vector<CString>{u"A", u"B", u"ZZ"}));
  EXPECT_TRUE(loaded->m_Quellen.empty());
  QuellenVector sorted;
  sorted.push_back(SourceCalled(u"A"));
  sorted.push_back(SourceCalled(u"ZZ"));
  loaded->ResolveQuellen(sorted);
  EXPECT_EQ(Codes(*loaded), (std::vector<CString>{u"A", u"ZZ"}));
  EXPECT_TRUE(loaded->m_Pending.empty());
  ASSERT_EQ(loaded->m_Themen.size(), 1u);
  EXPECT_EQ(Codes(*loaded->m_Themen[0]), (std::vector<CString>{u"A"}));
}

TEST(ThemaTest, CopyFromTakesContentButKeepsIdentity) {
  ThemaRef target = CThema::Make(u"Quellenbündelung", true);
  target->m_Quellen.push_back(SourceCalled(u"OLD"));
  ThemaRef source = CThema::Make(u"other");
  source->m_Quellen.push_back(SourceCalled(u"NEW"));
  source->AddPendingCode(u"b");
  source->AddPendingCode(u"a");
  source->m_Themen.push_back(CThema::Make(u"sub"));
  target->CopyFrom(*source);
  EXPECT_EQ(target->m_Name, u"Quellenbündelung");
  EXPECT_EQ(target->m_Editable, 1);
  EXPECT_EQ(Codes(*target), (std::vector<CString>{u"NEW"}));
  EXPECT_EQ(target->m_Pending, (std::vector<CString>{u"a", u"b"}));
  EXPECT_EQ(target->m_Themen.size(), 1u);
}

struct Parsed {
  CMemPool pool;
  SXmlNode* root = nullptr;
};

std::unique_ptr<Parsed> Xml(const char16_t* text) {
  auto parsed = std::make_unique<Parsed>();
  CString error;
  EXPECT_TRUE(CXMLFunctions().ConvertXMLToDOM(text, parsed->root, parsed->pool, error)) << error.ToUtf8();
  return parsed;
}

TEST(SourceGroupReaderTest, GroupsBecomeTopicTreesWithSortedCodes) {
  auto xml = Xml(
      u"<SrcGroups><SrcGroup name='Agenturquellengruppen' kuerzel='AGTQG'>\n"
      u"  <SrcGroup name='Inland'><Src>DPA</Src><Src>AFP</Src></SrcGroup>\n"
      u"  <SrcGroup name='Ausland'/>\n  <Src>RTR</Src>\n</SrcGroup></SrcGroups>");
  ThemaRef topic;
  ASSERT_TRUE(FindSourceGroupInXml(xml->root, u"Agenturquellengruppen", u"AGTQG", std::addressof(topic)));
  EXPECT_EQ(topic->m_Name, u"Agenturquellengruppen");
  EXPECT_EQ(topic->m_Pending, (std::vector<CString>{u"RTR"}));
  ASSERT_EQ(topic->m_Themen.size(), 2u);
  EXPECT_EQ(topic->m_Themen[0]->m_Pending, (std::vector<CString>{u"AFP", u"DPA"}));
  EXPECT_EQ(topic->m_Editable, 0);
  ThemaRef missing;
  EXPECT_FALSE(FindSourceGroupInXml(xml->root, u"Agenturquellengruppen", u"OTHER", std::addressof(missing)));
  EXPECT_FALSE(missing);
  // Into an existing topic the group goes as its last sub-topic.
  ThemaRef root = CThema::Make(u"ROOT");
  ASSERT_TRUE(FindSourceGroupInXml(xml->root, u"Inland", u"", std::addressof(root)));
  EXPECT_EQ(root->m_Themen.back()->m_Name, u"Inland");
}

TEST(SourceGroupReaderTest, UnexpectedElementsFailButKeepWhatWasBuilt) {
  auto xml = Xml(u"<SrcGroup name='G'><Src>A</Src><SrcGroup name='Sub'/><Other/><Src>B</Src></SrcGroup>");
  ThemaRef topic;
  EXPECT_FALSE(ReadSourceGroup(xml->root, 0, std::addressof(topic)));
  ASSERT_TRUE(topic);
  EXPECT_EQ(topic->m_Pending, (std::vector<CString>{u"A"}));
  EXPECT_EQ(topic->m_Themen.size(), 1u);
  auto unnamed = Xml(u"<SrcGroup><Src>A</Src></SrcGroup>");
  ThemaRef none;
  EXPECT_FALSE(ReadSourceGroup(unnamed->root, 0, std::addressof(none)));
  std::u16string deep;
  for (int i = 0; i < 100; ++i) deep += u"<SrcGroup name='g'>";
  for (int i = 0; i < 100; ++i) deep += u"</SrcGroup>";
  auto tooDeep = Xml(deep.c_str());
  ThemaRef bounded;
  EXPECT_FALSE(ReadSourceGroup(tooDeep->root, 0, std::addressof(bounded)));  // deeper than a stored tree may be
  auto lone = Xml(u"<Src>A</Src>");
  EXPECT_FALSE(ReadSourceGroup(lone->root, 0, std::addressof(none)));
  EXPECT_FALSE(ReadSourceGroup(lone->root, 0, nullptr));
}

} // namespace
