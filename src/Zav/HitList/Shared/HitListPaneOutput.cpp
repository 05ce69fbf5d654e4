// The pane's part of the main view's save and print runs: the title list
// and the messages in full of its selected (or all) hits.
#include "HitList/Shared/HitListPane.h"

#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ListOutputRules.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Output/HtmlPrintJobs.h"
#include "Output/OutputOptions.h"
#include "Output/OutputTarget.h"
#include "Output/PrintJob.h"
#include "uikit/Commands.h"

#include <QFileInfo>

#include <algorithm>

namespace {
constexpr UINT WM_TL_SAVE = 0xA009;
constexpr UINT WM_TL_PRINT = 0xA00A;
constexpr UINT kViewSave = 57603;
constexpr UINT kViewPrint = 57607;

// The run's scope of hits: all of them, or the selected ones.
int ScopeOf(const COutputOptions& options) { return options.TLSelection == 0 ? 0 : 1; }
} // namespace

bool CHitListPane::ForwardsToDialog(UINT id) {
  // Save and print come back from the dialog as requests to the main view, so they are not passed on.
  return IsSharedCommand(id) && id != kViewSave && id != 33320 && id != 32793;
}

bool CHitListPane::RunViewOutput(const zui::AppMessage& message) {
  if (message.message != WM_TL_SAVE && message.message != WM_TL_PRINT) return false;
  if (zui::CommandRouter* router = zui::CommandRouter::forWindow(window()))
    router->execute(message.message == WM_TL_SAVE ? kViewSave : kViewPrint);
  return true;
}

bool CHitListPane::AddOutputParts(DWORD& parts) {
  parts &= kPartTitleList | kPartHitMessages;
  return parts != 0 && m_dialog->Active() && m_dialog->HasContent() && m_dialog->GetTrefferCount() > 0;
}

QString CHitListPane::ProposedFileName(DWORD part) { return m_dialog->ProposedSaveName(part); }

void CHitListPane::PrepareOutput(DWORD parts, const COutputOptions& options, std::function<void(bool ready)> ready) {
  // The list's parts read its hits: those of the run's scope that no row
  // holds yet load first, and for the messages their texts with them.
  if (!(parts & (kPartTitleList | kPartHitMessages))) {
    ready(true);
    return;
  }
  // A save of the messages fetches the attachments it saves as well.
  const bool save = (parts & kPartHitMessages) && !options.targetPath.isEmpty();
  m_dialog->PrepareScopeTreffer(ScopeOf(options), std::move(ready), (parts & kPartHitMessages) != 0,
                                save ? &options : nullptr);
}

void CHitListPane::AddOutputOffer(COutputOptions& offer, bool printing) {
  offer.hitCountAll = m_dialog->GetTrefferCount();
  offer.hitCountSelected = m_dialog->GetSelectedCount();
  // The list writes all its hits or the selected ones, no pinned scope. A
  // print hands over the choice itself, which keeps its value up to that.
  offer.TLSelection = printing ? std::min<DWORD>(offer.TLSelection, 1) : 1;
}

void CHitListPane::CancelOutputPreparation() { m_dialog->CancelOutputLoad(); }

std::shared_ptr<IPrintable> CHitListPane::GetPrintJob(DWORD part, const COutputOptions& options) {
  return m_dialog->MakePrintJob(part, ScopeOf(options));
}

IOutputPane::DirectPrintGather CHitListPane::GetDirectPrintGather(const COutputOptions& options, int copies) {
  TLHtmlPrintOptions html;
  html.showDialog = false; // the print dialog has been answered
  html.scope = ScopeOf(options);
  html.searchSpans = options.Hilight != 0;
  html.highlightBold = options.Bold != 0;
  html.copies = std::max(1, copies);
  return m_dialog->HtmlPrintGather(&html);
}

int CHitListPane::WriteOutput(DWORD part, const QString& path) {
  COutputOptions run;
  run.TLSelection = 1;
  return WriteOutputRun(part, path, run);
}

int CHitListPane::WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) {
  if (part != kPartTitleList && part != kPartHitMessages) return -1;
  COutputTarget target(run);
  target.Options().targetPath = path;
  const QString suffix = QFileInfo(path).suffix().toLower();
  target.Options().formats = QStringList{suffix.isEmpty() ? QStringLiteral("txt") : suffix};
  target.Options().SPOption = part;
  target.m_oneFile = m_saveOneFile ? 1 : 0;
  bool cancelled = false;
  int result = 0;
  if (part == kPartTitleList) result = m_dialog->SaveTitleList(target, ScopeOf(run), &cancelled);
  else if (SavesHitsAsHtmlPage(HitListSettings().IsKiv(), HitListSettings().GetOption(kOptionHitMessageFormat), suffix))
    result = m_dialog->SaveTrefferHtml(target, ScopeOf(run), &cancelled, false);
  else result = m_dialog->SaveTreffer(target, ScopeOf(run), &cancelled, false);
  if (cancelled) return 0;
  return result >= 0 ? 0 : result;
}
