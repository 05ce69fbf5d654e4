#pragma once
// The hit list both codec benchmarks work on: a search result as the server
// returns it (title, previews, two attributes, relevance), built in a pool.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/transport/OvClient.h"
#include "middleware/rpc/wire/WireCodec.h"
#include "utility/MemPool.h"

namespace zav::bench {

inline constexpr char16_t kTitle[] = u"Bundesregierung beschliesst Haushalt f\u00fcr das kommende Jahr";
inline constexpr char16_t kPreview[] = u"Berlin (zav) - Das Kabinett hat am Mittwoch den Entwurf verabschiedet.";
inline constexpr char16_t kSource[] = u"QUELLE=ZAV";
inline constexpr char16_t kStamp[] = u"TSTAMP=20261217084500";

inline zav::wire::_CTrefferListe* MakeHits(CMemPool& pool, std::int64_t count) {
  using namespace zav::wire;
  // With their lengths, as the server's hit builders give them.
  auto text = [&](const char16_t* s) {
    const std::size_t units = std::char_traits<char16_t>::length(s);
    return CWireText::Known(pool.WcsDup(s, units), units);
  };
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
    pool.Create(COvClient::kPoolSize);
    pool.KeepBlocksOnReset(COvClient::kKeptPoolBytes);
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

// The sender's side of one message, as a client's request really runs: header
// and body in one pass into a main part that grows, and (with `scramble`)
// scrambling. The hits live in their own pool; the
// message's pool is emptied for every round.
class RequestPathRound {
 public:
  explicit RequestPathRound(std::int64_t count) : m_hits(MakeHits(m_values.pool, count)) {}
  // Non-zero on failure.
  int Run(bool scramble = true) {
    m_server.pool.Reset();
    CRpcStream& s = m_server.stream;
    s.Reset();
    // The last round's size as the reserve: only scrambling settles a grown
    // message, so without it the stream never learns the size, and every round
    // would grow its main part again from the header (copies a real sender
    // never makes).
    if (const int status = s.BeginMessageToGrow(std::max(CRpcStream::ReplyHeaderSize(), m_size))) return status;
    UvoRpcReplyHeader header{};
    if (const int status = s.WriteReplyHeader(header)) return status;
    if (const int status = zav::wire::WireEncodePointer(s, m_hits)) return status;
    m_size = s.WritePosition();
    if (!scramble) return 0;
    RpcSegment* chain = nullptr;
    DWORD total = 0;
    return s.ScrambleMessage(&chain, &total);
  }
  const BYTE* Message() const { return m_server.stream.Message(); }
  // Of the last round's main part.
  DWORD Size() const { return m_size; }
  // What the message's pool took, in bytes.
  std::size_t PoolBytes() const { return m_server.pool.Total(); }

 private:
  BenchStream m_values;
  const zav::wire::_CTrefferListe* m_hits;
  BenchStream m_server;
  DWORD m_size = 0;
};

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

// The receiver's side of one message: the sealed reply is copied in first (the
// receiver unscrambles in place; the copy is not part of Run), then attached,
// unscrambled (with `unscramble`), its header read and its body decoded.
class ReplyPathRound {
 public:
  explicit ReplyPathRound(std::int64_t count) : m_sealed(SealedReply(count)), m_reply(m_sealed.size()) {}
  void Refill() { std::memcpy(m_reply.data(), m_sealed.data(), m_sealed.size()); }
  // Attaching (which unscrambles) and reading the header.
  int Attach() {
    m_client.stream.AttachReply(m_reply.data(), Length());
    UvoRpcReplyHeader header{};
    return m_client.stream.ReadReplyHeader(header);
  }
  // Non-zero on failure. Without `unscramble` the caller has attached already.
  int Run(bool unscramble = true) {
    m_client.pool.Reset();
    if (unscramble)
      if (const int status = Attach()) return status;
    m_hits = nullptr;
    return zav::wire::WireDecodePointer(m_client.stream, &m_hits);
  }
  const zav::wire::_CTrefferListe* Hits() const { return m_hits; }
  DWORD Length() const { return static_cast<DWORD>(m_reply.size()); }
  std::size_t PoolBytes() const { return m_client.pool.Total(); }

 private:
  std::vector<BYTE> m_sealed;
  std::vector<BYTE> m_reply;
  BenchStream m_client;
  zav::wire::_CTrefferListe* m_hits = nullptr;
};

} // namespace zav::bench
