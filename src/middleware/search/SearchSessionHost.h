#pragma once
// What a search session needs of the connection that made it: the base
// connection that carries its calls (operation bracket, error judgement,
// poll events, cancel flag), and the connection object's side: the session,
// value lists and template lists as its templates see them, the agency
// group names and the polling interval of the settings.
#include "middleware/session/ValueListState.h"
#include "middleware/templates/TemplateHost.h"

class CConnection;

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
  // A permission of the signed-in user.
  virtual bool Permitted(PermissionFlag flag) = 0;
  // The connection's Information event (progress value and text).
  virtual void Information(LONG value, const CString& text) = 0;
};
