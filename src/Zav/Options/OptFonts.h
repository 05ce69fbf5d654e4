#pragma once
// The fonts page: nine elements (hit-list header, title and preview, the
// article table's information and title, the article view's rich text and
// fixed width, the visualisation, desktop alerts), each with a screen and a
// printer font; face, size, bold, italic and underline of the selected one
// with a sample. The fixed-width article font offers fixed-pitch faces only;
// the screen fonts of the article view are never italic or underlined.
#include "Options/OptionPageBase.h"
#include "uikit/Font.h"

#include <functional>
#include <utility>
#include <vector>

class QFontComboBox;
class QListWidget;

class COptFonts : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_SCREEN_LABEL = 11260, IDC_SCREEN = 1260, IDC_PRINTER_LABEL = 1484, IDC_PRINTER = 1268, IDC_SAME = 1239,
    IDC_FACE_LABEL = 11262, IDC_FACE = 1262, IDC_SIZE_LABEL = 11263, IDC_SIZE = 1263, IDC_BOLD = 1264,
    IDC_ITALIC = 1265, IDC_UNDERLINE = 1267, IDC_SAMPLE = 1261,
  };
  struct Element {
    LOGFONT font;
    UINT nameId;
    int fontId;
  };
  explicit COptFonts(const COptionsContext& context);

  // Which fonts a page of this kind edits and where they live.
  struct Variant {
    std::vector<std::pair<UINT, int>> elements; // name string, font id
    int fixedWidthFont = 0;                     // offers fixed-pitch faces only
    int richTextFont = 0;                       // with the fixed one: never italic or underlined on screen
    std::function<LOGFONT(int fontId, bool printer, bool defaultsOnly)> read;
    std::function<void(const LOGFONT& font, int fontId, bool printer)> write;
    std::function<int(bool defaultsOnly)> readSame;
    std::function<void(int same)> writeSame;
  };
  COptFonts(const COptionsContext& context, const zui::DialogTemplate& dlg, Variant variant);
  // The page's template under another dialog id and caption.
  static zui::DialogTemplate Template(UINT dialogId, UINT captionId);

  QListWidget* ScreenList() const;
  QListWidget* PrinterList() const;
  QFontComboBox* FaceCombo() const;
  // Makes that list the active one (as its focus does) and selects the element.
  void SelectElement(bool printer, int index);
  const Element& ElementAt(bool printer, int index) const { return (printer ? m_printer : m_screen)[index]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;
  void UpdateEnabling() override;

 private:
  void Activate(bool printer);
  Element* Current();
  void ShowElement();
  void ReadBack();
  Variant m_variant;
  std::vector<Element> m_screen, m_printer;
  bool m_printerActive = false;
  bool m_showing = false;
  int m_same = 1;
};
