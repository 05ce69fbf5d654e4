/*
 * Announces new alarm hits through the display the user chose: ticker, tray icon, popups or alarm
 * window. OnNewAlarm takes one hit at a time, advances the index of the next new hit, beeps and
 * switches off the displays of other modes. Ticker and popup hits go through a queue, of which
 * ShowNextAlarm shows one entry while m_bShowing blocks the rest until the timer clears it. Start
 * must supply a source before hits are accepted, and Stop drops it together with the queue.
 */
#include "Alarms/AlarmManager.h"

#include "Alarms/AlarmStrings.h"
#include "uikit/Strings.h"

#include <algorithm>
#include <vector>

using namespace alarms;

namespace {

// The poller lock for as long as one hit is handled, when it can be had at once.
class PollerLock {
 public:
  // The result is kept so that the destructor releases only a lock that was obtained; the hit is
  // handled either way.
  explicit PollerLock(IAlarmSource& source) : m_source(source), m_held(source.LockPoller(true)) {}
  ~PollerLock() {
    if (m_held) m_source.LockPoller(false);
  }
  PollerLock(const PollerLock&) = delete;
  PollerLock& operator=(const PollerLock&) = delete;

 private:
  IAlarmSource& m_source;
  bool m_held;
};

} // namespace

void AnnounceBatch(CAlarmManager& manager, const QString& name, long count, long intervalSeconds) {
  if (count < 1) return;
  // Decided once for the whole batch: all its hits carry the same flag and the full count, so a
  // summary can state the batch's size.
  const bool single = ShowBatchSingly(count, intervalSeconds);
  manager.BeginBatch();
  for (long i = 0; i < count; ++i) manager.OnNewAlarm(name, single, static_cast<int>(count));
}

CAlarmManager::CAlarmManager(IAlarmDisplays& displays, IAlarmProgram& program, QObject* parent)
    : QObject(parent), m_displays(displays), m_program(program) {
  m_timerShowNext.setSingleShot(true);
  connect(&m_timerShowNext, &QTimer::timeout, this, [this] { OnShowNextTimer(); });
}

CAlarmManager::~CAlarmManager() = default;

bool CAlarmManager::Start(std::unique_ptr<IAlarmSource> source, int kind, std::optional<int> firstNew,
                          bool advised) {
  m_nCurrentTreffer = 0;
  m_nTrayCount = 0;
  m_nNextTreffer = 0;
  m_nKind = kind;
  m_source = std::move(source);
  m_noTrayLogged = false;
  m_soundFailureTold = false;
  if (m_source) {
    const int count = std::max(0, m_source->Count());
    // Without a first new index the hits already there count as old. With 5 hits, none given
    // starts at 5, 3 leaves hits 3 and 4 to be announced, and 9 is cut to 5.
    m_nNextTreffer = std::clamp(firstNew.value_or(count), 0, count);
  }
  m_started = advised;
  // Comes last because it looks up options by the new kind and hands the preview kind to the new
  // source.
  ReloadOptions();
  return advised;
}

bool CAlarmManager::Stop() {
  HideAll();
  m_aAlarms.clear();
  m_bShowing = false;
  // Stopped after HideAll, because closing the popup reports back through OnPopupClosed, which
  // starts this timer.
  m_timerShowNext.stop();
  m_source.reset();
  m_spPopupTreffer.reset();
  m_started = false;
  return true;
}

void CAlarmManager::ReloadOptions() {
  m_nSound = SoundFromStored(m_program.StoredSound(m_nKind));
  const int mode = m_program.AlarmMode(m_nKind);
  // Displays of the old mode are cleared only on a real change, so reloading the same options
  // leaves a visible popup or ticker alone.
  if (mode != m_nAlarmModus) {
    HideAll();
    m_bShowing = false;
    m_nAlarmModus = mode;
    m_displays.SetAlarmWindowFirst(m_nNextTreffer);
  }
  if (m_source) m_source->SetWantVorschau(m_program.PreviewKind());
  m_displays.ApplyAlarmWindowOptions();
}

// Falls back to the alarm window when a tray mode finds no tray, logging it once per Start. The
// chosen mode stays in m_nAlarmModus, so a tray that appears later is used from the next hit on.
int CAlarmManager::EffectiveMode() {
  if ((m_nAlarmModus == kModeTray || m_nAlarmModus == kModeTrayPopups) && !m_displays.TrayAvailable()) {
    if (!m_noTrayLogged) m_displays.Log(zui::loadString(alarmstrings::kNoTray));
    m_noTrayLogged = true;
    return kModeWindow;
  }
  return m_nAlarmModus;
}

void CAlarmManager::RemoveTray() {
  m_displays.ShowTray(false);
  m_nTrayCount = 0;
}

void CAlarmManager::Beep() {
  // A failure is told once, then not again until the next Start.
  if (m_displays.PlaySound(m_nSound) || m_soundFailureTold) return;
  m_soundFailureTold = true;
  const QString text = zui::loadString(alarmstrings::kSoundFailed);
  m_displays.Log(text);
  m_displays.Notify(zui::loadString(m_nKind == kInbox ? alarmstrings::kInboxTitle : alarmstrings::kAlarmTitle), text);
}

// Splits the held hits into runs of equal neighbouring names, each announced as a batch: A, A, B
// becomes A with 2 and B with 1, while A, B, A makes three batches. The names are gathered
// beforehand because announcing advances m_nNextTreffer, the index the first loop starts from.
void CAlarmManager::AnnounceHeld(int count, long intervalSeconds) {
  const int end = std::min(m_nNextTreffer + count, GetTrefferCount());
  std::vector<QString> names;
  for (int index = m_nNextTreffer; index < end; ++index) {
    const std::optional<AlarmHit> hit = GetTreffer(index);
    names.push_back(hit ? hit->filterName : QString());
  }
  for (std::size_t first = 0; first < names.size();) {
    std::size_t last = first + 1;
    while (last < names.size() && names[last] == names[first]) ++last;
    AnnounceBatch(*this, names[first], static_cast<long>(last - first), intervalSeconds);
    first = last;
  }
}

// Returns true only when a row was added to the alarm window.
bool CAlarmManager::OnNewAlarm(const QString& name, bool single, int count) {
  m_bSingle = single;
  m_nBatchCount = count;
  if (!m_source || m_source->Count() <= 0) return false;
  PollerLock lock(*m_source);
  // Advances even if the hit cannot be read or is suppressed, so that later hits keep their right
  // index.
  const int index = m_nNextTreffer++;
  std::optional<AlarmHit> hit = GetTreffer(index);
  bool announce = true;
  if (hit) {
    auto& suppressed = SuppressedAlarms();
    if (auto it = suppressed.find(hit->key); it != suppressed.end()) {
      // A suppression works once: the key is removed with its first hit. That hit still reaches
      // the list tab, but without sound or display.
      suppressed.erase(it);
      announce = false;
    }
  }
  m_program.UpdateListTab(m_nKind, GetTrefferCount());
  if (m_nSound != kSoundSilent && announce) Beep();

  const int mode = EffectiveMode();
  switch (mode) {
    case kModeTickerBlink:
    case kModeTicker:
      m_displays.HideAlarmWindow();
      RemoveTray();
      m_displays.ClosePopup();
      if (announce) {
        if (!m_displays.TickerShown()) m_displays.ShowTicker(true);
        QueueAlarm(name, std::move(hit), index, single);
      }
      return false;
    case kModeTray:
    case kModeTrayPopups:
      m_displays.HideAlarmWindow();
      m_displays.ShowTicker(false);
      if (mode == kModeTray) {
        m_displays.ClosePopup();
        m_bShowing = false;
      }
      if (!m_displays.TrayShown() && announce) m_displays.ShowTray(true);
      // Suppressed hits count too; the tooltip takes up the number with the next announced hit.
      ++m_nTrayCount;
      if (announce) m_displays.SetTrayTooltip(TrayTooltip(m_nKind, m_nTrayCount));
      if (mode == kModeTrayPopups && announce) QueueAlarm(name, std::move(hit), index, single);
      return false;
    default: {
      RemoveTray();
      m_displays.ShowTicker(false);
      m_displays.ClosePopup();
      if (!announce) return false;
      // This branch serves the window mode as well as the fallback; the stored mode, not the
      // effective one, tells them apart.
      const bool fallback = m_nAlarmModus == kModeTray || m_nAlarmModus == kModeTrayPopups;
      if (fallback) {
        // Where no tray shows them, the desktop's notifications tell of the
        // alarms: each of a batch shown singly, the summary of one that is not.
        const QString title =
            zui::loadString(m_nKind == kInbox ? alarmstrings::kInboxTitle : alarmstrings::kAlarmTitle);
        if (single) m_displays.Notify(title, hit ? PopupLine(hit->title) : SummaryText(m_nKind, 1));
        else if (m_bBatchStart) m_displays.Notify(title, SummaryText(m_nKind, count));
        m_bBatchStart = false;
      }
      if (!m_displays.AlarmWindowExists()) return false;
      m_displays.AddAlarmWindowRow(name);
      return true;
    }
  }
}

void CAlarmManager::QueueAlarm(const QString& name, std::optional<AlarmHit> hit, int index, bool single) {
  // An unreadable hit is replaced by the newest one, and if that fails too nothing is queued.
  // Queued entries therefore always hold a hit, which ShowNextAlarm relies on when it dereferences
  // it.
  if (!hit && m_source) hit = GetTreffer(m_source->Count() - 1);
  if (!hit) return;
  // Beyond kMaxQueued the oldest entries are dropped in favour of the new one.
  m_aAlarms.push_back({std::move(hit), name, index});
  while (m_aAlarms.size() > kMaxQueued) m_aAlarms.pop_front();
  ShowNextAlarm(single);
}

void CAlarmManager::ShowNextAlarm(bool single) {
  if (m_bShowing || m_aAlarms.empty()) return;
  m_bShowing = true;
  AlarmEntry entry = std::move(m_aAlarms.front());
  m_aAlarms.pop_front();
  m_nCurrentTreffer = entry.index;
  if (m_nAlarmModus == kModeTickerBlink || m_nAlarmModus == kModeTicker) {
    m_displays.SetTickerText(PlainText(entry.hit->title, 0), m_nAlarmModus == kModeTickerBlink);
    StartShowNext(kTickerEntryMs);
    return;
  }
  ShowPopup(entry.filter, *entry.hit, single);
}

void CAlarmManager::ShowPopup(const QString&, const AlarmHit& hit, bool single) {
  m_bSingle = single;
  // For a batch of 12 not shown singly, the first entry brings up the summary and clears
  // m_bBatchStart; entries still queued after it only pass through the timer.
  if (!single && !m_bBatchStart) {
    // The summary of this batch is out: the rest drains quietly.
    StartShowNext(kNextAfterPopupMs);
    return;
  }
  PopupContent content;
  content.kind = m_nKind;
  if (single) {
    content.title = PopupLine(hit.title);
    content.preview = hit.preview ? PopupLine(*hit.preview) : zui::loadString(alarmstrings::kBrokenAlarm);
  } else {
    content.title = SummaryText(m_nKind, m_nBatchCount);
  }
  if (m_nKind == kInbox) content.note = PopupNote(hit.note);
  // Kept as a copy, because the menu's actions need the hit after its entry has left the queue.
  m_spPopupTreffer = hit;
  m_displays.ShowPopup(content);
  m_bBatchStart = false;
}

void CAlarmManager::StartShowNext(int milliseconds) { m_timerShowNext.start(milliseconds); }

void CAlarmManager::OnShowNextTimer() {
  m_timerShowNext.stop();
  m_bShowing = false;
  ShowNextAlarm(m_bSingle);
}

// The next entry waits for this pause, since m_bShowing stays set until the timer fires.
void CAlarmManager::OnPopupClosed() { StartShowNext(kNextAfterPopupMs); }

void CAlarmManager::OnPopupItemClicked(int id) {
  if (id == kPopupOpenId) {
    OpenCurrentTreffer();
  } else if (id == kPopupCloseId) {
    ClearAlarms();
  } else if (id == kPopupMenuId && m_nKind == kAlarm) {
    IAlarmDisplays::PopupMenu menu;
    menu.editTemplates = m_program.CanEditTemplates();
    if (m_spPopupTreffer) {
      menu.greyed = !m_bSingle;
      // A watched message offers only the deletion of the watch, an agency or cross alarm only its
      // deactivation; other types keep both.
      if (m_spPopupTreffer->filterTyp == AFTWatchThis) menu.deactivate = false;
      else if (m_spPopupTreffer->filterTyp == AFTAgentur || m_spPopupTreffer->filterTyp == AFTCrossRe)
        menu.deleteWatch = false;
    }
    // Without the hold the popup's display time could run out while the menu is open.
    m_displays.HoldPopup(true);
    const int command = m_displays.RunPopupMenu(menu);
    m_displays.HoldPopup(false);
    if (command) OnPopupMenuCommand(command);
  }
}

void CAlarmManager::OnPopupMenuCommand(int id) {
  switch (id) {
    case 33302: OpenCurrentTreffer(); break;
    case 33304:
      if (m_spPopupTreffer) m_program.DeleteWatchThisAlarm(*m_spPopupTreffer);
      break;
    case 33305:
      if (m_spPopupTreffer) m_program.DeactivateAlarm(*m_spPopupTreffer);
      break;
    case 33306:
      if (m_program.CanEditTemplates()) m_program.EditTemplates();
      break;
    case 33307: ClearAlarms(); break;
    default: break;
  }
}

void CAlarmManager::OnTrayDisplay() {
  ShowTreffer(GetTrefferCount() - 1, true);
  HideAll();
  m_bShowing = false;
}

void CAlarmManager::ShowTreffer(int index, bool activate) {
  if (GetTrefferCount() <= 0) return;
  m_program.ShowTreffer(m_nKind, index, activate);
  m_program.UpdateListTab(m_nKind, GetTrefferCount());
}

void CAlarmManager::OpenCurrentTreffer() {
  // An inbox index of 7 with 5 messages left becomes 4. With none left it becomes 0, and
  // ShowTreffer returns at once.
  if (m_nKind == kInbox) m_nCurrentTreffer = std::clamp(m_nCurrentTreffer, 0, std::max(0, GetTrefferCount() - 1));
  ShowTreffer(m_nCurrentTreffer, true);
  // Emptied before HideAll, so that the popup's close report finds nothing more to show.
  m_aAlarms.clear();
  m_bShowing = false;
  HideAll();
}

void CAlarmManager::HideAll() {
  m_displays.HideAlarmWindow();
  m_displays.ShowTicker(false);
  RemoveTray();
  m_displays.ClosePopup();
}

void CAlarmManager::ClearAlarms() {
  m_aAlarms.clear();
  HideAll();
}

int CAlarmManager::GetTrefferCount() { return m_source ? std::max(0, m_source->Count()) : 0; }

std::optional<AlarmHit> CAlarmManager::GetTreffer(int index) {
  // Indexes outside the source's current range give no hit, so callers may pass Count() - 1 even
  // for an empty source.
  if (!m_source || index < 0 || index >= m_source->Count()) return std::nullopt;
  return m_source->Hit(index);
}

// Moves the announcing position and the alarm window's first row together, which keeps the
// window's rows matched to the hits.
void CAlarmManager::SetNextTrefferIndex(int index) {
  m_nNextTreffer = index;
  m_displays.SetAlarmWindowFirst(index);
}
