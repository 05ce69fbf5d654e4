#pragma once
// What a search session needs of the connection that made it: the base
// connection that carries its calls (operation bracket, error judgement,
// poll events, cancel flag), and the connection object's side: the session,
// value lists and template lists as its templates see them, the agency
// group names and the polling interval of the settings.
#include "middleware/templates/TemplateHost.h"

class CConnection;
class CRechercheCore;
struct IZavThema;

class ISearchSessionHost {
 public:
  virtual ~ISearchSessionHost() = default;

  virtual CConnection& Connection() = 0;
  virtual ITemplateHost& Templates() = 0;
  // The agency product's meta-section and service-message group names.
  virtual CString MetaressortGruppenName() = 0;
  virtual CString ServiceMeldungGruppenName() = 0;
  // [NETWORK] POLLINGINTERVALL, 180 when missing.
  virtual USHORT PollingIntervalSetting() = 0;
  // [RPC] ANZMELDUNG: a block of a display list holds one term more.
  virtual USHORT DisplayBlockSize() { return 200; }
  // The connection's alarm-definition session, which sessions without sources
  // ask for theirs (null: none).
  virtual CRechercheCore* DefinitionAlarm() { return nullptr; }
  // The topic of the lookup searches, loaded at its first use in the login (null: none).
  virtual IZavThema* LookupThema() { return nullptr; }
};
