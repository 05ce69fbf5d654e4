// Texts whose builder gave their length are copied exactly by the grow
// encoder; the message must carry the very bytes it carries for the same texts
// of unknown length. And no length may outlive the pointer it was given with.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "middleware/rpc/wire/WireText.h"
#include "support/WireTestSupport.h"

namespace zav::wire::test {
namespace {

using Bytes = std::vector<BYTE>;

TEST(WireKnownLength, OnlySetGivesALengthAndAnyBarePointerTakesItAway) {
  char16_t text[] = u"Bundesregierung";
  char16_t other[] = u"Senat";
  CWireText field = CWireText::Known(text, 15);
  EXPECT_EQ(field.KnownUnits(), 15u);
  const CWireText copy = field;  // a copy keeps both halves together
  EXPECT_EQ(copy.Get(), text);
  EXPECT_EQ(copy.KnownUnits(), 15u);

  field = other;  // a new text by plain assignment: its length is unknown
  EXPECT_EQ(field.Get(), other);
  EXPECT_EQ(field.KnownUnits(), 0u);
  field.Set(text, 15);
  field = nullptr;
  EXPECT_EQ(field.KnownUnits(), 0u);

  _CTextList node{};
  EXPECT_EQ(node.Text.KnownUnits(), 0u);  // a zeroed record
  node.Text.Set(nullptr, 7);               // no length for no text
  EXPECT_EQ(node.Text.KnownUnits(), 0u);
  node.Text.Set(text, std::size_t{1} << 32);  // more than the field holds
  EXPECT_EQ(node.Text.KnownUnits(), 0u);
  node.Text = CWireText(text);
  EXPECT_EQ(node.Text.KnownUnits(), 0u);
}

TEST(WireKnownLength, DecodedTextsHaveNoLengthWhateverTheirMemoryHeld) {
  char16_t title[] = u"Haushaltsdebatte im Bundestag";
  _CTrefferListe hit{};
  hit.Title.Set(title, std::char_traits<char16_t>::length(title));
  for (const Marking marking : {Marking::PresenceBytes, Marking::PointerIds}) {
    WrittenReply written = WriteReply(WireTypeId::_CTrefferListe, &hit, true, marking, Order::Native);
    ASSERT_EQ(written.status, 0);
    StreamWithPool client;
    // By value into memory filled with 0xCD: a length left from it would be huge.
    const ReadResult read = ReadReply(client, written.bytes, WireTypeId::_CTrefferListe, true);
    ASSERT_EQ(read.status, 0);
    const auto* decoded = static_cast<const _CTrefferListe*>(read.value);
    EXPECT_EQ(std::u16string(decoded->Title.Get()), title);
    EXPECT_EQ(decoded->Title.KnownUnits(), 0u);
    EXPECT_EQ(decoded->Preview2.KnownUnits(), 0u);
  }
}

// `readable` pages with an unmapped one behind them: a copy that reads past a
// text ending on the last page faults.
struct GapBehindPages {
  explicit GapBehindPages(std::size_t readable)
      : page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))), length((readable + 1) * page) {
    mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED && mprotect(static_cast<char*>(mapping) + readable * page, page, PROT_NONE) != 0) {
      munmap(mapping, length);
      mapping = MAP_FAILED;
    }
  }
  ~GapBehindPages() {
    if (mapping != MAP_FAILED) munmap(mapping, length);
  }
  GapBehindPages(const GapBehindPages&) = delete;
  GapBehindPages& operator=(const GapBehindPages&) = delete;
  char16_t* End() const { return reinterpret_cast<char16_t*>(static_cast<char*>(mapping) + length - page); }

  std::size_t page;
  std::size_t length;
  void* mapping;
};

// The unscrambled bytes of a hit list behind `lead` bytes, grown from `room`
// bytes more than the lead.
Bytes GrownHits(const _CTrefferListe* hits, DWORD lead, DWORD room) {
  StreamWithPool out;
  CRpcStream& s = out.stream;
  EXPECT_EQ(s.BeginMessageToGrow(lead + room), 0);
  const Bytes before(lead, 0x5A);
  EXPECT_EQ(s.PutBytes(before.data(), lead), 0);
  EXPECT_EQ(WireEncodePointer(s, hits), 0);
  RpcSegment* chain = nullptr;
  EXPECT_EQ(s.ScrambleMessage(&chain, nullptr), 0);
  Bytes clear = Flatten(chain);
  RpcUnscrambleBytes(clear.data(), static_cast<DWORD>(clear.size()));
  return clear;
}

// The same list with every length forgotten: copies of the records, each text
// stored again as a bare pointer.
struct Forgotten {
  explicit Forgotten(const _CTrefferListe* hits) {
    for (const _CTrefferListe* h = hits; h; h = h->pNext) {
      hitNodes.push_back(*h);
      for (const _CTextList* a = h->Attributes; a; a = a->pNext) textNodes.push_back(*a);
    }
    std::size_t t = 0;
    for (std::size_t i = 0; i < hitNodes.size(); ++i) {
      _CTrefferListe& h = hitNodes[i];
      h.Title = h.Title.Get();
      h.Preview2 = h.Preview2.Get();
      h.Preview3 = h.Preview3.Get();
      h.pNext = i + 1 < hitNodes.size() ? &hitNodes[i + 1] : nullptr;
      _CTextList** link = &h.Attributes;
      for (_CTextList* a = h.Attributes; a; a = a->pNext) {
        _CTextList& copy = textNodes[t++];
        copy.Text = copy.Text.Get();
        *link = &copy;
        link = &copy.pNext;
      }
    }
  }
  const _CTrefferListe* Head() const { return hitNodes.empty() ? nullptr : hitNodes.data(); }
  std::vector<_CTrefferListe> hitNodes;
  std::vector<_CTextList> textNodes;
};

// Random hit lists whose texts take every length class (none, empty, below
// the exact copy's 8 units, around the 16- and 32-unit moves, the in-line run
// of 80, the one-byte count's last lengths and the five-byte count's first),
// some in pool memory one behind another, some ending on the last unit of a
// page before an unmapped one, all with their lengths: the grown message is
// the one the texts without lengths give, byte for byte, from a small room and
// a large one, at every parity of the start.
TEST(WireKnownLength, RandomHitListsEncodeAsWithoutLengths) {
  const std::size_t classes[] = {0,  1,  2,  7,  8,  9,   15,  16,  17,  31,  32,  33,  47, 63,
                                 64, 65, 79, 80, 81, 127, 128, 200, 252, 253, 254, 255, 300, 1000};
  const GapBehindPages pages(3);
  ASSERT_NE(pages.mapping, MAP_FAILED);
  char16_t* const gapEnd = pages.End();
  std::mt19937 random(100);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    CMemPool values;
    values.Create(1 << 16);
    char16_t* atTheGap = gapEnd;  // texts ending at the gap are laid down backwards from it
    bool gapUsed = false;
    auto text = [&](bool present) -> CWireText {
      if (!present) return nullptr;
      const std::size_t units = classes[random() % std::size(classes)];
      std::u16string letters;
      for (std::size_t i = 0; i < units; ++i) letters += static_cast<char16_t>(u'a' + (random() % 26) + (i % 5 ? 0 : 0x4D00));
      char16_t* at = nullptr;
      if (!gapUsed && random() % 4 == 0 && units + 1 < 1500) {
        at = atTheGap - (units + 1);  // its terminator is the page's last unit
        gapUsed = true;
      } else {
        at = values.WcsDup(letters.c_str(), units ? units : 1);
      }
      std::memcpy(at, letters.c_str(), 2 * (units + 1));
      return CWireText::Known(at, units);
    };
    std::vector<_CTrefferListe> hits(1 + random() % 6);
    std::vector<_CTextList> attributes(hits.size() * 3);
    for (std::size_t i = 0; i < hits.size(); ++i) {
      _CTrefferListe& h = hits[i];
      h = {};
      h.Title = text(random() % 8 != 0);
      h.Preview2 = text(random() % 2 == 0);
      h.Preview3 = text(random() % 4 == 0);
      h.HitType = 'T';
      h.Relevance = static_cast<std::uint16_t>(random() % 1000);
      const std::size_t count = random() % 4;
      for (std::size_t k = 0; k < count; ++k) {
        _CTextList& a = attributes[i * 3 + k];
        a = {};
        a.Text = text(random() % 6 != 0);
        if (k > 0) attributes[i * 3 + k - 1].pNext = &a;
      }
      h.Attributes = count ? &attributes[i * 3] : nullptr;
      h.pNext = i + 1 < hits.size() ? &hits[i + 1] : nullptr;
    }
    const Forgotten without(hits.data());
    for (const DWORD room : {0u, 1u << 16})
      for (const DWORD lead : {5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(testing::Message() << "lead " << lead << ", room " << room);
        EXPECT_EQ(GrownHits(hits.data(), lead, room), GrownHits(without.Head(), lead, room));
      }
  }
}

}  // namespace
}  // namespace zav::wire::test
