#include "server/protocol/DemoResources.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchQuery.h"
#include "server/store/CorpusGenerator.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

LONG TextResources(CProcedureCall& call, CServerCore&) {
  CWireBuilder b(call.Pool());
  const auto* names = call.InRecord<wire::_CResourceNameList>(OutArg(call, 0) - 1);
  const std::string kind = Utf8(call.In(OutArg(call, 0) - 2).text);
  wire::_CTextResourceList* head = nullptr;
  wire::_CTextResourceList* tail = nullptr;
  for (const auto* n = names; n; n = n->pNext) {
    const std::string text = DemoTextResource(kind, Utf8(n->Name));
    auto* node = b.New<wire::_CTextResourceList>();
    node->Text = b.Text(text);
    node->Number = text.empty() ? -1 : n->Number;
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

LONG BinaryResources(CProcedureCall& call, CServerCore&) {
  CWireBuilder b(call.Pool());
  // The name list travels by value, so it is never null.
  const auto* names = call.InRecord<wire::_CResourceNameList>(5);
  const std::string kind = Utf8(call.In(4).text);
  wire::_CBinaryResourceList* head = nullptr;
  wire::_CBinaryResourceList* tail = nullptr;
  for (const auto* n = names; n; n = n->pNext) {
    const std::string name = Utf8(n->Name);
    auto* node = b.New<wire::_CBinaryResourceList>();
    node->Name = b.Text(name);
    const std::vector<std::uint8_t> data = DemoBinaryResource(kind, name);
    if (!data.empty()) {
      node->Data.length = static_cast<DWORD>(data.size());
      node->Data.bytes = static_cast<BYTE*>(call.Pool().MemDup(data.data(), data.size()));
      if (!node->Data.bytes) throw std::bad_alloc();
      node->Number = n->Number;
    } else {
      node->Number = -1;
    }
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

} // namespace

void AddGlobalsHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  using Fn = LONG (*)(CProcedureCall&, CServerCore&);
  const std::pair<ProcedureId, Fn> handlers[] = {
      {ProcedureId::Globals_r_GetTextResource, TextResources},
      {ProcedureId::Globals_r_GetBinaryResource, BinaryResources},
  };
  for (const auto& [id, fn] : handlers) Register(d, core, id, [&core, fn = fn](CProcedureCall& c) { return fn(c, core); });
  AddGlobalsValueListHandlers(d, core);
  AddGlobalsLookupHandlers(d, core);
  d.SetFallback(NotSupported(core));
}

std::size_t OutArg(const zav::rpc::CProcedureCall& call, std::size_t n) {
  const auto params = call.Procedure().Params();
  for (std::size_t i = 0; i < params.size(); ++i)
    if (params[i].direction == zav::rpc::ParamDirection::Out && n-- == 0) return i;
  return params.size() - 1;
}

} // namespace zav::server
