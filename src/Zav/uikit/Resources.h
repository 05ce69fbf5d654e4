#pragma once
// Resources by id: menus, toolbars and accelerators as constant tables the
// program registers at start, bitmaps, icons and cursors from image files,
// and the per-command view of them (menu text, tooltip, icon, shortcuts).
#include "uikit/WinDefs.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <span>

class QMenu;

namespace zui {

// One menu line: depth 0 is the bar, a popup (id 0) opens the next deeper lines.
struct MenuEntry {
  int depth;
  UINT id;      // command id; 0 for a popup or a separator
  UINT textId;  // string id of the text; 0 for a separator
};

struct Accelerator {
  UINT id;
  QKeyCombination keys;
};

// A toolbar button; id 0 is a separator. image is the index in the strip.
struct ToolbarButton {
  UINT id;
  int image;
};

void registerMenu(UINT menuId, std::span<const MenuEntry> entries);
void registerAccelerators(UINT tableId, std::span<const Accelerator> entries);
// imageFile: a horizontal strip of square button images.
void registerToolbar(UINT toolbarId, std::span<const ToolbarButton> buttons, const QString& imageFile);
// An image file (Qt resource path or file name) for a bitmap, icon or cursor id.
void registerImage(UINT id, const QString& file);

std::span<const MenuEntry> menuEntries(UINT menuId);
std::span<const ToolbarButton> toolbarButtons(UINT toolbarId);
// Whether any accelerator table gives the command keys.
bool hasAccelerator(UINT id);

QImage loadBitmap(UINT id);
QIcon loadIcon(UINT id);
// The standard cursors (IDC_ARROW …) and registered image cursors.
QCursor loadCursor(UINT id);

constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_IBEAM = 32513;
constexpr UINT IDC_WAIT = 32514;
constexpr UINT IDC_CROSS = 32515;
constexpr UINT IDC_SIZENWSE = 32642;
constexpr UINT IDC_SIZENESW = 32643;
constexpr UINT IDC_SIZEWE = 32644;
constexpr UINT IDC_SIZENS = 32645;
constexpr UINT IDC_SIZEALL = 32646;
constexpr UINT IDC_NO = 32648;
constexpr UINT IDC_HAND = 32649;

struct CommandResource {
  QString menuText;   // with its '&' mnemonic
  QString tooltip;    // second line of the command's string ("prompt\ntip")
  QString statusTip;  // first line
  QIcon icon;
  QList<QKeySequence> shortcuts;
};
CommandResource commandResource(UINT id);

} // namespace zui
