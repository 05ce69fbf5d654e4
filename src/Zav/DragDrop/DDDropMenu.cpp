/*
 * Builds the drop menu from one table of commands and turns the user's pick into drag options.
 * RunDropMenu has BuildDropMenu fill and grey the menu by the available formats, shows it, and
 * passes the picked command to DropMenuChoice, which finds its row again by id.
 */
#include "DragDrop/DDDropMenu.h"

#include "uikit/Strings.h"

#include <QMenu>

namespace {

// popup indexes kPopupTexts; needs holds the format bits of which one must be available, and 0
// keeps the item greyed.
struct Command {
  int id;
  int popup;
  DWORD needs;
  DWORD optionWord;
  DWORD pictureFormat;
  UINT text;
};

// The title list has no XML form: it stays greyed.
constexpr Command kCommands[] = {
    {33234, 0, 0x1000000, dd::kPicture, 0x1100000, 26150},  {33235, 0, 0x2000000, dd::kPicture, 0x2200000, 26151},
    {33236, 0, 0x4000000, dd::kPicture, 0x4400000, 26152},  {33313, 0, 0x8000000, dd::kPicture, 0x8800000, 26153},
    {33239, 1, 0x1, 0x20000001, 0, 26154},                  {33240, 1, 0x2, 0x20000002, 0, 26155},
    {33241, 1, 0x4, 0x20000004, 0, 26156},                  {33242, 2, 0x1, 0x10000001, 0, 26154},
    {33243, 2, 0x2, 0x10000002, 0, 26155},                  {33244, 2, 0, 0x10000004, 0, 26156},
};
constexpr UINT kPopupTexts[] = {26157, 26158, 26159};

} // namespace

std::vector<DDDropMenuItem> DropMenuItems(DWORD available) {
  std::vector<DDDropMenuItem> items;
  // Keeps the table's order, on which BuildDropMenu relies. With 0x2 available, 33240 and 33243
  // are enabled.
  for (const Command& c : kCommands) items.push_back({c.id, c.popup, c.needs != 0 && (available & c.needs) != 0});
  return items;
}

bool DropMenuPopupEnabled(int popup, DWORD available) {
  return popup == 0 ? (available & 0x7000000) != 0 : (available & 0x7) != 0;
}

CDDOptions DropMenuChoice(int command, CDDOptions options) {
  for (const Command& c : kCommands)
    if (c.id == command) {
      // Bits are only added, so those already in options stay; an unknown command returns options
      // unchanged.
      options.optionWord |= c.optionWord;
      options.pictureFormat |= c.pictureFormat;
    }
  return options;
}

void BuildDropMenu(QMenu& menu, DWORD available) {
  QMenu* popups[3];
  for (int p = 0; p < 3; ++p) {
    popups[p] = menu.addMenu(zui::loadString(kPopupTexts[p]));
    popups[p]->setEnabled(DropMenuPopupEnabled(p, available));
  }
  const std::vector<DDDropMenuItem> items = DropMenuItems(available);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Item i and row i of kCommands are the same command, which is how the item finds its text.
    QAction* action = popups[items[i].popup]->addAction(zui::loadString(kCommands[i].text));
    action->setData(items[i].command);
    action->setEnabled(items[i].enabled);
  }
}

std::optional<CDDOptions> RunDropMenu(DWORD available, QPoint at) {
  QMenu menu;
  BuildDropMenu(menu, available);
  QAction* chosen = menu.exec(at);
  if (!chosen) return std::nullopt;
  CDDOptions choice;
  // Only the mode is set here; the other fields keep their CDDOptions defaults until the command's
  // bits are added.
  choice.mode = dd::kModeNone;
  return DropMenuChoice(chosen->data().toInt(), choice);
}
