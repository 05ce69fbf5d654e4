#pragma once
// The help of a template dialog: its help button (57670) and F1 anywhere in
// the dialog open the dialog's topic through the program's dialog help,
// which with [DEBUG] HELP first shows and logs the call.
#include "uikit/WinDefs.h"

class QDialog;
class QDialogButtonBox;
class QPushButton;

constexpr DWORD kHelpTemplateAdmin = 0x2101E, kHelpTemplateSave = 0x21004, kHelpTemplateDelete = 0x21005;

// Adds the help button to the buttons and binds F1 of the dialog.
QPushButton* AddTemplateHelp(QDialog* dialog, QDialogButtonBox* buttons, DWORD context);
