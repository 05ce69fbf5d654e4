/*
 * Wraps the similar-documents control in a pane and decides when it is active. SetTreffer first
 * passes on the search of the hit list and then the hit with its text. Showing or opening the pane
 * activates the control, hiding or closing it deactivates it. Height and open state are stored per
 * display mode, and a pane-tab message makes the surrounding splitter tall enough for this pane
 * and open attachments together. Until OnInitDialog has made the control, calls meant for it are
 * skipped.
 */
#include "SearchPanes/DlgSimilarTreffer.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameServices.h"
#include "SearchPanes/SimilarTrefferControlDlg.h"
#include "SearchPanes/SimilarDocumentsServices.h"
#include "SearchPanes/SucheRefs.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/SearchThreadWork.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/Font.h"

#include <QHideEvent>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

constexpr int kColourSimilarFirst = 58; // "ColorSSEvenLine" … "ColorSSPicBorder", six in a row
constexpr int kFont = 8;
const QString kPlacement = QStringLiteral("SimilarTreffer");
const QString kHeight = QStringLiteral("Height");

} // namespace

CDlgSimilarTreffer::CDlgSimilarTreffer() {
  SetHelpBase(kHelpBase);
  SetMinSize(300, 130);
}

CDlgSimilarTreffer::~CDlgSimilarTreffer() = default;

bool CDlgSimilarTreffer::OnInitDialog() {
  m_control = new CDlgSimilarTrefferControl(this, ProgramServices());
  m_control->setGeometry(rect());
  m_control->show();
  UpdateAppearance();
  return true;
}

CSimilarDocumentsDlg::Services CDlgSimilarTreffer::ProgramServices() { return SimilarDocumentsServices(*this, u"SimilarTreffer"); }

void CDlgSimilarTreffer::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (m_control) m_control->setGeometry(rect());
}

void CDlgSimilarTreffer::showEvent(QShowEvent* event) {
  CZavDialogBase::showEvent(event);
  // A pane shown with no height has no room for a list, so the control is not activated.
  if (m_control && height() > 0) m_control->SetActive(true);
}

void CDlgSimilarTreffer::hideEvent(QHideEvent* event) {
  if (m_control) m_control->SetActive(false);
  CZavDialogBase::hideEvent(event);
}

void CDlgSimilarTreffer::SetTreffer(IUnknown* hit, const QString& plainText) {
  if (!m_control) return;
  // The similarity search runs in the session of the list the hit belongs to.
  if (auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>()))
    m_control->SetSuche(AsSuche(list->GetSearch().get()).get());
  // A missing hit, or one without this interface, gives a null pointer, which is handed on as it
  // is.
  const CComQIPtr<IZavTreffer> treffer(hit);
  m_control->SetTreffer(treffer.get(), plainText);
}

bool CDlgSimilarTreffer::SetDisplayMode(unsigned mode) {
  if (m_control) m_control->SetViewAvailable(true);
  return CZavDialogBase::SetDisplayMode(mode);
}

void CDlgSimilarTreffer::StoreHeight() {
  // A pane without height leaves the stored value alone, so the last real height can be restored.
  if (height() > 0)
    FrameServices().PutDlgPlacementValue(GetDisplayMode(), kPlacement, kHeight, static_cast<DWORD>(height()));
}

void CDlgSimilarTreffer::OnSetEnabled(int state, int persist) {
  CZavDialogBase::OnSetEnabled(state, persist);
  if (state == 0) {
    StoreHeight();
    if (m_control) m_control->SetActive(false);
  } else if (state == 1) {
    const int stored = static_cast<int>(FrameServices().GetDlgPlacementValue(GetDisplayMode(), kPlacement, kHeight));
    if (stored > 0) RequestSize({width(), stored});
    if (m_control) {
      m_control->SetViewAvailable(true);
      m_control->SetActive(true);
    }
  }
  // Without persist the pane changes for now and the stored state stays as it was.
  if (persist) FrameServices().PutDlgPlacement(GetDisplayMode(), kPlacement, static_cast<DWORD>(state));
}

LRESULT CDlgSimilarTreffer::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_FM_PANETAB) return CZavDialogBase::onAppMessage(message);
  // Only opening (1) needs room, yet the message counts as handled for every value.
  if (message.wParam == 1) MakeRoomBesideAttachments();
  return 1;
}

void CDlgSimilarTreffer::MakeRoomBesideAttachments() {
  CZavFrameSetInfo& frames = FrameSet();
  auto* message = dynamic_cast<CFMSplitterBase*>(frames.FrameOf(FrameId::kSplMessage));
  auto* beside = dynamic_cast<CFMSplitterBase*>(frames.FrameOf(FrameId::kSplMessageGeocodingSDoc));
  CFMDialogBase* attachmentPane = frames.GetDialog(FrameId::kAttachment);
  auto* attachments = PaneAs<IAttachmentPane>(attachmentPane);
  // Nothing moves unless both splitters exist, the message splitter has orientation 1 and the
  // attachments are open.
  if (!message || message->GetOrientation() != 1 || !beside || !attachments || attachmentPane->GetPaneState() != 1)
    return;
  // The attachments keep the height the user gave them; this pane comes on top.
  beside->SetShowSplitterBar(true);
  // The splitter must hold both panes and the bar between them: a height of 200, attachments of
  // 120 and a gap of 5 ask for 325.
  const int extent = height() + attachments->StoredExtent(true) + beside->GetBarGap();
  beside->RequestSize({beside->width(), extent});
  // The request went to the inner splitter, so the outer one is laid out again after it.
  message->RecalcLayout(0);
}

bool CDlgSimilarTreffer::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  // Nothing is lost by leaving early: OnInitDialog calls this again once the control exists.
  if (!m_control) return true;
  IFrameServices& services = FrameServices();
  std::array<COLORREF, 6> colours{};
  // Reads the indices 58 to 63 in ascending order: i = 0 gives 58, i = 5 gives 63.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = services.GetColor(kColourSimilarFirst + static_cast<int>(i));
  m_control->Similar()->SetColors(colours);
  m_control->Similar()->SetWindowFont(zui::toQFont(services.GetFont(kFont)));
  return true;
}
