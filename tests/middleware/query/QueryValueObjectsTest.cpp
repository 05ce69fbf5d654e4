// Top terms, expanded queries and the predefined relative search times.
#include "middleware/query/QueryExpanded.h"
#include "middleware/query/RelativeSearchTimes.h"
#include "middleware/query/TopBegriff.h"

#include <gtest/gtest.h>

namespace {

// Feeds linked lists in the server's wire format to the code that turns them into value objects,
// then checks which entries survive and in what order. Each test fills a vector, Link chains its
// elements, and the address of the first one is passed on as the list head. The vector must not
// grow after linking, since the pointers refer to its elements.
template <class Node>
void Link(std::vector<Node>& nodes) {
  // Writing i + 1 < size() instead of i < size() - 1 keeps an empty vector from wrapping around to
  // a huge bound. The last element keeps its null pointer and ends the list.
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].pNext = &nodes[i + 1];
}

// The wire records want writable pointers, but these are literals: reading through them is fine,
// writing is undefined behaviour.
char16_t* Text(const char16_t* literal) { return const_cast<char16_t*>(literal); }

TEST(TopBegriffTest, KnownTypesByDescendingWeight) {
  std::vector<zav::wire::_CTopBegriffe> list{{Text(u"Merkel"), Text(u"P"), 40000, nullptr},
                                             {Text(u"Wahl"), Text(u"T"), 50000, nullptr},
                                             {Text(u"Zwei"), Text(u"PT"), 60000, nullptr},
                                             {Text(u"klein"), Text(u"p"), 60000, nullptr},
                                             {Text(u"Scholz"), Text(u"P"), 40000, nullptr}};
  Link(list);
  const TopBegriffVector terms = BuildTopBegriffe(list.data());
  std::vector<std::pair<std::u16string, LONG>> got;
  for (const auto& term : terms) got.emplace_back(term->Name().str(), term->Gewichtung());
  // "PT" and lower-case "p" are left out despite the highest weight, 60000. Merkel and Scholz tie
  // at 40000 and keep their list order.
  EXPECT_EQ(got, (std::vector<std::pair<std::u16string, LONG>>{{u"Wahl", 50000}, {u"Merkel", 40000},
                                                                {u"Scholz", 40000}}));
  // Starts with the other type, so that TBThema can only come from the call.
  TopBegriffeTyp typ = TBPerson;
  EXPECT_EQ(terms[0]->get_m_Typ(&typ), S_OK);
  EXPECT_EQ(typ, TBThema);
  EXPECT_EQ(terms[0]->get_m_Typ(nullptr), E_POINTER);
}

TEST(QueryExpandedTest, TermsInTheServersOrder) {
  std::vector<zav::wire::_CQueryExpanderValues> list{
      {Text(u"Wahlen"), 10, nullptr}, {Text(u"Wahl"), 200, nullptr}, {Text(u"Wahlen"), 0, nullptr}};
  Link(list);
  CComPtr<CComObject<CQueryExpanded>> expanded;
  ASSERT_EQ(zav::com::MakeObject(expanded), S_OK);
  expanded->FillQueryExpanded(list.data());
  LONG count = 0, fuzzy = -1;
  EXPECT_EQ(expanded->get_m_NrOfQueryExpanded(&count), S_OK);
  // The repeated "Wahlen" counts again; duplicates are kept.
  EXPECT_EQ(count, 3);
  CComBSTR term;
  // Indexes start at 0, so 2 is the last of three and 3 is already out of range.
  EXPECT_EQ(expanded->get_m_QueryExpanded(2, &term), S_OK);
  EXPECT_EQ(term.view(), u"Wahlen");
  EXPECT_EQ(expanded->get_m_Fuzzy(1, &fuzzy), S_OK);
  EXPECT_EQ(fuzzy, 200);
  // A marker value, to show that a failed call leaves the output alone.
  fuzzy = 7;
  EXPECT_EQ(expanded->get_m_QueryExpanded(3, &term), E_INVALIDARG);
  EXPECT_EQ(expanded->get_m_Fuzzy(-1, &fuzzy), E_INVALIDARG);
  EXPECT_EQ(fuzzy, 7);
  EXPECT_EQ(expanded->get_m_Fuzzy(0, nullptr), E_POINTER);
}

TEST(RelativeSearchTimesTest, OneObjectPerUse) {
  std::vector<zav::wire::_CRelZeitLOV> list{{Text(u"HEUTE"), nullptr, 1, 1, 0, nullptr},
                                            {Text(u"GESTV"), nullptr, 0, 0, 0, nullptr},
                                            {Text(u"JETZT"), nullptr, 0, 1, 0, nullptr},
                                            {Text(u"KEINS"), nullptr, 1, 1, 0, nullptr}};
  Link(list);
  SuchzeitRefs von, bis;
  // The first number of an entry selects the "von" list, the second the "bis" list. HEUTE goes
  // into both, JETZT into "bis", GESTV into neither. KEINS is skipped although both are set, and
  // the call still succeeds.
  EXPECT_TRUE(BuildRelativeSearchTimes(list.data(), von, bis));
  ASSERT_EQ(von.size(), 1u);
  ASSERT_EQ(bis.size(), 2u);
  EXPECT_EQ(von[0]->Kuerzel(), u"HEUTE");
  EXPECT_EQ(bis[1]->Kuerzel(), u"JETZT");
  // An entry used in both lists gets two objects, so changing one does not alter the other.
  EXPECT_NE(von[0].get(), bis[0].get());
}

} // namespace
