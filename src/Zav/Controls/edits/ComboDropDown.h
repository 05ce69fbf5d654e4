#pragma once
// The combo box that takes e-mail addresses and recipients, several of them
// separated by ";". Its owner fills a drop-down list with candidates (each
// row's kind, 0 to 4, in its data); the combo box moves through that list
// with the keys, writes a chosen candidate into the entry at the caret, and
// on Ctrl+U asks its parent to resolve the entry at the caret.
#include "Controls/edits/ListCtrlHighlight.h"

#include <QComboBox>
#include <QPointer>

// Ask the parent for the kind of an entry (wParam: const QString*, lParam:
// int* preset to 4) and for its resolved text (wParam: const QString*,
// lParam: QString*).
constexpr UINT WM_DROPDOWN_ENTRY_KIND = 0xA298;
constexpr UINT WM_DROPDOWN_RESOLVE = 0xA28A;
// The role of a drop-down row's kind.
constexpr int kDropDownKindRole = Qt::UserRole + 7;

class CComboDropDown : public QComboBox {
  Q_OBJECT
 public:
  explicit CComboDropDown(QWidget* parent = nullptr);

  // The entry between the ";" around the caret, trimmed.
  static QString GetEntryAtCaret(const QString& text, int caret);
  // The text with that entry replaced; caret goes to the end of the new
  // entry, or to the end when "; " was appended after the last entry.
  static QString ReplaceEntryAtCaret(const QString& text, int& caret, const QString& entry);

  bool AcceptSelection(int selectionStart, int selectionEnd);
  // True when the list should close.
  bool ResolveEntry(int selectionStart, int selectionEnd);

  QPointer<CListCtrlHighlight> m_list;
  bool m_severalEntries = false;
  bool m_openedByRequest = false;
  bool m_directMode = false;

  void showPopup() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool HandleKey(QKeyEvent* key);
  bool HandleWheel(QWheelEvent* wheel);
  int RowKind(int row) const;
  void SetEntryText(const QString& text, int caret);
  void NotifyChanged();
  int Caret() const;
};
