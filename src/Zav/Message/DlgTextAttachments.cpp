// The full-text pane's attachment list: one hit-list dialog in its full view,
// showing a picture attachment of the held hit across the pane.
#include "Message/DlgText.h"

#include "FrameManager/FrameIds.h"
#include "FrameManager/ListDialogMessages.h"
#include "Message/MessageServices.h"
#include "middleware/interfaces/IZavTreffer.h"

namespace {

// The dialog's list without header in its full view: one hit, one attachment at a time.
constexpr int kListWithoutHeader = 2;
constexpr int kFullView = 5;
constexpr UINT kListViewSave = 57603;
constexpr UINT kListViewPrint = 32793;
constexpr UINT kListViewBack = 129;

CComPtr<IZavTreffer> HeldTreffer(const HitRef& hit) {
  CComPtr<IZavTreffer> treffer;
  if (hit) hit.QueryInterface(&treffer);
  return treffer;
}

} // namespace

void CDlgText::ShowAttachment(int index) {
  if (index == -2) {
    ShowText(true);
    return;
  }
  CComPtr<IZavTreffer> hit = HeldTreffer(m_hit);
  LONG count = 0;
  const bool held = hit && SUCCEEDED(hit->get_m_NrOfAttachments(&count)) && index >= 0 && index < count;
  if (held && !m_attachmentList)
    // Made on first use: most panes never show an attachment.
    if (IListDialogs* lists = ListDialogs()) {
      m_attachmentList = lists->MakeListDialog(this).release(); // a child: the pane owns it
      m_attachmentList->SetLeaveFullView([this] { ShowText(true); });
      ApplyAttachmentListColors();
      m_attachmentList->SwitchTrefferListenView(kListWithoutHeader, kFullView);
    }
  if (held && m_attachmentList) {
    QWidget& list = m_attachmentList->Widget();
    list.setGeometry(rect());
    m_display->hide();
    list.show();
    m_attachmentList->SetTrefferCount(1); // asks for its hit: the held one
    m_attachmentList->ShowFullViewAttachment(hit, index);
    list.setFocus(Qt::OtherFocusReason);
    m_shownAttachment = index;
    m_textShown = false;
  }
  update();
}

void CDlgText::ShowFileInBrowser(const QString& path) {
  ShowDisplayChild();
  m_display->ShowViewerFile(path);
}

void CDlgText::ShowDisplayChild() {
  if (m_attachmentList) m_attachmentList->Widget().hide();
  m_display->show();
  m_shownAttachment = -2;
  m_textShown = true;
}

void CDlgText::ApplyAttachmentListColors() {
  if (m_attachmentList) m_attachmentList->ApplyListColors();
}

LRESULT CDlgText::OnAttachmentListMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_TL_NEEDDATA:
      // The list shows the hit the pane holds; nothing is fetched for it.
      if (CComPtr<IZavTreffer> hit = HeldTreffer(m_hit)) m_attachmentList->SetItem(0, hit);
      else m_attachmentList->SetItemMissing(static_cast<int>(message.lParam));
      return 0;
    case WM_TL_OPENATTACHMENT:
      // The attachment pane opens each kind where it belongs: pictures back
      // here, PDFs in the viewer, the rest with the desktop's checked handler.
      if (CFMDialogBase* attachments = FrameSet().GetDialog(FrameId::kAttachment))
        return zui::sendAppMessage(attachments, message.message, message.wParam, message.lParam);
      return 0;
    case WM_TL_SAVERESULT:
      setFocus();
      ToMainView(kListViewSave);
      return 1;
    case WM_TL_PRINTRESULT:
      setFocus();
      ToMainView(kListViewPrint);
      return 1;
    case WM_TL_GOBACK: ToMainView(kListViewBack); return 1;
    case WM_TL_ESCAPE: ShowText(true); return 1;
    default: return 0;
  }
}
