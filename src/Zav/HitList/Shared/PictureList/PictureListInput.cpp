// How the picture list answers the user: focus and selection of pictures,
// clicks, drags and the keyboard, its commands and their state, the tooltip
// of a picture, and pictures passed on to the clipboard and to files.
#include "HitList/Shared/PictureList/PictureListbox.h"

#include "DragDrop/DDRender.h"
#include "DragDrop/DDSettings.h"
#include "Export/DamExportSeries.h"
#include "app/bridges/AppCore.h"
#include "middleware/interfaces/IZavAnhang.h"

#include "HitList/Shared/PictureList/PictureListFiles.h"
#include "HitList/Control/TrefferFields.h"
#include "HitList/Shared/TrefferSource.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QFile>
#include <QThreadPool>
#include <QToolTip>
#include <QUrl>

namespace {

// Reading order: row by row, left to right.
bool Before(int rowA, int posA, int rowB, int posB) { return rowA < rowB || (rowA == rowB && posA < posB); }

constexpr int kDragBox = 5; // half of the 10 x 10 box around the press point

} // namespace

// Finds the picture by dividing the point by the cell size: with cells of 120 and top row 2, the
// point (250, 130) is position 2 of row 3. rowOut is filled before the position is looked up, so
// it names the row even where that row has no picture, and stays -1 off the rows.
CPictureListbox::CAttachment* CPictureListbox::PictureAt(QPoint point, int* rowOut) const {
  if (rowOut) *rowOut = -1;
  if (m_cellSize <= 0 || point.y() < 0 || point.x() < 0) return nullptr;
  const int r = m_topRow + point.y() / m_cellSize;
  if (r >= ItemCount()) return nullptr;
  if (rowOut) *rowOut = r;
  return Row(r)->GetAt(point.x() / m_cellSize);
}

// Looks only at rows that start inside the viewport. A picture scrolled out of sight therefore
// gives the default rectangle, which contextMenuEvent tests for before it uses the cell.
zui::Rect CPictureListbox::CellRect(const CAttachment* entry) const {
  if (!entry || !entry->m_row) return {};
  for (int r = m_topRow; r < ItemCount() && (r - m_topRow) * m_cellSize < viewport()->height(); ++r)
    if (Row(r) == entry->m_row) {
      const zui::Rect item = ItemRect(r);
      const int p = entry->IndexInRow();
      return zui::Rect(p * m_cellSize, item.top, (p + 1) * m_cellSize, item.bottom);
    }
  return {};
}

// Changes the flags only; repainting is left to the caller.
void CPictureListbox::DeselectAll() {
  for (auto& [index, treffer] : m_hits)
    for (int k = 0; k < treffer->GetCount(); ++k) treffer->GetAt(k)->m_selected = false;
}

// Moves the focus and, with select set, makes an unselected picture the only selected one. A
// picture that is already selected leaves the selection as it is, so a press on one of several
// selected pictures can still drag them all.
void CPictureListbox::SetFocusPicture(CAttachment* entry, bool select) {
  if (!entry) return;
  const bool changed = entry != m_focus;
  if (changed) {
    // Without a painter DrawCell only marks the cell for repainting, and it accepts the null focus
    // of a list that had none. The real drawing comes later, when m_focus already names the new
    // picture.
    DrawCell(m_focus, nullptr, {});
    m_focus = entry;
    DrawCell(entry, nullptr, {});
  }
  if (!entry->m_selected && select) {
    DeselectAll();
    entry->m_selected = true;
    m_reduceOnRelease = true;
    viewport()->update();
  }
  // Told last, so the owner finds focus and selection already updated; choosing the same picture
  // again sends nothing.
  if (changed && m_owner) m_owner->NotifySelectionChanged(0, entry->GetTrefferIndex(), entry->m_attachmentIndex);
}

// Replaces the selection by all pictures between two places in reading order, both ends included
// and given in either order. From row 2, position 1 back to row 1, position 3, it marks row 1 from
// position 3 on and row 2 up to position 1.
void CPictureListbox::SelectRange(int fromRow, int fromPos, int toRow, int toPos) {
  if (Before(toRow, toPos, fromRow, fromPos)) {
    std::swap(fromRow, toRow);
    std::swap(fromPos, toPos);
  }
  DeselectAll();
  for (int r = std::max(fromRow, 0); r <= toRow && r < ItemCount(); ++r) {
    CRowItem* row = Row(r);
    for (int p = 0; p < row->GetCount(); ++p)
      if (!Before(r, p, fromRow, fromPos) && !Before(toRow, toPos, r, p)) row->GetAt(p)->m_selected = true;
  }
}

// Finds the rows of both pictures by comparing row pointers, then selects by place. If either
// picture is in none of the list's rows, the old selection stays.
void CPictureListbox::SelectRange(const CAttachment* from, const CAttachment* to) {
  auto place = [this](const CAttachment* e, int& row, int& pos) {
    row = -1;
    for (int r = 0; r < ItemCount(); ++r)
      if (Row(r) == e->m_row) row = r;
    pos = e->IndexInRow();
  };
  int r1 = 0, p1 = 0, r2 = 0, p2 = 0;
  place(from, r1, p1);
  place(to, r2, p2);
  if (r1 < 0 || r2 < 0) return;
  SelectRange(r1, p1, r2, p2);
}

// ----- the mouse -----

void CPictureListbox::mousePressEvent(QMouseEvent* event) {
  LockRedraw();
  // Cleared before anything else, because SetFocusPicture and ArmDrag below may set it again for
  // this press.
  m_reduceOnRelease = false;
  int row = -1;
  CAttachment* hit = PictureAt(event->position().toPoint(), &row);
  // Kept for the click timer, which scrolls this row into view when it runs out.
  m_mouseRow = row;
  const Qt::KeyboardModifiers mods = event->modifiers();
  // The right button moves focus and selection for the context menu but arms no drag.
  if (event->button() == Qt::RightButton) {
    setFocus(Qt::MouseFocusReason);
    if (hit) SetFocusPicture(hit, true);
  } else if (event->button() == Qt::LeftButton) {
    if (mods & Qt::ShiftModifier) {
      // The focus picture stays where it is, so several clicks with Shift in a row all measure
      // their range from the same picture.
      if (m_focus && hit) SelectRange(m_focus, hit);
      viewport()->update();
    } else if (mods & Qt::ControlModifier) {
      // Toggles this one picture without moving the focus or touching the others.
      if (hit) {
        hit->m_selected = !hit->m_selected;
        viewport()->update();
      }
    } else {
      setFocus(Qt::MouseFocusReason);
      if (hit) SetFocusPicture(hit, true);
      m_shiftAnchorPos = m_shiftAnchorRow = -1;
      // Has to follow SetFocusPicture, as the drag's hit is taken from the focus picture.
      ArmDrag(event->position().toPoint());
      // Scrolling the clicked row into view waits for the double-click time. Done at once, it
      // could move another picture under the pointer before the second click;
      // mouseDoubleClickEvent stops the timer.
      m_clickTimer.start(QApplication::doubleClickInterval(), this);
    }
  }
  UnlockRedraw();
  viewport()->update();
}

void CPictureListbox::ArmDrag(QPoint press) {
  // Only marks the press: what the drag carries is gathered when one really starts.
  m_mouseDown = press;
  // Leaves a multiple selection standing while the button is down; the release cuts it to the
  // focus picture unless a drag has begun by then.
  if (GetSelectedCount() > 0) m_reduceOnRelease = true;
  // Null when there is no focus picture or the owner forbids dragging, and mouseMoveEvent then
  // never arms the drag.
  m_dragTreffer = m_focus && (!m_owner || m_owner->AllowsPictureDrag()) ? m_focus->GetOwner() : nullptr;
  m_dragArmed = false;
}

// Fills the renderer with settings, pictures, options, data provider, hit and source window.
// StartDrag calls it immediately before the drag, so the selection carried is the one of that
// moment.
void CPictureListbox::PrepareDrag() {
  // The settings as loaded, read again only once the options have changed them.
  if (const unsigned generation = DDSettingsGeneration(); generation != m_ddSettingsGeneration) {
    m_render->SetSettings(LoadDDSettings());
    m_ddSettingsGeneration = generation;
  }
  // Every selected picture the hit really has, in reading order.
  std::vector<CDDItem> items;
  ForEachPicture([&](CAttachment* e) {
    IZavTreffer* hit = e->GetTreffer();
    LONG count = 0;
    // An entry whose index is negative or not below the hit's attachment count is left out, and so
    // is one whose attachment cannot be fetched.
    if (e->m_selected && hit && e->m_attachmentIndex >= 0 && SUCCEEDED(hit->get_m_NrOfAttachments(&count)) &&
        e->m_attachmentIndex < count) {
      CComPtr<IZavAnhang> attachment;
      if (SUCCEEDED(hit->get_m_Attachment(e->m_attachmentIndex, &attachment)) && attachment)
        items.push_back({attachment, hit, {}, {}});
    }
    return true;
  });
  m_render->SetItems(std::move(items));
  CDDOptions options;
  options.optionWord = dd::kPicture;
  options.mode = dd::kModeItems;
  m_render->SetOptions(options);
  m_render->SetDataProvider(m_owner ? m_owner->GetDragDataProvider() : nullptr);
  m_render->SetTreffer(m_focus ? m_focus->GetTreffer() : nullptr);
  // Only a search's list is named as the drag's source window: a drop of
  // this program on it then knows the pictures came from there.
  const int type = m_owner ? m_owner->GetRechercheType() : -1;
  // The owner interface is no widget itself, so an owner that is not also a QWidget gives no
  // source window.
  auto* window = dynamic_cast<QWidget*>(m_owner);
  m_render->SetSourceWindow((type == 0 || type == 1) && window ? zui::windowId(window) : HWND{});
}

// Takes back an armed or finished drag, including the hit and window that StartDrag leaves in the
// renderer. The press point is not reset here; mouseReleaseEvent does that itself.
void CPictureListbox::DisarmDrag() {
  m_dragTreffer = nullptr;
  m_dragArmed = false;
  m_render->SetDragPending(false);
  m_render->SetTreffer(nullptr);
  m_render->SetSourceWindow(HWND{});
}

void CPictureListbox::mouseReleaseEvent(QMouseEvent* event) {
  // A plain click on one of several selected pictures reduces the selection only now, since the
  // press might have begun a drag of them all. StartDrag clears the flag, so a drag keeps its
  // selection.
  if (event->button() == Qt::LeftButton && m_reduceOnRelease) {
    DeselectAll();
    if (m_focus) m_focus->m_selected = true;
    m_reduceOnRelease = false;
    viewport()->update();
  }
  DisarmDrag();
  // A negative x stands for no press, which is what mouseMoveEvent tests.
  m_mouseDown = QPoint(-1, -1);
}

void CPictureListbox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The second click came in time, so the delayed scroll of the first one is dropped.
  m_clickTimer.stop();
  if (!m_focus || !m_owner) return;
  LockRedraw();
  CAttachment* entry = m_focus;
  // Set before the owner is called, so the hit already carries the chosen attachment while the
  // owner opens it.
  if (IZavTreffer* hit = entry->GetTreffer()) hit->put_m_SelectedAttachmentIndex(entry->m_attachmentIndex);
  const int mode = m_owner->GetDisplayMode();
  const int hitIndex = entry->GetTrefferIndex();
  // The owner may empty the list as it opens the picture or shows the hit:
  // the picture is then gone and is not kept as the opened one.
  const std::uint64_t pictures = m_picturesGeneration;
  // Modes 3 and 8 open the attachment directly, with flag 1 only in mode 3; the other modes go
  // through the hit.
  if (mode == 3) m_owner->OpenAttachment(hitIndex, entry->m_attachmentIndex, 1);
  else if (mode == 8) m_owner->OpenAttachment(hitIndex, entry->m_attachmentIndex, 0);
  else OpenWithHit(entry);
  if (m_picturesGeneration == pictures) m_opened = entry;
  UnlockRedraw();
}

// Shows the hit and, where the options ask for it, the picture large as well
// (unless showing the hit emptied the list). True when the picture is still there.
bool CPictureListbox::OpenWithHit(CAttachment* entry) {
  // All that is needed from the entry is copied first, because the owner's call may empty the list
  // and the entry with it.
  const int hitIndex = entry->GetTrefferIndex();
  const int attachment = entry->m_attachmentIndex;
  const bool large = attachment >= 0 && (entry->m_videoMark || entry->m_largeViewMark);
  const std::uint64_t pictures = m_picturesGeneration;
  m_owner->NotifyTrefferAction(hitIndex, 0, 1);
  // A changed generation means the pictures were replaced or removed, so the attachment is not
  // opened for a hit the list no longer shows.
  if (m_picturesGeneration != pictures) return false;
  if (large && m_owner->OpensAttachmentWithHit()) m_owner->OpenAttachment(hitIndex, attachment, 0);
  return m_picturesGeneration == pictures;
}

// Tracks the picture under the pointer while no button is down, and turns a press into a drag once
// the pointer leaves the box around it.
void CPictureListbox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const bool buttons = event->buttons() != Qt::NoButton;
  if (!buttons) {
    CAttachment* over = PictureAt(point);
    // Only a change of picture repaints, and then just the cell left and the cell entered.
    if (over != m_hover) {
      if (m_hover) {
        m_hover->m_hover = false;
        DrawCell(m_hover, nullptr, {});
      }
      m_hover = over;
      if (over) {
        over->m_hover = true;
        DrawCell(over, nullptr, {});
      }
    }
  }
  // The edge belongs to the box: after a press at (100, 100) the point (105, 95) is still inside
  // and (106, 100) is outside.
  const bool inBox = m_mouseDown.x() >= 0 && std::abs(point.x() - m_mouseDown.x()) <= kDragBox &&
                     std::abs(point.y() - m_mouseDown.y()) <= kDragBox;
  if (m_dragArmed || inBox) {
    // A move without any button while a drag is armed means the release did not arrive here, so
    // the drag is given up.
    if (!buttons && m_dragArmed) DisarmDrag();
  } else if (m_mouseDown.x() >= 0) {
    // Forgetting the press point means that leaving the box is judged once for each press. If that
    // first point outside is not over a picture of the pressed hit, no drag starts until the
    // button is pressed again.
    m_mouseDown = QPoint(-1, -1);
    CAttachment* over = PictureAt(point);
    if ((event->buttons() & Qt::LeftButton) && over && m_dragTreffer && over->GetOwner() == m_dragTreffer) m_dragArmed = true;
  }
  if (m_dragArmed && (event->buttons() & Qt::LeftButton)) StartDrag();
}

void CPictureListbox::leaveEvent(QEvent* event) {
  if (m_hover) {
    m_hover->m_hover = false;
    // The flag is cleared before the repaint is requested, and the pointer only afterwards, as
    // DrawCell needs the entry.
    DrawCell(m_hover, nullptr, {});
    m_hover = nullptr;
  }
  QAbstractScrollArea::leaveEvent(event);
}

// Clears the pressed state before the drag runs, so moves arriving meanwhile cannot start a second
// one and a later release does not reduce the selection. PrepareDrag comes before the pending
// flag, so the renderer is complete by the time it is marked.
void CPictureListbox::StartDrag() {
  m_dragArmed = false;
  m_dragTreffer = nullptr;
  m_reduceOnRelease = false;
  if (!m_focus) return;
  PrepareDrag();
  m_render->SetDragPending(true);
  // The hit stays set: a target of another program may ask for the data
  // after the drag's loop has ended.
  if (dragExec) dragExec(*m_render);
  else m_render->StartDrag(this);
  m_render->SetDragPending(false);
}

void CPictureListbox::contextMenuEvent(QContextMenuEvent* event) {
  QPoint point = event->pos();
  // The menu key opens the menu at the middle of the focus picture, or at the mouse pointer when
  // that picture is out of sight. Both are viewport coordinates, like the converted point of a
  // mouse event.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const zui::Rect cell = CellRect(m_focus);
    point = cell.IsRectEmpty() ? viewport()->mapFromGlobal(QCursor::pos()) : cell.toQRect().center();
  } else {
    point = viewport()->mapFrom(this, point);
  }
  if (!viewport()->rect().contains(point)) return;
  int row = -1;
  if (CAttachment* hit = PictureAt(point, &row)) {
    const bool changed = hit != m_focus;
    m_mouseRow = row;
    SetFocusPicture(hit, true);
    // Scrolls only when the focus moved here. After a right press that had already focused the
    // picture, the rows stay still under the menu.
    if (changed) EnsureRowVisible(row);
  }
  if (m_owner) m_owner->ShowContextMenu(viewport()->mapToGlobal(point));
}

void CPictureListbox::wheelEvent(QWheelEvent* event) {
  // The rows are being prepared during painting, so the top row must not move then.
  if (m_painting) return;
  const int delta = event->angleDelta().y();
  // A purely sideways wheel movement has no vertical part and is ignored.
  if (delta == 0) return;
  if (event->modifiers() & Qt::ControlModifier) {
    if (m_owner) m_owner->ZoomListFont(delta > 0, true);
    return;
  }
  // The count's sign gives the direction, positive meaning up, and each line is one VScroll step.
  const int lines = WheelLines(m_wheel, delta, m_wheelDelta, m_wheelFactor);
  for (int i = std::abs(lines); i > 0; --i) VScroll(lines > 0 ? kLineUp : kLineDown);
}

void CPictureListbox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void CPictureListbox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// ----- the keyboard -----

void CPictureListbox::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  int r = 0, p = 0;
  if (m_focus && m_focus->m_row) {
    for (int k = 0; k < ItemCount(); ++k)
      if (Row(k) == m_focus->m_row) r = k;
    p = m_focus->IndexInRow();
  }
  // The anchor is fixed at the place before the first key with Shift and kept until a key without
  // it. Shift with Right twice and then Left therefore shrinks the range again instead of starting
  // a new one.
  if (!shift) m_shiftAnchorPos = m_shiftAnchorRow = -1;
  else if (m_shiftAnchorRow < 0) {
    m_shiftAnchorPos = p;
    m_shiftAnchorRow = r;
  }
  const int visible = std::max(VisibleRowCount(), 1);
  const int last = ItemCount() - 1;
  int t = r, q = p;
  bool move = !ctrl;
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Cancel:
      if (m_owner) m_owner->OnEscape();
      viewport()->update();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EnterAction();
      viewport()->update();
      return;
    // The first press goes to the top row, the next a page less one row further up: with 4 rows
    // visible, top row 8 and the focus on row 10, it goes to row 8 and then to row 5.
    case Qt::Key_PageUp:
      if (ctrl) VScroll(kPageUp);
      else t = r == m_topRow ? std::max(r - visible + 1, 0) : m_topRow;
      break;
    // The first press goes to the last whole visible row, the next on by a page less one row, but
    // not past the end. With 4 rows visible from row 0, row 1 leads to row 3 and then to row 6, or
    // to row 5 if that is the last.
    case Qt::Key_PageDown:
      if (ctrl) VScroll(kPageDown);
      else if (m_topRow + visible == r + 1) t = r - 1 + visible > last ? last : r + visible - 1;
      else t = m_topRow + visible - 1;
      break;
    case Qt::Key_End:
      if (ctrl) VScroll(kBottom);
      else {
        // The last page is prepared from the bottom up before the focus goes there. PrepareRow
        // returns the row to continue from, and the row count is read again afterwards instead of
        // relying on last.
        m_forward = false;
        for (int k = last; k > last - visible && k >= 0; --k) k = PrepareRow(k, nullptr, false);
        t = ItemCount() - 1;
        q = m_perRow - 1;
      }
      break;
    case Qt::Key_Home:
      if (ctrl) VScroll(kTop);
      else t = q = 0;
      break;
    // At the edge of a row, Left goes on to the end of the row above and Right to the start of the
    // row below.
    case Qt::Key_Left:
      if (ctrl) break;
      if (p > 0) q = p - 1;
      else if (r > 0) {
        t = r - 1;
        q = m_perRow - 1;
      }
      break;
    case Qt::Key_Right:
      if (ctrl) break;
      if (p < m_perRow - 1) q = p + 1;
      else if (r < last) {
        t = r + 1;
        q = 0;
      }
      break;
    case Qt::Key_Up:
      if (ctrl) VScroll(kLineUp);
      else t = std::max(r - 1, 0);
      break;
    case Qt::Key_Down:
      if (ctrl) VScroll(kLineDown);
      else t = r >= last ? last : r + 1;
      break;
    default: return QAbstractScrollArea::keyPressEvent(event);
  }
  // Nothing happens when the target equals the present place or has no row.
  if (move && (t != r || q != p) && Row(t)) {
    EnsureRowVisible(t);
    if (CRowItem* row = Row(t); row && row->GetCount() > 0) {
      // Cuts the position to the pictures the row holds: Down from position 3 into a last row of
      // two pictures lands on position 1. The row is looked up again for this after scrolling.
      q = std::min(q, row->GetCount() - 1);
      // With Shift the focus moves without selecting, and SelectRange then marks everything from
      // the anchor to the target.
      SetFocusPicture(row->GetAt(q), !shift);
      if (shift) SelectRange(m_shiftAnchorRow, m_shiftAnchorPos, t, q);
    }
  }
  viewport()->update();
}

void CPictureListbox::EnterAction() {
  CAttachment* entry = m_focus;
  if (!entry || !m_owner) return;
  const std::uint64_t pictures = m_picturesGeneration;
  if (m_owner->GetDisplayMode() == 3) {
    m_owner->OpenAttachment(entry->GetTrefferIndex(), entry->m_attachmentIndex, 0);
    if (m_picturesGeneration == pictures) m_opened = entry;
    return;
  }
  // Read before OpenWithHit, which may leave the entry invalid. Its result is tested first below,
  // so m_opened is set only for a picture that is still there and was opened large.
  const bool large = entry->m_attachmentIndex >= 0 && (entry->m_videoMark || entry->m_largeViewMark);
  if (OpenWithHit(entry) && large && m_owner->OpensAttachmentWithHit()) m_opened = entry;
}

// ----- commands -----

IZavTreffer* CPictureListbox::FocusHit() const {
  return m_focus && m_focus->GetOwner() ? m_focus->GetOwner()->GetTreffer() : nullptr;
}

// A known command counts as handled even when it could do nothing, such as an export without a
// connection.
bool CPictureListbox::onCommand(UINT id) {
  switch (id) {
    case kCmdCopyFullText:
      if (m_owner) m_owner->CopyFullText();
      return true;
    case kCmdGoToStart: VScroll(kTop); return true;
    case kCmdGoToEnd: VScroll(kBottom); return true;
    case kCmdDamExport:
      if (IZavTreffer* hit = FocusHit(); hit && AppCore() && AppCore()->Connection())
        StartDamExportSeries({CComPtr<IZavTreffer>(hit)}, AppCore()->Connection(), this);
      return true;
    default: return false;
  }
}

bool CPictureListbox::onUpdateCommand(zui::CmdUI& ui) {
  OnUpdateCmdUI(ui);
  return true;
}

void CPictureListbox::OnUpdateCmdUI(zui::CmdUI& ui) {
  switch (ui.m_nID) {
    case kCmdChain: ui.Enable(m_focus && m_focus->HasChainMark()); break;
    case kCmdProperties:
      if (m_focus && m_focus->m_attachmentIndex >= 0) ui.Enable(true);
      break;
    case kCmdFolder: ui.Enable(true); break;
    case kCmdCopyFullText: ui.Enable(m_focus != nullptr && m_owner && m_owner->CanCopyFullText()); break;
    case kCmdGoToStart: ui.Enable(m_topRow > 0); break;
    // Enabled while the last whole visible row lies before the last row: with 10 rows and 4
    // visible, top row 5 still allows it and top row 6 does not.
    case kCmdGoToEnd: ui.Enable(m_topRow + VisibleRowCount() - 1 < ItemCount() - 1); break;
    // The current picture's hit to the asset-management receivers.
    case kCmdDamExport: ui.Enable(FocusHit() && AppCore() && AppCore()->Connection()); break;
    default: ui.Enable(false); break;
  }
}

// ----- tooltips -----

QString CPictureListbox::BuildToolTipText(const CAttachment* entry) const {
  IZavTreffer* hit = entry ? entry->GetTreffer() : nullptr;
  if (!hit) return {};
  TrefferFields fields;
  try {
    fields = ReadTrefferFields(hit);
  } catch (const _com_error&) {
    return {};
  }
  CTripString title;
  title.Parse(CString(fields.titel.toStdU16String()), nullptr);
  QStringList lines{QString::fromStdU16String(title.GetText().str())};
  if (!fields.meldungsnummer.isEmpty()) lines << fields.meldungsnummer;
  // A negative month means there is no date, and a negative minute a date without a time. The year
  // is cut to two digits, 1998 becoming 98.
  if (fields.time && fields.time->month >= 0) {
    QString date = QString::asprintf("%02d.%02d.%02d", fields.time->day, fields.time->month, fields.time->year % 100);
    if (fields.time->minute >= 0) date += QString::asprintf(" (%02d:%02d)", fields.time->hour, fields.time->minute);
    lines << date;
  }
  const QString caption = QString::fromStdU16String(entry->m_caption.ToPlainText(0).str());
  if (!caption.isEmpty()) lines << caption;
  return lines.join(u"\n"_qs);
}

bool CPictureListbox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // Off the pictures the text is empty and an open tooltip is hidden. The text is escaped before
    // its line breaks become HTML ones, so angle brackets in a title appear as characters.
    const QString text = BuildToolTipText(PictureAt(help->pos()));
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), u"<div style='max-width:500px'>"_qs + text.toHtmlEscaped().replace(u"\n"_qs, u"<br>"_qs) + u"</div>"_qs, viewport());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// ----- the clipboard and files -----

namespace {

// A copied attachment's file from its worker; wParam: the copy's generation.
constexpr UINT kMsgCopyFileWritten = 0xA2F4;

struct CopiedFile {
  QString path;       // the file written, empty when it failed
  QString failedPath; // the file that could not be written
};

// The copy's download runs on the lists' thread table, which logout and the
// program's end wait for; a list outside the program (no table) runs it on
// Qt's pool. False when no thread could be had.
bool StartCopyWork(std::function<void()> work) {
  if (CAppThreadHandler* threads = HitListThreads())
    return threads->AddReleasedThread(std::move(work), false, kThreadHitPictures) != 0;
  QThreadPool::globalInstance()->start(std::move(work));
  return true;
}

} // namespace

// Puts the thumbnail on the clipboard at once; for kinds copied as files, the written file follows
// when its worker is done.
bool CPictureListbox::CopyPictureToClipboard() {
  if (!m_focus) return true;
  if (!m_focus->m_thumbnail.isNull()) QApplication::clipboard()->setImage(m_focus->m_thumbnail);
  CopyAttachmentFile(m_focus);
  return true;
}

// Starts writing the attachment to a file and returns without waiting; onAppMessage puts the file
// on the clipboard. False for an entry without an attachment, for a kind not copied as a file, or
// when no thread was available.
bool CPictureListbox::CopyAttachmentFile(CAttachment* entry) {
  IZavTreffer* hit = entry->GetTreffer();
  if (!hit || entry->m_attachmentIndex < 0) return false;
  const QString kind = entry->m_kind.toUpper();
  if (kind != u"PDF" && kind != u"TXT" && kind != u"WRI" && kind != u"VIDEO" && kind != u"HTML") return false;
  // A video or a PDF may be large and its server slow: the file is written
  // on a worker while the list goes on answering.
  const unsigned generation = ++m_copyGeneration;
  const HWND self = zui::windowId(this);
  // The worker gets copies of the window id, generation and index and its own reference to the
  // hit. It uses neither the list nor the entry, both of which may go while it runs.
  const bool started = StartCopyWork([self, generation, hit = CComPtr<IZavTreffer>(hit), index = entry->m_attachmentIndex] {
    auto copied = std::make_unique<zui::PayloadOf<CopiedFile>>(CopiedFile{});
    try {
      copied->value.path = WriteAttachmentTempFile(hit, index, &copied->value.failedPath);
    } catch (const _com_error&) {
      copied->value.path.clear(); // the attachment could not be read
    }
    const QString written = copied->value.path;
    // Nobody takes a file for a list that has gone.
    if (!zui::postAppMessage(self, kMsgCopyFileWritten, generation, 0, std::move(copied)) && !written.isEmpty())
      QFile::remove(written);
  });
  if (!started) return false;
  m_copyPending = true;
  // Kept now, as the entry may be gone when the file arrives.
  m_copyThumbnail = entry->m_thumbnail;
  viewport()->setCursor(Qt::BusyCursor);
  return true;
}

// Receives the worker's file. Only the newest copy's generation is accepted, so copying a second
// picture before the first is written leaves the second on the clipboard, whichever finishes
// first.
LRESULT CPictureListbox::onAppMessage(zui::AppMessage& message) {
  if (message.message != kMsgCopyFileWritten) return 0;
  const CopiedFile* copied = message.payloadAs<CopiedFile>();
  if (!copied) return 1;
  if (message.wParam != m_copyGeneration) {
    // A later copy has taken its place.
    if (!copied->path.isEmpty()) QFile::remove(copied->path);
    return 1;
  }
  m_copyPending = false;
  viewport()->unsetCursor();
  // Without a failed path there was no file to write, and the copy ends without a message.
  if (copied->path.isEmpty()) {
    if (!copied->failedPath.isEmpty()) {
      const QString text = CannotWriteFileText(copied->failedPath);
      if (notify) notify(text);
      else zui::messageBox(this, text, {}, MB_OK | MB_ICONERROR);
    }
    return 1;
  }
  auto* data = new QMimeData; // owned by the clipboard
  data->setUrls({QUrl::fromLocalFile(copied->path)});
  // Setting new data replaces the whole clipboard, including the image placed there when the copy
  // began, so the thumbnail is added again beside the file.
  if (!m_copyThumbnail.isNull()) data->setImageData(m_copyThumbnail);
  QApplication::clipboard()->setMimeData(data);
  return 1;
}

// Writes the selected pictures one after the other before it returns, and leaves out those that
// fail.
QStringList CPictureListbox::GetSelectedPictureFiles() {
  QStringList files;
  int handled = 0;
  ForEachPicture([&](CAttachment* e) {
    IZavTreffer* hit = e->GetTreffer();
    if (!e->m_selected || !hit || e->m_attachmentIndex < 0) return true;
    // Counted before writing, so a failure uses up its number: if the second of three pictures
    // fails, the third still gets 3.
    ++handled;
    const QString path = WriteAttachmentExportFile(hit, e->m_attachmentIndex, handled);
    if (!path.isEmpty()) files << path;
    return true;
  });
  return files;
}
