/*
 * Turns the text in an editable combo box into calls on the server's list and on the application's
 * active cost centre. Adding and deleting go through the ICostCentres reference and end in
 * Refill(), which reads the list back, so the box shows what the server holds and not what was
 * typed. Activating goes through ControlServices instead and closes the dialog with accept(). The
 * no-cost-centre text is both a list entry and the marker for none, so it has to be loaded before
 * the list is filled.
 */
#include "Controls/dialogs/KSAdministrationDlg.h"

#include "Controls/common/ControlServices.h"
#include "uikit/DialogTemplate.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr UINT IDS_CAPTION = 18320, IDS_FOR_NEW = 18321, IDS_NONE = 18322, IDS_ADD = 18323, IDS_DELETE = 18324,
               IDS_ACTIVATE = 18325, IDS_CLOSE = 18326, IDS_KS_HELP = 18327;
constexpr UINT IDS_NO_COST_CENTRE = 555;
constexpr UINT IDS_DELETE_FAILED = 672;
constexpr UINT IDCLOSE_ = 2;

// The constructor finds controls by these ids and casts them unchecked, so an id or kind changed
// here has to be changed there too.
constexpr zui::DialogItem kItems[] = {
    {zui::ControlKind::ComboBox, CKSAdministrationDlg::IDC_LIST, 0, 7, 7, 160, 100, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::Static, 0, IDS_FOR_NEW, 7, 27, 60, 8},
    {zui::ControlKind::Static, CKSAdministrationDlg::IDC_ACTIVE, IDS_NONE, 70, 27, 97, 8},
    {zui::ControlKind::DefPushButton, CKSAdministrationDlg::IDC_ADD, IDS_ADD, 175, 7, 60, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, CKSAdministrationDlg::IDC_DELETE, IDS_DELETE, 175, 24, 60, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, CKSAdministrationDlg::IDC_ACTIVATE, IDS_ACTIVATE, 175, 41, 60, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, IDCLOSE_, IDS_CLOSE, 175, 65, 60, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, CKSAdministrationDlg::IDC_HELP, IDS_KS_HELP, 175, 82, 60, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr zui::DialogTemplate kTemplate{CKSAdministrationDlg::IDD, IDS_CAPTION, "MS Sans Serif", 8, 242, 103, kItems};

} // namespace

// The reference is kept for the dialog's whole life, so the connection object has to outlive it.
CKSAdministrationDlg::CKSAdministrationDlg(ICostCentres& costCentres, const QString& active, QWidget* parent)
    : QDialog(parent), m_costCentres(costCentres), m_handedIn(active) {
  const auto controls = zui::buildDialog(kTemplate, this);
  m_list = static_cast<QComboBox*>(controls.at(IDC_LIST));
  m_list->setEditable(true);
  // Return in the edit field would otherwise put the typed text in the list without the server
  // knowing it.
  m_list->setInsertPolicy(QComboBox::NoInsert);
  m_active = static_cast<QLabel*>(controls.at(IDC_ACTIVE));
  m_add = static_cast<QPushButton*>(controls.at(IDC_ADD));
  connect(m_add, &QPushButton::clicked, this, &CKSAdministrationDlg::OnAdd);
  connect(static_cast<QPushButton*>(controls.at(IDC_DELETE)), &QPushButton::clicked, this, &CKSAdministrationDlg::OnDelete);
  connect(static_cast<QPushButton*>(controls.at(IDC_ACTIVATE)), &QPushButton::clicked, this,
          &CKSAdministrationDlg::OnActivate);
  connect(static_cast<QPushButton*>(controls.at(IDCLOSE_)), &QPushButton::clicked, this, &QDialog::reject);
  connect(static_cast<QPushButton*>(controls.at(IDC_HELP)), &QPushButton::clicked, this,
          [this] { ShowContextHelp(this, kHelpContext); });
  // textEdited reports typing only, so picking an entry needs the second connection to update the
  // Add button.
  connect(m_list->lineEdit(), &QLineEdit::textEdited, this, &CKSAdministrationDlg::EnableAdd);
  connect(m_list, &QComboBox::activated, this, [this](int index) { EnableAdd(m_list->itemText(index)); });
  connect(m_list->view(), &QAbstractItemView::doubleClicked, this, &CKSAdministrationDlg::OnActivate);

  m_noCostCentre = zui::loadString(IDS_NO_COST_CENTRE);
  Refill();
  m_active->setText(m_handedIn.isEmpty() ? m_noCostCentre : m_handedIn);
  // The refill leaves its first entry current, the no-cost-centre text, so Add starts disabled.
  EnableAdd(m_list->currentText());
}

// clear() also empties the edit field, so callers read the typed text first. Row 0 is the
// no-cost-centre text, which puts server index i at row i + 1.
void CKSAdministrationDlg::Refill() {
  m_list->clear();
  m_list->addItem(m_noCostCentre);
  // The count is asked again before every entry.
  for (long i = 0; i < m_costCentres.GetCount(); ++i) m_list->addItem(m_costCentres.GetName(i));
}

void CKSAdministrationDlg::EnableAdd(const QString& text) { m_add->setEnabled(!text.isEmpty() && text != m_noCostCentre); }

void CKSAdministrationDlg::OnAdd() {
  // The no-cost-centre text is longer than a name may be: it is compared
  // before the cut, or its first 30 characters would become a cost centre.
  const QString text = m_list->currentText();
  // A text of 35 characters is saved as its first 30.
  const QString name = text.left(kMaxNameLength);
  if (!name.isEmpty() && text != m_noCostCentre) m_costCentres.Add(name); // its error level is not shown
  Refill();
}

// Searches the server's list by name, because Delete() wants an index there and the typed text
// need not belong to the current row. An unlisted name deletes nothing and just refills.
void CKSAdministrationDlg::OnDelete() {
  const QString name = m_list->currentText();
  if (!name.isEmpty()) {
    for (long i = 0; i < m_costCentres.GetCount(); ++i) {
      if (m_costCentres.GetName(i) != name) continue;
      if (m_costCentres.Delete(i) != 0) zui::messageBox(this, IDS_DELETE_FAILED, MB_OK | MB_ICONWARNING);
      // A cost centre that could not be deleted still exists and stays active.
      else if (ControlServices().GetActiveCostCentre() == name) ControlServices().SetActiveCostCentre(m_noCostCentre);
      break;
    }
  }
  Refill();
}

// An empty field activates the no-cost-centre text, the same value OnDelete() sets once the active
// cost centre is gone.
void CKSAdministrationDlg::OnActivate() {
  const QString text = m_list->currentText();
  const QString active = text.isEmpty() ? m_noCostCentre : text;
  ControlServices().SetActiveCostCentre(active);
  m_active->setText(active);
  accept();
}

bool CKSAdministrationDlg::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    ShowContextHelp(this, kHelpContext);
    return true;
  }
  return QDialog::event(event);
}
