#include "SearchPanes/DlgSimilarImageParameterPane.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "SearchPanes/ChartPaneSupport.h"
#include "SearchPanes/DlgSimilarImageParameter.h"
#include "SearchPanes/SucheRefs.h"

#include <QResizeEvent>
#include <QScrollArea>

namespace {

constexpr UINT kIpCmdBack = 129;
constexpr int kIpColourDlgStatistics = 35; // "ColorDlgStatistics"

} // namespace

CDlgSimilarImageParameterPane::CDlgSimilarImageParameterPane() {
  SetHelpBase(kHelpBase);
  SetMinSize(300, kHeight);
  SetMaxSize(50000, kHeight);
}

CDlgSimilarImageParameterPane::~CDlgSimilarImageParameterPane() = default;

bool CDlgSimilarImageParameterPane::OnInitDialog() {
  // The bar keeps its width and scrolls in a narrower pane.
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  m_bar = new CDlgSimilarImageParameter(scroll);
  m_bar->onResult = [this](IZavSuche* result) {
    if (m_showResult) m_showResult(result);
    else if (CZavDoc* document = GetDocument()) document->ShowImageFilterSearch(result);
  };
  // Nothing restricted: the list goes back to the unfiltered search.
  m_bar->onBack = [this] { RunMainViewCommand(*this, kIpCmdBack); };
  scroll->setWidget(m_bar);
  m_scroll = scroll;
  m_scroll->setGeometry(rect());
  UpdateAppearance();
  return true;
}

void CDlgSimilarImageParameterPane::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (m_scroll) m_scroll->setGeometry(rect());
}

bool CDlgSimilarImageParameterPane::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  SetBkColor(FrameServices().GetColor(kIpColourDlgStatistics));
  return true;
}

void CDlgSimilarImageParameterPane::SetSuche(IUnknown* search, IUnknown* sourceSearch) {
  if (m_bar) m_bar->SetSuche(AsSuche(search).get(), AsSuche(sourceSearch).get());
}
