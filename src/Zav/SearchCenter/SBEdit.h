#pragma once
// The edits of the search-term entry, one-line (over CXPEdit) and
// multi-line (over CXPMultiLineEdit), with one implementation for both:
//
// CSBEditT cleans pasted text to one line, turns Ctrl+Space into the
// related-terms command, leaves Enter to its owner (posted to the parent),
// collapses a selection with Left and Right and adds related terms and
// synonyms to the edit menu.
//
// CSBEditExpandedT adds the suggestion box: a typing pause of 300 ms asks
// the box for suggestions, Up and Down move through its list, Tab, Enter and
// a click take an entry over, Escape, Alt keys, Ctrl combinations and the
// loss of the focus close it.
#include "Controls/edits/XPEdit.h"
#include "Controls/edits/XPMultiLineEdit.h"
#include "SearchCenter/SBComboBoxExpanded.h"
#include "uikit/Timers.h"

#include <QPointer>

template <class Edit>
class CSBEditT : public Edit {
 public:
  static constexpr UINT IDS_RELATED_TERMS = 419;
  static constexpr UINT IDS_SYNONYMS = 569;

  explicit CSBEditT(QWidget* parent = nullptr);

  // The clipboard's text made one line replaces the selection (one undo step).
  void PasteNormalized();
  // The edit menu with the two search commands after a separator.
  std::unique_ptr<QMenu> CreateSearchMenu();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void PostToParent(UINT message, WPARAM wParam);

 private:
  bool m_relatedKey = false; // Ctrl+Space became the related-terms command; its key is still down
};

template <class Edit>
class CSBEditExpandedT : public CSBEditT<Edit>, public ISuggestionEdit {
 public:
  static constexpr UINT kTypingTimer = 24;
  static constexpr UINT kTypingPauseMs = 300;

  explicit CSBEditExpandedT(QWidget* parent = nullptr);

  void SetSuggestionBox(CSBComboBoxExpanded* box) { m_box = box; }
  CSBComboBoxExpanded* SuggestionBox() const { return m_box; }
  void CloseSuggestions();
  bool AcceptSuggestion();
  // The typing pause has ended (the timer's work; tests call it).
  void OnTypingTimer();
  bool IsTypingTimerRunning() const { return m_timers.isActive(kTypingTimer); }

  // ----- ISuggestionEdit -----
  QWidget* EditWidget() override { return this; }
  QString EditText() const override { return this->text(); }
  void TakeSuggestion(const QString& text) override;
  bool IsSilenced() const override { return m_silenced; }
  void SetSilenced(bool silenced) override { m_silenced = silenced; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QPointer<CSBComboBoxExpanded> m_box;
  bool m_silenced = false;
  zui::TimerSet m_timers;
};

using CSBEditExpanded = CSBEditExpandedT<CXPEdit>;
using CSBEditExpandedMultiLine = CSBEditExpandedT<CXPMultiLineEdit>;

extern template class CSBEditT<CXPEdit>;
extern template class CSBEditT<CXPMultiLineEdit>;
extern template class CSBEditExpandedT<CXPEdit>;
extern template class CSBEditExpandedT<CXPMultiLineEdit>;
