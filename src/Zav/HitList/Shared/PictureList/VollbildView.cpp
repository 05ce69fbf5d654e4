#include "HitList/Shared/PictureList/VollbildView.h"

#include "app/procedures/StopAtLogout.h"

#include "Controls/edits/SmallWidgets.h"
#include "DragDrop/DDRender.h"
#include "DragDrop/DDSettings.h"
#include "FrameManager/AppServices.h"
#include "Mail/DesktopMail.h"
#include "Output/TripString.h"
#include "uikit/AppMessage.h"
#include "HitList/Shared/PictureList/AttachmentAccess.h"
#include "HitList/Shared/PictureList/PictureListFiles.h"
#include "HitList/Shared/PictureList/SafeFileName.h"
#include "HitList/Shared/PictureList/PictureRowModel.h"
#include "HitList/Control/TLColors.h"
#include "HitList/Control/TLPaintManager.h"
#include "HitList/Shared/TrefferSource.h"
#include "app/procedures/AppThreads.h"
#include "Output/OutputServices.h"
#include "app/helpers/AttachmentSave.h"
#include "app/helpers/FileHelpers.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QStyleOptionFocusRect>
#include <QTransform>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr UINT kStringCannotShow = 34142; // "Das Bild kann nicht angezeigt werden!"
constexpr UINT kStringSaveFailed = 704;
constexpr UINT kStringSaveTitle = 10;    // "Bild speichern"
constexpr UINT kStringSaving = 9;        // "Bild-Anhang %s wird gespeichert"
constexpr UINT kStringProgress = 947;    // "Fortschritt"
constexpr UINT kStringOpening = 855;     // "%s öffnen"
constexpr UINT kStringDownloading = 856; // "Das Bild wird heruntergeladen"
constexpr UINT kStringFullLabel = 141;   // "Vollbild"
constexpr UINT kStringSnapshotLabel = 142;
constexpr UINT kStringCannotWrite = 648;
constexpr UINT kStringMailFailed = 901;
constexpr UINT kStringFtpFailed = 205;
constexpr UINT kStringFtpDone = 206;
constexpr int kDragBox = 5; // half of the 10 x 10 box around the press point
constexpr int kMetaInfoFormat = 7; // the hit's text as its meta information
constexpr UINT kMsgDownloaded = 0xA2F2; // wParam: the download's generation
constexpr UINT kMsgFtpFinished = 0xA2F3; // wParam: the upload's generation
constexpr UINT kMsgPicture = 0xA2F4;     // wParam: the picture request's generation; payload QImage
constexpr int kCancelPollMs = 100;      // how often the progress window's Cancel is looked at

constexpr qint64 kMaxUploadBytes = 512LL * 1024 * 1024; // a picture read back for the upload

bool WriteBlock(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Runs on the worker: the attachment written into fd block by block, stopped
// at the next block once cancel is set; fd is closed either way.
bool DownloadInto(IZavAnhang* attachment, const QString& format, int fd, const std::atomic_bool& cancel) {
  bool saved = false;
  try {
    saved = SaveAttachmentThrough(attachment, CString(format.toStdU16String()), [fd, &cancel](const void* data, std::size_t size) {
      return !cancel.load() && WriteBlock(fd, data, size);
    });
  } catch (...) {
    saved = false; // told as a failed save
  }
  return ::close(fd) == 0 && saved;
}

bool SameHit(IZavTreffer* a, IZavTreffer* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  CComPtr<IUnknown> ia, ib;
  a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ia));
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ib));
  return ia == ib;
}

// A text of the table with its "%s" filled in.
QString TextWith(UINT id, const QString& name) { return zui::loadString(id).replace(QStringLiteral("%s"), name); }

QString FullFormat(IZavAnhang* attachment) {
  return picturelist::FormatsOf(attachment).contains(u"VOLLB"_qs) ? u"VOLLB"_qs : u"SNAPS"_qs;
}

QString FieldText(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR text;
  return hit && SUCCEEDED((hit->*get)(&text)) ? picturelist::Qt16(text) : QString();
}

// The text in the format, read for this call only: the hit's own format stays.
QString TextInFormat(IZavTreffer* hit, int format) {
  if (!hit) return {};
  LONG meta = 1;
  if (FAILED(hit->get_m_MetaText(&meta))) meta = 1;
  CComBSTR text;
  return SUCCEEDED(hit->GetTextInFormat(static_cast<MeldungsFormat>(format), meta, &text)) ? picturelist::Qt16(text)
                                                                                            : QString();
}

void RemoveFile(const QString& path) {
  if (!path.isEmpty()) ::unlink(path.toUtf8().constData());
}


// The view's downloads and uploads run on the lists' thread table, which
// logout and the program's end wait for before the connection goes; a view
// outside the program (no table) runs them on Qt's pool. False when no
// thread could be had (the work is then dropped unrun).
bool StartViewWork(std::function<void()> work) {
  if (CAppThreadHandler* threads = HitListThreads())
    return threads->AddReleasedThread(std::move(work), false, kThreadHitPictures) != 0;
  QThreadPool::globalInstance()->start(std::move(work));
  return true;
}
} // namespace

// What the worker hands back: the file written, and what the use read from
// the hit beside it (the mail's texts, the upload's bytes).
struct CVollbildView::DownloadResult {
  bool saved = false;
  bool cancelled = false;
  QString subject;
  QString text;
  QByteArray picture;
  QByteArray metaInfo;
};

CVollbildView::CVollbildView(QWidget* parent)
    : QWidget(parent), m_pictureJobs(std::make_unique<CSerialJobs>(&StartViewWork)), m_render(std::make_unique<CDDRender>()) {
  setObjectName(u"VollbildView"_qs);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CVollbildView::~CVollbildView() {
  m_pictureCancel->store(true);
  // A download still running is not waited for (it may wait on the server):
  // it holds copies only, stops at its next block and its message finds no window.
  if (m_download) m_download->cancel->store(true);
  // Nor is an upload (its server may take minutes to answer): it holds
  // copies only, ends at its flag, and its message finds no window.
  if (m_ftpCancel) m_ftpCancel->store(true);
}

void CVollbildView::SetShownAttachment(IZavTreffer* hit, int row, int attachment) {
  if (row != 0 || attachment == -1) return;
  if (!SameHit(hit, m_hit) || attachment != m_attachment) {
    m_changed = true;
    // A picture still on its way was another's: its answer is dropped.
    ++m_pictureGeneration;
    m_waiting = false;
    if (m_animationTimer.isActive()) StopAnimation();
  }
  m_chainMark.clear();
  if (hit) {
    m_hit = hit;
    char mark = 0;
    if (SUCCEEDED(hit->get_m_KettenartChar(&mark)) && mark) m_chainMark = QString(QChar(static_cast<uchar>(mark)));
  }
  m_row = 0;
  m_attachment = attachment;
  if (!m_changed || !hit) return;
  CComPtr<IZavAnhang> shown = picturelist::AttachmentOf(hit, attachment);
  m_video = shown && picturelist::KindOf(shown) == u"VIDEO" && m_owner && m_owner->IsPlayableVideo(hit, attachment);
  if (m_video && !m_player) {
    m_player = new CMediaplayer(this); // a child: deleted with the view
    m_player->setGeometry(rect());
    m_player->hide();
  }
  if (m_player && m_playerShown != m_video) {
    m_playerShown = m_video;
    if (m_video) m_player->show();
    else ClosePlayer();
  }
  if (m_video && m_player) {
    CComBSTR url;
    if (SUCCEEDED(shown->get_m_Wert(picturelist::Bstr(u"VIDEOURL"_qs), &url.m_str))) m_player->Play(picturelist::Qt16(url));
  }
  update();
}

void CVollbildView::StartAnimation(std::shared_ptr<const std::atomic_bool> event, QWidget* notify) {
  CTLControlBase::StartAnimation(std::move(event), notify);
  m_animationTimer.start(CImageStripAnimation::kIntervalMs, this);
  m_animation.Start(width(), height());
}

void CVollbildView::StopAnimation() {
  CTLControlBase::StopAnimation();
  m_animationTimer.stop();
}

void CVollbildView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_cancelTimer.timerId()) {
    // The progress window's Cancel: the worker stops at its next block and
    // its message ends the download here.
    if (!m_download || !m_download->progress) return m_cancelTimer.stop();
    const unsigned generation = m_download->generation;
    QPointer<CVollbildView> self(this);
    const bool cancelled = m_download->progress->IsCancelled(); // handles waiting events: the view may go
    if (!self) return;
    if (cancelled && m_download && m_download->generation == generation) {
      m_download->cancel->store(true);
      m_cancelTimer.stop();
    }
    return;
  }
  if (event->timerId() != m_animationTimer.timerId()) return QWidget::timerEvent(event);
  m_animation.Step();
  if (m_animationEvent && m_animationEvent->load()) {
    m_animationTimer.stop();
    m_animation.m_bShow = false;
    m_animationEvent.reset();
    if (QWidget* notify = std::exchange(m_animationNotify, nullptr)) zui::postAppMessage(notify, kPictureListAnimationDone);
  }
  update();
}

void CVollbildView::ClosePlayer() {
  if (!m_player) return;
  m_playerShown = false;
  m_player->Stop();
  m_player->hide();
}

void CVollbildView::SetTrefferCount(int count) {
  if (m_player && m_playerShown) ClosePlayer();
  if (m_owner && count == 1) m_owner->NotifyTrefferSelected(0);
}

CComPtr<IZavTreffer> CVollbildView::GetSelectedTreffer(int, bool, bool, int* row) {
  if (row) *row = m_row;
  return m_hit;
}

QRect CVollbildView::PictureRect() const {
  if (m_picture.isNull()) return {};
  const zui::Rect fitted = picturelist::FitThumbnail(zui::Rect(0, 0, m_picture.width(), m_picture.height()),
                                                     zui::Rect(0, 0, width(), height()));
  return fitted.toQRect();
}

void CVollbildView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor back = m_owner ? zui::toQColor(m_owner->GetPaintManager().Colors().Get(kSlotPictureBack)) : QColor(Qt::white);
  painter.fillRect(rect(), back);
  if (!m_owner || m_attachment == -1 || m_row == -1 || !m_hit || m_video) return;
  if (m_changed) {
    // The picture is looked up only when the hit or attachment changed.
    m_changed = false;
    RequestPicture();
  }
  if (m_waiting) return;
  if (!m_picture.isNull()) {
    const QRect target = PictureRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
    if (hasFocus()) {
      painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
      painter.drawRect(target.adjusted(0, 0, -1, -1));
    }
    return;
  }
  m_owner->GetPaintManager().Formatter(kFormatterCell)
      .DrawPlainText(painter, zui::Rect(0, 0, width(), height()), zui::loadString(kStringCannotShow),
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CVollbildView::RequestPicture() {
  ++m_pictureRequests;
  const unsigned generation = ++m_pictureGeneration;
  m_picture = m_owner->GetCachedAttachmentPicture(m_hit, m_attachment, u"SNAPS"_qs);
  if (!m_picture.isNull()) return;
  // It may have to come from the server: the worker reads it, the window
  // answering meanwhile with its loading animation.
  m_waiting = true;
  StartAnimation(nullptr, nullptr);
  const HWND self = zui::windowId(this);
  auto post = [self, generation](QImage picture) {
    zui::postAppMessage(self, kMsgPicture, generation, 0, std::make_unique<zui::PayloadOf<QImage>>(std::move(picture)));
  };
  // A read asked before and not yet begun is replaced by this one; one
  // under way ends, and its answer is dropped by its generation.
  m_pictureWanted->store(generation);
  m_pictureJobs->Clear();
  const bool started = m_pictureJobs->Start([post, read = m_owner->PictureReader(), hit = m_hit, attachment = m_attachment,
                                             cancel = m_pictureCancel, wanted = m_pictureWanted, generation] {
    if (wanted->load() != generation) return; // a newer read answers
    QImage picture;
    try {
      if (read && !cancel->load()) picture = read(hit, attachment, u"SNAPS"_qs);
    } catch (...) {
      picture = {}; // told as a picture that cannot be shown
    }
    post(std::move(picture));
  });
  if (!started) post({}); // no thread to be had: told from the event loop as no picture
}

void CVollbildView::OnPicture(unsigned generation, QImage picture) {
  if (!m_waiting || generation != m_pictureGeneration) return; // asked for another attachment
  m_waiting = false;
  m_picture = std::move(picture);
  StopAnimation();
  m_animation.m_bShow = false;
  update();
}

void CVollbildView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_player) m_player->setGeometry(rect());
}

void CVollbildView::hideEvent(QHideEvent* event) {
  if (m_playerShown) ClosePlayer();
  QWidget::hideEvent(event);
}

void CVollbildView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void CVollbildView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void CVollbildView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (m_owner) m_owner->LeaveFullScreen();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CVollbildView::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
  if (m_owner) m_owner->ShowContextMenu(at);
}

void CVollbildView::mouseDoubleClickEvent(QMouseEvent*) { OpenInViewer(); }

void CVollbildView::Rotate(bool left) {
  if (m_picture.isNull()) return;
  m_picture = m_picture.transformed(QTransform().rotate(left ? -90 : 90));
  update();
}

bool CVollbildView::CopyPictureToClipboard() {
  if (!m_picture.isNull()) QApplication::clipboard()->setImage(m_picture);
  return true;
}

bool CVollbildView::SavePictureTo(const QString& path) {
  if (m_download) return false;
  CComPtr<IZavAnhang> attachment = picturelist::AttachmentOf(m_hit, m_attachment);
  LONG full = 0;
  if (!attachment || FAILED(attachment->get_m_Vollberechtigung(&full)) || !full) return false;
  // The chosen file is replaced; a name the user typed is taken as it stands.
  const int fd = ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    zui::messageBox(this, TextWith(kStringCannotWrite, path), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  IOutputProgress* progress =
      AppServices().ShowProgress(zui::loadString(kStringSaveTitle), TextWith(kStringSaving, path), QString());
  StartDownload(attachment, FullFormat(attachment), fd, path, DownloadUse::Save, progress);
  return true;
}

void CVollbildView::SavePicture() {
  CComBSTR key;
  if (m_hit) m_hit->get_m_MeldungsKey(&key.m_str);
  const QString name = SafeFileName(picturelist::Qt16(key), u"Bild"_qs) + u".jpg"_qs;
  const QString path = QFileDialog::getSaveFileName(this, zui::loadString(10), name, u"JPG Datei (*.jpg)"_qs);
  if (!path.isEmpty()) SavePictureTo(path);
}

void CVollbildView::OpenInViewer() {
  if (m_download) return; // the picture on its way opens when it is here
  CComPtr<IZavAnhang> attachment = picturelist::AttachmentOf(m_hit, m_attachment);
  LONG full = 0;
  if (!attachment || picturelist::KindOf(attachment) == u"VIDEO" || FAILED(attachment->get_m_Vollberechtigung(&full)) || !full)
    return;
  const PrivateTempFile file = CreatePrivateTempFile(u"Uvo"_qs, u"jpg"_qs, true);
  if (file.fd < 0) {
    zui::messageBox(this, TextWith(kStringCannotWrite, file.path), {}, MB_OK | MB_ICONERROR);
    return;
  }
  const QString format = FullFormat(attachment);
  const QString label = zui::loadString(format == u"VOLLB"_qs ? kStringFullLabel : kStringSnapshotLabel);
  IOutputProgress* progress = AppServices().ShowProgress(zui::loadString(kStringProgress), TextWith(kStringOpening, label),
                                                         zui::loadString(kStringDownloading));
  StartDownload(attachment, format, file.fd, file.path, DownloadUse::Viewer, progress);
}

void CVollbildView::StartDownload(IZavAnhang* attachment, const QString& format, int fd, const QString& path,
                                  DownloadUse use, IOutputProgress* progress) {
  Download download;
  download.generation = ++m_downloadGeneration;
  download.path = path;
  download.use = use;
  download.cancel = std::make_shared<std::atomic_bool>(false);
  download.progress = progress;
  const HWND self = zui::windowId(this);
  // The hit's texts may come from the server as well: read on the worker.
  const bool withMetaInfo = use == DownloadUse::Ftp && m_owner && m_owner->GetFtpSettings().withMetaInfo;
  const bool started = StartViewWork([self, generation = download.generation, attachment = CComPtr<IZavAnhang>(attachment),
                                      hit = m_hit, format, fd, path, use, withMetaInfo, cancel = download.cancel] {
    DownloadResult done;
    const bool written = DownloadInto(attachment, format, fd, *cancel);
    done.cancelled = cancel->load(); // read once: a cancel after the last block still counts
    done.saved = written && !done.cancelled;
    if (done.saved) {
      switch (use) {
        case DownloadUse::Save:
          // A packed picture is unpacked in place, here too: it may be large.
          GzipDecompressFile(CString(path.toStdU16String()));
          break;
        case DownloadUse::Viewer: break;
        case DownloadUse::Mail:
          done.subject = FieldText(hit, &IZavTreffer::get_m_Titel);
          done.text = FieldText(hit, &IZavTreffer::get_m_Text);
          break;
        case DownloadUse::Ftp: {
          QFile picture(path);
          if (picture.open(QIODevice::ReadOnly) && picture.size() <= kMaxUploadBytes) done.picture = picture.readAll();
          done.saved = !done.picture.isEmpty();
          if (done.saved && withMetaInfo) done.metaInfo = MetaInfoBytes(TextInFormat(hit, kMetaInfoFormat));
          break;
        }
      }
    }
    // The upload has its bytes: its file goes at once.
    if (use == DownloadUse::Ftp) RemoveFile(path);
    const bool cancelled = done.cancelled;
    const bool posted = zui::postAppMessage(self, kMsgDownloaded, generation, 0,
                                            std::make_unique<zui::PayloadOf<DownloadResult>>(std::move(done)));
    // Without a window no one opens or mails the private file, and a save
    // cut short when the window went leaves no half picture.
    if (!posted && (use != DownloadUse::Save || cancelled)) RemoveFile(path);
  });
  if (!started) {
    // No thread to be had: the download ends as a failed one, from the event loop.
    ::close(fd);
    zui::postAppMessage(self, kMsgDownloaded, download.generation, 0,
                        std::make_unique<zui::PayloadOf<DownloadResult>>(DownloadResult{}));
  }
  m_download = std::move(download);
  if (progress) m_cancelTimer.start(kCancelPollMs, this);
}

LRESULT CVollbildView::onAppMessage(zui::AppMessage& message) {
  if (message.message == kMsgFtpFinished) {
    if (static_cast<unsigned>(message.wParam) != m_ftpGeneration || !m_ftpCancel) return 1;
    if (VollbildFtpResult* result = message.payloadAs<VollbildFtpResult>()) {
      m_ftpCancel.reset();
      OnFtpFinished(*result);
    }
    return 1;
  }
  if (message.message == kMsgPicture) {
    if (QImage* picture = message.payloadAs<QImage>()) OnPicture(static_cast<unsigned>(message.wParam), std::move(*picture));
    return 1;
  }
  if (message.message != kMsgDownloaded) return 0;
  if (DownloadResult* result = message.payloadAs<DownloadResult>()) OnDownloaded(static_cast<unsigned>(message.wParam), *result);
  return 1;
}

void CVollbildView::OnDownloaded(unsigned generation, DownloadResult& result) {
  if (!m_download || m_download->generation != generation) return;
  const Download download = std::move(*m_download);
  m_download.reset();
  m_cancelTimer.stop();
  const bool saved = result.saved, cancelled = result.cancelled;
  if (download.use == DownloadUse::Save) {
    if (cancelled) {
      // A picture cut short is no picture: the part written goes.
      RemoveFile(download.path);
      AppServices().HideProgress();
      return;
    }
    if (!saved) zui::messageBox(this, kStringSaveFailed, MB_OK | MB_ICONWARNING);
    // The progress window ends on the file either way: what was written, and its folder.
    AppServices().ShowProgressFile(download.path);
    return;
  }
  AppServices().HideProgress();
  if (!saved) {
    if (download.use == DownloadUse::Ftp) m_uploading = false;
    RemoveFile(download.path);
    if (!cancelled) zui::messageBox(this, kStringSaveFailed, MB_OK | MB_ICONWARNING);
    return;
  }
  switch (download.use) {
    case DownloadUse::Viewer: OpenWithShell(this, CString(download.path.toStdU16String())); break; // the file stays for the viewer
    case DownloadUse::Mail: ComposeMail(download.path, result.subject, result.text); break;
    case DownloadUse::Ftp: UploadPicture(std::move(result.picture), std::move(result.metaInfo)); break;
    case DownloadUse::Save: break;
  }
}

bool CVollbildView::onCommand(UINT id) {
  switch (id) {
    case kCmdResetView:
      if (m_owner) m_owner->LeaveFullScreen();
      return true;
    case kCmdRotateLeft: Rotate(true); return true;
    case kCmdRotateRight: Rotate(false); return true;
    case kCmdSavePicture: SavePicture(); return true;
    case kCmdPreviousPicture: StepAttachment(false); return true;
    case kCmdNextPicture: StepAttachment(true); return true;
    case kCmdSendPicture: SendPicture(); return true;
    case kCmdFtpUpload: StartFtpUpload(); return true;
    default: return false;
  }
}

bool CVollbildView::onUpdateCommand(zui::CmdUI& ui) {
  OnUpdateCmdUI(ui);
  return true;
}

void CVollbildView::OnUpdateCmdUI(zui::CmdUI& ui) {
  switch (ui.m_nID) {
    case kCmdChain: ui.Enable(!m_chainMark.isEmpty()); break;
    case kCmdResetView: ui.Enable(true); break;
    case kCmdRotateLeft:
    case kCmdRotateRight: ui.Enable(!m_picture.isNull()); break;
    case kCmdSavePicture: ui.Enable(m_hit && m_attachment >= 0 && !m_video && !m_download); break;
    case kCmdPreviousPicture:
    case kCmdNextPicture: {
      LONG count = 0;
      if (m_hit) m_hit->get_m_NrOfAttachments(&count);
      ui.Enable(VollbildStepTarget(m_attachment, static_cast<int>(count), ui.m_nID == kCmdNextPicture) >= 0);
      break;
    }
    case kCmdSendPicture: ui.Enable(HasFullPicture() && !m_download); break;
    case kCmdFtpUpload: ui.Enable(HasFullPicture() && !m_uploading && !m_download); break;
    default: ui.Enable(false); break;
  }
}

// ----- the drag -----

void CVollbildView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton) {
    m_mouseDown = event->position().toPoint();
    PrepareDrag();
  }
  QWidget::mousePressEvent(event);
}

void CVollbildView::PrepareDrag() {
  CComPtr<IZavAnhang> attachment = picturelist::AttachmentOf(m_hit, m_attachment);
  if (!attachment) return;
  const VollbildDrag drag = VollbildDragSetup(picturelist::FormatsOf(attachment));
  m_render->SetSettings(LoadDDSettings());
  std::vector<CDDItem> items;
  if (drag.withItem) items.push_back({attachment, m_hit, {}, {}});
  m_render->SetItems(std::move(items));
  m_render->SetOptions(drag.options);
  m_render->SetDataProvider(nullptr);
  m_render->SetTreffer(m_hit);
  // Only a search's list is named as the drag's source window: a drop of
  // this program on it then knows the hits came from there.
  const int type = m_owner ? m_owner->GetRechercheType() : -1;
  m_render->SetSourceWindow(type == 0 || type == 1 ? zui::windowId(parentWidget()) : HWND{});
}

void CVollbildView::DisarmDrag() {
  m_render->SetDragPending(false);
  m_render->SetTreffer(nullptr);
  m_render->SetSourceWindow(HWND{});
}

void CVollbildView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    DisarmDrag();
    m_mouseDown = QPoint(-1, -1);
  }
  QWidget::mouseReleaseEvent(event);
}

void CVollbildView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const bool buttons = event->buttons() != Qt::NoButton;
  const bool inBox = m_mouseDown.x() >= 0 && std::abs(point.x() - m_mouseDown.x()) <= kDragBox &&
                     std::abs(point.y() - m_mouseDown.y()) <= kDragBox;
  if (m_render->IsDragPending() || inBox) {
    if (!buttons && m_render->IsDragPending()) DisarmDrag();
  } else if (buttons && m_hit && m_render->IsSameTreffer(m_hit)) {
    m_render->SetDragPending(true);
  }
  if (m_render->IsDragPending() && (event->buttons() & Qt::LeftButton)) {
    m_mouseDown = QPoint(-1, -1);
    m_render->StartDrag(this);
    m_render->SetDragPending(false);
  }
}

// ----- previous and next -----

void CVollbildView::StepAttachment(bool next) {
  LONG count = 0;
  if (!m_hit || FAILED(m_hit->get_m_NrOfAttachments(&count))) return;
  const int target = VollbildStepTarget(m_attachment, static_cast<int>(count), next);
  if (target < 0) return;
  CComPtr<IZavTreffer> hit = m_hit;
  SetShownAttachment(hit, 0, target);
  if (m_owner) m_owner->OpenAttachment(0, target, 0);
}

// ----- mail and upload -----

bool CVollbildView::HasFullPicture() const {
  CComPtr<IZavAnhang> attachment = picturelist::AttachmentOf(m_hit, m_attachment);
  LONG full = 0;
  return attachment && !m_video && picturelist::FormatsOf(attachment).contains(u"VOLLB"_qs) &&
         SUCCEEDED(attachment->get_m_Vollberechtigung(&full)) && full;
}

bool CVollbildView::StartFullPictureDownload(DownloadUse use) {
  if (m_download || !HasFullPicture()) return false;
  CComPtr<IZavAnhang> attachment = picturelist::AttachmentOf(m_hit, m_attachment);
  const PrivateTempFile file =
      CreatePrivateTempFile(SafeFileName(FieldText(m_hit, &IZavTreffer::get_m_MeldungsKey)), u"jpg"_qs, false);
  if (file.fd < 0) {
    zui::messageBox(this, TextWith(kStringCannotWrite, file.path), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  IOutputProgress* progress =
      AppServices().ShowProgress(zui::loadString(kStringProgress), zui::loadString(kStringDownloading), QString());
  StartDownload(attachment, u"VOLLB"_qs, file.fd, file.path, use, progress);
  return true;
}

bool CVollbildView::SendPicture() {
  // Without a composer nothing is written: there would be no one to read the file.
  if (!mailComposer && !DesktopMailerAvailable()) {
    zui::messageBox(this, zui::loadString(kStringMailFailed), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  return StartFullPictureDownload(DownloadUse::Mail);
}

void CVollbildView::ComposeMail(const QString& file, const QString& subject, const QString& text) {
  CTripString trip;
  trip.Parse(CString(text.toStdU16String()), nullptr);
  const QString body = QString::fromStdU16String(trip.ToPlainText(TRIP_PLAIN_ALL_BREAKS).str());
  // The picture stays in the private temporary folder: the mail program
  // reads it after the composer has returned.
  if (!CreateMail(body, subject, {file}, nullptr, mailComposer)) {
    RemoveFile(file);
    zui::messageBox(this, zui::loadString(kStringMailFailed), {}, MB_OK | MB_ICONERROR);
  }
}

bool CVollbildView::StartFtpUpload() {
  if (m_uploading || !m_owner || !m_hit) return false;
  if (!StartFullPictureDownload(DownloadUse::Ftp)) return false;
  m_uploading = true; // from the download on: one upload at a time
  return true;
}

void CVollbildView::UploadPicture(QByteArray picture, QByteArray metaInfo) {
  VollbildFtpJob job;
  job.settings = m_owner ? m_owner->GetFtpSettings() : VollbildFtpSettings{};
  job.picture = std::move(picture);
  job.metaInfo = std::move(metaInfo);
  job.baseName = SafeFileName(FieldText(m_hit, &IZavTreffer::get_m_MeldungsKey));
  job.settings.metaExtension = SafeFileName(job.settings.metaExtension, u"xml"_qs);
  m_ftpCancel = std::make_shared<std::atomic_bool>(false);
  job.cancel = m_ftpCancel;
  RegisterStopAtLogout(m_ftpCancel); // logout stops it before it waits for the table
  const HWND self = zui::windowId(this);
  const unsigned generation = ++m_ftpGeneration;
  const bool started = StartViewWork([self, generation, job = std::move(job)] {
    VollbildFtpResult result;
    try {
      result = RunVollbildFtpUpload(job);
    } catch (...) {
      result = VollbildFtpResult{}; // told as a failed upload
    }
    zui::postAppMessage(self, kMsgFtpFinished, generation, 0,
                        std::make_unique<zui::PayloadOf<VollbildFtpResult>>(std::move(result)));
  });
  if (!started) // told as a failed upload
    zui::postAppMessage(self, kMsgFtpFinished, generation, 0,
                        std::make_unique<zui::PayloadOf<VollbildFtpResult>>(VollbildFtpResult{}));
}

void CVollbildView::OnFtpFinished(const VollbildFtpResult& result) {
  m_uploading = false;
  if (result.metaInfoFailed) {
    zui::messageBox(this, u"Fehler bei schreiben der MetaInfo-Datei"_qs, {}, MB_OK);
    zui::messageBox(this, result.metaInfoError, {}, MB_OK);
  }
  if (result.uploaded) zui::messageBox(this, zui::loadString(kStringFtpDone), {}, MB_OK);
  else zui::messageBox(this, zui::loadString(kStringFtpFailed), {}, MB_OK | MB_ICONERROR);
}
