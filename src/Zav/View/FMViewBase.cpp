/*
 * Keeps one layout tree fitted to the view's client area and carries a save from the offered parts
 * to the written document. Geometry goes to the maximising splitter when the tree has one,
 * otherwise to the root frame. SaveAs collects what the panes offer and runs the dialog,
 * PrepareOutputThen waits for the list pane, and FinishSaveAs writes the parts and reports errors.
 * That wait returns to the event loop, so m_outputPreparing keeps a second save out, and the panes
 * and the view are checked again when the answer comes.
 */
#include "View/FMViewBase.h"

#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "Output/DocxWriter.h"
#include "Output/HtmlPrintBatch.h"
#include "Output/OutputRun.h"
#include "FrameSupport/ZavFileDlg.h"
#include "HitList/DlgList.h"
#include "HitList/Shared/ListDialog/StoryVariantSource.h"
#include "View/ViewAttachmentKinds.h"
#include "app/bridges/SearchThreadWork.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include "Output/OutputServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr UINT IDS_SAVE_ERROR_MESSAGES = 190;
constexpr UINT IDS_SAVE_ERROR_TITLES = 191;
constexpr UINT IDS_SAVE_ERROR_MESSAGE = 192;
constexpr UINT IDS_SAVE_ERROR_VISUALISATION = 193;
constexpr UINT IDS_SAVING_ARTICLES = 403;
// Parts the settings offer before the panes are asked.
constexpr DWORD kAllParts = kPartMessage | kPartTitleList | kPartHitMessages | kPartVisualisation | kPartEntities;

// One runner shared by all views, built on first use. While it is empty, RunFileDialog shows the
// real dialog.
CFMViewBase::SaveDialogRunner& DialogRunner() {
  static CFMViewBase::SaveDialogRunner runner;
  return runner;
}

// Null both for a missing pane and for one that writes no output, so callers need a single test.
IOutputPane* OutputOf(CFMDialogBase* pane) { return dynamic_cast<IOutputPane*>(pane); }

} // namespace

CFMViewBase::CFMViewBase(QWidget* parent) : QWidget(parent), CFMFrameBase(this) {
  setAttribute(Qt::WA_NoSystemBackground); // the layout covers the client area
}

CFMViewBase::~CFMViewBase() = default;

// Success does not record the root here; SetFrameLayout does that. A null root or a failed Create
// also drops the layout held so far.
bool CFMViewBase::CreateLayout(CFMFrameInfo* root) {
  if (!root || !root->Create(root, this)) {
    m_layout = nullptr;
    return false;
  }
  return root->UpdateAppearance();
}

// A refused root leaves the previous layout in place.
bool CFMViewBase::SetFrameLayout(CFMFrameInfo* root) {
  if (!root || !root->GetWindow()) return false;
  m_layout = root;
  return true;
}

QWidget* CFMViewBase::GetRootWnd() const { return m_layout ? m_layout->GetWindow() : nullptr; }
CFMFrameBase* CFMViewBase::GetRootFrame() const { return m_layout ? m_layout->GetFrame() : nullptr; }

CZavFrameSetInfo& CFMViewBase::GetFrameSetInfo() {
  // Built on the first call from the layout held at that moment. A later SetFrameLayout does not
  // renew it; DropFrameSetInfo has to come first for the new layout to be picked up.
  if (!m_frameSet) m_frameSet = std::make_unique<CZavFrameSetInfo>(m_layout);
  return *m_frameSet;
}

void CFMViewBase::RecalcLayout() { MoveFrame(zui::Rect(0, 0, width(), height())); }

CFMFrameBase* CFMViewBase::GetMaximizedFrame() {
  CFMFrameBase* root = GetRootFrame();
  return root ? root->GetMaximizedFrame() : nullptr;
}

void CFMViewBase::RestoreMaximizedPane() {
  if (CFMFrameBase* maximised = GetMaximizedFrame()) maximised->MaximizePane(0);
}

CFMFrameBase* CFMViewBase::FindMaximizingSplitter() {
  CFMFrameBase* root = GetRootFrame();
  return root ? root->FindMaximizingSplitter() : nullptr;
}

bool CFMViewBase::MoveFrame(const zui::Rect& rect) {
  // A maximising splitter takes the place of the root, so the rectangle reaches the part of the
  // tree that fills the view.
  CFMFrameBase* target = FindMaximizingSplitter();
  if (!target) target = GetRootFrame();
  return target && target->MoveFrame(rect);
}

void CFMViewBase::GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) {
  // These limits stand when there is no layout to narrow them.
  minimum = {0, 0};
  maximum = {10000, 10000};
  CFMFrameBase* target = FindMaximizingSplitter();
  if (!target) target = GetRootFrame();
  if (target) target->GetMinMaxSize(minimum, maximum);
}

// The child does not get the size it asks for: the root or maximising window is set to the full
// client area, and the answer tells whether the request matched it. In a view of 800 by 600, a
// request for 700 by 600 sets 800 by 600 and returns false.
bool CFMViewBase::OnChildSizeRequest(CFMFrameBase*, zui::Size size) {
  CFMFrameBase* target = FindMaximizingSplitter();
  QWidget* window = target ? GetFrameWnd(target) : GetRootWnd();
  if (!window || window == this) return false;
  window->setGeometry(rect());
  return size == zui::Size{width(), height()};
}

bool CFMViewBase::CompareClientSize(CFMFrameBase*, zui::Size size, zui::Size* out) {
  // Filled whether or not the sizes match, so the caller learns the size that would.
  if (out) *out = {width(), height()};
  return size == zui::Size{width(), height()};
}

void CFMViewBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  CFMFrameBase* maximising = FindMaximizingSplitter();
  // Only the splitter is sized here; the return keeps the root from being laid out as well. A
  // splitter without a window falls through to the root.
  if (maximising && GetFrameWnd(maximising)) {
    maximising->MoveFrame(zui::Rect(0, 0, width(), height()));
    return;
  }
  QWidget* root = GetRootWnd();
  if (root && root != this) GetRootFrame()->MoveFrame(zui::Rect(0, 0, width(), height()));
}

void CFMViewBase::paintEvent(QPaintEvent*) {} // the background stays as the layout paints it

CFMDialogBase* CFMViewBase::GetFocusPane() const {
  // The focus may be in a dialog or another window. The view's own last focused child then stands
  // in, and the walk up its parents finds the pane that contains it.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !isAncestorOf(focus)) focus = focusWidget(); // the last focused control of the view
  for (QWidget* w = focus; w && w != this; w = w->parentWidget())
    if (auto* pane = dynamic_cast<CFMDialogBase*>(w)) return pane;
  return nullptr;
}

// Looks at the present focus alone, without GetFocusPane's fallback to the last focused control.
bool CFMViewBase::HasFocus() const {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == this || isAncestorOf(focus));
}

void CFMViewBase::SetDocTitle(const QString& title) {
  // Kept even without a sink, so RestoreDocTitle can send it once one is set.
  m_savedTitle = title;
  if (m_titleSink) m_titleSink(title);
}

void CFMViewBase::RestoreDocTitle() {
  if (m_titleSink) m_titleSink(m_savedTitle);
}

// ----- output -----

bool CFMViewBase::UsesExtraFeaturesPane() {
  const CLayoutProfile& profile = LayoutProfile();
  return profile.GetLayoutProfile() == 1 || (profile.GetLayoutProfile() == 2 && profile.Settings().titleStatus == 1);
}

void CFMViewBase::SetSaveDialogRunner(SaveDialogRunner runner) { DialogRunner() = std::move(runner); }

// Asks each pane for its share of the offer and gathers the bits it confirms. A pane that is
// missing, writes no output or declines adds nothing.
DWORD CFMViewBase::CollectOutputParts(const CViewOutputPanes& panes, DWORD offer) {
  DWORD collected = 0;
  auto ask = [&](CFMDialogBase* pane, DWORD bits) {
    IOutputPane* output = OutputOf(pane);
    DWORD parts = offer & bits;
    // Masked once more, so a pane cannot add a part it was not asked about.
    if (output && output->AddOutputParts(parts)) collected |= parts & bits;
  };
  if (!panes.fromExtraFeatures) {
    ask(panes.entity, kPartEntities);
    ask(panes.visualisation, kPartVisualisation);
  } else {
    ask(panes.extraFeatures, kPartVisualisation | kPartEntities);
  }
  ask(panes.list, kPartTitleList | kPartHitMessages);
  ask(panes.text, kPartMessage);
  return collected;
}

void CFMViewBase::AddOutputOffers(const CViewOutputPanes& panes, DWORD offer, COutputOptions& options, bool printing) {
  // The position is the slot in options.fileNames: 0 for the message, 1 for the hit messages, 2
  // for the title list. Reordering the entries would swap the names.
  const std::pair<CFMDialogBase*, DWORD> named[] = {
      {panes.text, kPartMessage}, {panes.list, kPartHitMessages}, {panes.list, kPartTitleList}};
  for (std::size_t kind = 0; kind < std::size(named); ++kind) {
    const auto [pane, part] = named[kind];
    IOutputPane* output = (offer & part) ? OutputOf(pane) : nullptr;
    if (output) options.fileNames[kind] = CString(output->ProposedFileName(part).toStdU16String());
  }
  auto add = [&](CFMDialogBase* pane, DWORD bits) {
    // One call per pane, even if several of its parts are offered, so the list does not add its
    // entries twice.
    if (IOutputPane* output = (offer & bits) ? OutputOf(pane) : nullptr) output->AddOutputOffer(options, printing);
  };
  add(panes.list, kPartTitleList | kPartHitMessages);
  add(panes.text, kPartMessage);
  add(panes.fromExtraFeatures ? panes.extraFeatures : panes.visualisation, kPartVisualisation);
}

// With message and entities stored and message and title list offered, the message remains. With
// only entities stored nothing meets, and the title list is taken even if it is not offered;
// SaveAs masks the parts with the offer again before writing.
DWORD CFMViewBase::ChooseParts(DWORD stored, DWORD offer) { return (stored & offer) ? stored & offer : kPartTitleList; }

QStringList CFMViewBase::WriteOutput(const CViewOutputPanes& panes, DWORD parts, const COutputOptions& run) {
  QStringList errors;
  auto write = [&](CFMDialogBase* pane, DWORD part, UINT errorId) {
    if (!(parts & part)) return;
    IOutputPane* output = OutputOf(pane);
    // 0 and 1 count as success. Any other result, including the -1 for a chosen part whose pane
    // cannot write, adds an error line, and the remaining parts are still written.
    const int result = output ? output->WriteOutputRun(part, run.targetPath, run) : -1;
    if (result != 0 && result != 1) errors << zui::loadString(errorId);
  };
  // The parts one after the other into the run's document, in the order they print.
  write(panes.text, kPartMessage, IDS_SAVE_ERROR_MESSAGE);
  write(panes.list, kPartTitleList, IDS_SAVE_ERROR_TITLES);
  write(panes.list, kPartHitMessages, IDS_SAVE_ERROR_MESSAGES);
  if (!panes.fromExtraFeatures) {
    write(panes.visualisation, kPartVisualisation, IDS_SAVE_ERROR_VISUALISATION);
    // Entities share the visualisation's error text, so the line appears twice when both fail.
    write(panes.entity, kPartEntities, IDS_SAVE_ERROR_VISUALISATION);
  } else if (parts & (kPartVisualisation | kPartEntities)) {
    // Both bits go out in one call, so the extra-features pane is run once for the two parts.
    write(panes.extraFeatures, parts & (kPartVisualisation | kPartEntities), IDS_SAVE_ERROR_VISUALISATION);
  }
  return errors;
}

namespace {
// The writers of the list and text panes as the file dialog asks them.
class PaneWriter : public IOutputWriter {
 public:
  explicit PaneWriter(CFMDialogBase* pane) : m_pane(OutputOf(pane)) {}
  // Without an output pane no path is refused.
  bool RefusesTarget(const COutputTarget& target) override {
    return m_pane && m_pane->RefusesOutputPath(target.Options().targetPath);
  }
  bool exists() const { return m_pane != nullptr; }

 private:
  IOutputPane* m_pane;
};

bool RunFileDialog(const QString& proposed, DWORD offer, const CViewOutputPanes& panes, COutputOptions& chosen,
                   QWidget* parent) {
  if (const auto& runner = DialogRunner()) return runner(proposed, offer, chosen);
  IFrameServices& settings = FrameServices();
  // HTML needs both the message format setting and the edition; one alone leaves it off the list.
  const bool html = settings.GetDWORD(kOptionMessageFormat) == 9 && settings.GetEdition() == QLatin1String("Kiv");
  QString filter = html ? QStringLiteral("Rich Text Format (*.rtf)|*.rtf|Nur Text (*.txt)|*.txt|HTML Format (*.html)|*.html||")
                        : QStringLiteral("Rich Text Format (*.rtf)|*.rtf|Nur Text (*.txt)|*.txt||");
  // The program writes Word documents itself: no office suite needs to be
  // installed, only the zip library, without which the format is not offered.
  if (OfferWordDocuments()) {
    // The filter ends in two bars. Dropping one leaves the other as separator, so "*.txt||"
    // becomes "*.txt|Word Document (*.docx)|*.docx||".
    filter.chop(1);
    filter += QStringLiteral("Word Document (*.docx)|*.docx||");
  }
  // The dialog works with pointers to these locals, so they are declared before it and outlive it.
  PaneWriter list(panes.list), text(panes.text);
  COutputPanes writers{list.exists() ? &list : nullptr, text.exists() ? &text : nullptr};
  CZavFileDlg dialog(proposed, offer, chosen, &writers, html ? QStringLiteral("html") : QStringLiteral("rtf"), filter,
                     parent);
  // The story variants of selected or pinned titles are the hit list's to tell.
  if (CFileOptionsDlg* options = dialog.GetOptionsPane()) {
    options->SetStoryVariantSource(CFMViewBase::StoryVariantSourceOf(panes));
    options->SetAttachmentKindSource(MakeViewAttachmentKinds(panes, false));
  }
  // On cancel the caller's record stays as it was passed in.
  if (dialog.DoModal() != IDOK) return false;
  chosen = dialog.GetOutputOptions(false);
  return true;
}
} // namespace

std::shared_ptr<IStoryVariantSource> CFMViewBase::StoryVariantSourceOf(const CViewOutputPanes& panes) {
  auto* hitList = dynamic_cast<CDlgList*>(panes.list);
  CZavTrefferListeDlg* list = hitList ? hitList->ListDialogIfAny() : nullptr;
  // The list pane may be of another class or have no list dialog; both end in null.
  if (!list) return nullptr;
  return MakeStoryVariantSource(
      *list, [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"StoryVariants"); });
}

QString CFMViewBase::ProposeFileName(const CViewOutputPanes& panes, DWORD parts) {
  // The first chosen part whose pane names its output, else the view's title.
  const std::pair<CFMDialogBase*, DWORD> named[] = {
      {panes.list, kPartHitMessages}, {panes.list, kPartTitleList}, {panes.text, kPartMessage}};
  // Here the order is precedence, unlike the slots in AddOutputOffers: both list parts come before
  // the message, and an empty name passes the turn to the next entry.
  for (const auto& [pane, part] : named) {
    IOutputPane* output = (parts & part) ? OutputOf(pane) : nullptr;
    const QString name = output ? output->ProposedFileName(part) : QString();
    if (!name.isEmpty()) return name;
  }
  return QString::fromStdU16String(GetPrintTitle().str());
}

void CFMViewBase::SaveAs() {
  CViewOutputPanes panes;
  if (m_outputPreparing || !GetOutputPanes(panes)) return;
  IAppServices& app = AppServices();
  IOutputProgress* progress = app.ShowProgress(zui::loadString(IDS_SAVING_ARTICLES), QString(), QString());
  // ShowProgress may give no window; the run then counts as not cancelled.
  auto cancelled = [&] { return progress && progress->IsCancelled(); };
  COutputOptions stored;
  app.GetSaveOptions(0, stored);
  // After a cancel the panes are not asked. The steps below run on an offer of 0 until the stop
  // test ends the save.
  const DWORD offer = cancelled() ? 0 : CollectOutputParts(panes, kAllParts);
  COutputOptions chosen = stored;
  chosen.parts = ChooseParts(stored.SPOption, offer);
  AddOutputOffers(panes, offer, chosen, false);
  const QString proposed = AppServices().TransformFileName(ProposeFileName(panes, chosen.parts)).trimmed();
  // Read while the progress window is still up, but acted on after hiding it, so a cancelled save
  // does not leave it open.
  const bool stop = cancelled();
  app.HideProgress();
  if (stop) return;
  chosen.texts = GetOutputTexts(-1);
  if (!RunFileDialog(proposed, offer, panes, chosen, this)) return;
  if (m_outputPreparing) return; // a run that began while the dialog was open is still loading
  progress = app.ShowProgress(zui::loadString(IDS_SAVING_ARTICLES), QString(), QString(), kOptionAutomaticDownloadClose);
  // The panes ready what the run reads first (a list's hits not loaded yet
  // load on a worker); the run goes on from their answer.
  PrepareOutputThen(
      panes, chosen.parts & offer, chosen, progress,
      [this, panes, offer, chosen, progress] { FinishSaveAs(panes, offer, chosen, progress); },
      [] { AppServices().HideProgress(); });
}

// Calls go or stop at most once, possibly before it returns. Both are copied into the list's
// callback, because the answer may come long after this call has ended.
void CFMViewBase::PrepareOutputThen(const CViewOutputPanes& panes, DWORD parts, const COutputOptions& options,
                                    IOutputProgress* progress, std::function<void()> go, std::function<void()> stop) {
  IOutputPane* list = OutputOf(panes.list);
  if (!list) {
    // With no list there is nothing to wait for, so go runs directly and the flag stays untouched.
    go();
    return;
  }
  // The panes of the run, watched: one that went meanwhile ends it.
  const std::array<CFMDialogBase*, 5> asked{panes.list, panes.text, panes.visualisation, panes.entity, panes.extraFeatures};
  std::array<QPointer<CFMDialogBase>, 5> held;
  std::copy(asked.begin(), asked.end(), held.begin());
  const QPointer<CFMViewBase> self(this);
  // Shared because the callback is made before the timer exists and may outlive this function: it
  // finds the timer through watch, and this function learns through answered of a reply given
  // during the call.
  auto watch = std::make_shared<QPointer<QTimer>>();
  auto answered = std::make_shared<bool>(false);
  // Set before the call, since the list may answer inside it. Set afterwards, it would overwrite
  // the callback's false and block later saves.
  m_outputPreparing = true;
  list->PrepareOutput(parts, options, [self, asked, held, watch, answered, go, stop](bool ready) {
    // A second answer is ignored, so the run cannot be written twice.
    if (std::exchange(*answered, true)) return;
    if (*watch) (*watch)->deleteLater();
    if (!self) {
      AppServices().HideProgress(); // the view went: nothing of the run is left to show
      return;
    }
    // Cleared before go or stop, so the view no longer counts as preparing when they run.
    self->m_outputPreparing = false;
    bool gone = false;
    // A pane counts as gone when its pointer was set at the start and its QPointer has since
    // become null. A pane that was null from the start does not end the run.
    for (std::size_t i = 0; i < asked.size(); ++i) gone = gone || (asked[i] && !held[i]);
    if (ready && !gone) go();
    else stop();
  });
  // Already answered within the call: a timer started now would have nobody left to delete it
  // before the view goes.
  if (*answered) return;
  // The progress window's Cancel, heard while the load runs (the window
  // only says it was pressed).
  auto* timer = new QTimer(this);
  *watch = timer;
  const QPointer<CFMDialogBase> pane(panes.list);
  connect(timer, &QTimer::timeout, this, [progress, pane, timer] {
    if (!progress || !progress->IsCancelled()) return;
    // Stopped first, so the cancel is passed on once. The run itself ends through the list's
    // answer, not here.
    timer->stop();
    if (IOutputPane* output = pane ? OutputOf(pane) : nullptr) output->CancelOutputPreparation();
  });
  timer->start(50);
}

void CFMViewBase::FinishSaveAs(const CViewOutputPanes& panes, DWORD offer, COutputOptions chosen, IOutputProgress* progress) {
  IAppServices& app = AppServices();
  auto cancelled = [&] { return progress && progress->IsCancelled(); };
  // Every part gets the same run through chosen.run and writes into one document; Finish follows
  // the last part, and its errors join those of the panes.
  const auto run = std::make_shared<COutputRun>(true);
  chosen.run = run;
  QStringList errors = WriteOutput(panes, chosen.parts & offer, chosen);
  errors += run->Finish();
  const QString pictures = run->FailedPicturesReport();
  if (!errors.isEmpty()) {
    // Hidden before the message box, so the progress window does not stand beside a modal report.
    app.HideProgress();
    QString report = errors.join(QLatin1Char('\n')) + QLatin1Char('\n') + chosen.targetPath;
    if (!pictures.isEmpty()) report += QStringLiteral("\n\n") + pictures;
    zui::messageBox(this, report, {}, MB_ICONWARNING);
    return;
  }
  if (!pictures.isEmpty()) zui::messageBox(this, pictures, {}, MB_ICONWARNING); // once for the whole run
  // The progress window stays and shows the finished file unless the run was cancelled or the
  // setting asks for it to close by itself.
  if (!cancelled() && !FrameServices().GetBool(kOptionAutomaticDownloadClose)) {
    app.ShowProgressFile(QFileInfo(chosen.targetPath).absoluteFilePath());
    return;
  }
  app.HideProgress();
}
