#include "SearchPanes/FieldGroupRow.h"

#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>

#include <utility>

namespace {
constexpr int kFgCaptionHeight = 18;
}

CFieldGroupRow::CFieldGroupRow(QWidget* parent) : QWidget(parent), m_caption(new QLabel(this)), m_list(new QListWidget(this)) {
  m_list->setObjectName(QStringLiteral("FieldGroupValues"));
  connect(m_list, &QListWidget::itemChanged, this, [this] {
    if (!m_filling && onChanged) onChanged();
  });
}

void CFieldGroupRow::SetField(const QString& code, const QString& name) {
  m_code = code;
  m_caption->setText(name.isEmpty() ? code : name);
  const bool filling = std::exchange(m_filling, true);
  m_list->clear();
  m_filling = filling;
}

void CFieldGroupRow::SetValues(const std::vector<Value>& values) {
  const QStringList chosen = ChosenValues();
  const bool filling = std::exchange(m_filling, true);
  m_list->clear();
  QStringList listed;
  for (const Value& v : values) {
    auto* item = new QListWidgetItem(v.count >= 0 ? QStringLiteral("%1 (%2)").arg(v.value).arg(v.count) : v.value, m_list);
    item->setData(Qt::UserRole, v.value);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(chosen.contains(v.value) ? Qt::Checked : Qt::Unchecked);
    listed << v.value;
  }
  for (const QString& value : chosen) {
    if (listed.contains(value)) continue;
    auto* item = new QListWidgetItem(value, m_list);
    item->setData(Qt::UserRole, value);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  m_filling = filling;
}

QStringList CFieldGroupRow::ChosenValues() const {
  QStringList chosen;
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->checkState() == Qt::Checked) chosen << m_list->item(i)->data(Qt::UserRole).toString();
  return chosen;
}

void CFieldGroupRow::ClearChoice() {
  const bool filling = std::exchange(m_filling, true);
  for (int i = 0; i < m_list->count(); ++i) m_list->item(i)->setCheckState(Qt::Unchecked);
  m_filling = filling;
}

void CFieldGroupRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_caption->setGeometry(0, 0, width(), kFgCaptionHeight);
  m_list->setGeometry(0, kFgCaptionHeight, width(), std::max(0, height() - kFgCaptionHeight));
}
