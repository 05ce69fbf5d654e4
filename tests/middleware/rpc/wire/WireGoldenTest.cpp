// Bytes of the protocol's worked examples, written down by hand, against the
// encoders and decoders. A client and a server generated from one table would
// agree on a wrong table; these bytes would not.
#include <gtest/gtest.h>

#include "support/WireTestSupport.h"

namespace zav::wire::test {
namespace {

using Bytes = std::vector<BYTE>;

// 8-bit texts ride in the text fields of a stream attached with an 8-bit set.
char16_t* T8(const char* text) { return reinterpret_cast<char16_t*>(const_cast<char*>(text)); }
std::string S8(const void* text) { return text ? std::string(static_cast<const char*>(text)) : std::string("<null>"); }

struct GoldenBytes {
  Bytes bytes;
  DWORD measured = 0;
  int status = 0;
};

// Encodes one argument into a bare main part (no header) and returns its bytes.
GoldenBytes Encode(WireTypeId type, const void* value, bool byValue, bool ids = false, LONG charset = RPC_CHARSET_ISO8859_1) {
  StreamWithPool w(charset, ids);
  CRpcStream& s = w.stream;
  s.Reset();
  GoldenBytes out;
  out.measured = byValue ? WireBodySize(s, type, value) : WirePointerSize(s, type, value);
  if (ids) {
    EXPECT_EQ(WireForcePointerIds(s), 0);
  }
  EXPECT_EQ(s.BeginMessage(out.measured), 0);
  out.status = byValue ? WireEncodeBody(s, type, value) : WireEncodePointer(s, type, value);
  out.bytes.assign(s.Message(), s.Message() + s.WritePosition());
  return out;
}

// Decodes the pointer form of `type` from a hand-made reply body.
struct Decoded {
  StreamWithPool client{RPC_CHARSET_ISO8859_1};
  std::vector<BYTE> reply;
  void* value = nullptr;
  int status = 0;
};

void Decode(Decoded& d, const Bytes& body, WireTypeId type, DWORD flags = 0) {
  d.reply = HandReply(body, flags, RPC_CHARSET_ISO8859_1);
  ASSERT_EQ(d.client.stream.AttachReply(d.reply.data(), static_cast<DWORD>(d.reply.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(d.client.stream.ReadReplyHeader(header), 0);
  d.status = WireDecodePointer(d.client.stream, type, &d.value);
}

TEST(WireGolden, ThreeDepartmentsWithTheirLinkMarkers) {
  _CAgenturRessortListe nodes[3]{};
  for (int i = 0; i < 3; ++i) {
    nodes[i].Kuerzel = T8("A");
    nodes[i].Name = T8("B");
    nodes[i].Number = 0x0201;
    nodes[i].Char1 = 'C';
    nodes[i].pNext = i < 2 ? &nodes[i + 1] : nullptr;
  }
  const Bytes element = {0x02, 0x41, 0x00, 0x02, 0x42, 0x00, 0x01, 0x02, 0x43};
  Bytes expected = {0x01};
  for (int i = 0; i < 3; ++i) {
    expected.insert(expected.end(), element.begin(), element.end());
    expected.push_back(i < 2 ? 0x01 : 0x00);
  }
  const GoldenBytes e = Encode(WireTypeId::_CAgenturRessortListe, nodes, false);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.bytes, expected);
  EXPECT_EQ(e.measured, expected.size());

  Decoded d;
  Decode(d, expected, WireTypeId::_CAgenturRessortListe);
  ASSERT_EQ(d.status, 0);
  auto* first = static_cast<_CAgenturRessortListe*>(d.value);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->pNext, nullptr);
  ASSERT_NE(first->pNext->pNext, nullptr);
  EXPECT_EQ(first->pNext->pNext->pNext, nullptr);
  EXPECT_EQ(S8(first->pNext->Name), "B");
  EXPECT_EQ(first->pNext->pNext->Number, 0x0201);
  EXPECT_EQ(first->Char1, 'C');
}

TEST(WireGolden, TextListOfTwoInBothMarkerModes) {
  _CTextList second{T8("c"), nullptr};
  _CTextList first{T8("ab"), &second};
  const Bytes bytes = {0x01, 0x03, 'a', 'b', 0x00, 0x01, 0x02, 'c', 0x00, 0x00};
  const Bytes ids = {0x01, 0, 0, 0, 0x03, 'a', 'b', 0x00, 0x02, 0, 0, 0, 0x02, 'c', 0x00, 0, 0, 0, 0};
  EXPECT_EQ(Encode(WireTypeId::_CTextList, &first, false).bytes, bytes);
  const GoldenBytes withIds = Encode(WireTypeId::_CTextList, &first, false, true);
  EXPECT_EQ(withIds.bytes, ids);
  EXPECT_EQ(withIds.measured, ids.size());

  for (const auto& [body, flags] : {std::pair{bytes, 0u}, std::pair{ids, 1u}}) {
    Decoded d;
    Decode(d, body, WireTypeId::_CTextList, flags);
    ASSERT_EQ(d.status, 0);
    auto* list = static_cast<_CTextList*>(d.value);
    ASSERT_TRUE(list && list->pNext);
    EXPECT_EQ(S8(list->Text), "ab");
    EXPECT_EQ(S8(list->pNext->Text), "c");
    EXPECT_EQ(list->pNext->pNext, nullptr);
  }
}

TEST(WireGolden, KeywordTreeChildBeforeLink) {
  _CKeywordTree child{T8("b"), nullptr, nullptr, nullptr, nullptr};
  _CKeywordTree second{T8("c"), nullptr, nullptr, nullptr, nullptr};
  _CKeywordTree first{T8("a"), nullptr, nullptr, &second, &child};
  const Bytes expected = {0x01,                          // pointer marker
                          0x02, 'a', 0x00, 0x00, 0x00,   // first node's texts
                          0x01,                          // its child marker
                          0x02, 'b', 0x00, 0x00, 0x00,   // the child's texts
                          0x00, 0x00,                    // child's child, child's link
                          0x01,                          // first node's link
                          0x02, 'c', 0x00, 0x00, 0x00,   // second node
                          0x00, 0x00};                   // its child, its link
  EXPECT_EQ(Encode(WireTypeId::_CKeywordTree, &first, false).bytes, expected);

  Decoded d;
  Decode(d, expected, WireTypeId::_CKeywordTree);
  ASSERT_EQ(d.status, 0);
  auto* tree = static_cast<_CKeywordTree*>(d.value);
  ASSERT_TRUE(tree && tree->pChild && tree->pNext);
  EXPECT_EQ(S8(tree->pChild->Text1), "b");
  EXPECT_EQ(S8(tree->pNext->Text1), "c");
  EXPECT_EQ(tree->pChild->pNext, nullptr);
}

TEST(WireGolden, SearchTimeAndAlarmFilter) {
  _CSuchzeit time{};
  time.From.Kind = 'A';
  time.To.Kind = 'R';
  const GoldenBytes t = Encode(WireTypeId::_CSuchzeit, &time, true);
  EXPECT_EQ(t.bytes, (Bytes{0x41, 0x00, 0x00, 0x52, 0x00, 0x00}));

  _CAlarmfilter alarm{};
  alarm.Gueltigkeit = time;
  alarm.Aktiv = 1;
  alarm.Email = T8("e");
  alarm.EmailModus = 2;
  alarm.PushAktiv = 1;
  const Bytes expected = {0x01, 0x41, 0x00, 0x00, 0x52, 0x00, 0x00, 0x01, 0x02, 'e', 0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(Encode(WireTypeId::_CAlarmfilter, &alarm, false).bytes, expected);
}

TEST(WireGolden, NullPointersAndEmptyBlob) {
  const GoldenBytes off = Encode(WireTypeId::_CTrefferListe, nullptr, false);
  EXPECT_EQ(off.bytes, Bytes{0x00});
  EXPECT_EQ(off.measured, 1u);
  const GoldenBytes on = Encode(WireTypeId::_CTrefferListe, nullptr, false, true);
  EXPECT_EQ(on.bytes, (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(on.measured, 4u);

  // A blob counts 8 in the size pass but writes only its 4-byte length.
  _CBinParamList param{T8("n"), RpcBlob{0, nullptr}, nullptr};
  const GoldenBytes blob = Encode(WireTypeId::_CBinParamList, &param, true);
  EXPECT_EQ(blob.bytes, (Bytes{0x02, 'n', 0x00, 0, 0, 0, 0, 0x00}));
  EXPECT_EQ(blob.measured, 12u);
}

TEST(WireGolden, Utf16TextPadsToAnOddOffset) {
  // Marker at 0, count at 1, so the pad byte comes first and the characters start at 3.
  _CTextList one{const_cast<char16_t*>(u"A"), nullptr};
  const GoldenBytes e = Encode(WireTypeId::_CTextList, &one, false, false, RPC_CHARSET_UTF16);
  EXPECT_EQ(e.bytes, (Bytes{0x01, 0x02, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(e.measured, 8u);
}

TEST(WireGolden, OppositeByteOrderIsTurnedAfterDecoding) {
  Decoded d;
  Decode(d, {0x01, 0x01, 0x02, 0x03, 0x04, 0x00}, WireTypeId::_CLongList, zav::rpc::kFlagOppositeByteOrder);
  ASSERT_EQ(d.status, 0);
  auto* list = static_cast<_CLongList*>(d.value);
  EXPECT_EQ(list->Value, 0x04030201u);  // as decoded, before the swap pass
  CWireSwapPass().SwapPointer(WireTypeId::_CLongList, list);
  EXPECT_EQ(list->Value, 0x01020304u);

  Decoded n;
  Decode(n, {0x01, 0x01, 0x02, 0x00}, WireTypeId::_CDatenbankFeldTyp, zav::rpc::kFlagOppositeByteOrder);
  ASSERT_EQ(n.status, 0);
  auto* type = static_cast<_CDatenbankFeldTyp*>(n.value);
  CWireSwapPass().SwapPointer(WireTypeId::_CDatenbankFeldTyp, type);
  EXPECT_EQ(type->Typ, 0x0102);
}

TEST(WireGolden, AnalysisNodeWithOptionalSearchTime) {
  Decoded d;
  Decode(d,
         {0x01, 0x05, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x41, 0x00, 0x00, 0x52, 0x00, 0x00, 0x02, 't', 0x00, 0x01,
          0x07, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         WireTypeId::_CRecheAnalyseListe);
  ASSERT_EQ(d.status, 0);
  auto* node = static_cast<_CRecheAnalyseListe*>(d.value);
  EXPECT_EQ(node->Number1, 5);
  EXPECT_EQ(node->Number2, 6u);
  ASSERT_NE(node->SearchTime, nullptr);
  EXPECT_EQ(node->SearchTime->To.Kind, 'R');
  EXPECT_EQ(S8(node->Text), "t");
  ASSERT_NE(node->pNext, nullptr);
  EXPECT_EQ(node->pNext->SearchTime, nullptr);
  EXPECT_EQ(node->pNext->Text, nullptr);
}

TEST(WireGolden, RepeatedIdSharesTheEarlierList) {
  // _CRegisterType by value: a null text, a list under ids 1 and 2, the same list by id 1.
  const Bytes body = {0x00, 1, 0, 0, 0, 0x02, 'a', 0x00, 2, 0, 0, 0, 0x02, 'b', 0x00, 0, 0, 0, 0,
                      1, 0, 0, 0, 0x09, 0x00, 0x00, 0x00};
  StreamWithPool client(RPC_CHARSET_ISO8859_1);
  std::vector<BYTE> reply = HandReply(body, zav::rpc::kFlagPointerIds, RPC_CHARSET_ISO8859_1);
  ASSERT_EQ(client.stream.AttachReply(reply.data(), static_cast<DWORD>(reply.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(client.stream.ReadReplyHeader(header), 0);
  _CRegisterType record{};
  ASSERT_EQ(WireDecodeBody(client.stream, &record), 0);
  ASSERT_NE(record.TextList1, nullptr);
  EXPECT_EQ(record.TextList2, record.TextList1);
  EXPECT_EQ(S8(record.TextList1->pNext->Text), "b");
  EXPECT_EQ(record.Number, 9);
}

TEST(WireGolden, QivValueListsOfTheGlobalsInterface) {
  Decoded none;
  Decode(none, {0x00}, WireTypeId::_CQivLOV);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.value, nullptr);

  Decoded some;
  Decode(some, {0x01, 0x00, 0x01, 0x02, 'k', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},
         WireTypeId::_CQivLOV);
  ASSERT_EQ(some.status, 0);
  auto* lov = static_cast<_CQivLOV*>(some.value);
  EXPECT_EQ(lov->Doctypes, nullptr);
  ASSERT_NE(lov->ClassSubclasses, nullptr);
  EXPECT_EQ(S8(lov->ClassSubclasses->Text1), "k");
  EXPECT_EQ(lov->ClassSubclasses->Flag2, 1);
}

TEST(WireGolden, RequestWithIdsWritesARepeatedRecordAsItsIdAlone) {
  // Two pointer arguments naming one record: id 1 and the record, then id 1 alone.
  _CErrorStatus status{7, T8("x"), nullptr};
  StreamWithPool w(RPC_CHARSET_ISO8859_1, true);
  CRpcStream& s = w.stream;
  s.Reset();
  const DWORD size = WirePointerSize(s, &status) + WirePointerSize(s, &status);
  EXPECT_EQ(size, 4u + 6u + 4u);
  ASSERT_TRUE(s.RepeatSeen());
  ASSERT_EQ(s.BeginMessage(size), 0);
  ASSERT_TRUE(s.PointerIdMode());
  ASSERT_EQ(WireEncodePointer(s, &status), 0);
  ASSERT_EQ(WireEncodePointer(s, &status), 0);
  EXPECT_EQ(Bytes(s.Message(), s.Message() + s.WritePosition()),
            (Bytes{1, 0, 0, 0, 0x07, 0x00, 0x02, 'x', 0x00, 0x00, 1, 0, 0, 0}));
}

TEST(WireGolden, CircularListIsWrittenWithIdsButRefusedWhenRead) {
  // The writer ends a list that runs back to its first node with that node's id.
  _CTextList second{T8("b"), nullptr};
  _CTextList first{T8("a"), &second};
  second.pNext = &first;
  const GoldenBytes e = Encode(WireTypeId::_CTextList, &first, false, true);
  const Bytes expected = {1, 0, 0, 0, 0x02, 'a', 0x00, 2, 0, 0, 0, 0x02, 'b', 0x00, 1, 0, 0, 0};
  EXPECT_EQ(e.bytes, expected);
  // A reader that followed it would build a list without end: refused.
  Decoded d;
  Decode(d, expected, WireTypeId::_CTextList, zav::rpc::kFlagPointerIds);
  EXPECT_EQ(d.status, RPC_ERR_PARSE);
}

}  // namespace
}  // namespace zav::wire::test
