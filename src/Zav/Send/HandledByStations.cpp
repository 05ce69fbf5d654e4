/*
 * Reads from the server which stations have handled a set of hits, words a question from the names
 * and asks it. The reading fills a plain result that the other two functions use without the
 * search, so the steps can run on different threads.
 */
#include "Send/HandledByStations.h"

#include "FrameManager/AppServices.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <algorithm>

namespace {
constexpr UINT kStringHandledOne = 858;
constexpr UINT kStringHandledMany = 859;
// A server's answer past this many names says nothing more to the user.
constexpr LONG kStationLimit = 100;

QString Text(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }
} // namespace

StationsHandled ReadStationsHandled(IZavSuche* search, const std::vector<IZavTreffer*>& hits) {
  StationsHandled handled;
  if (!search) return handled;
  if (FAILED(search->ClearSelectedTL())) return handled;
  for (IZavTreffer* hit : hits) {
    if (!hit) continue;
    // The first refused hit ends the filling, and the count covers those taken: if the third of
    // five fails, selected is 2 and the stations are read for these two.
    if (FAILED(search->AddTrefferSelectedTL(hit))) break;
    ++handled.selected;
  }
  LONG count = 0;
  if (handled.selected > 0 && SUCCEEDED(search->get_m_NrOfStationsHandledSelectedTL(&count))) {
    // The limit counts names read, before blanks and duplicates are dropped.
    for (LONG i = 0; i < std::min(count, kStationLimit); ++i) {
      CComBSTR name;
      if (FAILED(search->get_m_StationHandledSelectedTL(i, &name))) break;
      const QString station = Text(name).trimmed();
      if (!station.isEmpty() && !handled.stations.contains(station)) handled.stations << station;
    }
  }
  // The selection belongs to whoever comes next on the search.
  search->ClearSelectedTL();
  return handled;
}

QString StationsHandledQuestion(const StationsHandled& handled) {
  if (handled.stations.isEmpty()) return {};
  // The singular text goes by the number of hits, not of stations.
  QString text = zui::loadString(handled.selected == 1 ? kStringHandledOne : kStringHandledMany);
  // Once, and not into the names: a station's name may hold a "%s" of its own.
  const qsizetype at = text.indexOf(QStringLiteral("%s"));
  if (at >= 0) text.replace(at, 2, handled.stations.join(QStringLiteral(", ")));
  return text;
}

int ConfirmHandledByStations(const StationsHandled& handled, QWidget* owner, const std::function<void()>& switchOff) {
  const QString question = StationsHandledQuestion(handled);
  if (question.isEmpty()) return IDOK;
  bool dontAsk = false;
  const int answer = AppServices().MessageBoxCheck(question, MB_OKCANCEL | MB_ICONQUESTION, dontAsk, owner);
  // The box counts whatever the answer, so Cancel with a tick also turns the check off.
  if (dontAsk && switchOff) switchOff();
  return answer;
}
