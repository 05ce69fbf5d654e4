#pragma once
// The start page: the interface language (a change asks for a new login and
// applies after it), the search area opened first, the printer used, and
// whether the program writes its log file.
#include "Options/OptionPageBase.h"

class COptStart : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_LANGUAGE = 1350, IDC_AREA = 1353, IDC_PRINTER = 1355, IDC_WRITELOG = 1356,
    IDC_LANGUAGE_LABEL = 11350, IDC_AREA_LABEL = 11353, IDC_PRINTER_LABEL = 11355,
  };
  // The language ids of the list, in its order: German, English, Italian, French.
  static constexpr int kLanguages[] = {7, 9, 16, 12};
  explicit COptStart(const COptionsContext& context);

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;

 private:
  int m_currentLanguage = 0;
  int m_language = 0;       // the selected entry's id (0: none)
  int m_area = 7;           // 7: the search used last
  int m_printer = 1, m_loadedPrinter = 1;
  int m_writeLog = 0;
};
