// The operations that the extended wrappers add to the family.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "WrapperTestSupport.h"

namespace zavnet::test {
namespace {

std::vector<std::pair<std::u16string, std::u16string>> Pairs(const CXParamList& list) {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  for (const auto& p : list) pairs.emplace_back(p.Name.str(), p.Value.str());
  return pairs;
}

TEST(CXParamListTest, LooksUpSetsAndRemovesByExactName) {
  CXParamList list;
  list.Add(u"a", u"1");
  list.Add(u"b", u"2");
  list.Add(u"a", u"3");
  EXPECT_EQ(Str(list.GetValue(u"a", u"d")), u"1");
  EXPECT_EQ(Str(list.GetValue(u"A", u"d")), u"d");
  EXPECT_TRUE(list.Contains(u"b"));
  EXPECT_FALSE(list.Contains(u"B"));

  list.SetValue(u"a", u"9");
  EXPECT_EQ(Pairs(list), (decltype(Pairs(list)){{u"a", u"9"}, {u"b", u"2"}, {u"a", u"9"}}));
  list.SetValue(u"c", u"5");
  EXPECT_EQ(Pairs(list).back(), (std::pair<std::u16string, std::u16string>{u"c", u"5"}));

  EXPECT_TRUE(list.Remove(u"a"));
  EXPECT_EQ(Pairs(list), (decltype(Pairs(list)){{u"b", u"2"}, {u"a", u"9"}, {u"c", u"5"}}));
  EXPECT_FALSE(list.Remove(u"x"));

  list.SetValue(u"b", u"");
  EXPECT_EQ(Str(list.GetValue(u"b", u"d")), u"");  // an empty value is found
}

TEST(CXParamListTest, CopyFromReplacesTheContent) {
  WireBuilder b;
  auto* first = b.Node<wire::_CParamList>();
  first->Name = b.Text(u"sessionid");
  first->Value = b.Text(u"42");
  const _CParamList generated(first);

  CXParamList list;
  list.Add(u"old", u"x");
  list.CopyFrom(generated);
  EXPECT_EQ(Pairs(list), (decltype(Pairs(list)){{u"sessionid", u"42"}}));
  CXParamList other;
  other.CopyFrom(list);
  other.CopyFrom(other);
  EXPECT_EQ(Pairs(other), Pairs(list));

  // The extended list converts like the generated one.
  wire::_CParamList* out = nullptr;
  other.ToWire(&out, &b.Pool());
  EXPECT_EQ(Pairs(CXParamList(out)), Pairs(list));
}

struct WtolCase {
  const char16_t* text;
  std::int32_t value;
};

class WtolTest : public ::testing::TestWithParam<WtolCase> {};

TEST_P(WtolTest, ReadsTheLeadingNumber) { EXPECT_EQ(Wtol(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Texts, WtolTest,
                         ::testing::Values(WtolCase{u"12", 12}, WtolCase{u" -7", -7}, WtolCase{u"x3", 0},
                                           WtolCase{u"", 0}, WtolCase{u"\t+8kg", 8}, WtolCase{u"- 3", 0},
                                           WtolCase{u"99999999999", std::numeric_limits<std::int32_t>::max()},
                                           WtolCase{u"-99999999999", std::numeric_limits<std::int32_t>::min()}));

TEST(CXLongListTest, FromTextListReplacesTheNumbers) {
  CXLongList numbers;
  numbers.Add(100);
  numbers.FromTextList(MakeTextList({u"12", u" -7", u"x3", u""}));
  std::vector<std::int32_t> values;
  for (const auto& element : numbers) values.push_back(static_cast<std::int32_t>(element.Value));
  EXPECT_EQ(values, (std::vector<std::int32_t>{12, -7, 0, 0}));
  EXPECT_EQ(numbers.Find(-7), -7);
  EXPECT_EQ(numbers.Find(100), -1);
}

TEST(CXTextListTest, FindAndStringArrays) {
  CXTextList list = MakeTextList({u"Agentur", u"Zeitung"});
  EXPECT_EQ(Str(list.Find(u"Zeitung")), u"Zeitung");
  EXPECT_EQ(Str(list.Find(u"zeitung")), u"");
  EXPECT_EQ(Str(list.Find(u"")), u"");

  CStringArray array{u"stale", u"entries", u"here"};
  list.ToStringArray(array);
  EXPECT_EQ(array, (CStringArray{u"Agentur", u"Zeitung"}));
  list.AddStrings({u"Firma"});
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"Agentur", u"Zeitung", u"Firma"}));
}

TEST(CXTrefferMutIndexListeTest, FindsByIndexAndExactTextAndAppendsIndices) {
  CXTrefferMutIndexListe list;
  CXTrefferMutIndexListeElement element;
  element.Number = 4;
  element.Text = u"Mut";
  list.Add(element);
  element.Number = 9;
  list.Add(element);

  CXTrefferMutIndexListeElement probe;
  probe.Number = 9;
  probe.Text = u"Mut";
  EXPECT_EQ(list.Find(probe).Number, 9u);
  probe.Text = u"MUT";
  const auto missing = list.Find(probe);
  EXPECT_EQ(missing.Number, 0u);
  EXPECT_TRUE(missing.Text.IsEmpty());

  CXLongList indices;
  indices.Add(1);
  list.AppendIndices(indices);
  std::vector<std::uint32_t> values;
  for (const auto& e : indices) values.push_back(e.Value);
  EXPECT_EQ(values, (std::vector<std::uint32_t>{1, 4, 9}));
}

// The wire-pointer assignments of the three lists take the nodes through
// Assign: appended behind what the list holds, a null pointer changes nothing.
TEST(WirePointerAssignmentTest, TextNumberAndIndexListsAppendTheNodes) {
  WireBuilder b;
  wire::_CTextList* texts = b.TextList({u"a", u"b"});
  CXTextList textList = MakeTextList({u"x"});
  textList = static_cast<const wire::_CTextList*>(texts);
  textList = texts;
  textList = static_cast<const wire::_CTextList*>(nullptr);
  textList = static_cast<wire::_CTextList*>(nullptr);
  EXPECT_EQ(Texts(textList), (std::vector<std::u16string>{u"x", u"a", u"b", u"a", u"b"}));

  auto* number = b.Node<wire::_CLongList>();
  number->Value = 7;
  CXLongList numbers;
  numbers = static_cast<const wire::_CLongList*>(number);
  numbers = number;
  std::vector<std::uint32_t> values;
  for (const auto& element : numbers) values.push_back(element.Value);
  EXPECT_EQ(values, (std::vector<std::uint32_t>{7, 7}));

  auto* index = b.Node<wire::_CTrefferMutIndexListe>();
  index->Number = 3;
  index->Text = b.Text(u"Mut");
  CXTrefferMutIndexListe indices;
  indices = static_cast<const wire::_CTrefferMutIndexListe*>(index);
  indices = static_cast<wire::_CTrefferMutIndexListe*>(nullptr);
  ASSERT_EQ(indices.size(), 1u);
  EXPECT_EQ(indices.begin()->Number, 3u);
  EXPECT_EQ(Str(indices.begin()->Text), u"Mut");
}

TEST(ComparisonTest, AttachmentRightsCompareInOrder) {
  auto right = [](const char16_t* text, std::int16_t kind, std::int32_t number) {
    CXAnhBerechtigungenElement e;
    e.Text = text;
    e.Char1 = kind;
    e.Number = number;
    return e;
  };
  CXAnhBerechtigungen a;
  a.push_back(right(u"PDF", 'P', 1));
  a.push_back(right(u"JPG", 'B', 2));
  CXAnhBerechtigungen same(a);
  CXAnhBerechtigungen swapped;
  swapped.push_back(a.back());
  swapped.push_back(a.front());
  EXPECT_TRUE(a == same);
  EXPECT_TRUE(a != swapped);
  same.back().Number = 3;
  EXPECT_TRUE(a != same);
  CXAnhBerechtigungen shorter(a);
  shorter.Items().pop_back();
  EXPECT_TRUE(a != shorter);

  // Text (with case), kind and number each count.
  const CXAnhBerechtigungenElement pdf = right(u"PDF", 'P', 1);
  EXPECT_TRUE(pdf == right(u"PDF", 'P', 1));
  for (const auto& other : {right(u"pdf", 'P', 1), right(u"PDF", 'Q', 1), right(u"PDF", 'P', 2)}) EXPECT_TRUE(pdf != other);
}

TEST(ComparisonTest, AvailabilityComparesItsFirstTextOnly) {
  CXVerfuegbarkeitElement a;
  CXVerfuegbarkeitElement b;
  a.Text1 = u"Abend";
  b.Text1 = u"Abendblatt";
  a.Number = 1;
  b.Number = 2;
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
  EXPECT_FALSE(a == b);
  b.Text1 = u"Abend";
  EXPECT_TRUE(a == b);
}

TEST(EventCalendarListTest, SortIsStableBySignedOrderNumber) {
  WireBuilder b;
  auto entry = [&](const char16_t* code, std::int16_t order) {
    auto* n = b.Node<wire::_CRegionenLOVTermin>();
    n->Code = b.Text(code);
    n->Order = order;
    return n;
  };
  CXRegionenLOVTermin regions(b.Chain({entry(u"first5", 5), entry(u"minus1", -1), entry(u"second5", 5), entry(u"zero", 0)}));
  regions.Sort();
  std::vector<std::u16string> codes;
  for (const auto& e : regions) codes.push_back(e.Code.str());
  EXPECT_EQ(codes, (std::vector<std::u16string>{u"minus1", u"zero", u"first5", u"second5"}));

  CXRegionenLOVTerminElement low(entry(u"x", -3));
  CXRegionenLOVTerminElement high(entry(u"a", 2));
  EXPECT_TRUE(low < high);
  EXPECT_TRUE(high > low);
}

TEST(PollingEventResultTest, GetValueAndRemoveTakeTheFirstMatch) {
  WireBuilder b;
  auto pair = [&](const char16_t* name, const char16_t* value) {
    auto* n = b.Node<wire::_CPollingEventResult>();
    n->Text1 = b.Text(name);
    n->Text2 = b.Text(value);
    return n;
  };
  CXPollingEventResult result(b.Chain({pair(u"alarm", u"1"), pair(u"alarm", u"2")}));
  CString value = u"unchanged";
  EXPECT_FALSE(result.GetValue(u"ALARM", value));
  EXPECT_EQ(Str(value), u"unchanged");
  EXPECT_TRUE(result.GetValue(u"alarm", value));
  EXPECT_EQ(Str(value), u"1");
  EXPECT_FALSE(result.Remove(u"alarm", u"3"));
  EXPECT_TRUE(result.Remove(u"alarm", u"2"));
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(Str(result.front().Text2), u"1");
}

TEST(TypedAppendTest, AttachmentIdsResourcesAndEntities) {
  CXAttachmentIdList ids;
  ids.Add(-2, 3, u"a", u"b", u"c");
  const auto& id = ids.front();
  EXPECT_EQ(static_cast<std::int32_t>(id.Number), -2);
  EXPECT_TRUE(id.Text1.IsEmpty());
  EXPECT_EQ(Str(id.Text2), u"a");
  EXPECT_EQ(id.SmallNumber, 3);
  EXPECT_EQ(Str(id.Text3), u"b");
  EXPECT_EQ(Str(id.Text4), u"c");

  CXResourceNameList names;
  names.Add(u"logo", 7);
  EXPECT_EQ(Str(names.front().Name), u"logo");
  EXPECT_EQ(names.front().Number, 7);

  CXEntityNameList entities;
  entities.Add(u"a", u"b");
  EXPECT_EQ(Str(entities.front().Text1), u"b");
  EXPECT_EQ(Str(entities.front().Text2), u"a");

  CXBinParamList files;
  const BYTE bytes[] = {1, 2, 3};
  files.Add(u"file", 3, bytes);
  EXPECT_EQ(files.front().Data.GetSize(), 3u);
}

TEST(ConstructionFromWireTest, BinaryResourcesErrorStatusAndSingleNodes) {
  WireBuilder b;
  auto* announced = b.Node<wire::_CBinaryResourceList>();
  announced->Data.length = 10;
  announced->Name = b.Text(u"missing");
  CXBinaryResourceList resources(announced);
  EXPECT_EQ(announced->Data.length, 0u);
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources.front().Data.GetSize(), 0u);
  EXPECT_EQ(Str(resources.front().Name), u"missing");

  const CXErrorStatus missing(nullptr);
  EXPECT_TRUE(missing.IsMissing());
  EXPECT_EQ(missing.Code, 0);
  auto* status = b.Node<wire::_CErrorStatus>();
  status->Text2 = b.Text(u"detail");
  const CXErrorStatus present(status);
  EXPECT_FALSE(present.IsMissing());
  EXPECT_EQ(Str(present.Text2), u"detail");

  auto* users = b.Chain({b.Node<wire::_CZorbUser>(), b.Node<wire::_CZorbUser>()});
  users->Text1 = b.Text(u"erster");
  users->Flag = 2;
  const CXZorbUserElement user(users);
  EXPECT_EQ(Str(user.Text1), u"erster");
  EXPECT_TRUE(user.Flag);
  EXPECT_EQ(CXZorbUser(users).size(), 2u);
  EXPECT_TRUE(CXZorbUserElement(nullptr).Text1.IsEmpty());
}

TEST(CXTrefferListeTest, LeadHitsKeepTheirGroupsInWireOrder) {
  WireBuilder b;
  auto hit = [&](const char16_t* title) {
    auto* n = b.Node<wire::_CTrefferListe>();
    n->Title = b.Text(title);
    n->HitType = static_cast<std::int8_t>(0x84);
    n->Read = 1;
    n->Attributes = b.TextList({title});
    return n;
  };
  wire::_CTrefferListe* h1 = hit(u"H1");
  h1->pChild = b.Chain({hit(u"H2"), hit(u"H3")});
  CXTrefferListe hits(b.Chain({h1, hit(u"H4")}));

  auto describe = [](const CXTrefferListe& list) {
    std::vector<std::u16string> out;
    for (const auto& lead : list) {
      std::u16string line = lead.Title.str() + u":";
      for (const auto& grouped : lead.GroupedHits()) line += grouped.Title.str() + u",";
      out.push_back(line);
    }
    return out;
  };
  EXPECT_EQ(describe(hits), (std::vector<std::u16string>{u"H1:H2,H3,", u"H4:"}));
  for (const auto& lead : hits) {
    EXPECT_FALSE(lead.Read);
    EXPECT_EQ(lead.HitType, -124);
    for (const auto& grouped : lead.GroupedHits()) {
      EXPECT_FALSE(grouped.Read);
      EXPECT_EQ(Texts(grouped.Attributes), std::vector<std::u16string>{grouped.Title.str()});
      EXPECT_TRUE(grouped.GroupedHits().empty());
    }
  }

  // Copies and assignments keep the groups and their order.
  const CXTrefferListe copy(hits);
  EXPECT_EQ(describe(copy), describe(hits));
  CXTrefferListe target;
  target.Items().emplace_back();
  target.Items().emplace_back();
  target.Items().emplace_back();
  target = hits;
  EXPECT_EQ(describe(target), describe(hits));

  // The wire form carries the lead hits only.
  wire::_CTrefferListe* out = nullptr;
  hits.ToWire(&out, &b.Pool());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->pChild, nullptr);
  EXPECT_EQ(static_cast<std::uint8_t>(out->HitType), 0x84);
  EXPECT_EQ(std::u16string(out->pNext->Title), u"H4");
  EXPECT_EQ(out->pNext->pNext, nullptr);

  EXPECT_EQ(CXTrefferListeElement().HitType, u' ');
}

TEST(CXTrefferListeTest, AddTakesAHitOfItsOwnGroup) {
  CXTrefferListeElement lead;
  CXTrefferListeElement hit;
  hit.Title = u"grouped hit with a title too long for the small-string buffer";
  lead.Add(hit);
  for (int i = 0; i < 4; ++i) lead.Add(lead.GroupedHits().front());
  ASSERT_EQ(lead.GroupedHits().size(), 5u);
  for (const auto& grouped : lead.GroupedHits()) EXPECT_EQ(grouped.Title, hit.Title);
}

}  // namespace
}  // namespace zavnet::test
