#pragma once
// Edits of a date (dd.mm.yyyy) and a time of day (hh:mm) that are typed
// field by field without ever breaking the pattern: a click selects a
// field, the arrow keys and Tab walk the fields (Tab leaves from the last),
// Up and Down count the field, digits beyond a field's limit are refused and
// a complete field moves on. The owner learns of typing through the edit's
// own focus changes; the edits send nothing of their own.
#include "Controls/edits/XPEdit.h"
#include "SearchControls/DateTimeFields.h"
#include "platform/AfxTime.h"

class CDateTimeEdit : public CXPEdit {
  Q_OBJECT
 public:
  CDateTimeEdit(QChar separator, bool threeFields, QWidget* parent = nullptr);

  // Counts the field under the caret (nothing here).
  virtual void SpinField(bool up) { (void)up; }
  // Selects [start, end) (end -1: to the end) and remembers it; the pairs that
  // mean "everything" (-1 or INT_MAX) are ignored.
  void SetSel(int start, int end);
  // Moves to the field before or after the caret's; with tab the focus
  // leaves the control from its first or last field.
  void SelectAdjacentField(bool backwards, bool tab);
  int RememberedSelStart() const { return m_nSelStart; }
  int RememberedSelEnd() const { return m_nSelEnd; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void ApplyRememberedSelection();

  const DateTimeFieldRules m_rules;

 private:
  void SelectFieldAtCaret();
  int SelectionStart() const;
  int SelectionEnd() const;

  int m_nSelStart = -1;
  int m_nSelEnd = -1;
};

class CDateEdit : public CDateTimeEdit {
  Q_OBJECT
 public:
  explicit CDateEdit(QWidget* parent = nullptr) : CDateTimeEdit(QChar(u'.'), true, parent) {}
  void SetDate(const COleDateTime& value);
  // The typed date with the time of day dt held; invalid when the text names none.
  void GetDate(COleDateTime& dt);
  void SpinField(bool up) override;

  int m_nYear = 2000, m_nMonth = 1, m_nDay = 1;
};

class CTimeEdit : public CDateTimeEdit {
  Q_OBJECT
 public:
  explicit CTimeEdit(QWidget* parent = nullptr) : CDateTimeEdit(QChar(u':'), false, parent) {}
  void SetTime(const COleDateTime& value);
  // The date dt held with the typed time (invalid for 24:00).
  void GetTime(COleDateTime& dt);
  void SpinField(bool up) override;

  int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
};
