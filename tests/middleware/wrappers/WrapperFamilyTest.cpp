// The family's rules: assignment, Assign, deep copies, field conversions, heap
// forms, trees and the plain hit list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "WrapperTestSupport.h"

namespace zavnet::test {
namespace {

// The classic names are the generic templates.
static_assert(std::is_same_v<_TTextList<_CTextListElement>, _CTextList>);
static_assert(std::is_same_v<_CTextList, WireList<wire::_CTextList>>);
static_assert(std::is_same_v<_CDatenbankWerte, WireTree<wire::_CDatenbankWerte>>);
static_assert(std::is_same_v<CXQuellenStatisticElement, WireElement<wire::_CQuellenStatistic>>);
static_assert(std::is_same_v<CXSuchzeit, WireRecord<wire::_CSuchzeit>>);
static_assert(std::is_same_v<_CTrefferListe, WireList<wire::_CTrefferListe>>);
static_assert(std::is_base_of_v<_TParamList<CXParamListElement>, CXParamList>);
static_assert(std::is_base_of_v<_TTrefferListe<CXTrefferListeElement>, CXTrefferListe>);
static_assert(std::is_same_v<decltype(_CSuchvorlageAgentur::SearchTime), _CSuchzeit>);
static_assert(std::is_same_v<decltype(_CAgenturRessortListeElement::Char1), std::int16_t>);
static_assert(std::is_same_v<decltype(_CBinParamListElement::Data), COvBlob>);

struct AssignmentCase {
  int sourceCount;
  int targetCount;
};

class ListAssignment : public ::testing::TestWithParam<AssignmentCase> {};

TEST_P(ListAssignment, KeepsTheTargetsFirstElementsAndTakesTheSourcesValues) {
  const auto [sourceCount, targetCount] = GetParam();
  CXTextList source;
  CXTextList target;
  for (int i = 0; i < sourceCount; ++i) source.Add(CString(u"s") + char16_t(u'0' + i));
  for (int i = 0; i < targetCount; ++i) target.Add(u"t");
  std::vector<const _CTextListElement*> kept;
  for (const auto& element : target) kept.push_back(&element);

  target = source;

  EXPECT_EQ(Texts(target), Texts(source));
  auto it = target.begin();
  for (std::size_t i = 0; i < std::min<std::size_t>(kept.size(), target.size()); ++i, ++it) EXPECT_EQ(&*it, kept[i]);
  // Independent of the source afterwards.
  if (!target.empty()) {
    target.front().Text = u"changed";
    EXPECT_EQ(Str(source.front().Text), u"s0");
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, ListAssignment,
                         ::testing::Values(AssignmentCase{2, 5}, AssignmentCase{5, 2}, AssignmentCase{0, 3},
                                           AssignmentCase{3, 0}, AssignmentCase{3, 3}));

TEST(WrapperFamily, SelfAssignmentLeavesListsTreesAndRecordsUnchanged) {
  CXTextList list = MakeTextList({u"a", u"b"});
  _CTextList& alias = list;
  list = static_cast<const CXTextList&>(alias);
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"a", u"b"}));

  _CSuchzeit range;
  range.From.Date = u"20240101";
  const _CSuchzeit& same = range;
  range = same;
  EXPECT_EQ(Str(range.From.Date), u"20240101");

  WireBuilder b;
  auto* root = b.Node<wire::_CKeywordTree>();
  root->Text1 = b.Text(u"root");
  root->pChild = b.Node<wire::_CKeywordTree>();
  _CKeywordTree tree(root);
  const _CKeywordTree& sameTree = tree;
  tree = sameTree;
  ASSERT_EQ(tree.Roots().size(), 1u);
  EXPECT_EQ(tree.Roots()[0].children.size(), 1u);
}

TEST(WrapperFamily, AssignAppendsToListsOverwritesRecordsAndIgnoresNull) {
  WireBuilder b;
  wire::_CTextList* wireList = b.TextList({u"a", u"b"});
  _CTextList list;
  list.Assign(wireList);
  list.Assign(wireList);
  list.Assign(nullptr);
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"a", u"b", u"a", u"b"}));

  auto* first = b.Node<wire::_CErrorStatus>();
  first->Code = 7;
  first->Text1 = b.Text(u"first");
  first->Text2 = b.Text(u"detail");
  auto* second = b.Node<wire::_CErrorStatus>();
  second->Code = 0;
  _CErrorStatus status;
  status.Assign(first);
  status.Assign(second);
  EXPECT_EQ(status.Code, 0);
  EXPECT_TRUE(status.Text1.IsEmpty());
  EXPECT_TRUE(status.Text2.IsEmpty());
  status.Assign(first);
  status.Assign(nullptr);
  EXPECT_EQ(status.Code, 7);
  EXPECT_EQ(Str(status.Text1), u"first");

  // A record's own texts are overwritten, its nested lists appended to.
  auto link = [&](const char16_t* text, const char16_t* name) {
    auto* record = b.Node<wire::_CAttachmentList>();
    record->Text1 = b.Text(text);
    record->Params = b.Node<wire::_CParamList>();
    record->Params->Name = b.Text(name);
    return record;
  };
  _CAttachmentList download;
  download.Assign(link(u"first", u"a"));
  download.Assign(link(u"second", u"b"));
  EXPECT_EQ(Str(download.Text1), u"second");
  std::vector<std::u16string> names;
  for (const auto& pair : download.Params) names.push_back(pair.Name.str());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"b"}));
}

// The classic template names, with their nested classes, name the wrappers.
static_assert(std::is_same_v<_TSuchzeit<_CDateTime, _CDateTime>, _CSuchzeit>);
static_assert(std::is_same_v<_TTextList<_CTextListElement>, _CTextList>);
static_assert(std::is_same_v<_TTextListElement<>, _CTextListElement>);
static_assert(std::is_same_v<_TTrefferMutIndexListeElement<>, CXTrefferMutIndexListeElement>);

TEST(WrapperFamily, DefaultsAreEmptyAndZero) {
  const _CSuchvorlageCrossReListeElement element;
  EXPECT_EQ(element.Template.Number1, 0);
  EXPECT_FALSE(element.Template.Flag1);
  EXPECT_TRUE(element.Template.TextList4.empty());
  EXPECT_EQ(element.Alarmfilter.Gueltigkeit.To.Kind, 0);
  EXPECT_EQ(element.Digestfilter.Number2, 0u);
}

TEST(WrapperFamily, CopiesAreDeepAndIndependent) {
  _CSuchvorlageCrossReListeElement source;
  source.TemplateName.Name = u"Vorlage";
  source.Template.SearchTime.From.Date = u"20240101";
  AddText(source.Template.TextList3, u"dpa");
  source.Digestfilter.Text13 = u"digest";
  source.Alarmfilter.Email = u"a@b.c";

  _CSuchvorlageCrossReListeElement copy(source);
  EXPECT_EQ(Str(copy.Template.SearchTime.From.Date), u"20240101");
  EXPECT_EQ(Str(copy.Digestfilter.Text13), u"digest");
  EXPECT_EQ(Str(copy.Alarmfilter.Email), u"a@b.c");
  AddText(copy.Template.TextList3, u"afp");
  copy.Template.TextList3.front().Text = u"changed";
  copy.TemplateName.Name = u"Kopie";
  EXPECT_EQ(Texts(source.Template.TextList3), std::vector<std::u16string>{u"dpa"});
  EXPECT_EQ(Str(source.TemplateName.Name), u"Vorlage");

  _CImageDataListElement image;
  const BYTE bytes[] = {1, 2, 3};
  image.Data.Assign(3, bytes);
  _CImageDataListElement imageCopy(image);
  ASSERT_EQ(imageCopy.Data.GetSize(), 3u);
  EXPECT_NE(imageCopy.Data.GetData(), image.Data.GetData());
  EXPECT_EQ(std::memcmp(imageCopy.Data.GetData(), bytes, 3), 0);
  image.Data.Clear();
  imageCopy = image;
  EXPECT_EQ(imageCopy.Data.GetData(), nullptr);
  EXPECT_EQ(imageCopy.Data.GetSize(), 0u);
}

TEST(WrapperFamily, BlobTakesCountBytesEvenFromItsOwnBlock) {
  const BYTE bytes[] = {1, 2, 3, 4};
  COvBlob blob(4, bytes);
  blob.Assign(3, blob.GetData() + 1);
  ASSERT_EQ(blob.GetSize(), 3u);
  EXPECT_EQ(std::memcmp(blob.GetData(), bytes + 1, 3), 0);
  blob.Assign(2, blob.GetData());
  ASSERT_EQ(blob.GetSize(), 2u);
  EXPECT_EQ(std::memcmp(blob.GetData(), bytes + 1, 2), 0);
}

TEST(WrapperFamily, FieldRulesOfBothDirections) {
  WireBuilder b;
  // Flags: any non-zero byte is true and goes back as 1.
  auto* section = b.Node<wire::_CRubrikenLOV>();
  section->Code = b.Text(u"");  // an empty text and a missing one are the same
  section->Flag1 = 0;
  section->Flag2 = 7;
  // Character codes: sign-extended, written back as the same byte.
  auto* department = b.Node<wire::_CAgenturRessortListe>();
  department->Char1 = static_cast<std::int8_t>(0xFF);
  department->Number = -5;
  // Byte blocks: a count without bytes is empty.
  auto* blobs = b.Chain({b.Node<wire::_CBinParamList>(), b.Node<wire::_CBinParamList>()});
  blobs->Data.length = 10;
  static BYTE three[] = {9, 8, 7};
  blobs->pNext->Data = RpcBlob{3, three};

  _CRubrikenLOV sections(section);
  _CAgenturRessortListe departments(department);
  _CBinParamList params(blobs);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_TRUE(sections.front().Code.IsEmpty());
  EXPECT_FALSE(sections.front().Flag1);
  EXPECT_TRUE(sections.front().Flag2);
  EXPECT_EQ(departments.front().Char1, -1);
  EXPECT_EQ(departments.front().Number, -5);
  EXPECT_EQ(params.front().Data.GetSize(), 0u);
  EXPECT_EQ(params.back().Data.GetSize(), 3u);

  wire::_CRubrikenLOV* sectionsOut = nullptr;
  wire::_CAgenturRessortListe* departmentsOut = nullptr;
  wire::_CBinParamList* paramsOut = nullptr;
  sections.ToWire(&sectionsOut, &b.Pool());
  departments.ToWire(&departmentsOut, &b.Pool());
  params.ToWire(&paramsOut, &b.Pool());
  EXPECT_EQ(sectionsOut->Code, nullptr);
  EXPECT_EQ(sectionsOut->Name, nullptr);
  EXPECT_EQ(sectionsOut->Flag2, 1);
  EXPECT_EQ(static_cast<std::uint8_t>(departmentsOut->Char1), 0xFF);
  EXPECT_EQ(paramsOut->Data.length, 0u);
  EXPECT_EQ(paramsOut->Data.bytes, nullptr);
  ASSERT_NE(paramsOut->pNext, nullptr);
  EXPECT_EQ(std::memcmp(paramsOut->pNext->Data.bytes, three, 3), 0);
  EXPECT_EQ(paramsOut->pNext->pNext, nullptr);

  // An element whose only text is empty keeps its node, with a null text.
  CXTextList oneEmpty = MakeTextList({u""});
  wire::_CTextList* textOut = nullptr;
  oneEmpty.ToWire(&textOut, &b.Pool());
  ASSERT_NE(textOut, nullptr);
  EXPECT_EQ(textOut->Text, nullptr);
  // An empty list is a null pointer.
  textOut = b.TextList({u"x"});
  _CTextList().ToWire(&textOut, &b.Pool());
  EXPECT_EQ(textOut, nullptr);
}

TEST(WrapperFamily, RecordToWireFillsTheGivenRecordInPlace) {
  WireBuilder b;
  _CSuchzeit range;
  range.From.Kind = 'R';
  range.To.Kind = 'A';
  auto* target = b.Node<wire::_CSuchvorlageAgentur>();
  wire::_CSuchzeit* inPlace = &target->SearchTime;
  const std::uint32_t usedBefore = b.Pool().ActiveList()->used;
  range.ToWire(&inPlace, &b.Pool());
  EXPECT_EQ(b.Pool().ActiveList()->used, usedBefore);
  EXPECT_EQ(inPlace, &target->SearchTime);
  EXPECT_EQ(target->SearchTime.From.Kind, 'R');
  EXPECT_EQ(target->SearchTime.To.Kind, 'A');
  EXPECT_EQ(target->SearchTime.From.Time, nullptr);

  wire::_CSuchzeit* allocated = nullptr;
  range.ToWire(&allocated, &b.Pool());
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(allocated->To.Kind, 'A');
}

TEST(WrapperFamily, HeapFormsBelongToTheCallerAndOneWalkFreesThem) {
  // Nested lists, record pointers, embedded records, texts, blobs and a tree:
  // LeakSanitizer reports anything the walk misses.
  _CSuchvorlageAgenturListe templates;
  _CSuchvorlageAgenturListeElement& element = templates.Items().emplace_back();
  element.TemplateName.Name = u"Vorlage";
  element.Template.SearchTime.To.Date = u"20241231";
  AddText(element.Template.TextList1, u"dpa");
  element.Alarmfilter.Email = u"a@b.c";
  wire::_CSuchvorlageAgenturListe* heap = nullptr;
  templates.ToWire(&heap, nullptr);
  ASSERT_NE(heap, nullptr);
  ASSERT_NE(heap->Alarmfilter, nullptr);
  EXPECT_EQ(std::u16string(heap->Alarmfilter->Email), u"a@b.c");
  EXPECT_EQ(WireTexts(heap->Template.TextList1), std::vector<std::u16string>{u"dpa"});
  FreeWireForm(heap);

  _CImageDataList images;
  const BYTE bytes[] = {1, 2};
  images.Items().emplace_back().Data.Assign(2, bytes);
  images.front().Text1 = u"jpg";
  auto imageHeap = ToHeapForm(images);
  EXPECT_EQ(imageHeap->Data.length, 2u);

  WireBuilder b;
  auto* root = b.Node<wire::_CQuellenStatistic>();
  root->Name = b.Text(u"root");
  root->Sources = b.TextList({u"a"});
  root->pChild = b.Node<wire::_CQuellenStatistic>();
  root->pChild->Name = b.Text(u"child");
  auto treeHeap = ToHeapForm(_CQuellenStatistic(root));
  ASSERT_NE(treeHeap->pChild, nullptr);
  EXPECT_EQ(std::u16string(treeHeap->pChild->Name), u"child");
  FreeWireForm<wire::_CTextList>(nullptr);
}

TEST(WrapperFamily, TreeFromWireInsertsBehindTheFirstTopLevelElement) {
  WireBuilder b;
  auto node = [&](const char16_t* text, wire::_CDatenbankWerte* child = nullptr) {
    auto* n = b.Node<wire::_CDatenbankWerte>();
    n->Text1 = b.Text(text);
    n->pChild = child;
    return n;
  };
  _CDatenbankWerte tree(b.Chain({node(u"X"), node(u"Y")}));
  tree.Assign(b.Chain({node(u"A", b.Chain({node(u"A1", node(u"A1a")), node(u"A2")})), node(u"B")}));

  std::vector<std::u16string> roots;
  for (const auto& n : tree.Roots()) roots.push_back(n.element.Text1.str());
  EXPECT_EQ(roots, (std::vector<std::u16string>{u"X", u"A", u"B", u"Y"}));
  const auto& a = tree.Roots()[1];
  ASSERT_EQ(a.children.size(), 2u);
  EXPECT_EQ(Str(a.children[0].element.Text1), u"A1");
  EXPECT_EQ(Str(a.children[0].children.at(0).element.Text1), u"A1a");
  EXPECT_EQ(Str(a.children[1].element.Text1), u"A2");

  const _CDatenbankWerte copy(tree);
  tree.Roots()[1].children.clear();
  wire::_CDatenbankWerte* out = nullptr;
  copy.ToWire(&out, &b.Pool());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::u16string(out->Text1), u"X");
  EXPECT_EQ(out->pChild, nullptr);
  const wire::_CDatenbankWerte* outA = out->pNext;
  EXPECT_EQ(std::u16string(outA->Text1), u"A");
  ASSERT_NE(outA->pChild, nullptr);
  EXPECT_EQ(std::u16string(outA->pChild->pNext->Text1), u"A2");
  EXPECT_EQ(std::u16string(outA->pChild->pChild->Text1), u"A1a");
  EXPECT_EQ(std::u16string(outA->pNext->pNext->Text1), u"Y");
  EXPECT_EQ(outA->pNext->pNext->pNext, nullptr);
}

TEST(WrapperFamily, PlainHitListIgnoresGroupedHits) {
  WireBuilder b;
  auto hit = [&](const char16_t* title) {
    auto* n = b.Node<wire::_CTrefferListe>();
    n->Title = b.Text(title);
    n->Read = 1;
    return n;
  };
  wire::_CTrefferListe* h1 = hit(u"H1");
  h1->pChild = b.Chain({hit(u"H2"), hit(u"H3")});
  _CTrefferListe hits(b.Chain({h1, hit(u"H4")}));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(Str(hits.front().Title), u"H1");
  EXPECT_TRUE(hits.front().Read);
  EXPECT_EQ(Str(hits.back().Title), u"H4");

  wire::_CTrefferListe* out = nullptr;
  hits.ToWire(&out, &b.Pool());
  EXPECT_EQ(out->pChild, nullptr);
  EXPECT_EQ(out->pNext->pChild, nullptr);
  EXPECT_EQ(out->pNext->pNext, nullptr);
}

}  // namespace
}  // namespace zavnet::test
