/*
 * Manages the hit list's columns, paints their header and turns mouse actions into sorting,
 * reordering and resizing. Widths and visibility live in the column objects and are copied to the
 * Qt sections by SyncSections, while the order is read from Qt's visual indices. Adding columns or
 * reading a stored layout goes through a TLColumnLayout snapshot, from which ApplySpecs rebuilds
 * all column objects, so column pointers must not be kept across it. Changes are reported to the
 * list through OnColumnsChanged, which makes its rows measure again. A click first asks for the
 * next sort direction, and the mark is only stored once the list has sorted.
 */
#include "HitList/Control/TLHeader.h"

#include "Controls/common/ThemeHelper.h"
#include "HitList/Control/HitListBitmaps.h"
#include "HitList/Control/TLControl.h"
#include "HitList/Control/TLOwner.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/Strings.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The range holds 25 commands, numbered by logical column index. GetColumnMenu and ColumnOfCommand
// both depend on it.
constexpr UINT kFirstColumnCommand = 32848;
constexpr UINT kLastColumnCommand = 32872;

// The key identifies a column in code and in stored layouts; the id selects the string shown for
// it.
struct Caption {
  const char16_t* key;
  UINT id;
};
constexpr Caption kCaptions[] = {
    {u"Typ", 511},         {u"Status", 512},     {u"Kostenpflichtig", 513}, {u"Meldung", 514},
    {u"Ressort", 515},     {u"Datum", 516},      {u"Eingelangt um", 517},   {u"Zeit", 518},
    {u"Priorität", 519},   {u"Verkettung", 520}, {u"Quelle", 521},          {u"Publikation", 522},
    {u"Titel", 523},       {u"Seite", 524},      {u"Zeilen", 525},          {u"Mutation", 526},
    {u"Firmenname", 527},  {u"Uvo-Bericht", 528}, {u"Zusatztext", 529},     {u"Wochentag", 530},
    {u"Art", 531},         {u"Ort", 532},        {u"Stichwort/Sportart", 533}, {u"Termin-Text", 534},
    {u"Begriff", 535},     {u"Anzahl", 536},     {u"Bild", 537},            {u"Relevanz", 538},
    {u"Alarmname", 560},   {u"BildB", 565},      {u"Grafik", 566},          {u"Video", 567},
    {u"Autor", 1004},      {u"TopChannel", 1005}, {u"Service", 1007},       {u"Catchword", 1008},
    {u"Embargo", 53},      {u"Storytype", 54}};

// The id must be known to HitListBitmapInfo, as its result is used unchecked. Magenta is the mask
// colour and becomes transparent.
CImageList LoadList(UINT id) {
  const TLBitmapInfo* info = HitListBitmapInfo(id);
  CImageList list(info->width, info->height);
  list.Add(HitListBitmap(id), RGB(255, 0, 255));
  return list;
}

} // namespace

// The header's sections: one per column, no rows.
class CTLHeaderModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex&) const override { return 0; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_columns; }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  // The reset tells the header view that the number of sections has changed; the model carries
  // nothing else, as captions and widths come from the column objects.
  void SetColumns(int count) {
    beginResetModel();
    m_columns = count;
    endResetModel();
  }

 private:
  int m_columns = 0;
};

// A key without an entry is its own caption: "Typ" loads string 511, while "Selected" comes back
// unchanged.
QString ColumnCaption(const QString& key) {
  for (const Caption& c : kCaptions)
    if (key == QString::fromUtf16(c.key)) return zui::loadString(c.id);
  return key;
}

CTLColumn::CTLColumn(const QString& key, int width, int minWidth, bool shrinkable, bool stretch, int icon, bool visible)
    : CZavListColumn(ColumnCaption(key), 0, width, minWidth, 1, stretch, icon, visible), m_shrinkable(shrinkable),
      m_keyText(key) {}

CTLHeader::CTLHeader(CTLControl* list, bool withHeader)
    : CZavListHeader(nullptr), m_list(list), m_withHeader(withHeader), m_model(new CTLHeaderModel(this)),
      m_icons(LoadList(IDB_TL_COLUMN_ICONS)), m_sortArrows(LoadList(IDB_TL_SORT_ARROWS)) {
  setParent(list);
  setModel(m_model);
  setSectionsMovable(withHeader);
  setVisible(withHeader);
  // A layout change reported by the base class marks the layout as changed, so WriteColumnLayout
  // produces new text instead of returning the text it was given.
  connect(this, &CZavListHeader::layoutChanged, this, [this] {
    m_layoutChanged = true;
    if (m_list) m_list->OnColumnsChanged();
  });
}

CTLHeader::~CTLHeader() = default;

namespace {

// The counterpart of the construction in ApplySpecs. A column property missing from either side is
// lost at the next rebuild.
TLColumnSpec SpecOf(const CTLColumn& c) {
  TLColumnSpec spec;
  spec.key = c.Key();
  spec.visible = c.m_visible;
  spec.shrinkable = c.m_shrinkable;
  spec.stretch = c.m_fill;
  spec.minWidth = c.m_minWidth;
  spec.width = c.m_width;
  spec.initialWidth = c.m_initialWidth;
  spec.icon = c.m_image;
  return spec;
}

} // namespace

// The object passed in is not kept; its values are added to a snapshot and all columns are rebuilt
// from that. Its given width also becomes the initial width.
void CTLHeader::AddColumn(std::unique_ptr<CTLColumn> column) {
  TLColumnLayout layout = CurrentLayout();
  TLColumnSpec spec = SpecOf(*column);
  spec.initialWidth = column->m_width;
  // The size before the push is the new column's logical index, so the order has to be extended
  // before the columns. With three columns present it appends 3.
  layout.order.push_back(static_cast<int>(layout.columns.size()));
  layout.columns.push_back(spec);
  ApplySpecs(layout);
}

void CTLHeader::RemoveAllColumns() {
  CZavListHeader::RemoveAllColumns();
  m_model->SetColumns(0);
  // The cache holds plain pointers to the columns just removed.
  m_visible.clear();
}

// Columns are listed by logical index, while order gives the logical index found at each visual
// position.
TLColumnLayout CTLHeader::CurrentLayout() const {
  TLColumnLayout layout;
  for (int i = 0; i < GetColumnCount(); ++i) layout.columns.push_back(SpecOf(*static_cast<const CTLColumn*>(GetColumn(i))));
  for (int p = 0; p < count(); ++p) layout.order.push_back(logicalIndex(p));
  return layout;
}

void CTLHeader::ApplySpecs(const TLColumnLayout& layout) {
  CZavListHeader::RemoveAllColumns();
  for (std::size_t i = 0; i < layout.columns.size(); ++i) {
    const TLColumnSpec& s = layout.columns[i];
    auto column = std::make_unique<CTLColumn>(s.key, s.width, s.minWidth, s.shrinkable, s.stretch, s.icon, s.visible);
    column->m_initialWidth = s.initialWidth;
    CZavListHeader::AddColumn(static_cast<int>(i), std::move(column));
  }
  // The sections have to exist before visualIndex and moveSection can work on them.
  m_model->SetColumns(static_cast<int>(layout.columns.size()));
  SetApplying(true);
  for (std::size_t p = 0; p < layout.order.size(); ++p) {
    // The position is looked up in each pass because earlier moves shift the other sections. For
    // order 2, 0, 1 starting from 0, 1, 2, the first pass moves section 2 to the front and the
    // other two already fit.
    const int from = visualIndex(layout.order[p]);
    if (from != static_cast<int>(p)) moveSection(from, static_cast<int>(p));
  }
  SetApplying(false);
  SyncSections();
}

// Copies in one direction only, from the column objects to the sections, so any code that changes
// m_width or m_visible directly has to end up here.
void CTLHeader::SyncSections() {
  SetApplying(true);
  for (int i = 0; i < GetColumnCount(); ++i) {
    const CZavListColumn* c = GetColumn(i);
    if (c->m_visible) {
      // Qt reports size 0 for a hidden section, so it is shown before its size is compared.
      if (isSectionHidden(i)) showSection(i);
      if (sectionSize(i) != c->m_width) resizeSection(i, c->m_width);
    } else if (!isSectionHidden(i)) {
      hideSection(i);
    }
  }
  SetApplying(false);
  m_visible.clear();
  if (m_list) m_list->OnColumnsChanged();
}

// Each call refills the same vector, so a reference returned earlier sees the new content, and its
// pointers last only until the columns are rebuilt.
const std::vector<CTLColumn*>& CTLHeader::Columns() const {
  m_visible.clear();
  for (CZavListColumn* c : VisibleColumns()) m_visible.push_back(static_cast<CTLColumn*>(c));
  return m_visible;
}

void CTLHeader::HideAllColumns() {
  for (int i = 0; i < GetColumnCount(); ++i) GetColumn(i)->m_visible = false;
  SyncSections();
}

// Unlike ToggleColumn this neither refits the widths nor marks the layout as changed itself. An
// unknown key changes no column.
void CTLHeader::SetColumnVisible(const QString& key, bool visible) {
  for (int i = 0; i < GetColumnCount(); ++i)
    if (static_cast<CTLColumn*>(GetColumn(i))->Key() == key) GetColumn(i)->m_visible = visible;
  SyncSections();
}

void CTLHeader::ToggleColumn(const QString& key) {
  CTLColumn* column = GetColumnByKey(key);
  if (!column) return;
  if (m_list) m_list->LockRedraw();
  // The stretching column cannot be switched off; toggling it only refits the columns.
  if (!column->m_fill) {
    column->m_visible = !column->m_visible;
    m_layoutChanged = true;
    SyncSections();
  }
  FitColumns(-1, true);
  if (m_list) {
    m_list->SetRedrawPending();
    m_list->UnlockRedraw();
  }
}

CTLColumn* CTLHeader::GetColumnByPosition(int position) const { return static_cast<CTLColumn*>(GetColumnAt(position)); }

CTLColumn* CTLHeader::GetColumnByKey(const QString& key) const {
  for (int i = 0; i < GetColumnCount(); ++i)
    if (auto* c = static_cast<CTLColumn*>(GetColumn(i)); c->Key() == key) return c;
  return nullptr;
}

// Returns the logical index, not the position on screen, or -1 for an unknown key.
int CTLHeader::GetColumnIndex(const QString& key) const {
  for (int i = 0; i < GetColumnCount(); ++i)
    if (static_cast<CTLColumn*>(GetColumn(i))->Key() == key) return i;
  return -1;
}

// A list that is not visible yet counts as success, so callers such as AutoSizeColumn do not undo
// their change. When fitting fails, neither the list nor its owner is notified.
bool CTLHeader::FitColumns(int position, bool notify) {
  if (position >= GetColumnCount()) return false;
  // Until the list is shown its width is provisional: the columns keep their
  // widths until the first real size fits them.
  if (GetColumnCount() == 0 || (m_list && !m_list->isVisible())) return true;
  const bool fitted = CZavListHeader::FitColumns(position);
  if (!fitted) return false;
  m_visible.clear();
  if (m_list) m_list->OnColumnsChanged();
  if (notify && m_list) m_list->NotifyHeaderChange(1);
  return true;
}

void CTLHeader::AutoSizeColumn(CTLColumn* column) {
  if (!column || column->m_fill || !m_list) return;
  m_list->LockRedraw();
  const int previous = column->m_width;
  // The minimum applies before the margin of 3 is added: with a minimum of 20, content of 57 gives
  // 60 and content of 10 gives 23.
  column->m_width = std::max(m_list->GetColumnContentWidth(column), column->m_minWidth) + 3;
  m_layoutChanged = true;
  // Fits around this column first, then over all columns. Only when both fail does the old width
  // come back.
  if (!FitColumns(visualIndex(column->m_itemIndex), false) && !FitColumns(-1, true)) {
    column->m_width = previous;
    SyncSections();
  }
  m_list->SetRedrawPending();
  m_list->UnlockRedraw();
}

QMenu* CTLHeader::GetColumnMenu() {
  if (!m_menu) m_menu = new QMenu(this);
  // The menu object is reused, and clearing it deletes the old actions along with their
  // connections.
  m_menu->clear();
  for (int i = 0; i < GetColumnCount() && kFirstColumnCommand + i <= kLastColumnCommand; ++i) {
    auto* column = static_cast<CTLColumn*>(GetColumn(i));
    QAction* action = m_menu->addAction(column->m_caption);
    if (column->m_image >= 0) action->setIcon(QIcon(QPixmap::fromImage(m_icons.GetImage(column->m_image))));
    action->setCheckable(true);
    action->setChecked(column->m_visible);
    action->setData(static_cast<int>(kFirstColumnCommand + i));
    // The key is captured instead of the column pointer, because the columns may have been rebuilt
    // by the time the action fires.
    connect(action, &QAction::triggered, this, [this, key = column->Key()] { ToggleColumn(key); });
  }
  return m_menu;
}

// Reverses the numbering of the menu: 32850 is the column with logical index 2.
CTLColumn* CTLHeader::ColumnOfCommand(UINT id) const {
  if (id < kFirstColumnCommand || id > kLastColumnCommand) return nullptr;
  return static_cast<CTLColumn*>(GetColumn(static_cast<int>(id - kFirstColumnCommand)));
}

void CTLHeader::ClearSortMark() {
  m_sortDirection = 0;
  m_sortKey.clear();
  viewport()->update();
}

// Yields 1 for ascending, 2 for descending and 0 for an empty list. The result tells whether that
// differs from the present mark. For a column that cannot be sorted, direction is left untouched.
bool CTLHeader::GetNextSortDirection(const QString& key, bool commit, int& direction) {
  ITLOwner* owner = m_list ? m_list->GetOwnerDlg() : nullptr;
  if (!owner || !owner->IsColumnSortable(key)) return false;
  // The note column sorts descending first, every other column ascending.
  const int defaultDirection = key == zui::loadString(32) || key == zui::loadString(55) ? 2 : 1;
  if (m_list->GetTrefferCount() == 0) direction = 0;
  else if (key != m_sortKey) direction = defaultDirection;
  else direction = m_sortDirection == 2 ? 1 : m_sortDirection == 1 ? 2 : defaultDirection;
  // Compared before the commit, which overwrites the mark it is compared with.
  const bool result = !(key == m_sortKey && direction == m_sortDirection);
  if (commit) {
    m_sortKey = key;
    m_sortDirection = direction;
    viewport()->update();
  }
  return result;
}

// Changes only the mark shown in the header; the rows are not sorted here.
void CTLHeader::SetSortMark(const QString& key, int direction) {
  m_sortKey = key;
  m_sortDirection = direction;
  viewport()->update();
}

// Only the horizontal position counts. The widths are added up from the header's left edge: after
// columns of 14 and 20, a third one of 20 covers offsets 34 to 53. A hidden column never matches.
bool CTLHeader::IsPointInColumn(int screenX, int, const QString& key) const {
  int x = mapToGlobal(QPoint(0, 0)).x();
  for (const CTLColumn* column : Columns()) {
    if (column->Key() == key) return screenX >= x && screenX < x + column->m_width;
    x += column->m_width;
  }
  return false;
}

void CTLHeader::ReadColumnLayout(const QString& columnList, const QString& layoutText, bool appointmentList) {
  m_layoutText = layoutText;
  TLColumnLayout layout = ParseColumnList(columnList);
  ApplyLayoutText(layout, layoutText, appointmentList);
  ApplySpecs(layout);
  FitColumns(-1, false);
  // Cleared last, because building and fitting the columns can set it, and that is no change by
  // the user.
  m_layoutChanged = false;
}

// An untouched layout is returned exactly as it was read, so saving does not rewrite it.
QString CTLHeader::WriteColumnLayout() const {
  return m_layoutChanged ? WriteLayoutText(CurrentLayout()) : m_layoutText;
}

void CTLHeader::mousePressEvent(QMouseEvent* event) {
  // The click state is 1 after a press, 2 after a release and 3 after a double click; the release
  // handler uses it to tell the cases apart.
  m_clickState = 1;
  m_dragged = false;
  const int x = event->position().toPoint().x();
  m_pressedSection = logicalIndexAt(event->position().toPoint());
  // A press near a divider starts a resize, not a click.
  for (int p = 0; p < count(); ++p) {
    const int logical = logicalIndex(p);
    if (isSectionHidden(logical)) continue;
    // For a divider at 100, presses from 97 to 103 count as being on it. The value -1 keeps the
    // release from sorting.
    if (std::abs(sectionViewportPosition(logical) + sectionSize(logical) - x) <= 3) m_pressedSection = -1;
  }
  CZavListHeader::mousePressEvent(event);
}

void CTLHeader::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  GetColumnMenu()->exec(event->globalPos());
}

void CTLHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  // The release that follows a double click sees this state and does not sort again.
  m_clickState = 3;
  const QPoint pos = event->position().toPoint();
  for (int p = 0; p < count(); ++p) {
    const int logical = logicalIndex(p);
    if (isSectionHidden(logical)) continue;
    // Uses the same tolerance of 3 pixels as the press, so a divider is grabbed and double-clicked
    // in the same zone.
    if (std::abs(sectionViewportPosition(logical) + sectionSize(logical) - pos.x()) <= 3) {
      AutoSizeColumn(static_cast<CTLColumn*>(GetColumn(logical)));
      return;
    }
  }
  if (m_list) m_list->viewport()->update();
}

void CTLHeader::mouseReleaseEvent(QMouseEvent* event) {
  // Qt completes a section move inside the base handler, so the order has to be read before and
  // after it to notice a drag.
  const TLColumnLayout before = CurrentLayout();
  CZavListHeader::mouseReleaseEvent(event);
  const bool afterDouble = m_clickState == 3;
  m_clickState = 2;
  const TLColumnLayout after = CurrentLayout();
  if (before.order != after.order) {
    m_dragged = true;
    AfterReorder();
  }
  // A sort needs a plain left click that began on a section, away from dividers, and ends on the
  // same section.
  if (m_dragged || afterDouble || m_pressedSection < 0 || event->button() != Qt::LeftButton) return;
  const int logical = logicalIndexAt(event->position().toPoint());
  if (logical != m_pressedSection) return;
  const auto* column = static_cast<const CTLColumn*>(GetColumn(logical));
  int direction = 0;
  // The first call only proposes a direction. The mark is stored after SortByColumn succeeds, by a
  // second call that works the direction out again from the mark as it then stands.
  if (column && GetNextSortDirection(column->Key(), false, direction) && m_list &&
      m_list->SortByColumn(column->Key(), direction))
    GetNextSortDirection(column->Key(), true, direction);
}

void CTLHeader::AfterReorder() {
  m_layoutChanged = true;
  m_visible.clear();
  if (m_list) {
    // Code 0 reports a new order, while FitColumns reports code 1 for the widths. The order is
    // announced first.
    m_list->NotifyHeaderChange(0);
    FitColumns(-1, true);
    m_list->viewport()->update();
  }
}

void CTLHeader::paintSection(QPainter* painter, const QRect& qrect, int logicalIndex) const {
  const auto* column = static_cast<const CTLColumn*>(GetColumn(logicalIndex));
  if (!column || !qrect.isValid()) return;
  painter->save();
  zui::Dc dc(*painter);
  dc.SelectFont(font());
  const zui::Rect rect = zui::Rect::fromQRect(qrect);
  ITLOwner* owner = m_list ? m_list->GetOwnerDlg() : nullptr;
  const bool sortable = owner && owner->IsColumnSortable(column->Key());
  const int sortState = column->Key() == m_sortKey ? m_sortDirection : 0;
  // State 1 is normal, 2 hot and 3 pressed. The sorted column is drawn pressed as well, and only
  // sortable columns light up under the mouse.
  int state = 1;
  if (sortState != 0 || logicalIndex == GetHeldItem()) state = 3;
  else if (sortable && logicalIndex == GetHotItem()) state = 2;
  if (CXThemeHelper::IsAppThemed()) {
    CXThemeHelper::DrawHeaderItem(*painter, this, rect, state);
  } else {
    DrawFrameControl(dc, rect, DFC_BUTTON, DFCS_BUTTONPUSH | (state == 2 ? DFCS_HOT : 0) | (state == 3 ? DFCS_PUSHED : 0));
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(zui::fromQColor(palette().color(QPalette::ButtonText)));
  zui::Rect text = rect;
  if (column->m_image >= 0) {
    const int size = m_icons.GetImageSize().cx;
    // The icon is centred but starts at most 4 pixels from the left: an icon of 16 gets 2 in a
    // width of 20 and 4 in a width of 30. In a narrower section it gets 0.
    const int inset = std::clamp((rect.Width() - size) / 2, 0, 4);
    m_icons.Draw(dc, column->m_image, rect.left + inset, rect.top + (rect.Height() - m_icons.GetImageSize().cy) / 2);
    text.left += inset + size + 2;
  } else {
    // The caption is measured first so that it can be centred with an indent of at most 5. In a
    // width of 60, text of 54 gets 3 and text of 40 gets 5; longer text starts at the edge and
    // ends in an ellipsis.
    zui::Rect measured = text;
    dc.DrawText(column->m_caption, measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    text.left += std::clamp((rect.Width() - measured.Width()) / 2, 0, 5);
    dc.DrawText(column->m_caption, text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  if (sortable && sortState != 0) {
    const zui::Size arrow = m_sortArrows.GetImageSize();
    // Image 1 stands for ascending and image 0 for descending. The arrow is centred on the whole
    // section at its top edge, over the icon or caption.
    m_sortArrows.Draw(dc, sortState == 1 ? 1 : 0, rect.left + (rect.Width() - arrow.cx) / 2, rect.top);
  }
  painter->restore();
}

// Replaces all columns with the fixed set of the block layout. The table order becomes the order
// on screen, and only "Titel" stretches to take up spare width.
void AddBlockLayoutColumns(CTLHeader& header) {
  header.RemoveAllColumns();
  struct Fixed {
    const char16_t* key;
    int width;
    bool shrinkable, stretch, visible;
  };
  static constexpr Fixed kColumns[] = {{u"Expand", 14, false, false, true},    {u"Selected", 20, false, false, true},
                                       {u"Verkettung", 20, false, false, true}, {u"Bild", 50, false, false, false},
                                       {u"Titel", 150, true, true, true},       {u"Attachments", 60, false, false, true},
                                       {u"Alarmname", 60, true, false, true}};
  for (const Fixed& c : kColumns)
    header.AddColumn(std::make_unique<CTLColumn>(QString::fromUtf16(c.key), c.width, 20, c.shrinkable, c.stretch, -1,
                                                 c.visible));
  // One fit after the last column is enough, and the owner is not notified, as no user action is
  // behind it.
  header.FitColumns(-1, false);
}
