// Small look-ups: the top terms of the news (from the store's term counts)
// and the providers of the external search (from the settings; none is a
// valid answer).
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchQuery.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zav::server {

// Frequent words that name nothing (the corpus is German and English).
bool IsStopWord(std::string_view term) {
  static constexpr std::array<std::string_view, 48> kWords{
      "aber", "alle", "auch", "auf", "dass", "dem", "den", "der", "des", "die", "eine", "einem", "einen", "einer",
      "eines", "für", "hat", "haben", "heute", "ist", "mehr", "mit", "nach", "nicht", "noch", "sich", "sind",
      "soll", "über", "und", "von", "vor", "wird", "werden", "wurde", "zum", "zur", "about", "after", "from",
      "have", "said", "that", "their", "there", "they", "this", "with"};
  return std::find(kWords.begin(), kWords.end(), term) != kWords.end();
}

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::size_t kTopTerms = 20;
constexpr std::size_t kTermCandidates = 200;
constexpr std::size_t kMinTermBytes = 4;

LONG GetTopBegriffe(CProcedureCall& call, CServerCore& core) {
  CWireBuilder b(call.Pool());
  wire::_CTopBegriffe *head = nullptr, *tail = nullptr;
  std::size_t taken = 0;
  for (const auto& [term, docs] : core.Store().FrequentTerms(kTermCandidates, kMinTermBytes)) {
    if (taken == kTopTerms) break;
    if (IsStopWord(term) || std::all_of(term.begin(), term.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (!ViewerFindsWord(core.Store(), {}, term)) continue; // a word of users' mails alone
    auto* node = b.New<wire::_CTopBegriffe>();
    node->Text1 = b.Text(term);
    // The index cannot tell persons from topics: every term is a topic.
    node->Text2 = b.Text("T");
    node->Number = static_cast<std::uint16_t>(std::min<std::int64_t>(docs, 65535));
    CWireBuilder::Append(head, tail, node);
    ++taken;
  }
  call.Arg(OutArg(call, 0)).u16 = 1; // the days the counts cover: the whole store
  call.SetOut(OutArg(call, 1), head);
  return 0;
}

LONG GetExternProviders(CProcedureCall& call, CServerCore& core, Session&) {
  CWireBuilder b(call.Pool());
  wire::_CQuellenLOV *head = nullptr, *tail = nullptr;
  for (const auto& [code, name] : core.Settings().externProviders) {
    auto* node = b.New<wire::_CQuellenLOV>();
    node->Kuerzel = b.Text(code);
    node->Titelanzeige = b.Text(name);
    node->Name = b.Text(name);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

} // namespace

void AddGlobalsLookupHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core) {
  Register(dispatcher, core, ProcedureId::Globals_r_GetTopBegriffe,
           [&core](CProcedureCall& call) { return GetTopBegriffe(call, core); });
}

void AddRecheLookupHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core) {
  Register(dispatcher, core, ProcedureId::Reche_r_GetExternProviders, WithSession(core, GetExternProviders));
}

} // namespace zav::server
