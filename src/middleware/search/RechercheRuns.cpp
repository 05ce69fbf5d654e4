// The shared parts of the search runs.
#include "middleware/search/RechercheRuns.h"

#include <new>

HeldClient HoldResearchClient(ISearchSessionHost& host, std::size_t index, RpcClientKind kind, int openFlag) {
  ITemplateHost& templates = host.Templates();
  CConnection& connection = host.Connection();
  const bool open = openFlag < 0 || connection.m_ClientOpen[static_cast<std::size_t>(openFlag)] != 0;
  if (open && index < connection.m_Clients.research.size())
    if (IRecheProcedures* other = connection.m_Clients.research[index].get())
      if (COvRecheClient* client = other->Generated()) {
        zav::trace::TraceTarget target = templates.Trace();
        target.kind = kind;
        return {client, target, connection.HoldClient(&other->Client())};
      }
  return HoldMainClient(templates);
}

HeldClient HoldOtherThreadsClient(ISearchSessionHost& host) {
  return HoldResearchClient(host, 3, RpcClientZorbList, CConnection::kRS3Open);
}

void CReplyPeriod::Take(const zav::wire::_CSuchzeit* period) {
  m_Present = period != nullptr;
  if (!period) return;
  m_Period.From = Copy(period->From);
  m_Period.To = Copy(period->To);
}

zav::wire::_CDateTime CReplyPeriod::Copy(const zav::wire::_CDateTime& t) {
  zav::wire::_CDateTime copy{};
  copy.Kind = t.Kind;
  copy.Date = Copy(t.Date);
  copy.Time = Copy(t.Time);
  return copy;
}

char16_t* CReplyPeriod::Copy(const char16_t* text) {
  if (!text) return nullptr;
  const std::u16string_view view(text);
  auto* out = static_cast<char16_t*>(m_Arena.Alloc((view.size() + 1) * sizeof(char16_t), alignof(char16_t)));
  if (!out) throw std::bad_alloc();
  std::copy(view.begin(), view.end(), out);
  out[view.size()] = 0;
  return out;
}
