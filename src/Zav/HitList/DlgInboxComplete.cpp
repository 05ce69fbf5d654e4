/*
 * Runs a modal dialog around a hit list whose rows come from a CTrefferSource bound to one search
 * of the connection. DoModal creates the window, OnInitDialog sets up the columns and binds the
 * search, and a nested event loop then runs until OnCancel. In between, onAppMessage connects the
 * parts: it serves the rows the list asks for, passes on loaded blocks and takes removed hits out
 * of source and list. Restore only starts the move; the rows disappear when the removal message
 * arrives.
 */
#include "HitList/DlgInboxComplete.h"

#include "HitList/Control/DefaultColumns.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ListAppearance.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/TrefferSortMap.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/TrefferServing.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "uikit/WaitCursor.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

namespace inboxcomplete {

constexpr UINT kStringCaption = 1090;
constexpr UINT kStringRestore = 1092;
constexpr UINT kStringClose = 1093;
constexpr int kListId = 1035;
constexpr int kTitleList = 1;
constexpr UINT kMayDeleteQuery = 0xA28C; // the list asks whether it may delete messages

// Not owning. Set at the end of OnInitDialog and cleared by OnCancel or the destructor, whichever
// comes first.
CDlgInboxComplete* g_open = nullptr;

} // namespace inboxcomplete

using namespace inboxcomplete;

CDlgInboxComplete::CDlgInboxComplete(IZavConnection* connection) : IDlgList(nullptr), m_connection(connection) {
  m_dialog = std::make_unique<CZavTrefferListeDlg>(this);
  m_dialog->setObjectName(QString::number(kListId));
  m_TrefferListeDlg = m_dialog.get();
  // Without a connection the list dialog keeps the one it has by itself. BindSuche therefore asks
  // m_dialog for the connection and not m_connection, which may be null.
  if (connection) m_dialog->SetConnection(connection);
  // Loaded blocks are announced to this window as WM_TL_BLOCKLOADED, which onAppMessage hands to
  // ServeBlock.
  m_source = std::make_unique<CTrefferSource>(HitListThreads(), zui::windowId(this), WM_TL_BLOCKLOADED);
  m_frame = new QFrame(this);
  m_frame->setFrameShape(QFrame::StyledPanel);
  m_frame->setFrameShadow(QFrame::Sunken);
  // Puts the frame beneath its siblings; its area includes the list's, so on top it would cover
  // the list.
  m_frame->lower();
  m_restore = new QPushButton(zui::loadString(kStringRestore), this);
  m_close = new QPushButton(zui::loadString(kStringClose), this);
  m_close->setDefault(true);
  connect(m_restore, &QPushButton::clicked, this, [this] { Restore(); });
  connect(m_close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CDlgInboxComplete::~CDlgInboxComplete() {
  EndWindow();
  // Compared first, so that destroying one dialog does not clear the entry of another.
  if (g_open == this) g_open = nullptr;
  // The search is unadvised while the source still exists, because the removal messages are
  // handled with m_source.
  if (GetSuche()) AdviseSuche(false);
  m_source.reset();
}

CDlgInboxComplete* CDlgInboxComplete::Current() { return g_open; }

// Blocks the caller in its own event loop until OnCancel quits it. The result is IDCANCEL both
// when the window could not be created and after a normal close, so it tells the caller nothing
// about restored articles.
int CDlgInboxComplete::DoModal() {
  if (!CreateDlg(nullptr)) return IDCANCEL;
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(zui::loadString(kStringCaption));
  resize(690, 340);
  show();
  m_loop = std::make_unique<QEventLoop>();
  m_loop->exec();
  m_loop.reset();
  return IDCANCEL;
}

bool CDlgInboxComplete::OnInitDialog() {
  IDlgList::OnInitDialog();
  SetDisplayMode(kRechercheType);
  m_dialog->InstallSortMap(std::make_unique<CTrefferSortMap>());
  m_dialog->show();
  PlaceChildren();
  IHitListSettings& settings = HitListSettings();
  TLDefaultColumns columns = DefaultColumns(kRechercheType, kTitleList, settings.IsKiv(), false);
  const QString stored = settings.GetListLayout(kRechercheType, kTitleList);
  // A stored layout replaces only the layout string; the column set still comes from the defaults.
  if (!stored.isEmpty()) columns.layout = stored;
  m_dialog->SetColumnLayout(columns.columnSet, columns.layout);
  m_dialog->SwitchTrefferListenView(1, kTitleList);
  UpdateAppearance();
  BindSuche();
  g_open = this;
  return true;
}

// Looks up the search of the deleted articles and connects it to the pane, the source and the
// list. kDeletedRecherche is an index, so with its value 2 the connection must report at least 3
// recherchen. If any step fails, suche stays null, and the source is bound to null and the count
// set to 0.
void CDlgInboxComplete::BindSuche() {
  IZavConnection* connection = m_dialog->Connection();
  CComPtr<IZavSuche> suche;
  LONG recherchen = 0;
  CComPtr<IZavRechercheNevo> deleted;
  // Without the monitoring recherche the dialog stays empty.
  if (connection && SUCCEEDED(connection->get_m_NrOfRechercheNevo(&recherchen)) && recherchen > kDeletedRecherche &&
      SUCCEEDED(connection->get_m_RechercheNevo(kDeletedRecherche, &deleted)) && deleted)
    deleted->get_m_Suche(&suche);
  SetSucheRef(suche);
  m_source->Bind(suche, 1);
  // A negative host count is shown as an empty list.
  m_dialog->SetTrefferCount(suche ? std::max(0, HostTrefferCount()) : 0);
  if (suche) AdviseSuche(true);
}

bool CDlgInboxComplete::UpdateAppearance() {
  ApplyListAppearance(*m_dialog, HitListSettings(), kRechercheType, kTitleList);
  return true;
}

CComPtr<IZavTreffer> CDlgInboxComplete::HostLoadedTreffer(int searchIndex) {
  return LoadedTrefferOf(*m_source, searchIndex);
}

// Reached from the button and from a double-click in the list. Without a search or a selection it
// does nothing.
void CDlgInboxComplete::Restore() {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche || !m_dialog->HasSelection()) return;
  try {
    // The articles leave this list by the search's removal event, once the list's worker has moved them.
    m_dialog->MoveSelectionToNevoList(suche);
  } catch (const _com_error&) {
    // The connection said why; the articles stay in the list.
  }
}

// The common end for the close button, Esc and the window's own close. It hides the dialog without
// destroying it, and m_loop is null when the dialog is not running inside DoModal.
void CDlgInboxComplete::OnCancel() {
  if (g_open == this) g_open = nullptr;
  hide();
  if (m_loop) m_loop->quit();
}

void CDlgInboxComplete::closeEvent(QCloseEvent* event) {
  event->accept();
  OnCancel();
}

// For a client area of 690 x 340 and buttons of 104 x 24, the list gets 686 x 306 at (2, 2), the
// restore button stands at (231, 311) and the close button at (355, 311), 20 pixels apart around
// the middle. In a very small window the list's size stops at 0 and does not turn negative.
CDlgInboxComplete::Layout CDlgInboxComplete::LayoutFor(int width, int height, QSize restoreButton, QSize closeButton) {
  Layout layout;
  // The frame takes the list area; the list stands 2 pixels inside it.
  layout.list = QRect(2, 2, std::max(0, width - 4), std::max(0, height - kButtonsHeight - 4));
  const int bottom = height - 5;
  layout.restore = QRect(QPoint(width / 2 - restoreButton.width() - 10, bottom - restoreButton.height()), restoreButton);
  layout.close = QRect(QPoint(width / 2 + 10, bottom - closeButton.height()), closeButton);
  return layout;
}

void CDlgInboxComplete::PlaceChildren() {
  if (!m_dialog) return;
  // Both buttons take the size the restore button needs, at least 104 x 24, so a longer caption on
  // the close button would not widen them.
  const QSize button = m_restore->sizeHint().expandedTo(QSize(104, 24));
  const Layout layout = LayoutFor(width(), height(), button, button);
  m_frame->setGeometry(layout.list.adjusted(-2, -2, 2, 2));
  m_dialog->setGeometry(layout.list);
  m_restore->setGeometry(layout.restore);
  m_close->setGeometry(layout.close);
}

void CDlgInboxComplete::resizeEvent(QResizeEvent* event) {
  IDlgList::resizeEvent(event);
  PlaceChildren();
}

bool CDlgInboxComplete::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tests only the Ctrl bit, so Ctrl+Shift+A selects everything as well. Returning true keeps
    // the key from the watched widget.
    if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
      m_dialog->onCommand(tlcmd::SelectAll);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      OnCancel();
      return true;
    }
  }
  // The pane base's keys (the tabs' Ctrl+Tab) do not belong to a dialog.
  return CFMDialogBase::eventFilter(watched, event);
}

bool CDlgInboxComplete::IsOwnDialog(WPARAM wParam) const {
  return wParam == static_cast<WPARAM>(zui::windowId(m_dialog.get()));
}

LRESULT CDlgInboxComplete::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_TL_NEEDDATA:
      // Requests from any other window are answered with 0, since the source holds only the hits
      // of this dialog's list.
      if (!IsOwnDialog(message.wParam)) return 0;
      // A row only gets its hit: what is restored is the user's own selection.
      ServeTreffer(*m_source, *m_dialog, static_cast<int>(message.lParam));
      return 1;
    case WM_TL_BLOCKLOADED:
      if (const auto* block = message.payloadAs<TLBlockLoaded>()) ServeBlock(*m_source, *m_dialog, *block);
      return 0;
    case WM_TL_DOUBLECLICK: Restore(); return 1;
    case kMayDeleteQuery:
      // wParam carries the address of the asker's int; writing 0 there refuses deletion from this
      // list.
      if (auto* allowed = reinterpret_cast<int*>(message.wParam)) *allowed = 0;
      return 1;
    case WM_TL_PRINTRESULT: return 1;
    case WM_REMOVETREFFER_RECEIVED:
    case WM_REMOVETREFFER_RECEIVED_POLLER: {
      // The ranges come by two routes: WM_REMOVETREFFER_RECEIVED can carry a plain pointer in
      // lParam, while a payload owns its ranges and takes precedence when present. For the
      // poller's message lParam is not read as a pointer.
      const TLRemovedRanges* removed = message.message == WM_REMOVETREFFER_RECEIVED
                                           ? reinterpret_cast<const TLRemovedRanges*>(message.lParam)
                                           : nullptr;
      if (auto* posted = message.payloadAs<std::unique_ptr<TLRemovedRanges>>(); posted && *posted) removed = posted->get();
      if (removed && GetSuche() && !removed->ranges.empty()) {
        // Source and list must drop the same ranges, or their indexes would no longer match. The
        // source goes first, because rows the list requests afterwards are served from it.
        m_source->OnRemoved(removed->ranges);
        m_dialog->RemoveTreffer(removed->ranges);
        update();
      }
      // Must come after the last use of removed, which may point into this payload.
      message.payload.reset(); // releases the poller's lock
      return 1;
    }
    default: return IDlgList::onAppMessage(message);
  }
}
