#include "Dialogs/DlgTabSelection.h"

#include "uikit/DialogTemplate.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QListWidget>
#include <QPushButton>

namespace {

constexpr UINT IDS_TABSEL_CAPTION = 19300, IDS_TABSEL_TEXT = 1603, IDS_TABSEL_NONE = 702, IDS_TABSEL_OK = 19104,
               IDS_TABSEL_CANCEL = 19105;
constexpr UINT IDOK_TABSEL = 1, IDCANCEL_TABSEL = 2;

constexpr zui::DialogItem kTabSelectionItems[] = {
    {zui::ControlKind::Static, 0, IDS_TABSEL_TEXT, 7, 7, 186, 16},
    {zui::ControlKind::ListBox, CDlgTabSelection::IDC_TABS, 0, 7, 26, 186, 80, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::DefPushButton, IDOK_TABSEL, IDS_TABSEL_OK, 86, 112, 50, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, IDCANCEL_TABSEL, IDS_TABSEL_CANCEL, 143, 112, 50, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr zui::DialogTemplate kTabSelectionTemplate{CDlgTabSelection::IDD, IDS_TABSEL_CAPTION, "MS Sans Serif", 8, 200,
                                                    133, kTabSelectionItems};

} // namespace

CDlgTabSelection::CDlgTabSelection(const QStringList& tabNames, QWidget* parent) : QDialog(parent) {
  const auto controls = zui::buildDialog(kTabSelectionTemplate, this);
  m_list = static_cast<QListWidget*>(controls.at(IDC_TABS));
  for (qsizetype i = 0; i < tabNames.size(); ++i) {
    auto* item = new QListWidgetItem(tabNames[i], m_list);
    item->setData(Qt::UserRole, static_cast<int>(i));
  }
  if (zui::language() != zui::Language::English) m_list->sortItems();
  connect(static_cast<QPushButton*>(controls.at(IDOK_TABSEL)), &QPushButton::clicked, this, &CDlgTabSelection::accept);
  connect(static_cast<QPushButton*>(controls.at(IDCANCEL_TABSEL)), &QPushButton::clicked, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgTabSelection::accept);
}

void CDlgTabSelection::accept() {
  QListWidgetItem* item = m_list->currentItem();
  if (!item || !item->isSelected()) {
    zui::messageBox(this, zui::loadString(IDS_TABSEL_NONE), {}, MB_OK);
    return;
  }
  m_chosen = item->data(Qt::UserRole).toInt();
  QDialog::accept();
}
