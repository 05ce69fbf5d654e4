#pragma once
// The text services the one-line and the multi-line themed edit share,
// written once over the operations both offer (the QLineEdit names; the
// multi-line edit provides them over its document).
#include "Controls/edits/XPEdit.h"
#include "uikit/Strings.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <memory>

namespace edittext {

constexpr UINT IDS_EDIT_UNDO = 18201;
constexpr UINT IDS_EDIT_CUT = 18202;
constexpr UINT IDS_EDIT_COPY = 18203;
constexpr UINT IDS_EDIT_PASTE = 18204;
constexpr UINT IDS_EDIT_CLEAR = 18205;
constexpr UINT IDS_EDIT_SELECT_ALL = 18206;

// The selection when there is one, else the word at the caret (selected on request).
template <class Edit>
QString WordAtCaret(Edit& edit, int& start, int& end, bool select) {
  if (edit.hasSelectedText()) {
    start = edit.selectionStart();
    end = edit.selectionEnd();
    return edit.selectedText();
  }
  const QString word = FindWordAt(edit.text(), edit.cursorPosition(), start, end);
  if (word.isEmpty() || start < 0 || end < start) {
    start = end = -1;
    return {};
  }
  if (select) edit.setSelection(start, end - start);
  return word;
}

// Undo, Cut, Copy, Paste, Delete and Select All, enabled by the edit's state
// (Copy and Select All also in a read-only field).
template <class Edit>
std::unique_ptr<QMenu> ContextMenu(Edit& edit) {
  auto menu = std::make_unique<QMenu>(&edit);
  const bool selection = edit.hasSelectedText();
  const bool writable = !edit.isReadOnly();
  auto add = [&](UINT textId, bool enabled, auto run) {
    QAction* action = menu->addAction(zui::loadString(textId));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, &edit, [&edit, run] { run(edit); });
  };
  add(IDS_EDIT_UNDO, writable && edit.isUndoAvailable(), [](Edit& e) { e.undo(); });
  menu->addSeparator();
  add(IDS_EDIT_CUT, writable && selection, [](Edit& e) { e.cut(); });
  add(IDS_EDIT_COPY, selection, [](Edit& e) { e.copy(); });
  add(IDS_EDIT_PASTE, writable && !CXPEdit::GetClipboardText().isEmpty(), [](Edit& e) { e.paste(); });
  add(IDS_EDIT_CLEAR, writable && selection, [](Edit& e) { e.del(); });
  menu->addSeparator();
  add(IDS_EDIT_SELECT_ALL, !edit.text().isEmpty(), [](Edit& e) { e.selectAll(); });
  return menu;
}

// The range [start, end) clamped to the text; end -1 means to the end.
inline void ClampRange(int length, int& start, int& end) {
  start = std::clamp(start, 0, length);
  end = end < 0 ? length : std::clamp(end, start, length);
}

} // namespace edittext
