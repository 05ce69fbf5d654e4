#pragma once
// Dialog templates as constant tables in dialog units, laid out in pixels
// from the template font's base units (x * cx / 4, y * cy / 8), with the
// tab order of the template and a factory for the program's own controls.
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <span>

constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_READONLY = 0x0800;

namespace zui {

enum class ControlKind { Static, PushButton, DefPushButton, CheckBox, RadioButton, Edit, ComboBox, ListBox, GroupBox, Custom };

struct DialogItem {
  ControlKind kind;
  UINT id;
  UINT textId; // string id of the text, 0 for none
  int x, y, cx, cy; // dialog units
  DWORD style = WS_VISIBLE;
  const char* className = nullptr; // window class of a custom control
};

struct DialogTemplate {
  UINT id;
  UINT captionId;
  const char* fontFace;
  int pointSize;
  int cx, cy; // dialog units
  std::span<const DialogItem> items;
};

// Average character width and height of the font, as Windows computes them.
Size DialogBaseUnits(const QFont& font);
Rect MapDialogRect(const Rect& dialogUnits, Size baseUnits);
QFont TemplateFont(const DialogTemplate& dlg);

// Creates a control of a custom window class for a template item.
using CustomControlFactory = std::function<QWidget*(const DialogItem& item, QWidget* parent)>;
void registerCustomControl(const QString& className, CustomControlFactory factory);

// Creates every control of the template inside dialog (in template order,
// which is also the tab order), sizes the dialog and returns the controls by id.
std::map<UINT, QWidget*> buildDialog(const DialogTemplate& dlg, QWidget* dialog);
// The control of that id inside dialog (set by buildDialog), or null.
QWidget* GetDlgItem(QWidget* dialog, UINT id);

} // namespace zui
