#pragma once
// What the agency, event-date and cross searches differ in, as one traits
// struct a kind: its template class and wire record, the conversion, the
// traced search procedure, the string ids of its failures, whether the
// procedure names the next poll interval, the research client it runs on
// and its result list class. Two runs are written once over them: a
// session's run of a template (CRechercheCore::RunKind, RechercheRuns.h)
// and a list's run again for a recherche id (RunListProduct, SucheKinds.cpp).
#include "middleware/connection/Connection.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

// The mode of a parallel similarity search (cross kind): its own research
// client, and no operation bracket of its own, as it runs beside another.
constexpr int kParallelSearch = 1;

class CSucheAgentur;
class CSucheCross;
class CSucheTermin;

// What a search call sends besides the record.
struct KindCall {
  ULONG sessionId = 0;
  USHORT rechercheId = 0;
  USHORT rechercheTyp = 0;
  // A list's run again of its server search (the second flag of the procedures).
  bool again = false;
  USHORT sort = 0;
};

// What it gets back; the texts and the period are the client's only until
// its next call. interval goes in as the one to keep when the procedure names none.
struct KindReply {
  DWORD count = 0;
  zav::wire::_CSuchzeit* period = nullptr;
  char16_t* suggested = nullptr;
  USHORT position = 0;
  USHORT interval = 0;
};

struct AgenturSearchKind {
  using Source = CSuchvorlageAgentur;
  using Record = zav::wire::_CSuchvorlageAgentur;
  using Result = CSucheAgentur;
  static constexpr UINT kCallFailed = 339;
  static constexpr UINT kCopyFailed = 319;
  static constexpr UINT kResultFailed = 301;
  static constexpr bool kNamesInterval = true;
  // The poll-event list is held from before the call to the poll's scheduling.
  static constexpr bool kHoldsPollList = true;

  static bool ToWire(Source* source, Record& record, CMemPool& arena, const TemplateSession& session, bool) {
    return SuchvorlageAgenturToWire(source, &record, arena, session.sessionPrefix, session.syntax, true) != 0;
  }
  static int Call(const zav::trace::TraceTarget& target, COvRecheClient* client, const KindCall& call, Record& record,
                  KindReply& reply, zav::wire::_CErrorStatus** error) {
    return zav::trace::Traced_r_DoRechercheAgentur(target, client, call.sessionId, call.rechercheId, call.rechercheTyp,
                                                   call.again ? 1 : 0, u"", &record, call.sort, u"", 0, 1,
                                                   &reply.count, &reply.period, &reply.suggested, &reply.position,
                                                   &reply.interval, error);
  }
  // The result's copy of the template.
  static void Save(Source& source, Source& copy) { source.CopyTo(copy); }
  static HeldClient Client(ISearchSessionHost& host, int) { return HoldMainClient(host.Templates()); }
};

struct TerminSearchKind {
  using Source = CSuchvorlageTermin;
  using Record = zav::wire::_CSuchvorlageTermin;
  using Result = CSucheTermin;
  static constexpr UINT kCallFailed = 351;
  static constexpr UINT kCopyFailed = 319;
  static constexpr UINT kResultFailed = 321;
  // The event calendar's procedure names no poll interval: nothing is polled.
  static constexpr bool kNamesInterval = false;
  static constexpr bool kHoldsPollList = false;

  static bool ToWire(Source* source, Record& record, CMemPool& arena, const TemplateSession& session, bool) {
    return SuchvorlageTerminToWire(source, &record, arena, session.sessionPrefix, session.syntax, true) != 0;
  }
  static int Call(const zav::trace::TraceTarget& target, COvRecheClient* client, const KindCall& call, Record& record,
                  KindReply& reply, zav::wire::_CErrorStatus** error) {
    return zav::trace::Traced_r_DoRechercheTermin(target, client, call.sessionId, call.rechercheId, call.rechercheTyp,
                                                  call.again ? 1 : 0, u"", &record, call.sort, u"", 0, 1, &reply.count,
                                                  &reply.period, &reply.suggested, &reply.position, error);
  }
  // The copy holds every value, loaded from the server first.
  static void Save(Source& source, Source& copy) {
    source.LoadCompletely();
    source.CopyValuesTo(copy);
  }
  static HeldClient Client(ISearchSessionHost& host, int) { return HoldMainClient(host.Templates()); }
};

struct CrossSearchKind {
  using Source = CSuchvorlageCross;
  using Record = zav::wire::_CSuchvorlageCrossRe;
  using Result = CSucheCross;
  static constexpr UINT kCallFailed = 347;
  static constexpr UINT kCopyFailed = 331;
  static constexpr UINT kResultFailed = 320;
  static constexpr bool kNamesInterval = true;
  // The poll event takes the list's lock itself.
  static constexpr bool kHoldsPollList = false;

  // With rawTerm the search term goes out as it stands.
  static bool ToWire(Source* source, Record& record, CMemPool& arena, const TemplateSession& session, bool rawTerm) {
    return SuchvorlageCrossToWire(source, &record, arena, session.sessionPrefix, session.syntax, rawTerm, true,
                                  source->m_Text1, source->m_Text2) != 0;
  }
  static int Call(const zav::trace::TraceTarget& target, COvRecheClient* client, const KindCall& call, Record& record,
                  KindReply& reply, zav::wire::_CErrorStatus** error) {
    zav::wire::_CNumericalFieldStatistic* statistics = nullptr; // only traced
    return zav::trace::Traced_r_DoRechercheCrossRe(target, client, call.sessionId, call.rechercheId, call.rechercheTyp,
                                                   call.again ? 1 : 0, u"", &record, call.sort, u"", nullptr, 2, 0,
                                                   u"", 0, 1, &reply.count, &reply.period, &reply.suggested,
                                                   &statistics, &reply.position, &reply.interval, error);
  }
  static void Save(Source& source, Source& copy) {
    // The copy must not load the filters from the server.
    copy.m_AlarmfilterLoaded = 1;
    copy.m_DigestfilterLoaded = 1;
    source.CopyTo(copy);
  }
  static HeldClient Client(ISearchSessionHost& host, int mode) {
    if (mode == kParallelSearch) return HoldResearchClient(host, 5, RpcClientParallel, CConnection::kParallelOpen);
    return HoldMainClient(host.Templates());
  }
};
