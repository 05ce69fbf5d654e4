// The picture list's model: the hit map, the rows, filling, arrival and
// removal of hits, the lazy layout (preparing and evening out rows in the
// direction of travel), scrolling by rows and stepping through the hits.
#include "HitList/Shared/PictureList/PictureListbox.h"

#include "DragDrop/DDRender.h"
#include "DragDrop/DDSettings.h"

#include "FrameManager/FrameServices.h"
#include "HitList/Shared/PictureList/AttachmentAccess.h"
#include "HitList/Shared/PictureList/PictureListBitmaps.h"
#include "HitList/Control/TLColors.h"
#include "HitList/Control/TLPaintManager.h"
#include "app/trace/TraceLog.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QScrollBar>

#include <climits>

using picturelist::AttachmentCount;
using picturelist::AttachmentOf;
using picturelist::KindOf;
using picturelist::Qt16;
using picturelist::kArticleEntryIndex;

namespace {

// Caption for the entry that LoadTreffer can put ahead of hit 0's own attachments.
constexpr UINT kStringArticleEntry = 8;
// Caption used by CaptionOf when the hit yields no attachment at the index asked for.
constexpr UINT kStringNoTitle = 34141;

} // namespace

CPictureListbox::CPictureListbox(QWidget* parent)
    : QAbstractScrollArea(parent), m_render(std::make_unique<CDDRender>(LoadDDSettings())),
      m_ddSettingsGeneration(DDSettingsGeneration()) {
  setObjectName(u"PictureList"_qs);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // Qt no longer clears the viewport before a paint event, so the painting code has to cover the
  // whole area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the bar permanently shown, its coming and going cannot change the viewport width, from
  // which resizeEvent derives the cell size and the pictures per row.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_hint = PictureListBitmap(IDB_PL_HINT);
  m_playMark = PictureListBitmap(IDB_PL_PLAY_MARK);
  bool ok = false;
  const int delta = FrameServices().GetIniString(u"ZAV"_qs, u"WHEEL_DELTA"_qs, u"120"_qs).toInt(&ok);
  // Text that is no number, zero or a negative value falls back to 120, so the delta stays above
  // zero.
  m_wheelDelta = ok && delta > 0 ? delta : 120;
  connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { m_thumbTracking = true; });
  // Letting go of the box runs VScroll with a code other than kThumbTrack, which ends the tracking
  // started above and lays out the rows at the bar's final value.
  connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { VScroll(kThumbPosition); });
}

CPictureListbox::~CPictureListbox() {
  m_animationTimer.stop();
  RemoveAllRows();
}

void CPictureListbox::SetOwner(IPictureListOwner* owner) {
  m_owner = owner;
  if (!owner) return;
  // A selection frame in the background's colour would vanish: lower it a little.
  CTLColorSlots& colors = owner->GetPaintManager().Colors();
  if (colors.Get(kSlotSelBackNoFocus) == colors.Get(kSlotPictureBack)) {
    // The subtraction runs on the unsigned colour number as a whole, and the min keeps it from
    // wrapping below zero: 0xFFFFFF becomes 0xF0F0F0.
    const COLORREF lowered = colors.Get(kSlotPictureBack) - std::min<COLORREF>(colors.Get(kSlotPictureBack), 0x0F0F0F);
    colors.SetDefault(kSlotSelBackNoFocus, lowered);
    // An override is replaced where one is set; otherwise the new default is enough.
    if (colors.Override(kSlotSelBackNoFocus) != kNoColor) colors.SetOverride(kSlotSelBackNoFocus, lowered);
  }
}

// ----- rows and the hit map -----

CPictureListbox::CRowItem* CPictureListbox::Row(int r) const {
  // Null for an index outside the list. ReflowRows relies on this to notice that a row has no
  // neighbour.
  return r >= 0 && r < ItemCount() ? m_rows[static_cast<std::size_t>(r)].get() : nullptr;
}

// The map owns the hit. The pointer stays good while hits are renumbered, since only the owning
// pointers move, and ends when the hit is erased.
CPictureListbox::CTreffer* CPictureListbox::FindTreffer(int hitIndex) const {
  auto it = m_hits.find(hitIndex);
  return it == m_hits.end() ? nullptr : it->second.get();
}

// The hit at the index, else the nearest one: index + 1 before index - 1.
CPictureListbox::CTreffer* CPictureListbox::NearestTreffer(int hitIndex) const {
  if (m_hits.empty()) return nullptr;
  auto above = m_hits.lower_bound(hitIndex);
  if (above != m_hits.end() && above->first == hitIndex) return above->second.get();
  if (above == m_hits.begin()) return above->second.get();
  auto below = std::prev(above);
  if (above == m_hits.end()) return below->second.get();
  // The smaller distance wins and a tie goes up. With index 5 missing, keys 4 and 6 give 6, while
  // keys 4 and 7 give 4.
  return above->first - hitIndex <= hitIndex - below->first ? above->second.get() : below->second.get();
}

int CPictureListbox::VisibleRowCount() const {
  return picturelist::VisibleRows(viewport()->height(), m_cellSize, ItemCount());
}

void CPictureListbox::RemoveAllRows() {
  // Raised whenever pictures are about to be destroyed, here as in RemoveTrefferAt and DropEntry.
  ++m_picturesGeneration;
  // Rows hold plain pointers to pictures that the hits own, so the rows go first and the hits
  // after them.
  m_rows.clear();
  m_hits.clear();
  m_trefferCount = 0;
  m_topRow = 0;
  m_mouseRow = 0;
  // These point into the pictures just destroyed and must not outlive them.
  m_focus = m_opened = m_hover = nullptr;
  m_dragTreffer = nullptr;
  m_dragArmed = false;
}

int CPictureListbox::InsertRow(int position) {
  position = std::clamp(position, 0, ItemCount());
  m_rows.insert(m_rows.begin() + position, std::make_unique<CRowItem>());
  // The count already includes the new row, so the second test is false for a row appended at the
  // end. With three rows and m_preparedRow 1, an insert at 0 makes it 2; an append leaves it at 1.
  if (m_preparedRow >= position && position < ItemCount() - 1) ++m_preparedRow;
  SetRedrawPending();
  return position;
}

// Frees the row but not its pictures, which would keep a dead m_row. The callers here delete a row
// once it is empty.
void CPictureListbox::DeleteRow(int r) {
  if (!Row(r)) return;
  if (m_hover) m_hover->m_hover = false;
  m_hover = nullptr;
  m_rows.erase(m_rows.begin() + r);
  auto lower = [r](int& row) {
    // A marker on the deleted row moves up with those below it, but not past 0: deleting row 2
    // turns a top row of 2 into 1.
    if (row >= r) row = std::max(row - 1, 0);
  };
  lower(m_topRow);
  lower(m_mouseRow);
  // Unlike the markers above, a prepared row that is itself deleted keeps its number and so names
  // the row that slid into its place.
  if (m_preparedRow > r) --m_preparedRow;
  SetRedrawPending();
}

// Takes over the hit and gives it one placeholder picture, which LoadTreffer later fills and
// extends. Returns the row the placeholder went into.
int CPictureListbox::AddTreffer(std::unique_ptr<CTreffer> treffer) {
  auto* placeholder = new CAttachment; // owned by the CTreffer from here
  treffer->Add(placeholder);
  const int hitIndex = treffer->GetTrefferIndex();
  // A fill adds the hits in ascending order: each goes in at the end without a search of the tree.
  if (m_hits.empty() || m_hits.rbegin()->first < hitIndex) m_hits.emplace_hint(m_hits.end(), hitIndex, std::move(treffer));
  else m_hits[hitIndex] = std::move(treffer);
  const bool newestFirst = m_owner && m_owner->GetNewestFirst();
  const int target = newestFirst ? 0 : ItemCount() - 1;
  CRowItem* row = Row(target);
  // An empty list has no target row, so the first hit falls through to a new one. With four per
  // row and the newest first, hits 0 to 4 give the rows [4] and [3 2 1 0].
  if (row && row->GetCount() < m_perRow) {
    if (newestFirst) row->InsertAt(0, placeholder);
    else row->Add(placeholder);
    return target;
  }
  int r = 0;
  if (newestFirst) {
    r = InsertRow(0);
    // A fill leaves the view to SetTrefferCount, which starts it at row 0 and moves it to the
    // bottom once at the end.
    if (!m_filling) {
      // The row went in above the view: the pictures in view stay in view.
      int top = m_topRow + 1;
      ScrollToRow(top);
    }
  } else {
    r = InsertRow(ItemCount());
  }
  if (newestFirst) Row(r)->InsertAt(0, placeholder);
  else Row(r)->Add(placeholder);
  return r;
}

void CPictureListbox::SetTrefferCount(int count) {
  m_filling = true;
  LockRedraw();
  RemoveAllRows();
  m_trefferCount = std::max(count, 0);
  // The focus picture is the newest hit's with select-last, else the first hit's.
  // Hits fill the rows from one end, so that hit stands in the first or the last
  // row, and the view goes to the bottom when it stands there.
  const bool selectLast = m_owner && m_owner->GetSelectLast();
  // The focus hit is at the bottom when exactly one of the two settings is on: the newest hit with
  // the newest last, or the first hit with the newest first.
  const bool focusAtBottom = m_owner && selectLast != m_owner->GetNewestFirst();
  // With no hits and select-last this is -1, which matches no hit, and the focus stays null.
  const int focusHit = selectLast ? m_trefferCount - 1 : 0;
  for (int i = 0; i < m_trefferCount; ++i) {
    const int row = AddTreffer(std::make_unique<CTreffer>(i));
    if (row >= 0 && i == focusHit) m_focus = FindTreffer(i)->GetAt(0);
  }
  if (ItemCount() > 0) m_mouseRow = focusAtBottom ? ItemCount() - 1 : 0;
  m_relayoutNeeded = true;
  if (ItemCount() > 0 && focusAtBottom) VScroll(kBottom);
  // ScrollToRow leaves the bar alone when the top row does not change, so the range for the new
  // row count is set here in any case.
  SyncScrollBar();
  SetRedrawPending();
  UnlockRedraw();
  m_filling = false;
  viewport()->update();
}

int CPictureListbox::InsertTreffer(bool) {
  // The index is used up even if the owner declines. The caller then gets -1, the next hit takes
  // the following number, and the map has a gap.
  const int index = m_trefferCount++;
  if (m_owner && !m_owner->AnnounceNewTreffer(index)) return -1;
  LockRedraw();
  const int row = AddTreffer(std::make_unique<CTreffer>(index));
  SyncScrollBar();
  SetRedrawPending();
  UnlockRedraw();
  viewport()->update();
  return row >= 0 ? index : -1;
}

QString CPictureListbox::CaptionOf(IZavTreffer* hit, int attachment) const {
  CComPtr<IZavAnhang> a = AttachmentOf(hit, attachment);
  if (!a) return zui::loadString(kStringNoTitle);
  CComBSTR description;
  const QString text = SUCCEEDED(a->get_m_Beschreibung(&description.m_str)) ? Qt16(description) : QString();
  LONG preview = 0;
  // A picture with a preview shows its description alone. Others lead with their kind, such as
  // "html - Report", or show the kind by itself when there is no description.
  if (SUCCEEDED(a->get_m_Preview(&preview)) && preview) return text;
  const QString kind = KindOf(a);
  return text.isEmpty() ? kind : kind + u" - "_qs + text;
}

// Turns the placeholder of a hit into its real pictures. An index that is not in the map, or a
// null hit, changes nothing.
void CPictureListbox::LoadTreffer(int hitIndex, IZavTreffer* hit) {
  CTreffer* treffer = FindTreffer(hitIndex);
  if (!hit || !treffer) return;
  treffer->SetTreffer(hit);
  const LONG count = AttachmentCount(hit);
  int first = 0;
  if (m_owner && m_owner->GetArticleEntry() && hitIndex == 0) {
    bool html = false;
    for (LONG d = 0; d < count && !html; ++d) html = KindOf(AttachmentOf(hit, d)) == u"html";
    LONG chain = 0;
    const bool chainPossible = SUCCEEDED(hit->IsImageChainPossible(&chain)) && chain;
    // Hit 0 gets the article entry if one attachment is html, if it has no attachments, or if no
    // image chain is possible. A failed chain query counts as not possible.
    if (html || !(chainPossible && count > 0)) {
      // The article entry takes over the placeholder, so the attachments start one place later:
      // attachment 0 stands at position 1.
      treffer->GetAt(0)->SetAttachmentInfo(kArticleEntryIndex, treffer, zui::loadString(kStringArticleEntry), m_owner);
      first = 1;
    }
  }
  for (LONG d = 0; d < count; ++d) {
    const int position = static_cast<int>(d) + first;
    // Entries already there are reused, first of all the placeholder, so loading a hit again does
    // not add its pictures twice.
    CAttachment* entry = treffer->GetAt(position);
    if (!entry) {
      CAttachment* previous = treffer->GetAt(position - 1);
      auto* added = new CAttachment; // owned by the CTreffer from here
      // A hit selected while it was a placeholder stays selected with all the pictures it grows
      // into.
      added->m_selected = previous && previous->m_selected;
      treffer->Add(added);
      // Right after the hit's previous picture, so a hit's pictures keep their order.
      if (previous && previous->m_row) previous->m_row->InsertAt(previous->IndexInRow() + 1, added);
      entry = added;
    }
    entry->SetAttachmentInfo(static_cast<int>(d), treffer, CaptionOf(hit, static_cast<int>(d)), m_owner);
  }
  if (count > 0 || first > 0) {
    // The added pictures went into the row of their predecessor and may have made it longer than
    // m_perRow.
    m_relayoutNeeded = true;
    viewport()->update();
  }
}

bool CPictureListbox::RemoveTrefferAt(int hitIndex) {
  CTreffer* treffer = FindTreffer(hitIndex);
  // A hit that has not been delivered yet cannot be removed here.
  if (!treffer || !treffer->GetTreffer()) return false;
  LockRedraw();
  ++m_picturesGeneration;
  for (int k = treffer->GetCount() - 1; k >= 0; --k) {
    CAttachment* entry = treffer->GetAt(k);
    if (entry == m_opened) {
      // Cleared before the owner is told, so a call back into the list no longer finds the removed
      // picture open.
      m_opened = nullptr;
      if (m_owner) m_owner->OnOpenedPictureRemoved();
    }
    if (entry == m_focus) m_focus = nullptr;
    if (entry == m_hover) m_hover = nullptr;
    CRowItem* row = entry->m_row;
    if (!row) continue;
    // The row must let go of the picture before the hit that owns it is destroyed below.
    row->RemoveAt(row->IndexOf(entry));
    entry->m_row = nullptr;
    if (row->GetCount() == 0)
      for (int r = 0; r < ItemCount(); ++r)
        if (Row(r) == row) {
          DeleteRow(r);
          break;
        }
  }
  if (m_dragTreffer == treffer) m_dragTreffer = nullptr;
  // Keeps the hit alive until the map and the indexes are in order again.
  std::unique_ptr<CTreffer> removed = std::move(m_hits[hitIndex]);
  m_hits.erase(hitIndex);
  // Later hits move up by one, in the map and in their own index.
  std::map<int, std::unique_ptr<CTreffer>> renumbered;
  for (auto& [index, later] : m_hits) {
    // Keys 0, 1, 2 and 4 become 0, 1 and 3 when hit 1 goes. The hit objects stay where they are,
    // so a focus on another hit remains valid.
    const int key = index > hitIndex ? index - 1 : index;
    later->SetTrefferIndex(key);
    renumbered.emplace(key, std::move(later));
  }
  m_hits = std::move(renumbered);
  removed.reset();
  m_trefferCount = std::max(m_trefferCount - 1, 0);
  // After the renumbering the following hit carries the old index, so the focus moves on to it, or
  // back to the previous hit if the last one was removed.
  if (!m_focus)
    if (CTreffer* nearest = NearestTreffer(hitIndex)) m_focus = nearest->GetAt(0);
  m_relayoutNeeded = true;
  SyncScrollBar();
  SetRedrawPending();
  UnlockRedraw();
  viewport()->update();
  return true;
}

// ----- the lazy layout -----

bool CPictureListbox::ReflowRows(int r, int limit) {
  LockRedraw();
  // Each row from r to limit is brought to m_perRow pictures by borrowing from, or passing on to,
  // the neighbour in the direction of travel. True means a row ran short with no neighbour left,
  // which is the end of the list that way.
  const int step = m_forward ? 1 : -1;
  // Both ways out go through here, so the redraw lock taken above is released on each.
  auto finish = [this](bool end) {
    m_relayoutNeeded = false;
    UnlockRedraw();
    return end;
  };
  for (int d = r; m_forward ? d <= limit : d >= limit; d += step) {
    CRowItem* row = Row(d);
    if (!row) break;
    while (row->GetCount() < m_perRow) {
      const int n = d + step;
      CRowItem* neighbour = Row(n);
      if (!neighbour) {
        if (row->GetCount() == 0) DeleteRow(d);
        return finish(true);
      }
      // The picture nearest to the row moves over, which keeps the reading order. With three per
      // row, [a b][c d e] becomes [a b c][d e] going forward, and [a b c][d] becomes [a][b c d]
      // going back from the second row.
      if (m_forward) {
        CAttachment* moved = neighbour->GetAt(0);
        neighbour->RemoveAt(0);
        row->Add(moved);
      } else {
        CAttachment* moved = neighbour->GetAt(neighbour->GetCount() - 1);
        neighbour->RemoveAt(neighbour->GetCount() - 1);
        row->InsertAt(0, moved);
      }
      if (neighbour->GetCount() == 0) {
        DeleteRow(n);
        // The deleted row lay above, so the row being filled has moved up by one and the loop's
        // bounds follow. DeleteRow does the same for m_preparedRow, which PrepareRow reads
        // afterwards.
        if (n < d) {
          --d;
          --r;
          --limit;
        }
      }
    }
    while (row->GetCount() > m_perRow) {
      if (m_forward) {
        CRowItem* next = Row(d + 1);
        // A surplus in the last row opens a new row behind it. The row pointer survives this
        // because the list stores pointers to rows, not the rows themselves.
        if (!next) next = Row(InsertRow(ItemCount()));
        CAttachment* moved = row->GetAt(row->GetCount() - 1);
        row->RemoveAt(row->GetCount() - 1);
        next->InsertAt(0, moved);
      } else {
        // Going back from the first row there is nowhere to pass a surplus, so a row is opened
        // above, and this row and the bounds move down by one.
        if (d == 0) {
          InsertRow(0);
          ++r;
          ++d;
          ++limit;
        }
        CAttachment* moved = row->GetAt(0);
        row->RemoveAt(0);
        Row(d - 1)->Add(moved);
      }
    }
    if (row->GetCount() == 0) DeleteRow(d);
  }
  return finish(false);
}

// Takes out the whole hit the picture belongs to, not just this picture, and destroys it: entry is
// invalid afterwards. Later hits keep their indexes and m_trefferCount stays, unlike in
// RemoveTrefferAt. The rows may be left short, which PrepareRow evens out.
void CPictureListbox::DropEntry(CAttachment* entry) {
  ++m_picturesGeneration;
  // Read now, because the picture is gone once the hit is erased.
  const int hitIndex = entry->GetTrefferIndex();
  const bool wasFocus = entry == m_focus;
  if (wasFocus) m_focus = nullptr;
  if (entry == m_hover) m_hover = nullptr;
  if (entry == m_opened) m_opened = nullptr;
  CTreffer* treffer = entry->GetOwner();
  bool focusGone = wasFocus;
  for (int k = 0; treffer && k < treffer->GetCount(); ++k) {
    CAttachment* e = treffer->GetAt(k);
    if (e == m_focus) {
      m_focus = nullptr;
      focusGone = true;
    }
    if (e == m_hover) m_hover = nullptr;
    if (e == m_opened) m_opened = nullptr;
    if (e->m_row) e->m_row->RemoveAt(e->IndexInRow());
    e->m_row = nullptr;
  }
  if (m_dragTreffer == treffer) m_dragTreffer = nullptr;
  m_hits.erase(hitIndex);
  // A lost focus goes to the hit nearest the dropped one; if there was no focus before, it goes to
  // the hit nearest index 0.
  if (!m_focus)
    if (CTreffer* nearest = NearestTreffer(focusGone ? hitIndex : 0)) m_focus = nearest->GetAt(0);
}

zui::Rect CPictureListbox::ItemRect(int r) const {
  // Viewport pixels counted from the top row: with top row 5 and cells of 100, row 7 begins at
  // 200. Rows above the view get negative values.
  const int top = (r - m_topRow) * m_cellSize;
  return zui::Rect(0, top, viewport()->width(), top + m_cellSize);
}

// Loads the row's pictures, drops hits without one, refills the row, and draws the cells if there
// is a painter. Rows can be inserted or deleted on the way, so the result is the row's index
// afterwards and callers must go on from that, not from r.
int CPictureListbox::PrepareRow(int r, QPainter* painter, bool screenBackground) {
  if (!Row(r)) return r;
  // Kept in a member rather than a local so that InsertRow and DeleteRow can shift it while this
  // method works.
  m_preparedRow = r;
  if (Row(r)->GetCount() != m_perRow) ReflowRows(r, r);
  // The row may have been empty with no neighbour to borrow from, and is then deleted.
  if (!Row(m_preparedRow)) return m_preparedRow;
  {
    CRowItem* row = Row(m_preparedRow);
    if (!m_thumbTracking && row->GetCount() > 0) {
      // The picture the loop below reaches last. While it is not loaded, the row is blanked first,
      // as its cells are then loaded and drawn one after another.
      CAttachment* far = m_forward ? row->GetAt(std::min(m_perRow, row->GetCount()) - 1) : row->GetAt(0);
      if (!far->m_loaded) {
        if (painter && screenBackground && m_owner)
          painter->fillRect(ItemRect(m_preparedRow).toQRect(),
                            zui::toQColor(m_owner->GetPaintManager().Colors().Get(kSlotPictureBack)));
      }
    }
  }
  const int step = m_forward ? 1 : -1;
  // Cells are visited in the direction of travel, the side from which ReflowRows refills. A gap is
  // thus closed by pictures not yet visited, and the cells already drawn keep their places.
  int position = m_forward ? 0 : m_perRow - 1;
  bool atEnd = false;
  while (position >= 0 && position < m_perRow) {
    CRowItem* row = Row(m_preparedRow);
    if (!row) return m_preparedRow;
    if (position >= row->GetCount()) {
      // Once the end of the list is reached the row cannot be filled, so the remaining cells are
      // passed over. Without this flag the loop would ask for a reflow for ever.
      if (atEnd) {
        position += step;
        continue;
      }
      atEnd = ReflowRows(m_preparedRow, m_preparedRow);
      continue;
    }
    CAttachment* entry = row->GetAt(position);
    // A hit still on its way keeps its placeholder until it comes; only a
    // hit that came without a picture to show leaves the gallery.
    if (entry->m_loaded || m_thumbTracking || entry->EnsureLoaded(m_owner) || !entry->GetTreffer()) {
      if (painter) {
        const zui::Rect item = ItemRect(m_preparedRow);
        DrawCell(entry, painter,
                 zui::Rect(item.left + m_cellSize * position, item.top, item.left + m_cellSize * (position + 1), item.bottom));
      }
      position += step;
      continue;
    }
    // The position does not advance: after the reflow the next picture stands in this cell and has
    // to be checked in its turn.
    DropEntry(entry);
    if (!atEnd) atEnd = ReflowRows(m_preparedRow, m_preparedRow);
  }
  // LoadTreffer, if it runs during the loop, can leave the row too long, and DropEntry can leave
  // it short, so it is evened out once more.
  if (Row(m_preparedRow) && Row(m_preparedRow)->GetCount() != m_perRow) ReflowRows(m_preparedRow, m_preparedRow);
  // Rows passing by under a dragged box ask for nothing.
  if (!m_thumbTracking) RequestWantedPictures(Row(m_preparedRow));
  return m_preparedRow;
}

void CPictureListbox::RequestWantedPictures(CRowItem* row) {
  if (!row || !m_owner) return;
  // The row's hits whose thumbnails are not at hand, asked for once in one request.
  int first = -1, last = -1;
  for (int p = 0; p < row->GetCount(); ++p) {
    CAttachment* entry = row->GetAt(p);
    if (!entry || !entry->m_loaded || !entry->m_pictureWanted || entry->m_pictureRequested) continue;
    // Marked before the request goes out, so drawing the row again does not ask a second time.
    entry->m_pictureRequested = true;
    const int hitIndex = entry->GetTrefferIndex();
    // Indexes can run downwards within a row when the newest hits come first, so both ends are
    // searched for.
    first = first < 0 ? hitIndex : std::min(first, hitIndex);
    last = std::max(last, hitIndex);
  }
  // One unbroken range: hits 4 and 7 ask for four hits from 4 on, with 5 and 6 included.
  if (first >= 0) m_owner->RequestPictures(first, last - first + 1, u"RMINP"_qs);
}

void CPictureListbox::ForgetPictureRequests() {
  for (const auto& [index, treffer] : m_hits)
    for (int k = 0; k < treffer->GetCount(); ++k) treffer->GetAt(k)->m_pictureRequested = false;
  viewport()->update(); // the rows shown ask again
}

void CPictureListbox::PicturesNotFetched(int hitIndex, int count) {
  // No repaint from here: the rows ask again when they are next drawn, not
  // at once into a table that has just refused.
  for (int index = hitIndex; index < hitIndex + count; ++index)
    if (CTreffer* treffer = FindTreffer(index))
      for (int k = 0; k < treffer->GetCount(); ++k) treffer->GetAt(k)->m_pictureRequested = false;
}

void CPictureListbox::PicturesArrived(int hitIndex, int count) {
  bool changed = false;
  for (int index = hitIndex; index < hitIndex + count; ++index) {
    CTreffer* treffer = FindTreffer(index);
    for (int k = 0; treffer && k < treffer->GetCount(); ++k) {
      CAttachment* entry = treffer->GetAt(k);
      // The range asked for can include hits that were not waiting for a picture; they are left as
      // they are and cause no repaint.
      if (!entry->m_pictureWanted) continue;
      entry->RereadPicture(m_owner);
      changed = true;
    }
  }
  if (changed) viewport()->update();
}

// ----- scrolling -----

void CPictureListbox::SyncScrollBar() {
  const int visible = VisibleRowCount();
  // Setting the range or value can call scrollContentsBy, which must not take this for a scroll by
  // the user.
  m_syncingScrollBar = true;
  QScrollBar* bar = verticalScrollBar();
  // The last value puts the final row at the bottom of the view: 20 rows with 6 visible give 0 to
  // 14.
  bar->setRange(0, std::max(0, ItemCount() - std::max(visible, 1)));
  bar->setPageStep(std::max(visible, 1));
  bar->setSingleStep(1);
  bar->setValue(m_topRow);
  m_syncingScrollBar = false;
}

bool CPictureListbox::ScrollToRow(int& row) {
  const int visible = VisibleRowCount();
  // The caller's row is changed to the top row actually reached, which can differ from the one
  // asked for. False means the view was already there.
  row = picturelist::ClampTopRow(row, ItemCount(), visible);
  if (row == m_topRow) return false;
  if (row < m_topRow) {
    // A jump up of more than two views prepares the target view from its top downwards. A shorter
    // way up is prepared row by row from the current top, so the rows join on to the pictures in
    // view. With 5 visible, 30 to 10 is a jump, 30 to 24 is not.
    if (2 * visible < m_topRow - row) {
      m_forward = true;
      for (int k = row; k < row + visible && k < ItemCount(); ++k) k = PrepareRow(k, nullptr, false);
    } else {
      m_forward = false;
      int prepared = m_topRow;
      // Counted by rows still to go, since preparing can shift the indexes; each step continues
      // above the row just prepared.
      for (int k = m_topRow - 1, left = m_topRow - row; left > 0 && k >= 0; --left) {
        prepared = PrepareRow(k, nullptr, false);
        k = prepared - 1;
      }
      row = std::clamp(prepared, 0, std::max(ItemCount() - 1, 0));
    }
  }
  m_topRow = row;
  SyncScrollBar();
  m_wheel.remainder = 0.f; // a fast wheel does not queue up work behind a scroll
  viewport()->update();
  return true;
}

bool CPictureListbox::EnsureRowVisible(int& row) {
  // RowOfTreffer reports a hit without a row as -1, which ends here.
  if (row < 0) return false;
  if (row < m_topRow) {
    int top = row;
    ScrollToRow(top);
    return true;
  }
  const int visible = std::max(VisibleRowCount(), 1);
  if (row > m_topRow + visible - 1) {
    // The row is to be the last one in view: row 12 with 5 visible needs top row 8.
    const int wanted = row - visible + 1;
    int top = wanted;
    ScrollToRow(top);
    // If the scroll ended at another top row than wanted, the caller's row moves by the same
    // amount.
    row += top - wanted;
    return true;
  }
  return false;
}

void CPictureListbox::scrollContentsBy(int, int) {
  if (m_syncingScrollBar) return;
  const int value = verticalScrollBar()->value();
  if (verticalScrollBar()->isSliderDown()) {
    // While the box is dragged the rows are only drawn, not prepared.
    m_thumbTracking = true;
    m_topRow = picturelist::ClampTopRow(value, ItemCount(), VisibleRowCount());
    viewport()->update();
    return;
  }
  // A change by one row is a line step, which prepares the row above before it comes into view;
  // other changes go straight to the target.
  if (value == m_topRow - 1) VScroll(kLineUp);
  else if (value == m_topRow + 1) VScroll(kLineDown);
  else {
    int row = value;
    ScrollToRow(row);
  }
}

void CPictureListbox::VScroll(ScrollCode code) {
  if (ItemCount() == 0) return;
  LockRedraw();
  // Any code but kThumbTrack ends the tracking, so rows are loaded again and not merely drawn.
  m_thumbTracking = code == kThumbTrack;
  bool moved = false;
  switch (code) {
    case kLineUp:
      if (m_topRow > 0) {
        m_forward = false;
        // Prepared before the scroll, because filling the row can insert or delete rows and so
        // change its index.
        int row = PrepareRow(m_topRow - 1, nullptr, false);
        moved = ScrollToRow(row);
        m_updateNow = true;
      }
      break;
    case kLineDown: {
      int row = m_topRow + 1;
      moved = ScrollToRow(row);
      break;
    }
    case kPageUp:
    case kPageDown:
      // A page is a series of line steps, so a page up prepares each row it uncovers and stops by
      // itself at the top.
      for (int i = std::max(VisibleRowCount(), 1); i > 0; --i) VScroll(code == kPageUp ? kLineUp : kLineDown);
      break;
    case kThumbPosition: {
      int row = verticalScrollBar()->value();
      m_topRow = std::clamp(m_topRow, 0, std::max(ItemCount() - 1, 0));
      ScrollToRow(row);
      // The drag has usually set m_topRow to the bar's value already, so ScrollToRow may report no
      // move although the rows were only drawn and still need preparing.
      SetRedrawPending();
      break;
    }
    case kTop: {
      int row = 0;
      moved = ScrollToRow(row);
      break;
    }
    case kBottom: {
      // Laid out backwards from the end, so the last row is filled from those above it and a short
      // row ends up at the top.
      m_forward = false;
      m_preparedRow = ItemCount() - 1;
      int row = PrepareRow(m_preparedRow, nullptr, false);
      ScrollToRow(row);
      break;
    }
    case kThumbTrack: break;
  }
  if (moved) SetRedrawPending();
  UnlockRedraw();
  viewport()->update();
}

void CPictureListbox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const picturelist::GalleryGeometry g = picturelist::GeometryForWidth(viewport()->width());
  m_cellSize = g.cellSize;
  // Rows need evening out when the number per row changes; a new cell size alone leaves them as
  // they are.
  if (g.perRow != m_perRow) {
    m_perRow = g.perRow;
    m_relayoutNeeded = true;
  }
  m_animation.m_nLeft = (viewport()->width() - m_animation.m_nFrameWidth) / 2;
  m_animation.m_nTop = (viewport()->height() - m_animation.m_nFrameHeight) / 2;
  SyncScrollBar();
}

// ----- the presentation interface -----

void CPictureListbox::Redraw() {
  if (IsRedrawLocked()) {
    SetRedrawPending();
    return;
  }
  // repaint() paints before it returns, update() leaves it to the event loop. VScroll asks for the
  // immediate way after a line up.
  if (m_updateNow) viewport()->repaint();
  else viewport()->update();
  m_updateNow = false;
}

int CPictureListbox::RowOfTreffer(int hitIndex, int attachment, bool anyAttachment) const {
  CTreffer* treffer = FindTreffer(hitIndex);
  if (!treffer) return -1;
  const CRowItem* wanted = nullptr;
  for (int k = 0; k < treffer->GetCount() && !wanted; ++k) {
    const CAttachment* e = treffer->GetAt(k);
    // An entry with index -1 matches whichever attachment is asked for. With anyAttachment, the
    // entries at index 0 or below match.
    const bool matches = anyAttachment ? (e->m_attachmentIndex <= 0) : (e->m_attachmentIndex == attachment || e->m_attachmentIndex == -1);
    if (matches && e->m_row) wanted = e->m_row;
  }
  // With no match, the first of the hit's pictures that stands in a row decides.
  if (!wanted)
    for (int k = 0; k < treffer->GetCount() && !wanted; ++k) wanted = treffer->GetAt(k)->m_row;
  for (int r = 0; r < ItemCount(); ++r)
    if (Row(r) == wanted) return r;
  return -1;
}

void CPictureListbox::SetCurSel(int hitIndex, bool scroll) {
  if (!FindTreffer(hitIndex)) return;
  // Kept apart from m_focus: this is the hit from which NavigateTreffer steps in mode 0.
  m_curTreffer = hitIndex;
  if (scroll && ItemCount() > 0) {
    int row = RowOfTreffer(hitIndex, 0, true);
    EnsureRowVisible(row);
  }
}

void CPictureListbox::ScrollToTreffer(int hitIndex, int attachment) {
  int row = RowOfTreffer(hitIndex, attachment, false);
  EnsureRowVisible(row);
}

int CPictureListbox::GetFocusTrefferIndex() { return m_focus ? m_focus->GetTrefferIndex() : -1; }

int CPictureListbox::GetTrefferIndex(int index) {
  CTreffer* nearest = NearestTreffer(index);
  return nearest ? nearest->GetTrefferIndex() : -1;
}

int CPictureListbox::SetFocusIndex(int hitIndex) {
  // -1 clears the focus and the anchor of a shift selection. The result is 1 only when a picture
  // received the focus.
  if (hitIndex == -1) {
    m_focus = nullptr;
    m_shiftAnchorPos = m_shiftAnchorRow = -1;
    viewport()->update();
    return 0;
  }
  CTreffer* treffer = FindTreffer(hitIndex);
  if (!treffer || treffer->GetCount() == 0) return 0;
  m_focus = treffer->GetAt(0);
  return 1;
}

CComPtr<IZavTreffer> CPictureListbox::GetSelectedTreffer(int n, bool, bool, int* row) {
  if (row) *row = m_mouseRow;
  CAttachment* found = nullptr;
  int seen = 0;
  ForEachPicture([&](CAttachment* e) {
    // The counter moves on for selected pictures only, so n counts pictures from 0, and a hit with
    // two selected pictures counts twice.
    if (e->m_selected && seen++ == n) found = e;
    return !found;
  });
  return found ? GetTreffer(found->GetTrefferIndex(), true) : nullptr;
}

int CPictureListbox::GetSelectedIndex(int n, bool) {
  int seen = 0, index = -1;
  ForEachPicture([&](CAttachment* e) {
    if (e->m_selected && seen++ == n) index = e->GetTrefferIndex();
    return index < 0;
  });
  return index;
}

int CPictureListbox::GetSelectedCount() {
  int count = 0;
  ForEachPicture([&](CAttachment* e) {
    count += e->m_selected ? 1 : 0;
    return true;
  });
  return count;
}

void CPictureListbox::SelectAll(bool select) {
  for (auto& [index, treffer] : m_hits)
    for (int k = 0; k < treffer->GetCount(); ++k) treffer->GetAt(k)->m_selected = select;
  viewport()->update();
}

CComPtr<IZavTreffer> CPictureListbox::GetFocusTreffer() {
  return m_focus ? GetTreffer(m_focus->GetTrefferIndex(), true) : nullptr;
}

CComPtr<IZavTreffer> CPictureListbox::GetTreffer(int hitIndex, bool fetch) {
  CTreffer* treffer = FindTreffer(hitIndex);
  if (!treffer) return nullptr;
  // A hit not yet delivered is asked for through the owner; the result is still null if none has
  // arrived by the time the call returns.
  if (fetch && !treffer->GetTreffer() && m_owner) {
    m_owner->NotifyTrefferSelected(hitIndex);
    treffer = FindTreffer(hitIndex); // the answer may have changed the map
  }
  return treffer ? CComPtr<IZavTreffer>(treffer->GetTreffer()) : nullptr;
}

int CPictureListbox::FindTrefferIndex(IZavTreffer* hit, int) {
  if (!hit) return -1;
  CComPtr<IUnknown> identity;
  // COM guarantees one IUnknown pointer per object, so two different interface pointers to the
  // same hit are recognised as equal.
  hit->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  int position = 0;
  for (const auto& [index, treffer] : m_hits) {
    if (IZavTreffer* held = treffer->GetTreffer()) {
      // The result is the place in the map, not the hit's index: with keys 0, 2 and 3, hit 3 is at
      // place 2.
      if (held == hit) return position;
      CComPtr<IUnknown> other;
      held->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&other));
      if (identity && other == identity) return position;
    }
    ++position;
  }
  return -1;
}

int CPictureListbox::GetCurAttachmentIndex() { return m_focus ? m_focus->m_attachmentIndex : -1; }

bool CPictureListbox::HasCurPictureMark() { return m_focus && (m_focus->m_videoMark || m_focus->m_largeViewMark); }

int CPictureListbox::GetTopIndex() {
  CRowItem* top = Row(m_topRow);
  return top && top->GetCount() > 0 ? top->GetAt(0)->GetTrefferIndex() : 0;
}

void CPictureListbox::SetTopIndex(int index) {
  // In display mode 3 the index means an attachment of hit 0, otherwise a hit.
  const bool attachments = m_owner && m_owner->GetDisplayMode() == 3;
  int row = attachments ? RowOfTreffer(0, index, false) : RowOfTreffer(index, 0, true);
  if (row >= 0) ScrollToRow(row);
}

CPictureListbox::CAttachment* CPictureListbox::FocusTreffer(int index, int position) {
  CAttachment* entry = nullptr;
  if (m_owner && m_owner->GetDisplayMode() == 3) {
    if (CTreffer* hit0 = FindTreffer(0)) entry = hit0->GetAt(index);
  } else if (CTreffer* treffer = NearestTreffer(index)) {
    entry = treffer->GetAt(0);
    // If the focus is already within this hit, it does not fall back to the first picture: the
    // higher of the focused attachment index and the given position is taken.
    if (m_focus && m_focus->GetOwner() == treffer) entry = treffer->GetAt(std::max(m_focus->m_attachmentIndex, position));
  }
  // Selection and focus stay untouched when there is no such picture; otherwise exactly this one
  // ends up selected.
  if (!entry) return nullptr;
  DeselectAll();
  entry->m_selected = true;
  m_focus = entry;
  return entry;
}

int CPictureListbox::GetCurPictureIndex() const {
  if (!m_owner || !m_focus) return -1;
  return m_owner->GetDisplayMode() == 3 ? m_focus->m_attachmentIndex : m_focus->GetTrefferIndex();
}

bool CPictureListbox::NavigateTreffer(int mode, int step, bool select, IZavTreffer** hit, int* position) {
  if (hit) *hit = nullptr;
  if (position) *position = -1;
  if (!m_focus || m_hits.empty()) return false;
  const bool newestFirst = m_owner && m_owner->GetNewestFirst();
  const int count = static_cast<int>(m_hits.size());
  // Hit indexes can have gaps after DropEntry, so the stepping counts places in this list and not
  // indexes.
  std::vector<int> keys;
  keys.reserve(m_hits.size());
  for (const auto& [index, treffer] : m_hits) keys.push_back(index);
  // Display order is the map's order, reversed while the newest hits are on top.
  auto display = [&](int mapPos) { return newestFirst ? count - 1 - mapPos : mapPos; };
  int at = 0;
  switch (mode) {
    case 0: {
      auto it = std::find(keys.begin(), keys.end(), m_curTreffer);
      if (it == keys.end()) return false;
      at = display(static_cast<int>(it - keys.begin()));
      break;
    }
    // Modes 1 and 2 start from the first and the last hit as displayed.
    case 1: at = 0; break;
    case 2: at = count - 1; break;
    default: return false;
  }
  // Wider than int, so adding a large step cannot overflow before the range check.
  long long target = at;
  if (step == INT_MAX) target = count - 1;
  else if (step == INT_MIN) target = 0;
  else target += step;
  // Stepping past either end fails and does not wrap around.
  if (target < 0 || target >= count) return false;
  const int hitIndex = keys[static_cast<std::size_t>(display(static_cast<int>(target)))];
  // Detach hands the reference to the caller, who has to release it. The pointer can be null if
  // the hit was not delivered.
  if (hit) *hit = GetTreffer(hitIndex, true).Detach();
  // Counted from the newest hit when that is on top: of 10 hits, index 7 is at position 2.
  if (position) *position = newestFirst ? m_trefferCount - 1 - hitIndex : hitIndex;
  if (select && m_owner) m_owner->NotifyTrefferAction(hitIndex, 0, 1);
  return true;
}
