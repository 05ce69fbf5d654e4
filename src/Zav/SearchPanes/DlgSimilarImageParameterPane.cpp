/*
 * Hosts the picture-properties bar in a scroll area and ties it to the frames around it. Searches
 * handed to SetSuche go to the bar; a filtered result comes back through a callback to the
 * document, and lifting every restriction runs the view's Back command. OnInitDialog has to run
 * first, because the bar exists only from then on. The open state also lives in the pane's title
 * entry and in a placement stored per display mode, which OnSetEnabled and SetTitleEntryEnabled
 * update.
 */
#include "SearchPanes/DlgSimilarImageParameterPane.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleWnd.h"
#include "SearchPanes/ChartPaneSupport.h"
#include "SearchPanes/DlgSimilarImageParameter.h"
#include "SearchPanes/SucheRefs.h"

#include <QResizeEvent>
#include <QScrollArea>

namespace {

constexpr UINT kIpCmdBack = 129;
constexpr int kIpColourDlgStatistics = 35; // "ColorDlgStatistics"
const QString kIpPlacement = QStringLiteral("SimilarImageParameter");
const QString kIpHeight = QStringLiteral("Height");

} // namespace

CDlgSimilarImageParameterPane::CDlgSimilarImageParameterPane() {
  SetHelpBase(kHelpBase);
  // Minimum and maximum height are both kHeight (120), which leaves only the width free.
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
  // m_showResult is looked up when a result arrives, so SetResultShow also takes effect after the
  // dialog has been created.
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
  // A resize can arrive before OnInitDialog has made the scroll area.
  if (m_scroll) m_scroll->setGeometry(rect());
}

bool CDlgSimilarImageParameterPane::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  SetBkColor(FrameServices().GetColor(kIpColourDlgStatistics));
  return true;
}

void CDlgSimilarImageParameterPane::SetSuche(IUnknown* search, IUnknown* sourceSearch) {
  // Without a bar the call has no effect; the searches are not kept for later.
  if (m_bar) m_bar->SetSuche(AsSuche(search).get(), AsSuche(sourceSearch).get());
}

// ----- the title entry and the pane's state -----

CFMTitleButton* CDlgSimilarImageParameterPane::TitleEntry(CFMPaneTitleWnd** shownIn) {
  // The title over the statistics and the list, which its outer splitter shows.
  CFMSplitterBase* statsList = FrameSet().GetSplitterStatsUndListe<CFMSplitterBase>();
  CFMPaneTitleWnd* title = statsList ? statsList->GetPaneTitleWnd() : nullptr;
  if (!title || !title->GetProperties()) return nullptr;
  for (CFMTitleButton& entry : title->GetProperties()->m_buttons)
    if (entry.frameId == kFrameId) {
      // Callers that change the entry also need its title window, to repaint it.
      if (shownIn) *shownIn = title;
      return &entry;
    }
  return nullptr;
}

void CDlgSimilarImageParameterPane::SetTitleEntryEnabled(bool enabled) {
  CFMPaneTitleWnd* title = nullptr;
  CFMTitleButton* entry = TitleEntry(&title);
  if (!entry) return;
  entry->enabled = enabled;
  if (!enabled) {
    entry->state = 0;
    entry->hot = 0;
    SetPaneState(0, false);
  }
  title->update();
}

bool CDlgSimilarImageParameterPane::IsTitleEntryEnabled() {
  const CFMTitleButton* entry = TitleEntry();
  return entry && entry->enabled;
}

void CDlgSimilarImageParameterPane::StoreHeight() {
  // A height of zero is not written, so the last real height survives; OnSetEnabled takes back
  // only values above zero.
  if (height() > 0)
    FrameServices().PutDlgPlacementValue(GetDisplayMode(), kIpPlacement, kIpHeight, static_cast<DWORD>(height()));
}

void CDlgSimilarImageParameterPane::OnSetEnabled(int state, int persist) {
  CZavDialogBase::OnSetEnabled(state, persist);
  if (state == 0) {
    StoreHeight();
  } else if (state == 1) {
    const int stored = static_cast<int>(FrameServices().GetDlgPlacementValue(GetDisplayMode(), kIpPlacement, kIpHeight));
    if (stored > 0) {
      CFMFrameBase* parent = GetParentFrame();
      QWidget* parentWindow = parent ? CFMFrameBase::GetFrameWnd(parent) : parentWidget();
      // Only the height comes from the store. The width is the parent frame's, or the parent
      // widget's where there is no frame.
      RequestSize({parentWindow ? parentWindow->width() : width(), stored});
    }
  }
  if (persist) {
    // The user's choice, kept for the kind of search; the title follows the pane on its next paint.
    FrameServices().PutDlgPlacement(GetDisplayMode(), kIpPlacement, static_cast<DWORD>(state));
    return;
  }
  // Without persist the title entry is set here: 1 for open, 0 for every other state.
  CFMPaneTitleWnd* title = nullptr;
  if (CFMTitleButton* entry = TitleEntry(&title)) {
    entry->state = state == 1 ? 1 : 0;
    title->update();
  }
}
