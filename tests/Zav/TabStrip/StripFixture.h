#pragma once
// A tab strip in an owner window that decodes and records the strip's
// messages, with the seven search-tab groups defined.
#include "StubPanes.h"
#include "TabStrip/MyXTPTabControl.h"
#include "TabStrip/TabGroupDlg.h"
#include "support/UiTest.h"

#include <QMenu>

namespace striptest {

// A colour value as the pixel of an image shows it (0xRRGGBB).
inline QRgb Rgb(COLORREF c) { return static_cast<QRgb>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); }

class StripOwner : public QWidget, public zui::AppMessageHandler {
 public:
  struct Message {
    UINT id;
    WPARAM wParam;
    int key;
    int type;
    QString text;
  };
  std::vector<Message> messages;
  BYTE deleteAnswer = 1;
  LRESULT onAppMessage(zui::AppMessage& m) override {
    Message record{m.message, m.wParam, -1, -1, {}};
    if (m.message == TAB_MSG_SELCHANGED || m.message == TAB_MSG_CLOSED || m.message == TAB_MSG_QUERYDELETE) {
      const auto* r = reinterpret_cast<const TabRecord*>(m.lParam);
      record.key = r->key;
      record.type = r->type;
    }
    if (m.message == TAB_MSG_NEWTAB) record.type = static_cast<int>(m.lParam);
    if (m.message == TAB_MSG_GROUPSCHANGED) record.text = *reinterpret_cast<const QString*>(m.lParam);
    if (m.message == TAB_MSG_QUERYDELETE) *reinterpret_cast<BYTE*>(m.wParam) = deleteAnswer;
    messages.push_back(record);
    return 1;
  }
  std::vector<Message> Of(UINT id) const {
    std::vector<Message> out;
    for (const Message& m : messages)
      if (m.id == id) out.push_back(m);
    return out;
  }
};

// Colours of the groups as the header sets them.
inline constexpr COLORREF kGroupColour[] = {0x7578FF, 0xDCADDB, 0x7A9585, 0xADA893, 0x7768CE, 0x87969F, 0x0047B3, 0x808080};

struct Strip {
  Strip(bool singleLine, int width, int height, int look = 1) {
    owner.resize(width, height + 20);
    strip = new CTabGroupDlg(&owner);
    strip->SetSingleLine(singleLine);
    strip->SetLook(look);
    for (int type = 0; type <= 6; ++type)
      strip->SetGroup(QStringLiteral("G%1").arg(type), type, kGroupColour[type], type <= 1 ? 5 : type == 5 ? 9 : 1, false);
    strip->setGeometry(0, 0, width, height);
    owner.show();
  }
  void Add(int type, int number, const QString& text = {}, bool closable = false) {
    const QString t = text.isEmpty() ? QStringLiteral("Tab %1").arg(type * 10 + number) : text;
    strip->AddTab(type, type * 10 + number, t, t, closable, true, -1);
  }
  // The new-window pseudo tab of the single-line strip, pinned.
  void AddNewWindowTab() {
    strip->SetGroup(QStringLiteral("Neu"), 7, kGroupColour[7], 1, true);
    strip->AddTab(7, 70, QStringLiteral("Neu"), QStringLiteral("Neu"), false, true, -1);
    strip->PinSet(70 * 65536 + 7);
    strip->Recalc();
  }
  CMyXTPTabControl* control(int row = 0, int placement = 0) const { return strip->ControlAt(row, placement); }
  // The centre of an item of a control, in that control's coordinates.
  QPoint Centre(int item, int row = 0, int placement = 0) const {
    return control(row, placement)->GetItem(item).rect.toQRect().center();
  }
  std::vector<int> SetKeys() const {
    std::vector<int> keys;
    for (int i = 0; i < strip->SetCount(); ++i) keys.push_back(strip->SetAt(i)->tabs.front()->key);
    return keys;
  }

  stubs::ScopedServices services;
  StripOwner owner;
  CTabGroupDlg* strip;
};

// Chooses menu items by command id instead of showing the popup.
struct ScriptedPopups {
  ScriptedPopups() {
    previous = SetPopupTracker([this](QMenu& menu, QPoint) {
      QStringList texts;
      for (QAction* a : menu.actions()) texts << a->text();
      shown.push_back(texts);
      return answers.empty() ? 0u : static_cast<UINT>(answers.front());
    });
  }
  ~ScriptedPopups() { SetPopupTracker(previous); }
  std::vector<int> answers;
  std::vector<QStringList> shown;
  PopupTracker previous;
};

} // namespace striptest
