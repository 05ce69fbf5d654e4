#pragma once
// The display-mode page: whether each hit list keeps the display mode used
// last, and otherwise the display mode (titles, film, gallery) each search
// area opens with. The modes are written only by a page that was shown, and
// only while "keep the last used" is off.
#include "Options/OptionPageBase.h"

#include <QStringList>

class COptTrefferlisteDisplay : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT { IDC_STORE_LAST = 1434, IDC_GROUP = 1741, IDC_INBOX_LABEL = 1742, IDC_LABEL_BASE = 11400 };
  // The combos of areas 0, 1, 4, 5, 3, 6.
  static constexpr int kAreas[6] = {0, 1, 4, 5, 3, 6};
  static constexpr UINT kCombos[6] = {1435, 1431, 1433, 1436, 1437, 1438};
  explicit COptTrefferlisteDisplay(const COptionsContext& context);

  // The entry of a display mode (1 titles, 2 film, 4 gallery; others titles) and back.
  static int ModeIndex(DWORD mode);
  DWORD ModeOfText(const QString& text) const;

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;
  void UpdateEnabling() override;

 private:
  QStringList m_texts; // titles, film, gallery
  bool m_inbox = false;
  int m_storeLast = 1;
};
