/*
 * Supplies the station window's fixed menu, a second context menu and the keyboard table that
 * triggers commands by id. The two menus are constant tables handed out as views, while the
 * accelerators are built into a fresh vector at each call. A key and a menu entry meet only
 * through a shared command id: 57634 stands in the menu and is also bound to Ctrl+C, so changing
 * an id in one table means changing it in the other.
 */
#include "MonitoringStation/MonitoringResources.h"

#include "MonitoringStation/FrameWndNevo.h"

namespace {

// Menu 999 as a table: the file, edit, view, tools and profile popups.
constexpr zui::MenuEntry kMenu[] = {
    {0, 0, 26410}, {1, 33320, 26411}, {1, 0, 0}, {1, 32793, 26412}, {1, 57608, 26413}, {1, 0, 0},
    {1, 34253, 26414}, {1, 0, 0}, {1, 34252, 26415}, {1, 0, 0}, {1, 33258, 26416}, {1, 0, 0},
    {1, CFrameWndNevo::ID_EXIT, 26417},
    {0, 0, 26420}, {1, 57635, 26421}, {1, 57634, 26422}, {1, 32772, 26423}, {1, 0, 0}, {1, 33299, 26424},
    {1, 0, 0}, {1, 36359, 26425}, {1, 57636, 26426}, {1, 57642, 26427}, {1, 0, 0}, {1, 0, 26428},
    {2, 33100, 26429}, {2, 37373, 26430}, {1, 0, 0}, {1, CFrameWndNevo::ID_DAY_MODE, 26431}, {1, 0, 0},
    {1, CFrameWndNevo::ID_NIGHT_MODE, 26432},
    {0, 0, 26440}, {1, 37375, 26441}, {1, 37376, 26442}, {1, 0, 0}, {1, CFrameWndNevo::ID_STATUS_BAR, 26443},
    {0, 0, 26450}, {1, 33141, 26451},
    {0, 0, 26460}, {1, 33198, 26461}, {1, 33199, 26462},
};

// Menu 1042: a send button's context menu.
constexpr zui::MenuEntry kButtonMenu[] = {
    {0, 34012, 34012}, {0, 0, 26491}, {1, 34015, 34015}, {0, 0, 0},     {0, 0, 37504}, {1, 36266, 34015},
    {0, 0, 0},         {0, 34011, 34011}, {0, 0, 0},      {0, 36264, 36264},
};

} // namespace

// The span points into a constexpr table of static lifetime, so callers may keep it for the whole
// run and nothing is copied.
std::span<const zui::MenuEntry> NevoMenu() { return kMenu; }
std::span<const zui::MenuEntry> NevoButtonMenu() { return kButtonMenu; }

// Accelerator table 999 (the lone Ctrl key goes through the event filter).
std::vector<zui::Accelerator> NevoAccelerators() {
  // An id may appear several times, once for each key that triggers it. Plus and minus are listed
  // twice because Qt marks number pad keys with KeypadModifier, and the plain combination would
  // not match those.
  std::vector<zui::Accelerator> table = {
      {37375, Qt::CTRL | Qt::Key_Plus},      {37375, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)},
      {37376, Qt::CTRL | Qt::Key_Minus},     {37376, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)},
      {32779, Qt::CTRL | Qt::Key_J},         {32778, Qt::CTRL | Qt::Key_H},
      {57669, Qt::SHIFT | Qt::Key_F1},       {32798, Qt::CTRL | Qt::SHIFT | Qt::Key_U},
      {57634, Qt::CTRL | Qt::Key_C},         {32782, Qt::CTRL | Qt::SHIFT | Qt::Key_A},
      {36359, Qt::CTRL | Qt::Key_F},         {57636, Qt::CTRL | Qt::SHIFT | Qt::Key_F},
      {32772, Qt::CTRL | Qt::SHIFT | Qt::Key_C}, {57642, Qt::CTRL | Qt::Key_A},
      {34257, Qt::ALT | Qt::Key_S},          {34257, Qt::CTRL | Qt::ALT | Qt::Key_S},
      {34257, Qt::ALT | Qt::Key_V},          {57608, Qt::CTRL | Qt::SHIFT | Qt::Key_P},
      {32793, Qt::CTRL | Qt::Key_P},         {33320, Qt::CTRL | Qt::Key_S},
      {33121, Qt::ALT | Qt::Key_Down},       {33124, Qt::ALT | Qt::Key_End},
      {32776, Qt::CTRL | Qt::Key_I},         {32777, Qt::CTRL | Qt::SHIFT | Qt::Key_I},
      {36259, Qt::CTRL | Qt::SHIFT | Qt::Key_M}, {36356, Qt::CTRL | Qt::Key_U},
      {37505, Qt::ALT | Qt::Key_Left},
  };
  // Each digit adds four entries to the table: main row and number pad, each with and without
  // Shift. Digit 3 gives id 37383 for Ctrl+3, Ctrl+Shift+3 and both number pad forms.
  for (int digit = 0; digit <= 9; ++digit) {
    const UINT id = digit == 0 ? 37380u : 37380u + static_cast<UINT>(digit);
    // Qt numbers Key_0 to Key_9 consecutively, so adding the digit gives its key.
    const auto key = static_cast<Qt::Key>(Qt::Key_0 + digit);
    for (Qt::KeyboardModifiers extra : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      table.push_back({id, QKeyCombination(Qt::ControlModifier | extra, key)});
      table.push_back({id, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier | extra, key)});
    }
  }
  return table;
}
