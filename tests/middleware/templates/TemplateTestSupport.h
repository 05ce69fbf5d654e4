#pragma once
// Search templates in tests: a host that plays the connection (its value
// lists built here, its error contract recorded, its research client given
// by the test or none), a few sources with departments, and a fixed clock.
#include "middleware/connection/ZavExceptions.h"
#include "middleware/templates/SuchvorlageKinds.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace templatetest {

// 10 March 2024, 09:15, a Sunday.
inline zav::rpc::ClockReading FixedNow() { return {2024, 3, 10, 9, 15, 0, 0}; }

inline CComPtr<CComObject<CDBEntry>> Entry(const char16_t* kuerzel, char granted = 1) {
  return CDBEntry::Make(kuerzel, kuerzel, 0, granted);
}

// The availability is a yyyymmdd text, such as "20190115"; the empty default stands for a source
// without one.
inline CComPtr<CComObject<CQuelle>> Source(const char16_t* kuerzel, char16_t typ, LONG granted = 1,
                                          const char16_t* availableFrom = u"") {
  auto source = CQuelle::Make();
  source->m_Kuerzel = kuerzel;
  source->m_Typ = typ;
  source->m_Berechtigt = granted;
  source->m_VerfuegbarkeitFrom = availableFrom;
  return source;
}

// Fills a persistable list (which takes no braced list of its own).
template <class V, class... Items>
void Fill(V& list, Items... items) {
  // Clearing first means that a second Fill replaces the list; the fold then appends the items in
  // argument order.
  list.clear();
  (list.push_back(std::move(items)), ...);
}

inline CComPtr<CComObject<CSuchzeit>> Relative(const char16_t* keyword) {
  CComPtr<CComObject<CSuchzeit>> time;
  EXPECT_EQ(zav::com::MakeObject(time), S_OK);
  time->SetClock(FixedNow);
  time->SetKuerzel(keyword);
  return time;
}

inline CComPtr<CComObject<CSuchzeit>> Absolute(LONG y, LONG m, LONG d, LONG h = 0, LONG min = 0) {
  CComPtr<CComObject<CSuchzeit>> time;
  EXPECT_EQ(zav::com::MakeObject(time), S_OK);
  time->SetClock(FixedNow);
  time->Init(y, m, d, h, min);
  return time;
}

class CTestHost : public ITemplateHost {
 public:
  // The tests pick sources by position, so the order in these lists matters: in group A, 0 is dpa,
  // 1 is afp and 2 is geheim.
  CTestHost() {
    session.sessionId = 0;
    session.userName = u"demo";
    session.usernamePrefix = u"ag-";
    session.realUserName = u"Demo Nutzerin";
    session.emailAddress = u"demo@example.org";
    session.conceptContext = u"UVO";
    // Agencies: two with departments, meta and service departments; one not permitted.
    auto dpa = Source(u"dpa", u'D', 1, u"20200301");
    Fill(dpa->m_Ressorts, Entry(u"POL"), Entry(u"WIR"));
    Fill(dpa->m_MetaRessorts, Entry(u"I"), Entry(u"A"));
    Fill(dpa->m_ServiceMeldungRessorts, Entry(u"SRV"));
    auto afp = Source(u"afp", u'B', 1, u"20190115");
    Fill(afp->m_Ressorts, Entry(u"POL"), Entry(u"SPO"), Entry(u"GEH", 0));
    Fill(sources[u'A'], dpa, afp, Source(u"geheim", u'D', 0));
    Fill(sources[u'Z'], Source(u"FAZ", u'Z'), Source(u"SZ", u'Z'));
    Fill(sources[u'F'], Source(u"HRB", u'Q'));
    auto messe = Source(u"TRM", u'T');
    Fill(messe->m_Ressorts, Entry(u"KUL"), Entry(u"SPO"));
    // Positions 0 to 4 are TRM, MESSE, BAY, IT and BAR, each with its own type letter, so that a
    // test can see which list of a record a type goes to.
    Fill(sources[u'T'], messe, Source(u"MESSE", u'V'), Source(u"BAY", u'R'), Source(u"IT", u'B'),
         Source(u"BAR", u'S'));
    times[{Agenturen, true}] = {Relative(u"HEUTE"), Relative(u"BEGIN")};
    times[{Agenturen, false}] = {Relative(u"JETZT")};
    times[{AlarmRe, true}] = {Relative(u"JETZT")};
    times[{AlarmRe, false}] = {Relative(u"ENDEB")};
  }

  TemplateSession Session() override { return session; }
  bool Permitted(TemplateRight right) override { return rights.count(right) != 0; }
  const QuellenVector* Quellen(char16_t group) override {
    // Looks up with find, because operator[] would add an empty list for an unknown group instead
    // of answering null.
    const auto it = sources.find(group);
    return it == sources.end() ? nullptr : &it->second;
  }
  CComPtr<IZavQuelle> FindQuelleByKuerzel(const CString& kuerzel) override {
    // The map runs in ascending group order, so a code present in two groups would be found in the
    // lower one.
    for (const auto& [group, list] : sources)
      for (const auto& source : list)
        if (source->m_Kuerzel == kuerzel) return CComPtr<IZavQuelle>(source.get());
    return nullptr;
  }
  const SuchzeitRefs* RelativeTimes(ProdType product, bool von) override {
    const auto it = times.find({product, von});
    return it == times.end() ? nullptr : &it->second;
  }
  USHORT FirstRechercheId(ProdType) override { return rechercheId; }
  COvRecheClient* RecheClient() override { return client; }
  // As on the connection: a second hold on the same thread would never end.
  std::unique_lock<std::mutex> HoldRecheClient() override { return std::unique_lock(clientLock); }
  zav::trace::TraceTarget Trace() override { return {nullptr, log, static_cast<DWORD>(RpcClientRecherche)}; }
  CFuncPtr& Log() override { return log; }
  void BeginOperation() override {
    // Throws before counting, so a refused operation changes neither open nor operations.
    if (!signedIn) throw pre_exception();
    ++open;
    ++operations;
  }
  void EndOperation() override {
    if (open > 0) --open;
  }
  // As the connection judges: the reply's level, at least minLevel; from
  // StopOp on the operation ends by exception.
  bool CheckError(int rc, const RpcErrorStatus& status, UINT stringId, ErrorLevel minLevel) override {
    // A nonzero rc counts as ShowUser at least, whatever the status says. A missing status gives
    // false without a report or a change of level. A status with a text but code 0 takes minLevel,
    // and with code 0 and no text the call succeeds.
    LONG errorLevel = None;
    if (rc != 0) errorLevel = std::max<LONG>(minLevel, ShowUser);
    else if (status.missing) return false;
    else if (status.code != 0 || !status.text.IsEmpty()) errorLevel = std::max<LONG>(status.code, minLevel);
    if (errorLevel == None) return true;
    // Recorded before Raise, which may leave by exception; the return after it is reached only for
    // levels below StopOp.
    failedChecks.push_back(stringId);
    Raise(status.text, static_cast<ErrorLevel>(errorLevel));
    return false;
  }
  void ReportError(const CString& text, ErrorLevel errorLevel) override { Raise(text, errorLevel); }
  ErrorLevel CurrentErrorLevel() override { return level; }
  void SetAlarmPolling(USHORT seconds) override { alarmPolling.push_back(seconds); }
  CSuchvorlagenListe* Suchvorlagen(char16_t product) override {
    // Products L and A share one list. operator[] creates a list on first request, and the pointer
    // stays valid because map nodes do not move.
    return &lists[product == u'L' ? u'A' : product];
  }

  TemplateSession session;
  std::set<TemplateRight> rights;
  std::map<char16_t, QuellenVector> sources;
  std::map<std::pair<ProdType, bool>, SuchzeitRefs> times;
  std::map<char16_t, CSuchvorlagenListe> lists;
  USHORT rechercheId = 0;
  COvRecheClient* client = nullptr;
  std::mutex clientLock;
  CFuncPtr log;
  bool signedIn = true;
  int open = 0;
  int operations = 0;
  ErrorLevel level = None;
  std::vector<UINT> failedChecks;
  std::vector<std::pair<CString, ErrorLevel>> reports;
  std::vector<USHORT> alarmPolling;

 private:
  void Raise(const CString& text, ErrorLevel errorLevel) {
    // The report and the level are stored before either throw, so a test can read them after
    // catching. Abort is excluded from the first condition and is judged by the StopOp one.
    reports.emplace_back(text, errorLevel);
    level = errorLevel;
    if (errorLevel >= Restart && errorLevel != Abort) throw conn_exception();
    if (errorLevel >= StopOp) throw stop_exception();
  }
};

template <class Kind>
CComPtr<CComObject<Kind>> Make(ITemplateHost* host) {
  auto made = MakeSuchvorlage<Kind>(host);
  // EXPECT rather than ASSERT, since ASSERT needs a function returning void; hence the separate
  // check before the clock is set.
  EXPECT_TRUE(made);
  if (made) made->m_Clock = FixedNow;
  return made;
}

inline CString Text(BSTR text) { return CString(std::u16string(zav::com::BstrView(text))); }

inline CString NameOf(IZavSuchvorlage* suchvorlage) {
  CComPtr<IZavSuchvorlageInfo> info;
  suchvorlage->get_m_Info(&info);
  CComBSTR name;
  info->get_m_Name(&name);
  return CString(std::u16string(name.view()));
}

} // namespace templatetest
