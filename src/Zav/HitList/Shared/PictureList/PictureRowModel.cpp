/*
 * Links each picture entry to the hit that owns it and to the row that shows it, then fills and
 * draws its thumbnail. An entry added to a CTreffer gets its m_owner and is deleted with it; a
 * CRowItem only sets m_row. SetAttachmentInfo reads the hit through the owner, so SetTreffer has
 * to come first for a picture to be found. A thumbnail not at hand leaves the entry wanted until
 * RereadPicture tries again. DrawPicture scales the thumbnail into a cache and reuses it while the
 * fitted size stays the same.
 */
#include "HitList/Shared/PictureList/PictureRowModel.h"

#include "HitList/Shared/PictureList/AttachmentAccess.h"
#include "app/drawing/DrawingHelpers.h"

#include <QPainter>

#include <stdexcept>

namespace picturelist {


int CAttachmentContainer::Add(CAttachment* entry) {
  if (!entry) return -1;
  m_entries.push_back(entry);
  return GetCount() - 1;
}

int CAttachmentContainer::IndexOf(const CAttachment* entry) const {
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i] == entry) return static_cast<int>(i);
  return -1;
}

// Takes out the pointer alone and closes the gap. Once removed from a CTreffer, an entry is no
// longer deleted by it, so the caller has to take care of it.
void CAttachmentContainer::RemoveAt(int position) {
  if (position < 0 || position >= GetCount()) throw std::invalid_argument("picture entry position outside the array");
  m_entries.erase(m_entries.begin() + position);
}

CAttachment* CAttachmentContainer::GetAt(int position) const {
  return position >= 0 && position < GetCount() ? m_entries[static_cast<std::size_t>(position)] : nullptr;
}

int CRowItem::Add(CAttachment* entry) {
  const int position = CAttachmentContainer::Add(entry);
  if (position >= 0) entry->m_row = this;
  return position;
}

bool CRowItem::InsertAt(int position, CAttachment* entry) {
  if (!entry) return false;
  if (position < 0) throw std::invalid_argument("negative row position");
  if (position < GetCount()) m_entries.insert(m_entries.begin() + position, entry);
  else {
    // Fills the gap with null slots: with 2 entries and position 5, slots 2 to 4 become null and
    // the entry lands at 5. Code that walks a row must therefore expect null from GetAt.
    m_entries.resize(static_cast<std::size_t>(position), nullptr);
    m_entries.push_back(entry);
  }
  entry->m_row = this;
  return true;
}

CTreffer::~CTreffer() {
  for (CAttachment* entry : m_entries) delete entry; // NOLINT(cppcoreguidelines-owning-memory): owned entries
}

int CTreffer::Add(CAttachment* entry) {
  const int position = CAttachmentContainer::Add(entry);
  if (position >= 0) entry->m_owner = this;
  return position;
}

bool CTreffer::SetTreffer(IZavTreffer* hit) {
  if (!hit) return false;
  m_hit = hit;
  char mark = 0;
  // A failed read counts as no mark, so the mark of a hit held before does not linger.
  m_chainMark = SUCCEEDED(hit->get_m_KettenartChar(&mark)) && mark != 0;
  return true;
}

void CAttachment::SetAttachmentInfo(int index, CTreffer* owner, const QString& caption, IAttachmentSource* source) {
  m_attachmentIndex = index;
  m_owner = owner;
  m_videoMark = m_largeViewMark = false;
  m_pictureWanted = m_pictureRequested = false;
  m_caption.Parse(CString(caption.toStdU16String()), nullptr);
  IZavTreffer* hit = owner ? owner->GetTreffer() : nullptr;
  if (source && hit && index != kArticleEntryIndex) {
    m_kind = KindOf(AttachmentOf(hit, index));
    if (m_kind == u"html") {
      m_largeViewMark = true;
    } else {
      // SetPicture answers -1 for a null image, which is what makes the picture wanted; an html
      // entry never gets here and so never waits for one.
      m_pictureWanted = SetPicture(source->GetCachedAttachmentPicture(hit, index, u"RMINP"_qs)) < 0;
      m_largeViewMark = source->IsPictureAttachment(hit, index);
    }
    m_videoMark = source->IsPlayableVideo(hit, index);
  }
  // Set even without a source or hit, so EnsureLoaded does not ask the owner again.
  m_loaded = true;
}

void CAttachment::RereadPicture(IAttachmentSource* source) {
  if (!m_pictureWanted) return;
  m_pictureWanted = m_pictureRequested = false;
  IZavTreffer* hit = GetTreffer();
  if (source && hit && m_attachmentIndex >= 0)
    SetPicture(source->GetCachedAttachmentPicture(hit, m_attachmentIndex, u"RMINP"_qs));
}

bool CAttachment::EnsureLoaded(IAttachmentSource* source) {
  if (m_loaded) return true;
  if (source) source->NotifyTrefferSelected(GetTrefferIndex());
  return m_loaded;
}

int CAttachment::SetPicture(const QImage& picture) {
  if (picture.isNull()) return -1;
  m_thumbnail = picture;
  m_pictureRect = {};
  m_thumbnailExtent = zui::Rect(0, 0, picture.width(), picture.height());
  // Makes DrawPicture render the cache anew, even when the new picture fits to the same size as
  // the old one.
  m_pictureStale = true;
  return picture.height();
}

zui::Rect FitThumbnail(const zui::Rect& extent, const zui::Rect& cell) {
  zui::Rect fitted = extent;
  FitRectKeepAspect(fitted, cell.left, cell.top, cell.right, cell.bottom, kFitCenterX | kFitCenterY);
  return fitted;
}

bool CAttachment::DrawPicture(QPainter& painter, const zui::Rect& cell, bool marks, const QImage& mark) {
  m_cellRect = cell;
  if (m_thumbnail.isNull()) return false;
  const zui::Rect target = FitThumbnail(m_thumbnailExtent, cell);
  // There is a thumbnail but no room for it, so the answer stays true.
  if (target.Width() <= 0 || target.Height() <= 0) return true;
  // Only the size counts, not the place: an entry that moves to another cell of equal size is
  // drawn from the cache without scaling.
  if (m_pictureStale || m_cached.isNull() || target.GetSize() != m_pictureRect.GetSize()) {
    m_pictureRect = target;
    m_cached = m_thumbnail.scaled(target.Width(), target.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_pictureStale = false;
    ++m_renderCount;
  }
  painter.drawImage(target.left, target.top, m_cached);
  if (m_videoMark && !mark.isNull()) {
    QPoint at(target.left, target.top);
    // The mark is centred only when the picture exceeds it both ways, else it sits at the top left
    // corner. A 48 x 48 mark on a 128 x 96 picture lies 40 right and 24 down.
    if (target.Width() > mark.width() && target.Height() > mark.height())
      at = QPoint(target.left + (target.Width() - mark.width()) / 2, target.top + (target.Height() - mark.height()) / 2);
    painter.save();
    if (m_hover && marks) {
      // The hovered mark: its square darkened, the triangle drawn opaque.
      painter.fillRect(QRect(at, mark.size()), QColor(0, 0, 0, 100));
      // A copy with 32 bits per pixel, so the lines can be read as QRgb; its black pixels become
      // fully transparent and leave the darkened square visible.
      QImage triangle = mark.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < triangle.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(triangle.scanLine(y));
        for (int x = 0; x < triangle.width(); ++x)
          if ((line[x] & 0xFFFFFF) == 0) line[x] = 0;
      }
      painter.drawImage(at, triangle);
    } else {
      painter.setOpacity(75.0 / 255.0);
      painter.drawImage(at, mark);
    }
    painter.restore();
  }
  return true;
}

int CAttachment::GetTrefferIndex() const { return m_owner ? m_owner->GetTrefferIndex() : -1; }

int CAttachment::IndexInRow() const { return m_row ? m_row->IndexOf(this) : -1; }

} // namespace picturelist
