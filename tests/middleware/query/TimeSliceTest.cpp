// Time slices of a search's distribution and the builders that make them.
#include "middleware/query/TimeSlice.h"

#include <gtest/gtest.h>

namespace {

using zav::wire::_CTrefferTimeSlices;

std::string Fields(IZavSuchzeit* time) {
  auto* t = dynamic_cast<CSuchzeit*>(time);
  if (!t) return "none";
  if (!t->IsAbsolut()) return t->Kuerzel().ToUtf8();
  const auto f = t->Fields();
  return CString::Formatted(u"%04ld-%02ld-%02ld %02ld:%02ld", long(f.year), long(f.month), long(f.day),
                            long(f.hour), long(f.minute))
      .ToUtf8();
}

std::string Span(CTimeSlice& slice) {
  CComPtr<IZavSuchzeit> begin, end;
  ULONG count = 0;
  slice.get_m_BeginnZeit(&begin);
  slice.get_m_EndZeit(&end);
  slice.get_m_NrOfTreffer(&count);
  return std::to_string(count) + ": " + Fields(begin) + " - " + Fields(end);
}

// A reply of r_GetTimeSlices in wire form.
struct Reply {
  explicit Reply(std::vector<std::pair<std::u16string, DWORD>> elements) : texts() {
    for (auto& [text, count] : elements) texts.push_back(text);
    nodes.resize(elements.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      nodes[i].Text = texts[i].data();
      nodes[i].Number = elements[i].second;
      nodes[i].pNext = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
  }
  const _CTrefferTimeSlices* First() const { return nodes.empty() ? nullptr : nodes.data(); }
  std::vector<std::u16string> texts;
  std::vector<_CTrefferTimeSlices> nodes;
};

CComPtr<CComObject<CSuchzeit>> Absolute(LONG y, LONG m, LONG d, LONG h = 0, LONG min = 0) {
  CComPtr<CComObject<CSuchzeit>> time;
  EXPECT_EQ(zav::com::MakeObject(time), S_OK);
  time->Init(y, m, d, h, min);
  return time;
}

TEST(TimeSliceTest, IntervalKeywords) {
  EXPECT_EQ(TimeIntervalToText(Jahr), u"JAHR");
  EXPECT_EQ(TimeIntervalToText(Viertelstunde), u"VIERTELSTUNDE");
  EXPECT_EQ(TimeIntervalToText(0), u"");
  EXPECT_EQ(TimeIntervalToText(9), u"");
}

TEST(TimeSliceTest, EndsOneMinuteBeforeTheNextBegins) {
  CComPtr<CComObject<CTimeSlice>> slice;
  ASSERT_EQ(zav::com::MakeObject(slice), S_OK);
  TimeInterval interval = Jahr;
  EXPECT_EQ(slice->get_m_TimeInterval(&interval), S_OK);
  EXPECT_EQ(interval, Stunde);
  EXPECT_EQ(Span(*slice), "0: none - none");
  EXPECT_EQ(slice->get_m_NrOfTreffer(nullptr), E_POINTER);

  struct Case {
    const char16_t* begin;
    const char16_t* end;
    const char* span;
  };
  const Case cases[] = {
      {u"20240310", u"20240311", "7: 2024-03-10 00:00 - 2024-03-10 23:59"},
      {u"20231201", u"20240101", "7: 2023-12-01 00:00 - 2023-12-31 23:59"},
      {u"2024031011", u"202403101200", "7: 2024-03-10 11:00 - 2024-03-10 11:59"},
      {u"20240301", u"202403010000", "7: 2024-03-01 00:00 - 2024-02-29 23:59"},
      {u"2024", u"GESTB", "7: JETZT - GESTB"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(slice->InitTimeSlice(7, c.begin, c.end, Tag));
    EXPECT_EQ(Span(*slice), c.span);
  }
}

TEST(TimeSliceTest, DistributionFillsUpToTheEnd) {
  const Reply reply({{u"20240101", 5}, {u"20240102", 6}, {u"20240103", 7}});
  TimeSliceVector slices;
  const auto end = Absolute(2024, 1, 5);
  ASSERT_TRUE(BuildTimeSlices(reply.First(), Tag, end, slices));
  std::vector<std::string> spans;
  for (const auto& slice : slices) spans.push_back(Span(*slice));
  // Each slice ends before the next begins.
  EXPECT_EQ(spans, (std::vector<std::string>{"5: 2024-01-01 00:00 - 2024-01-01 23:59",
                                             "6: 2024-01-02 00:00 - 2024-01-02 23:59",
                                             "7: 2024-01-03 00:00 - 2024-01-03 23:59",
                                             "0: 2024-01-04 00:00 - 2024-01-04 23:59"}));

  // Without an end the last element makes no slice; without a reply there is none.
  const Reply single({{u"20240101", 5}});
  EXPECT_TRUE(BuildTimeSlices(single.First(), Tag, nullptr, slices));
  EXPECT_TRUE(slices.empty());
  slices.resize(1);
  EXPECT_FALSE(BuildTimeSlices(nullptr, Tag, end, slices));
  EXPECT_TRUE(slices.empty());
}

TEST(TimeSliceTest, FillingEndsWhereTimeCannotMove) {
  TimeSliceVector slices;
  // A time that is no date cannot move on: no empty slices follow it.
  const Reply relative({{u"2024", 3}});
  EXPECT_TRUE(BuildTimeSlices(relative.First(), Tag, Absolute(2030, 1, 1), slices));
  EXPECT_EQ(slices.size(), 1u);
  // A far end is bounded.
  const Reply early({{u"19020101", 1}});
  EXPECT_TRUE(BuildTimeSlices(early.First(), Viertelstunde, Absolute(2037, 12, 31), slices));
  EXPECT_EQ(slices.size(), kMaxTimeSlices);
}

} // namespace
