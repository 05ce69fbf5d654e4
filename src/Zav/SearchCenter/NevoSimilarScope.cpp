/*
 * Moves the scope of a similar-documents search between its stored texts and a search template.
 * PutNevoSimilarScope writes sources and period into a template, and NevoSimilarScopeOf reads them
 * back as texts in the same form. EditNevoSimilarScope joins the two around the dialog: it fills a
 * new template, lets the user change it and reads the scope back on acceptance.
 */
#include "SearchCenter/NevoSimilarScope.h"

#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchCenterTexts.h"
#include "SearchCenter/SearchTimes.h"
#include "SearchControls/SimilarSearchDlg.h"
#include "app/helpers/DateTimeTexts.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <QStringList>

namespace {

using zav::com::Check;

constexpr UINT IDS_NEVO_SIMILAR_TITLE = 347; // "Similar documents"

// A stored time text as a search time; empty texts take the keyword.
bool TimeOf(const QString& text, const char16_t* keyword, CComPtr<IZavSuchzeit>& out) {
  if (text.isEmpty()) {
    out = searchtimes::Relative(keyword);
    return true;
  }
  CString failure;
  const bool rejected =
      ParseDateTimeText(CString(text.toStdU16String()), out, failure, SearchCenterServices().TimeSource());
  return !rejected && out;
}

} // namespace

bool PutNevoSimilarScope(IZavRecherche* session, IZavSuchvorlage* vorlage, const NevoSimilarScope& scope) {
  if (!session || !vorlage) return false;
  LONG offered = 0;
  Check(session->get_m_NrOfQuellen(&offered));
  // Counts the sources placed, not the codes read, so skipped codes leave no gap: for "A#X#B" with
  // X not offered, A goes to index 0 and B to 1.
  LONG next = 0;
  for (const QString& code : scope.sources.split(u'#', Qt::SkipEmptyParts)) {
    for (LONG i = 0; i < offered; ++i) {
      CComPtr<IZavQuelle> source;
      Check(session->get_m_Quelle(i, &source));
      if (!source) continue;
      CComBSTR kuerzel;
      Check(source->get_m_Kuerzel(&kuerzel));
      if (FromBstr(kuerzel) != code) continue;
      Check(vorlage->putref_m_Quelle(next++, source));
      break;
    }
  }
  CComPtr<IZavSuchzeit> from, to;
  // Both texts are parsed before either time is written, so a bad start cannot leave the template
  // with a new end and an old start. The sources are already in the template by then.
  if (!TimeOf(scope.to, u"JETZT", to) || !TimeOf(scope.from, u"LE7TA", from)) return false;
  Check(vorlage->putref_m_SuchzeitVon(from));
  Check(vorlage->putref_m_SuchzeitBis(to));
  return true;
}

QString NevoSimilarTimeText(IZavSuchzeit* time) {
  if (!time) return {};
  LONG absolute = 0;
  Check(time->get_m_Absolut(&absolute));
  if (!absolute) {
    CComBSTR keyword;
    Check(time->get_m_Kuerzel(&keyword));
    return FromBstr(keyword);
  }
  LONG day = 0, month = 0, year = 0, hour = 0, minute = 0;
  Check(time->get_m_Tag(&day));
  Check(time->get_m_Monat(&month));
  Check(time->get_m_Jahr(&year));
  Check(time->get_m_Stunde(&hour));
  Check(time->get_m_Minute(&minute));
  // The numbers are not padded: 5 March 2024, 08:07 becomes "5.3.2024,8:7".
  return QStringLiteral("%1.%2.%3,%4:%5").arg(day).arg(month).arg(year).arg(hour).arg(minute);
}

NevoSimilarScope NevoSimilarScopeOf(IZavSuchvorlage* vorlage) {
  NevoSimilarScope scope;
  if (!vorlage) return scope;
  QStringList codes;
  LONG count = 0;
  Check(vorlage->get_m_NrOfQuellen(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> source;
    Check(vorlage->get_m_Quelle(i, &source));
    CComBSTR kuerzel;
    if (source) Check(source->get_m_Kuerzel(&kuerzel));
    // A missing source is left out of the list, so no empty code gets between two "#".
    if (source) codes << FromBstr(kuerzel);
  }
  scope.sources = codes.join(u'#');
  CComPtr<IZavSuchzeit> from, to;
  Check(vorlage->get_m_SuchzeitBis(&to));
  Check(vorlage->get_m_SuchzeitVon(&from));
  scope.to = NevoSimilarTimeText(to);
  scope.from = NevoSimilarTimeText(from);
  return scope;
}

bool EditNevoSimilarScope(IZavRechercheCross* session, NevoSimilarScope& scope, QWidget* parent) {
  if (!session) return false;
  CComPtr<IZavSuchvorlageCross> made;
  Check(session->MakeSuchvorlage(&made));
  if (!made || !PutNevoSimilarScope(session, made, scope)) return false;
  zui::ModalDialog<CSimilarSearchDlg> dialog(zui::loadString(IDS_NEVO_SIMILAR_TITLE), session, made, false, parent, false,
                                             SearchCenterServices().SourceTrees());
  const bool taken = dialog.Accepted();
  dialog.Discard();
  // The dialog works on its own template, so the caller's scope stays unchanged when the user
  // cancels.
  if (taken) scope = NevoSimilarScopeOf(made);
  return taken;
}
