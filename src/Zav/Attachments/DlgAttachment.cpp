#include "Attachments/DlgAttachment.h"
#include "Attachments/OrderSending.h"

#include "Attachments/PdfArrangement.h"
#include "Controls/edits/SmallWidgets.h"
#include "Dialogs/PropertiesDlg.h"
#include "DragDrop/DDAttachments.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/FrameIds.h"
#include "Output/OutputServices.h"
#include "app/helpers/AttachmentCopies.h"
#include "platform/com/ComError.h"
#include "app/helpers/AttachmentSave.h"
#include "app/procedures/AttachmentFetch.h"
#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/AppWorkers.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavUser.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyle>
#include <QThreadPool>
#include <QTimerEvent>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

constexpr UINT WM_ATTACHMENT_FETCHED = 0xA2FA;
// The strip asks for the properties of an attachment: lParam its index.
constexpr UINT WM_ATTACHMENT_PROPERTIES = 0xA002;
constexpr UINT kStringProperties = 32781;
constexpr UINT kStringOrderSent = 656;
constexpr int kOptionShowLayoutInAttachment = 14;
// A list asks for an attachment to be shown: lParam {hit index, 0, attachment, 0, open-externally flag}.
constexpr UINT WM_SHOW_ATTACHMENT = 0xA006;
// A list asks for the layout page of the hit (a key in the single view).
constexpr UINT WM_SHOW_LAYOUT_PAGE = 0xA00D;
constexpr UINT kStringPreviousPicture = 32841;
constexpr UINT kStringNextPicture = 32842;
constexpr UINT kStringResetView = 32843;
constexpr int kOptionLayoutViewInAttachment = 13;
// The splitter between the attachment pane (with its neighbours) and the text.
constexpr UINT kStringProgressTitle = 947;
constexpr UINT kStringOpenAttachment = 21;
constexpr UINT kStringDownloading = 22;
constexpr int kOptionShowPdfInZav = 86;
constexpr int kOptionAutoImageChain = 110;
constexpr int kOptionHtmlOpen = 129;
constexpr UINT kStringNeverRun = 22181;
constexpr UINT kStringNotLoaded = 22182;
constexpr UINT kStringCannotWrite = 648; // "Unable to write file %s"
constexpr UINT kStringSaveFailed = 704;
constexpr UINT kStringWarnOpen = 22183;
constexpr int kOptionAttachmentWarn = 137;
constexpr int kThumbnail = 96;
const int kStripHeight = AttachmentPreferredExtent(1);

enum FetchKind { kThumbnails, kPicture, kFile, kOrder };


// Kinds compare exactly: "html" is the HTML page, "HTML" another file.
QString TypeAsGiven(IZavAnhang* attachment) {
  CComBSTR kind;
  attachment->get_m_Typ(&kind);
  return kind.m_str ? QString::fromUtf16(reinterpret_cast<const char16_t*>(kind.m_str)) : QString();
}

} // namespace

struct CDlgAttachment::Fetched {
  unsigned generation = 0;
  unsigned viewGeneration = 0; // the single view's ask it answers
  int kind = kThumbnails;
  AttachmentView view = AttachmentView::Picture;
  int index = -1;
  std::vector<QImage> thumbnails; // per strip item
  QImage picture;
  QString path;
  QByteArray bytes;
  bool failed = false;
  // Why a download failed, and the file that could not be written.
  AttachmentCopyFailure failure = AttachmentCopyFailure::None;
  QString unwritable;
  // A picture whose snapshot failed: its whole picture waits for the user's agreement.
  CComPtr<IZavAnhang> attachment;
};

CDlgAttachment::CDlgAttachment() : m_pool(std::make_unique<QThreadPool>()) {
  m_pool->setMaxThreadCount(1);
  SetMinSize(60, 40);
  SetMaxSize(10000, 10000);
}

CDlgAttachment::~CDlgAttachment() {
  ++m_generation; // whatever is still on its way is dropped
  m_pool->clear();
  m_pool->waitForDone();
  CloseAnimationThread();
  HideDownloadProgress();
  RemoveShownCopies();
}

bool CDlgAttachment::OnInitDialog() {
  m_strip = new QListWidget(this);
  m_strip->setObjectName(QStringLiteral("attachmentStrip"));
  m_strip->setViewMode(QListView::IconMode);
  m_strip->setFlow(QListView::LeftToRight);
  m_strip->setWrapping(false);
  m_strip->setIconSize(QSize(kThumbnail, kThumbnail));
  m_strip->setMovement(QListView::Static);
  m_strip->setDragEnabled(false);
  m_strip->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_strip, &QWidget::customContextMenuRequested, this, &CDlgAttachment::ShowStripMenu);
  connect(m_strip, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    ShowAttachment(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
  });
  connect(m_strip, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    ShowAttachment(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
  });
  m_stack = new QStackedWidget(this);
  m_stack->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_stack, &QWidget::customContextMenuRequested, this, &CDlgAttachment::ShowSingleViewMenu);
  auto* empty = new QWidget(m_stack);
  m_picture = new QLabel(m_stack);
  m_picture->setAlignment(Qt::AlignCenter);
  m_stack->addWidget(empty);
  m_stack->addWidget(m_picture);
  Layout();
  return true;
}

void CDlgAttachment::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  Layout();
}

void CDlgAttachment::Layout() {
  if (!m_strip) return;
  const bool single = m_nDisplayMode == 2;
  const int stripHeight = single ? std::min(kStripHeight, height() / 2) : height();
  m_strip->setGeometry(0, 0, width(), stripHeight);
  m_stack->setGeometry(0, stripHeight, width(), std::max(0, height() - stripHeight));
  m_stack->setVisible(single);
  if (single && !m_shownPicture.isNull())
    m_picture->setPixmap(QPixmap::fromImage(m_shownPicture.scaled(m_stack->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CDlgAttachment::SetFetchLoop(std::unique_ptr<CAttachmentFetch> fetch) {
  CloseAnimationThread();
  m_fetch = std::move(fetch);
  m_fetchMade = true;
}

bool CDlgAttachment::SetTreffer(IUnknown* object) {
  CComPtr<IZavTreffer> hit;
  if (object) object->QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(&hit));
  CComPtr<IUnknown> a, b;
  if (hit) hit->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
  if (m_hit) m_hit->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
  const bool changed = !hit || a != b;
  if (!changed) return false;
  const bool hadContent = m_hit && (!AttachmentsOf(m_hit).empty() || m_chain);
  m_chain.Release();
  m_hit = hit;
  ++m_generation;
  m_shownPicture = {};
  m_playedFile.clear();
  m_autoPresented = false;
  m_shownIndex = -1;
  m_shownRow = 0;
  m_canPrevious = m_canNext = false;
  HideDownloadProgress();
  if (m_video) m_video->Stop();
  // The page and the video of the hit before are shown no more.
  RemoveShownCopies();
  if (!m_fetchMade) {
    m_fetchMade = true;
    IAppCore* app = AppCore();
    if (IAppWorkers* workers = AppWorkers(); app && workers)
      m_fetch = CAttachmentFetch::ForApplication(workers->AttachmentThreads(), workers->SyncMutex(), app->Parameters());
  }
  // External attachments and the picture chain arrive from the fetch loop.
  m_fetchPending = hit && m_fetch && m_fetch->SetTrefferAsync(hit, nullptr);
  if (m_fetchPending) m_poll.start(100, this);
  else m_poll.stop();
  m_nDisplayMode = -1;
  UpdateDisplay();
  // The first HTML attachment opens by itself, unless a picture chain comes
  // first (it opens then, once the chain is there).
  if (IsOptionOn(kOptionHtmlOpen, false) && !IsOptionOn(kOptionAutoImageChain, true)) OpenHtmlAttachment();
  return hadContent || m_nDisplayMode != 0;
}

bool CDlgAttachment::IsOptionOn(int id, bool fallback) const {
  if (option) return option(id) != 0;
  IAppCore* app = AppCore();
  return app ? app->Parameters().Get_DWORD(id) != 0 : fallback;
}

void CDlgAttachment::OpenHtmlAttachment() {
  const auto attachments = AttachmentsOf(m_hit);
  for (std::size_t i = 0; i < attachments.size(); ++i)
    if (TypeAsGiven(attachments[i]) == u"html") return ShowAttachment(0, static_cast<int>(i));
}

HitRef CDlgAttachment::GetAttachmentHit() { return HitRef(m_hit.get()); }

void CDlgAttachment::CloseAnimationThread() {
  m_poll.stop();
  m_fetchPending = false;
  if (m_fetch) m_fetch->CloseAnimationThread();
}

void CDlgAttachment::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_poll.timerId()) return CZavDialogBase::timerEvent(event);
  if (!m_fetch || !m_fetchPending) return m_poll.stop();
  if (!m_fetch->WaitDone(0)) return;
  m_poll.stop();
  m_fetchPending = false;
  m_chain = m_fetch->BilderKette();
  UpdateDisplay();
  if (IsOptionOn(kOptionHtmlOpen, false)) OpenHtmlAttachment();
}

bool CDlgAttachment::OnChangePaneState(int state) {
  if (state != 1) return true;
  return m_hit && (!AttachmentsOf(m_hit).empty() || m_chain);
}

int CDlgAttachment::StripCount() const { return m_strip ? m_strip->count() : 0; }

void CDlgAttachment::UpdateDisplay() {
  const auto attachments = AttachmentsOf(m_hit);
  const int mode = attachments.empty() && !m_chain ? 0 : (m_nDisplayMode == 2 ? 2 : 1);
  if (mode != m_nDisplayMode) ArrangePane(mode);
  FillStrip();
  Layout();
  // A picture or graphic first among the attachments opens by itself.
  if (m_nDisplayMode == 1 && !attachments.empty() && m_shownPicture.isNull()) {
    const QString raw = [&] {
      CComBSTR kind;
      attachments.front()->get_m_Typ(&kind);
      return kind.m_str ? QString::fromUtf16(reinterpret_cast<const char16_t*>(kind.m_str)) : QString();
    }();
    // Opened by the pane itself, the single view's choice is forgotten when
    // the user goes back to the layout page; opened by the user, it is kept.
    m_resetLayout = false;
    if (automaticPresentation ? automaticPresentation()
                              : FrameServices().GetIniString(u"ZAV"_qs, u"AUTOMATICPRESENTATION"_qs, u"0"_qs).toInt() != 0) {
      m_resetLayout = true;
      PresentAutomatically(attachments);
    } else if (((raw == u"BILD" && AttachmentFormats(attachments.front()).contains(u"SNAPS")) || raw == u"GRAFIK") &&
               IsOptionOn(kOptionLayoutViewInAttachment, true) && IsOptionOn(kOptionShowLayoutInAttachment, true)) {
      m_resetLayout = true;
      ShowAttachment(0, 0);
    }
  }
}

void CDlgAttachment::PresentAutomatically(const std::vector<CComPtr<IZavAnhang>>& attachments) {
  if (std::exchange(m_autoPresented, true)) return;
  auto fullRight = [](IZavAnhang* attachment) {
    LONG full = 0;
    return SUCCEEDED(attachment->get_m_Vollberechtigung(&full)) && full == 1;
  };
  // A video plays: the first one offered as MP4, else the last one.
  int video = -1, mp4 = -1, media = -1;
  for (int i = 0; i < static_cast<int>(attachments.size()); ++i) {
    IZavAnhang* attachment = attachments[static_cast<std::size_t>(i)];
    const QString kind = TypeAsGiven(attachment);
    if (ClassifyAttachment(kind) != 0 || !fullRight(attachment)) continue;
    if (media < 0) media = i;
    if (kind != u"VIDEO") continue;
    video = i;
    if (mp4 < 0 && AttachmentFormats(attachment).split(u'|').contains(u"MP4"_qs)) mp4 = i;
  }
  if (video >= 0) return ShowAttachment(0, mp4 >= 0 ? mp4 : video);
  // Otherwise the first picture or graphic in the single view, when the
  // single view shows pictures here and is wanted.
  if (media >= 0 && IsOptionOn(kOptionLayoutViewInAttachment, true) && IsOptionOn(kOptionShowLayoutInAttachment, true))
    ShowAttachment(0, media);
}

void CDlgAttachment::ShowStripMenu(const QPoint& at) {
  QListWidgetItem* item = m_strip ? m_strip->itemAt(at) : nullptr;
  // Only the current hit's attachments have properties; a chain hit's row has none.
  if (!item || item->data(Qt::UserRole).toInt() != 0) return;
  const int index = item->data(Qt::UserRole + 1).toInt();
  QMenu menu(this);
  QAction* properties = menu.addAction(zui::loadString(kStringProperties));
  const HWND self = zui::windowId(this);
  connect(properties, &QAction::triggered, this,
          [self, index] { zui::postAppMessage(self, WM_ATTACHMENT_PROPERTIES, 0, static_cast<LPARAM>(index)); });
  menu.exec(m_strip->viewport()->mapToGlobal(at));
}

void CDlgAttachment::ShowSingleViewMenu(const QPoint& at) {
  if (m_nDisplayMode != 2) return;
  QMenu menu(this);
  QAction* previous = menu.addAction(zui::loadString(kStringPreviousPicture));
  QAction* next = menu.addAction(zui::loadString(kStringNextPicture));
  previous->setEnabled(CanShowPrevious());
  next->setEnabled(CanShowNext());
  connect(previous, &QAction::triggered, this, &CDlgAttachment::ShowPreviousAttachment);
  connect(next, &QAction::triggered, this, &CDlgAttachment::ShowNextAttachment);
  menu.addSeparator();
  QAction* reset = menu.addAction(zui::loadString(kStringResetView));
  const HWND self = zui::windowId(this);
  connect(reset, &QAction::triggered, this, [self] { zui::postAppMessage(self, WM_SHOW_LAYOUT_PAGE, 0, 0); });
  menu.exec(m_stack->mapToGlobal(at));
}

void CDlgAttachment::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && m_nDisplayMode == 2) {
    zui::postAppMessage(zui::windowId(this), WM_SHOW_LAYOUT_PAGE, 0, 0);
    return event->accept();
  }
  CZavDialogBase::keyPressEvent(event);
}

void CDlgAttachment::ShowPreviousAttachment() {
  if (!CanShowPrevious()) return;
  if (m_shownIndex > 0) return ShowAttachment(m_shownRow, m_shownIndex - 1);
  // Before a chain hit comes the hit above it; above the first one, the
  // current hit's last attachment.
  ShowAttachment(m_shownRow - 1, m_shownRow == 1 ? -1 : 0);
}

void CDlgAttachment::ShowNextAttachment() {
  if (!CanShowNext()) return;
  const int count = m_shownRow == 0 ? static_cast<int>(AttachmentsOf(m_hit).size()) : 1;
  // After the hit's last attachment comes the next hit of its picture chain.
  if (m_shownIndex < count - 1) ShowAttachment(m_shownRow, m_shownIndex + 1);
  else ShowAttachment(m_shownRow + 1, 0);
}

void CDlgAttachment::ShowLayoutPage() {
  // A picture or video still on its way is not shown any more.
  ++m_viewGeneration;
  m_shownIndex = -1;
  m_shownRow = 0;
  m_canPrevious = m_canNext = false;
  m_shownPicture = {};
  m_playedFile.clear();
  if (m_video) m_video->Stop();
  if (m_stack) m_stack->setCurrentIndex(0);
  if (m_strip) m_strip->clearSelection();
  ArrangePane(m_hit && (!AttachmentsOf(m_hit).empty() || m_chain) ? 1 : 0);
  Layout();
  // The message text pane shows this hit's text: it gets the hit when it shows another one.
  auto* text = PaneAs<ITextPane>(FrameSet().GetDialog(FrameId::kText));
  if (!text || !m_hit) return;
  CComPtr<IUnknown> mine, shown;
  m_hit->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
  if (HitRef other = text->GetTreffer(); other.get())
    other.get()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&shown));
  if (mine != shown) text->SetTreffer(m_hit, true, 0, true, false);
  else text->ShowAttachment(-2);
}

void CDlgAttachment::PutOption(int id, DWORD value) {
  if (putOption) return putOption(id, value);
  if (IAppCore* app = AppCore()) app->Parameters().Put_DWORD(id, value);
}

void CDlgAttachment::ShowAttachmentProperties(int index) {
  const auto attachments = AttachmentsOf(m_hit);
  if (index < 0 || index >= static_cast<int>(attachments.size())) return;
  IZavAnhang* attachment = attachments[static_cast<std::size_t>(index)];
  if (propertiesDialog) return propertiesDialog(attachment);
  ::ShowAttachmentProperties(attachment, this);
}

void CDlgAttachment::OrderAttachment(int index) {
  if (!m_hit) return;
  OrderMessage message;
  try {
    message = ReadOrderMessage(m_hit, index);
  } catch (const _com_error&) {
    return Tell(zui::loadString(kStringNotLoaded)); // the message could not be read: no form
  }
  QString user;
  if (userName) {
    user = userName();
  } else if (IAppCore* app = AppCore(); app && app->User()) {
    CComBSTR name;
    if (SUCCEEDED(app->User()->get_m_Username(&name))) user = QString::fromStdU16String(std::u16string(name.view()));
  }
  // What sends the order on a worker: nothing back on success, else the reason.
  std::function<std::optional<QString>(const QString&)> send;
  if (sendOrder) {
    send = [hook = sendOrder](const QString& order) -> std::optional<QString> {
      if (hook(order)) return std::nullopt;
      return QString();
    };
  } else {
    CComPtr<IZavConnection> connection = AppCore() ? AppCore()->Connection() : nullptr;
    if (!connection) return;
    send = OrderSenderThrough(connection);
  }
  const QPointer<CDlgAttachment> alive(this);
  if (orderForm) {
    // A form of the caller's (tests): its contact is sent once it closes.
    const std::optional<OrderContact> contact = orderForm(message);
    if (!contact || !alive) return;
    const QString text = OrderText(*contact, message, user);
    Fetch([send, text](Fetched& f) {
      f.kind = kOrder;
      f.failed = send(text).has_value();
    });
    return;
  }
  COrderDlg dialog(message, this);
  dialog.SetSender([message, user](const OrderContact& contact) { return OrderText(contact, message, user); }, send);
  // The form closes only once the agency has the order.
  if (dialog.exec() == QDialog::Accepted && alive) Tell(zui::loadString(kStringOrderSent));
}

void CDlgAttachment::FillStrip() {
  if (!m_strip) return;
  m_strip->clear();
  std::vector<CComPtr<IZavAnhang>> items = AttachmentsOf(m_hit);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* item = new QListWidgetItem(AttachmentType(items[i]).toLower(), m_strip);
    item->setData(Qt::UserRole, 0);
    item->setData(Qt::UserRole + 1, static_cast<int>(i));
    item->setSizeHint(QSize(kThumbnail + 8, kThumbnail + 24));
    // Files without a picture of their own show as a file until a thumbnail arrives.
    item->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  }
  LONG chainCount = 0;
  if (m_chain && SUCCEEDED(m_chain->get_m_NrOfTreffer(&chainCount)))
    for (LONG r = 0; r < chainCount; ++r) {
      auto* item = new QListWidgetItem(QString::number(r + 1), m_strip);
      item->setData(Qt::UserRole, static_cast<int>(r + 1));
      item->setData(Qt::UserRole + 1, 0);
      item->setSizeHint(QSize(kThumbnail + 8, kThumbnail + 24));
    }
  if (m_strip->count() == 0) return;
  // The thumbnails come from the worker; the server is never waited on here.
  CComPtr<IZavTreffer> hit = m_hit;
  CComPtr<IZavSuche> chain = m_chain;
  Fetch([hit, chain, chainCount](Fetched& f) {
    f.kind = kThumbnails;
    for (const CComPtr<IZavAnhang>& attachment : AttachmentsOf(hit))
      f.thumbnails.push_back(AttachmentImage(attachment, u"RMINP"_qs));
    for (LONG r = 0; r < chainCount; ++r) {
      CComPtr<IZavTreffer> other;
      QImage image;
      if (SUCCEEDED(chain->get_m_Treffer(r, 0, &other)) && other) {
        const auto attachments = AttachmentsOf(other);
        if (!attachments.empty()) image = AttachmentImage(attachments.front(), u"RMINP"_qs);
      }
      f.thumbnails.push_back(image);
    }
  });
}

void CDlgAttachment::ShowAttachment(int row, int index, bool openExternally) {
  if (row > 0) {
    // A hit of the chain is shown in the message text pane, and so here.
    CComPtr<IZavSuche> chain = m_chain;
    if (!chain) return;
    LONG chainCount = 0;
    chain->get_m_NrOfTreffer(&chainCount);
    if (row > chainCount) return;
    // The strip shows a chain hit by its first picture: that is its place.
    m_shownRow = row;
    m_shownIndex = 0;
    const AttachmentNavigation nav = NavigationFrom(row, 0, 1, static_cast<int>(chainCount));
    m_canPrevious = nav.previous;
    m_canNext = nav.next;
    if (auto* text = PaneAs<ITextPane>(FrameSet().GetDialog(FrameId::kText)))
      text->ShowTrefferFetched(
          [chain, row]() -> HitRef {
            CComPtr<IZavTreffer> hit;
            if (FAILED(chain->get_m_Treffer(row - 1, 0, &hit))) return {};
            return HitRef(hit.get());
          },
          true);
    return;
  }
  const auto attachments = AttachmentsOf(m_hit);
  const int count = static_cast<int>(attachments.size());
  if (index == -1) index = count - 1; // -2 for a hit without attachments: its layout page
  if (index == -2) return ShowLayoutPage();
  if (index < 0 || index >= count) return;
  CComPtr<IZavAnhang> attachment = attachments[static_cast<std::size_t>(index)];
  AttachmentViewInput in;
  CComBSTR kind;
  attachment->get_m_Typ(&kind);
  in.type = kind.m_str ? QString::fromUtf16(reinterpret_cast<const char16_t*>(kind.m_str)) : QString();
  in.formats = AttachmentFormats(attachment);
  LONG full = 1;
  attachment->get_m_Vollberechtigung(&full);
  in.fullRight = full == 1;
  in.pdfInViewer = IsOptionOn(kOptionShowPdfInZav, true);
  in.openExternally = openExternally;
  const AttachmentView view = ChooseAttachmentView(in);
  if (view == AttachmentView::Order) return OrderAttachment(index);
  // A picture shows its snapshot where it has one; anything else is fetched in full.
  const bool fullFormat = view != AttachmentView::Picture || !in.formats.split(u'|').contains(u"SNAPS"_qs);
  if (fullFormat && !ConfirmFullFormat(attachment)) return;
  if (m_strip)
    for (int i = 0; i < m_strip->count(); ++i)
      if (m_strip->item(i)->data(Qt::UserRole).toInt() == 0 && m_strip->item(i)->data(Qt::UserRole + 1).toInt() == index)
        m_strip->setCurrentRow(i);
  // Without the layout view here, pictures show across the message text pane.
  if (view == AttachmentView::Picture && !IsOptionOn(kOptionLayoutViewInAttachment, true))
    if (auto* text = PaneAs<ITextPane>(FrameSet().GetDialog(FrameId::kText))) return text->ShowAttachment(index);
  if (view == AttachmentView::Picture || view == AttachmentView::Video) {
    // The single view's place, and what the previous and next picture reach from it.
    LONG chainCount = 0;
    if (m_chain) m_chain->get_m_NrOfTreffer(&chainCount);
    m_shownRow = 0;
    m_shownIndex = index;
    const AttachmentNavigation nav = NavigationFrom(0, index, count, static_cast<int>(chainCount));
    m_canPrevious = nav.previous;
    m_canNext = nav.next;
    ++m_viewGeneration;
  }
  if (view == AttachmentView::Picture) return FetchPicture(attachment, index, fullFormat);
  const AttachmentDownload download = DownloadFormatOf(in.type, in.formats);
  if (download.format.isEmpty() && view == AttachmentView::Video && in.formats.split(u'|').contains(u"VIDEOURL"_qs)) {
    // A video kept on another server plays from its address, asked of the server on the worker.
    Fetch([attachment, index](Fetched& f) {
      f.kind = kFile;
      f.index = index;
      f.view = AttachmentView::Video;
      CComBSTR address;
      CComBSTR format(u"VIDEOURL");
      if (SUCCEEDED(attachment->get_m_Wert(format, &address)) && address.m_str)
        f.path = PlayableVideoAddress(QString::fromUtf16(reinterpret_cast<const char16_t*>(address.m_str)));
      f.failed = f.path.isEmpty();
    });
    return;
  }
  if (download.format.isEmpty()) return Tell(zui::loadString(kStringNotLoaded));
  // The download runs on the worker; the window only tells the user it is on its way.
  if (!m_progressShown)
    m_progressShown = AppServices().ShowProgress(zui::loadString(kStringProgressTitle),
                                                 zui::loadString(kStringOpenAttachment),
                                                 zui::loadString(kStringDownloading)) != nullptr;
  Fetch([attachment, index, view, download](Fetched& f) {
    f.kind = kFile;
    f.index = index;
    f.view = view;
    // Opened again, the same attachment is the same file.
    f.path = WriteAttachmentCopy(attachment, download.format, download.extension, &f.failure, &f.unwritable);
    f.failed = f.path.isEmpty();
    if (!f.failed && view == AttachmentView::Pdf) {
      QFile file(f.path);
      f.failed = !file.open(QIODevice::ReadOnly);
      if (!f.failed) f.bytes = file.readAll();
      if (f.failed) f.failure = AttachmentCopyFailure::NotSaved; // the viewer gets no bytes
    }
  });
}

void CDlgAttachment::FetchPicture(const CComPtr<IZavAnhang>& attachment, int index, bool fullAgreed,
                                  bool snapshotFailed) {
  Fetch([attachment, index, fullAgreed, snapshotFailed](Fetched& f) {
    f.kind = kPicture;
    f.index = index;
    for (const char16_t* format : {u"SNAPS", u"VOLLB", u"RMINP"}) {
      if (snapshotFailed && format == std::u16string_view(u"SNAPS")) continue;
      // The whole picture only once the user agreed to its warning: the
      // question is asked here, on the window's thread.
      if (!fullAgreed && format == std::u16string_view(u"VOLLB")) {
        f.attachment = attachment;
        return;
      }
      if (f.picture = AttachmentImage(attachment, QString::fromUtf16(format)); !f.picture.isNull()) break;
    }
    f.failed = f.picture.isNull();
  });
}

void CDlgAttachment::Fetch(std::function<void(Fetched&)> work) {
  const unsigned generation = m_generation;
  const unsigned viewGeneration = m_viewGeneration;
  const HWND self = zui::windowId(this);
  m_pool->start([work = std::move(work), generation, viewGeneration, self] {
    Fetched fetched;
    fetched.generation = generation;
    fetched.viewGeneration = viewGeneration;
    try {
      work(fetched);
    } catch (...) {
      fetched.failed = true; // a middleware error: nothing is shown
    }
    zui::postAppMessage(self, WM_ATTACHMENT_FETCHED, generation, 0,
                        std::make_unique<zui::PayloadOf<Fetched>>(std::move(fetched)));
  });
}

LRESULT CDlgAttachment::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_ATTACHMENT_PROPERTIES) {
    ShowAttachmentProperties(static_cast<int>(message.lParam));
    return 0;
  }
  if (message.message == WM_SHOW_ATTACHMENT) {
    if (const auto* values = reinterpret_cast<const int*>(message.lParam)) {
      // The user's choice between the single view and the layout page is remembered.
      PutOption(kOptionShowLayoutInAttachment, values[2] != -2 ? 1 : 0);
      ShowAttachment(0, values[2], values[4] != 0);
    }
    return 0;
  }
  if (message.message == WM_SHOW_LAYOUT_PAGE) {
    if (m_resetLayout) PutOption(kOptionShowLayoutInAttachment, 0);
    ShowAttachment(0, -2);
    return 0;
  }
  if (message.message != WM_ATTACHMENT_FETCHED) return CZavDialogBase::onAppMessage(message);
  Fetched* fetched = message.payloadAs<Fetched>();
  // A result for a hit no longer shown is dropped.
  // An order stands for the hit it was made for: its confirmation always comes.
  if (fetched && (fetched->generation == m_generation || fetched->kind == kOrder)) Done(*fetched);
  return 0;
}

void CDlgAttachment::Done(Fetched& f) {
  if (f.kind == kThumbnails) {
    for (std::size_t i = 0; i < f.thumbnails.size() && m_strip && static_cast<int>(i) < m_strip->count(); ++i)
      if (!f.thumbnails[i].isNull())
        m_strip->item(static_cast<int>(i))
            ->setIcon(QIcon(QPixmap::fromImage(f.thumbnails[i].scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio))));
    return;
  }
  if (f.kind == kOrder) {
    // The server's own error reaches the user through the connection's error box.
    if (!f.failed) Tell(zui::loadString(kStringOrderSent));
    return;
  }
  // The user moved on (another picture, the layout page): this one is shown no more.
  if ((f.kind == kPicture || (f.kind == kFile && f.view == AttachmentView::Video)) &&
      f.viewGeneration != m_viewGeneration) {
    if (f.kind == kFile) HideDownloadProgress();
    return;
  }
  if (f.kind == kPicture && f.attachment) {
    // The snapshot did not come: the whole picture next, if the user agrees.
    if (ConfirmFullFormat(f.attachment)) FetchPicture(f.attachment, f.index, true, true);
    return;
  }
  if (f.kind == kFile) HideDownloadProgress();
  AppServices().TimestampLog(QStringLiteral("Attachment pane fetched %1 %2%3")
                                 .arg(f.kind == kPicture ? u"picture"_qs : u"file"_qs)
                                 .arg(f.index)
                                 .arg(f.failed ? u" (failed)"_qs : QString()));
  // A file that could not be written names itself; content the attachment did not give is told as such.
  if (f.failed && f.failure == AttachmentCopyFailure::NotWritable)
    return Tell(zui::loadString(kStringCannotWrite).replace(u"%s"_qs, f.unwritable), MB_ICONERROR);
  if (f.failed && f.failure == AttachmentCopyFailure::NotSaved) return Tell(zui::loadString(kStringSaveFailed), MB_ICONWARNING);
  if (f.failed) return Tell(zui::loadString(kStringNotLoaded));
  if (f.kind == kPicture) {
    m_shownPicture = f.picture;
    m_stack->setCurrentWidget(m_picture);
    ArrangePane(2);
    Layout();
    return;
  }
  switch (f.view) {
    case AttachmentView::Video:
      // The player opens the sound server: made only when a video plays.
      if (!m_video) {
        m_video = new CMediaplayer(m_stack);
        m_stack->addWidget(m_video);
      }
      m_playedFile = f.path;
      KeepShownCopy(f.path);
      m_shownPicture = {};
      m_stack->setCurrentWidget(m_video);
      ArrangePane(2);
      Layout();
      m_video->Play(f.path);
      break;
    case AttachmentView::Pdf: {
      auto* pdf = PaneAs<IPdfViewerPane>(FrameSet().GetDialog(FrameId::kPdfViewer));
      if (pdf && pdf->OpenPdf(f.bytes, f.index, 0, true, false, f.path)) {
        // The viewer holds the bytes: the file is needed no more.
        RemoveAttachmentCopy(f.path);
        auto* list = PaneAs<IListPane>(FrameSet().GetDialog(FrameId::kList));
        ShowPdfViewerArrangement(FrameSet(), list ? list->GetRechercheType() : 0, GetDocument());
      } else {
        OpenExternal(f.path);
      }
      break;
    }
    case AttachmentView::Html:
      KeepShownCopy(f.path);
      if (auto* text = PaneAs<ITextPane>(FrameSet().GetDialog(FrameId::kText))) text->ShowFileInBrowser(f.path);
      break;
    default: OpenExternal(f.path); break;
  }
}

void CDlgAttachment::OpenExternal(const QString& path) {
  if (!MayOpenFileWithDesktop(path)) return Tell(zui::loadString(kStringNeverRun).arg(path));
  // Nothing downloaded is ever made executable; the desktop opens it as a document.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  if (openWithDesktop) openWithDesktop(path);
  else QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CDlgAttachment::Tell(const QString& text, UINT icon) {
  if (notify) notify(text);
  else zui::messageBox(this, text, {}, MB_OK | (icon ? icon : MB_ICONINFORMATION));
}

bool CDlgAttachment::AttachmentsPricedSeparately() {
  LONG priced = 0;
  return m_hit && SUCCEEDED(m_hit->get_m_AttachmentsPricedSeperatly(&priced)) && priced != 0;
}

bool CDlgAttachment::ConfirmFullFormat(IZavAnhang* attachment) {
  LONG warn = 0;
  if (FAILED(attachment->get_m_Warnen(&warn)) || warn == 0 || !IsOptionOn(kOptionAttachmentWarn, true)) return true;

  CComBSTR text;
  attachment->get_m_WarnText(&text);
  const QString question =
      zui::loadString(kStringWarnOpen).arg(text.m_str ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text.m_str)) : QString());
  const bool yes = ask ? ask(question) : zui::messageBox(this, question, {}, MB_YESNO | MB_ICONQUESTION) == IDYES;
  if (yes) attachment->put_m_Warnen(0); // agreed to once for this attachment
  return yes;
}

int CDlgAttachment::FindPdfAttachment(int from, int direction) {
  // Each of such a hit's PDFs is bought on its own: paging never fetches the next one.
  if (!m_hit || AttachmentsPricedSeparately()) return -1;
  const auto attachments = AttachmentsOf(m_hit);
  // Only a PDF the user may see in full can be paged into (GetPdfAttachment
  // refuses the others): the viewer's buttons follow what this finds.
  for (int i = from + direction; i >= 0 && i < static_cast<int>(attachments.size()); i += direction) {
    const CComPtr<IZavAnhang>& attachment = attachments[static_cast<std::size_t>(i)];
    LONG full = 0;
    if (AttachmentType(attachment) == u"PDF" && SUCCEEDED(attachment->get_m_Vollberechtigung(&full)) && full == 1)
      return i;
  }
  return -1;
}

bool CDlgAttachment::GetPdfAttachment(int index, QByteArray& document, QString& name) {
  const auto attachments = AttachmentsOf(m_hit);
  if (index < 0 || index >= static_cast<int>(attachments.size()) || AttachmentsPricedSeparately()) return false;
  LONG full = 0;
  const CComPtr<IZavAnhang>& attachment = attachments[static_cast<std::size_t>(index)];
  if (FAILED(attachment->get_m_Vollberechtigung(&full)) || full != 1) return false;
  // The viewer needs the bytes alone: no file is written for them. The PDF
  // downloads behind the progress window, whose Cancel leaves the viewer as it is.
  std::vector<std::pair<int, QByteArray>> loaded;
  if (!DownloadPdfs({{index, attachment}}, true, zui::loadString(kStringOpenAttachment),
                    zui::loadString(kStringDownloading), loaded) ||
      loaded.empty())
    return false;
  // The name is the one the copy of these bytes would have, as for a PDF opened from the strip.
  name = AttachmentCopyPath(loaded.front().second, u"pdf"_qs);
  document = std::move(loaded.front().second);
  return true;
}

namespace {

// What the worker of DownloadPdfs and the waiting pane share.
struct PdfLoad {
  std::mutex lock;
  std::vector<std::pair<int, QByteArray>> documents; // under lock
  std::atomic<int> done{0};                          // the attachments loaded or left out
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
};

constexpr UINT kStringOpenAttachments = 948;
constexpr UINT kStringDownloadingAttachments = 949;
constexpr int kPdfLoadTickMs = 30;

} // namespace

bool CDlgAttachment::LoadAllPdfAttachments(std::vector<std::pair<int, QByteArray>>& documents, int skipIndex) {
  documents.clear();
  // Each of such a hit's PDFs is bought on its own: none is fetched for the others.
  if (!m_hit || AttachmentsPricedSeparately()) return true;
  const auto attachments = AttachmentsOf(m_hit);
  const int count = static_cast<int>(attachments.size());
  std::vector<std::pair<int, CComPtr<IZavAnhang>>> wanted;
  for (int i = 0; i < count; ++i) {
    const CComPtr<IZavAnhang>& attachment = attachments[static_cast<std::size_t>(i)];
    LONG full = 0;
    if (i == skipIndex || AttachmentType(attachment) != u"PDF" || FAILED(attachment->get_m_Vollberechtigung(&full)) ||
        full != 1)
      continue;
    wanted.emplace_back(i, attachment);
  }
  if (wanted.empty()) return true;
  // With several attachments the user sees the downloads and may cancel them.
  return DownloadPdfs(wanted, count > 1, zui::loadString(kStringOpenAttachments),
                      zui::loadString(kStringDownloadingAttachments), documents);
}

bool CDlgAttachment::DownloadPdfs(const std::vector<std::pair<int, CComPtr<IZavAnhang>>>& wanted, bool withProgress,
                                  const QString& text, const QString& line,
                                  std::vector<std::pair<int, QByteArray>>& documents) {
  documents.clear();
  // One download at a time: a second ask while the window waits (a click on
  // the next page, a print) gives up rather than nesting another wait.
  if (m_pdfDownloading || wanted.empty()) return false;
  m_pdfDownloading = true;
  const unsigned generation = m_generation;
  auto load = std::make_shared<PdfLoad>();
  m_pool->start([load, wanted] {
    for (const auto& [index, attachment] : wanted) {
      if (load->cancelled) break;
      QByteArray bytes;
      try {
        const bool saved = SaveAttachmentThrough(attachment, CString(u"PDF"), [&](const void* data, std::size_t size) {
          bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
          return !load->cancelled.load();
        });
        if (saved && !bytes.isEmpty()) {
          std::lock_guard guard(load->lock);
          load->documents.emplace_back(index, std::move(bytes));
        }
      } catch (...) {
        // A middleware error: that attachment is left out, the others still load.
      }
      ++load->done;
    }
    load->finished = true;
  });
  IOutputProgress* progress = nullptr;
  if (withProgress) {
    const QString title = zui::loadString(kStringProgressTitle);
    progress = showProgress ? showProgress(title, text, line) : AppServices().ShowProgress(title, text, line);
  }
  const bool ownProgress = progress && !showProgress;
  const QPointer<CDlgAttachment> alive(this);
  bool cancelled = false;
  // The window keeps running while the worker downloads; nothing here waits on it.
  while (!load->finished) {
    if (progress) {
      progress->SetTextAndPosition(text, 100 * load->done / static_cast<int>(wanted.size()));
      if (progress->IsCancelled()) {
        cancelled = true;
        break;
      }
    }
    QEventLoop loop;
    QTimer::singleShot(kPdfLoadTickMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!alive) {
      load->cancelled = true;
      if (ownProgress) AppServices().HideProgress();
      return false;
    }
    if (generation != m_generation) break; // another hit shown: its PDFs are not these
  }
  m_pdfDownloading = false;
  if (ownProgress) AppServices().HideProgress();
  // The pane shows another hit by now: its PDFs are not these, all are dropped.
  if (generation != m_generation) {
    load->cancelled = true;
    return false;
  }
  // Cancelled: the worker stops, and what has loaded so far is handed out.
  if (cancelled) {
    load->cancelled = true;
    std::lock_guard guard(load->lock);
    documents = std::move(load->documents);
    return false;
  }
  std::lock_guard guard(load->lock);
  documents = std::move(load->documents);
  return true;
}

void CDlgAttachment::KeepShownCopy(const QString& path) {
  if (!m_shownCopies.contains(path)) m_shownCopies.push_back(path);
}

void CDlgAttachment::RemoveShownCopies() {
  for (const QString& path : std::exchange(m_shownCopies, {})) RemoveAttachmentCopy(path);
}

void CDlgAttachment::HideDownloadProgress() {
  if (!m_progressShown) return;
  m_progressShown = false;
  AppServices().HideProgress();
}

int CDlgAttachment::GetPreferredPaneSize() const {
  IAppCore* app = AppCore();
  const int stored = app && m_nDisplayMode > 0 ? static_cast<int>(app->Parameters().Get_AttachmentDlgHeight(m_nDisplayMode)) : 0;
  return AttachmentPaneExtent(m_nDisplayMode, stored, false, 0);
}

void CDlgAttachment::StoreSplitSize(int orientation) {
  IAppCore* app = AppCore();
  if (m_arranging || !app || !isVisible() || GetPaneState() != 1 || m_nDisplayMode <= 0) return;
  if (orientation == 1) app->Parameters().Put_AttachmentDlgHeight(m_nDisplayMode, static_cast<DWORD>(height()));
  else app->Parameters().Put_AttachmentDlgWidth(m_nDisplayMode, static_cast<DWORD>(width()));
}

int CDlgAttachment::StoredExtent(bool stacked) {
  IAppCore* app = AppCore();
  const int stored = !app || m_nDisplayMode <= 0 ? 0
                     : static_cast<int>(stacked ? app->Parameters().Get_AttachmentDlgHeight(m_nDisplayMode)
                                                : app->Parameters().Get_AttachmentDlgWidth(m_nDisplayMode));
  return AttachmentPaneExtent(m_nDisplayMode, stored, stacked, 0);
}

void CDlgAttachment::ArrangePane(int mode) {
  m_nDisplayMode = mode;
  if (!HasWindow()) return;
  m_arranging = true;
  // The pane sits either straight in the message splitter or beside the
  // geocoding and similar-hits panes in a splitter of its own inside it.
  auto* message = dynamic_cast<CFMSplitterBase*>(FrameSet().FrameOf(FrameId::kSplMessage));
  CFMSplitterBase* own = GetParentSplitter();
  CFMFrameBase* similar = FrameSet().FrameOf(FrameId::kSimilarTreffer);
  const bool similarShown = similar && similar->GetPaneState() == 1;
  const bool nested = own && own != message;
  if (mode == 0) {
    if (nested && !similarShown) {
      own->SetShowSplitterBar(false);
      own->SetPaneState(0, true);
    }
    SetPaneState(0, true);
  } else {
    if (nested) {
      own->SetShowSplitterBar(similarShown);
      own->SetPaneState(1, true);
    }
    SetPaneState(1, true);
    if (message && message->GetPaneStateOf(nested ? static_cast<CFMFrameBase*>(own) : this) == 1) {
      const bool stacked = message->GetOrientation() == 1;
      IAppCore* app = AppCore();
      const int stored = !app ? 0
                         : static_cast<int>(stacked ? app->Parameters().Get_AttachmentDlgHeight(mode)
                                                    : app->Parameters().Get_AttachmentDlgWidth(mode));
      const auto* similarWindow = similarShown ? dynamic_cast<const QWidget*>(similar) : nullptr;
      const int similarHeight = similarWindow ? similarWindow->height() : 0;
      const int extent = AttachmentPaneExtent(mode, stored, stacked, nested ? similarHeight : 0);
      const int position = stacked ? message->TitleHeight(0) + message->LowerHalf() + extent : message->LowerHalf() + extent;
      message->SetSplitPos(position);
      message->RecalcLayout(0);
    }
  }
  m_arranging = false;
}
