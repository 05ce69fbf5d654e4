/*
 * Fills a pane of search rows from the search center's term and composes the rows' conditions back
 * into that term. OnSetEnabled, the title links and the rows' messages start steps through
 * StartPaneTermStep, StartSplit, StartSearchTerm or StartRowCompose. Each reads widgets and host
 * on the window's thread, hands copies to a worker, and gets back a closure that onAppMessage runs
 * on the window's thread. An answer counts only while its generation or id is still the current
 * one, so the number must be raised before a step starts. The synonyms list loads under a
 * generation of its own beside the term's steps.
 */
#include "SearchCenter/Expert/DlgExpertSearch.h"

#include "Controls/common/ControlMessages.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/Expert/ZavExpertenCtrlDlg.h"
#include "SearchCenter/SearchBoxMessages.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchCenterTexts.h"
#include "SearchCenter/ResultReferences.h"
#include "SearchCenter/SearchTimes.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "SearchControls/SynRelListCtrl.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavThema.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "uikit/WaitCursor.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

constexpr int kColorForeOption = 0;
constexpr int kColorFrameOption = 51;
constexpr int kIdSynRelList = 1426;
constexpr UINT IDS_TERM_TOO_LONG = 745, IDS_REFRESH_TIP = 207, IDS_FUZZY_TIP = 336, IDS_RELEVANCE_TIP = 344,
               IDS_TITLE_CONFIGURING = 381, IDS_TITLE = 382, IDS_CAPTION = 21401, IDS_RELATED = 21402,
               IDS_SYNONYMS = 21403, IDS_ALL = 21404, IDS_REFRESH = 21405, IDS_TERM_CAPTION = 21406,
               IDS_FUZZY = 21407, IDS_RELEVANCE = 21408, IDS_STEP_LOST = 21414, IDS_SPLIT_ERROR = 21415;
// A step's answer from its worker (wParam the step's generation); the
// synonyms list's load answers apart, as it runs beside the term's steps.
constexpr UINT WM_EXPERT_STEP_DONE = 0xA4F5;
constexpr UINT WM_EXPERT_SYNREL_DONE = 0xA4F8;
// A row's condition composed into the term (wParam the row step's id).
constexpr UINT WM_EXPERT_ROW_DONE = 0xA4FB;
// Payload of the three answer messages: the closure built on the worker, which onAppMessage calls
// on the window's thread. Widgets and members are changed in there, not in the work itself.
struct ExpertStepAnswer {
  std::function<void()> then;
};
// Read on the window's thread, in the language the interface speaks then.
QString StepLostText() { return zui::loadString(IDS_STEP_LOST); }
// A failed step of the term, with its reason.
QString SplitErrorText(const QString& reason) { return zui::loadString(IDS_SPLIT_ERROR).arg(reason); }

// Goes with a step's job: a job dropped unrun (its worker gone) still
// answers, with the failure, so the search tab's term and Go come back.
struct StepAnswerGuard {
  // One guard goes with a job and is shared by the job's copies; a copy of the guard itself would
  // post the failure a second time from its own destructor.
  StepAnswerGuard() = default;
  StepAnswerGuard(const StepAnswerGuard&) = delete;
  StepAnswerGuard& operator=(const StepAnswerGuard&) = delete;
  HWND self{};
  UINT message = WM_EXPERT_STEP_DONE;
  WPARAM generation{};
  std::function<void(const QString&)> failed;
  // Set by the job just before it posts its own answer, so that exactly one of job and guard
  // answers.
  bool posted = false;
  // Runs on whichever thread lets go of the job last. It therefore only posts; the text is loaded
  // inside the closure, on the window's thread.
  ~StepAnswerGuard() {
    if (posted || !failed) return;
    zui::postAppMessage(
        self, message, generation, 0,
        std::make_unique<zui::PayloadOf<ExpertStepAnswer>>(ExpertStepAnswer{[failed = std::move(failed)] { failed(StepLostText()); }}));
  }
};

// The description the server gave comes first; without one the text belonging to the HRESULT is
// used, so the message box has a reason to show.
QString ErrorText(const _com_error& error) {
  return error.Description().IsEmpty() ? FromCStr(error.ErrorMessage()) : FromCStr(error.Description());
}

// A COLORREF keeps red in its lowest byte, so the parts are taken out one by one: 0x00102030 gives
// red 0x30, green 0x20 and blue 0x10.
QColor ColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace

// No controls are made here. They come with Initialise at the first opening, so methods that can
// run earlier check m_initialised or the control's pointer.
CDlgExpertSearch::CDlgExpertSearch() {
  setObjectName(QStringLiteral("CDlgExpertSearch"));
  SetMinSize(400, 150);
  SetMaxSize(10000, 10000);
  SetHelpBase(1280);
  // Both callbacks hold this pane. The field source gathers and calculates in one go on the thread
  // that calls it, unlike the steps below, which split the two between window and worker.
  m_model.SetFieldSource({[this]() -> CComPtr<IZavExpertenTyp> { return CalculateFields(GatherFieldQuery()); },
                          [this](const QString& name) { return StoredAssignment(name); }});
  // Reads m_entries at the time of the call, so the ticks sent are the current ones. The steps on
  // workers take a copy of the entries instead.
  m_model.SetPhraseItemsSender([this](IZavRecherche* session) { return SendCheckedSynRelEntries(session, m_entries); });
}

CDlgExpertSearch::~CDlgExpertSearch() {
  // A step under way ends with the pane: its answer can no longer arrive.
  ++m_stepGeneration;
  // The synonyms load has its own counter, so it is outdated separately from the term's steps.
  ++m_synRelGeneration;
  ReleaseStep();
  // The search center waits no longer for a step of the pane's own, when it is still there.
  m_paneStepRunning = false;
  // The set has to be empty and m_paneStepRunning false before the report, or ReportPaneSteps
  // would still see a step running and tell the host nothing.
  m_rowSteps.clear();
  ReportPaneSteps();
  // The list's items point at the records: the list goes first.
  delete m_synList;
  m_synList = nullptr;
}

// A host set on the pane wins; otherwise the search center is looked up anew at each call. The
// result can be null, so callers test it before use.
IExpertSearchHost* CDlgExpertSearch::Host() {
  if (m_host) return m_host;
  return dynamic_cast<IExpertSearchHost*>(FrameSet().GetDlgSearchCenter<CFMDialogBase>());
}

// Takes the session for the pane and its model together; an object without the IZavRecherche
// interface leaves the session null, and the steps then do nothing. Any mode but 0 allows the
// department.
void CDlgExpertSearch::SetRecherche(IUnknown* session, int mode) {
  m_session = CComQIPtr<IZavRecherche>(session);
  SetDisplayMode(static_cast<unsigned>(mode));
  m_department = mode != 0;
  m_model.SetRecherche(m_session.get());
  m_model.SetDepartmentAllowed(m_department);
  // A row's composition still to come was for the session before.
  m_rowSteps.clear();
  // With the ids gone, late answers of the old session's row steps are dropped in onAppMessage, so
  // the search must be given free here.
  ReportPaneSteps();
}

// The value is kept beside the check box because the box does not exist before Initialise, which
// then checks it from this value. SetRelevance works the same way.
void CDlgExpertSearch::SetFuzzy(int fuzzy) {
  m_fuzzyValue = fuzzy;
  if (m_fuzzy) m_fuzzy->setChecked(fuzzy != 0);
}

void CDlgExpertSearch::SetRelevance(int relevance) {
  m_relevanceValue = relevance;
  if (m_relevance) m_relevance->setChecked(relevance != 0);
}

// An empty stored text counts as no assignment. The reset link relies on this: it writes an empty
// text under the field set's name.
std::optional<std::vector<std::pair<int, QString>>> CDlgExpertSearch::StoredAssignment(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  const QString text = FrameServices().GetStoredText(QStringLiteral("ExpertDlg\\") + name, true);
  if (text.isEmpty()) return std::nullopt;
  return ParseAssignment(text);
}

void CDlgExpertSearch::SaveAssignment() {
  const QString name = m_model.FieldSetName();
  if (name.isEmpty()) return; // never a key without a field set
  std::vector<std::pair<int, QString>> rows;
  // Each row is written with its index, rows without a field too, so that the assignment describes
  // the whole pane.
  for (int i = 0; i < kRows; ++i) rows.emplace_back(i, m_rows[static_cast<std::size_t>(i)]->GetFieldCode());
  FrameServices().PutStoredText(QStringLiteral("ExpertDlg\\") + name, true, FormatAssignment(rows));
}

// ----- switching on and off -----

void CDlgExpertSearch::Initialise() {
  // Layout returns at once while this is false, so it is set ahead of the Layout call at the end.
  // It also keeps OnSetEnabled from building the controls twice.
  m_initialised = true;
  IFrameServices& services = FrameServices();
  m_background = services.GetColor(kColorDlgExpertSearch);
  const COLORREF text = services.GetColor(kColorForeOption);
  const COLORREF frame = services.GetColor(kColorFrameOption);
  const bool drawFrame = services.GetDWORD(kOptionDrawEditboxFrame) != 0;
  std::vector<IExpertRow*> rows;
  for (int i = 0; i < kRows; ++i) {
    auto* row = new CZavExpertenCtrlDlg(this);
    row->setObjectName(QStringLiteral("row%1").arg(i + 1));
    // The first kExpertTextRows rows are of kind 1, the rest of kind 2. PlaceRows uses the same
    // split: the first group fills the middle third, the others the right third.
    row->SetRowKind(i < kExpertTextRows ? 1 : 2);
    row->SetColors(m_background, text, frame);
    row->SetFramed(drawFrame);
    row->SetConfigureMode(m_configure);
    row->show();
    // The caret moving in a row is what the idle check watches.
    connect(row->TextEdit(), &QLineEdit::cursorPositionChanged, this, [this] { UpdateCaretWord(); });
    connect(row->TextEdit(), &QLineEdit::selectionChanged, this, [this] { UpdateCaretWord(); });
    m_rows[static_cast<std::size_t>(i)] = row;
    rows.push_back(row);
  }
  // The model gets plain pointers in the order of m_rows; the rows themselves are children of the
  // pane. This comes after the loop, when each slot is filled.
  m_model.SetRows(rows);
  m_caption = new QLabel(zui::loadString(IDS_CAPTION), this);
  m_group = new QGroupBox(this);
  m_related = new QCheckBox(zui::loadString(IDS_RELATED), this);
  m_synonyms = new QCheckBox(zui::loadString(IDS_SYNONYMS), this);
  m_all = new QCheckBox(zui::loadString(IDS_ALL), this);
  m_related->setChecked(true);
  m_synonyms->setChecked(true);
  m_refresh = new QPushButton(zui::loadString(IDS_REFRESH), this);
  m_refresh->setToolTip(zui::loadString(IDS_REFRESH_TIP));
  m_synList = new CSynRelListCtrl(this);
  m_synList->setObjectName(QStringLiteral("synRelList"));
  // The same id is expected in the low word of WM_CHECKLIST_CHANGED; onAppMessage ignores that
  // message with another id.
  m_synList->setProperty("controlId", kIdSynRelList);
  m_termCaption = new QLabel(zui::loadString(IDS_TERM_CAPTION), this);
  m_fuzzy = new QCheckBox(zui::loadString(IDS_FUZZY), this);
  m_fuzzy->setToolTip(zui::loadString(IDS_FUZZY_TIP));
  m_relevance = new QCheckBox(zui::loadString(IDS_RELEVANCE), this);
  m_relevance->setToolTip(zui::loadString(IDS_RELEVANCE_TIP));
  // Takes over values set before the boxes existed. The toggled handlers are connected afterwards,
  // so this does not write back into the values.
  m_fuzzy->setChecked(m_fuzzyValue != 0);
  m_relevance->setChecked(m_relevanceValue != 0);
  // toggled also fires for a setChecked from code, so the value follows the box whichever way it
  // changes, and ends up as 0 or 1.
  connect(m_fuzzy, &QCheckBox::toggled, this, [this](bool on) { m_fuzzyValue = on ? 1 : 0; });
  connect(m_relevance, &QCheckBox::toggled, this, [this](bool on) { m_relevanceValue = on ? 1 : 0; });
  // Loads the synonyms for the term as it stands in the host at the click, not for the one the
  // list was last filled with.
  auto refill = [this] {
    if (IExpertSearchHost* host = Host(); host && m_session) RefreshSynRelList(host->GetExpertTerm());
  };
  connect(m_refresh, &QPushButton::clicked, this, [this, refill] {
    m_all->setChecked(false);
    refill();
  });
  // clicked, unlike toggled, comes from the user only: a setChecked from code starts no load from
  // the server.
  connect(m_related, &QCheckBox::clicked, this, refill);
  connect(m_synonyms, &QCheckBox::clicked, this, refill);
  connect(m_all, &QCheckBox::clicked, this, [this] { OnAllClicked(); });
  for (QWidget* w : std::initializer_list<QWidget*>{m_caption, m_group, m_related, m_synonyms, m_all, m_refresh,
                                                    m_synList, m_termCaption, m_fuzzy, m_relevance})
    w->show();
  // The group box spans the left third behind its sibling controls; without lowering it could
  // cover the ones made before it, such as the caption.
  m_group->lower();
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorOf(m_background));
  setPalette(palette);
  setAutoFillBackground(true);
  Layout();
}

// State 1 opens the pane and splits the host's term into the rows; other states compose the rows
// back into the term. The controls are built at the first opening, before the split that needs the
// rows.
void CDlgExpertSearch::OnSetEnabled(int state, int argument) {
  CZavDialogBase::OnSetEnabled(state, argument);
  try {
    if (state == 1 && !m_initialised) Initialise();
    StartPaneTermStep(state == 1 ? 1 : 0, false);
  } catch (const std::exception& error) {
    zui::messageBox(this, QString::fromUtf8(error.what()), {}, MB_ICONERROR);
  }
  UpdateTitleLinks();
}

// The pane's own step on the host's term: mode 1 splits it into the rows, mode 0 composes the rows
// into it. With splitAfter a split follows the composing, which is how the title links give the
// rows their fields anew.
void CDlgExpertSearch::StartPaneTermStep(int mode, bool splitAfter) {
  IExpertSearchHost* host = Host();
  if (!host || !m_session) return;
  const QString term = host->GetExpertTerm();
  // Two texts are kept: term as typed, to see later whether the user changed it, and work with its
  // references resolved, which goes to the server.
  QString work = term;
  host->ResolveExpertReferences(work);
  const int fuzzy = GetFuzzy();
  // The step this one replaces gives its term back first.
  ReleaseStep();
  // The answer counts for the term it was asked for: a term typed meanwhile
  // is asked for again (the rows still hold what the answer would have had).
  auto done = [this, mode, splitAfter, term, work](bool changed, const QString& answer, int flag) {
    // Comes before the checks below so that the search is given free on each way out, also when
    // the answer is not used.
    PaneStepEnded();
    if (m_releasing) return; // replaced by a newer step: nothing more of this one
    IExpertSearchHost* now = Host();
    if (!now) return;
    const bool stillOpen = GetPaneState() == 1;
    // With the term changed meanwhile, nothing is written over it. The step is repeated for the
    // new term if the answer had brought a change, and a split only while the pane is still open.
    if (now->GetExpertTerm() != term) {
      if (changed && (mode == 0 || stillOpen)) StartPaneTermStep(mode, splitAfter);
      return;
    }
    // Composing back: a term refused as too long gives the whole saved one.
    const bool take = mode == 1 ? changed : (changed || answer != work);
    // In mode 0 an answer equal to work with changed false is left out: writing it would replace
    // the user's references by their resolved text for no gain.
    if (take) {
      now->SetExpertTerm(answer);
      SetFuzzy(flag);
    }
    if (mode == 1) AppServices().TimestampLog(QStringLiteral("Expert search 1: %1 rows hold a condition").arg(FilledRows()));
    if (splitAfter && stillOpen) StartPaneTermStep(1, false);
  };
  TermStep step = TermStep::NotNeeded;
  if (mode == 1) {
    // The rows are about to be filled anew, so the note that the term already holds them must not
    // let the next closing skip its composing.
    m_lastComposed.clear();
    if (m_all) m_all->setChecked(false);
    // StartSearchTerm and StartRowCompose pass this text on to Compose as the saved term, so it
    // must be the one the rows are split from.
    m_model.SetSavedTerm(work);
    if (m_initialised) step = StartSplit(work, fuzzy, done);
  } else {
    // The term a search was just composed into already holds the rows.
    if (!splitAfter && !m_lastComposed.isEmpty() && term == m_lastComposed) return;
    step = StartSearchTerm(work, fuzzy, true, done);
  }
  if (step == TermStep::Started) {
    // Set after the start, because StartSearchTerm calls PaneStepEnded on its way and would clear
    // it. The answer comes as a message, so it cannot arrive before this line.
    m_paneStepRunning = true;
    ReportPaneSteps();
  } else if (step == TermStep::NotStarted) {
    zui::messageBox(this, SplitErrorText(StepLostText()), {}, MB_ICONERROR);
  } else if (splitAfter && mode == 0 && GetPaneState() == 1) {
    // Reached when composing was not needed. The split asked for still has to happen, as no done
    // callback will start it.
    StartPaneTermStep(1, false);
  }
}

// May be called when no step runs: the exchange makes the second call do nothing, so the end is
// reported once per step.
void CDlgExpertSearch::PaneStepEnded() {
  if (!std::exchange(m_paneStepRunning, false)) return;
  ReportPaneSteps();
}

// A value made up of separators alone counts as empty: "||" becomes an empty text and is not
// counted, while "a||" becomes "a" and is.
int CDlgExpertSearch::FilledRows() const {
  int filled = 0;
  for (CZavExpertenCtrlDlg* row : m_rows)
    if (row && !row->GetCondition().value.remove(u'|').isEmpty()) ++filled;
  return filled;
}

// A row sends this twice around a field change: mode 0 before it, to move its condition into the
// term, and mode 1 after it, to take the term as the new saved one. Without a row the whole pane
// takes its step.
void CDlgExpertSearch::ApplyTermToRows(int mode, CZavExpertenCtrlDlg* row) {
  IExpertSearchHost* host = Host();
  if (!host || !m_session) return;
  if (!row) {
    // The whole pane: the pane's own step, on workers.
    StartPaneTermStep(mode == 1 ? 1 : 0, false);
    return;
  }
  if (mode == 1) {
    // A row that changed its field keeps its condition in the term; the rows keep theirs.
    QString work = host->GetExpertTerm();
    host->ResolveExpertReferences(work);
    // The row has a different field now, so a term composed earlier no longer stands for the rows.
    m_lastComposed.clear();
    if (m_all) m_all->setChecked(false);
    m_model.SetSavedTerm(work);
    return;
  }
  // The row's condition, read now before its field changes, goes into the
  // center's term on a worker; Go waits for it.
  std::vector<ExpertCondition> conditions = m_model.RowConditions(row);
  if (conditions.empty()) return; // no field, no condition
  StartRowCompose(std::move(conditions));
}

// Composes conditions already taken out of a row into the host's term. They are passed by value
// because the row has changed its field by the time the answer comes.
void CDlgExpertSearch::StartRowCompose(std::vector<ExpertCondition> conditions) {
  IExpertSearchHost* host = Host();
  if (!host || !m_session) return;
  const QString term = host->GetExpertTerm();
  QString work = term;
  host->ResolveExpertReferences(work);
  // An id of its own instead of m_stepGeneration: several row steps may be under way at once, and
  // a later one must not outdate an earlier one, whose condition would be lost.
  const WPARAM id = ++m_rowStepCount;
  // The ticked entries are copied here, since the worker must not read m_entries while the
  // window's thread changes it.
  auto send = [entries = m_entries](IZavRecherche* session) { return SendCheckedSynRelEntries(session, entries); };
  const bool started = RunStepAnswering(
      WM_EXPERT_ROW_DONE, id,
      [this, session = m_session, conditions, send, term, work, fuzzy = GetFuzzy(),
       saved = m_model.SavedTerm()]() -> std::function<void()> {
        // Compose works on these local copies; the host's term and the flag are changed later in
        // RowComposed.
        QString composed = work;
        int flag = fuzzy;
        expertserver::Compose(session.get(), conditions, send, composed, flag, saved);
        return [this, conditions, term, composed, flag] { RowComposed(conditions, term, composed, flag); };
      },
      [this](const QString& error) { zui::messageBox(this, SplitErrorText(error), {}, MB_ICONERROR); });
  if (!started) {
    zui::messageBox(this, SplitErrorText(StepLostText()), {}, MB_ICONERROR);
    return;
  }
  // Entered only after a successful start. The failure that a dropped job posts for itself then
  // finds no id and is ignored, so the message above is not shown twice.
  m_rowSteps.insert(id);
  ReportPaneSteps();
}

// Writes the composed term unless the host's term is no longer the one asked with. In that case
// the same conditions are composed again into the new term, under a new id.
void CDlgExpertSearch::RowComposed(const std::vector<ExpertCondition>& conditions, const QString& asked,
                                   const QString& composed, int fuzzy) {
  IExpertSearchHost* host = Host();
  if (!host) return;
  // A term typed meanwhile takes the condition in its turn: it is in no row any more.
  if (host->GetExpertTerm() != asked) return StartRowCompose(conditions);
  host->SetExpertTerm(composed);
  SetFuzzy(fuzzy);
}

// Tells the host only when the overall state changes: with two row steps under way and one
// finished, nothing is reported until the second ends too.
void CDlgExpertSearch::ReportPaneSteps() {
  const bool running = m_paneStepRunning || !m_rowSteps.empty();
  if (running == m_reportedRunning) return;
  // The end goes to the host that was told of the start, not to whichever Host finds now, and only
  // while that one is still alive.
  IExpertSearchHost* host = running ? Host() : (m_reportedHostAlive ? m_reportedHost : nullptr);
  // The state is stored before the host is called, so a call that comes back here finds it up to
  // date and does not report again.
  m_reportedRunning = running;
  m_reportedHost = host;
  m_reportedHostAlive = dynamic_cast<QObject*>(host);
  if (host) host->ExpertPaneStepRunning(running);
}

void CDlgExpertSearch::ResetRows() {
  // The rows are in the term now: they empty and keep their fields (no
  // call to the server, as this runs on the way into a search).
  for (CZavExpertenCtrlDlg* row : m_rows) {
    if (!row) continue;
    // The condition is read just for its field, which goes back into the row with empty texts.
    const ExpertCondition shown = CExpertTermModel::ReadConditionFromRow(row);
    CExpertTermModel::ApplyConditionToRow(row, {QString(), QString(), shown.field, false, {}, -1});
  }
  if (m_synList) {
    // List before records: the items point at the records, so the records must outlive them.
    m_synList->clear();
    m_records.clear();
    m_entries.clear();
  }
  if (m_all) m_all->setChecked(false);
  Layout();
}

// ----- the server's steps on workers -----

CDlgExpertSearch::FieldQuery CDlgExpertSearch::GatherFieldQuery() {
  // Runs on the window's thread because it asks the host. The result holds its own references, so
  // a worker can use it without touching the pane. Without host or session it stays empty, and
  // CalculateFields answers it with null.
  FieldQuery query;
  IExpertSearchHost* host = Host();
  if (!host || !m_session) return query;
  query.session = m_session;
  query.connection = CComQIPtr<IZavConnection>(host->ExpertConnection().get());
  for (const CComPtr<IUnknown>& unknown : host->ExpertSources())
    if (CComQIPtr<IZavQuelle> source(unknown.get()); source) query.sources.emplace_back(source.get());
  return query;
}

// Works from the query alone, which lets the steps call it on a worker. Null means there was no
// session or no connection; callers have to expect it.
CComPtr<IZavExpertenTyp> CDlgExpertSearch::CalculateFields(const FieldQuery& query) {
  CComPtr<IZavExpertenTyp> fields;
  if (!query.session || !query.connection) return fields;
  CComPtr<IZavThema> theme;
  zav::com::Check(query.session->MakeThema(ToBstr(QStringLiteral("SelectedSources")), &theme));
  // Sources are numbered from 0 without gaps, as GatherFieldQuery has already left out those
  // without the interface: three sources take 0, 1 and 2.
  LONG index = 0;
  for (const CComPtr<IZavQuelle>& source : query.sources) zav::com::Check(theme->putref_m_Quelle(index++, source));
  zav::com::Check(query.connection->CalculateFields(theme, ToBstr(QString()), &fields));
  return fields;
}

// Answers under the generation current at the call. A new step raises it first; a further hop of
// the same step leaves it, so all hops go out of date together.
bool CDlgExpertSearch::RunStep(StepWork work, std::function<void(const QString& error)> failed) {
  return RunStepAnswering(WM_EXPERT_STEP_DONE, m_stepGeneration, std::move(work), std::move(failed));
}

// Runs work on a worker and posts the closure it returns, or one calling failed with the error's
// text. False means the job was not taken; work and failed must keep to the rule that only the
// returned closures touch the window.
bool CDlgExpertSearch::RunStepAnswering(UINT message, WPARAM generation, StepWork work,
                                        std::function<void(const QString& error)> failed) {
  const HWND self = zui::windowId(this);
  // Shared because the job may be copied on its way to the worker; the guard acts when the last
  // copy goes.
  auto guard = std::make_shared<StepAnswerGuard>();
  guard->self = self;
  guard->message = message;
  guard->generation = generation;
  guard->failed = failed;
  auto job = [work = std::move(work), failed = std::move(failed), self, message, generation, guard]() mutable {
    std::function<void()> then;
    try {
      // The only part that waits for the server. An exception ends here on the worker and travels
      // on as a closure, so that the message box opens on the window's thread.
      then = work();
    } catch (const _com_error& error) {
      // _com_error is not derived from std::exception and needs its own handler. The text is taken
      // out now, so the closure does not carry the exception.
      then = [failed, text = ErrorText(error)] { failed(text); };
    } catch (const std::exception& error) {
      then = [failed, text = QString::fromUtf8(error.what())] { failed(text); };
    }
    work = nullptr; // what it held goes here, not with the message
    // Before the post, so the guard's destructor stays silent however soon the job is let go
    // afterwards.
    guard->posted = true;
    zui::postAppMessage(self, message, generation, 0,
                        std::make_unique<zui::PayloadOf<ExpertStepAnswer>>(ExpertStepAnswer{std::move(then)}));
  };
  // A runner set on the pane takes the place of the search center's worker.
  if (m_runWorker) return m_runWorker(std::move(job));
  return SearchCenterServices().RunWorker(std::move(job));
}

// The regular end of a step. State and release are cleared before done is called, because done may
// start the next step: its ReleaseStep would otherwise call this same done a second time.
void CDlgExpertSearch::EndStep(const TermStepDone& done, bool changed, const QString& term, int fuzzy) {
  m_stepRunning = false;
  m_stepRelease = nullptr;
  if (done) done(changed, term, fuzzy);
}

// Keeps what is needed to end the step early: done is then called with changed false and the term
// and flag the step was given.
void CDlgExpertSearch::HoldStep(const TermStepDone& done, const QString& term, int fuzzy) {
  m_stepRelease = [done, term, fuzzy] {
    if (done) done(false, term, fuzzy);
  };
}

// Ends a step under way without its answer. The release is taken out of the member before it runs,
// so it runs once even if done leads back here.
void CDlgExpertSearch::ReleaseStep() {
  m_stepRunning = false;
  if (auto release = std::exchange(m_stepRelease, nullptr)) {
    // m_releasing tells the pane's own done callback to stop after giving the search free. Only
    // the outermost call resets it, so a nested release does not clear it too early.
    const bool outer = !std::exchange(m_releasing, true);
    release();
    if (outer) m_releasing = false;
  }
}

// Brings in a term from outside. With the pane open it is split over the rows; closed, only the
// fuzzy operator is taken out of it. On NotNeeded or NotStarted the caller goes on by itself with
// the term it has.
CDlgExpertSearch::TermStep CDlgExpertSearch::StartTemplateTerm(const QString& term, bool open, TermStepDone done) {
  if (!m_session || !Host()) return TermStep::NotNeeded;
  PaneStepEnded(); // a step of the pane's own that this one replaces no longer holds the search
  if (open) {
    if (!m_initialised) return TermStep::NotNeeded;
    return StartSplit(term, 0, std::move(done));
  }
  if (term.isEmpty()) return TermStep::NotNeeded;
  const WPARAM step = ++m_stepGeneration;
  FieldQuery query = GatherFieldQuery();
  const bool started = RunStep(
      [this, query, term, done]() -> std::function<void()> {
        CComPtr<IZavExpertenTyp> none = CalculateFields(query);
        QString rest = term;
        int fuzzy = 0;
        // rest and fuzzy begin as the given term and 0; what the call leaves in them is what done
        // receives.
        const bool found = expertserver::TakeOutFuzzyOperator(query.session.get(), none.get(), rest, fuzzy);
        return [this, done, found, rest, fuzzy] { EndStep(done, found, rest, fuzzy); };
      },
      [this, done, term](const QString& error) {
        zui::messageBox(this, SplitErrorText(error), {}, MB_ICONERROR);
        EndStep(done, false, term, 0);
      });
  m_stepRunning = started;
  if (started) HoldStep(done, term, 0);
  // The failure posted by the guard of the job not taken would match the generation just used.
  // Raising it makes that answer outdated, as the caller already learns of it by NotStarted; a
  // newer step's generation is left alone.
  if (!started && step == m_stepGeneration) ++m_stepGeneration;
  return started ? TermStep::Started : TermStep::NotStarted;
}

// Prepares the rows for the sources' fields and spreads the term over them. done is called at the
// end of the chain with what remains of the term, or with the given term after a failure.
CDlgExpertSearch::TermStep CDlgExpertSearch::StartSplit(const QString& term, int fuzzy, TermStepDone done) {
  // Three hops at most: the fields of the sources, the split of the term
  // into the rows' fields, and the conditions no row takes back into the
  // term. The rows take their fields and conditions here in between.
  const WPARAM step = ++m_stepGeneration;
  FieldQuery query = GatherFieldQuery();
  auto failed = [this, done, term, fuzzy](const QString& error) {
    zui::messageBox(this, SplitErrorText(error), {}, MB_ICONERROR);
    EndStep(done, false, term, fuzzy);
  };
  const bool started = RunStep(
      [this, query, term, fuzzy, done, step, failed]() -> std::function<void()> {
        CComPtr<IZavExpertenTyp> fields = CalculateFields(query);
        return [this, fields, term, fuzzy, done, step, failed] {
          // Back on the window's thread between two hops, since the rows are widgets. The layout
          // follows because a choice row's height depends on whether it has a field.
          std::vector<ExpertFieldPair> pairs = m_model.AcceptFieldSet(fields);
          m_model.PrepareRows(pairs);
          Layout();
          if (!fields) return EndStep(done, false, term, fuzzy);
          // Nothing to split, but the rows have their fields by now. A fuzzy flag of 1 is reported
          // as changed with 0 for the new flag, so the pane unchecks its box.
          if (term.isEmpty()) return EndStep(done, fuzzy != 0, term, 0);
          // Second hop, under the same generation: this closure ran only because it was still the
          // current one, and a newer step outdates this hop as well.
          const bool running = RunStep(
              [this, session = m_session, fields, pairs, term, fuzzy, done, step]() -> std::function<void()> {
                expertserver::KeepRowFields(fields.get(), pairs);
                QString rest = term;
                int restFuzzy = 0;
                std::vector<ExpertValueText> values = expertserver::CalculateFieldValues(
                    session.get(), rest, fields.get(), true, fuzzy != 0, restFuzzy, SplitCapacity(term));
                return [this, step, term, rest, fuzzy, restFuzzy, values = std::move(values), pairs, done]() mutable {
                  SplitValuesArrived(step, term, rest, fuzzy, restFuzzy, std::move(values), pairs, done);
                };
              },
              failed);
          if (!running) EndStep(done, false, term, fuzzy);
        };
      },
      failed);
  m_stepRunning = started;
  if (started) HoldStep(done, term, fuzzy);
  if (!started && step == m_stepGeneration) ++m_stepGeneration;
  return started ? TermStep::Started : TermStep::NotStarted;
}

void CDlgExpertSearch::SplitValuesArrived(WPARAM step, const QString& given, QString rest, int fuzzy, int restFuzzy,
                                          std::vector<ExpertValueText> values, std::vector<ExpertFieldPair> pairs,
                                          TermStepDone done) {
  (void)step;
  // The flag alone can make a change: given 1 and left with 0, the result is reported as changed
  // even if no row takes a value.
  bool changed = restFuzzy != fuzzy;
  std::vector<ExpertValueText> unplaced;
  if (m_model.DistributeValues(values, pairs, &unplaced)) changed = true;
  // The synonyms are asked for the whole given term, not for the rest, because the parts now in
  // the rows belong to the search as well.
  auto finish = [this, given, done, changed, restFuzzy](const QString& term) {
    RefreshSynRelList(given);
    Layout();
    EndStep(done, changed, term, restFuzzy);
  };
  // With each value placed the third hop is not needed, and rest goes back as it is.
  if (unplaced.empty()) return finish(rest);
  // Without the leftover values back in the term the whole given term comes
  // back, so the rows give up what they took: Go would search it twice.
  auto undo = [this, done, given, fuzzy, pairs] {
    // Prepares the rows again with the same field pairs, which takes out the values distributed a
    // moment ago but keeps the fields.
    m_model.PrepareRows(pairs);
    Layout();
    EndStep(done, false, given, fuzzy);
  };
  const bool running = RunStep(
      [session = m_session, unplaced = std::move(unplaced), rest, finish]() -> std::function<void()> {
        QString term = rest;
        // Puts the values no row took back into a copy of the rest, so that they are still
        // searched.
        expertserver::ReturnToTerm(session.get(), unplaced, term);
        return [finish, term] { finish(term); };
      },
      [this, undo](const QString& error) {
        zui::messageBox(this, SplitErrorText(error), {}, MB_ICONERROR);
        undo();
      });
  if (!running) undo();
}

// Makes the term a search runs with. With the pane open the rows' conditions are composed into it;
// closed, a set fuzzy flag is put back into the text as an operator, and without flag or term
// there is nothing to do.
CDlgExpertSearch::TermStep CDlgExpertSearch::StartSearchTerm(const QString& term, int fuzzy, bool open,
                                                             TermStepDone done) {
  if (!m_session) return TermStep::NotNeeded;
  PaneStepEnded(); // a step of the pane's own that this one replaces no longer holds the search
  const WPARAM step = ++m_stepGeneration;
  bool started = false;
  if (open) {
    if (!m_initialised) return TermStep::NotNeeded; // no rows: the term stands
    // What the rows and the ticked phrases hold now goes to the worker.
    std::vector<ExpertCondition> conditions = m_model.RowConditions();
    // Copied like the conditions, so ticks changed while the worker runs do not reach this search.
    auto send = [entries = m_entries](IZavRecherche* session) { return SendCheckedSynRelEntries(session, entries); };
    started = RunStep(
        [this, session = m_session, conditions = std::move(conditions), send, term, fuzzy,
         saved = m_model.SavedTerm(), done]() -> std::function<void()> {
          QString composed = term;
          int flag = fuzzy;
          const ComposeOutcome outcome = expertserver::Compose(session.get(), conditions, send, composed, flag, saved);
          return [this, outcome, composed, flag, done] {
            // Remembered so that closing the pane right after a search does not compose the same
            // rows into the term twice; StartPaneTermStep compares the host's term with it. Any
            // other outcome clears it.
            m_lastComposed = outcome == ComposeOutcome::Composed ? composed : QString();
            // Shown before the step ends; done then gets changed false, which tells the caller
            // that no composed term came about.
            if (outcome == ComposeOutcome::TooLong) zui::messageBox(this, zui::loadString(IDS_TERM_TOO_LONG), {}, MB_OK);
            EndStep(done, outcome == ComposeOutcome::Composed, composed, flag);
          };
        },
        [this, done, term, fuzzy](const QString& error) {
          zui::messageBox(this, SplitErrorText(error), {}, MB_ICONERROR);
          EndStep(done, false, term, fuzzy);
        });
  } else {
    if (!fuzzy || term.isEmpty()) return TermStep::NotNeeded;
    started = RunStep(
        [this, session = m_session, term, fuzzy, done]() -> std::function<void()> {
          QString composed = term;
          int flag = fuzzy;
          const bool put = expertserver::PutBackFuzzyOperator(session.get(), composed, flag);
          return [this, put, composed, flag, done] { EndStep(done, put, composed, flag); };
        },
        [this, done, term, fuzzy](const QString& error) {
          zui::messageBox(this, SplitErrorText(error), {}, MB_ICONERROR);
          EndStep(done, false, term, fuzzy);
        });
  }
  m_stepRunning = started;
  if (started) HoldStep(done, term, fuzzy);
  if (!started && step == m_stepGeneration) ++m_stepGeneration;
  return started ? TermStep::Started : TermStep::NotStarted;
}

// ----- synonyms and related terms -----

void CDlgExpertSearch::RefreshSynRelList(const QString& term) {
  // Before Initialise there is no list, and the check boxes read below do not exist either.
  if (!m_synList) return;
  m_synList->clear();
  m_records.clear();
  m_entries.clear();
  // A load under way is for an earlier term: its answer is dropped.
  const WPARAM load = ++m_synRelGeneration;
  // The load just outdated will not free the controls any more, and the early returns below start
  // no new one, so they are enabled here.
  SetSynRelLoading(false);
  IExpertSearchHost* host = Host();
  if (term.isEmpty() || !m_session || !host) return;
  CComQIPtr<IZavSuchzeit> bandFrom(host->ExpertBandFrom().get());
  CComPtr<IZavSuchzeit> bandTo = CComQIPtr<IZavSuchzeit>(host->ExpertBandTo().get());
  if (!bandFrom || !bandTo) return; // the terms are asked for the band's period
  // The worker has copies of the period and the session's results to resolve the phrases with.
  CComPtr<IZavSuchzeit> from = searchtimes::Copy(bandFrom.get());
  CComPtr<IZavSuchzeit> to = searchtimes::Copy(bandTo.get());
  // Read now, as the worker must not touch the check boxes.
  const bool synonyms = m_synonyms->isChecked(), related = m_related->isChecked();
  const bool started = RunStepAnswering(
      WM_EXPERT_SYNREL_DONE, load,
      [this, session = m_session, term, synonyms, related, from, to]() -> std::function<void()> {
        std::vector<SynRelEntry> entries =
            LoadSynRelEntries(session.get(), term, synonyms, related, from.get(), to.get(),
                              [&session](QString& phrase) { ResolveSessionReferences(session.get(), phrase); });
        // mutable, so that the entries can be moved into m_entries instead of copied.
        return [this, entries = std::move(entries)]() mutable {
          SetSynRelLoading(false);
          m_entries = std::move(entries);
          FillSynRelList();
        };
      },
      [this](const QString& error) {
        SetSynRelLoading(false);
        zui::messageBox(this, SplitErrorText(error), {}, MB_ICONERROR);
      });
  // If no worker took the load, the controls stay usable and the list empty. The message comes
  // from the job's guard, whose answer still matches this load's generation.
  SetSynRelLoading(started);
}

// Replaces the references to earlier results in a phrase by those results' search terms. It runs
// on the load's worker and so uses the session passed in, not the pane's member.
void CDlgExpertSearch::ResolveSessionReferences(IZavRecherche* session, QString& phrase) {
  if (!session) return;
  LONG count = 0;
  zav::com::Check(session->get_m_NrOfSuchergebnisse(&count));
  ::ResolveResultReferences(phrase, static_cast<int>(count), [session](int n) {
    LONG hits = 0;
    CComPtr<IZavSuchvorlage> result;
    // References count from 1, the session's results from 0: reference 1 reads index 0.
    zav::com::Check(session->get_m_Suchergebnis(n - 1, &hits, &result));
    // A call can succeed and still give no object; this turns it into an error instead of going on
    // with null.
    if (!result) zav::com::Check(E_POINTER);
    CComBSTR text;
    zav::com::Check(result->get_m_Suchbegriff(&text));
    return FromBstr(text);
  });
}

void CDlgExpertSearch::SetSynRelLoading(bool loading) {
  // Refresh and the two kinds ask the server again: they wait for the list's load.
  m_synRelLoading = loading;
  for (QWidget* control : std::initializer_list<QWidget*>{m_refresh, m_related, m_synonyms})
    if (control) control->setEnabled(!loading);
}

// Fills the list from m_entries, which stays the source for what is sent to the server. The list
// must be empty beforehand, as RefreshSynRelList leaves it.
void CDlgExpertSearch::FillSynRelList() {
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const SynRelEntry& e = m_entries[i];
    auto record = std::make_unique<CSynRelItemData>(e.text, e.phrase, e.kind);
    const int item = m_synList->InsertItem(m_synList->GetItemCount(), e.text, record.get(), e.checked);
    // Without an item the record goes again at once; the entry stays in m_entries without a line
    // in the list.
    if (item < 0) continue;
    // The item carries its entry's index, because sorting moves the lines and the line number then
    // no longer leads to the entry.
    m_synList->item(item)->setData(Qt::UserRole + 70, static_cast<int>(i));
    m_synList->SetCheckable(item, e.kind == 1); // a heading has no check box
    // The list has only a plain pointer to the record; m_records owns it and must keep it while
    // the item exists.
    m_records.push_back(std::move(record));
  }
  // Last, since the row number from InsertItem is used up to here and would point to another line
  // after sorting.
  m_synList->SortItems();
}

// Carries ticks over from the list into m_entries, one for a single item, all of them for -1,
// where the state is read from the list because checked describes no single line.
void CDlgExpertSearch::OnSynRelChecked(int item, bool checked) {
  // Item -1 (Space checked every entry) names no record: the entries follow the list.
  for (int i = 0; i < m_synList->GetItemCount(); ++i) {
    if (item >= 0 && i != item) continue;
    const int entry = m_synList->item(i)->data(Qt::UserRole + 70).toInt();
    if (entry >= 0 && entry < static_cast<int>(m_entries.size()))
      m_entries[static_cast<std::size_t>(entry)].checked = item >= 0 ? checked : m_synList->GetCheck(i);
  }
  // setChecked does not emit clicked, so OnAllClicked does not run and overwrite the single ticks.
  m_all->setChecked(AllSynRelChecked(m_entries));
}

// Sets list and entries side by side. Headings are left out in both: they are not checkable in the
// list, and their kind is not 1.
void CDlgExpertSearch::OnAllClicked() {
  const bool on = m_all->isChecked();
  for (int i = 0; i < m_synList->GetItemCount(); ++i)
    if (m_synList->IsCheckable(i)) m_synList->SetCheck(i, on);
  for (SynRelEntry& e : m_entries)
    if (e.kind == 1) e.checked = on;
}

// ----- title links -----

QString CDlgExpertSearch::TitleText() {
  // A closed pane has no links, so the title becomes empty.
  if (GetPaneState() != 1) return {};
  if (m_configure)
    return zui::FormatText(zui::loadString(IDS_TITLE_CONFIGURING), kLinkSave, kLinkCancel);
  return zui::FormatText(zui::loadString(IDS_TITLE), kLinkReset, kLinkConfigure);
}

void CDlgExpertSearch::UpdateTitleLinks() { SetTitleText(TitleText(), this, 0, 0); }

// Save stores the rows' fields, cancel and reset give the rows their stored fields again, and
// configure only switches the mode below.
void CDlgExpertSearch::OnTitleLink(int link) {
  // A step of the pane's own under way: the links wait for it.
  if (m_paneStepRunning) return;
  try {
    if (link == kLinkSave) {
      SaveAssignment();
    } else if (link == kLinkCancel || link == kLinkReset) {
      // The stored assignment is cleared before the step starts, because the split that follows
      // reads it again through StoredAssignment. Cancel leaves it, so the rows return to the last
      // saved fields.
      if (link == kLinkReset && !m_model.FieldSetName().isEmpty())
        FrameServices().PutStoredText(QStringLiteral("ExpertDlg\\") + m_model.FieldSetName(), true, QString());
      // The rows' conditions go back into the term, then the term is split
      // again into the rows with their fields as now stored, on workers.
      StartPaneTermStep(0, true);
    }
  } catch (const std::exception& error) {
    zui::messageBox(this, QString::fromUtf8(error.what()), {}, MB_ICONERROR);
  }
  // Just the configure link turns the mode on; save, cancel and reset all leave it.
  m_configure = link == kLinkConfigure;
  for (CZavExpertenCtrlDlg* row : m_rows)
    if (row) row->SetConfigureMode(m_configure);
  UpdateTitleLinks();
}

// ----- messages and keys -----

LRESULT CDlgExpertSearch::onAppMessage(zui::AppMessage& message) {
  // Handled ahead of the switch below, as wParam is a generation here and not a row.
  if (message.message == WM_EXPERT_STEP_DONE) {
    ExpertStepAnswer* answer = message.payloadAs<ExpertStepAnswer>();
    // An answer of a step a newer one replaced is dropped.
    if (!answer || message.wParam != m_stepGeneration || !answer->then) return 1;
    try {
      answer->then();
    } catch (const std::exception& error) {
      // The step ends here: the tab's term and Go come back.
      ReleaseStep();
      zui::messageBox(this, QString::fromUtf8(error.what()), {}, MB_ICONERROR);
    }
    return 1;
  }
  if (message.message == WM_EXPERT_SYNREL_DONE) {
    ExpertStepAnswer* answer = message.payloadAs<ExpertStepAnswer>();
    if (!answer || message.wParam != m_synRelGeneration || !answer->then) return 1;
    try {
      answer->then();
    } catch (const std::exception& error) {
      // The closure did not get to its end, so the controls are given free here as well.
      SetSynRelLoading(false);
      zui::messageBox(this, QString::fromUtf8(error.what()), {}, MB_ICONERROR);
    }
    return 1;
  }
  if (message.message == WM_EXPERT_ROW_DONE) {
    ExpertStepAnswer* answer = message.payloadAs<ExpertStepAnswer>();
    // An answer for an earlier session, or one a worker that never started gives late, is dropped.
    if (!m_rowSteps.erase(message.wParam)) return 1;
    try {
      if (answer && answer->then) answer->then();
    } catch (const std::exception& error) {
      zui::messageBox(this, QString::fromUtf8(error.what()), {}, MB_ICONERROR);
    }
    // Reported after the closure: if RowComposed has started the composition again, its new id is
    // already in the set and the host sees no gap in which the search would be free.
    ReportPaneSteps();
    return 1;
  }
  // Holds a row only for the WM_EXPERTROW messages. For the others wParam is a link, a key or a
  // control id, so row must not be used there.
  auto* row = reinterpret_cast<CZavExpertenCtrlDlg*>(message.wParam);
  switch (message.message) {
    case WM_HTMLLINK:
      OnTitleLink(static_cast<int>(message.wParam));
      return 1;
    case WM_CHECKLIST_CHANGED:
      // The low word is the control's id, the high word the new state, and lParam the item:
      // 0x00010592 means list 1426 (0x592) with the item checked.
      if ((message.wParam & 0xFFFF) != kIdSynRelList) return 0;
      OnSynRelChecked(static_cast<int>(message.lParam), ((message.wParam >> 16) & 0xFFFF) != 0);
      return 0;
    case WM_EXPERTROW_FIELDCHANGING:
    case WM_EXPERTROW_FIELDCHANGED:
      if (!row) return 0;
      try {
        // Changing arrives before the row takes its new field, so the old condition can still be
        // read; changed arrives afterwards.
        ApplyTermToRows(message.message == WM_EXPERTROW_FIELDCHANGED ? 1 : 0, row);
      } catch (const std::exception& error) {
        zui::messageBox(this, QString::fromUtf8(error.what()), {}, MB_ICONERROR);
      }
      // Choosing or clearing a field changes how the choice rows share the height.
      Layout();
      return 0;
    case WM_KEYDOWN:
      if (message.wParam != VK_RETURN) return 0;
      if (IExpertSearchHost* host = Host()) host->StartExpertSearch();
      return 1;
    case WM_EXPERTROW_TEXTCHANGED:
      if (IExpertSearchHost* host = Host(); host && row) host->CloseExpertRelated();
      return 0;
    case WM_EXPERTROW_RELATEDTERMS:
      if (!row) return 0;
      // The call fills in the start and end of the term, which the host needs along with the
      // control to know which text the popup belongs to.
      m_caretWord = row->GetTermAtCaret(m_caretStart, m_caretEnd);
      m_caretControl = row;
      m_caretWindow = row->GetInputWindow();
      if (IExpertSearchHost* host = Host())
        host->ShowExpertRelated(m_caretWord, m_caretControl, m_caretStart, m_caretEnd, false);
      return 0;
    case WM_EXPERTROW_FOCUSRELATED:
      if (IExpertSearchHost* host = Host(); host && row) host->FocusExpertRelated();
      return 0;
    case WM_COMMAND:
      if ((message.wParam & 0xFFFF) == kIdCaretRelatedTerms) ShowCaretRelated(false);
      else if ((message.wParam & 0xFFFF) == kIdCaretSynonyms) ShowCaretRelated(true);
      else return CZavDialogBase::onAppMessage(message);
      return 1;
    default:
      return CZavDialogBase::onAppMessage(message);
  }
}

// ----- the word at the caret -----

void CDlgExpertSearch::UpdateCaretWord() {
  IExpertSearchHost* host = Host();
  // While the related terms have the focus the caret's word is left as it was; otherwise the popup
  // would be closed under the user.
  if (!host || !isVisible() || !isEnabled() || host->ExpertRelatedHasFocus()) return;
  CZavTextInputCtrl* control = nullptr;
  int start = -1, end = -1;
  const QString word = host->ExpertCaretWord(control, start, end);
  if (word == m_caretWord) return;
  // The popup belongs to the previous word, so it closes before the new one is noted.
  host->CloseExpertRelated();
  m_caretWord = word;
  m_caretControl = control;
  m_caretWindow = control ? control->GetInputWindow() : nullptr;
  m_caretStart = start;
  m_caretEnd = end;
}

// Brings the caret's word up to date first, so that the command works on the current word.
void CDlgExpertSearch::ShowCaretRelated(bool synonyms) {
  IExpertSearchHost* host = Host();
  if (!host) return;
  UpdateCaretWord();
  if (!m_caretWindow) m_caretControl = nullptr; // its input is gone
  host->ShowExpertRelated(m_caretWord, m_caretControl, m_caretStart, m_caretEnd, synonyms);
}

// ----- commands -----

CZavExpertenCtrlDlg* CDlgExpertSearch::FocusRow() const {
  // The focus is usually on a control inside the row, so ancestors count as well as the row
  // itself. Null means that no row has it.
  QWidget* focus = QApplication::focusWidget();
  CZavExpertenCtrlDlg* found = nullptr;
  for (CZavExpertenCtrlDlg* row : m_rows)
    if (row && focus && (row == focus || row->isAncestorOf(focus))) found = row;
  return found;
}

// With the focus in a row its answer is final: a command the row refuses is not passed on to the
// dialog.
bool CDlgExpertSearch::OnCommandEx(UINT id) {
  if (CZavExpertenCtrlDlg* row = FocusRow()) return row->RunEditCommand(id);
  return CZavDialogBase::OnCommandEx(id);
}

// Follows the same routing as OnCommandEx, so a command is enabled by the one that would run it.
void CDlgExpertSearch::OnUpdateCommand(zui::CmdUI* ui) {
  if (!ui) return;
  if (CZavExpertenCtrlDlg* row = FocusRow()) {
    ui->Enable(row->CanEditCommand(ui->m_nID));
    return;
  }
  CZavDialogBase::OnUpdateCommand(ui);
}

bool CDlgExpertSearch::UpdateAppearance() {
  const bool updated = CZavDialogBase::UpdateAppearance();
  // Before Initialise the rows are null, and the loop below uses them without a test.
  if (!updated || !m_initialised) return updated;
  const bool drawFrame = FrameServices().GetDWORD(kOptionDrawEditboxFrame) != 0;
  for (CZavExpertenCtrlDlg* row : m_rows) row->SetFramed(drawFrame);
  // The frame also changes the least height of a text row, 54 with it and 50 without.
  Layout();
  return updated;
}

void CDlgExpertSearch::OnCancel() {
  if (IExpertSearchHost* host = Host()) host->CloseExpertRelated();
  CZavDialogBase::OnCancel();
}

// Return and Enter start the search and go no further, so the base dialog does not act on them
// too.
void CDlgExpertSearch::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (IExpertSearchHost* host = Host()) host->StartExpertSearch();
    return;
  }
  CZavDialogBase::keyPressEvent(event);
}

// ----- layout -----

CDlgExpertSearch::RowPlacement CDlgExpertSearch::PlaceRows(int width, int height, bool drawFrame,
                                                           const std::array<bool, 2>& filledChoices) {
  // Computes from its arguments alone. At a width of 900 a third is 300: text rows start at 310
  // and choice rows at 605, both 285 wide.
  RowPlacement placement;
  const int third = width / 3;
  const int n = kExpertTextRows;
  // The height left after the gaps and 60 for the margins is shared out: three rows in a height of
  // 300 would get (300 - 30 - 60) / 3 = 70 each. The limits below keep it between 50 or 54 and 80.
  int rowHeight = (height - n * 10 - 60) / n;
  rowHeight = std::max(drawFrame ? 54 : 50, std::min(80, rowHeight));
  for (int i = 0; i < n; ++i)
    placement.rows[static_cast<std::size_t>(i)] = QRect(third + 10, 40 + i * (rowHeight + 10), third - 15, rowHeight);
  const int filled = static_cast<int>(std::count(filledChoices.begin(), filledChoices.end(), true));
  const int empty = kExpertChoiceRows - filled;
  // Choice rows share this height, those with a field first. At a height of 600 it is 570; with
  // one row of two filled, the empty one gets 400 cut to 120, the filled one 570 - 120 = 450.
  const int l = std::max(height, 5) - 2 * 10 - 10;
  int emptyHeight = empty > 0 ? std::max(0, l - std::min(l, filled * 170)) / empty : 0;
  if (filled > 0 && empty > 0) emptyHeight = std::max(80, std::min(120, emptyHeight));
  const int filledHeight = filled > 0 ? std::max(130, (l - empty * emptyHeight) / filled) : 130;
  int y = 40;
  for (int i = 0; i < kExpertChoiceRows; ++i) {
    // With no row filled each gets 130, and the height computed for empty rows is not used.
    const int h = filledChoices[static_cast<std::size_t>(i)] ? filledHeight : (empty > 0 && filled > 0 ? emptyHeight : 130);
    const QRect r(2 * third + 5, y, width - 10 - 2 * third - 5, std::max(0, h - 30));
    placement.rows[static_cast<std::size_t>(n + i)] = r;
    // QRect::bottom is the last line inside, hence the 1. A share of 450 gives a rectangle of 420
    // from 40 on, and the next row starts at 500.
    y = r.bottom() + 1 + 40;
  }
  const int bottom = placement.rows[kRows - 1].bottom() + 1;
  placement.displayHeight = bottom + (bottom < 6 ? 15 : 10);
  return placement;
}

void CDlgExpertSearch::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  Layout();
}

void CDlgExpertSearch::Layout() {
  // Resize events come before the first opening too, when there are no controls to place.
  if (!m_initialised) return;
  const int w = width(), h = height(), third = w / 3;
  m_termCaption->setGeometry(third + 10, 10, m_termCaption->sizeHint().width(), m_termCaption->sizeHint().height());
  const int after = m_termCaption->geometry().right() + 1;
  m_fuzzy->setGeometry(after + 20, 10, m_fuzzy->sizeHint().width(), m_fuzzy->sizeHint().height());
  // The second box begins 20 after the end of the first: after + 20 plus the first one's width,
  // plus 20.
  m_relevance->setGeometry(after + 40 + m_fuzzy->width(), 10, m_relevance->sizeHint().width(),
                           m_relevance->sizeHint().height());
  // A choice row counts as filled once it has a field, whether or not a value is chosen.
  std::array<bool, 2> filled{};
  for (int i = 0; i < kExpertChoiceRows; ++i)
    filled[static_cast<std::size_t>(i)] = !m_rows[static_cast<std::size_t>(kExpertTextRows + i)]->GetFieldCode().isEmpty();
  const RowPlacement placement = PlaceRows(w, h, FrameServices().GetDWORD(kOptionDrawEditboxFrame) != 0, filled);
  for (int i = 0; i < kRows; ++i) m_rows[static_cast<std::size_t>(i)]->setGeometry(placement.rows[static_cast<std::size_t>(i)]);
  // The synonyms part in the left third.
  const int left = 10;
  m_caption->setGeometry(left + 10, 10, third - left - 20, m_caption->sizeHint().height());
  const int boxes = m_caption->geometry().bottom() + 6;
  m_related->setGeometry(left + 10, boxes, m_related->sizeHint().width(), m_related->sizeHint().height());
  m_synonyms->setGeometry(m_related->geometry().right() + 10, boxes, m_synonyms->sizeHint().width(),
                          m_synonyms->sizeHint().height());
  m_all->setGeometry(left + 10, m_related->geometry().bottom() + 4, m_all->sizeHint().width(), m_all->sizeHint().height());
  const QSize button = m_refresh->sizeHint();
  // Set against the right edge of the left third, and raised by 2 against the check box beside it.
  m_refresh->setGeometry(third - 10 - button.width(), m_all->y() - 2, button.width(), button.height());
  m_group->setGeometry(left, 4, std::max(0, third - left), std::max(5, h) - 4 - 10);
  const int listTop = m_all->geometry().bottom() + 6;
  // The list takes the height left under the check boxes; in a small pane the limits keep width
  // and height from becoming negative.
  m_synList->setGeometry(left + 10, listTop, std::max(0, third - left - 20), std::max(0, std::max(h, 5) - listTop - 25));
  UpdateTitleLinks();
  update();
}
