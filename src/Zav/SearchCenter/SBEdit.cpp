/*
 * Turns keys, pastes and menu choices in the search edits into changes of the text, commands
 * posted to the parent or moves in the suggestion list. A key press passes event() first, where
 * Ctrl+Space, paste and, with the list open, Tab are caught, and then keyPressEvent(); at both
 * stages CSBEditExpandedT sees it before CSBEditT, and CSBEditT before the wrapped edit. Typing
 * starts a timer whose end posts ID_SB_TYPING_PAUSE to the box, and a chosen entry comes back
 * through TakeSuggestion(). With no box set, keys go straight on to CSBEditT.
 */
#include "SearchCenter/SBEdit.h"

#include "SearchCenter/SearchBoxMessages.h"
#include "SearchCenter/SuggestionText.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

// The keys that do not type: Ctrl combinations, and the window system's
// codes below 47 (Backspace, Tab, Enter, Escape, Space, the cursor and
// editing keys, the modifiers) and F1 to F22.
bool IsControlKey(const QKeyEvent& key) {
  if (key.modifiers() & Qt::ControlModifier) return true;
  switch (key.key()) {
    case Qt::Key_Backspace: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Clear: case Qt::Key_Return:
    case Qt::Key_Enter: case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_Pause: case Qt::Key_CapsLock: case Qt::Key_Escape: case Qt::Key_Space: case Qt::Key_PageUp:
    case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Left: case Qt::Key_Up:
    case Qt::Key_Right: case Qt::Key_Down: case Qt::Key_Select: case Qt::Key_Print: case Qt::Key_Execute:
    case Qt::Key_Insert: case Qt::Key_Delete:
      return true;
    default:
      return key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F22;
  }
}

// Qt reports the main key as Key_Return and the one on the number pad as Key_Enter; both count.
bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

} // namespace

// ----- CSBEditT -----

template <class Edit>
CSBEditT<Edit>::CSBEditT(QWidget* parent) : Edit(parent) {}

template <class Edit>
void CSBEditT<Edit>::PostToParent(UINT message, WPARAM wParam) {
  // An edit without a parent drops the command.
  if (QWidget* parent = this->parentWidget()) zui::postAppMessage(parent, message, wParam);
}

template <class Edit>
void CSBEditT<Edit>::PasteNormalized() {
  if (this->isReadOnly()) return;
  const QString text = NormalizeSearchText(CXPEdit::GetClipboardText());
  // When nothing is left after the cleaning, a selection is still replaced, so it is deleted;
  // without a selection the text stays untouched.
  if (!text.isEmpty() || this->hasSelectedText()) this->insert(text);
}

template <class Edit>
std::unique_ptr<QMenu> CSBEditT<Edit>::CreateSearchMenu() {
  std::unique_ptr<QMenu> menu = this->CreateContextMenu();
  // Paste cleans the text here as the keys do.
  QAction* paste = menu->actions().value(4);
  // Paste is found by its position, the fifth action of the menu that CreateContextMenu() builds,
  // so a change of that menu's order must be followed here. value() gives null for a shorter menu.
  if (paste) {
    // The connections made by the base menu must go first, or one click would paste twice, once
    // uncleaned.
    QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
    QObject::connect(paste, &QAction::triggered, this, [this] { PasteNormalized(); });
  }
  menu->addSeparator();
  // The lookups of the word at the caret; there is none in an empty edit.
  const bool text = !this->text().isEmpty();
  QAction* related = menu->addAction(zui::loadString(IDS_RELATED_TERMS));
  related->setEnabled(text);
  QObject::connect(related, &QAction::triggered, this, [this] { PostToParent(WM_COMMAND, ID_SB_RELATED_TERMS); });
  QAction* synonyms = menu->addAction(zui::loadString(IDS_SYNONYMS));
  synonyms->setEnabled(text);
  QObject::connect(synonyms, &QAction::triggered, this, [this] { PostToParent(WM_COMMAND, ID_SB_SYNONYMS); });
  return menu;
}

template <class Edit>
bool CSBEditT<Edit>::event(QEvent* event) {
  if (event->type() == QEvent::KeyRelease && m_relatedKey) m_relatedKey = false;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier) && this->hasFocus()) {
      m_relatedKey = true;
      PostToParent(WM_COMMAND, ID_SB_RELATED_TERMS);
      return true; // no blank is typed
    }
    m_relatedKey = false;
    // Caught before Edit::event() so that the wrapped edit's own paste, which knows nothing of the
    // cleaning, does not see the key.
    if (key->matches(QKeySequence::Paste)) {
      PasteNormalized();
      return true;
    }
  }
  return Edit::event(event);
}

template <class Edit>
void CSBEditT<Edit>::keyPressEvent(QKeyEvent* key) {
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Insert) return;
  if (IsEnter(*key)) {
    PostToParent(WM_KEYDOWN, VK_RETURN); // the owner decides what Enter does
    return;
  }
  const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
  if (plain && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && this->hasSelectedText()) {
    // The target is read before deselect(), which clears the range. With characters 3 to 7
    // selected, Left puts the caret at 3 and Right at 7.
    const int to = key->key() == Qt::Key_Left ? this->selectionStart() : this->selectionEnd();
    this->deselect();
    this->setCursorPosition(to);
    return;
  }
  Edit::keyPressEvent(key);
}

template <class Edit>
void CSBEditT<Edit>::focusOutEvent(QFocusEvent* event) {
  Edit::focusOutEvent(event);
  m_relatedKey = false;
}

template <class Edit>
void CSBEditT<Edit>::contextMenuEvent(QContextMenuEvent* event) {
  this->setFocus(Qt::OtherFocusReason);
  QPoint at = event->globalPos();
  // A menu opened by the keyboard has no useful mouse position, so it appears just beside the
  // caret.
  if (event->reason() == QContextMenuEvent::Keyboard) at = this->GetCaretScreenPos() + QPoint(2, 6);
  // The temporary unique_ptr lives until exec() returns, so the menu is deleted only after it has
  // closed.
  CreateSearchMenu()->exec(at);
}

// ----- CSBEditExpandedT -----

template <class Edit>
CSBEditExpandedT<Edit>::CSBEditExpandedT(QWidget* parent)
    : CSBEditT<Edit>(parent), m_timers(this, [this](UINT id) {
        if (id == kTypingTimer) OnTypingTimer();
      }) {}

template <class Edit>
void CSBEditExpandedT<Edit>::CloseSuggestions() {
  // m_box is a QPointer: the null check covers a box that has been deleted as well as one that was
  // never set.
  if (m_box) m_box->CloseList();
}

template <class Edit>
bool CSBEditExpandedT<Edit>::AcceptSuggestion() {
  return m_box && m_box->AcceptSuggestion();
}

template <class Edit>
void CSBEditExpandedT<Edit>::TakeSuggestion(const QString& text) {
  this->setText(text);
  // The caret is set after the text, since its position is counted in the new text.
  this->setCursorPosition(static_cast<int>(text.size()));
  this->setFocus(Qt::OtherFocusReason);
}

template <class Edit>
void CSBEditExpandedT<Edit>::OnTypingTimer() {
  // Stopped first, so one pause in typing posts one request; the next key starts the timer again.
  m_timers.KillTimer(kTypingTimer);
  if (!m_silenced && m_box) zui::postAppMessage(m_box.data(), WM_COMMAND, ID_SB_TYPING_PAUSE);
}

template <class Edit>
bool CSBEditExpandedT<Edit>::event(QEvent* event) {
  // Tab never reaches keyPressEvent: with the list open it takes the
  // selected entry over; it moves the focus on only when none was taken.
  if (event->type() == QEvent::KeyPress && m_box && m_box->IsListOpen()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // Must run before CloseList(), because a closed list has no entry to hand over.
      const bool taken = m_box->AcceptSuggestion();
      m_box->CloseList();
      if (taken) return true;
    }
  }
  return CSBEditT<Edit>::event(event);
}

template <class Edit>
void CSBEditExpandedT<Edit>::keyPressEvent(QKeyEvent* key) {
  if (!m_box) {
    CSBEditT<Edit>::keyPressEvent(key);
    return;
  }
  if (key->modifiers() & Qt::AltModifier) { // Alt keys close the list; Alt+Enter is Enter
    m_box->CloseList();
    CSBEditT<Edit>::keyPressEvent(key);
    return;
  }
  // Read before a Ctrl combination closes the list below, so it holds the state the key press
  // found.
  const bool listOpen = m_box->IsListOpen();
  const bool control = IsControlKey(*key);
  if (key->modifiers() & Qt::ControlModifier) m_box->CloseList();
  // Enter skips this block, leaving silence and list as they are: the owner gets the posted key
  // and can still take over the selected entry with CommitSuggestion(). Another key ends the
  // silence, so suggestions can come again.
  if (!IsEnter(*key)) {
    m_silenced = false;
    switch (key->key()) {
      case Qt::Key_Escape: m_box->CloseList(); break;
      case Qt::Key_Up:
        if (listOpen) {
          m_box->MoveSelection(-1);
          return;
        }
        break;
      case Qt::Key_Down:
        if (listOpen) {
          m_box->MoveSelection(+1);
          return;
        }
        // Down with the list closed asks for suggestions without typing: the old entries are
        // dropped and the timer is started as after a typed letter.
        m_box->Empty();
        CSBEditT<Edit>::keyPressEvent(key);
        m_timers.SetTimer(kTypingTimer, kTypingPauseMs);
        return;
      default: break;
    }
  }
  CSBEditT<Edit>::keyPressEvent(key);
  // Backspace is the one control key that starts the pause, as it changes the text to be expanded.
  // A letter starts it too, while Home or Space leaves the timer alone.
  if (!control || key->key() == Qt::Key_Backspace) m_timers.SetTimer(kTypingTimer, kTypingPauseMs);
}

template <class Edit>
void CSBEditExpandedT<Edit>::focusOutEvent(QFocusEvent* event) {
  if (m_box) {
    m_box->CloseList();
    // AcceptSuggestion() needs an open list and a selection; both are gone once the focus has
    // left.
    m_box->SetCurSel(-1);
  }
  CSBEditT<Edit>::focusOutEvent(event);
}

// The template bodies are visible only here and the header declares these instantiations extern,
// so a further edit type needs its lines in both places or fails to link.
template class CSBEditT<CXPEdit>;
template class CSBEditT<CXPMultiLineEdit>;
template class CSBEditExpandedT<CXPEdit>;
template class CSBEditExpandedT<CXPMultiLineEdit>;
