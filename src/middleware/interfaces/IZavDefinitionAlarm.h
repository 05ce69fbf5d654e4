#pragma once
// The alarm-definition session: what the program uses while the user defines
// alarms. It offers everything of a search session and makes new cross
// templates, to which alarm and digest filters are attached; it never runs a
// search of its own.
#include "middleware/interfaces/IZavRecherche.h"

struct IZavDefinitionAlarm : IZavRecherche {
  // A new empty cross template of the signed-in user, not stored until its Save.
  virtual HRESULT MakeSuchvorlage(IZavSuchvorlageCross** suchvorlage) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavDefinitionAlarm, u"{462C44F9-9FAB-47DA-B062-2E16A8A4A55D}");
