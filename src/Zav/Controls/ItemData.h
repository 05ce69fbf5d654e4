#pragma once
// The record behind an item of the program's lists and trees: its text (the
// key for searches), check value and flags. Source, section, synonym and
// alarm lists derive their item records from it.
#include "uikit/WinDefs.h"

#include <QString>

class CItemData {
 public:
  static constexpr DWORD kFlagDeletable = 0x8;

  CItemData() = default;
  explicit CItemData(QString text, int check = 0, DWORD flags = 0) : m_text(std::move(text)), m_check(check), m_flags(flags) {}
  virtual ~CItemData() = default;

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  const QString& GetText() const { return m_text; }
  int GetCheck() const { return m_check; }
  void SetCheck(int check) { m_check = check; }
  DWORD GetFlags() const { return m_flags; }

 private:
  QString m_text;
  int m_check = 0;
  DWORD m_flags = 0;
  bool m_enabled = true;
};
