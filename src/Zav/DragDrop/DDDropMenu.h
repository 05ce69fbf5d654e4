#pragma once
// The drop menu: a drop onto a file target with Ctrl held lets the user pick
// what the drop delivers (a picture in one of four sizes, or the full texts
// or the title list as text, RTF or XML). Which items are offered and what a
// choice does to the drag's options are pure rules.
#include "DragDrop/DDOptions.h"

#include <QPoint>

#include <optional>
#include <vector>

struct DDDropMenuItem {
  int command;
  int popup; // 0 picture, 1 full text, 2 title list
  bool enabled;
};

// The items by the available formats (picture bits 24-27, text forms in bits 0-2).
std::vector<DDDropMenuItem> DropMenuItems(DWORD available);
// Whether the popup is enabled (the picture popup by the three picture sizes only).
bool DropMenuPopupEnabled(int popup, DWORD available);
// The drag options of a chosen command: the option word and picture-format
// word or-ed as the command says (mode and export mode as given).
CDDOptions DropMenuChoice(int command, CDDOptions options);
class QMenu;
// Fills the menu with the three popups and their items (each item's data is its command).
void BuildDropMenu(QMenu& menu, DWORD available);
// Shows the menu at the screen point; nothing when it closed without a choice.
std::optional<CDDOptions> RunDropMenu(DWORD available, QPoint at);
