// The view's print run: the parts its panes offer, the program's print
// dialog (or none for quick print), then one job of the panes' printouts,
// printed or previewed from one pagination.
#include "View/FMViewBase.h"

#include "Dialogs/PrintDialogs.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "HitList/Shared/TrefferSource.h"
#include "app/procedures/AppThreads.h"
#include "Output/BackgroundWork.h"
#include "Output/HtmlBatchPages.h"
#include "Output/HtmlPrintBatch.h"
#include "Output/OutputServices.h"
#include "Output/PrintJob.h"
#include "View/ViewAttachmentKinds.h"
#include "uikit/AppThreadPost.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QPointer>
#include <QTimer>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The direct print's gathering runs on the program's thread table, which
// logout and exit wait for (tests without one: a thread of its own).
bool StartOnProgramThreads(std::function<void()> body) {
  CAppThreadHandler* threads = HitListThreads();
  if (!threads) return StartBackgroundWork(std::move(body));
  return threads->AddReleasedThread(ReleasedOnAppThread(std::move(body)), false, kThreadHitOutput) != 0;
}

constexpr UINT IDS_PRINTING_ARTICLES = 417, IDS_PRINTING = 19, IDS_INITIALISING = 20, IDS_PRINTER_UNUSABLE = 668,
              IDS_NOTHING_TO_PRINT = 26202;
constexpr DWORD kAllPrintParts = kPartMessage | kPartTitleList | kPartHitMessages | kPartVisualisation | kPartEntities;

CFMViewBase::PrintDialogRunner& PrintDialogRunnerHook() {
  static CFMViewBase::PrintDialogRunner runner;
  return runner;
}

CFMViewBase::PreviewRunner& PreviewRunnerHook() {
  static CFMViewBase::PreviewRunner runner;
  return runner;
}

IOutputPane* OutputPaneOf(CFMDialogBase* pane) { return dynamic_cast<IOutputPane*>(pane); }

// The choices of the print dialog on the view's print options.
void TakeChoices(COutputOptions& run, const COutputOptions& chosen, DWORD offer) {
  run.parts = chosen.parts & offer;
  run.SPOption = chosen.SPOption;
  run.TextSelection = chosen.TextSelection;
  run.TLSelection = chosen.TLSelection;
  run.Hilight = chosen.Hilight;
  run.Bold = chosen.Bold;
  run.MetaSection = chosen.MetaSection;
  run.SinglePicture = chosen.SinglePicture;
  run.Inhaltsverzeichnis = chosen.Inhaltsverzeichnis;
  run.ImageKinds = chosen.ImageKinds;
  // The view the options name (the one a pane shows): the stored one is an earlier run's.
  if (!chosen.VisType.IsEmpty()) run.VisType = chosen.VisType;
}

// A print asked for by one pane prints that pane's part alone: the text its
// message, the visualisation panes their view; any other pane the hits'
// messages.
DWORD PartsOfPrintPane(const CFMDialogBase* pane, const CViewOutputPanes& panes, DWORD offer) {
  if (pane == panes.text) return kPartMessage;
  if (!pane) return kPartHitMessages;
  if (panes.fromExtraFeatures && pane == panes.extraFeatures) return offer & (kPartVisualisation | kPartEntities);
  if (!panes.fromExtraFeatures && pane == panes.visualisation) return offer & kPartVisualisation;
  if (!panes.fromExtraFeatures && pane == panes.entity) return offer & kPartEntities;
  return kPartHitMessages;
}

} // namespace

struct CFMViewBase::CPrintRun {
  COutputOptions options, chosen;
  DWORD offer = 0;
  bool preview = false;
  QPointer<CFMDialogBase> printPane;
  CViewOutputPanes panes;
};

bool CFMViewBase::PrintDirectFromPanes(const CPrintDirectRequest& request) {
  m_directResult = PrintResult::Nothing;
  CViewOutputPanes panes;
  if (!GetOutputPanes(panes)) return false;
  CFMDialogBase* pane = nullptr;
  if (request.options.parts & kPartMessage) {
    pane = panes.text;
  } else {
    pane = request.pane ? request.pane.data() : GetPrintPane();
    if (!pane) pane = GetFocusPane();
    if (pane != panes.list && pane != panes.text) pane = nullptr;
  }
  IOutputPane* output = OutputPaneOf(pane);
  IOutputPane::DirectPrintGather gather = output ? output->GetDirectPrintGather(request.options, request.copies) : nullptr;
  AppServices().TimestampLog(QStringLiteral("Direct print of parts %1 from %2: %3")
                                 .arg(request.options.parts)
                                 .arg(pane == panes.text ? u"the text"_qs : pane ? u"the list"_qs : u"no pane"_qs)
                                 .arg(gather ? u"gathering"_qs : u"nothing to print"_qs));
  if (!gather) return false;
  // The hits' texts are read on a worker (they may have to come from the
  // server); the pages print from its answer, posted back to this view with
  // the gathering's number. The progress window's Cancel, a newer gathering
  // or the view gone drop that answer; the worker is told to stop.
  struct Gathering {
    std::atomic<bool> stop{false};
  };
  auto state = std::make_shared<Gathering>();
  const quint64 generation = ++m_directGeneration;
  const QPointer<CFMViewBase> self(this);
  std::function<void()> body = [state, gather = std::move(gather), self, generation, request]() mutable {
    auto make = std::make_shared<std::optional<IOutputPane::DirectPrintMaker>>();
    try {
      *make = gather(state->stop);
    } catch (...) {
      make->reset(); // a gathering that failed prints nothing
    }
    gather = nullptr; // what it held goes on the application's thread, with the rest
    zui::postToAppThread([self, generation, request, make] {
      if (self) self->DirectPagesGathered(generation, request, make->has_value() ? **make : nullptr);
      else AppServices().HideProgress(); // the view went: nothing of the run is left to show
    });
  };
  if (!StartOnProgramThreads(std::move(body))) return false;
  m_outputPreparing = true;
  IOutputProgress* gathering = AppServices().ShowProgress(
      zui::loadString(IDS_PRINTING_ARTICLES), zui::loadString(IDS_PRINTING), zui::loadString(IDS_INITIALISING));
  auto* watch = new QTimer(this);
  m_directWatch = watch;
  connect(watch, &QTimer::timeout, this, [this, gathering, state, generation, watch] {
    if (generation != m_directGeneration) {
      watch->deleteLater();
      return;
    }
    if (!gathering || !gathering->IsCancelled()) return;
    // Cancel: the gathering's answer is dropped and the worker stops.
    watch->deleteLater();
    state->stop = true;
    ++m_directGeneration;
    EndDirectPrint(PrintResult::Nothing);
  });
  // The watch goes with the run or with the view: either way the gathering need not go on.
  connect(watch, &QObject::destroyed, [state] { state->stop = true; });
  watch->start(50);
  return true;
}

void CFMViewBase::DirectPagesGathered(quint64 generation, const CPrintDirectRequest& request,
                                      std::function<std::shared_ptr<IPrintable>()> make) {
  if (generation != m_directGeneration) return; // cancelled or overtaken
  ++m_directGeneration;
  if (m_directWatch) m_directWatch->deleteLater();
  AppServices().HideProgress();
  std::shared_ptr<IPrintable> pages = make ? make() : nullptr;
  if (!pages) {
    EndDirectPrint(PrintResult::Nothing);
    return;
  }
  COutputOptions run;
  run.printRun = 1;
  CPrintJob job(run, {pages});
  QPrinter& printer = Printer();
  if (!request.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
    printer.setPrinterName(request.printerName);
  if (!request.preview)
    if (const auto* batchPages = dynamic_cast<const CHtmlBatchPages*>(pages.get())) {
      PrintHtmlBatch(*batchPages);
      return;
    }
  if (request.preview) {
    const QPointer<CFMViewBase> self(this);
    const auto& runner = PreviewRunnerHook();
    const PrintResult result = runner ? runner(job, printer) : job.Preview(printer, this, PreviewPrintReady());
    if (!self) return; // the preview's own loop outlived the view
    m_directPrint = true; // printing from the preview asks no dialog again
    EndDirectPrint(result);
    return;
  }
  // The pages repeat each message as often as copies were asked for.
  const int copies = printer.copyCount();
  printer.setCopyCount(1);
  IAppServices& app = AppServices();
  IOutputProgress* progress = app.ShowProgress(zui::loadString(IDS_PRINTING_ARTICLES), zui::loadString(IDS_PRINTING),
                                               zui::loadString(IDS_INITIALISING));
  const PrintResult result = job.Print(printer, [&](int page, int pages) {
    if (!progress) return false;
    progress->SetTextAndPosition(QStringLiteral("%1 / %2").arg(page).arg(pages), page * 100 / pages);
    return progress->IsCancelled();
  });
  app.HideProgress();
  printer.setCopyCount(copies);
  EndDirectPrint(result);
}

void CFMViewBase::PrintHtmlBatch(const CHtmlBatchPages& pages) {
  if (pages.Documents().empty()) {
    EndDirectPrint(PrintResult::Nothing);
    return;
  }
  QPrinter& chosen = Printer();
  const bool pdf = chosen.outputFormat() == QPrinter::PdfFormat;
  const int count = static_cast<int>(pages.Documents().size());
  // The PDF entry writes the one file the run named, so its documents go as
  // one run there whatever the setting says.
  const bool oneRun = HtmlPrintsQueued() || pdf;
  // No second run starts while one prints (the view's runs wait for their
  // end), so each batch is new, its documents counted from 1.
  m_htmlBatch = MakeHtmlPrintBatch(pages.Frame(), oneRun);
  SharedHtmlDocumentCounter() = 1;
  CHtmlPrintBatch& batch = *m_htmlBatch;
  // The print dialog of the run was shown already: the batch asks none.
  batch.prompt = false;
  batch.printer = pdf ? QString() : chosen.printerName();
  batch.Queue().preparePrinter = [pdf, file = chosen.outputFileName()](QPrinter& printer) {
    if (!pdf) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
  };
  const QPointer<CFMViewBase> self(this);
  batch.done = [self, count](const HtmlPrintBatchResult& result) {
    if (!self) return;
    AppServices().TimestampLog(QStringLiteral("HTML print batch done: %1 of %2 printed%3")
                                   .arg(result.printed)
                                   .arg(count)
                                   .arg(result.errors.isEmpty() ? QString() : u"; "_qs + result.errors.join(u"; "_qs)));
    // Told on a later turn: the batch may be let go of then.
    QTimer::singleShot(0, self, [self, result] {
      if (!self) return;
      // A printer failure has its own box; a document without a page is no failure but still unprinted.
      if (result.errors.isEmpty() && !result.nothingToPrint.empty()) {
        QStringList numbers;
        for (const int number : result.nothingToPrint) numbers << QString::number(number);
        zui::messageBox(self, zui::loadString(IDS_NOTHING_TO_PRINT).arg(numbers.join(u", "_qs)), {},
                        MB_OK | MB_ICONINFORMATION);
        if (!self) return;
      }
      self->EndDirectPrint(!result.errors.isEmpty() ? PrintResult::Failed
                           : result.printed > 0     ? PrintResult::Printed
                                                    : PrintResult::Nothing);
    });
  };
  AppServices().TimestampLog(QStringLiteral("HTML print batch of %1 documents%2")
                                 .arg(count)
                                 .arg(oneRun ? u" as one run"_qs : u", each printed at once"_qs));
  batch.Print(pages.Documents());
}

void CFMViewBase::EndDirectPrint(PrintResult result) {
  m_outputPreparing = false;
  m_directResult = result;
  AppServices().HideProgress();
  RestoreDocTitle();
  if (result == PrintResult::Failed) zui::messageBox(this, zui::loadString(IDS_PRINTER_UNUSABLE), {}, MB_OK | MB_ICONERROR);
  if (m_directPane) m_directPane->setFocus();
  if (std::function<void(PrintResult)> ended = std::exchange(m_directEnded, nullptr)) ended(result);
}

std::function<bool(QPrinter&)> CFMViewBase::PreviewPrintReady() {
  return [this](QPrinter& printer) { return NamePdfFile(this, printer); };
}

void CFMViewBase::SetPrintDialogRunner(PrintDialogRunner runner) { PrintDialogRunnerHook() = std::move(runner); }
void CFMViewBase::SetPreviewRunner(PreviewRunner runner) { PreviewRunnerHook() = std::move(runner); }

QPrinter& CFMViewBase::Printer() {
  if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *m_printer;
}

QString CFMViewBase::PrintedTitle(const QString& title) {
  static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+\\.\\s*"));
  QString printed = title;
  return printed.remove(number);
}

QString CFMViewBase::PrintedSubTitle(const QString& subTitle) {
  const qsizetype prefix = subTitle.indexOf(QStringLiteral(". "));
  return prefix >= 0 && prefix <= 2 ? subTitle.mid(prefix + 2) : subTitle;
}

bool CFMViewBase::PrintPane(CFMDialogBase* pane) {
  if (!pane) return false;
  const QPointer<CFMDialogBase> asked(pane);
  QTimer::singleShot(0, this, [this, asked] {
    if (!asked) return; // the pane went before its print could begin
    const QPointer<CFMDialogBase> before = std::exchange(m_paneToPrint, asked);
    const bool fromPane = std::exchange(m_printFromPane, true);
    // As the menu's print: the dialog comes, whatever a quick print or a preview left set.
    m_directPrint = false;
    Print(PrintCommand::Print);
    m_paneToPrint = before;
    m_printFromPane = fromPane;
  });
  return true;
}

PrintResult CFMViewBase::Print(PrintCommand command) {
  if (m_outputPreparing) return PrintResult::Nothing; // the run before still loads its hits
  CFMDialogBase* pane = m_paneToPrint ? m_paneToPrint.data() : GetPrintPane();
  if (!pane) pane = GetFocusPane();
  if (!pane) return PrintResult::Nothing;
  // The print dialog and the preview run event loops of their own. A tab
  // activated meanwhile (a posted activation, an alarm) rebuilds the layout
  // and deletes the panes this run was asked for: it then prints nothing.
  const QPointer<CFMDialogBase> printPane(pane);
  const bool direct = std::exchange(m_directPrint, false) && command == PrintCommand::Print;
  IAppServices& app = AppServices();
  IOutputProgress* progress = app.ShowProgress(zui::loadString(IDS_PRINTING_ARTICLES), zui::loadString(IDS_PRINTING),
                                               zui::loadString(IDS_INITIALISING));
  auto cancelled = [&] { return progress && progress->IsCancelled(); };
  auto finish = [&](PrintResult result) {
    app.HideProgress();
    RestoreDocTitle();
    if (result == PrintResult::Failed) zui::messageBox(this, zui::loadString(IDS_PRINTER_UNUSABLE), {}, MB_OK | MB_ICONERROR);
    if (printPane) printPane->setFocus();
    return result;
  };

  // What the panes offer, on the stored print options.
  COutputOptions options;
  app.GetSaveOptions(1, options);
  options.printRun = 1;
  if (!m_previewOptionsLoaded) {
    m_previewOptions = options;
    m_previewOptionsLoaded = true;
  }
  CViewOutputPanes panes;
  GetOutputPanes(panes);
  const std::array<CFMDialogBase*, 5> asked{panes.list, panes.text, panes.visualisation, panes.entity,
                                           panes.extraFeatures};
  std::array<QPointer<CFMDialogBase>, 5> held;
  std::copy(asked.begin(), asked.end(), held.begin());
  auto panesGone = [&] {
    if (!printPane) return true;
    for (std::size_t i = 0; i < asked.size(); ++i)
      if (asked[i] && !held[i]) return true;
    return false;
  };
  DWORD offer = cancelled() ? 0 : CollectOutputParts(panes, kAllPrintParts);
  if (m_printFromPane) offer = PartsOfPrintPane(pane, panes, offer);
  options.texts = GetOutputTexts(-1);
  options.parts = offer;
  const bool usePreviewChoice = command == PrintCommand::Print || command == PrintCommand::Preview;
  COutputOptions dialogChoice = usePreviewChoice ? m_previewOptions : options;
  dialogChoice.parts = m_printFromPane ? offer : ChooseParts(dialogChoice.SPOption, offer);
  // The pane's view is chosen, not the one an earlier run stored.
  if (m_printFromPane && offer) AddOutputOffers(panes, offer, dialogChoice, true);
  if (!offer || cancelled()) return finish(PrintResult::Nothing);
  app.HideProgress();
  if (m_titleSink) m_titleSink(GetPrintJobTitle(m_savedTitle));

  // The dialog: what is printed, on which printer, and whether as a preview.
  COutputOptions chosen = dialogChoice;
  bool preview = command == PrintCommand::Preview;
  if (!direct && !preview) {
    bool previewAsked = false;
    if (const auto& runner = PrintDialogRunnerHook()) {
      if (!runner(Printer(), offer, chosen, previewAsked)) return finish(PrintResult::Nothing);
    } else {
      // Every area the panes offer can be chosen; the stored one comes chosen.
      COutputOptions offered = chosen;
      offered.parts = offer;
      AddOutputOffers(panes, offer, offered, true);
      CZavPrintDlg dialog(&Printer(), chosen.parts, offered, m_printFromPane, this);
      dialog.onCancel = [this] { RestoreDocTitle(); };
      // As in the save dialog, the hit list tells the story variants of selected or pinned titles.
      // The attachment kinds the pane lists are read on a worker as well.
      if (CFileOptionsDlg* pane = dialog.OptionsPane()) {
        pane->SetStoryVariantSource(StoryVariantSourceOf(panes));
        pane->SetAttachmentKindSource(MakeViewAttachmentKinds(panes, true));
      }
      if (dialog.exec() != QDialog::Accepted) return finish(PrintResult::Nothing);
      chosen = dialog.GetOutputOptions();
      previewAsked = dialog.PreviewRequested();
    }
    if (command == PrintCommand::Setup) {
      m_previewOptions = chosen;
      return finish(PrintResult::Nothing);
    }
    if (previewAsked) {
      m_previewOptions = chosen;
      preview = true;
    }
  }
  if (panesGone()) return finish(PrintResult::Nothing);
  // Without the dialog (quick print, the print after a preview) the PDF
  // entry still needs its file: one kept from an earlier run is not
  // overwritten unasked.
  if (direct && !preview && !NamePdfFile(this, Printer())) return finish(PrintResult::Nothing);
  if (m_outputPreparing) return finish(PrintResult::Nothing); // a run before this one still loads its hits

  // The panes ready what the run reads first (a list's hits not loaded yet
  // load on a worker, the progress window's Cancel heard); the run goes on
  // from their answer, here at once when nothing was missing.
  auto run = std::make_shared<CPrintRun>();
  run->options = options;
  run->chosen = chosen;
  run->offer = offer;
  run->preview = preview;
  run->printPane = printPane;
  run->panes = panes;
  progress = app.ShowProgress(zui::loadString(IDS_PRINTING_ARTICLES), zui::loadString(IDS_PRINTING),
                              zui::loadString(IDS_INITIALISING));
  auto result = std::make_shared<std::optional<PrintResult>>();
  const QPointer<CFMViewBase> self(this);
  PrepareOutputThen(
      panes, chosen.parts & offer, chosen, progress,
      [self, run, result] {
        if (self) *result = self->PrintPrepared(*run);
      },
      [self, printPane] {
        AppServices().HideProgress();
        if (!self) return;
        self->RestoreDocTitle();
        if (printPane) printPane->setFocus();
      });
  return result->value_or(PrintResult::Nothing);
}

PrintResult CFMViewBase::PrintPrepared(const CPrintRun& run) {
  IAppServices& app = AppServices();
  COutputOptions options = run.options;
  COutputOptions chosen = run.chosen;
  const DWORD offer = run.offer;
  const bool preview = run.preview;
  const QPointer<CFMDialogBase> printPane = run.printPane;
  const CViewOutputPanes& panes = run.panes;
  IOutputProgress* progress = nullptr;
  auto cancelled = [&] { return progress && progress->IsCancelled(); };
  auto finish = [&](PrintResult result) {
    app.HideProgress();
    RestoreDocTitle();
    if (result == PrintResult::Failed) zui::messageBox(this, zui::loadString(IDS_PRINTER_UNUSABLE), {}, MB_OK | MB_ICONERROR);
    if (printPane) printPane->setFocus();
    return result;
  };

  if (FrameServices().GetEdition() == QLatin1String("Kiv") && (chosen.parts & (kPartMessage | kPartHitMessages))) {
    // The edition prints messages as the service's pages, on the printer
    // chosen for this run; a preview shows those pages.
    CPrintDirectRequest request;
    request.printerName = Printer().printerName();
    request.copies = std::max(1, Printer().copyCount());
    request.options = chosen;
    request.preview = preview;
    request.pane = printPane;
    app.HideProgress();
    // The pages are gathered on a worker and print from its posted answer,
    // which ends the run (the title, the focus, a failure's box).
    m_directPane = printPane;
    if (PrintDirect(request) && m_outputPreparing) return PrintResult::Nothing;
    return finish(m_directResult);
  }

  // Beginning: the run's options, its templates and titles, the panes' printouts.
  TakeChoices(options, chosen, offer);
  if (!options.parts) return finish(PrintResult::Nothing);
  progress = app.ShowProgress(zui::loadString(IDS_PRINTING_ARTICLES), zui::loadString(IDS_PRINTING),
                              zui::loadString(IDS_INITIALISING));
  options.headerTemplate.value = CString(app.GetPrintTemplate(false).toStdU16String());
  options.footerTemplate.value = CString(app.GetPrintTemplate(true).toStdU16String());
  options.searchTitle = CString(PrintedTitle(QString::fromStdU16String(GetPrintTitle().str())).toStdU16String());
  options.templateTitle = CString(PrintedSubTitle(QString::fromStdU16String(GetPrintSubTitle().str())).toStdU16String());
  options.userName = CString(app.GetUserName().toStdU16String());
  std::vector<std::shared_ptr<IPrintable>> parts;
  auto ask = [&](CFMDialogBase* owner, DWORD bits) {
    IOutputPane* output = OutputPaneOf(owner);
    for (DWORD bit = 1; bit <= kPartEntities; bit <<= 1)
      if ((options.parts & bits & bit) && output)
        if (std::shared_ptr<IPrintable> job = output->GetPrintJob(bit, options)) parts.push_back(std::move(job));
  };
  ask(panes.text, kPartMessage);
  ask(panes.list, kPartTitleList | kPartHitMessages);
  if (panes.fromExtraFeatures) {
    ask(panes.extraFeatures, kPartVisualisation | kPartEntities);
  } else {
    ask(panes.visualisation, kPartVisualisation);
    ask(panes.entity, kPartEntities);
  }
  if (cancelled() || parts.empty()) return finish(PrintResult::Nothing);
  CPrintJob job(options, std::move(parts));
  PrintResult result;
  if (preview) {
    app.HideProgress();
    const auto& runner = PreviewRunnerHook();
    result = runner ? runner(job, Printer()) : job.Preview(Printer(), this, PreviewPrintReady());
    // Printing from the preview shows no dialog again.
    m_directPrint = true;
  } else {
    // The layout of many messages comes before the first page: Cancel is heard meanwhile too.
    job.SetLayoutCancel(cancelled);
    job.SetLayoutProgress([&](const QString& text, int percent) {
      if (progress) progress->SetTextAndPosition(text, percent);
    });
    result = job.Print(Printer(), [&](int page, int pages) {
      if (progress) progress->SetTextAndPosition(QStringLiteral("%1 / %2").arg(page).arg(pages), page * 100 / pages);
      return cancelled();
    });
  }
  return finish(result);
}
