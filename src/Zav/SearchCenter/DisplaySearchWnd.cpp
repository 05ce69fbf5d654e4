/*
 * Shows the terms of an IZavDisplay with their counts in a sortable list and turns the selected
 * rows into one search expression. The constructor does the whole set-up: it builds and places the
 * controls, fills the list from the display and sorts it by the order held in two file-wide
 * variables. After that the list itself is the data: accept and CopyText walk its rows from the
 * top, so sorting also changes the order of their texts.
 */
#include "SearchCenter/DisplaySearchWnd.h"
#include "SearchCenter/SearchCenterTexts.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "uikit/DialogTemplate.h"
#include "uikit/Font.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <climits>

namespace {

constexpr UINT IDS_TERM = 182, IDS_COUNT = 183, IDS_TERMS = 184, IDS_TOTAL = 185;
constexpr UINT IDS_CAPTION = 21010, IDS_COPY = 21011, IDS_APPLY = 21012, IDS_HELP = 19106, IDS_CANCEL = 19115;
constexpr int kCountRole = Qt::UserRole;

// The order every window of the run starts with: the highest counts first.
int g_sortColumn = 1;
bool g_sortAscending = false;

// A row: the term, and its count compared as a number.
class CDisplayItem : public QTreeWidgetItem {
 public:
  CDisplayItem(const QString& term, LONG count) : QTreeWidgetItem(QStringList{term, QString::number(count)}) {
    setData(1, kCountRole, static_cast<qlonglong>(count));
  }
  // As text "9" would come after "10"; the number under kCountRole puts 9 below 10. Terms are
  // compared by the user's locale, and so is an item that is in no tree yet.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (column == 1) return data(1, kCountRole).toLongLong() < other.data(1, kCountRole).toLongLong();
    return text(0).localeAwareCompare(other.text(0)) < 0;
  }
};

} // namespace

int CDisplaySearchWnd::SortColumn() { return g_sortColumn; }
bool CDisplaySearchWnd::SortAscending() { return g_sortAscending; }
// A window already open keeps its rows as they are; the next one built starts with this order.
void CDisplaySearchWnd::ResetSortOrder() {
  g_sortColumn = 1;
  g_sortAscending = false;
}

// Cuts at the first equals sign and keeps it. "wirt*" has none and gives an empty prefix, so
// accept then joins the bare terms.
QString CDisplaySearchWnd::FieldPrefix(const QString& term) {
  const qsizetype equals = term.indexOf(u'=');
  return equals < 0 ? QString() : term.left(equals + 1);
}

CDisplaySearchWnd::CDisplaySearchWnd(IZavDisplay* display, const QString& term, QWidget* parent)
    : CDialogX(parent), m_display(display), m_prefix(FieldPrefix(term)) {
  setObjectName(QStringLiteral("CDisplaySearchWnd"));
  setWindowTitle(zui::loadString(IDS_CAPTION));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  QFont templateFont(zui::MapFaceName(QStringLiteral("MS Shell Dlg")));
  templateFont.setPointSize(8);
  setFont(templateFont);
  // The dialog units come from the font, so the font must be set before this. The positions below
  // are in these units and become pixels in place.
  const zui::Size units = zui::DialogBaseUnits(font());
  auto place = [&](QWidget* w, int x, int y, int cx, int cy) {
    w->setGeometry(zui::MapDialogRect(zui::Rect(x, y, x + cx, y + cy), units).toQRect());
  };
  m_count = new QLabel(this);
  m_count->setObjectName(QStringLiteral("count"));
  m_total = new QLabel(this);
  m_total->setObjectName(QStringLiteral("total"));
  m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("terms"));
  m_list->setColumnCount(2);
  m_list->setHeaderLabels({zui::loadString(IDS_TERM), zui::loadString(IDS_COUNT)});
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setUniformRowHeights(true);
  m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_list->header()->setSectionsClickable(true);
  m_list->header()->setStretchLastSection(false);
  m_list->header()->setSortIndicatorShown(true);
  m_copy = new QPushButton(zui::loadString(IDS_COPY), this);
  m_apply = new QPushButton(zui::loadString(IDS_APPLY), this);
  m_apply->setDefault(true);
  m_help = new QPushButton(zui::loadString(IDS_HELP), this);
  m_cancel = new QPushButton(zui::loadString(IDS_CANCEL), this);
  m_copy->setProperty("controlId", IDC_COPY);
  m_apply->setProperty("controlId", 1);
  m_help->setProperty("controlId", IDC_HELP);
  m_cancel->setProperty("controlId", 2);
  place(m_count, 7, 7, 118, 8);
  place(m_total, 125, 7, 118, 8);
  place(m_list, 7, 19, 236, 152);
  place(m_copy, 7, 178, 55, 14);
  place(m_apply, 67, 178, 55, 14);
  place(m_help, 127, 178, 55, 14);
  place(m_cancel, 188, 178, 55, 14);
  resize(zui::MapDialogRect(zui::Rect(0, 0, 250, 199), units).toQRect().size());

  connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    // The same column again turns the order round; another column sorts ascending.
    SortBy(column, column == g_sortColumn ? !g_sortAscending : true);
  });
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CDisplaySearchWnd::UpdateApply);
  connect(m_list, &QTreeWidget::itemActivated, this, [this] { accept(); });
  connect(m_copy, &QPushButton::clicked, this, &CDisplaySearchWnd::Copy);
  connect(m_apply, &QPushButton::clicked, this, &CDisplaySearchWnd::accept);
  connect(m_help, &QPushButton::clicked, this, [] { AppServices().ShowHelpContext(kHelpContext); });
  connect(m_cancel, &QPushButton::clicked, this, &CDisplaySearchWnd::reject);

  // The list sorts on request and not by itself, so the rows have to be in before SortBy runs.
  Fill();
  SortBy(g_sortColumn, g_sortAscending);
  AddAnchor(m_total, 100, 0, 100, 0);
  AddAnchor(m_list, 0, 0, 100, 100);
  for (QWidget* w : {m_copy, m_apply, m_cancel, m_help}) AddAnchor(w, 50, 100, 50, 100);
}

// A null display or a failed count gives an empty list and a total of 0. A row whose term or count
// cannot be read is left out and adds nothing to the total.
void CDisplaySearchWnd::Fill() {
  LONG n = 0;
  if (m_display && FAILED(m_display->get_m_NrOfBegriffe(&n))) n = 0;
  m_count->setText(zui::FormatText(zui::loadString(IDS_TERMS), static_cast<int>(n)));
  long long total = 0;
  for (LONG i = 0; i < n; ++i) {
    CComBSTR term;
    LONG count = 0;
    if (FAILED(m_display->get_m_Begriff(i, &term)) || FAILED(m_display->get_m_Anzahl(i, &count))) continue;
    m_list->addTopLevelItem(new CDisplayItem(FromBstr(term), count));
    total += count;
  }
  // Summed in 64 bits and capped, because the text takes an int: 3000000000 messages show as
  // 2147483647.
  m_total->setText(zui::FormatText(zui::loadString(IDS_TOTAL), static_cast<int>(std::min<long long>(total, INT_MAX))));
  UpdateApply();
}

// The order is stored for the windows opened later and for the next click on a header, which is
// compared with it; the arrow is set to match the rows.
void CDisplaySearchWnd::SortBy(int column, bool ascending) {
  g_sortColumn = column;
  g_sortAscending = ascending;
  const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
  m_list->sortItems(column, order);
  m_list->header()->setSortIndicator(column, order);
}

// The counts get the remainder instead of a rounded share, so both widths add up to the viewport:
// 201 pixels at 0.8 give 160 and 41.
void CDisplaySearchWnd::FitColumns(double termShare) {
  const int width = m_list->viewport()->width();
  const int term = static_cast<int>(width * termShare);
  m_list->setColumnWidth(0, term);
  m_list->setColumnWidth(1, std::max(0, width - term));
}

void CDisplaySearchWnd::showEvent(QShowEvent* event) {
  CDialogX::showEvent(event);
  // 80 % of the list's width (less a scroll bar when the rows do not fit) for
  // the terms, the rest for the counts: within the list's frame, so no row
  // needs a horizontal scroll bar.
  const int frame = m_list->frameWidth() * 2;
  int width = m_list->width() - frame;
  const int rows = m_list->topLevelItemCount();
  const int rowHeight = rows > 0 ? m_list->sizeHintForRow(0) : 0;
  // A list 300 wide with a frame of 1 on either side and a scroll bar of 17 leaves 281 pixels: 224
  // for the terms and 57 for the counts.
  if (rows * rowHeight > m_list->viewport()->height()) width -= m_list->verticalScrollBar()->sizeHint().width();
  const int term = width * 8 / 10;
  m_list->setColumnWidth(0, term);
  m_list->setColumnWidth(1, std::max(0, width - term));
}

// The share is measured before the base class handles the new size, so a column the user has
// dragged keeps its proportion: 150 of 200 pixels is 0.75, and at 400 the terms get 300.
void CDisplaySearchWnd::resizeEvent(QResizeEvent* event) {
  const int before = m_list ? m_list->viewport()->width() : 0;
  if (before > 0) m_termShare = static_cast<double>(m_list->columnWidth(0)) / before;
  CDialogX::resizeEvent(event);
  if (m_list && before > 0) FitColumns(m_termShare);
}

void CDisplaySearchWnd::UpdateApply() { m_apply->setEnabled(!m_list->selectedItems().isEmpty()); }

// Enter, a double click on a row and the button all end here, and the button's state tells whether
// a row is selected. With the prefix "TI=" the rows "wirt" and "wirtschaft" give "TI=wirt ODER
// TI=wirtschaft".
void CDisplaySearchWnd::accept() {
  if (!m_apply->isEnabled()) return;
  m_result.clear();
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = m_list->topLevelItem(i);
    if (!item->isSelected()) continue;
    if (!m_result.isEmpty()) m_result += QLatin1String(" ODER ");
    m_result += m_prefix + item->text(0);
  }
  CDialogX::accept();
}

// Takes the rows whether selected or not, with a tab between term and count and a heading line
// first, so a spreadsheet pastes them as two columns.
QString CDisplaySearchWnd::CopyText() const {
  QString text = zui::loadString(IDS_TERM) + u'\t' + zui::loadString(IDS_COUNT) + u'\n';
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = m_list->topLevelItem(i);
    text += item->text(0) + u'\t' + item->text(1) + u'\n';
  }
  return text;
}

void CDisplaySearchWnd::Copy() {
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(CopyText());
}
