#pragma once
// The record behind an item of the program's lists and trees: its text (the
// key for searches), check value and flags. Source, section, synonym and
// alarm lists derive their item records from it.
#include "uikit/WinDefs.h"

#include <QString>

class CItemData {
 public:
  static constexpr DWORD kFlagEnabled = 0x2;   // the item may be checked or selected
  static constexpr DWORD kFlagDeletable = 0x8; // the item may be deleted (tri-state tree)

  CItemData() = default;
  CItemData(QString text, DWORD flags, int check = 0) : m_check(check), m_text(std::move(text)), m_flags(flags) {}
  virtual ~CItemData() = default;

  // 1 when the state changed, 0 when it already was that state.
  int SetCheck(int check) {
    if (m_check == check) return 0;
    m_check = check;
    return 1;
  }
  int GetCheck() const { return m_check; }
  virtual void SetEnabled(bool enabled) { m_flags = enabled ? (m_flags | kFlagEnabled) : (m_flags & ~kFlagEnabled); }
  virtual bool IsEnabled() const { return (m_flags & kFlagEnabled) != 0; }
  const QString& GetText() const { return m_text; }
  void SetText(const QString& text) { m_text = text; }
  DWORD GetFlags() const { return m_flags; }
  void SetFlags(DWORD flags) { m_flags = flags; }

 private:
  int m_check = 0;
  QString m_text;
  DWORD m_flags = 0;
};
