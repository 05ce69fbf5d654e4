/*
 * Shows one attachment of one hit across the whole widget, as a fitted picture or in a media
 * player. SetShownAttachment records what to show and marks it as changed; the next paint then
 * fetches the picture through m_owner, so nothing is loaded for a view that is not painted.
 * Rotating and copying work on that fetched picture, while saving and opening in a viewer read the
 * attachment afresh and need the full right to it. Calls that go through m_owner are skipped while
 * it is null.
 */
#include "HitList/PictureList/VollbildView.h"

#include "Controls/edits/SmallWidgets.h"
#include "HitList/PictureList/AttachmentAccess.h"
#include "HitList/PictureList/PictureListFiles.h"
#include "HitList/PictureList/SafeFileName.h"
#include "HitList/PictureList/PictureRowModel.h"
#include "HitList/TLColors.h"
#include "HitList/TLPaintManager.h"
#include "app/helpers/FileHelpers.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTransform>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr UINT kStringCannotShow = 34142; // "Das Bild kann nicht angezeigt werden!"
constexpr UINT kStringSaveFailed = 704;
constexpr UINT kStringCannotWrite = 648;

// One COM object can be reached through different interface pointers; only its IUnknown pointer
// identifies it, so that is compared when the plain pointers differ.
bool SameHit(IZavTreffer* a, IZavTreffer* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  CComPtr<IUnknown> ia, ib;
  a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ia));
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ib));
  return ia == ib;
}

QString FullFormat(IZavAnhang* attachment) {
  return picturelist::FormatsOf(attachment).contains(u"VOLLB"_qs) ? u"VOLLB"_qs : u"SNAPS"_qs;
}

} // namespace

CVollbildView::CVollbildView(QWidget* parent) : QWidget(parent) {
  setObjectName(u"VollbildView"_qs);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CVollbildView::~CVollbildView() = default;

// The view has a single row: another row, or attachment -1, leaves everything as it was. A null
// hit keeps the earlier m_hit but still takes over the attachment number and empties the chain
// mark.
void CVollbildView::SetShownAttachment(IZavTreffer* hit, int row, int attachment) {
  if (row != 0 || attachment == -1) return;
  // Set here but not cleared: the flag stays until paintEvent fetches the picture, so several
  // changes before a paint cost one fetch.
  if (!SameHit(hit, m_hit) || attachment != m_attachment) m_changed = true;
  m_chainMark.clear();
  if (hit) {
    m_hit = hit;
    char mark = 0;
    // The cast keeps a character above 127 from turning negative where char is signed: 0xC4
    // becomes U+00C4.
    if (SUCCEEDED(hit->get_m_KettenartChar(&mark)) && mark) m_chainMark = QString(QChar(static_cast<uchar>(mark)));
  }
  m_row = 0;
  m_attachment = attachment;
  if (!m_changed || !hit) return;
  CComPtr<IZavAnhang> shown = picturelist::AttachmentOf(hit, attachment);
  m_video = shown && picturelist::KindOf(shown) == u"VIDEO" && m_owner && m_owner->IsPlayableVideo(hit, attachment);
  // Built for the first video and then reused.
  if (m_video && !m_player) {
    m_player = new CMediaplayer(this); // a child: deleted with the view
    m_player->setGeometry(rect());
    m_player->hide();
  }
  // Acts just on a switch between picture and video; from one video to the next the player stays
  // visible and gets the new address below.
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

void CVollbildView::ClosePlayer() {
  if (!m_player) return;
  m_playerShown = false;
  m_player->Stop();
  m_player->hide();
}

// A changed hit count ends a running video. With exactly one hit, the owner is told that row 0 is
// selected.
void CVollbildView::SetTrefferCount(int count) {
  if (m_player && m_playerShown) ClosePlayer();
  if (m_owner && count == 1) m_owner->NotifyTrefferSelected(0);
}

// The selection arguments are ignored, as one hit is shown at a time; the result may be null.
CComPtr<IZavTreffer> CVollbildView::GetSelectedTreffer(int, bool, bool, int* row) {
  if (row) *row = m_row;
  return m_hit;
}

// Fitted from the current size of m_picture, so a rotated picture gets a new rectangle on the next
// paint.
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
    // The picture is fetched only when the hit or attachment changed.
    m_changed = false;
    // The flag is cleared before the fetch, so a picture that cannot be had is asked for once and
    // not again with each repaint.
    ++m_pictureRequests;
    m_picture = m_owner->GetAttachmentPicture(m_hit, m_attachment, u"SNAPS"_qs);
  }
  if (!m_picture.isNull()) {
    const QRect target = PictureRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
    if (hasFocus()) {
      painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
      // A one-pixel outline reaches one pixel past the rectangle's width and height; the -1 keeps
      // it on the picture's edge.
      painter.drawRect(target.adjusted(0, 0, -1, -1));
    }
    return;
  }
  m_owner->GetPaintManager().Formatter(kFormatterCell)
      .DrawPlainText(painter, zui::Rect(0, 0, width(), height()), zui::loadString(kStringCannotShow),
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CVollbildView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout manages the player, so it has to follow the view's size by hand.
  if (m_player) m_player->setGeometry(rect());
}

void CVollbildView::hideEvent(QHideEvent* event) {
  // Stops the video, which would otherwise play on behind a hidden view.
  if (m_playerShown) ClosePlayer();
  QWidget::hideEvent(event);
}

void CVollbildView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The dotted frame depends on the focus, so gaining or losing it needs a repaint.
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
  // A menu opened by key has no useful mouse position, so it appears at the centre of the view.
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
  if (m_owner) m_owner->ShowContextMenu(at);
}

void CVollbildView::mouseDoubleClickEvent(QMouseEvent*) { OpenInViewer(); }

// Turns the picture in memory, 300 x 200 becoming 200 x 300. The attachment is untouched: a saved
// file or the viewer shows it unrotated, and the next fetch replaces the turned picture.
void CVollbildView::Rotate(bool left) {
  if (m_picture.isNull()) return;
  m_picture = m_picture.transformed(QTransform().rotate(left ? -90 : 90));
  update();
}

// Copies the picture as shown, rotation included; true is returned even when there was none to
// copy.
bool CVollbildView::CopyPictureToClipboard() {
  if (!m_picture.isNull()) QApplication::clipboard()->setImage(m_picture);
  return true;
}

// The right is checked before the file is opened, so a refusal does not empty an existing file.
// That case returns false without a message; a failed open or save is told to the user.
bool CVollbildView::SavePictureTo(const QString& path) {
  CComPtr<IZavAnhang> attachment = picturelist::AttachmentOf(m_hit, m_attachment);
  LONG full = 0;
  if (!attachment || FAILED(attachment->get_m_Vollberechtigung(&full)) || !full) return false;
  // The chosen file is replaced; a name the user typed is taken as it stands.
  const int fd = ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    zui::messageBox(this, zui::loadString(kStringCannotWrite).arg(path), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  if (!SaveAttachmentInto(attachment, FullFormat(attachment), fd)) {
    zui::messageBox(this, kStringSaveFailed, MB_OK | MB_ICONWARNING);
    return false;
  }
  GzipDecompressFile(CString(path.toStdU16String())); // a packed picture is unpacked in place
  return true;
}

void CVollbildView::SavePicture() {
  CComBSTR key;
  if (m_hit) m_hit->get_m_MeldungsKey(&key.m_str);
  const QString name = SafeFileName(picturelist::Qt16(key), u"Bild"_qs) + u".jpg"_qs;
  const QString path = QFileDialog::getSaveFileName(this, zui::loadString(10), name, u"JPG Datei (*.jpg)"_qs);
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) SavePictureTo(path);
}

void CVollbildView::OpenInViewer() {
  CComPtr<IZavAnhang> attachment = picturelist::AttachmentOf(m_hit, m_attachment);
  LONG full = 0;
  if (!attachment || picturelist::KindOf(attachment) == u"VIDEO" || FAILED(attachment->get_m_Vollberechtigung(&full)) || !full)
    return;
  // A unique name lets the same picture be opened again while an earlier copy is still in a
  // viewer.
  const PrivateTempFile file = CreatePrivateTempFile(u"Uvo"_qs, u"jpg"_qs, true);
  if (file.fd < 0) {
    zui::messageBox(this, zui::loadString(kStringCannotWrite).arg(file.path), {}, MB_OK | MB_ICONERROR);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool saved = SaveAttachmentInto(attachment, FullFormat(attachment), file.fd);
  // Restored before the result is looked at, so the wait cursor is gone on both paths.
  QApplication::restoreOverrideCursor();
  if (!saved) {
    ::unlink(file.path.toUtf8().constData());
    zui::messageBox(this, kStringSaveFailed, MB_OK | MB_ICONWARNING);
    return;
  }
  OpenWithShell(this, CString(file.path.toStdU16String())); // the file stays for the viewer
}

bool CVollbildView::onCommand(UINT id) {
  switch (id) {
    case kCmdResetView:
      if (m_owner) m_owner->LeaveFullScreen();
      return true;
    case kCmdRotateLeft: Rotate(true); return true;
    case kCmdRotateRight: Rotate(false); return true;
    case kCmdSavePicture: SavePicture(); return true;
    default: return false;
  }
}

// Reports every id as handled, so a command unknown to OnUpdateCmdUI is switched off here.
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
    // Unlike rotating, saving needs no fetched picture, because it reads the attachment itself.
    case kCmdSavePicture: ui.Enable(m_hit && m_attachment >= 0 && !m_video); break;
    // Previous and next picture, sending and the FTP upload have no action here yet: they stay off.
    default: ui.Enable(false); break;
  }
}
