/*
 * Answers usage queries from memory, so that a window can be tested without a server. A test fills
 * the public fields of a query object, the window writes period and names through the interface,
 * and DoSuche builds a result object whose rows and sums are computed from the number of names
 * asked. CQuery logs its calls and can be told to fail or to give no result; CPexQuery keeps just
 * the last request. The names are written by index and their count separately, and both must be
 * set before DoSuche, which reads the first count entries.
 */
#pragma once
// Stand-ins for the middleware's usage query and its results: users of a
// customer with inactivity dates, and per query one day and one database
// whose figures tell which users were asked (units: the number of users).
#include "middleware/interfaces/IZavRechercheVD.h"
#include "platform/com/ComObject.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace usagefake {

inline std::u16string Str(const CComBSTR& b) { return std::u16string(b.view()); }
// Detach gives the new string to the caller, who has to free it. The old value of *out is
// overwritten unread. Returning S_OK lets a getter be a single return statement.
inline HRESULT Out(BSTR* out, const std::u16string& text) {
  *out = CComBSTR(std::u16string_view(text)).Detach();
  return S_OK;
}

// One day's figures, or the sum over the days when datum is left empty. The fields are public
// because DoSuche fills them on the concrete object before it is passed on as an interface.
class CDay : public CComObjectRootEx<CComMultiThreadModel>, public IZavTrefferVDTag {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTrefferVDTag>>;
  HRESULT get_m_Datum(BSTR* v) override { return Out(v, datum); }
  // The comma operator stores the value first and then yields S_OK as the return value; the other
  // one-line getters and setters work the same way.
  HRESULT get_m_CPUEinheiten(LONG* v) override { return *v = units, S_OK; }
  HRESULT get_m_CPUKosten(LONG* v, LONG* valid) override {
    *valid = costValid;
    // Without a valid cost *v stays untouched, so a caller has to look at *valid before reading
    // the amount.
    if (costValid) *v = cost;
    return S_OK;
  }
  HRESULT get_m_ConnectTime(BSTR* v) override { return Out(v, connect); }
  HRESULT get_m_NrOfRecherchen(LONG* v) override { return *v = 1, S_OK; }
  std::u16string datum, connect;
  LONG units = 0, cost = 0, costValid = 1;
};

class CDoc : public CComObjectRootEx<CComMultiThreadModel>, public IZavTrefferVDDok {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTrefferVDDok>>;
  HRESULT get_m_Artikel(BSTR* v) override { return Out(v, artikel); }
  HRESULT get_m_Anzahl(LONG* v) override { return *v = count, S_OK; }
  HRESULT get_m_Format(BSTR* v) override { return Out(v, format); }
  // A document's cost is always reported as valid, unlike a day's, which depends on costValid.
  HRESULT get_m_Kosten(LONG* v, LONG* valid) override {
    *valid = 1;
    *v = cost;
    return S_OK;
  }
  std::u16string artikel, format;
  LONG count = 0, cost = 0;
};

// Owns its rows and sums through smart pointers. CopyTo adds a reference for the caller, so a row
// handed out can outlive the result.
class CResult : public CComObjectRootEx<CComMultiThreadModel>, public IZavSucheVD {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSucheVD>>;
  HRESULT get_m_SummeTag(IZavTrefferVDTag** v) override { return daySum.CopyTo(v); }
  HRESULT get_m_SummeDok(IZavTrefferVDDok** v) override { return docSum.CopyTo(v); }
  HRESULT get_m_NrOfTrefferTag(LONG* v) override { return *v = static_cast<LONG>(days.size()), S_OK; }
  // An index out of range makes at() throw instead of returning a failed HRESULT. A negative index
  // turns into a huge size_t and throws too.
  HRESULT get_m_TrefferTag(LONG i, IZavTrefferVDTag** v) override { return days.at(static_cast<std::size_t>(i)).CopyTo(v); }
  HRESULT get_m_NrOfTrefferDok(LONG* v) override { return *v = static_cast<LONG>(docs.size()), S_OK; }
  HRESULT get_m_TrefferDok(LONG i, IZavTrefferVDDok** v) override { return docs.at(static_cast<std::size_t>(i)).CopyTo(v); }
  std::vector<CComPtr<IZavTrefferVDTag>> days;
  std::vector<CComPtr<IZavTrefferVDDok>> docs;
  CComPtr<IZavTrefferVDTag> daySum;
  CComPtr<IZavTrefferVDDok> docSum;
};

struct User {
  std::u16string name, inactiveSince;
};

// What one DoSuche was asked, copied by value, so that later changes to the query's period or
// users do not alter a recorded call.
struct Call {
  std::vector<std::u16string> users;
  std::u16string costCentre;
  LONG all = 0;
  std::u16string from, until;
};

// Two lists are kept apart: all holds the customer's users that can be offered, users holds the
// ones chosen for the next query.
class CQuery : public CComObjectRootEx<CComMultiThreadModel>, public IZavRechercheVDBD {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavRechercheVDBD>>;
  HRESULT get_m_MinDatum(BSTR* v) override { return Out(v, minDatum); }
  HRESULT get_m_AktuellesDatum(BSTR* v) override { return Out(v, today); }
  HRESULT get_m_From(BSTR* v) override { return Out(v, from); }
  HRESULT put_m_From(BSTR v) override { return from = CComBSTR(v).view(), S_OK; }
  HRESULT get_m_Until(BSTR* v) override { return Out(v, until); }
  HRESULT put_m_Until(BSTR v) override { return until = CComBSTR(v).view(), S_OK; }
  HRESULT get_m_Kunde(BSTR* v) override { return Out(v, kunde); }
  HRESULT get_m_AllUser(LONG i, BSTR* v) override { return Out(v, all.at(static_cast<std::size_t>(i)).name); }
  HRESULT get_m_NrOfAllUser(LONG* v) override { return *v = static_cast<LONG>(all.size()), S_OK; }
  HRESULT get_m_AllUserInaktivitaetsdatum(LONG i, BSTR* v) override {
    return Out(v, all.at(static_cast<std::size_t>(i)).inactiveSince);
  }
  HRESULT get_m_User(LONG i, BSTR* v) override { return Out(v, users.at(static_cast<std::size_t>(i))); }
  // The list grows on demand: writing index 2 into an empty list makes three entries, the first
  // two empty. It does not shrink, so names from a longer earlier choice can remain behind the
  // current count.
  HRESULT put_m_User(LONG i, BSTR v) override {
    if (users.size() <= static_cast<std::size_t>(i)) users.resize(static_cast<std::size_t>(i) + 1);
    users[static_cast<std::size_t>(i)] = CComBSTR(v).view();
    return S_OK;
  }
  HRESULT get_m_NrOfUser(LONG* v) override { return *v = count, S_OK; }
  // Sets how many entries of users the next query takes. It must not exceed the number of entries
  // written, because DoSuche copies that range without checking.
  HRESULT put_m_NrOfUser(LONG v) override { return count = v, S_OK; }
  // The call is recorded before the outcome is decided, so a query that fails or gives no result
  // still appears in calls. The unnamed third argument is ignored.
  HRESULT DoSuche(BSTR cost, LONG allCost, LONG, IZavSucheVD** out) override {
    Call call{std::vector<std::u16string>(users.begin(), users.begin() + count), std::u16string(CComBSTR(cost).view()),
              allCost, from, until};
    {
      // DoSuche may run on a worker thread. The lock covers just the append, so a test that reads
      // calls while a query may be running has to take the same mutex.
      const std::lock_guard<std::mutex> lock(mutex);
      calls.push_back(call);
    }
    *out = nullptr;
    // S_OK is zero, so the default lets the query go on. Any other code is returned as it is, with
    // *out already null.
    if (failWith) return failWith;
    // One matching name among those asked is enough to give S_OK with a null result, a case the
    // caller has to tell apart from a failure.
    for (const std::u16string& u : call.users)
      if (noResultFor == u) return S_OK;
    CComPtr<CComObject<CResult>> result;
    zav::com::MakeObject(result);
    // Builds a day as the concrete class, to reach its fields, and returns it as the interface
    // pointer that the result stores.
    auto day = [&](std::u16string datum, LONG units, LONG cost) {
      CComPtr<CComObject<CDay>> d;
      zav::com::MakeObject(d);
      d->datum = std::move(datum);
      d->units = units;
      d->cost = cost;
      d->connect = u"00:05:00";
      return CComPtr<IZavTrefferVDTag>(d);
    };
    auto doc = [&](std::u16string name, LONG count, LONG cost) {
      CComPtr<CComObject<CDoc>> d;
      zav::com::MakeObject(d);
      // The sum is made with an empty name and so gets no format either.
      d->format = name.empty() ? u"" : u"RMINP";
      d->artikel = std::move(name);
      d->count = count;
      d->cost = cost;
      return CComPtr<IZavTrefferVDDok>(d);
    };
    const LONG n = static_cast<LONG>(call.users.size());
    // Units grow with the number of users while the cost stays fixed: two users asked together
    // give 200 units at 1234, one user alone gives 100 at 1234. With a single day, the sum repeats
    // its figures.
    result->days.push_back(day(u"20240102", n * 100, 1234));
    result->daySum = day(u"", n * 100, 1234);
    result->docs.push_back(doc(u"Frankfurter Zeitung", n, 900));
    result->docSum = doc(u"", n, 900);
    *out = result.Detach();
    return S_OK;
  }
  std::u16string minDatum = u"20000101", today = u"20991231", from, until, kunde = u"ACME";
  std::vector<User> all;
  std::vector<std::u16string> users;
  LONG count = 0;
  std::u16string noResultFor;
  HRESULT failWith = S_OK;
  std::mutex mutex;
  std::vector<Call> calls;
};

class CPexRow : public CComObjectRootEx<CComMultiThreadModel>, public IZavTrefferVDPEX {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTrefferVDPEX>>;
  HRESULT get_m_Datum(BSTR* v) override { return Out(v, datum); }
  HRESULT get_m_AnzahlDok(LONG* v) override { return *v = documents, S_OK; }
  HRESULT get_m_AnzahlZeilen(LONG* v) override { return *v = lines, S_OK; }
  // Reports the cost as not valid and sets the amount to 0, so a reader of these rows has no cost
  // to show.
  HRESULT get_m_Kosten(LONG* v, LONG* valid) override { return *v = 0, *valid = 0, S_OK; }
  std::u16string datum;
  LONG documents = 0, lines = 0;
};

class CPexResult : public CComObjectRootEx<CComMultiThreadModel>, public IZavSucheVDPEX {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSucheVDPEX>>;
  HRESULT get_m_Summe(IZavTrefferVDPEX** v) override { return sum.CopyTo(v); }
  HRESULT get_m_NrOfTrefferPEX(LONG* v) override { return *v = static_cast<LONG>(rows.size()), S_OK; }
  HRESULT get_m_TrefferPEX(LONG i, IZavTrefferVDPEX** v) override { return rows.at(static_cast<std::size_t>(i)).CopyTo(v); }
  std::vector<CComPtr<IZavTrefferVDPEX>> rows;
  CComPtr<IZavTrefferVDPEX> sum;
};

// Senders of a customer; a query answers one row per sender asked, dated as the server writes it.
class CPexQuery : public CComObjectRootEx<CComMultiThreadModel>, public IZavRechercheVDPEX {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavRechercheVDPEX>>;
  HRESULT get_m_MinDatum(BSTR* v) override { return Out(v, minDatum); }
  HRESULT get_m_AktuellesDatum(BSTR* v) override { return Out(v, today); }
  HRESULT get_m_From(BSTR* v) override { return Out(v, from); }
  HRESULT put_m_From(BSTR v) override { return from = CComBSTR(v).view(), S_OK; }
  HRESULT get_m_Until(BSTR* v) override { return Out(v, until); }
  HRESULT put_m_Until(BSTR v) override { return until = CComBSTR(v).view(), S_OK; }
  HRESULT get_m_Kunde(BSTR* v) override { return Out(v, kunde); }
  HRESULT get_m_Einsender(LONG i, BSTR* v) override { return Out(v, senders.at(static_cast<std::size_t>(i))); }
  HRESULT put_m_Einsender(LONG i, BSTR v) override {
    // Grows like the user list of CQuery and likewise keeps old entries beyond count.
    if (senders.size() <= static_cast<std::size_t>(i)) senders.resize(static_cast<std::size_t>(i) + 1);
    senders[static_cast<std::size_t>(i)] = CComBSTR(v).view();
    return S_OK;
  }
  HRESULT get_m_NrOfEinsender(LONG* v) override { return *v = count, S_OK; }
  HRESULT put_m_NrOfEinsender(LONG v) override { return count = v, S_OK; }
  HRESULT get_m_NrOfAllEinsender(LONG* v) override { return *v = static_cast<LONG>(all.size()), S_OK; }
  HRESULT get_m_AllEinsender(LONG i, BSTR* v) override { return Out(v, all.at(static_cast<std::size_t>(i))); }
  HRESULT DoSuche(LONG, IZavSucheVDPEX** out) override {
    // Replaces the request before it, so asked and askedPeriod describe the latest query. No lock
    // is taken; read them when no query is running.
    asked.assign(senders.begin(), senders.begin() + count);
    askedPeriod = from + u"-" + until; // read at the server call, as the middleware does
    CComPtr<CComObject<CPexResult>> result;
    zav::com::MakeObject(result);
    auto row = [](std::u16string datum, LONG docs, LONG lines) {
      CComPtr<CComObject<CPexRow>> r;
      zav::com::MakeObject(r);
      r->datum = std::move(datum);
      r->documents = docs;
      r->lines = lines;
      return CComPtr<IZavTrefferVDPEX>(r);
    };
    // The day is a single digit counted up from '1', so the third sender gets 2024-07-03. This
    // gives proper dates for up to nine senders.
    for (std::size_t i = 0; i < asked.size(); ++i) result->rows.push_back(row(u"2024-07-0" + std::u16string(1, char16_t(u'1' + i)), 2, 30));
    // Three senders sum up to 6 documents and 90 lines.
    result->sum = row(u"", static_cast<LONG>(2 * asked.size()), static_cast<LONG>(30 * asked.size()));
    *out = result.Detach();
    return S_OK;
  }
  std::u16string minDatum = u"20000101", today = u"20991231", from, until, kunde = u"ACME";
  std::vector<std::u16string> all, senders, asked;
  std::u16string askedPeriod;
  LONG count = 0;
};

} // namespace usagefake
