#pragma once
// The hit list both codec benchmarks work on: a search result as the server
// returns it (title, previews, two attributes, relevance), built in a pool.
#include <cstdint>
#include <string>
#include <vector>

#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/wire/WireCodec.h"
#include "utility/MemPool.h"

namespace zav::bench {

inline constexpr char16_t kTitle[] = u"Bundesregierung beschliesst Haushalt f\u00fcr das kommende Jahr";
inline constexpr char16_t kPreview[] = u"Berlin (zav) - Das Kabinett hat am Mittwoch den Entwurf verabschiedet.";
inline constexpr char16_t kSource[] = u"QUELLE=ZAV";
inline constexpr char16_t kStamp[] = u"TSTAMP=20261217084500";

inline zav::wire::_CTrefferListe* MakeHits(CMemPool& pool, std::int64_t count) {
  using namespace zav::wire;
  auto text = [&](const char16_t* s) { return pool.WcsDup(s); };
  _CTrefferListe* first = nullptr;
  _CTrefferListe* last = nullptr;
  for (std::int64_t i = 0; i < count; ++i) {
    auto* hit = static_cast<_CTrefferListe*>(pool.AllocZero(sizeof(_CTrefferListe), 8));
    hit->Title = text(kTitle);
    hit->Preview2 = text(kPreview);
    auto* a1 = static_cast<_CTextList*>(pool.AllocZero(sizeof(_CTextList), 8));
    auto* a2 = static_cast<_CTextList*>(pool.AllocZero(sizeof(_CTextList), 8));
    a1->Text = text(kSource);
    a2->Text = text(kStamp);
    a1->pNext = a2;
    hit->Attributes = a1;
    hit->HitType = 'T';
    hit->Relevance = static_cast<std::uint16_t>(i % 100);
    hit->Read = static_cast<std::uint8_t>(i & 1);
    if (last) last->pNext = hit;
    else first = hit;
    last = hit;
  }
  return first;
}

// A pool and a stream attached to it with the options every client uses.
struct BenchStream {
  BenchStream() {
    pool.Create(100000);
    stream.Attach(&pool, RpcStreamOptions{});
  }
  CMemPool pool;
  CRpcStream stream;
};

// Size pass, header, body and scrambling of a reply carrying the list; the chain
// and its length in *chain / *total. Non-zero on failure.
inline int EncodeReply(CRpcStream& s, const zav::wire::_CTrefferListe* hits, RpcSegment** chain, DWORD* total) {
  s.Reset();
  const DWORD size = CRpcStream::ReplyHeaderSize() + zav::wire::WirePointerSize(s, hits);
  if (const int status = s.BeginMessageToSeal(size)) return status;
  UvoRpcReplyHeader header{};
  if (const int status = s.WriteReplyHeader(header)) return status;
  if (const int status = zav::wire::WireEncodePointer(s, hits)) return status;
  return s.ScrambleMessage(chain, total);
}

// The sealed reply as one contiguous message, as the transport receives it.
inline std::vector<BYTE> SealedReply(std::int64_t count) {
  BenchStream values;
  BenchStream server;
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  EncodeReply(server.stream, MakeHits(values.pool, count), &chain, &total);
  std::vector<BYTE> bytes;
  bytes.reserve(total);
  for (const RpcSegment* seg = chain; seg; seg = seg->next) bytes.insert(bytes.end(), seg->bytes, seg->bytes + seg->length);
  return bytes;
}

} // namespace zav::bench
