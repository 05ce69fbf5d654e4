/*
 * Gives a dialog a help button and an F1 shortcut that both open the same help topic.
 */
#include "Templates/TemplateHelp.h"

#include "Controls/common/ControlServices.h"
#include "uikit/Strings.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>

namespace {
constexpr UINT IDS_HELP = 24649;
constexpr UINT IDC_HELP = 57670;
} // namespace

QPushButton* AddTemplateHelp(QDialog* dialog, QDialogButtonBox* buttons, DWORD context) {
  QPushButton* help = buttons->addButton(zui::loadString(IDS_HELP), QDialogButtonBox::HelpRole);
  help->setProperty("controlId", IDC_HELP);
  // Keeps Enter from triggering help when the button has the focus.
  help->setAutoDefault(false);
  // With the dialog as context object, the connection ends when the dialog is destroyed.
  QObject::connect(help, &QPushButton::clicked, dialog, [dialog, context] { ShowContextHelp(dialog, context); });
  // F1 in any child of the dialog, the list cells and the embedded panels included.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog, [dialog, context] { ShowContextHelp(dialog, context); });
  f1->setContext(Qt::WindowShortcut);
  return help;
}
