/*
 * Runs the middleware calls that tie a search session to a display mode and collects the results
 * in one SessionBinding. BindSession reuses the held session or has MakeSession create one, then
 * reads templates, default template, preset times and source dates in that order. The helpers
 * raise _com_error through Check, and BindSession alone catches it and turns it into an error
 * text. TemplateBeginn and ReadTemplateInfo can also be called on their own, and then the
 * exception reaches the caller.
 */
#include "SearchCenter/SessionBinding.h"

#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/BandPeriod.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "middleware/interfaces/IZavSuchzeit.h"

namespace {

using zav::com::Check;

QString TextOf(const CComBSTR& text) { return QString::fromStdU16String(text.ToString().str()); }

// Makes the session of the mode through the connection.
void MakeSession(IZavConnection& connection, int mode, const CComBSTR& costCentre, SessionBinding& out) {
  // The typed pointer of the mode and the general session pointer refer to the same object; the
  // other two typed pointers stay null.
  if (mode == 0) {
    Check(connection.CreateRechercheAgentur(costCentre, &out.agentur));
    out.session = out.agentur.get();
  } else if (mode == 1) {
    Check(connection.CreateRechercheCross(costCentre, &out.cross));
    out.session = out.cross.get();
  } else {
    Check(connection.CreateRechercheTermin(costCentre, &out.termin));
    out.session = out.termin.get();
  }
  // A call can succeed and still deliver no object, so made depends on the pointer and not on the
  // result code.
  out.made = out.session != nullptr;
}

CComPtr<IZavSuchzeit> CopyTime(IZavSuchzeit* time) {
  CComPtr<IZavSuchzeit> copy;
  Check(time->Copy(&copy));
  return copy;
}

// A null source adds an empty date instead of failing, so one missing source does not end the
// reading.
QString AvailableFrom(IZavQuelle* quelle) {
  if (!quelle) return {};
  CComBSTR date;
  Check(quelle->get_m_VerfuegbarkeitFrom(&date));
  return TextOf(date);
}

} // namespace

QString TemplateBeginn(IZavSuchvorlage* vorlage) {
  if (!vorlage) return {};
  LONG count = 0;
  Check(vorlage->get_m_NrOfQuellen(&count));
  QStringList dates;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> quelle;
    Check(vorlage->get_m_Quelle(i, &quelle));
    dates << AvailableFrom(quelle);
  }
  return EarliestVerfuegbarkeit(dates);
}

TemplateInfo ReadTemplateInfo(IZavSuchvorlage* stored) {
  TemplateInfo info;
  // Check throws on E_POINTER, so the calls below are not reached with a null pointer.
  if (!stored) Check(E_POINTER);
  CComPtr<IZavSuchvorlageInfo> about;
  Check(stored->get_m_Info(&about));
  if (!about) Check(E_POINTER);
  CComBSTR name, user, group;
  Check(about->get_m_Name(&name));
  Check(about->get_m_User(&user));
  Check(about->get_m_GroupName(&group));
  LONG general = 0;
  Check(about->get_m_Allgemein(&general));
  CComPtr<IZavSuchvorlage> behind;
  Check(about->get_m_Suchvorlage(&behind));
  info.name = TextOf(name);
  info.user = TextOf(user);
  info.group = TextOf(group);
  info.general = general != 0;
  // An info object without a template behind it is still listed; its alarmFlags then keep their
  // default.
  info.hasTemplate = behind != nullptr;
  if (behind) {
    LONG flags = 0;
    Check(behind->get_m_AlarmfilterTypFlag(&flags));
    info.alarmFlags = flags;
  }
  return info;
}

SessionBinding BindSession(IZavConnection* connection, int mode, IZavRecherche* held, const QString& costCentre) {
  SessionBinding out;
  out.mode = mode;
  // A mode without a session comes back with ok false and no error text, so the caller has to tell
  // it from a failure by the mode.
  if (!ModeHasSession(mode)) return out;
  try {
    const CComBSTR cost(CString(costCentre.toStdU16String()));
    if (held) {
      // With a held session made stays false and the typed pointers stay null; only the general
      // pointer is filled.
      out.session = held;
      CComBSTR current;
      Check(held->get_m_Kostenstelle(&current));
      // The cost centre is written only when it differs, which spares a needless put on the
      // session.
      if (TextOf(current) != costCentre) Check(held->put_m_Kostenstelle(cost));
    } else {
      if (!connection) Check(E_POINTER);
      MakeSession(*connection, mode, cost, out);
      if (!out.session) return out; // the middleware said why
    }
    LONG count = 0;
    Check(out.session->get_m_NrOfSuchvorlagen(&count));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavSuchvorlage> stored;
      Check(out.session->get_m_Suchvorlage(i, &stored));
      out.templates.push_back(ReadTemplateInfo(stored));
    }
    CComPtr<IZavSuchvorlage> standard;
    // Index -1 asks for the default template, which the loop from 0 to count - 1 does not reach. A
    // null result just leaves hasDefault false.
    Check(out.session->get_m_Suchvorlage(-1, &standard));
    if (standard) {
      // Its content is read from the server here: the tab's source pane shows
      // its sources on the user-interface thread, which must not wait for it.
      // A load that fails leaves a template without sources, as the pane takes it.
      LONG standardSources = 0;
      (void)standard->get_m_NrOfQuellen(&standardSources);
      const TemplateInfo info = ReadTemplateInfo(standard);
      out.hasDefault = true;
      out.defaultName = info.name;
      out.defaultUser = info.user;
    }
    // The first pass reads the start times, the second the end times; the flag stored with each
    // copy keeps them apart in the one list.
    for (const bool from : {true, false}) {
      LONG times = 0;
      Check(from ? out.session->get_m_NrOfTimesFrom(&times) : out.session->get_m_NrOfTimesTo(&times));
      for (LONG i = 0; i < times; ++i) {
        CComPtr<IZavSuchzeit> time;
        Check(from ? out.session->get_m_TimeFrom(i, &time) : out.session->get_m_TimeTo(i, &time));
        // Null times are skipped, so each preset holds an object.
        if (CComPtr<IZavSuchzeit> copy = time ? CopyTime(time) : nullptr) out.timePresets.emplace_back(copy, from);
      }
    }
    LONG sources = 0;
    Check(out.session->get_m_NrOfQuellen(&sources));
    QStringList dates;
    for (LONG i = 0; i < sources; ++i) {
      CComPtr<IZavQuelle> quelle;
      Check(out.session->get_m_Quelle(i, &quelle));
      dates << AvailableFrom(quelle);
    }
    out.beginn = EarliestVerfuegbarkeit(dates);
    out.ok = true;
  } catch (const _com_error& error) {
    // What was read before the failure stays in the result, even the session, so ok has to be
    // checked before the rest is used.
    out.ok = false;
    out.error = MiddlewareErrorText(connection, error);
  }
  return out;
}
