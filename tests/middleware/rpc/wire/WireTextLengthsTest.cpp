// The write pass takes the text lengths its size pass measured. Whatever it
// takes them from, the bytes must be those of a writer that measures every
// text itself.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "support/WireTestSupport.h"

// The store takes its chunks with a nothrow new: these tests make some of those
// allocations fail, after letting a number of them through.
namespace {
int g_chunksToLetThrough = 0;
int g_chunksToFail = 0;
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (size >= sizeof(CRpcTextLengths::Chunk) && g_chunksToFail > 0) {
    if (g_chunksToLetThrough > 0) {
      --g_chunksToLetThrough;
    } else {
      --g_chunksToFail;
      return nullptr;
    }
  }
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace zav::wire::test {
namespace {

using Bytes = std::vector<BYTE>;

// A text list whose texts are held as 8-bit or UTF-16 strings, as the stream's
// own character set asks.
struct Texts {
  explicit Texts(bool utf16) : utf16(utf16) {}
  void Add(const std::string& text, bool null = false) {
    narrow.push_back(text);
    wide.emplace_back(text.begin(), text.end());
    nulls.push_back(null);
  }
  _CTextList* List() {
    nodes.assign(narrow.size(), _CTextList{});
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      void* text = utf16 ? static_cast<void*>(wide[i].data()) : static_cast<void*>(narrow[i].data());
      nodes[i].Text = nulls[i] ? nullptr : static_cast<char16_t*>(text);
      if (i + 1 < nodes.size()) nodes[i].pNext = &nodes[i + 1];
    }
    return nodes.empty() ? nullptr : nodes.data();
  }
  bool utf16;
  std::vector<std::string> narrow;
  std::vector<std::u16string> wide;
  std::vector<bool> nulls;
  std::vector<_CTextList> nodes;
};

LONG Charset(bool utf16) { return utf16 ? RPC_CHARSET_UTF16 : RPC_CHARSET_ISO8859_1; }

// The main part as a writer writes it that measured its texts itself: the size
// comes from another stream, so this one has no lengths to take.
Bytes Measured(bool utf16, const std::vector<const _CTextList*>& values) {
  StreamWithPool other(Charset(utf16));
  StreamWithPool w(Charset(utf16));
  DWORD size = 0;
  for (const _CTextList* value : values) size += WirePointerSize(other.stream, value);
  EXPECT_EQ(w.stream.BeginMessage(size), 0);
  for (const _CTextList* value : values) EXPECT_EQ(WireEncodePointer(w.stream, value), 0);
  return Bytes(w.stream.Message(), w.stream.Message() + w.stream.WritePosition());
}

class WireTextLengths : public ::testing::TestWithParam<bool> {};

// More texts than one chunk of lengths holds, null texts between them and
// counts of both forms.
TEST_P(WireTextLengths, ALongListIsWrittenAsIfEveryTextWereMeasuredAgain) {
  const bool utf16 = GetParam();
  Texts texts(utf16);
  for (int i = 0; i < 40000; ++i)
    texts.Add(std::string(static_cast<std::size_t>(i % 7 == 0 ? 300 : i % 40), char('a' + i % 26)), i % 11 == 0);
  const _CTextList* list = texts.List();

  StreamWithPool w(Charset(utf16));
  const DWORD size = WirePointerSize(w.stream, list);
  ASSERT_EQ(w.stream.BeginMessage(size), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, list), 0);
  EXPECT_EQ(w.stream.WritePosition(), size);
  EXPECT_EQ(Bytes(w.stream.Message(), w.stream.Message() + size), Measured(utf16, {list}));
}

// Each value takes its own lengths, in whatever order the values are written.
TEST_P(WireTextLengths, ValuesWrittenInAnotherOrderThanMeasuredTakeTheirOwnLengths) {
  const bool utf16 = GetParam();
  Texts first(utf16), second(utf16);
  first.Add("short");
  first.Add("somewhat longer text");
  second.Add(std::string(280, 'x'));
  second.Add("");
  const _CTextList* a = first.List();
  const _CTextList* b = second.List();

  StreamWithPool w(Charset(utf16));
  const DWORD size = WirePointerSize(w.stream, a) + WirePointerSize(w.stream, b);
  ASSERT_EQ(w.stream.BeginMessage(size), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, b), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, a), 0);
  EXPECT_EQ(Bytes(w.stream.Message(), w.stream.Message() + w.stream.WritePosition()), Measured(utf16, {b, a}));
}

// The lengths of a value that starts exactly where a chunk of lengths ends are
// found in the next chunk.
TEST_P(WireTextLengths, AValueStartingAtTheEndOfAChunkTakesItsOwnLengths) {
  const bool utf16 = GetParam();
  Texts filling(utf16), behind(utf16);
  for (std::uint32_t i = 0; i < CRpcTextLengths::kChunkUnits; ++i) filling.Add(std::string(i % 5, 'f'));
  behind.Add("first after the chunk");
  behind.Add(std::string(300, 'l'));
  behind.Add("");
  const _CTextList* a = filling.List();
  const _CTextList* b = behind.List();

  StreamWithPool w(Charset(utf16));
  const DWORD size = WirePointerSize(w.stream, a) + WirePointerSize(w.stream, b);
  ASSERT_EQ(w.stream.BeginMessage(size), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, b), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, a), 0);
  EXPECT_EQ(w.stream.WritePosition(), size);
  EXPECT_EQ(Bytes(w.stream.Message(), w.stream.Message() + size), Measured(utf16, {b, a}));
}

// A size pass whose message was begun but never written belongs to that
// message: the next one, after the text has changed, must not take its lengths.
TEST_P(WireTextLengths, LengthsOfAnAbandonedMessageAreNotTakenByTheNext) {
  const bool utf16 = GetParam();
  Texts texts(utf16);
  texts.Add("a text that will be cut short");
  _CTextList* list = texts.List();

  StreamWithPool w(Charset(utf16));
  ASSERT_EQ(w.stream.BeginMessage(WirePointerSize(w.stream, list)), 0);
  // The caller gives up on that message and cuts the text (its buffer stays).
  texts.narrow[0][6] = '\0';
  texts.wide[0][6] = u'\0';
  const DWORD size = WirePointerSize(w.stream, list);
  ASSERT_EQ(w.stream.BeginMessage(size), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, list), 0);
  EXPECT_EQ(w.stream.WritePosition(), size);
  EXPECT_EQ(Bytes(w.stream.Message(), w.stream.Message() + size), Measured(utf16, {list}));
}

// A value written twice in one message takes the lengths once; the second
// write measures for itself, and the room check still holds.
TEST_P(WireTextLengths, AValueWrittenTwiceMeasuresTheSecondTime) {
  const bool utf16 = GetParam();
  Texts texts(utf16);
  texts.Add("twice");
  const _CTextList* list = texts.List();

  StreamWithPool w(Charset(utf16));
  const DWORD once = WirePointerSize(w.stream, list);
  ASSERT_EQ(w.stream.BeginMessage(2 * once), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, list), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, list), 0);
  EXPECT_EQ(Bytes(w.stream.Message(), w.stream.Message() + 2 * once), Measured(utf16, {list, list}));
}

// More values than the store keeps records for: the values beyond them measure
// their texts when written. The next message fills the chunks again from the start.
TEST_P(WireTextLengths, ValuesBeyondTheLastRecordMeasureForThemselves) {
  const bool utf16 = GetParam();
  std::vector<Texts> values(40, Texts(utf16));
  for (std::size_t v = 0; v < values.size(); ++v)
    for (std::size_t i = 0; i < 3 + v % 4; ++i) values[v].Add(std::string(v * 7 + i * 60, char('a' + v % 26)));
  std::vector<const _CTextList*> lists;
  for (Texts& value : values) lists.push_back(value.List());

  StreamWithPool w(Charset(utf16));
  for (int message = 0; message < 2; ++message) {
    SCOPED_TRACE(message);
    DWORD size = 0;
    for (const _CTextList* list : lists) size += WirePointerSize(w.stream, list);
    ASSERT_EQ(w.stream.BeginMessage(size), 0);
    const std::vector<const _CTextList*> reversed(lists.rbegin(), lists.rend());
    for (const _CTextList* list : reversed) ASSERT_EQ(WireEncodePointer(w.stream, list), 0);
    EXPECT_EQ(w.stream.WritePosition(), size);
    EXPECT_EQ(Bytes(w.stream.Message(), w.stream.Message() + size), Measured(utf16, reversed));
  }
}

// Reset drops the lengths measured before it, though the lengths noted after it
// take their place in the store.
TEST_P(WireTextLengths, LengthsMeasuredBeforeAResetAreNotTaken) {
  const bool utf16 = GetParam();
  Texts texts(utf16), other(utf16);
  texts.Add("a text that will be cut short");
  other.Add("another text, measured first after the reset");
  _CTextList* list = texts.List();
  const _CTextList* first = other.List();

  StreamWithPool w(Charset(utf16));
  WirePointerSize(w.stream, list);
  ASSERT_EQ(w.stream.Reset(), 0);
  texts.narrow[0][6] = '\0';
  texts.wide[0][6] = u'\0';
  const DWORD size = WirePointerSize(w.stream, first) + WirePointerSize(w.stream, list);
  ASSERT_EQ(w.stream.BeginMessage(size), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, list), 0);
  ASSERT_EQ(WireEncodePointer(w.stream, first), 0);
  EXPECT_EQ(w.stream.WritePosition(), size);
  EXPECT_EQ(Bytes(w.stream.Message(), w.stream.Message() + size), Measured(utf16, {list, first}));
}

// A value whose lengths could not all be kept (no memory for another chunk, at
// the first one or behind a full one) measures its texts when written; the
// value measured after it, which then starts at a chunk's end, takes its own.
TEST_P(WireTextLengths, AValueWhoseLengthsCouldNotBeKeptMeasuresForItself) {
  const bool utf16 = GetParam();
  for (const int chunksBefore : {0, 1}) {
    SCOPED_TRACE(chunksBefore);
    Texts broken(utf16), behind(utf16);
    const std::uint32_t brokenTexts = chunksBefore * CRpcTextLengths::kChunkUnits + 50;
    for (std::uint32_t i = 0; i < brokenTexts; ++i) broken.Add(std::string(i % 9, 'b'));
    behind.Add("after the failure");
    behind.Add(std::string(300, 'l'));
    behind.Add("");
    const _CTextList* a = broken.List();
    const _CTextList* b = behind.List();

    StreamWithPool w(Charset(utf16));
    g_chunksToLetThrough = chunksBefore;
    g_chunksToFail = 1;
    DWORD size = WirePointerSize(w.stream, a);
    const bool failed = g_chunksToFail == 0;
    g_chunksToFail = 0;
    ASSERT_TRUE(failed);
    size += WirePointerSize(w.stream, b);
    ASSERT_EQ(w.stream.BeginMessage(size), 0);
    ASSERT_EQ(WireEncodePointer(w.stream, b), 0);
    ASSERT_EQ(WireEncodePointer(w.stream, a), 0);
    EXPECT_EQ(w.stream.WritePosition(), size);
    EXPECT_EQ(Bytes(w.stream.Message(), w.stream.Message() + size), Measured(utf16, {b, a}));
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, WireTextLengths, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Utf16" : "Latin1"; });

}  // namespace
}  // namespace zav::wire::test
