#include "Attachments/PdfArrangement.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/ZavFrameSetInfo.h"

#include <QWidget>

namespace {
constexpr int kPdfViewer = 927, kSplPdfViewer = 124, kSearchCenter = 139, kSplExtraFeatures = 116, kSplListText = 181;
} // namespace

bool ShowPdfViewerArrangement(CZavFrameSetInfo& frameSet, int rechercheType, CZavDoc* document) {
  CFMFrameBase* pdf = frameSet.FrameOf(kPdfViewer);
  if (!pdf) return false;
  std::array<int, 4> before{-1, -1, -1, -1};
  for (std::size_t i = 0; i < kAttachmentViewFrames.size(); ++i)
    if (CFMFrameBase* frame = frameSet.FrameOf(kAttachmentViewFrames[i])) before[i] = frame->GetPaneState();
  if (auto* splitter = dynamic_cast<CFMSplitterBase*>(frameSet.FrameOf(kSplPdfViewer))) {
    splitter->SetShowSplitterBar(true);
    splitter->SetPaneState(1, true);
  }
  pdf->SetPaneState(1, true);
  auto close = [&](int id) {
    if (CFMFrameBase* frame = frameSet.FrameOf(id)) frame->SetPaneState(0, true);
  };
  close(kSearchCenter);
  close(kSplExtraFeatures);
  if (rechercheType == kRechercheTypeFieldGroups) close(kSplListText);
  if (auto* viewer = dynamic_cast<QWidget*>(pdf)) viewer->setFocus(Qt::OtherFocusReason);
  if (document) document->PushAttachmentView(before);
  return true;
}
