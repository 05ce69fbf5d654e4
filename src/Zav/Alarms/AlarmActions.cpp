/*
 * Finds a user's alarm templates through COM interfaces and switches their alarms off.
 * DeactivateAlarmsNamed drives the work: it walks a research's templates, picks those with an
 * active alarm of the wanted name and passes each to SwitchAlarmOff, telling it whether the
 * default template is meant. Status and name are read through the template's info object. Failed
 * calls are raised, except in IsDefaultTemplate, where a failure means no.
 */
#include "Alarms/AlarmActions.h"

#include "middleware/interfaces/IZavAlarmfilter.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComError.h"

namespace alarms {

namespace {

CComPtr<IZavSuchvorlageInfo> Info(IZavSuchvorlage* suchvorlage) {
  CComPtr<IZavSuchvorlageInfo> info;
  zav::com::Check(suchvorlage->get_m_Info(&info));
  // A call may succeed and still leave the pointer null; raising here lets callers chain on the
  // result untested.
  if (!info) zav::com::Check(E_POINTER);
  return info;
}

} // namespace

CComPtr<IZavRecherche> AlarmResearch(IZavConnection* connection, LONG kind, const QString& costCentre) {
  if (!connection) zav::com::Check(E_POINTER);
  const CComBSTR centre(CString(costCentre.toStdU16String()));
  if (kind == AFTAgentur) {
    CComPtr<IZavRechercheAgentur> research;
    zav::com::Check(connection->GetRechercheAgentur(0, &research));
    // Only a successful call without a result leads to a new research; a failed one raises and
    // creates nothing.
    if (!research) zav::com::Check(connection->CreateRechercheAgentur(centre, &research));
    return CComPtr<IZavRecherche>(research.get());
  }
  if (kind == AFTCrossRe) {
    CComPtr<IZavRechercheCross> research;
    zav::com::Check(connection->GetRechercheCross(0, &research));
    if (!research) zav::com::Check(connection->CreateRechercheCross(centre, &research));
    return CComPtr<IZavRecherche>(research.get());
  }
  return nullptr;
}

char AlarmStatus(IZavSuchvorlage* suchvorlage) {
  char status = 'N';
  zav::com::Check(Info(suchvorlage)->get_m_AlarmfilterStatus(&status));
  return status;
}

QString TemplateName(IZavSuchvorlage* suchvorlage) {
  CComBSTR name;
  zav::com::Check(Info(suchvorlage)->get_m_Name(&name));
  const auto view = name.view();
  return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

bool IsDefaultTemplate(IZavRecherche* research, IZavSuchvorlage* suchvorlage) {
  CComPtr<IZavSuchvorlage> standard;
  if (FAILED(research->get_m_Suchvorlage(-1, &standard)) || !standard) return false;
  // Compares interface pointers, not names.
  return standard.get() == suchvorlage;
}

void SwitchAlarmOff(IZavSuchvorlage* suchvorlage, bool def) {
  CComPtr<IZavAlarmfilter> alarm;
  zav::com::Check(suchvorlage->get_m_Alarmfilter(&alarm));
  if (!alarm) zav::com::Check(E_POINTER);
  LONG email = 0, sms = 0;
  zav::com::Check(alarm->get_m_EmailAktiv(&email));
  zav::com::Check(alarm->get_m_SMSAktiv(&sms));
  // E-mail 1 and SMS 0 give 'D', both 0 give 'N'.
  zav::com::Check(Info(suchvorlage)->put_m_AlarmfilterStatus(DeactivatedStatus(email != 0, sms != 0)));
  zav::com::Check(alarm->put_m_Aktiv(0));
  ErrorLevel level = None;
  // The call can succeed and still report a level of StopOp or above, which is raised as E_FAIL.
  zav::com::Check(suchvorlage->Save(def ? 1 : 0, &level));
  if (level >= StopOp) zav::com::Check(E_FAIL);
}

int DeactivateAlarmsNamed(IZavRecherche* research, const QString& name) {
  if (!research) return 0;
  LONG count = 0;
  zav::com::Check(research->get_m_NrOfSuchvorlagen(&count));
  int changed = 0;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavSuchvorlage> suchvorlage;
    zav::com::Check(research->get_m_Suchvorlage(i, &suchvorlage));
    if (!suchvorlage || AlarmStatus(suchvorlage) != 'A' || TemplateName(suchvorlage) != name) continue;
    // If this raises, templates handled earlier stay switched off and no count is returned.
    SwitchAlarmOff(suchvorlage, IsDefaultTemplate(research, suchvorlage));
    ++changed;
  }
  return changed;
}

} // namespace alarms
