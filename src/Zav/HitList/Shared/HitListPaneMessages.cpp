// The hit-list pane's answers to its list dialog's notifications that reach
// beyond the list: properties, attachments, saving and printing, the list
// options, going back, the monitoring inbox's tab text after removals, the
// clustering of the search, the Delete key and mailing the hits.
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/TemplateDialogs.h"
#include "FrameManager/SearchTabFanOut.h"
#include "HitList/Shared/HitListPane.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ListAppearance.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListPaneServices.h"
#include "HitList/Shared/SucheAccess.h"
#include "HitList/Control/TLControl.h"
#include "TabStrip/DlgHeader.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "uikit/Commands.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace dlglistmsg {

constexpr UINT kViewBack = 129;
constexpr UINT kStringInbox = 850;
constexpr int kStoragePane = 5;
constexpr int kInboxPane = 6;
constexpr LONG kDeletedFolder = 2; // the station's folder of done and deleted articles

zui::CommandRouter* RouterOf(QWidget* pane) { return zui::CommandRouter::forWindow(pane->window()); }

bool AutomaticPresentation() {
  return FrameServices().GetIniString(u"ZAV"_qs, u"AUTOMATICPRESENTATION"_qs, u"0"_qs).toInt() != 0;
}

} // namespace dlglistmsg

using namespace dlglistmsg;

bool CHitListPane::IsDialogNotification(const zui::AppMessage& message) const {
  return message.message >= WM_TL_NEEDDATA && message.message <= WM_TL_ATTACHMENTRESET &&
         message.wParam != static_cast<WPARAM>(zui::windowId(m_dialog.get()));
}

bool CHitListPane::IsExternalSearchTab() const {
  return m_Origin == 17 && FrameServices().GetIniString(u"USERTYPE"_qs, u"EXT_SEARCH_TAB"_qs, u"1"_qs).toInt() != 0;
}

CComPtr<IZavTreffer> CHitListPane::TrefferAt(int index) {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche || !m_dialog->IsValidTrefferIndex(index)) return nullptr;
  CComPtr<IZavTreffer> hit = HostLoadedTreffer(index);
  if (!hit && FAILED(suche->get_m_Treffer(index, 0, &hit))) return nullptr;
  return hit;
}

void CHitListPane::ShowProperties(int index) {
  if (m_dialog->IsValidTrefferIndex(index)) m_dialog->ShowHitPropertiesOf(index);
}

void CHitListPane::ForwardToAttachmentViewer(zui::AppMessage& message) {
  if (CFMDialogBase* viewer = FrameSet().GetDlgAttachment<CFMDialogBase>())
    zui::sendAppMessage(viewer, message.message, message.wParam, message.lParam);
  if (message.message == WM_TL_ATTACHMENTRESET) ClearTextPane();
}

void CHitListPane::OnListOptionsChanged() {
  BeginRedrawLock();
  IHitListSettings& settings = HitListSettings();
  settings.PutOption(kOptionJumpToNewMessage, m_dialog->GetJumpToNewest() ? 1 : 0);
  settings.PutOption(kOptionReadTicks, m_dialog->GetShowReadTicks() ? 1 : 0);
  settings.PutOption(kOptionMarkNewMessages, m_dialog->GetHighlightNewHits() ? 1 : 0);
  EndRedrawLock();
  // Every list of the program shows the options as they are now.
  CZavDoc* document = GetDocument();
  if (!document) {
    ApplyListOptions();
    return;
  }
  for (const auto& tab : document->Tabs()) {
    if (!tab->GetLayout()) continue;
    CZavFrameSetInfo frameSet(tab->GetLayout());
    if (auto* list = dynamic_cast<CHitListPane*>(frameSet.GetDlgList<CFMDialogBase>())) list->ApplyListOptions();
  }
}

void CHitListPane::ApplyListOptions() {
  ApplyListBehaviour(*m_dialog, HitListSettings());
  if (CTLControl* list = m_dialog->ActiveList()) list->Redraw();
}

void CHitListPane::AfterTrefferArrived(ULONG count) {
  // The charts and the PDF viewer beside the list take up the arrivals.
  CZavDoc* document = GetDocument();
  CSearchTab* active = document ? document->GetActiveSearchTab() : nullptr;
  const bool activeTab = active && m_layoutRoot && active->GetLayout() == m_layoutRoot;
  CComPtr<IZavSuche> suche = GetSuche();
  if (CSearchTabFanOut* fanOut = TabFanOut()) fanOut->TrefferArrived(suche, static_cast<int>(count), activeTab);
  // The newest hit is shown as it comes, whatever the list's order.
  if (AutomaticPresentation()) ShowTreffer(HostTrefferCount() - 1, 0, true);
}

void CHitListPane::AfterTrefferRemoved() {
  if (RechercheTyp() != kInboxPane) return;
  // The inbox's alarms count on from the rows that are left.
  zui::sendAppMessage(window(), WM_INBOX_ROWCOUNT, 0, std::max(0, m_dialog->GetTrefferCount()));
  CZavDoc* document = GetDocument();
  CSearchTab* tab = document ? document->FindSearchTabByType(kInboxPane) : nullptr;
  if (!tab || tab->IsTitleFixed()) return;
  const QString text =
      zui::loadString(kStringInbox).replace(u"%d"_qs, QString::number(std::max(0, HostTrefferCount())));
  if (CDlgHeader* header = CDlgHeader::ExistingInstance()) header->SetTabText(kInboxPane, 0, text, text);
}

void CHitListPane::OnClusteringMessage(USHORT rechercheId) {
  CZavDoc* document = GetDocument();
  if (CSearchTab* tab = document ? document->FindSearchTabByRechercheId(rechercheId) : nullptr;
      tab && tab->GetLayout()) {
    CZavFrameSetInfo frameSet(tab->GetLayout());
    if (frameSet.GetDlgList<CFMDialogBase>() != this) {
      m_ClusteringPending = true;
      return;
    }
  }
  RefreshClustering();
}

void CHitListPane::RefreshClustering() {
  m_ClusteringPending = false;
  if (!GetSuche()) return;
  if (CSearchTabFanOut* fanOut = TabFanOut()) fanOut->ClusteringChanged();
}

void CHitListPane::changeEvent(QEvent* event) {
  IDlgList::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && isEnabled() && m_ClusteringPending) RefreshClustering();
}

LRESULT CHitListPane::OnOutputMessage(UINT message) {
  const CListPaneServices& services = ListPaneServices();
  switch (message) {
    case WM_TL_SAVERESULT:
      if (!services.saveResult) return 0;
      setFocus(Qt::OtherFocusReason);
      services.saveResult(this);
      return 1;
    case WM_TL_PRINTRESULT:
      if (!services.printResult) return 0;
      setFocus(Qt::OtherFocusReason);
      services.printResult(this);
      return 1;
    case WM_TL_GOBACK:
      // Going back replaces this pane: the command runs once the list's own call has returned.
      QMetaObject::invokeMethod(
          this, [this] {
            if (zui::CommandRouter* router = RouterOf(this)) router->execute(kViewBack);
          },
          Qt::QueuedConnection);
      return 1;
    default: return 0;
  }
}

int CHitListPane::RemoveSelectedTreffers(int) {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche || !m_dialog->HasSelection() || m_dialog->FolderCommandsHeld()) return 1;
  auto* text = PaneAs<ITextPane>(FrameSet().GetDlgText<CFMDialogBase>());
  CComPtr<IZavTreffer> shown;
  if (text) {
    if (HitRef hit = text->GetTreffer()) hit->QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(&shown));
  }
  try {
    // The search's selection is left alone here (a mail's worker may be
    // marking through it); the server's part runs on the list's worker.
    const bool shownRemoved = m_dialog->SelectionHoldsTreffer(shown);
    // The text pane lets its hit go only once the server has taken it out.
    QPointer<CHitListPane> self(this);
    std::function<void()> removed;
    if (shownRemoved)
      removed = [self, shown] {
        if (!self) return;
        // Unless the pane has moved on to another hit meanwhile.
        auto* pane = PaneAs<ITextPane>(self->FrameSet().template GetDlgText<CFMDialogBase>());
        HitRef now = pane ? pane->GetTreffer() : HitRef();
        CComPtr<IZavTreffer> still;
        if (now) now->QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(&still));
        if (still && still.IsEqualObject(shown)) self->ClearTextPane();
      };
    // Deleted inbox articles go to the station's folder of done articles, whence they can be restored.
    if (RechercheTyp() == kInboxPane) m_dialog->MoveSelectionToNevoFolder(kDeletedFolder, std::move(removed));
    else m_dialog->RemoveSelectedFromAblage(nullptr, std::move(removed));
  } catch (const _com_error&) {
    // The search said why through the connection; the list keeps its rows.
    return 1;
  }
  return 1;
}

bool CHitListPane::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
      (RechercheTyp() == kStoragePane || RechercheTyp() == kInboxPane)) {
    // Only while the keyboard is in the shown presentation (not in the list's tool bar).
    QWidget* focus = QApplication::focusWidget();
    CTLControl* list = m_dialog->ActiveList();
    const bool inPresentation = list ? focus == list || focus == list->viewport()
                                     : focus && m_dialog->isAncestorOf(focus) && m_dialog->Active();
    if (inPresentation) {
      RemoveSelectedTreffers(0);
      return true;
    }
  }
  return IDlgList::eventFilter(watched, event);
}

bool CHitListPane::CanMailTreffer() { return ListPaneServices().mailTreffer && GetSuche() && HostTrefferCount() > 0; }

void CHitListPane::MailTreffer() {
  if (!CanMailTreffer()) return;
  std::vector<HitRef> selected;
  CTLControl* list = m_dialog->ActiveList();
  const int count = list ? list->GetSelectedCount() : 0;
  for (int n = 0; n < count; ++n)
    if (CComPtr<IZavTreffer> hit = TrefferAt(m_dialog->TrefferFromRow(list->GetSelectedIndex(n, n == 0))))
      selected.emplace_back(hit.get());
  ListPaneServices().mailTreffer(this, GetSuche(), selected);
}

bool CHitListPane::SaveAsSearchTemplate() {
  CComPtr<IZavSuche> suche = GetSuche();
  ITemplateDialogs* dialogs = TemplateDialogs();
  if (!suche || !dialogs) return false;
  CComPtr<IZavSuchvorlage> suchvorlage;
  CComPtr<IZavRecherche> recherche;
  if (FAILED(suche->get_m_Suchvorlage(&suchvorlage)) || !suchvorlage || FAILED(suche->get_m_Recherche(&recherche)) ||
      !recherche)
    return false;
  QString saved;
  if (!dialogs->SaveSearchAsTemplate(this, recherche, RechercheTyp(), suchvorlage, {}, {}, 0, saved)) return false;
  if (CZavDoc* document = GetDocument()) document->UpdateSearchCenters();
  if (auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>()))
    center->SelectTemplateEntry(saved, AppServices().GetUserName());
  return true;
}
