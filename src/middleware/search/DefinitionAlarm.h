#pragma once
// The alarm-definition session: what the program uses while the user
// defines alarms. It has everything of a search session over the cross
// product's lists (templates, sources, predefined times, topics,
// favourites, watch items) and makes new cross templates for the alarm and
// digest filters, under the recherche id of the connection's alarm search;
// it never runs, opens or ends a search of its own on the server.
#include "middleware/interfaces/IZavDefinitionAlarm.h"
#include "middleware/search/Recherche.h"
#include "middleware/templates/SuchvorlageKinds.h"

class CDefinitionAlarm : public CRecherche<IZavDefinitionAlarm> {
 public:
  CDefinitionAlarm();

  HRESULT MakeSuchvorlage(IZavSuchvorlageCross** suchvorlage) override;
  // The alarm search is the connection's: the definition gives nothing back.
  HRESULT Destroy(ErrorLevel* retVal) override;

  // No server session of its own.
  USHORT CreateServerRecherche(int) override { return 0; }
  HRESULT NewKindSuchvorlage(CComPtr<IZavSuchvorlage>& made) override {
    return NewSuchvorlageOf<CSuchvorlageCross>(made);
  }
  // After a repair the alarm search has a new id.
  void SetAlarmRechercheId(USHORT rechercheId) { m_RechercheId = rechercheId; }
  // The connection goes before the session: it no longer reaches it.
  void Detach() { m_pHost.Detach(); }
  void FinalRelease();
};
