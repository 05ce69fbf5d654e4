// The middleware's free helpers: tokens, letter mappings, text lists,
// message texts, files and pointer tables.
#include "middleware/common/ModuleUtilities.h"
#include "middleware/common/TextCollation.h"
#include "middleware/resources/StringTable.h"
#include "middleware/wrappers/WireMemory.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zavnet;

TEST(ModuleUtilitiesTest, TokensAndOccurrences) {
  // The old entry must be gone afterwards: SplitTokens replaces the content of the vector.
  std::vector<CString> tokens{u"stale"};
  // The separators at the start, in the middle and at the end enclose empty pieces, which are
  // dropped, so two tokens remain.
  EXPECT_EQ(SplitTokens(tokens, u"\r\nfirst line\r\n\r\nsecond\r\n", u"\r\n"), 2);
  EXPECT_EQ(tokens, (std::vector<CString>{u"first line", u"second"}));
  EXPECT_EQ(SplitTokens(tokens, u"", u","), 0);
  // Overlapping matches count: "aa" is found at 0 and at 1.
  EXPECT_EQ(CountOccurrences(u"aaa", u"aa"), 2);
  EXPECT_EQ(CountOccurrences(u"/cgi/%s/%s", u"%s"), 2);
  // An empty search text counts as no match.
  EXPECT_EQ(CountOccurrences(u"abc", u""), 0);
}

TEST(ModuleUtilitiesTest, LettersOfTheServerMapToEnumerations) {
  // Several letters share a group, and case matters: 'K' gives 'Z' while 'k' gives 0, as does the
  // unmapped 'C'.
  const std::pair<char16_t, char> groups[] = {{u'K', 'Z'}, {u'A', 'Z'}, {u'D', 'A'}, {u'O', 'A'},
                                              {u'Q', 'F'}, {u'V', 'T'}, {u'C', 0},   {u'k', 0}};
  for (auto [letter, group] : groups) EXPECT_EQ(ProductGroupOfSourceTyp(letter), group) << char(letter);
  // Case matters here too: 'B' is Blitz but 'b' is Normal.
  const std::pair<char16_t, PrioLevel> prios[] = {{u'1', Blitz}, {u'B', Blitz}, {u'V', Vorrang}, {u'3', Eilt},
                                                  {u'A', Alarm}, {u'6', OxaNormal}, {u'b', Normal}, {u'5', Normal}};
  for (auto [letter, prio] : prios) EXPECT_EQ(PrioLevelFromText(letter), prio) << char(letter);
  EXPECT_EQ(TrefferTypFromLetter(u'V'), text);
  EXPECT_EQ(TrefferTypFromLetter(u'E'), text);
  EXPECT_EQ(TrefferTypFromLetter(u'X'), Multimedia);
  EXPECT_EQ(DigestIntervalFromLetter(u'M'), DigestMonthly);
  EXPECT_EQ(DigestIntervalFromLetter(u'W'), DigestWeekly);
  EXPECT_EQ(DigestIntervalFromLetter(u'x'), DigestDaily);
  EXPECT_EQ(NevoRecipientTypToText(ERTZorb), u"ZORB");
  EXPECT_EQ(NevoRecipientTypToText(static_cast<NevoRecipientTyp>(9)), u"");
  // The empty entry at 1 and the indexes 2 and -1 outside the list all fall back to "UVO".
  const std::vector<CString> contexts{u"CTX", u""};
  EXPECT_EQ(GetConceptContext(contexts, 0), u"CTX");
  EXPECT_EQ(GetConceptContext(contexts, 1), u"UVO");
  EXPECT_EQ(GetConceptContext(contexts, 2), u"UVO");
  EXPECT_EQ(GetConceptContext(contexts, -1), u"UVO");
}

TEST(ModuleUtilitiesTest, TextListsKeepTheirOrder) {
  CMemPool pool;
  pool.Create(1000);
  // An empty vector becomes a null list.
  EXPECT_EQ(VectorToWireTextList({}, &pool), nullptr);
  auto* list = VectorToWireTextList({u"a", u"", u"c"}, &pool);
  // Unlike SplitTokens, TextListToArray appends, so "x" stays in front. The empty text in the
  // middle survives the round trip.
  std::vector<CString> texts{u"x"};
  TextListToArray(list, texts);
  EXPECT_EQ(texts, (std::vector<CString>{u"x", u"a", u"", u"c"}));
  // Starts as a non-null dummy to show that an empty text really writes null.
  char16_t* wireText = reinterpret_cast<char16_t*>(1);
  CStringToWireText(&wireText, u"", &pool);
  EXPECT_EQ(wireText, nullptr);
  char16_t buffer[8];
  // The limit of 4 includes the closing zero, which leaves three characters.
  CopyLimited(buffer, 8, u"abcdef", 4);
  EXPECT_EQ(std::u16string(buffer), u"abc");
}

TEST(ModuleUtilitiesTest, MessageTextsUseTheBreakMark) {
  // A null text leaves the output as it was.
  CString out = u"unchanged";
  ConvertToBRText(nullptr, u"", out, 0);
  EXPECT_EQ(out, u"unchanged");
  // Only the line feed turns into the mark; the carriage return before it stays.
  ConvertToBRText(u"a\nb\r\n", u"", out, 0);
  EXPECT_EQ(out, u"a\u00BFBRb\r\u00BFBR");
  // Here the first text keeps its line feed, while the one in the second text, set below the rule,
  // becomes the mark.
  ConvertToBRText(u"a\nb", u"x\ny", out, 9);
  EXPECT_EQ(out, u"a\nb\u00BFBR---------------------------\u00BFBRx\u00BFBRy");
}

TEST(ModuleUtilitiesTest, FilesAreListedAndAppended) {
  zavtest::TempHome home;
  const auto dir = home.TempDir();
  zavtest::WriteFile(dir / "a.idx", "");
  zavtest::WriteFile(dir / "b.idx", "");
  zavtest::WriteFile(dir / "c.txt", "");
  // A folder that matches the pattern must not be listed.
  std::filesystem::create_directories(dir / "d.idx");
  std::vector<std::string> files{"stale"};
  ListFiles((dir / "*.idx").string(), files);
  // The order of a folder listing is not fixed.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{(dir / "a.idx").string(), (dir / "b.idx").string()}));
  // No line break is added, so both calls end up on one line.
  AppendToLogFile((dir / "log.txt").string(), u"%s ", u"one");
  AppendToLogFile((dir / "log.txt").string(), u"two %d", 2);
  EXPECT_EQ(zavtest::ReadFile(dir / "log.txt"), "one two 2");
  AppendToLogFile((dir / "no/such/log.txt").string(), u"x");  // nothing happens
  // FormatLastError reads errno, so nothing may come between these two lines.
  errno = ENOENT;
  EXPECT_EQ(FormatLastError(u"%d: %s"), u"2: No such file or directory");
}

// Starts with the one reference the table holds. Release does not delete, so objects on the stack
// can be used, and a second release would show as -1.
struct Counted : IUnknown {
  int count = 1;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++count; }
  ULONG Release() override { return --count; }
};

TEST(ModuleUtilitiesTest, PointerTablesReleaseEveryEntry) {
  Counted a, b;
  // Rows of different length and a null entry, which has to be skipped.
  std::vector<std::vector<IUnknown*>> table{{&a, nullptr}, {&b}};
  // Releases the old entries first, then leaves three copies of the empty row.
  ReleaseAndResizeTable(table, std::vector<IUnknown*>{}, 3);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(b.count, 0);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_TRUE(table[0].empty());
  // Stands for the reference that the table takes over, since push_back does not call AddRef.
  a.count = 1;
  table[2].push_back(&a);
  ReleaseAllAndClearTable(table);
  EXPECT_EQ(a.count, 0);
  EXPECT_TRUE(table.empty());
}

TEST(TextCollationTest, OrdersByTheRuntimeLocale) {
  // Only the sign of the result counts.
  EXPECT_LT(Collate(u"Aarau", u"Bern"), 0);
  EXPECT_EQ(Collate(u"Bern", u"Bern"), 0);
  // A character of two UTF-16 units still sorts after the letters.
  EXPECT_GT(Collate(u"\U0001F600", u"z"), 0);
}

} // namespace
