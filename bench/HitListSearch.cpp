/*
 * Searches from BEGIN to JETZT through a chain of session, template and search, returning null
 * when one of them cannot be made.
 */
#include "HitListSearch.h"

#include "middleware/query/Suchzeit.h"
#include "middleware/session/ZavConnection.h"

namespace zavbench {

namespace {

CComPtr<IZavSuchzeit> Relative(const char16_t* keyword) {
  CComPtr<CComObject<CSuchzeit>> time;
  zav::com::MakeObject(time);
  time->InitRelativ(CComBSTR(keyword));
  // Takes a reference of its own, since time drops its one on return.
  return CComPtr<IZavSuchzeit>(time.get());
}

} // namespace

CComPtr<IZavSuche> AgencySearch(IZavConnection* connection, const char16_t* term) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuchvorlageAgentur> vorlage;
  // Order matters: || stops at the first failure, so a null connection or session is never called.
  if (!connection || FAILED(connection->CreateRechercheAgentur(CComBSTR(u"4711"), &session)) || !session ||
      FAILED(session->MakeSuchvorlage(&vorlage)) || !vorlage)
    return nullptr;
  vorlage->put_m_Suchbegriff(CComBSTR(term));
  vorlage->putref_m_SuchzeitVon(Relative(u"BEGIN"));
  vorlage->putref_m_SuchzeitBis(Relative(u"JETZT"));
  CComPtr<IZavSuche> suche;
  USHORT errorPos = 0;
  if (FAILED(session->DoSuche(vorlage, TrefferUmgebung, Time, RTNormal, 0, &errorPos, &suche))) return nullptr;
  return suche;
}

} // namespace zavbench
