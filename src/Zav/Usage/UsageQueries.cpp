/*
 * Carries usage queries and their answers between the middleware's COM objects and plain values.
 * The two run functions put users or senders on the query object, start the search and pass its
 * result to the read functions, which copy the rows and the sums. A failed call travels up as
 * _com_error and becomes the answer's error text, so the window gets it as data. The claim set
 * near the end is shared by all threads and holds the query objects now in use.
 */
#include "Usage/UsageQueries.h"

#include "platform/com/ComError.h"

#include <mutex>
#include <set>

namespace usage {
namespace {

using zav::com::Check;

QString Text(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

DayRow ReadDay(IZavTrefferVDTag* row) {
  DayRow day;
  if (!row) return day;
  CComBSTR datum, connect;
  LONG units = 0, cost = 0, valid = 0;
  Check(row->get_m_Datum(&datum));
  Check(row->get_m_CPUEinheiten(&units));
  Check(row->get_m_CPUKosten(&cost, &valid));
  Check(row->get_m_ConnectTime(&connect));
  day.datum = Text(datum);
  day.units = units;
  // The cost counts only together with its valid flag: a cost of 120 with flag 0 is stored as 0
  // with costValid false.
  day.costValid = valid != 0;
  day.cost = day.costValid ? cost : 0;
  day.connectTime = Text(connect);
  return day;
}

DocRow ReadDoc(IZavTrefferVDDok* row) {
  DocRow doc;
  if (!row) return doc;
  CComBSTR artikel, format;
  LONG count = 0, cost = 0, valid = 0;
  Check(row->get_m_Artikel(&artikel));
  Check(row->get_m_Format(&format));
  Check(row->get_m_Anzahl(&count));
  Check(row->get_m_Kosten(&cost, &valid));
  doc.artikel = Text(artikel);
  doc.format = Text(format);
  doc.anzahl = count;
  doc.costValid = valid != 0;
  doc.cost = doc.costValid ? cost : 0;
  return doc;
}

PexRow ReadPex(IZavTrefferVDPEX* row) {
  PexRow pex;
  if (!row) return pex;
  CComBSTR datum;
  LONG documents = 0, lines = 0;
  Check(row->get_m_Datum(&datum));
  Check(row->get_m_AnzahlDok(&documents));
  Check(row->get_m_AnzahlZeilen(&lines));
  pex.datum = Text(datum);
  pex.documents = documents;
  pex.lines = lines;
  return pex;
}

QString ErrorText(const _com_error& e) {
  const CString& description = e.Description();
  return QString::fromStdU16String(std::u16string((description.IsEmpty() ? e.ErrorMessage() : description).str()));
}

} // namespace

UsageResult ReadUsageResult(IZavSucheVD* result) {
  UsageResult out;
  LONG days = 0, docs = 0;
  Check(result->get_m_NrOfTrefferTag(&days));
  for (LONG i = 0; i < days; ++i) {
    // Declared inside the loop, so each getter fills an empty pointer and the row is released at
    // the end of its pass.
    CComPtr<IZavTrefferVDTag> row;
    Check(result->get_m_TrefferTag(i, &row));
    out.days.push_back(ReadDay(row));
  }
  Check(result->get_m_NrOfTrefferDok(&docs));
  for (LONG i = 0; i < docs; ++i) {
    CComPtr<IZavTrefferVDDok> row;
    Check(result->get_m_TrefferDok(i, &row));
    out.documents.push_back(ReadDoc(row));
  }
  CComPtr<IZavTrefferVDTag> daySum;
  CComPtr<IZavTrefferVDDok> docSum;
  Check(result->get_m_SummeTag(&daySum));
  Check(result->get_m_SummeDok(&docSum));
  out.daySum = ReadDay(daySum);
  out.documentSum = ReadDoc(docSum);
  return out;
}

PexResult ReadPexResult(IZavSucheVDPEX* result) {
  PexResult out;
  LONG rows = 0;
  Check(result->get_m_NrOfTrefferPEX(&rows));
  for (LONG i = 0; i < rows; ++i) {
    CComPtr<IZavTrefferVDPEX> row;
    Check(result->get_m_TrefferPEX(i, &row));
    out.rows.push_back(ReadPex(row));
  }
  CComPtr<IZavTrefferVDPEX> sum;
  Check(result->get_m_Summe(&sum));
  out.sum = ReadPex(sum);
  return out;
}

UsageAnswer RunUsageQueries(IZavRechercheVDBD* query, const std::vector<QueryUsers>& queries,
                            const CostCentreChoice& costCentre) {
  UsageAnswer answer;
  if (!query) return answer;
  try {
    for (const QueryUsers& users : queries) {
      for (std::size_t k = 0; k < users.names.size(); ++k)
        Check(query->put_m_User(static_cast<LONG>(k), Bstr(users.names[k])));
      Check(query->put_m_NrOfUser(static_cast<LONG>(users.names.size())));
      CComPtr<IZavSucheVD> result;
      Check(query->DoSuche(Bstr(costCentre.name), costCentre.all ? 1 : 0, 0, &result));
      // A search without a result still adds an outcome, which then holds just the users' text.
      QueryOutcome outcome{users.text, std::nullopt};
      if (result) outcome.result = ReadUsageResult(result);
      answer.outcomes.push_back(std::move(outcome));
    }
  } catch (const _com_error& e) {
    // Outcomes gathered before the failure stay in the answer: if the second of three queries
    // fails, the first result is returned with the error text and the third is not run.
    answer.error = ErrorText(e);
  }
  return answer;
}

PexAnswer RunPexQuery(IZavRechercheVDPEX* query, const std::vector<QString>& senders) {
  PexAnswer answer;
  if (!query) return answer;
  try {
    // The count is 0 while the senders are being put and gets its real value last, so a put that
    // fails leaves the object with no senders counted.
    Check(query->put_m_NrOfEinsender(0));
    for (std::size_t k = 0; k < senders.size(); ++k)
      Check(query->put_m_Einsender(static_cast<LONG>(k), Bstr(senders[k])));
    Check(query->put_m_NrOfEinsender(static_cast<LONG>(senders.size())));
    CComPtr<IZavSucheVDPEX> result;
    Check(query->DoSuche(0, &result));
    if (result) answer.result = ReadPexResult(result);
  } catch (const _com_error& e) {
    answer.error = ErrorText(e);
  }
  return answer;
}

namespace {
std::mutex& ClaimedMutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<const void*>& Claimed() {
  static std::set<const void*> claimed;
  return claimed;
}
} // namespace

bool ClaimQuery(const void* query) {
  const std::lock_guard lock(ClaimedMutex());
  // Insert reports false for a pointer already in the set, which refuses the second claim. The
  // lock is needed because windows claim on their own thread while workers release on theirs.
  return Claimed().insert(query).second;
}

void ReleaseQuery(const void* query) {
  const std::lock_guard lock(ClaimedMutex());
  Claimed().erase(query);
}

CComBSTR Bstr(const QString& text) { return CComBSTR(std::u16string_view(text.toStdU16String())); }

QString QueryText(IZavRechercheVD* query, HRESULT (IZavRechercheVD::*getter)(BSTR*)) {
  CComBSTR text;
  // A failed getter gives an empty text here instead of an exception, so window code can call this
  // without a try block.
  if (!query || FAILED((query->*getter)(&text))) return {};
  return Text(text);
}

} // namespace usage
