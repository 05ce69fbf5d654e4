#include "middleware/valuelists/ValueListStore.h"

#include "middleware/resources/StringTable.h"

#include <memory>

CValueListStore::CValueListStore() { ResetCaptions(); }

// Until a server or a cache file names them, the groups have their own names.
void CValueListStore::ResetCaptions() {
  m_MetaRessortGruppenName = zavnet::LoadResString(396);
  m_ServiceMeldungGruppenName = zavnet::LoadResString(397);
}

void CValueListStore::Reset() {
  for (QuellenVector* list : {&m_AgenturQuellen, &m_ZeitungQuellen, &m_FirmenQuellen, &m_TerminQuellen, &m_AlleQuellen})
    list->clear();
  m_MetaRessorts.clear();
  m_ServiceMeldungRessorts.clear();
  ResetCaptions();
  for (RelZeitLists* times : {&m_RelZeitAgentur, &m_RelZeitZeitung, &m_RelZeitTermin, &m_RelZeitCross, &m_RelZeitAlarm})
    *times = RelZeitLists{};
  m_Verfuegbarkeit.clear();
  m_VDUser.clear();
  m_VDUserInaktivitaet.clear();
  m_VDMinDatum.Empty();
  m_VDAktuellesDatum.Empty();
  m_VDKunde.Empty();
  m_PexEinsender.clear();
  for (ThemaRef* tree : {std::addressof(m_AgenturThemen), std::addressof(m_AgenturVerkettungen),
                         std::addressof(m_CrossThemen), std::addressof(m_ZeitungThemen),
                         std::addressof(m_BildaehnlichkeitsQuellen), std::addressof(m_TopBegriffeQuellen),
                         std::addressof(m_ExterneSucheQuellen), std::addressof(m_BilderketteQuellen)})
    *tree = nullptr;
  m_QuellenGruppenDOM = nullptr;
  m_QuellenGruppenPool.FreeAll();
  for (WertelistenStand* stand : {&m_StandAgenturQuellen, &m_StandAgenturThemen, &m_StandVerkettungen,
                                  &m_StandZeitungQuellen, &m_StandZeitungThemen, &m_StandFirmenQuellen,
                                  &m_StandTerminQuellen, &m_StandCrossThemen, &m_StandNeueQuellen,
                                  &m_StandBildaehnlichkeit, &m_StandTopBegriffe, &m_StandExterneSuche,
                                  &m_StandBilderkette})
    *stand = WertelistenStand{};
}
