/*
 * Shows a PDF with paging buttons and a toolbar, and leads on to the neighbouring attachment or to
 * another hit of the list that has a PDF. OpenPdf is the way in for all of these: a fresh call
 * begins a new history, a step continues the old one. Sibling panes are looked up at each use and
 * may be absent. Dialogs, downloads and list callbacks let other events run, so code after them
 * checks a QPointer to the control, and a generation number where a newer command or refresh may
 * have overtaken it.
 */
#include "PdfViewer/DlgPdfViewerControl.h"

#include "CommandBars/RightToolBar.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"
#include "Output/OutputServices.h"
#include "PdfViewer/PdfGeometry.h"
#include "PdfViewer/PdfPasswordDlg.h"
#include "PdfViewer/PdfPrint.h"
#include "PdfViewer/PdfThread.h"
#include "PdfViewer/PdfViewerResources.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTimerEvent>

#include <memory>

namespace {

constexpr UINT kStringPrintError = 73;
constexpr UINT kStringNotDetermined = 691;
constexpr UINT kStringEndOfList = 692;
constexpr UINT kStringProgressCaption = 693;
constexpr UINT kStringProgressText = 694;
constexpr UINT kStringElapsed = 695;
constexpr UINT kStringBack = 598, kStringPreviousPage = 596, kStringNextPage = 597;
constexpr UINT kStringOpenError = 930;
constexpr UINT kStringStillDrawing = 22124;
constexpr int kNonInteractiveSteps = 30;
constexpr int kProgressAfterMs = 4000;
constexpr int kArticleWaitPollMs = 100; // how often a waiting article command looks at its Cancel

// Gives null for a null object and for one that does not offer IZavTreffer.
CComPtr<IZavTreffer> HitOf(IUnknown* object) {
  CComPtr<IZavTreffer> hit;
  if (object) object->QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(&hit));
  return hit;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const QString& tip, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(tip);
  // A click on a button must not take the keys away from the page. Layout relies on the fixed size
  // below for its gaps.
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(36, 36);
  return button;
}

} // namespace

CDlgPdfViewerControl::CDlgPdfViewerControl(QWidget* parent)
    : QWidget(parent), m_router(std::make_unique<zui::CommandRouter>(this)) {
  RegisterPdfViewerResources();
  setObjectName(QStringLiteral("PdfViewerControl"));
  // Commands of this router reach the control alone; SendToMainView is the way to the window's
  // router.
  m_router->setChain([this] { return std::vector<zui::CommandTarget*>{this}; });
  m_page = new CPDFCtrl(this);
  m_page->SetZoomLimits(kPdfMinZoom, kPdfMaxZoom);
  m_page->SetPasswordPrompt([this](QString& password) { return CPdfPasswordDlg::Ask(this, password); });
  m_page->SetErrorHandler([this](const QString& text) { ShowMessage(kStringOpenError, text, MB_ICONERROR); });
  m_back = MakeButton(this, QStringLiteral("<"), zui::loadString(kStringBack), "PdfBack");
  m_previous = MakeButton(this, QStringLiteral("<"), zui::loadString(kStringPreviousPage), "PdfPreviousPage");
  m_next = MakeButton(this, QStringLiteral(">"), zui::loadString(kStringNextPage), "PdfNextPage");
  connect(m_back, &QPushButton::clicked, this, [this] { SendToMainView(pdfcmd::Back); });
  connect(m_previous, &QPushButton::clicked, this, [this] { OnPreviousPage(); });
  connect(m_next, &QPushButton::clicked, this, [this] { OnNextPage(); });

  m_toolBar = new CRightToolBar(this);
  m_toolBar->setOrientation(Qt::Vertical);
  m_toolBar->setParent(this);
  // The toolbar resource sets the order: id 0 is a separator, the slider id becomes a widget, and
  // the other ids become router actions.
  for (const zui::ToolbarButton& button : zui::toolbarButtons(pdfcmd::ToolbarId)) {
    if (button.id == 0) {
      m_toolBar->addSeparator();
    } else if (button.id == pdfcmd::ZoomSlider) {
      m_slider = new QSlider(Qt::Vertical, m_toolBar);
      m_slider->setObjectName(QStringLiteral("PdfZoomSlider"));
      m_slider->setRange(static_cast<int>(kPdfMinZoom), static_cast<int>(kPdfMaxZoom));
      m_slider->setValue(100);
      m_slider->setFixedHeight(150);
      m_slider->setToolTip(zui::commandResource(pdfcmd::ZoomSlider).tooltip);
      m_toolBar->addWidget(m_slider);
      connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // Compares whole numbers, so a page at zoom 87.5 is not cut to 87 when the slider arrives
        // at 87.
        if (value != static_cast<int>(m_page->Zoom())) m_page->SetZoom(value);
        m_page->setFocus();
      });
    } else {
      QAction* action = m_router->action(button.id);
      action->setShortcuts({}); // the keys are the main window's
      m_toolBar->addAction(action);
    }
  }
  m_toolBar->RecalcLayout();
  connect(m_page, &CPDFCtrl::zoomChanged, this, [this](double zoom) {
    // Unblocked, the slider would run its own handler and move the focus to the page at each zoom.
    // QSignalBlocker accepts null, so a toolbar without a slider works too.
    const QSignalBlocker block(m_slider);
    if (m_slider) m_slider->setValue(static_cast<int>(zoom));
    m_router->updateActions();
  });
  connect(m_page, &CPDFCtrl::pageChanged, this, [this] { UpdateButtons(); });
  connect(m_page, &CPDFCtrl::documentChanged, this, [this] { UpdateButtons(); });
  UpdateButtons();
}

// The progress window is shown through AppServices and is no child of this control, so it has to
// be hidden explicitly.
CDlgPdfViewerControl::~CDlgPdfViewerControl() { EndArticleProgress(); }

// The box runs a nested event loop in which the control may be destroyed; a caller that goes on to
// use members has to check for that.
void CDlgPdfViewerControl::ShowMessage(UINT stringId, const QString& argument, UINT icon) {
  zui::messageBox(this, zui::FormatText(zui::loadString(stringId), argument), QString(), MB_OK | icon);
}

// If the window's router is the control's own, the command is dropped instead of being run here.
void CDlgPdfViewerControl::SendToMainView(UINT id) {
  if (zui::CommandRouter* router = zui::CommandRouter::forWindow(window()); router && router != m_router.get())
    router->execute(id);
}

// fresh is true for a document handed in by the pane and false for a step from the shown one,
// which keeps the history, the skip setting and the end-of-list marks. True means that the
// document was accepted for reading, not that it is already on screen.
bool CDlgPdfViewerControl::OpenPdf(bool fresh, const QByteArray& document, int attachmentIndex, int page, bool render,
                                   bool pdfChain, const QString& name) {
  m_name = name;
  if (fresh) m_skipIdentical = m_skipIdenticalOption;
  m_pdfChain = pdfChain;
  m_attachment = attachmentIndex;
  // The password dialog and the warning run nested event loops: the pane may
  // be destroyed meanwhile (the program closing), and then nothing of it is touched.
  const QPointer<CDlgPdfViewerControl> alive(this);
  // Taken once the PDF thread reads it; a password or a failure is dealt with when it has.
  const bool opened = m_page->OpenDocument(document, page, render) == PdfOpenResult::Pending;
  if (!alive) return false;
  if (fresh) {
    m_hasListPane = m_frameSet && PaneAs<IListNavigation>(m_frameSet->GetDialog(FrameId::kList));
    if (!m_hasListPane) ShowMessage(kStringNotDetermined, QStringLiteral("pDlgList"), MB_ICONWARNING);
    if (!alive) return false;
    m_history.clear();
    m_nextHit = m_previousHit = -1;
    // An article command still waiting for a hit of the list is overtaken by this document.
    ++m_articleGeneration;
    EndArticleProgress();
  }
  // Must come before the history entry, because it sets m_currentHit, which is stored beside the
  // name.
  RefreshNavigation();
  if (!alive) return false;
  if (opened && !name.isEmpty()) m_history.emplace_back(name, m_currentHit);
  UpdateButtons();
  return opened;
}

bool CDlgPdfViewerControl::ClosePdf() {
  m_page->CloseDocument();
  // With -1 no attachment counts as shown, and a search for the next one starts before the first.
  m_attachment = -1;
  UpdateButtons();
  return true;
}

// Describes the hit at an offset from the selection for FindPdfHit. No list or a refused offset
// gives nullopt, while a hit still loading or a row without a hit object gives a probe without
// attachments. MoveSelection gets false here; StepArticle passes true once it has decided on a
// hit.
std::optional<PdfHitProbe> CDlgPdfViewerControl::ProbeHit(int offset) {
  auto* list = m_frameSet ? PaneAs<IListNavigation>(m_frameSet->GetDialog(FrameId::kList)) : nullptr;
  if (!list) return std::nullopt;
  HitRef object;
  int row = -1;
  bool waiting = false;
  if (!list->MoveSelection(offset, false, object, row, {}, &waiting)) return std::nullopt;
  PdfHitProbe probe;
  probe.loading = waiting;
  const CComPtr<IZavTreffer> hit = HitOf(object.get());
  if (!hit) return probe; // on its way, or no hit object
  LONG count = 0;
  probe.listIndex = row;
  hit->get_m_NrOfAttachments(&count);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavAnhang> attachment;
    CComBSTR typ;
    if (SUCCEEDED(hit->get_m_Attachment(i, &attachment)) && attachment) attachment->get_m_Typ(&typ);
    // Added even if the type could not be read, so that positions here match the attachment
    // indexes of the hit.
    probe.attachments.emplace_back(QString::fromStdU16String(typ.ToString().str()), QString());
  }
  return probe;
}

// Callers pass listDirection 0 for the selected row, 1 with step -1 and 2 with step +1. Only an
// interactive search shows progress and can be cancelled.
PdfHitSearchResult CDlgPdfViewerControl::SearchPdfHit(int start, int step, int listDirection, bool interactive,
                                                      bool messages) {
  PdfHitSearchRequest request;
  request.start = start;
  request.step = step;
  request.currentPdfHit = listDirection == 0 ? -1 : m_currentHit;
  request.skipIdentical = m_skipIdentical;
  request.forSelectedRow = listDirection == 0 && start == 0;
  request.shown = m_history;
  // A refresh has no Cancel, so its searches get a limit of 30 steps; an interactive search passes
  // 0 and relies on keepGoing.
  request.maxSteps = interactive ? 0 : kNonInteractiveSteps;
  auto keepGoing = [&] { return !interactive || ArticleProgressGoesOn(); };
  const PdfHitSearchResult result = FindPdfHit(request, [&](int offset) { return ProbeHit(offset); }, keepGoing);
  if (result.outcome == PdfHitSearchResult::Outcome::EndOfList && start != 0) {
    // That direction has nothing more: its command goes off.
    (step < 0 ? m_nextHit : m_previousHit) = m_currentHit;
    if (messages) ShowMessage(kStringEndOfList, QString(), MB_ICONWARNING);
  } else if (result.outcome == PdfHitSearchResult::Outcome::NoHitObject && messages) {
    ShowMessage(kStringNotDetermined, QStringLiteral("spZavTreffer"), MB_ICONWARNING);
  }
  return result;
}

// Finds the shown hit and its neighbours with a PDF, without messages. The selected row comes
// first, because both neighbour searches pass m_currentHit on and use it as their end mark.
void CDlgPdfViewerControl::RefreshNavigation() {
  auto* list = m_frameSet ? PaneAs<IListNavigation>(m_frameSet->GetDialog(FrameId::kList)) : nullptr;
  if (!list) return;
  // Makes callbacks of earlier refreshes void. If several offsets are loading, the first to arrive
  // starts a new refresh, which raises the number again, so the callbacks left over do nothing.
  const unsigned generation = ++m_refreshGeneration;
  std::vector<int> loading; // offsets whose hits are on their way: the refresh runs again when one is here
  const PdfHitSearchResult current = SearchPdfHit(0, 1, 0, false, false);
  m_currentHit = current.outcome == PdfHitSearchResult::Outcome::Found ? current.listIndex : -1;
  const PdfHitSearchResult next = SearchPdfHit(-1, -1, 1, false, false);
  // Written only for a hit that was found. An end of the list was already marked by SearchPdfHit,
  // and while a hit is loading the former value stays.
  if (next.outcome == PdfHitSearchResult::Outcome::Found) m_nextHit = next.listIndex;
  const PdfHitSearchResult previous = SearchPdfHit(1, 1, 2, false, false);
  if (previous.outcome == PdfHitSearchResult::Outcome::Found) m_previousHit = previous.listIndex;
  for (const PdfHitSearchResult* result : {&current, &next, &previous})
    if (result->outcome == PdfHitSearchResult::Outcome::Loading) loading.push_back(result->offset);
  const QPointer<CDlgPdfViewerControl> alive(this);
  for (int offset : loading) {
    HitRef hit;
    int row = -1;
    list->MoveSelection(offset, false, hit, row, [alive, generation](const HitRef&, int) {
      if (alive && alive->m_refreshGeneration == generation) alive->RefreshNavigation();
    });
  }
  m_router->updateActions();
}

// Without an attachment pane the answer is false, which leaves the article commands enabled.
bool CDlgPdfViewerControl::PricedSeparately() {
  auto* attachments = m_frameSet ? PaneAs<IAttachmentPane>(m_frameSet->GetDialog(FrameId::kAttachment)) : nullptr;
  return attachments && attachments->AttachmentsPricedSeparately();
}

// Opens the nearest PDF attachment of the same hit on the given side. It answers false if there is
// none, if it cannot be fetched, or if the viewer has gone or moved on during the fetch.
bool CDlgPdfViewerControl::OpenNeighbour(int direction) {
  auto* attachments = m_frameSet ? PaneAs<IAttachmentPane>(m_frameSet->GetDialog(FrameId::kAttachment)) : nullptr;
  if (!attachments) return false;
  const int index = attachments->FindPdfAttachment(m_attachment, direction);
  QByteArray data;
  QString name;
  const QPointer<CDlgPdfViewerControl> alive(this);
  const int from = m_attachment;
  if (index < 0 || !attachments->GetPdfAttachment(index, data, name) || !alive) return false;
  // Paged on meanwhile (or another PDF opened): this neighbour is another's.
  if (m_attachment != from) return false;
  return OpenPdf(false, data, index, direction < 0 ? -1 : 0, true, m_pdfChain, name);
}

void CDlgPdfViewerControl::OnPreviousPage() {
  // Pages within the document come first; the previous attachment opens only when the page widget
  // has no page to go back to. UpdateButtons enables the button for the same two cases.
  if (m_page->PreviousPage()) return;
  OpenNeighbour(-1);
}

void CDlgPdfViewerControl::OnNextPage() {
  if (m_page->NextPage()) return;
  OpenNeighbour(+1);
}

// Raising the generation voids an earlier command that still waits, since its callback compares
// the numbers. The clock starts once per command and not per step, so waits for several blocks add
// up towards the 4 seconds after which the progress window appears.
void CDlgPdfViewerControl::OnArticle(int direction) {
  EndArticleProgress();
  m_articleClock.start();
  StepArticle(direction, ++m_articleGeneration);
}

// Called during an interactive search and by the wait timer; false means that the user cancelled.
// Until a window exists the answer is true.
bool CDlgPdfViewerControl::ArticleProgressGoesOn() {
  // A long search (across blocks of hits that load meanwhile) shows the progress window with Cancel.
  if (!m_articleProgress && m_articleClock.isValid() && m_articleClock.elapsed() >= kProgressAfterMs)
    m_articleProgress = AppServices().ShowProgress(zui::loadString(kStringProgressCaption),
                                                   zui::loadString(kStringProgressText),
                                                   zui::FormatText(zui::loadString(kStringElapsed), 0));
  if (!m_articleProgress) return true;
  const int seconds = static_cast<int>(m_articleClock.elapsed() / 1000);
  // Writes at most once a second. EndArticleProgress leaves -1 here, so the first pass always
  // writes: a window opened after 4 seconds changes from 0 to 4 at once, and its position from 0
  // to 1.
  if (seconds != m_articleSeconds) {
    m_articleSeconds = seconds;
    // Covers a hundredth of the distance left to 100, so the bar slows down towards the end and
    // does not reach it, however long the search takes.
    m_articlePosition += (100 - m_articlePosition) / 100;
    m_articleProgress->SetTextAndPosition(zui::FormatText(zui::loadString(kStringElapsed), seconds),
                                          static_cast<int>(m_articlePosition));
  }
  return !m_articleProgress->IsCancelled();
}

void CDlgPdfViewerControl::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_articleWait.timerId()) return QWidget::timerEvent(event);
  // The article command waits for a block of hits: its progress window
  // appears and counts on meanwhile, and its Cancel ends the command at once.
  const unsigned generation = m_articleGeneration;
  const QPointer<CDlgPdfViewerControl> alive(this);
  const bool goesOn = ArticleProgressGoesOn(); // handles waiting events: the viewer may go
  // Nothing is left to do if the control is gone, if a newer command has taken over, or if the
  // user has not cancelled.
  if (!alive || generation != m_articleGeneration || goesOn) return;
  ++m_articleGeneration; // the block, when it comes, resumes nothing
  EndArticleProgress();
  UpdateButtons();
}

// Resets the progress state and may be called when nothing is running. It does not raise
// m_articleGeneration, so a caller that wants to stop a waiting step has to do that as well.
void CDlgPdfViewerControl::EndArticleProgress() {
  m_articleWait.stop();
  if (m_articleProgress) AppServices().HideProgress();
  m_articleProgress = nullptr;
  m_articleSeconds = -1;
  m_articlePosition = 0;
}

// Looks from the selected row in the given direction and opens the first PDF of the hit it finds.
// On a hit that is still loading it leaves a callback with the list and returns; the callback then
// starts the same search again.
void CDlgPdfViewerControl::StepArticle(int direction, unsigned generation) {
  auto* list = m_frameSet ? PaneAs<IListNavigation>(m_frameSet->GetDialog(FrameId::kList)) : nullptr;
  if (!list) {
    EndArticleProgress();
    return;
  }
  const QPointer<CDlgPdfViewerControl> alive(this);
  const PdfHitSearchResult found = SearchPdfHit(direction, direction, direction < 0 ? 1 : 2, true, true);
  if (!alive || generation != m_articleGeneration) return;
  if (found.outcome == PdfHitSearchResult::Outcome::Loading) {
    // The search goes on from the start once the hit it stopped at is here; the window goes on meanwhile.
    // A list that drops the wait (another search in it) ends the command and its progress window.
    struct Wait {
      QPointer<CDlgPdfViewerControl> viewer;
      unsigned generation = 0;
      bool resumed = false;
      // Runs when the last holder of the callback lets go. If the callback was never called, the
      // list has dropped the wait, and the timer and window must end here. After a resume, the new
      // StepArticle looks after them.
      ~Wait() {
        if (!resumed && viewer && viewer->m_articleGeneration == generation) viewer->EndArticleProgress();
      }
    };
    auto wait = std::make_shared<Wait>();
    wait->viewer = alive;
    wait->generation = generation;
    // No search is running during the wait, so the timer has to keep the progress window going and
    // watch its Cancel.
    m_articleWait.start(kArticleWaitPollMs, this);
    HitRef hit;
    int row = -1;
    list->MoveSelection(found.offset, false, hit, row, [wait, direction](const HitRef&, int) {
      wait->resumed = true;
      if (wait->viewer) wait->viewer->m_articleWait.stop();
      if (wait->viewer && wait->viewer->m_articleGeneration == wait->generation)
        wait->viewer->StepArticle(direction, wait->generation);
    });
    return;
  }
  EndArticleProgress();
  if (found.outcome != PdfHitSearchResult::Outcome::Found) {
    UpdateButtons();
    return;
  }
  // No return may stand between this and restoreOverrideCursor. Qt stacks override cursors for the
  // whole application, so the restore is needed even if the viewer has gone.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  HitRef hit;
  int row = -1;
  list->MoveSelection(found.offset, true, hit, row);
  if (auto* attachments = PaneAs<IAttachmentPane>(m_frameSet->GetDialog(FrameId::kAttachment))) {
    // Starting at -1 gives the first PDF of the newly selected hit. If there is none, the old
    // document stays open.
    const int index = attachments->FindPdfAttachment(-1, +1);
    QByteArray data;
    QString name;
    if (index >= 0 && attachments->GetPdfAttachment(index, data, name) && alive)
      OpenPdf(false, data, index, 0, true, m_pdfChain, name);
  }
  QApplication::restoreOverrideCursor();
  if (!alive) return;
  UpdateButtons();
  m_page->setFocus();
}

// Prints the shown page alone, or the shown document together with the hit's other PDF
// attachments. error may be null.
bool CDlgPdfViewerControl::Print(QPrinter& printer, bool onlyCurrent, QString* error) {
  if (!IsDocumentOpen()) return false;
  // Printing reads the documents here; while the PDF thread draws, the PDF
  // module's lock is taken and this thread would wait for it.
  if (pdfthread::Busy()) {
    if (error) *error = zui::loadString(kStringStillDrawing);
    ShowMessage(kStringPrintError, zui::loadString(kStringStillDrawing), MB_ICONINFORMATION);
    return false;
  }
  CPdfSource current;
  const PdfPasswordPrompt ask = [this](QString& password) { return CPdfPasswordDlg::Ask(this, password); };
  // Tries the password the page already holds, so the user is asked only if that does not open the
  // document.
  if (current.Load(m_page->DocumentBytes(), m_page->DocumentPassword()) != IPdfDocument::Error::None &&
      current.Open(m_page->DocumentBytes(), ask) != PdfOpenResult::Opened) {
    if (error) *error = current.ErrorText();
    return false;
  }
  IPdfDocument* shown = &current.Document();
  printer.setDocName(QStringLiteral("Zav PDF"));
  PdfPrintRequest request;
  request.margins = OutputServices().PrintMargins();
  request.copies = std::max(1, printer.copyCount());
  // Owns the opened documents until printing is over, because the request holds only plain
  // pointers to them.
  std::vector<std::unique_ptr<CPdfSource>> others;
  if (onlyCurrent) {
    request.documents = {shown};
    request.onlyPage = m_page->CurrentPage();
  } else {
    std::vector<std::pair<int, QByteArray>> collected;
    auto* attachments = m_frameSet ? PaneAs<IAttachmentPane>(m_frameSet->GetDialog(FrameId::kAttachment)) : nullptr;
    const QPointer<CDlgPdfViewerControl> alive(this);
    // The shown document is not fetched again; the others download behind a
    // progress window. Its Cancel stops the downloads: what had loaded prints.
    if (attachments) attachments->LoadAllPdfAttachments(collected, m_attachment);
    if (!alive) return false;
    if (attachments) {
      bool shownPlaced = false;
      // Puts the shown document at its place in the attachment order: with attachment 2 shown and
      // 0, 1 and 4 collected, the order is 0, 1, shown, 4. If no collected index is higher, it is
      // added after the loop.
      for (const auto& [index, bytes] : collected) {
        if (!shownPlaced && index > m_attachment) {
          request.documents.push_back(shown);
          shownPlaced = true;
        }
        auto source = std::make_unique<CPdfSource>();
        const PdfOpenResult opened = source->Open(bytes, ask);
        // A document that fails is reported and left out while the rest still prints; a result
        // that is neither Opened nor Failed is passed over without a message.
        if (opened == PdfOpenResult::Opened) request.documents.push_back(&source->Document());
        else if (opened == PdfOpenResult::Failed) ShowMessage(kStringOpenError, source->ErrorText(), MB_ICONERROR);
        others.push_back(std::move(source));
      }
      if (!shownPlaced) request.documents.push_back(shown);
    }
    // Without an attachment pane nothing was added above, so the shown document is printed alone.
    if (request.documents.empty()) request.documents = {shown};
  }
  QString why;
  const bool printed = PrintPdfDocuments(printer, request, &why);
  if (!printed) {
    if (error) *error = why;
    ShowMessage(kStringPrintError, why, MB_ICONERROR);
  }
  return printed;
}

void CDlgPdfViewerControl::OnPrint() {
  if (!IsDocumentOpen()) return;
  // Declared before the dialog, which holds its address, so that it is destroyed after it.
  QPrinter printer(QPrinter::HighResolution);
  zui::ModalDialog<QPrintDialog> dialog(&printer, this);
  dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, true);
  dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
  printer.setPrintRange(QPrinter::CurrentPage);
  dialog->setMinMax(1, m_page->PageCount());
  const bool accepted = dialog.Exec() == QDialog::Accepted;
  // The dialog ran a nested event loop; if it did not survive that, nothing more is touched.
  if (dialog.Gone()) return;
  dialog.Discard();
  if (!accepted) return;
  // The current page is the preset; with another range Print also gathers the hit's other PDF
  // attachments.
  Print(printer, printer.printRange() == QPrinter::CurrentPage);
}

// NextArticle goes by -1 and PreviousArticle by +1, the same signs by which SearchPdfHit chooses
// between m_nextHit and m_previousHit. False tells the caller that the id was not handled.
bool CDlgPdfViewerControl::onCommand(UINT id) {
  switch (id) {
    case pdfcmd::NextArticle: OnArticle(-1); return true;
    case pdfcmd::PreviousArticle: OnArticle(+1); return true;
    case pdfcmd::FitPage: m_page->FitPage(); return true;
    case pdfcmd::FitWidth: m_page->FitWidth(); return true;
    case pdfcmd::ZoomIn: m_page->ZoomStep(10); return true;
    case pdfcmd::ZoomOut: m_page->ZoomStep(-10); return true;
    case pdfcmd::PdfChain:
      SendToMainView(pdfcmd::PdfChainOfHit);
      update();
      return true;
    case pdfcmd::PrintPdf: OnPrint(); return true;
    default: return false;
  }
}

// The article commands depend on the list marks and the pricing, not on an open document; a mark
// of -1 means that no end is known and leaves them enabled. Ids without a case of their own follow
// whether a document is open.
bool CDlgPdfViewerControl::onUpdateCommand(zui::CmdUI& ui) {
  const bool open = IsDocumentOpen();
  switch (ui.m_nID) {
    case pdfcmd::NextArticle:
      // Off once the end of the list was reached that way (the neighbour is then the shown hit).
      ui.Enable((m_nextHit < 0 || m_nextHit != m_currentHit) && !PricedSeparately());
      return true;
    case pdfcmd::PreviousArticle:
      ui.Enable((m_previousHit < 0 || m_previousHit != m_currentHit) && !PricedSeparately());
      return true;
    case pdfcmd::ZoomIn: ui.Enable(open && m_page->Zoom() < kPdfMaxZoom); return true;
    case pdfcmd::ZoomOut: ui.Enable(open && m_page->Zoom() > kPdfMinZoom); return true;
    case pdfcmd::PdfChain: ui.Enable(m_pdfChain); return true;
    case pdfcmd::FitPage:
    case pdfcmd::FitWidth:
    case pdfcmd::ZoomSlider:
    case pdfcmd::PrintPdf: ui.Enable(open); return true;
    default: ui.Enable(open); return true;
  }
}

void CDlgPdfViewerControl::UpdateButtons() {
  auto* attachments = m_frameSet ? PaneAs<IAttachmentPane>(m_frameSet->GetDialog(FrameId::kAttachment)) : nullptr;
  const bool open = IsDocumentOpen();
  const bool before = attachments && attachments->FindPdfAttachment(m_attachment, -1) >= 0;
  const bool after = attachments && attachments->FindPdfAttachment(m_attachment, +1) >= 0;
  m_previous->setEnabled((open && m_page->CurrentPage() > 0) || before);
  // Pages count from 0: in a document of 5 pages the last is 4, and 4 + 1 < 5 fails, so the button
  // stays enabled only if another PDF attachment follows.
  m_next->setEnabled((open && m_page->CurrentPage() + 1 < m_page->PageCount()) || after);
  m_back->setEnabled(true);
  if (m_slider) {
    // Setting the value here must not run the slider's handler, which would move the focus to the
    // page.
    const QSignalBlocker block(m_slider);
    m_slider->setEnabled(open);
    m_slider->setValue(static_cast<int>(m_page->Zoom()));
  }
  m_router->updateActions();
}

// Leaves a strip on each side of the page for the buttons. At a width of 800 with a bar of 40, the
// page runs from 62 to 708 and the next button from 720 to 756, so both paging buttons keep 12
// pixels from the page. The lower limit of 10 avoids negative sizes in a very small pane.
void CDlgPdfViewerControl::Layout() {
  const QSize bar = m_toolBar->sizeHint();
  const int barWidth = bar.width();
  m_toolBar->setGeometry(width() - barWidth, 0, barWidth, height());
  const int right = width() - barWidth - 52;
  m_page->setGeometry(62, 10, std::max(10, right - 62), std::max(10, height() - 20));
  m_back->move(10, 15);
  const int middle = (height() - m_previous->height()) / 2;
  // The back button ends at 15 + 36 = 51, so a lower limit of 60 keeps this one below it when the
  // pane is low.
  m_previous->move(14, std::max(60, middle));
  m_next->move(width() - barWidth - 4 - m_next->width(), std::max(60, middle));
}

void CDlgPdfViewerControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CDlgPdfViewerControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(51, 51, 51));
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath frame;
  frame.addRoundedRect(QRectF(m_page->geometry()).adjusted(-3.5, -3.5, 3.5, 3.5), 6, 6);
  painter.setPen(QPen(palette().color(QPalette::Window), 2));
  painter.drawPath(frame);
}
