// The station list's printing: the selection one document per hit, in
// order, with the copies of a hit in a row. The hits are collected and each
// document's text (or mail) read on the station's runner; the document is
// laid out and printed on this thread, and the next one is asked for by a
// posted message, so the window answers between two documents.
#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"

#include "Controls/common/EnumPrinters.h"
#include "Dialogs/PrintDialogs.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/ListCommands.h"
#include "MonitoringStation/Lists/NevoPrintQueue.h"
#include "MonitoringStation/StationJobs.h"
#include "Output/HtmlBatchPages.h"
#include "Output/HtmlPrintBatch.h"
#include "Output/OutputOptions.h"
#include "Output/PrintJob.h"
#include "app/bridges/AppCore.h"
#include "app/settings/ParameterStore.h"
#include "app/settings/UserSettingsStore.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/ValueListTypes.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QPointer>
#include <QPrinter>
#include <QTimer>

#include <map>

namespace {

constexpr int kNevoOptionZavPrinting = 35;  // NEVO_EMAIL_ZAV_PRINTING: 1 prints the selection as one document
constexpr int kOptionPrintMoveToCompleted = 116; // Prefs\NevoPrintMove2Complete
constexpr int kOptionSetRead = 115;         // Prefs\NevoEMailSetRead
constexpr UINT IDS_PRINTER_UNUSABLE = 668;

using CollectedHits = std::vector<CComPtr<IZavTreffer>>;
using PrintDocuments = std::vector<NevoPrintDocument>;

// The program's stored print options, as the program's own printing of a message reads them.
std::shared_ptr<const COutputOptions> StoredPrintOptions() {
  auto options = std::make_shared<COutputOptions>();
  AppServices().GetSaveOptions(1, *options);
  options->printRun = 1;
  return options;
}

} // namespace

int CNevoTrefferListeDlg::ZavPrinting() const {
  if (emailZavPrinting) return emailZavPrinting();
  IAppCore* app = AppCore();
  if (!app) return 0;
  try {
    // The user's own setting, where the options' e-mail page writes it.
    return static_cast<int>(app->UserSettings(0).Get_NevoOption(kNevoOptionZavPrinting));
  } catch (const _com_error&) {
    return 0;
  }
}

int CNevoTrefferListeDlg::GetPrintDocCount() const { return ZavPrinting() == 1 ? -1 : m_printDocCount; }

std::optional<CNevoTrefferListeDlg::PrintSetup> CNevoTrefferListeDlg::ResolvePrintSetup(bool quick,
                                                                                       const PrintSetup* given) {
  QString app;
  if (appPrinter) app = appPrinter();
  else if (IAppCore* zav = AppCore()) app = QString::fromStdU16String(zav->GetPrinterName().str());
  std::optional<PrintSetup> setup;
  if (given) {
    setup = *given;
  } else if (runPrintSetup) {
    setup = runPrintSetup(quick);
  } else if (quick) {
    setup = PrintSetup{};
  } else {
    // The dialog opens on the application's printer; what it chooses is for this run only.
    QPrinter printer(QPrinter::HighResolution);
    NevoReadyPrinter(printer, app, {});
    COutputOptions offer;
    offer.parts = kPartHitMessages;
    CZavPrintDlg dialog(&printer, kPartHitMessages, offer, true, this);
    if (dialog.exec() == QDialog::Accepted) {
      PrintSetup chosen;
      chosen.printer = printer.outputFormat() == QPrinter::PdfFormat ? PdfFilePrinterName() : printer.printerName();
      chosen.copies = std::max(1, printer.copyCount());
      chosen.pdfFile = printer.outputFileName();
      setup = chosen;
    }
  }
  if (!setup) return std::nullopt;
  setup->copies = std::max(1, setup->copies);
  // The desktop's default is only read, as the last choice.
  setup->printer = NevoChosenPrinter(setup->printer, app, PrinterSystem().DefaultPrinter());
  if (setup->printer == PdfFilePrinterName() && setup->pdfFile.isEmpty()) {
    QPrinter named;
    named.setDocName(u"Meldungen"_qs);
    setup->pdfFile = AskPdfFileName(this, ProposedPdfPath(named));
    if (setup->pdfFile.isEmpty()) return std::nullopt;
  }
  return setup;
}

bool CNevoTrefferListeDlg::Print(bool quick) {
  CComPtr<IZavSuche> source = GetHostSuche();
  if (PrintRunning() || !m_jobs || !m_station || !source || !Active() || !HasSelection()) return false;
  std::optional<PrintSetup> setup = ResolvePrintSetup(quick, nullptr);
  if (!setup) return false;
  const NevoSelection selection = CaptureSelection();
  if (selection.Empty()) return false;
  PrintRun run;
  run.generation = ++m_printGeneration;
  run.setup = *setup;
  run.options = printOptions ? printOptions() : StoredPrintOptions();
  run.single = ZavPrinting() == 1;
  m_printRun = std::move(run);
  m_printDocCount = 0;
  CComPtr<IZavNevoConnection> station = m_station;
  const bool posted = AskStation<CollectedHits>(
      *m_jobs, zui::windowId(this), WM_NEVO_PRINT_COLLECTED, m_printGeneration, [station, source, selection] {
        CPollerLockScope lock(station);
        std::map<int, CComPtr<IZavTreffer>> loaded(selection.loaded.begin(), selection.loaded.end());
        CollectedHits hits;
        // In the list's order; the hits no row held yet are fetched here.
        for (const auto& [from, to] : selection.ranges)
          for (int index = from; index <= to; ++index) {
            CComPtr<IZavTreffer> hit;
            if (auto found = loaded.find(index); found != loaded.end()) hit = found->second;
            else zav::com::Check(source->get_m_Treffer(index, 0, &hit));
            if (hit) hits.push_back(hit);
          }
        return hits;
      });
  if (!posted) m_printRun.reset();
  return posted;
}

bool CNevoTrefferListeDlg::HoldsTreffer(IZavTreffer* hit) {
  CComPtr<IZavSuche> source = GetHostSuche();
  LONG held = 0;
  return hit && source && SUCCEEDED(source->IsTrefferInSuche(hit, &held)) && held;
}

bool CNevoTrefferListeDlg::PrintHits(std::vector<CComPtr<IZavTreffer>> hits, const PrintSetup* setup,
                                     std::function<void(const QString& recipient)> completed) {
  std::erase_if(hits, [](const CComPtr<IZavTreffer>& hit) { return !hit; });
  if (PrintRunning() || !m_jobs || !m_station || hits.empty()) return false;
  std::optional<PrintSetup> chosen = ResolvePrintSetup(false, setup);
  if (!chosen) return false;
  PrintRun run;
  run.generation = ++m_printGeneration;
  run.setup = *chosen;
  run.options = printOptions ? printOptions() : StoredPrintOptions();
  run.single = ZavPrinting() == 1;
  run.completed = std::move(completed);
  // The hits are at hand: no collection on the runner.
  const std::vector<CComPtr<IZavTreffer>> order = run.single ? hits : NevoPrintOrder(hits, run.setup.copies);
  run.queue.assign(order.begin(), order.end());
  run.total = run.single ? 1 : static_cast<int>(run.queue.size());
  m_printRun = std::move(run);
  m_printDocCount = 0;
  PrintNext(m_printRun->generation);
  return m_printRun.has_value() || m_printDocCount > 0;
}

NevoSelection CNevoTrefferListeDlg::SelectionOf(const std::vector<CComPtr<IZavTreffer>>& hits) {
  std::map<int, CComPtr<IZavTreffer>> held;
  for (const CComPtr<IZavTreffer>& hit : hits) {
    LONG index = -1;
    if (HoldsTreffer(hit) && SUCCEEDED(hit->get_m_IndexSuche(&index)) && index >= 0) held.emplace(static_cast<int>(index), hit);
  }
  NevoSelection selection;
  for (const auto& [index, hit] : held) {
    if (!selection.ranges.empty() && selection.ranges.back().second + 1 == index) selection.ranges.back().second = index;
    else selection.ranges.emplace_back(index, index);
    selection.loaded.emplace_back(index, hit);
  }
  selection.count = static_cast<int>(held.size());
  if (!held.empty()) selection.firstIndex = held.begin()->first;
  return selection;
}

void CNevoTrefferListeDlg::OnPrintCollected(zui::AppMessage& message) {
  StationResult<CollectedHits>* result = CurrentResult<CollectedHits>(message, m_printGeneration);
  if (!result || !m_printRun) return;
  if (result->Failed()) {
    m_printRun.reset();
    zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  PrintRun& run = *m_printRun;
  const CollectedHits order = run.single ? result->value : NevoPrintOrder(result->value, run.setup.copies);
  run.queue.assign(order.begin(), order.end());
  run.total = run.single ? 1 : static_cast<int>(run.queue.size());
  PrintNext(run.generation);
}

void CNevoTrefferListeDlg::PrintNext(unsigned generation) {
  if (!m_printRun || m_printRun->generation != generation) return;
  PrintRun& run = *m_printRun;
  if (run.queue.empty()) {
    EndPrintRun();
    return;
  }
  CollectedHits hits;
  if (run.single) {
    hits.assign(run.queue.begin(), run.queue.end());
    run.queue.clear();
  } else {
    hits.push_back(run.queue.front());
    run.queue.pop_front();
  }
  const bool mailsAsMails = !run.single;
  std::function<QString(IZavTreffer*)> mailPage = mailPrintPage;
  if (!mailPage && mailsAsMails) {
    trefferTyp type = text;
    if (SUCCEEDED(hits.front()->get_m_Typ(&type)) && type == EMail) {
      // Once a run: settings left unusable are not asked for at each mail again.
      if (!run.programMailPage) {
        IAppCore* app = AppCore();
        auto page = ProgramNevoMailPage(!app || app->Parameters().Get_DWORD(kOptionSetRead) != 0, this);
        // The question's loop may have ended or replaced the run meanwhile.
        if (!m_printRun || m_printRun->generation != generation) return;
        m_printRun->programMailPage = std::move(page);
      }
      mailPage = *m_printRun->programMailPage;
    }
  }
  run.current.assign(hits.begin(), hits.end());
  CComPtr<IZavNevoConnection> station = m_station;
  CComPtr<IZavConnection> connection(Connection());
  // The pictures the document shows come with it from the runner.
  const std::vector<CString> pictures = run.options ? run.options->ImageKinds : std::vector<CString>{};
  const bool posted = m_jobs && AskStation<PrintDocuments>(
      *m_jobs, zui::windowId(this), WM_NEVO_PRINT_DOCUMENT, generation,
      [station, hits, mailsAsMails, mailPage, connection, pictures] {
        CPollerLockScope lock(station);
        PrintDocuments documents;
        for (const CComPtr<IZavTreffer>& hit : hits)
          documents.push_back(GatherNevoPrintDocument(hit, mailsAsMails, mailPage, connection, pictures));
        return documents;
      });
  if (!posted) m_printRun.reset();
}

void CNevoTrefferListeDlg::OnPrintDocument(zui::AppMessage& message) {
  StationResult<PrintDocuments>* result = CurrentResult<PrintDocuments>(message, m_printGeneration);
  if (!result || !m_printRun) return;
  if (result->Failed()) {
    m_printRun.reset();
    zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  PrintRun& run = *m_printRun;
  const unsigned generation = run.generation;
  if (!run.single)
    if (const std::shared_ptr<CHtmlBatchPages> mail = MakeNevoMailBatchPages(result->value)) {
      PrintMailDocument(*mail, result->value.front().title);
      return;
    }
  // A mail without its id prints nothing: the run goes on with the next hit.
  if (std::shared_ptr<IPrintable> part = MakeNevoPrintable(result->value)) {
    QPrinter printer(QPrinter::HighResolution);
    const int document = m_printDocCount + 1;
    NevoReadyPrinter(printer, run.setup.printer, NevoPdfDocumentFile(run.setup.pdfFile, document, run.total));
    // The queue repeats a hit for its copies; the one document of the
    // selection is printed that often by the printer.
    printer.setCopyCount(run.single ? std::max(1, run.setup.copies) : 1);
    printer.setDocName(result->value.front().title);
    COutputOptions options = run.options ? *run.options : COutputOptions{};
    options.printRun = 1;
    CPrintJob job(options, {part});
    if (job.Print(printer) == PrintResult::Failed) {
      m_printRun.reset();
      zui::messageBox(this, zui::loadString(IDS_PRINTER_UNUSABLE), {}, MB_OK | MB_ICONERROR);
      return;
    }
    m_printDocCount = document;
    const PrintDocuments& documents = result->value;
    for (std::size_t i = 0; i < documents.size() && i < run.current.size(); ++i)
      if (!documents[i].skip) run.printed.push_back(run.current[i]);
    if (documentPrinted) documentPrinted(printer, document);
  }
  zui::postAppMessage(zui::windowId(this), WM_NEVO_PRINTNEXT, generation, 0);
}

void CNevoTrefferListeDlg::PrintMailDocument(const CHtmlBatchPages& pages, const QString& title) {
  PrintRun& run = *m_printRun;
  const unsigned generation = run.generation;
  const int document = m_printDocCount + 1;
  const QString chosen = run.setup.printer;
  const QString file = NevoPdfDocumentFile(run.setup.pdfFile, document, run.total);
  m_mailBatch = MakeHtmlPrintBatch(pages.Frame(), true);
  // The header counts the mail as the run's document it is.
  SharedHtmlDocumentCounter() = document;
  CHtmlPrintBatch& batch = *m_mailBatch;
  batch.Queue().preparePrinter = [chosen, file](QPrinter& printer) { NevoReadyPrinter(printer, chosen, file); };
  const QPointer<CNevoTrefferListeDlg> self(this);
  batch.done = [self, generation, document, chosen, file, title](const HtmlPrintBatchResult& result) {
    // Told on a later turn: the batch may be let go of then.
    QTimer::singleShot(0, self, [self, generation, document, chosen, file, title, result] {
      if (!self || !self->m_printRun || self->m_printRun->generation != generation) return;
      if (!result.errors.isEmpty()) {
        self->m_printRun.reset();
        zui::messageBox(self, zui::loadString(IDS_PRINTER_UNUSABLE), {}, MB_OK | MB_ICONERROR);
        return;
      }
      if (result.printed > 0) {
        self->m_printDocCount = document;
        PrintRun& run = *self->m_printRun;
        run.printed.insert(run.printed.end(), run.current.begin(), run.current.end());
        if (self->documentPrinted) {
          QPrinter printed(QPrinter::HighResolution);
          NevoReadyPrinter(printed, chosen, file);
          printed.setDocName(title);
          self->documentPrinted(printed, document);
        }
      }
      zui::postAppMessage(zui::windowId(self), WM_NEVO_PRINTNEXT, generation, 0);
    });
  };
  batch.Print(pages.Documents());
}

void CNevoTrefferListeDlg::EndPrintRun() {
  const QString printer = m_printRun ? m_printRun->setup.printer : QString();
  const bool printed = m_printDocCount > 0;
  std::optional<PrintRun> run = std::move(m_printRun);
  m_printRun.reset();
  // The station's companion printing ([USERTYPE] TASK_SCHED_PRINTING) has
  // no counterpart here: every document was printed by this process.
  const bool move = printMovesToCompleted ? printMovesToCompleted()
                                          : AppCore() && AppCore()->Parameters().Get_DWORD(kOptionPrintMoveToCompleted) != 0;
  if (!printed || !move || ZavPrinting() != 0 || !run) return;
  if (run->completed) {
    run->completed(NevoPrintedRecipient(printer));
  } else {
    // The hits the run printed, not whatever is selected now, nor a mail it skipped.
    NevoSelection selection = SelectionOf(run->printed);
    if (selection.Empty()) return;
    NevoMoveTarget target;
    target.status = TLNevoStatus{};
    target.status->status = ESAusgedruckt;
    target.status->recipient = NevoPrintedRecipient(printer);
    if (!ShowsCompleted()) target.folder = kCompletedFolder;
    MoveHits(std::move(selection), std::move(target));
  }
}
