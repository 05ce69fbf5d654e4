/*
 * Keeps the box's entries, picks their pictures and tells the parent when the selection moves.
 * Entries are found by name and owner together, and that pair decides whether AddOrUpdate changes
 * an entry or inserts one. A user's choice arrives through OnUserSelection, while changes made in
 * code go through SetCurSel. Both record the accepted index in m_lastSelection before calling
 * Notify, because the message is sent and the parent's handler may query the box at once.
 */
#include "SearchControls/SuchvorlageComboBox.h"

#include "SearchControls/TemplatePictures.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <QApplication>

namespace {
constexpr UINT IDS_SAVE_AS_TEMPLATE_ITEM = 810;
} // namespace

// A group outranks a general template, and both are decided before hasTemplate is looked at, so
// alarm flags matter only for the remaining entries.
int TemplatePictureNumber(const TemplateInfo& info) {
  if (!info.group.isEmpty()) return 20;
  if (info.general) return 6;
  if (!info.hasTemplate) return kNoPicture;
  const long f = info.alarmFlags;
  // Both mail flags count as one kind. Combinations are tested before the single kinds in them, or
  // the plain p row would hide every combination with p: flags 0x19 set p, s and d, fail the rows
  // that need e and give 14. Push decides only when no other kind is set, so 0x20 gives 21 but
  // 0x21 gives 0.
  const bool p = f & 0x01, e = f & (0x02 | 0x04), s = f & 0x08, d = f & 0x10, u = f & 0x20;
  // The first row that matches decides.
  if (p && e && s && d) return 19;
  if (p && e && d) return 15;
  if (p && s && d) return 14;
  if (e && s && d) return 18;
  if (p && d) return 13;
  if (e && d) return 16;
  if (s && d) return 17;
  if (p && e && s) return 12;
  if (p && e) return 9;
  if (p && s) return 8;
  if (e && s) return 11;
  if (p) return 0;
  if (s) return 10;
  if (d) return 7;
  if (e) return 2;
  if (u) return 21;
  return kNoPicture;
}

CSuchvorlageComboBox::CSuchvorlageComboBox(QWidget* parent)
    : CZavComboBox(parent), m_textColor(zui::GetSysColor(zui::COLOR_WINDOWTEXT)) {
  setObjectName(QStringLiteral("templateBox"));
  for (int i = 0; i < kPictureCount; ++i) m_pictures[static_cast<std::size_t>(i)] = TemplatePicture(i);
  m_borderColor = zui::GetSysColor(zui::COLOR_ACTIVEBORDER);
  // QComboBox emits activated for a user's choice, even of the entry already selected, but not for
  // setCurrentIndex.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { OnUserSelection(index); });
}

// Valid numbers are 0 to 21; kNoPicture (22) falls outside and gives null, which an entry without
// a picture carries.
std::shared_ptr<const QImage> CSuchvorlageComboBox::Picture(int number) const {
  return number >= 0 && number < kPictureCount ? m_pictures[static_cast<std::size_t>(number)] : nullptr;
}

void CSuchvorlageComboBox::Notify() {
  if (QWidget* parent = parentWidget()) zui::sendAppMessage(parent, WM_SV_COMBO_CHANGED, reinterpret_cast<WPARAM>(this));
}

void CSuchvorlageComboBox::AddSuchvorlage(const TemplateInfo& info) {
  AddOrUpdate(info.name, info.user, TemplatePictureNumber(info), 0);
}

void CSuchvorlageComboBox::AddOrUpdate(const QString& name, const QString& user, int picture, int kind) {
  // An existing entry gets only the new picture; its kind and place stay, and the parent is not
  // told.
  if (CComboItem* existing = FindSuchvorlage(name, user)) {
    existing->picture = Picture(picture);
    update();
    return;
  }
  const int at = AddSortedItem(name, user, Picture(picture), kind);
  if (at < 0) return;
  // The first template put into an empty box becomes the selection. The command item never does,
  // as its kind is not 0.
  if (kind == 0 && count() == 1) {
    SetCurSel(0);
    m_lastSelection = 0;
    Notify();
  }
  update();
}

void CSuchvorlageComboBox::RemoveSuchvorlage(const QString& name, const QString& user) {
  const int index = FindSuchvorlageIndex(name, user);
  if (index < 0) {
    ResetContent();
    return;
  }
  // Read before DeleteItem, since the deletion changes the current index.
  const bool wasSelected = index == currentIndex();
  DeleteItem(index);
  if (wasSelected) {
    const int next = index + 1 < count() - 1 ? index + 1 : count() - 1;
    SetCurSel(next != 0 ? next : -1); // the first entry is not taken as a replacement
    m_lastSelection = currentIndex();
    Notify();
  }
  update();
}

void CSuchvorlageComboBox::RenameSuchvorlage(const QString& name, const QString& user, const QString& newName) {
  const int index = FindSuchvorlageIndex(name, user);
  if (index < 0) return;
  // The name is held twice: searches compare the record's text, while QComboBox keeps its own item
  // text.
  GetItem(index)->text = newName;
  setItemText(index, newName);
  update();
}

void CSuchvorlageComboBox::SelectSuchvorlage(const QString& name, const QString& user) {
  SetCurSel(FindSuchvorlageIndex(name, user));
  m_lastSelection = currentIndex();
  Notify();
}

int CSuchvorlageComboBox::FindSuchvorlageIndex(const QString& name, const QString& user) const {
  for (int i = 0; i < count(); ++i) {
    const CComboItem* item = GetItem(i);
    if (item && item->text == name && item->secondText == user) return i;
  }
  return -1;
}

CComboItem* CSuchvorlageComboBox::FindSuchvorlage(const QString& name, const QString& user) const {
  return GetItem(FindSuchvorlageIndex(name, user));
}

QString CSuchvorlageComboBox::GetCurSuchvorlage() const {
  const CComboItem* item = GetItem(currentIndex());
  // The command item's caption must not be taken for a template name.
  if (item && item->kind == kCommandItemKind) return {};
  return item ? item->text : currentText();
}

int CSuchvorlageComboBox::TemplateCount() const {
  int templates = 0;
  for (int i = 0; i < count(); ++i)
    if (const CComboItem* item = GetItem(i); item && item->kind != kCommandItemKind) ++templates;
  return templates;
}

void CSuchvorlageComboBox::AddSaveAsTemplateItem() {
  for (int i = 0; i < count(); ++i)
    if (const CComboItem* item = GetItem(i); item && item->kind == kCommandItemKind) return;
  AddOrUpdate(zui::loadString(IDS_SAVE_AS_TEMPLATE_ITEM), QString(), kNoPicture, kCommandItemKind);
}

QString CSuchvorlageComboBox::GetCurUser() const {
  const CComboItem* item = GetItem(currentIndex());
  return item ? item->secondText : QString();
}

int CSuchvorlageComboBox::GetCurKind() const {
  const CComboItem* item = GetItem(currentIndex());
  return item ? item->kind : 0;
}

bool CSuchvorlageComboBox::SetColors(COLORREF text, const SelectionColors& selection, COLORREF frame) {
  // Compared before the members are overwritten, so a call with equal colours causes no repaint.
  const bool changed = text != m_textColor || !selection.SameSelection(m_selection) || frame != m_borderColor;
  m_textColor = text;
  m_selection = selection;
  m_borderColor = frame;
  if (changed) update();
  return changed;
}

void CSuchvorlageComboBox::SetToolTip(const QString& text) {
  m_tooltip = text;
  setToolTip(text);
  setToolTipDuration(-1);
}

void CSuchvorlageComboBox::OnUserSelection(int index) {
  // With Ctrl held the user's change is refused: the old entry stays, nobody is told.
  if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
    // QComboBox has already switched to the new entry when activated arrives, so refusing means
    // setting the old index again.
    SetCurSel(m_lastSelection);
    return;
  }
  (void)index;
  m_lastSelection = currentIndex();
  Notify();
}
