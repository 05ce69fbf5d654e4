/*
 * Opens the PDF viewer's panes, closes the panes it replaces and hands the earlier pane states to
 * the document, so that its history can lead back to them.
 */
#include "Attachments/PdfArrangement.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ZavFrameSetInfo.h"

#include <QWidget>

namespace {
} // namespace

bool ShowPdfViewerArrangement(CZavFrameSetInfo& frameSet, int rechercheType, CZavDoc* document) {
  CFMFrameBase* pdf = frameSet.FrameOf(FrameId::kPdfViewer);
  if (!pdf) return false;
  // The states are taken before the first SetPaneState, as later they would describe the new
  // arrangement. A slot keeps -1 when the frame set lacks that frame.
  std::array<int, 4> before{-1, -1, -1, -1};
  for (std::size_t i = 0; i < kAttachmentViewFrames.size(); ++i)
    if (CFMFrameBase* frame = frameSet.FrameOf(kAttachmentViewFrames[i])) before[i] = frame->GetPaneState();
  if (auto* splitter = dynamic_cast<CFMSplitterBase*>(frameSet.FrameOf(FrameId::kSplPdfViewer))) {
    splitter->SetShowSplitterBar(true);
    splitter->SetPaneState(1, true);
  }
  pdf->SetPaneState(1, true);
  auto close = [&](int id) {
    if (CFMFrameBase* frame = frameSet.FrameOf(id)) frame->SetPaneState(0, true);
  };
  close(FrameId::kSearchCenter);
  close(FrameId::kSplExtraFeatures);
  if (rechercheType == kRechercheTypeFieldGroups) close(FrameId::kSplListeUndText);
  if (auto* viewer = dynamic_cast<QWidget*>(pdf)) viewer->setFocus(Qt::OtherFocusReason);
  if (document) document->PushAttachmentView(before);
  return true;
}
