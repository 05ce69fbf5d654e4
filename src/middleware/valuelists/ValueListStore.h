#pragma once
// The value lists of one login: the sources of every product, their relative
// search times, availability, captions, source trees and the consumption-data
// lists, each stamped list with its WertelistenStand.
#include "middleware/query/Suchzeit.h"
#include "middleware/sources/Thema.h"
#include "middleware/wrappers/ExtendedWrappers.h"
#include "utility/XmlTree.h"

using SuchzeitVector = CPersistVector<CSuchzeit>;

// A list's stamp as last received (0 = none) and whether it was fetched in this login.
struct WertelistenStand {
  ULONG stamp = 0;
  bool fetched = false;
};

// The relative search times of one product: usable as start ("von") and as end ("bis").
struct RelZeitLists {
  WertelistenStand stand;
  SuchzeitVector von;
  SuchzeitVector bis;
};

struct CValueListStore {
  CValueListStore();

  QuellenVector m_AgenturQuellen;
  QuellenVector m_ZeitungQuellen;
  QuellenVector m_FirmenQuellen;
  QuellenVector m_TerminQuellen;
  QuellenVector m_AlleQuellen;
  CDBEntry::Values m_MetaRessorts;
  CDBEntry::Values m_ServiceMeldungRessorts;
  CString m_MetaRessortGruppenName;
  CString m_ServiceMeldungGruppenName;
  RelZeitLists m_RelZeitAgentur, m_RelZeitZeitung, m_RelZeitTermin, m_RelZeitCross, m_RelZeitAlarm;
  zavnet::CXVerfuegbarkeit m_Verfuegbarkeit;
  std::vector<CString> m_VDUser;
  std::vector<CString> m_VDUserInaktivitaet;
  CString m_VDMinDatum; // the oldest day with usage data
  CString m_VDAktuellesDatum;
  CString m_VDKunde;
  std::vector<CString> m_PexEinsender;

  ThemaRef m_AgenturThemen, m_AgenturVerkettungen, m_CrossThemen, m_ZeitungThemen;
  ThemaRef m_BildaehnlichkeitsQuellen, m_TopBegriffeQuellen, m_ExterneSucheQuellen, m_BilderketteQuellen;

  // The source-group document of the server, parsed (null until fetched).
  CMemPool m_QuellenGruppenPool;
  SXmlNode* m_QuellenGruppenDOM = nullptr;

  WertelistenStand m_StandAgenturQuellen, m_StandAgenturThemen, m_StandVerkettungen;
  WertelistenStand m_StandZeitungQuellen, m_StandZeitungThemen, m_StandFirmenQuellen, m_StandTerminQuellen;
  WertelistenStand m_StandCrossThemen, m_StandNeueQuellen;
  WertelistenStand m_StandBildaehnlichkeit, m_StandTopBegriffe, m_StandExterneSuche, m_StandBilderkette;

  // False after the first failed write of a cache file, for the connection's life.
  bool m_ValueListCacheEnabled = true;

  // Everything of the login goes; the cache switch stays.
  void Reset();
  void ResetCaptions();
};
