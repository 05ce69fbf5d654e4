/*
 * Shows the values of a database field as a tree of check boxes, with one box above it for the
 * whole tree, either embedded in a row (mode 0) or as a modal popup (mode 1). SetField builds the
 * tree and ticks the codes kept in m_selection. User ticks come in as WM_CHECKSTATE_CHANGED and
 * pass through CheckValue, which keeps children, parents and the upper box in step. The ticks live
 * in the tree until CollectChecked writes them back to m_selection, which done() does when the
 * dialog ends.
 */
#include "SearchCenter/Expert/DlgExpertCheckList.h"

#include <QKeyEvent>

#include "Controls/common/ControlMessages.h"
#include "SearchCenter/SearchCenterTexts.h"
#include "uikit/Strings.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

// The popup's own caption: the field's name in white on dark grey, and a
// white cross that cancels.
class CExpertCheckCaption : public QWidget {
 public:
  static constexpr int kHeight = 22;
  CExpertCheckCaption(QDialog* dialog) : QWidget(dialog), m_dialog(dialog) {
    setMouseTracking(true);
    setObjectName(QStringLiteral("caption"));
  }
  void SetText(const QString& text) {
    m_text = text;
    update();
  }
  // At the height of 22 the cross is 12 pixels wide and starts 27 pixels from the right edge. The
  // caption text stops 30 pixels short of that edge and so stays clear of it.
  QRect CloseMark() const {
    const int side = height() - 10;
    return QRect(width() - 15 - side, 5, side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(77, 77, 79));
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(6, 0, -30, 0), Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    QPen pen(Qt::white, 2);
    p.setPen(pen);
    const QRect mark = CloseMark();
    p.drawLine(mark.topLeft(), mark.bottomRight());
    p.drawLine(mark.topRight(), mark.bottomLeft());
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The target is 3 pixels larger than the cross on each side, and it acts on the press, not on
    // the release.
    if (CloseMark().adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) m_dialog->reject();
  }

 private:
  QDialog* m_dialog;
  QString m_text;
};

CDlgExpertCheckList::CDlgExpertCheckList(QWidget* parent, int mode) : QDialog(parent), m_mode(mode) {
  setObjectName(QStringLiteral("CDlgExpertCheckList"));
  if (m_mode == 0) {
    setWindowFlags(Qt::Widget); // a plain child of its row
  } else {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(290, 290);
    m_caption = new CExpertCheckCaption(this);
  }
  m_all = new QCheckBox(zui::loadString(21404), this); // "Alle"
  m_all->setTristate(true);
  m_all->setObjectName(QStringLiteral("all"));
  // Qt emits clicked for the user's clicks but not for setCheckState, so UpdateAllBox can set the
  // box without coming back to OnAllClicked.
  connect(m_all, &QCheckBox::clicked, this, [this] { OnAllClicked(); });
  m_tree = new CExpertTreeCtrl(this);
  m_tree->setObjectName(QStringLiteral("tree"));
  m_tree->setProperty("controlId", kIdTree);
  m_tree->setHeaderHidden(true);
  QPalette palette = m_tree->palette();
  palette.setColor(QPalette::Base, Qt::white);
  m_tree->setPalette(palette);
  if (m_mode == 1) {
    m_ok = new QPushButton(zui::loadString(21413), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setStyleSheet(QStringLiteral("QPushButton { background: rgb(77,77,77); color: white; border: 0; }"
                                       "QPushButton:hover { background: rgb(126,126,126); }"));
    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
  }
  Layout();
}

CDlgExpertCheckList::~CDlgExpertCheckList() {
  // The tree's items point at the records: the tree goes first.
  delete m_tree;
  m_tree = nullptr;
}

void CDlgExpertCheckList::SetField(IZavDBEntry* field) {
  m_field = field;
  // Tree before records here too, as the items hold plain pointers to what m_items owns.
  m_tree->clear();
  m_items.clear();
  if (m_caption) {
    CComBSTR name;
    if (field) field->get_m_Name(&name);
    m_caption->SetText(FromBstr(name));
  }
  if (field) FillValueTree(nullptr, field);
  ResetChecks();
}

// Adds the values of an entry below parent, null meaning the top level, and calls itself for the
// values of each value. A value that cannot be read is left out together with its subtree.
void CDlgExpertCheckList::FillValueTree(HTREEITEM parent, IZavDBEntry* entry) {
  LONG count = 0;
  entry->get_m_NrOfWerte(&count);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavDBEntry> value;
    if (FAILED(entry->get_m_Wert(i, &value)) || !value) continue;
    CComBSTR code, name;
    // Preset to allowed, so a value stays enabled if the query below does not set it.
    char allowed = 1;
    value->get_m_Kuerzel(&code);
    value->get_m_Name(&name);
    value->get_m_Berechtigt(&allowed);
    auto record = std::make_unique<CItemData>(FromBstr(code), 6, 1);
    record->SetEnabled(allowed != 0);
    HTREEITEM item = m_tree->InsertItem(FromBstr(name), parent, record.get());
    m_items.push_back(std::move(record));
    FillValueTree(item, value.get());
    item->setExpanded(true);
  }
}

int CDlgExpertCheckList::TreeItemCount() const {
  int count = 0;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) ++count;
  return count;
}

HTREEITEM CDlgExpertCheckList::FindCode(const QString& code) const {
  HTREEITEM found = nullptr;
  if (m_tree->topLevelItemCount() > 0) m_tree->FindItemByText(m_tree->topLevelItem(0), code, found);
  return found;
}

// Clears the ticks, then sets those of the kept selection. Codes that this field's tree lacks are
// passed over here and drop out of m_selection at the next CollectChecked.
void CDlgExpertCheckList::ResetChecks() {
  if (m_tree->topLevelItemCount() > 0) m_tree->SetCheckFromItem(m_tree->topLevelItem(0), 0);
  for (const QString& code : m_selection)
    if (HTREEITEM item = FindCode(code)) CheckValue(item, 1);
  UpdateAllBox();
}

void CDlgExpertCheckList::CheckValue(HTREEITEM item, int state) {
  if (!item) return;
  // Down first, then up: the parents' state depends on the children's, so the subtree must be
  // settled before it is propagated.
  m_tree->SetCheckRecursive(item, state);
  int group = 0;
  m_tree->PropagateToParents(m_tree->topLevelItem(0), item, group);
  UpdateAllBox();
}

int CDlgExpertCheckList::AllState() const {
  return m_tree->topLevelItemCount() > 0 ? m_tree->GetGroupState(m_tree->topLevelItem(0)) : 0;
}

void CDlgExpertCheckList::UpdateAllBox() {
  const int state = AllState();
  m_all->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void CDlgExpertCheckList::OnAllClicked() {
  // The box steps unchecked, checked, mixed; a mixed box is taken as unchecked.
  const int state = AllState() == 0 ? 1 : 0;
  if (m_tree->topLevelItemCount() > 0) m_tree->SetCheckFromItem(m_tree->topLevelItem(0), state);
  UpdateAllBox();
}

void CDlgExpertCheckList::CollectChecked() {
  m_selection.clear();
  if (m_tree->topLevelItemCount() > 0) m_tree->CollectCheckedTexts(m_tree->topLevelItem(0), m_selection, QString());
}

// Gives a text such as "3 / 12". The first number is from the last CollectChecked, not from the
// ticks on screen; the second counts all tree items, groups included.
QString CDlgExpertCheckList::GetCountText() const {
  return QStringLiteral("%1 / %2").arg(m_selection.size()).arg(TreeItemCount());
}

void CDlgExpertCheckList::EnableInputs(bool enabled) {
  m_tree->setEnabled(enabled);
  m_all->setEnabled(enabled);
}

LRESULT CDlgExpertCheckList::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_CHECKSTATE_CHANGED) {
    // The new state is in the upper 16 bits of wParam: 0x10000 means state 1. The item comes in
    // lParam.
    CheckValue(reinterpret_cast<HTREEITEM>(message.lParam), static_cast<int>(((message.wParam >> 16) & 0xFFFF)));
    m_all->update();
    return 1;
  }
  return 0;
}

void CDlgExpertCheckList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_mode == 1 && !m_anchor.isNull()) {
    // Centred under the anchor, 10 pixels below it.
    move(m_anchor.center().x() - width() / 2, m_anchor.bottom() + 10);
  }
}

void CDlgExpertCheckList::keyPressEvent(QKeyEvent* event) {
  // Embedded in a row the tree is no dialog of its own: Esc must not hide
  // it, and Enter goes on to the pane, which searches.
  if (m_mode == 0 && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CDlgExpertCheckList::done(int result) {
  // accept and reject both end here. The ticks are collected before the base call, which hides the
  // dialog and signals its end.
  CollectChecked(); // the row reads the selection after the popup ended
  QDialog::done(result);
}

void CDlgExpertCheckList::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

// Uses m_all and m_tree unchecked, so the constructor calls it only after making them. In a popup
// 290 high with a box of 17, the tree runs from 42 to the button at 270 and is 228 high.
void CDlgExpertCheckList::Layout() {
  const int top = m_caption ? CExpertCheckCaption::kHeight : 0;
  if (m_caption) m_caption->setGeometry(0, 0, width(), top);
  const int boxHeight = m_all->sizeHint().height();
  m_all->setGeometry(4, top, std::max(0, width() - 8), boxHeight);
  const int treeTop = top + boxHeight + 3;
  int bottom = height();
  if (m_ok) {
    m_ok->setGeometry(0, height() - 20, width(), 20);
    bottom -= 20;
  }
  m_tree->setGeometry(0, treeTop, width(), std::max(0, bottom - treeTop));
  update();
}

void CDlgExpertCheckList::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter p(this);
  p.setPen(QColor(215, 215, 215));
  // QRect::bottom() is the last row inside the box, so this is the middle one of the three free
  // rows that Layout leaves above the tree.
  const int y = m_all->geometry().bottom() + 2;
  p.drawLine(5, y, width() - 5, y);
}
