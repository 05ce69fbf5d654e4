#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"
#include "Output/HtmlPrintBatch.h"

#include "CommandBars/DockingDropTarget.h"
#include "CommandBars/DroppedWindowData.h"
#include "HitList/Control/DefaultColumns.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Control/HitIndexRules.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Control/TLControl.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Control/TLPaintManager.h"
#include "HitList/Control/TLTreffer.h"
#include "HitList/Control/TLTrefferItemImage.h"
#include "MonitoringStation/Dialogs/DlgNevoNotes.h"
#include "MonitoringStation/Dialogs/NevoHistoryDlg.h"
#include "MonitoringStation/Lists/NevoPrintQueue.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "MonitoringStation/StationJobs.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/SendFlowSettings.h"
#include "app/bridges/AppCore.h"
#include "app/settings/ParameterStore.h"
#include "app/trace/TraceLog.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>

#include <algorithm>

namespace {

constexpr UINT kCategoryImages = 1689; // the monitoring paint manager's category tags, 0 none
constexpr int kOptionPreviewMode = 112; // Prefs\NevoTooltipPreviewMode, 1 by default
constexpr UINT IDS_NOTE_NOT_STORED = 26478; // %1: the note typed


HWND DraggedList(const QMimeData* data) {
  if (!data || !data->hasFormat(ZavInternHwndFormat())) return 0;
  return DroppedWindowId(data->data(ZavInternHwndFormat()), QCoreApplication::applicationPid());
}

bool IsTaskHit(IZavTreffer* hit) {
  trefferTyp type{};
  return hit && SUCCEEDED(hit->get_m_Typ(&type)) && (type == ZorbTaskResponsible || type == ZorbTaskInfo);
}

// The bulk selection of a job: the runs of hit indexes, or the hits
// themselves when the job waited behind another work on the search.
void FillRanges(IZavSuche* suche, const NevoSelection& selection) {
  zav::com::Check(suche->ClearSelectedTL());
  if (selection.byHits) {
    for (const auto& [index, hit] : selection.loaded) zav::com::Check(suche->AddTrefferSelectedTL(hit));
    return;
  }
  for (const auto& [from, to] : selection.ranges) zav::com::Check(suche->AddSelectedTL(from, to));
}

} // namespace

std::vector<std::pair<int, CComPtr<IZavTreffer>>> NevoSelectionTreffer(IZavSuche* source, const NevoSelection& selection) {
  std::vector<std::pair<int, CComPtr<IZavTreffer>>> hits = selection.loaded;
  for (int index : selection.unloaded) {
    CComPtr<IZavTreffer> hit;
    zav::com::Check(source->get_m_Treffer(index, 0, &hit));
    if (hit) hits.emplace_back(index, hit);
  }
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return hits;
}

static_assert(WM_NEVO_MOVETOFOLDER == CNevoTabGroupDlg::kMoveToFolderMessage);

int NevoFocusAfterMove(int rowCount, int firstIndex) {
  if (rowCount <= 0 || firstIndex < 0) return -1;
  return std::min(rowCount - 1, firstIndex);
}

int NevoCategoryAfterClick(int shown) { return shown == 0 ? 1 : 0; }

CNevoTrefferListeDlg::CNevoTrefferListeDlg(QWidget* parent) : CZavTrefferListeDlg(parent) {
  modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
  // Prefs\NevoTooltipPreviewMode: which of the title's tooltip and the message's preview shows.
  if (IAppCore* app = AppCore()) m_previewMode = static_cast<int>(app->Parameters().Get_DWORD(kOptionPreviewMode));
  // The station's own rows: bold titles with their header, and the note and category cells.
  for (CTLControl* list : {&List(), &List2()}) list->SetEntryEnv(true, true, HitListSettings().IsKiv());
  // Hits of another station list are dropped on the rows.
  for (CTLControl* list : {&List(), &List2()}) {
    list->viewport()->setAcceptDrops(true);
    list->viewport()->installEventFilter(this);
  }
}

CNevoTrefferListeDlg::~CNevoTrefferListeDlg() = default;

bool NevoSingleClickOpens(const NevoSingleClickState& state, bool bound, int hitIndex, int lastActivated) {
  if (!bound || !state.singleClick || state.openFocus || hitIndex < 0 || hitIndex == lastActivated) return false;
  return state.folder >= CNevoTrefferListeDlg::kCompletedFolder || (state.folder == 0 && state.mainListCollapsed);
}

bool CNevoTrefferListeDlg::ConfirmActivation(int row) {
  const int hitIndex = TrefferFromRow(row);
  const NevoSingleClickState state = singleClickState ? singleClickState() : NevoSingleClickState{};
  // The option on, a hit not opened just now: remembered, whether this list opens it or not.
  if (m_bound && state.singleClick && !state.openFocus && hitIndex >= 0 && hitIndex != m_lastActivated) {
    const int last = m_lastActivated;
    m_lastActivated = hitIndex;
    if (!NevoSingleClickOpens(state, m_bound, hitIndex, last)) return false;
    NotifyTrefferAction(row, 0, 1);
    return true;
  }
  return false;
}

bool CNevoTrefferListeDlg::IsCellTipAllowed(const QString& key) const { return key != u"Titel"_qs || m_previewMode == 1; }

bool CNevoTrefferListeDlg::IsLinkedTipAllowed(const QString& key) const {
  return key != u"Meldung"_qs || m_previewMode == 2;
}

bool CNevoTrefferListeDlg::MoveSelectionToNamedFolder(std::size_t entry) {
  if (entry >= AblageNames().size() || !m_station) return false;
  const QString name = AblageNames()[entry];
  // The names are the middleware's cached values; the station's own folders start at 3.
  LONG count = 0;
  if (FAILED(m_station->get_m_NrOfRechercheNevo(&count))) return false;
  for (LONG folder = kCompletedFolder + 1; folder < count; ++folder) {
    CComPtr<IZavRechercheNevo> recherche;
    CComBSTR shown;
    if (FAILED(m_station->get_m_RechercheNevo(folder, &recherche)) || !recherche || FAILED(recherche->get_m_Name(&shown)))
      continue;
    if (QString::fromStdU16String(std::u16string(shown.view())) != name) continue;
    NevoMoveTarget target;
    target.folder = folder;
    return MoveSelection(std::move(target));
  }
  return false;
}

void CNevoTrefferListeDlg::SetStationJobs(IZavNevoConnection* station, CStationJobs* jobs) {
  m_station = station;
  m_jobs = jobs;
  SetNevoConnection(station);
}

bool CNevoTrefferListeDlg::CloseTasksOnMove() const { return closesTasks ? closesTasks() : ClosesTasksOnMove(); }

NevoSelection CNevoTrefferListeDlg::CaptureSelection() {
  NevoSelection selection;
  CTLControlBase* active = Active();
  if (!active) return selection;
  std::vector<int> indexes;
  int previous = -1;
  const int count = GetSelectedCount();
  for (int n = 0; n < count; ++n) {
    const int row = active->GetSelectedIndex(n, n == 0);
    if (row < 0 || row == previous) continue;
    previous = row;
    const int index = TrefferFromRow(row);
    if (!IsValidTrefferIndex(index)) continue;
    if (selection.firstIndex < 0) selection.firstIndex = index;
    indexes.push_back(index);
    // Only what the row holds: no hit is fetched here.
    if (CComPtr<IZavTreffer> hit = active->GetTreffer(row, false)) selection.loaded.emplace_back(index, hit);
    else selection.unloaded.push_back(index);
  }
  selection.count = static_cast<int>(indexes.size());
  selection.ranges = ConsecutiveRuns(std::move(indexes));
  return selection;
}

selectionhold::Work CNevoTrefferListeDlg::HeldJob(NevoListJobResult::Kind kind, NevoSelection selection,
                                                  SelectionJob work, unsigned generation) {
  return [station = m_station, window = zui::windowId(this), kind, selection = std::move(selection),
          work = std::move(work), generation](bool run) {
    StationResult<NevoListJobResult> result;
    result.generation = generation;
    try {
      if (!run) _com_issue_error(E_FAIL); // its turn came with the runner finishing
      // Held for the whole call: the poller hands out no event meanwhile.
      CPollerLockScope lock(station);
      result.value = work(selection);
      result.value.kind = kind;
    } catch (...) {
      result.error = station_jobs::ErrorText(std::current_exception());
    }
    zui::postAppMessage(window, WM_NEVO_LIST_JOB_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<StationResult<NevoListJobResult>>>(std::move(result)));
  };
}

bool CNevoTrefferListeDlg::PostJob(NevoListJobResult::Kind kind, NevoSelection selection, SelectionJob work) {
  // One bulk selection a list: a send on its way holds every other bulk job.
  if (m_jobInFlight || SendsInFlight() > 0 || !m_jobs || !m_station) return false;
  CComPtr<IZavSuche> source = GetHostSuche();
  if (!source) return false;
  // Nothing else on the search: the rows' places name the hits the user
  // chose, and the job holds the search from here until it is done.
  const unsigned generation = m_generation + 1;
  switch (selectionhold::TryRunOn(source, m_jobs->Launcher(), HeldJob(kind, selection, work, generation))) {
    case selectionhold::Tried::Started:
      m_generation = generation;
      m_jobInFlight = true;
      return true;
    case selectionhold::Tried::NoThread: return false;
    case selectionhold::Tried::Held: break;
  }
  // Another work holds the search and may move hits out of it, renumbering
  // the rows: the job takes the hits chosen now, loading the rows that have none first.
  if (selection.unloaded.empty()) {
    selection.byHits = true;
    return QueueJob(kind, std::move(selection), std::move(work));
  }
  QPointer<CNevoTrefferListeDlg> self(this);
  return WithScopeTreffer(1, [self, kind, work = std::move(work)]() mutable {
    if (!self || self->m_jobInFlight || self->CollectSelectedList(1, true, false, true, nullptr) <= 0) return;
    NevoSelection loaded = self->SelectionOf(self->CollectedTreffer());
    if (loaded.Empty()) return;
    loaded.byHits = true;
    self->QueueJob(kind, std::move(loaded), std::move(work));
  });
}

bool CNevoTrefferListeDlg::QueueJob(NevoListJobResult::Kind kind, NevoSelection selection, SelectionJob work) {
  CComPtr<IZavSuche> source = GetHostSuche();
  if (!source || !m_jobs) return false;
  const unsigned generation = m_generation + 1;
  if (!selectionhold::RunOn(source, m_jobs->Launcher(), HeldJob(kind, std::move(selection), std::move(work), generation)))
    return false;
  m_generation = generation;
  m_jobInFlight = true;
  return true;
}

void CNevoTrefferListeDlg::OnJobDone(zui::AppMessage& message) {
  StationResult<NevoListJobResult>* result = CurrentResult<NevoListJobResult>(message, m_generation);
  if (!result) return;
  m_jobInFlight = false;
  // A note typed while this job was on its way goes next, whatever the job's answer.
  const auto storeNote = qScopeGuard([this] { StorePendingNote(); });
  std::function<void()> agreed = std::move(m_moveAgreed);
  m_moveAgreed = nullptr;
  if (result->Failed()) {
    zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  const NevoListJobResult& done = result->value;
  switch (done.kind) {
    case NevoListJobResult::Move: {
      if (agreed && !done.refused) agreed();
      // The moved rows left with the removal events posted before this answer.
      CTLControlBase* active = Active();
      const int rows = active ? active->GetTrefferCount() : 0;
      const int index = NevoFocusAfterMove(rows, done.focusIndex);
      if (active && index >= 0) active->SetFocusIndex(RowFromTreffer(index));
      break;
    }
    case NevoListJobResult::Category:
      if (CTLControl* list = ActiveList()) {
        for (int index : done.categoryRows)
          if (CTLTreffer* entry = list->GetTrefferEntry(RowFromTreffer(index))) entry->SetCategoryImage(done.category);
        list->Redraw();
      }
      break;
    case NevoListJobResult::Task: break;
    case NevoListJobResult::Sent:
      if (done.taskWarning) {
        SendFlowOptions options = UserSendFlowOptions(GetRechercheType(), this);
        if (options.taskWarning) options.showTaskWarning();
      }
      break;
    case NevoListJobResult::NoteRead: OnNoteRead(result->value); break;
    case NevoListJobResult::NoteStored:
      for (const CComPtr<IZavTreffer>& hit : done.noteHits) {
        LONG index = -1;
        if (hit && SUCCEEDED(hit->get_m_IndexSuche(&index))) ShowNote(index, done.note);
      }
      if (CTLControl* list = ActiveList()) list->Redraw();
      break;
  }
}

namespace {
QString TextOf(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR text;
  return hit && SUCCEEDED((hit->*get)(&text)) ? QString::fromStdU16String(std::u16string(text.view())) : QString();
}
} // namespace

bool CNevoTrefferListeDlg::SendToStationOnRunner(UINT id) {
  const std::size_t index = id - tlcmd::FirstStation;
  CComPtr<IZavSuche> source = GetHostSuche();
  // A menu built for an older station list names no station any more.
  if (index >= RecipientNames().size() || !source || !HasSelection() || m_jobInFlight || SendsInFlight() > 0) return false;
  const QString station = RecipientNames()[index];
  // Rows whose block has not come yet are loaded first: left out, the send would go with nothing.
  WithScopeTreffer(1, [this, source, station] {
    if (m_jobInFlight || CollectSelectedList(1, true, false, true, nullptr) <= 0) return;
    SendFlowOptions options = UserSendFlowOptions(GetRechercheType(), this);
    // Shown on the answer: nothing of a window is touched on the runner.
    options.showTaskWarning = [] { return true; };
    PostJob(NevoListJobResult::Sent, {}, [source, hits = CollectedTreffer(), station, options](const NevoSelection&) mutable {
      CSendData record;
      record.SetSendDialog(false);
      record.m_nTarget = kTargetNevo;
      CSendFlow flow(source, hits, record, std::move(options));
      flow.Prepare();
      record.SetEntry(station, kTargetNevo, 0);
      NevoListJobResult result;
      result.taskWarning = flow.Send().taskWarningShown;
      return result;
    });
  });
  return true;
}

bool CNevoTrefferListeDlg::ShowHistory() {
  CComPtr<IZavSuche> source = GetHostSuche();
  const int index = GetCurTrefferIndex();
  if (!source || !m_jobs || index < 0) return false;
  // The focused row's hit when it has one (no fetch here); else the dialog takes it on the runner.
  CComPtr<IZavTreffer> hit;
  if (CTLControlBase* active = Active()) hit = active->GetTreffer(RowFromTreffer(index), false);
  CNevoHistoryDlg dialog(source, hit, index, m_station, *m_jobs, HitListSettings().IsKiv(), this);
  dialog.DoModal();
  return true;
}

bool CNevoTrefferListeDlg::EditNote() {
  CComPtr<IZavSuche> source = GetHostSuche();
  if (!source || m_jobInFlight) return false;
  NevoSelection selection = CaptureSelection();
  if (selection.Empty()) return false;
  return PostJob(NevoListJobResult::NoteRead, selection, [source](const NevoSelection& selection) {
    NevoListJobResult result;
    // Every selected hit as an object: the note is stored on the hits, whose
    // indexes may change while the user writes.
    CComPtr<IZavTreffer> firstHit;
    for (const auto& [index, hit] : NevoSelectionTreffer(source, selection)) {
      result.noteHits.push_back(hit);
      if (index == selection.firstIndex) firstHit = hit;
    }
    if (firstHit) {
      CComBSTR note;
      zav::com::Check(firstHit->get_m_NevoNote(&note));
      result.note = QString::fromStdU16String(std::u16string(note.view()));
      // Read here, with the hit: its row may not have received it yet.
      result.noteNumber = TextOf(firstHit, &IZavTreffer::get_m_MeldungsKey);
      result.noteTitle = TextOf(firstHit, &IZavTreffer::get_m_Titel);
    }
    return result;
  });
}

void CNevoTrefferListeDlg::OnNoteRead(NevoListJobResult& done) {
  if (done.noteHits.empty()) return;
  std::optional<QString> note;
  if (runNoteDialog) {
    note = runNoteDialog(done.noteNumber, done.noteTitle, done.note);
  } else {
    CDlgNevoNotes dialog(HitListSettings().IsKiv(), this);
    dialog.m_strMessageNumber = done.noteNumber;
    dialog.m_strTitle = done.noteTitle;
    dialog.m_strNote = done.note;
    if (dialog.DoModal() == IDOK) note = dialog.m_strNote;
  }
  if (!note || *note == done.note) return;
  m_pendingNote = PendingNote{std::move(done.noteHits), *note};
  StorePendingNote();
}

void CNevoTrefferListeDlg::StorePendingNote() {
  if (!m_pendingNote) return;
  // Another job of the list began while the dialog was open: the note waits for its answer.
  if (m_jobInFlight) return;
  PendingNote pending = std::move(*m_pendingNote);
  m_pendingNote.reset();
  const std::vector<CComPtr<IZavTreffer>> hits = pending.hits;
  const QString text = pending.text;
  const bool posted = PostJob(NevoListJobResult::NoteStored, {}, [hits, text](const NevoSelection&) {
    NevoListJobResult result;
    const CComBSTR value(CString(text.toStdU16String()));
    for (const CComPtr<IZavTreffer>& hit : hits) zav::com::Check(hit->put_m_NevoNote(value));
    result.note = text;
    result.noteHits = hits;
    return result;
  });
  // What the user typed is not dropped unseen: the box shows it to write again.
  if (!posted) zui::messageBox(this, zui::loadString(IDS_NOTE_NOT_STORED).arg(text), {}, MB_OK | MB_ICONWARNING);
}

void CNevoTrefferListeDlg::ShowNote(int searchIndex, const QString& note) {
  CTLControl* list = ActiveList();
  CTLTreffer* entry = list ? list->GetTrefferEntry(RowFromTreffer(searchIndex)) : nullptr;
  // The cell's tip shows the note on one line: its line breaks become blanks, a tab four.
  if (entry) entry->SetNoteTip(note);
}

CComPtr<IZavSuche> CNevoTrefferListeDlg::FolderSearch(LONG folder) const {
  // The folders and their lists are the middleware's cached values: no call to the server.
  CComPtr<IZavRechercheNevo> recherche;
  CComPtr<IZavSuche> list;
  if (m_station && SUCCEEDED(m_station->get_m_RechercheNevo(folder, &recherche)) && recherche)
    if (FAILED(recherche->get_m_Suche(&list))) list = nullptr;
  return list;
}

bool CNevoTrefferListeDlg::ShowsCompletedWithSelection() { return HasSelection() && ShowsCompleted(); }

bool CNevoTrefferListeDlg::ShowsCompleted() {
  CComPtr<IZavSuche> shown = GetHostSuche();
  return shown && shown.IsEqualObject(FolderSearch(kCompletedFolder));
}

bool CNevoTrefferListeDlg::MoveSelection(NevoMoveTarget target, std::function<void()> agreed) {
  CComPtr<IZavSuche> source = GetHostSuche();
  if (!source || m_jobInFlight) return false;
  // A drop on its own list moves nothing.
  if (target.search && target.search.IsEqualObject(source)) return false;
  return MoveHits(CaptureSelection(), std::move(target), std::move(agreed));
}

bool CNevoTrefferListeDlg::MoveHits(NevoSelection selection, NevoMoveTarget target, std::function<void()> agreed) {
  CComPtr<IZavSuche> source = GetHostSuche();
  if (!source || m_jobInFlight || selection.Empty()) return false;
  const bool closeTasks = CloseTasksOnMove();
  const int focus = selection.firstIndex;
  const bool posted = PostJob(NevoListJobResult::Move, selection, [source, target, closeTasks, focus](const NevoSelection& selection) {
    FillRanges(source, selection);
    if (target.status) {
      zav::com::Check(source->ClearNevoRecipientList());
      zav::com::Check(source->AddNevoRecipientList(CComBSTR(CString(target.status->recipient.toStdU16String()))));
      // A refused status the connection has told: nothing moves, and no second message.
      const HRESULT marked =
          source->SetNevoStatusSelectedTL(static_cast<NevoStatus>(target.status->status), CComBSTR(u""));
      if (marked == kZavRefusedTold) {
        NevoListJobResult kept;
        kept.focusIndex = focus;
        kept.refused = true;
        return kept;
      }
      zav::com::Check(marked);
    }
    const LONG close = closeTasks ? 1 : 0;
    HRESULT moved = S_OK;
    if (target.search && target.copy) moved = source->DoCopyNevoSelectedTLSuche(target.search);
    else if (target.search) moved = source->DoMoveNevoSelectedTLSuche(target.search, close);
    else if (target.folder >= 0) moved = source->DoMoveNevoSelectedTLERI(target.folder, close);
    NevoListJobResult result;
    result.focusIndex = focus;
    // Refused and told by the connection: nothing moved, and no second message.
    result.refused = moved == kZavRefusedTold;
    if (!result.refused) zav::com::Check(moved);
    return result;
  });
  if (posted) m_moveAgreed = std::move(agreed);
  return posted;
}

bool CNevoTrefferListeDlg::DeleteSelection(const TLNevoStatus* status, std::function<void()> agreed) {
  NevoMoveTarget target;
  target.folder = kCompletedFolder;
  if (status) target.status = *status;
  return MoveSelection(std::move(target), std::move(agreed));
}

INevoListPane::Completed CNevoTrefferListeDlg::CompleteTreffer(IZavTreffer* hit, const TLNevoStatus* status) {
  using Completed = INevoListPane::Completed;
  CComPtr<IZavSuche> source = GetHostSuche();
  LONG held = 0, index = -1;
  // By the list that made the hit: no call to the server, no lock of the list.
  if (!hit || !source || FAILED(source->IsTrefferInSuche(hit, &held)) || !held ||
      FAILED(hit->get_m_IndexSuche(&index)) || index < 0)
    return Completed::NotHeld;
  NevoSelection selection;
  selection.ranges = {{static_cast<int>(index), static_cast<int>(index)}};
  selection.loaded.emplace_back(static_cast<int>(index), CComPtr<IZavTreffer>(hit));
  selection.firstIndex = static_cast<int>(index);
  selection.count = 1;
  NevoMoveTarget target;
  if (status) target.status = *status;
  // The completed folder is the end of a hit's way: there it only takes a status.
  const bool completed = ShowsCompleted();
  if (completed && !status) return Completed::Refused;
  if (!completed) target.folder = kCompletedFolder;
  if (!MoveHits(std::move(selection), std::move(target))) return Completed::Refused;
  return completed ? Completed::StatusOnly : Completed::Moved;
}

bool CNevoTrefferListeDlg::RemoveSelectedFromAblage(const TLNevoStatus* status, std::function<void()> removed) {
  // The completed folder is the end of a hit's way: nothing goes further from there.
  if (ShowsCompletedWithSelection()) return false;
  return DeleteSelection(status, std::move(removed));
}

bool CNevoTrefferListeDlg::RestoreToInbox() {
  if (!ShowsCompletedWithSelection()) return false;
  CComPtr<IZavSuche> inbox = FolderSearch(kNewMessagesFolder);
  if (!inbox) return false;
  NevoMoveTarget target;
  target.search = inbox;
  return MoveSelection(std::move(target));
}

bool CNevoTrefferListeDlg::CanRestoreTreffer(IZavTreffer* hit) {
  return !m_jobInFlight && ShowsCompleted() && HoldsTreffer(hit);
}

bool CNevoTrefferListeDlg::RestoreTreffer(IZavTreffer* hit, std::function<void()> restored) {
  LONG index = -1;
  if (!CanRestoreTreffer(hit) || FAILED(hit->get_m_IndexSuche(&index)) || index < 0) return false;
  CComPtr<IZavSuche> inbox = FolderSearch(kNewMessagesFolder);
  if (!inbox) return false;
  NevoSelection selection;
  selection.ranges = {{static_cast<int>(index), static_cast<int>(index)}};
  selection.loaded.emplace_back(static_cast<int>(index), CComPtr<IZavTreffer>(hit));
  selection.firstIndex = static_cast<int>(index);
  selection.count = 1;
  NevoMoveTarget target;
  target.search = inbox;
  return MoveHits(std::move(selection), std::move(target), std::move(restored));
}

bool CNevoTrefferListeDlg::SetCategory(int category) {
  CComPtr<IZavSuche> source = GetHostSuche();
  if (!source || !ActiveList() || category < 0 || category > 8 || m_jobInFlight) return false;
  NevoSelection selection = CaptureSelection();
  // No selected row: nothing changes on the server, the list only repaints.
  if (selection.Empty()) {
    ActiveList()->Redraw();
    return false;
  }
  return PostJob(NevoListJobResult::Category, selection, [source, category](const NevoSelection& selection) {
    zav::com::Check(source->ClearSelectedTL());
    NevoListJobResult result;
    result.category = category;
    // Loaded rows by their hit, the others by their index.
    for (const auto& [index, hit] : selection.loaded) {
      zav::com::Check(source->AddTrefferSelectedTL(hit));
      result.categoryRows.push_back(index);
    }
    for (const auto& [from, to] : ConsecutiveRuns(selection.unloaded)) zav::com::Check(source->AddSelectedTL(from, to));
    zav::com::Check(source->SetCategorySelectedTL(static_cast<USHORT>(category)));
    return result;
  });
}

bool CNevoTrefferListeDlg::CloseTasks() {
  CComPtr<IZavSuche> source = GetHostSuche();
  if (!source) return false;
  NevoSelection selection = CaptureSelection();
  if (selection.Empty()) return false;
  return PostJob(NevoListJobResult::Task, selection, [source](const NevoSelection& selection) {
    FillRanges(source, selection);
    zav::com::Check(source->DeleteZorbTaskNevoSelectedTL());
    return NevoListJobResult{};
  });
}

int CNevoTrefferListeDlg::ShownCategory(int row) {
  CTLControl* list = ActiveList();
  CTLTreffer* entry = list ? list->GetTrefferEntry(row) : nullptr;
  const QString key = MonitoringColumnKeys(HitListSettings().IsKiv()).category;
  auto* cell = entry ? dynamic_cast<CTLTrefferItemImage*>(entry->FindItem(key)) : nullptr;
  return cell ? cell->GetImageIndex() : 0;
}

bool CNevoTrefferListeDlg::InCategoryColumn(QPoint screen) const {
  CTLControl* list = ActiveList();
  CTLHeader* header = list ? list->GetHeader() : nullptr;
  return header && list->HasHeader() &&
         header->IsPointInColumn(screen.x(), screen.y(), MonitoringColumnKeys(HitListSettings().IsKiv()).category);
}

int CNevoTrefferListeDlg::OnRowClick(int index, int keys, QPoint screen) {
  // Asked before the row takes the click (the category follows the click's
  // row) and after it: only the second time, with the row selected, counts.
  CTLControl* list = ActiveList();
  if (!list || index < 0 || (keys & (Qt::ShiftModifier | Qt::ControlModifier)) != 0) return 0;
  const int row = list->Rows().ViewRow(list->IsPinnedView(), index);
  if (!InCategoryColumn(screen) || !list->IsSelected(row) || !list->GetTreffer(row, false)) return 0;
  SetCategory(NevoCategoryAfterClick(ShownCategory(row)));
  return 1;
}

std::unique_ptr<QMenu> CNevoTrefferListeDlg::BuildCategoryMenu() {
  auto menu = std::make_unique<QMenu>(this);
  CTLPaintManager& paint = GetPaintManager();
  for (UINT id = kFirstCategoryCommand; id <= kLastCategoryCommand; ++id) {
    if (id == kFirstCategoryCommand + 1) menu->addSeparator(); // before "Rote Kategorie"
    // The command's caption is the string of its id.
    QAction* action = menu->addAction(zui::loadString(id));
    const QImage image = paint.ImageList(kCategoryImages).GetImage(static_cast<int>(id - kFirstCategoryCommand));
    if (!image.isNull()) action->setIcon(QIcon(QPixmap::fromImage(image)));
    connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
    zui::CmdUI ui(id);
    onUpdateCommand(ui);
    action->setEnabled(ui.enabled());
  }
  return menu;
}

bool CNevoTrefferListeDlg::ShowContextMenu(QPoint screen) {
  if (!InCategoryColumn(screen)) return CZavTrefferListeDlg::ShowContextMenu(screen);
  std::unique_ptr<QMenu> menu = BuildCategoryMenu();
  menu->exec(screen);
  return true;
}

bool CNevoTrefferListeDlg::OnSendRequest(const NevoSendRequest* request) {
  if (!request || !HasSelection()) return false;
  switch (request->m_nKind) {
    case 0: {
      NevoMoveTarget target;
      target.search = request->m_pTargetSuche;
      return target.search && MoveSelection(std::move(target));
    }
    case 2: {
      const QString trace = SendActionTrace(request->m_nAction);
      if (trace.isEmpty()) return false;
      Trace(u"Drop on button bar, receiver: "_qs + request->m_strName);
      bool done = false;
      if (request->m_nAction == 1) {
        // The completed folder is where deleted hits go: nothing is deleted from it.
        if (ShowsCompletedWithSelection()) {
          zui::messageBox(this, kStringCompletedDelete, MB_OK | MB_ICONINFORMATION);
          return false;
        }
        done = DeleteSelection(nullptr);
      } else if (request->m_nAction == 3) {
        done = EditNote();
      } else {
        done = sendButtonAction && sendButtonAction(request->m_nAction, *request);
      }
      if (done) Trace(trace);
      return done;
    }
    default: return false;
  }
}

QString CNevoTrefferListeDlg::SendActionTrace(int action) {
  switch (action) {
    case 0: return u"Send action done"_qs;
    case 1: return u"Delete action done"_qs;
    case 2: return u"Print action done"_qs;
    case 3: return u"Note action done"_qs;
    case 4: return u"Outlook action done"_qs;
    case 6: return u"Zorb export action done"_qs;
    case 7: return u"Generic station action done"_qs;
    default: return {};
  }
}

void CNevoTrefferListeDlg::Trace(const QString& line) {
  if (traceLine) traceLine(line);
  else WriteTraceLog(CString(line.toStdU16String()), kTraceGeneral);
}

LRESULT CNevoTrefferListeDlg::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_NEVO_LIST_JOB_DONE: OnJobDone(message); return 1;
    case WM_NEVO_PRINT_COLLECTED: OnPrintCollected(message); return 1;
    case WM_NEVO_PRINT_DOCUMENT: OnPrintDocument(message); return 1;
    case WM_NEVO_PRINTNEXT: PrintNext(static_cast<unsigned>(message.wParam)); return 1;
    case WM_NEVO_SEND_REQUEST:
      // 0/0 is a program window dropped on the dock: not for a list.
      // A request the list does not carry out itself answers 0: the asker then sends the selection.
      return message.wParam && OnSendRequest(reinterpret_cast<const NevoSendRequest*>(message.wParam)) ? 1 : 0;
    case WM_NEVO_MOVETOFOLDER:
      // The general list's folder drop carries the folder's name in wParam.
      if (message.wParam) return CZavTrefferListeDlg::onAppMessage(message);
      if (HasSelection()) {
        NevoMoveTarget target;
        // The inbox tab stands for its new messages.
        const LONG folder = static_cast<LONG>(message.lParam) == 1 ? kNewMessagesFolder : static_cast<LONG>(message.lParam);
        target.search = FolderSearch(folder);
        target.copy = (modifiers() & Qt::ShiftModifier) != 0;
        if (target.search) MoveSelection(std::move(target));
      }
      return 1;
    default: return CZavTrefferListeDlg::onAppMessage(message);
  }
}

bool CNevoTrefferListeDlg::onCommand(UINT id) {
  if (id >= kFirstCategoryCommand && id <= kLastCategoryCommand) {
    SetCategory(static_cast<int>(id - kFirstCategoryCommand));
    return true;
  }
  if (id >= tlcmd::FirstStation && id <= tlcmd::LastStation && m_jobs && m_station) {
    SendToStationOnRunner(id);
    return true;
  }
  // The list's own send waits while a bulk job holds the selection.
  if ((id == tlcmd::SendArticle || id == tlcmd::SendTo) && m_jobInFlight) return true;
  switch (id) {
    case tlcmd::RestoreToInbox: RestoreToInbox(); return true;
    case tlcmd::ZorbCloseTask: CloseTasks(); return true;
    case tlcmd::NoteOnArticle: EditNote(); return true;
    case tlcmd::Logbook: ShowHistory(); return true;
    case tlcmd::Print: Print(false); return true;
    case kQuickPrintCommand: Print(true); return true;
    default:
      if (id >= tlcmd::FirstFolder && id <= tlcmd::LastFolder) {
        MoveSelectionToNamedFolder(id - tlcmd::FirstFolder);
        return true;
      }
      return CZavTrefferListeDlg::onCommand(id);
  }
}

bool CNevoTrefferListeDlg::onUpdateCommand(zui::CmdUI& ui) {
  const UINT id = ui.m_nID;
  const bool category = id >= kFirstCategoryCommand && id <= kLastCategoryCommand;
  if (id == tlcmd::Logbook) {
    ui.Enable(Active() && m_jobs && GetCurTrefferIndex() >= 0);
    return true;
  }
  if (id == tlcmd::Print || id == kQuickPrintCommand) {
    // One run at a time: the next starts when the documents of the last are out.
    ui.Enable(Active() && m_jobs && m_station && !PrintRunning() && HasSelection());
    return true;
  }
  const bool changesHits = category || id == tlcmd::RestoreToInbox || id == tlcmd::ZorbCloseTask || id == tlcmd::NoteOnArticle ||
                           id == tlcmd::DeleteArticle || (id >= tlcmd::FirstFolder && id <= tlcmd::LastFolder);
  const bool station = id >= tlcmd::FirstStation && id <= tlcmd::LastStation;
  const bool send = id == tlcmd::SendArticle || id == tlcmd::SendTo;
  if ((station || send) && (m_jobInFlight || SendsInFlight() > 0)) {
    ui.Enable(false);
    return true;
  }
  if (!changesHits) return CZavTrefferListeDlg::onUpdateCommand(ui);
  // A send on its way holds the bulk commands too: its selection is the search's one bulk selection.
  if (!Active() || m_jobInFlight || SendsInFlight() > 0) {
    ui.Enable(false);
    return true;
  }
  if (id == kFirstCategoryCommand) {
    // Clearing needs a selected row that shows a category.
    bool any = false;
    if (CTLControl* list = ActiveList()) {
      int previous = -1;
      for (int n = 0; n < GetSelectedCount() && !any; ++n) {
        const int row = list->GetSelectedIndex(n, n == 0);
        if (row >= 0 && row != previous) any = ShownCategory(row) > 0;
        previous = row;
      }
    } else {
      any = true; // the picture list shows no categories
    }
    ui.Enable(any);
    return true;
  }
  if (category) {
    // Without a selected row a colour would change nothing.
    ui.Enable(GetSelectedCount() > 0);
    return true;
  }
  switch (id) {
    case tlcmd::RestoreToInbox: ui.Enable(ShowsCompletedWithSelection()); return true;
    case tlcmd::ZorbCloseTask: {
      CComPtr<IZavTreffer> first = HasSelection() ? Active()->GetSelectedTreffer(0, true, false, nullptr) : nullptr;
      ui.Enable(IsTaskHit(first));
      return true;
    }
    case tlcmd::DeleteArticle: ui.Enable(HasSelection() && !ShowsCompletedWithSelection()); return true;
    case tlcmd::NoteOnArticle: ui.Enable(HasSelection()); return true;
    default: return CZavTrefferListeDlg::onUpdateCommand(ui);
  }
}

bool CNevoTrefferListeDlg::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      // Only a list of this program: another process's window id names nothing here.
      if (DraggedList(drag->mimeData())) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DraggedList(drag->mimeData())) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const HWND source = DraggedList(drop->mimeData());
      CComPtr<IZavSuche> target = GetHostSuche();
      // The dragging list moves the rows itself: the drop reports no action.
      drop->setDropAction(Qt::IgnoreAction);
      drop->accept();
      if (source && target && !(drop->buttons() & Qt::LeftButton)) {
        NevoSendRequest request;
        request.m_nKind = 0;
        request.m_pTargetSuche = target;
        // Synchronous: the record on this stack outlives the call.
        zui::sendAppMessage(source, WM_NEVO_SEND_REQUEST, reinterpret_cast<WPARAM>(&request), 0);
      }
      return true;
    }
    default: return CZavTrefferListeDlg::eventFilter(watched, event);
  }
}
