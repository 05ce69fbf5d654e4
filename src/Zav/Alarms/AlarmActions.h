#pragma once
// What the alarm displays change on the server: an alarm switched off in its
// templates (deactivated where it also sends e-mail or SMS, removed
// otherwise) and a watched message given up. Failed calls raise _com_error.
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "platform/com/ComPtr.h"

#include <QString>

namespace alarms {

// The user's agency (kind 0) or cross (kind 1) research: the connection's
// first, else a new one for the cost centre; null for other kinds.
CComPtr<IZavRecherche> AlarmResearch(IZavConnection* connection, LONG kind, const QString& costCentre);

// The status of an alarm switched off: kept, deactivated ('D'), while it
// still mails or texts; gone ('N') otherwise.
inline char DeactivatedStatus(bool email, bool sms) { return email || sms ? 'D' : 'N'; }

// Switches the template's alarm off and saves it (as the research's default template when `def`).
void SwitchAlarmOff(IZavSuchvorlage* suchvorlage, bool def);

// Every template of the research with an active alarm of exactly this name: switched off. Their number.
int DeactivateAlarmsNamed(IZavRecherche* research, const QString& name);

// Whether the template is the research's default template (the one at -1).
bool IsDefaultTemplate(IZavRecherche* research, IZavSuchvorlage* suchvorlage);
char AlarmStatus(IZavSuchvorlage* suchvorlage);
QString TemplateName(IZavSuchvorlage* suchvorlage);

} // namespace alarms
