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

// Name and language of a source: the corpus knows its own, others are shown by code.
const CorpusSource* KnownSource(const std::string& code) {
  for (const CorpusSource& s : CorpusSources())
    if (code == s.code) return &s;
  return nullptr;
}

std::string SectionName(const std::string& code) {
  for (const CorpusSection& s : CorpusSections())
    if (code == s.code) return s.name;
  return code;
}

// The version the client holds (its last in-argument) is current: nothing to send.
bool ClientIsCurrent(CProcedureCall& call, CServerCore& core) {
  const auto params = call.Procedure().Params();
  for (std::size_t i = params.size(); i-- > 0;)
    if (params[i].direction == zav::rpc::ParamDirection::In && params[i].kind == zav::rpc::ParamKind::I32)
      return call.In(i).i32 == core.Settings().valueListVersion;
  return false;
}

wire::_CAgenturRessortListe* Sections(CWireBuilder& b, const std::vector<std::string>& codes) {
  wire::_CAgenturRessortListe* head = nullptr;
  wire::_CAgenturRessortListe* tail = nullptr;
  std::int16_t number = 1;
  for (const std::string& code : codes) {
    auto* node = b.New<wire::_CAgenturRessortListe>();
    node->Kuerzel = b.Text(code);
    node->Name = b.Text(SectionName(code));
    node->Number = number++;
    node->Char1 = 'A';
    CWireBuilder::Append(head, tail, node);
  }
  return head;
}

LONG WertelisteAgentur(CProcedureCall& call, CServerCore& core) {
  call.Arg(OutArg(call, 0)).i32 = core.Settings().valueListVersion;
  if (ClientIsCurrent(call, core)) return 0;
  CWireBuilder b(call.Pool());
  const auto sections = core.Store().Sections();
  wire::_CAgenturenWerteListe* head = nullptr;
  wire::_CAgenturenWerteListe* tail = nullptr;
  for (const std::string& code : core.Store().Sources()) {
    const CorpusSource* known = KnownSource(code);
    auto* node = b.New<wire::_CAgenturenWerteListe>();
    node->Kuerzel = b.Text(code);
    node->Name = b.Text(known ? known->name : code);
    node->Char1 = 'D';
    node->Char2 = 'A';
    node->Flag = 1;
    node->Text3 = b.Text(known ? known->language : "");
    node->Ressorts = Sections(b, sections);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 1), head);
  auto* meta = b.New<wire::_CMetaRessortListe>();
  meta->Char1 = 'A';
  meta->Text = b.Text("AI");
  meta->Number = 0;
  call.SetOut(OutArg(call, 3), meta);
  call.SetOut(OutArg(call, 5), Sections(b, sections));
  return 0;
}

// Newspaper, company and event-calendar lists: this server has none of those
// sources, so the lists go out empty, with the current version.
LONG EmptyValueLists(CProcedureCall& call, CServerCore& core) {
  call.Arg(OutArg(call, 0)).i32 = core.Settings().valueListVersion;
  return 0;
}

LONG Verfuegbarkeit(CProcedureCall& call, CServerCore& core) {
  CWireBuilder b(call.Pool());
  wire::_CVerfuegbarkeit* head = nullptr;
  wire::_CVerfuegbarkeit* tail = nullptr;
  for (const SourceStatistic& source : core.Store().SourceStatistics()) {
    auto* node = b.New<wire::_CVerfuegbarkeit>();
    node->Text1 = b.Text(source.source);
    node->Text2 = b.Text(UtcText(source.period.oldest, "%Y%m%d"));
    node->Text3 = b.Text(UtcText(source.period.newest, "%Y%m%d"));
    node->Number = static_cast<std::uint32_t>(std::min<std::int64_t>(source.count, UINT32_MAX));
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

std::string XmlEscape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// The agency source groups by language, as the client's source-group XML.
std::string SourceGroupsXml(CServerCore& core) {
  std::string german, english, other;
  for (const std::string& code : core.Store().Sources()) {
    const CorpusSource* known = KnownSource(code);
    const std::string src = "<Src>" + XmlEscape(code) + "</Src>";
    if (known && std::string(known->language) == "de") german += src;
    else if (known) english += src;
    else other += src;
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SrcGroups>"
                    "<SrcGroup name=\"Agenturquellengruppen\" kuerzel=\"AGTQG\">";
  xml += "<SrcGroup name=\"Deutschsprachige Agenturen\">" + german + "</SrcGroup>";
  xml += "<SrcGroup name=\"Englischsprachige Agenturen\">" + english + "</SrcGroup>";
  if (!other.empty()) xml += "<SrcGroup name=\"Weitere Quellen\">" + other + "</SrcGroup>";
  return xml + "</SrcGroup></SrcGroups>";
}

LONG SourceGroups(CProcedureCall& call, CServerCore& core) {
  call.Arg(OutArg(call, 0)).i32 = core.Settings().valueListVersion;
  call.Arg(OutArg(call, 1)).text = CWireBuilder(call.Pool()).Text(SourceGroupsXml(core));
  return 0;
}

LONG RelZeit(CProcedureCall& call, CServerCore& core) {
  call.Arg(OutArg(call, 0)).i32 = core.Settings().valueListVersion;
  if (ClientIsCurrent(call, core)) return 0;
  CWireBuilder b(call.Pool());
  wire::_CRelZeitLOV* head = nullptr;
  wire::_CRelZeitLOV* tail = nullptr;
  std::int16_t number = 1;
  for (const RelativeTime& t : RelativeTimes()) {
    auto* node = b.New<wire::_CRelZeitLOV>();
    node->Text1 = b.Text(t.keyword);
    node->Text2 = b.Text(t.name);
    node->Flag1 = 1;
    node->Flag2 = std::string(t.keyword) != "JETZT";
    node->Number = number++;
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 1), head);
  return 0;
}

// Named resources of the demo server. Unknown names come back with number -1.
std::string TextResource(const std::string& name) {
  if (name == "impressum") return "zavserver – lokaler Server für Demonstration und Offline-Betrieb.";
  if (name == "willkommen") return "Willkommen beim lokalen Nachrichtenarchiv.";
  return {};
}

LONG TextResources(CProcedureCall& call, CServerCore&) {
  CWireBuilder b(call.Pool());
  const auto* names = call.InRecord<wire::_CResourceNameList>(OutArg(call, 0) - 1);
  wire::_CTextResourceList* head = nullptr;
  wire::_CTextResourceList* tail = nullptr;
  for (const auto* n = names; n; n = n->pNext) {
    const std::string text = TextResource(Utf8(n->Name));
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
  wire::_CBinaryResourceList* head = nullptr;
  wire::_CBinaryResourceList* tail = nullptr;
  for (const auto* n = names; n; n = n->pNext) {
    const std::string name = Utf8(n->Name);
    auto* node = b.New<wire::_CBinaryResourceList>();
    node->Name = b.Text(name);
    if (name == "logo.png") {
      static const std::vector<std::uint8_t> png = SamplePicturePng();
      node->Data.length = static_cast<DWORD>(png.size());
      node->Data.bytes = static_cast<BYTE*>(call.Pool().MemDup(png.data(), png.size()));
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
      {ProcedureId::Globals_r_GetWertelisteAgentur, WertelisteAgentur},
      {ProcedureId::Globals_r_GetWertelisteZeitung, EmptyValueLists},
      {ProcedureId::Globals_r_GetWertelisteFirma, EmptyValueLists},
      {ProcedureId::Globals_r_GetWertelisteTermin, EmptyValueLists},
      {ProcedureId::Globals_r_GetVerfuegbarkeit, Verfuegbarkeit},
      {ProcedureId::Globals_r_GetSourceGroups, SourceGroups},
      {ProcedureId::Globals_r_GetRelZeit, RelZeit},
      {ProcedureId::Globals_r_GetTextResource, TextResources},
      {ProcedureId::Globals_r_GetBinaryResource, BinaryResources},
  };
  for (const auto& [id, fn] : handlers) Register(d, core, id, [&core, fn = fn](CProcedureCall& c) { return fn(c, core); });
  d.SetFallback(NotSupported(core));
}

std::size_t OutArg(const zav::rpc::CProcedureCall& call, std::size_t n) {
  const auto params = call.Procedure().Params();
  for (std::size_t i = 0; i < params.size(); ++i)
    if (params[i].direction == zav::rpc::ParamDirection::Out && n-- == 0) return i;
  return params.size() - 1;
}

} // namespace zav::server
