// Source vectors rebuilt from value lists, and the shared list functions.
#include "middleware/sources/SourceLists.h"

#include <gtest/gtest.h>

namespace {

namespace wire = zav::wire;

std::vector<CString> Codes(const QuellenVector& sources) {
  std::vector<CString> codes;
  for (const auto& s : sources) codes.push_back(s->m_Kuerzel);
  return codes;
}

QuellenVector Sources(std::initializer_list<const char16_t*> codes) {
  QuellenVector sources;
  for (const char16_t* code : codes) {
    auto source = CQuelle::Make();
    source->m_Kuerzel = code;
    sources.push_back(source);
  }
  return sources;
}

TEST(SourceListsTest, AListThatCameReplacesTheVectorAnEmptyOneReappliesAccess) {
  QuellenVector sources = Sources({u"1", u"2", u"3", u"4", u"5"});
  CComPtr<CComObject<CQuelle>> old = sources[0];
  std::vector<wire::_CZtgResMutRub> papers(3);
  const char16_t* codes[] = {u"C", u"A", u"B"};
  for (std::size_t i = 0; i < papers.size(); ++i) {
    papers[i].Kuerzel = const_cast<char16_t*>(codes[i]);
    papers[i].pNext = i + 1 < papers.size() ? &papers[i + 1] : nullptr;
  }
  ASSERT_EQ(ZeitungQuellenFromWire(&papers[0], nullptr, sources), 1);
  EXPECT_EQ(Codes(sources), (std::vector<CString>{u"C", u"A", u"B"}));
  EXPECT_EQ(old->AddRef(), 2u);  // the vector let go of it
  old->Release();
  wire::_CBerechtigungenZtg right{};
  right.Text = const_cast<char16_t*>(u"A");
  ASSERT_EQ(ZeitungQuellenFromWire(nullptr, &right, sources), 1);
  EXPECT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[1]->m_Berechtigt, 1);
  EXPECT_EQ(sources[0]->m_Berechtigt, 0);
}

TEST(SourceListsTest, AgencyListsSplitDepartmentsAndAddMetaGroupsOnce) {
  CDBEntry::Values meta, service;
  meta.push_back(CDBEntry::Make(u"I", u"Inland", 1, 1));
  meta.push_back(CDBEntry::Make(u"A", u"Ausland", 2, 1));
  service.push_back(CDBEntry::Make(u"SRV", u"Service", 1, 1));
  wire::_CAgenturRessortListe d1{}, d2{}, d3{};
  d1.Kuerzel = const_cast<char16_t*>(u"POL");
  d1.Char1 = 'I';
  d1.Number = 3;
  d1.pNext = &d2;
  d2.Kuerzel = const_cast<char16_t*>(u"SRV");
  d2.Char1 = 'I';
  d2.pNext = &d3;
  d3.Kuerzel = const_cast<char16_t*>(u"WIR");
  d3.Char1 = 'Q';  // no such group
  wire::_CAgenturenWerteListe entry{};
  entry.Kuerzel = const_cast<char16_t*>(u"DPA");
  entry.Name = const_cast<char16_t*>(u"Deutsche Presse-Agentur");
  entry.Char1 = 'D';
  entry.Char2 = 'B';
  entry.Flag = 1;
  entry.Text3 = const_cast<char16_t*>(u"a\nb");
  entry.Text4 = const_cast<char16_t*>(u"Preis");
  entry.Text5 = const_cast<char16_t*>(u"Bez");
  entry.Text6 = const_cast<char16_t*>(u"dpa");
  entry.Ressorts = &d1;
  QuellenVector sources = Sources({u"OLD"});
  ASSERT_EQ(BuildAgencySourceList(&entry, sources, meta, service), 1);
  ASSERT_EQ(sources.size(), 1u);
  const CQuelle& dpa = *sources[0];
  EXPECT_EQ(dpa.m_Titelanzeige, u"dpa");
  EXPECT_EQ(dpa.m_Zusatzinfo, u"a\r\nb");
  EXPECT_EQ(dpa.m_PreisInfo, u"Preis");
  EXPECT_EQ(dpa.m_Bezeichnung, u"Bez");
  EXPECT_EQ(dpa.m_Medium, Bild);
  EXPECT_EQ(dpa.m_Hidden, 1);
  ASSERT_EQ(dpa.m_Ressorts.size(), 2u);
  EXPECT_EQ(dpa.m_ServiceMeldungRessorts.size(), 1u);
  ASSERT_EQ(dpa.m_MetaRessorts.size(), 1u);
  EXPECT_EQ(dpa.m_MetaRessorts[0]->m_Name, u"Inland");

  // An empty list keeps the sources but withdraws every permission.
  sources[0]->m_Berechtigt = 1;
  sources[0]->m_Ressorts[0]->m_Berechtigt = 1;
  ASSERT_EQ(BuildAgencySourceList(nullptr, sources, meta, service), 1);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]->m_Berechtigt, 0);
  EXPECT_EQ(sources[0]->m_Ressorts[0]->m_Berechtigt, 0);
}

TEST(SourceListsTest, GroupsOfALetterAreAddedOnce) {
  CDBEntry::Values records;
  records.push_back(CDBEntry::Make(u"I", u"Inland", 4, 1));
  std::vector<DepartmentRecord> groups;
  EXPECT_EQ(AddQuellenGruppe(groups, u'I', records), 1);
  EXPECT_EQ(AddQuellenGruppe(groups, u'I', records), 0);
  EXPECT_EQ(AddQuellenGruppe(groups, u'X', records), 0);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].number, 4);
}

TEST(SourceListsTest, EventCategoriesAppendInOrderNumberOrder) {
  zavnet::CXRegionenLOVTermin regions;
  for (auto [code, order] : {std::pair{u"B", 2}, std::pair{u"A", 2}, std::pair{u"N", -1}, std::pair{u"Z", 0}}) {
    auto& e = regions.Items().emplace_back();
    e.Code = code;
    e.Order = static_cast<std::int16_t>(order);
  }
  QuellenVector sources = Sources({u"TER"});
  EXPECT_TRUE(AppendTerminQuellen(regions, sources, u'R'));
  EXPECT_EQ(Codes(sources), (std::vector<CString>{u"TER", u"N", u"Z", u"B", u"A"}));
  EXPECT_EQ(sources[1]->m_Typ, u'R');
  EXPECT_TRUE(AppendTerminQuellen(zavnet::CXRegionenLOVTermin(), sources, u'R'));
  EXPECT_EQ(sources.size(), 5u);
}

TEST(SourceListsTest, UnpermittedSourcesAreRemovedAndListsSortByKuerzel) {
  QuellenVector sources = Sources({u"b", u"B", u"a"});
  sources[0]->m_Berechtigt = 1;
  sources[2]->m_Berechtigt = 1;
  SortByKuerzel(sources);
  EXPECT_EQ(Codes(sources), (std::vector<CString>{u"B", u"a", u"b"}));  // ordinal
  RemoveNichtBerechtigteQuellen(sources);
  EXPECT_EQ(Codes(sources), (std::vector<CString>{u"a", u"b"}));
}

} // namespace
