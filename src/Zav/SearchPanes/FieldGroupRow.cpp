/*
 * Keeps a field's values as tickable list entries, with an optional placeholder on top, and
 * mirrors them in a drop-down list. The list holds the state: a choice in the combo is written
 * back as ticks, and the combo is then rebuilt. m_filling marks changes made by the code itself,
 * so onChanged is called for the user's choices only.
 */
#include "SearchPanes/FieldGroupRow.h"

#include "Controls/edits/ZavComboBox.h"

#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QSignalBlocker>

#include <utility>

namespace {
constexpr int kFgCaptionHeight = 18;
// A role of its own, since Qt::UserRole holds the bare value of an ordinary entry.
constexpr int kPlaceholderRole = Qt::UserRole + 1;

bool IsPlaceholder(const QListWidgetItem* item) { return item && item->data(kPlaceholderRole).toBool(); }
} // namespace

CFieldGroupRow::CFieldGroupRow(QWidget* parent)
    : QWidget(parent), m_caption(new QLabel(this)), m_list(new QListWidget(this)), m_combo(new CZavComboBox(this)) {
  m_list->setObjectName(QStringLiteral("FieldGroupValues"));
  m_combo->setObjectName(QStringLiteral("FieldGroupValueCombo"));
  m_combo->hide();
  connect(m_combo, &QComboBox::activated, this, [this](int index) { OnComboChosen(index); });
  connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // itemChanged also comes when code sets texts or ticks, hence the flag.
    if (m_filling || IsPlaceholder(item)) return;
    UpdatePlaceholder();
    if (onChanged) onChanged();
  });
  connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (!IsPlaceholder(item) || ChosenValues().isEmpty()) return;
    // ClearChoice unticks silently, so the change is reported once here, however many values were
    // ticked.
    ClearChoice();
    if (onChanged) onChanged();
  });
}

void CFieldGroupRow::SetPlaceholders(const QString& first, const QString& second) {
  m_placeholder1 = first;
  m_placeholder2 = second;
  UpdatePlaceholder();
}

void CFieldGroupRow::UpdatePlaceholder() {
  // The former value is put back at the end, so a caller that is itself filling stays protected.
  const bool filling = std::exchange(m_filling, true);
  QListWidgetItem* item = m_list->count() > 0 && IsPlaceholder(m_list->item(0)) ? m_list->item(0) : nullptr;
  // Without values the placeholder goes too: the count is then 1 with it, 0 without. Deleting an
  // item also takes it out of the list.
  if (m_placeholder1.isEmpty() || m_list->count() == (item ? 1 : 0)) {
    delete item;
  } else {
    if (!item) {
      item = new QListWidgetItem;
      item->setData(kPlaceholderRole, true);
      // Enabled only, so it can be clicked but has neither a check box nor a selection.
      item->setFlags(Qt::ItemIsEnabled);
      m_list->insertItem(0, item);
    }
    item->setText(ChosenValues().isEmpty() ? m_placeholder1 : m_placeholder2);
  }
  m_filling = filling;
  SyncCombo();
}

void CFieldGroupRow::SetCompact(bool compact) {
  if (compact == m_compact) return;
  m_compact = compact;
  SyncCombo();
  LayoutParts();
}

void CFieldGroupRow::SyncCombo() {
  // The combo mirrors the list entry for entry, the placeholder included, so
  // an index of one is an index of the other.
  const bool several = ChosenValues().size() > 1;
  m_combo->setVisible(m_compact && !several);
  m_list->setVisible(!m_compact || several);
  const QSignalBlocker block(m_combo);
  m_combo->ResetContent();
  // With nothing ticked the placeholder is selected, or no entry (-1) if there is none. For
  // placeholder, A, B with B ticked the index is 2.
  int chosen = m_list->count() > 0 && IsPlaceholder(m_list->item(0)) ? 0 : -1;
  for (int i = 0; i < m_list->count(); ++i) {
    QListWidgetItem* item = m_list->item(i);
    m_combo->AddItem(item->text());
    if (!IsPlaceholder(item) && item->checkState() == Qt::Checked) chosen = i;
  }
  m_combo->SetCurSel(chosen);
}

void CFieldGroupRow::OnComboChosen(int index) {
  if (m_filling || index < 0 || index >= m_list->count()) return;
  QListWidgetItem* picked = m_list->item(index);
  const QStringList before = ChosenValues();
  const bool filling = std::exchange(m_filling, true);
  for (int i = 0; i < m_list->count(); ++i) {
    QListWidgetItem* item = m_list->item(i);
    // Picking the placeholder matches no value, so every tick goes.
    if (!IsPlaceholder(item)) item->setCheckState(item == picked ? Qt::Checked : Qt::Unchecked);
  }
  m_filling = filling;
  UpdatePlaceholder();
  // Choosing the same value again is not reported.
  if (ChosenValues() != before && onChanged) onChanged();
}

void CFieldGroupRow::SetField(const QString& code, const QString& name) {
  m_code = code;
  m_caption->setText(name.isEmpty() ? code : name);
  const bool filling = std::exchange(m_filling, true);
  // The ticks go with the entries, as they belonged to the former field.
  m_list->clear();
  m_filling = filling;
  SyncCombo();
}

void CFieldGroupRow::SetValues(const std::vector<Value>& values) {
  // Must be read before the list is cleared, because the ticks are stored nowhere else.
  const QStringList chosen = ChosenValues();
  const bool filling = std::exchange(m_filling, true);
  m_list->clear();
  QStringList listed;
  for (const Value& v : values) {
    // The count is for display: value A with 3 hits shows "A (3)", with -1 just "A". ChosenValues
    // reads the bare value from the role set below.
    auto* item = new QListWidgetItem(v.count >= 0 ? QStringLiteral("%1 (%2)").arg(v.value).arg(v.count) : v.value, m_list);
    item->setData(Qt::UserRole, v.value);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(chosen.contains(v.value) ? Qt::Checked : Qt::Unchecked);
    listed << v.value;
  }
  // With A and B ticked and a new search giving A and C, the list becomes A ticked, C unticked,
  // then B ticked without a count.
  for (const QString& value : chosen) {
    if (listed.contains(value)) continue;
    auto* item = new QListWidgetItem(value, m_list);
    item->setData(Qt::UserRole, value);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  m_filling = filling;
  UpdatePlaceholder();
}

QStringList CFieldGroupRow::ChosenValues() const {
  QStringList chosen;
  for (int i = 0; i < m_list->count(); ++i)
    if (!IsPlaceholder(m_list->item(i)) && m_list->item(i)->checkState() == Qt::Checked) chosen << m_list->item(i)->data(Qt::UserRole).toString();
  return chosen;
}

void CFieldGroupRow::ClearChoice() {
  const bool filling = std::exchange(m_filling, true);
  for (int i = 0; i < m_list->count(); ++i)
    if (!IsPlaceholder(m_list->item(i))) m_list->item(i)->setCheckState(Qt::Unchecked);
  m_filling = filling;
  UpdatePlaceholder();
}

void CFieldGroupRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutParts();
}

void CFieldGroupRow::LayoutParts() {
  m_caption->setGeometry(0, 0, width(), kFgCaptionHeight);
  // A row 100 high leaves 82 for the list; one lower than the caption leaves 0, not a negative
  // height.
  m_list->setGeometry(0, kFgCaptionHeight, width(), std::max(0, height() - kFgCaptionHeight));
  m_combo->setGeometry(0, kFgCaptionHeight, width(), std::min(m_combo->sizeHint().height(), std::max(0, height() - kFgCaptionHeight)));
}
