// The picture list's painting: the visible rows are prepared forwards and
// their cells drawn (selection, focus frame, caption, thumbnail or type
// icon), the empty list shows white or the hint picture, and the loading
// animation runs its frames over the list until its worker is done.
#include "HitList/Shared/PictureList/PictureListbox.h"

#include "HitList/Shared/PictureList/PictureListBitmaps.h"
#include "HitList/Control/TLColors.h"
#include "HitList/Control/TLPaintManager.h"
#include "app/trace/TraceLog.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

using picturelist::kArticleEntryIndex;

namespace {

QColor SlotColor(CTLColorSlots& colors, int slot) { return zui::toQColor(colors.Get(slot)); }

// The type icon of an entry without a thumbnail to show; null: the thumbnail.
UINT TypeIcon(const CPictureListbox::CAttachment& entry) {
  if (entry.m_attachmentIndex == kArticleEntryIndex) return IDB_PL_ARTICLE;
  const QString& kind = entry.m_kind;
  if (kind == u"html") return IDB_PL_HTML;
  if (kind == u"AUDIO") return IDB_PL_AUDIO;
  if (kind == u"pdf") return entry.m_thumbnail.isNull() ? IDB_PL_PDF : 0;
  const QString upper = kind.toUpper();
  if (upper == u"TXT") return IDB_PL_TEXT;
  if (upper == u"WRI") return IDB_PL_WRI;
  if (upper == u"XLS") return IDB_PL_XLS;
  return 0;
}

// The icon centred in the area, cut centrally when larger, magenta transparent.
void DrawIcon(QPainter& painter, const QImage& icon, const zui::Rect& area) {
  if (icon.isNull()) return;
  // The conversion gives a separate image, so making magenta transparent does not alter the
  // caller's icon.
  QImage masked = icon.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0;
  }
  const int w = std::min(masked.width(), area.Width()), h = std::min(masked.height(), area.Height());
  if (w <= 0 || h <= 0) return;
  // Takes the middle of an icon that is too large: 48 pixels in an area of 32 are cut from pixel 8
  // on.
  const QRect source((masked.width() - w) / 2, (masked.height() - h) / 2, w, h);
  painter.drawImage(QPoint(area.left + (area.Width() - w) / 2, area.top + (area.Height() - h) / 2), masked, source);
}

} // namespace

// Uses the rectangle of the entry's last painting; one that was never painted has none and needs
// no update.
void CPictureListbox::InvalidateEntry(const CAttachment* entry) {
  if (!entry || entry->m_cellRect.IsRectEmpty()) return;
  zui::Rect r = entry->m_cellRect;
  r.bottom = r.top + r.Width();
  r.InflateRect(1, 1);
  viewport()->update(r.toQRect());
}

// With a painter it draws the cell and records its rectangle; without one it only requests a
// repaint at the recorded place, and the cell argument is ignored.
void CPictureListbox::DrawCell(CAttachment* entry, QPainter* painter, const zui::Rect& cell) {
  if (!painter) {
    InvalidateEntry(entry);
    return;
  }
  entry->m_cellRect = cell;
  if (!m_owner) return;
  CTLPaintManager& manager = m_owner->GetPaintManager();
  CTLColorSlots& colors = manager.Colors();
  const bool listFocus = hasFocus();
  zui::Rect area = cell;
  // One pixel at the right and bottom separates neighbouring cells, then 2 on each side form the
  // margin. A cell of 160 is filled over 155 pixels, and its contents get 151.
  area.right -= 1;
  area.bottom -= 1;
  area.DeflateRect(2, 2);
  const int fill = entry->m_selected ? (listFocus ? kSlotSelBack : kSlotSelBackNoFocus) : kSlotPictureBack;
  painter->fillRect(area.toQRect(), SlotColor(colors, fill));
  if (entry == m_focus && listFocus) {
    m_focusFrame = area;
    painter->save();
    painter->setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // With a pen of one pixel, drawRect paints one pixel beyond the rectangle's width and height,
    // hence the reduction.
    painter->drawRect(area.toQRect().adjusted(0, 0, -1, -1));
    painter->restore();
  }
  area.DeflateRect(2, 2);
  zui::Rect picture = area;
  const QString caption = QString::fromStdU16String(entry->m_caption.GetText().str());
  if (!caption.isEmpty()) {
    CMarkupPainter& formatter = manager.Formatter(kFormatterCell);
    // The formatter belongs to the paint manager and is shared, so its colours are noted here and
    // put back after the caption.
    const COLORREF text = formatter.TextColor(), back = formatter.BackColor();
    formatter.SetColors(colors.Get(kSlotText), colors.Get(kSlotPictureBack));
    const int lineHeight = painter->fontMetrics().height();
    // Two lines are reserved even for a caption of one, so pictures with captions keep the same
    // height.
    zui::Rect captionRect(area.left, area.bottom - 2 * lineHeight, area.right, area.bottom);
    entry->m_captionRect = captionRect;
    picture.bottom = captionRect.top - 3;
    const QStringList lines = formatter.LineTexts(painter->device(), captionRect.Width(), 2, entry->m_caption, 0);
    painter->save();
    painter->setPen(zui::toQColor(colors.Get(kSlotText)));
    for (int i = 0; i < lines.size() && i < 2; ++i) {
      const zui::Rect line(captionRect.left, captionRect.top + i * lineHeight, captionRect.right,
                           captionRect.top + (i + 1) * lineHeight);
      formatter.DrawPlainText(*painter, line, lines[i], DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    painter->restore();
    formatter.SetColors(text, back);
  }
  if (const UINT icon = TypeIcon(*entry); icon != 0) DrawIcon(*painter, PictureListBitmap(icon), picture);
  else if (!entry->DrawPicture(*painter, picture, true, m_playMark))
    // No thumbnail yet (or none to have): the kind's icon stands in.
    DrawIcon(*painter, entry->m_kind.toUpper() == u"VIDEO" ? m_playMark : PictureFallbackIcon(), picture);
}

void CPictureListbox::DrawAnimationFrame(QPainter& painter) { m_animation.Draw(&painter); }

void CPictureListbox::PaintEmpty(QPainter& painter) {
  const QRect client = viewport()->rect();
  painter.fillRect(client, Qt::white);
  // The hint appears only when hits are counted but no rows exist; without hits the area stays
  // white.
  if (m_trefferCount > 0 && !m_hint.isNull()) {
    // A hint larger than the area starts at its left or top edge.
    const int x = std::max(0, (client.width() - m_hint.width()) / 2);
    const int y = std::max(0, (client.height() - m_hint.height()) / 2);
    painter.drawImage(x, y, m_hint);
  }
  DrawAnimationFrame(painter);
}

// Prepares and draws the visible rows, then handles a reflow that became necessary meanwhile, and
// puts the animation on top at the end.
void CPictureListbox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // Keeps a repaint that arrives during painting from preparing rows a second time; wheelEvent
  // checks the same flag.
  if (m_painting) return;
  m_painting = true;
  const QColor background = m_owner ? SlotColor(m_owner->GetPaintManager().Colors(), kSlotPictureBack) : QColor(Qt::white);
  if (m_cellSize > 0 && ItemCount() > 0) {
    m_forward = true;
    const int height = viewport()->height();
    for (int r = m_topRow; r < ItemCount() && (r - m_topRow) * m_cellSize < height; ++r) {
      painter.fillRect(ItemRect(r).toQRect(), background);
      // The loop goes on from the row PrepareRow returns, which need not be the one passed in.
      r = PrepareRow(r, &painter, false);
    }
    // The reflow waits until the loop over the rows has ended. If it moves the top row, the list
    // is scrolled to the new one, and the scroll bar is matched after that.
    if (m_relayoutNeeded) {
      const int top = m_topRow;
      ReflowRows(m_topRow, m_topRow + VisibleRowCount());
      if (m_topRow != top) {
        int row = m_topRow;
        ScrollToRow(row);
      }
    }
    SyncScrollBar();
  }
  if (ItemCount() == 0) PaintEmpty(painter);
  else {
    // Fills the strip under the last row: 3 rows of 100 pixels in a height of 350 leave 50.
    const int below = (ItemCount() - m_topRow) * m_cellSize;
    if (below < viewport()->height()) painter.fillRect(QRect(0, below, viewport()->width(), viewport()->height() - below), background);
    DrawAnimationFrame(painter);
  }
  m_painting = false;
}

// ----- the loading animation -----

void CPictureListbox::StartAnimation(std::shared_ptr<const std::atomic_bool> event, QWidget* notify) {
  WriteTraceLog(CString(u"CPictureListbox::StartAnimation"), kTraceGeneral);
  CTLControlBase::StartAnimation(std::move(event), notify);
  m_animationTimer.start(CImageStripAnimation::kIntervalMs, this);
  // The frame goes on from where a stopped animation left it.
  m_animation.Start(viewport()->width(), viewport()->height());
  viewport()->update();
}

void CPictureListbox::StopAnimation() {
  WriteTraceLog(CString(u"CPictureListbox::StopAnimation"), kTraceGeneral);
  CTLControlBase::StopAnimation();
  m_animationTimer.stop();
  // A stopped animation leaves no frame standing over the pictures.
  m_animation.m_bShow = false;
  viewport()->update();
}

// Serves the click timer and the animation timer; other timers go to the base class.
void CPictureListbox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_clickTimer.timerId()) {
    // The timer would repeat by itself, so it is stopped to scroll once for each click.
    m_clickTimer.stop();
    int row = m_mouseRow;
    EnsureRowVisible(row);
    return;
  }
  if (event->timerId() != m_animationTimer.timerId()) return QAbstractScrollArea::timerEvent(event);
  m_animation.Step();
  // The worker's flag is polled at each step, so its end is noticed at the next tick.
  if (m_animationEvent && m_animationEvent->load()) {
    m_animationTimer.stop();
    m_animation.m_bShow = false;
    m_animationEvent.reset();
    // The receiver is cleared as it is read, so the message goes out once for each animation.
    if (QWidget* notify = std::exchange(m_animationNotify, nullptr)) zui::postAppMessage(notify, kPictureListAnimationDone);
  }
  viewport()->update();
}
