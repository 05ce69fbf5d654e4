#include "app/helpers/TopTerms.h"

#include "middleware/interfaces/IZavTopBegriff.h"
#include "platform/com/ComError.h"

std::vector<TopTerm> ReadTopTerms(IZavConnection* connection, const QString& user) {
  std::vector<TopTerm> terms;
  if (!connection) return terms;
  LONG total = 0;
  zav::com::Check(connection->PrepareTopBegriffe(CComBSTR(user.toStdU16String().c_str()), &total));
  for (TopBegriffeTyp type : {TBPerson, TBThema}) {
    LONG count = 0;
    // Refused while no list was ever received (the server could not be reached).
    if (FAILED(connection->get_m_NrOfTopBegriffe(type, &count))) continue;
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavTopBegriff> term;
      zav::com::Check(connection->get_m_TopBegriffe(type, i, &term));
      if (!term) continue;
      CComBSTR name;
      LONG weight = 0;
      zav::com::Check(term->get_m_Name(&name));
      zav::com::Check(term->get_m_Gewichtung(&weight));
      terms.push_back({static_cast<int>(type), QString::fromStdU16String(std::u16string(name.view())), static_cast<int>(weight)});
    }
  }
  return terms;
}
