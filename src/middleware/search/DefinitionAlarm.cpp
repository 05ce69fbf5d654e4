#include "middleware/search/DefinitionAlarm.h"

#include "middleware/search/RechercheRuns.h"

CDefinitionAlarm::CDefinitionAlarm() {
  // Its recherche id names the alarm search, which it must never end.
  m_OnServer = false;
  m_DestroyOnServer = false;
}

HRESULT CDefinitionAlarm::MakeSuchvorlage(IZavSuchvorlageCross** suchvorlage) {
  return MakeKindSuchvorlage<CSuchvorlageCross>(m_pHost, suchvorlage);
}

HRESULT CDefinitionAlarm::Destroy(ErrorLevel* retVal) {
  if (retVal) *retVal = None;
  return S_OK;
}

void CDefinitionAlarm::FinalRelease() {
  // A newer definition the connection names stays named.
  if (m_pHost) m_pHost->ForgetDefinitionAlarm(this);
  CRecherche<IZavDefinitionAlarm>::FinalRelease();
}
