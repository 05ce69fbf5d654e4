/*
 * Connects the time band with a usage query: InitPeriods gives the band its presets and opening
 * period, ApplyPeriod writes the chosen period back to the query, and DateMessage puts a date into
 * a message. Dates travel as eight digits, year first.
 */
#include "Usage/UsagePeriod.h"

#include "SearchControls/SuchzeitValues.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "Usage/UsageQueries.h"
#include "Usage/UsageStrings.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <utility>
#include <vector>

namespace usage {
namespace {

QString YearMonthDay(IZavSuchzeit* time) {
  const SuchzeitFields f = ReadSuchzeitFields(time);
  // Zero padding keeps month and day at fixed positions: 5 March 2024 gives 20240305.
  return QString::asprintf("%4ld%02ld%02ld", static_cast<long>(f.year), static_cast<long>(f.month),
                           static_cast<long>(f.day));
}

} // namespace

void InitPeriods(CZavZeitbandCtrlDlg& band, IZavRechercheVD* query, const SuchzeitSource& times) {
  if (query) band.SetBeginn(QueryText(query, &IZavRechercheVD::get_m_MinDatum));
  std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>> presets;
  try {
    for (const char16_t* keyword : {u"MONBE", u"BVMON", u"JAHBE", u"VJABE"})
      presets.emplace_back(NewRelativeSuchzeit(keyword, times), true);
    for (const char16_t* keyword : {u"GESTB", u"EVMON", u"EVJAH", u"JETZT"})
      presets.emplace_back(NewRelativeSuchzeit(keyword, times), false);
    band.SetTimePresets(presets);
    // The window opens on the previous calendar month.
    band.SetVonzeit(presets[1].first);
    // Index 1 above is BVMON and 5 is EVMON, so reordering the keyword lists changes the opening
    // period.
    band.SetBiszeit(presets[5].first);
  } catch (const std::exception&) {
    // Without the middleware's times the band keeps its own period.
  }
  band.SetShowTime(false);
}

bool ApplyPeriod(QWidget* owner, CZavZeitbandCtrlDlg& band, IZavRechercheVD* query) {
  if (!band.IsInConsistentState()) {
    zui::messageBox(owner, usage::ids::InvalidPeriod, MB_OK | MB_ICONERROR);
    return false;
  }
  // From is written first; if that fails, Until is not attempted. These failures return false
  // without a message box.
  return query && SUCCEEDED(query->put_m_From(Bstr(YearMonthDay(band.GetVonzeit())))) &&
         SUCCEEDED(query->put_m_Until(Bstr(YearMonthDay(band.GetBiszeit()))));
}

QString DateMessage(UINT id, const QString& date) {
  QString text = zui::loadString(id);
  // Each part takes the first %s still left: 20240305 fills in 05, 03 and 2024 in turn, and a text
  // with fewer places ends the loop early.
  for (const QString& part : {date.mid(6, 2), date.mid(4, 2), date.left(4)}) {
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at < 0) break;
    text.replace(at, 2, part);
  }
  return text;
}

} // namespace usage
