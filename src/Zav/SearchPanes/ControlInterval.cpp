/*
 * Works out which time intervals a search can be shown in and turns them into checkable menu
 * entries. FillChoices builds a map from choice number to interval, and FillMenu,
 * GetIntervalOfChoice and Serialize all work from that map. The map must therefore be filled or
 * read from an archive before the menu is built.
 */
#include "SearchPanes/ControlInterval.h"

#include "SearchPanes/VisualisationCommands.h"
#include "SearchPanes/VisualisationIntervals.h"
#include "Visualisation/ComCheck.h"
#include "Visualisation/TimeIntervals.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "middleware/interfaces/IZavTimeSlice.h"
#include "uikit/Strings.h"

#include <QAction>
#include <QMenu>

#include <cstdint>

namespace {
// Interval names hold no markup: an ampersand stays a character.
QString IntervalMenuText(int interval) { return zui::loadString(zvisint::NameIdOf(interval)).replace(QStringLiteral("&"), QStringLiteral("&&")); }
} // namespace

// The old choices go first, so a search without slices, or a read that throws, leaves the map
// empty.
void CControlInterval::FillChoices(IZavSuche* search, int capacity, int current, int finest) {
  m_finest = finest;
  m_choices.clear();
  if (!search) return;
  ULONG slices = 0;
  zvis::Check(search->get_m_NrOfTimeSlices(&slices));
  if (slices == 0) return;
  if (current == -1) {
    CComPtr<IZavTimeSlice> first;
    zvis::Check(search->get_m_TimeSlice(0, &first));
    TimeInterval interval = Jahr;
    if (first) zvis::Check(first->get_m_TimeInterval(&interval));
    current = interval;
  }
  CHighTime begin, end;
  GetSearchTimeRange(search, begin, end);
  m_choices = zvisint::OfferedIntervals(CountIntervals(begin, end), current, capacity, finest);
}

int CControlInterval::GetIntervalOfChoice(int choice) const {
  const auto it = m_choices.find(choice);
  return choice < 0 || it == m_choices.end() ? -1 : it->second;
}

void CControlInterval::FillMenu(QMenu& menu) const {
  // An entry without data reads as 0 and stays. The loop runs over a copy of the action list, so
  // removing entries inside it is sound.
  for (QAction* action : menu.actions()) {
    const UINT id = action->data().toUInt();
    if (id >= zviscmd::kFirstInterval && id <= zviscmd::kLastInterval) {
      menu.removeAction(action);
      action->deleteLater();
    }
  }
  const int current = m_owner ? static_cast<int>(m_owner->GetCurrentInterval()) : -1;
  for (const auto& [choice, interval] : m_choices) {
    const UINT id = zviscmd::kFirstInterval + static_cast<UINT>(choice);
    // The map ascends by choice, so once one id passes the range the later ones do too. With a
    // first id of 32831, choice 2 gets 32833.
    if (id > zviscmd::kLastInterval) break;
    QAction* action = menu.addAction(IntervalMenuText(interval));
    action->setData(id);
    action->setCheckable(true);
    action->setChecked(interval == current);
  }
}

void CControlInterval::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_choices.size());
    for (const auto& [choice, interval] : m_choices)
      ar << static_cast<std::int32_t>(choice) << static_cast<std::int32_t>(interval);
    ar << static_cast<std::int32_t>(m_finest);
    return;
  }
  m_choices.clear();
  std::int32_t count = 0;
  ar >> count;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t choice = 0, interval = 0;
    ar >> choice >> interval;
    m_choices[choice] = interval;
  }
  std::int32_t finest = -1;
  ar >> finest;
  m_finest = finest;
}

// Reading into a temporary moves the archive past exactly the data Serialize wrote, so whatever is
// stored next is read from the right place.
void CControlInterval::SkipStored(CArchive& ar) {
  CControlInterval dropped;
  dropped.Serialize(ar);
}
