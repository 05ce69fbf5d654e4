#pragma once
// The alarm and inbox arrivals as the hit lists and the alarm managers hand
// them to the application, which posts them to the main window. Installed by
// the application object for its lifetime: AlarmEvents() is null before and after.
#include "platform/CString.h"
#include "platform/WinTypes.h"

class IAlarmEvents {
 public:
  virtual ~IAlarmEvents() = default;
  virtual void OnNewAlarmTreffer(LONG rechercheId, LONG count, const CString& filterName) = 0;
  virtual void PostNewInboxTreffer(LONG rechercheId, LONG count, LONG eventId) = 0;
  // The alarm manager's search: only its alarm events are posted (-1: every one).
  virtual void SetAlarmRechercheId(LONG id) = 0;
};

IAlarmEvents* AlarmEvents();
void SetAlarmEvents(IAlarmEvents* events);
