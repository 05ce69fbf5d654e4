#pragma once
// The colours page: the selected and inactive selected rows, odd and even
// lines and the two priority texts, each shown in a sample, and the sixteen
// custom colours of the colour dialog. A colour equal to its default is not
// stored.
#include "Options/OptionPageBase.h"

#include <array>
#include <functional>
#include <optional>

class COptColors : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_SEL = 1231, IDC_SEL_TEXT = 1233, IDC_SEL_BG = 1220, IDC_INACTIVE = 1232, IDC_INACTIVE_TEXT = 1234,
    IDC_INACTIVE_BG = 1235, IDC_ODD = 1228, IDC_ODD_BG = 1230, IDC_EVEN = 1225, IDC_EVEN_BG = 1221,
    IDC_PRIO12 = 1226, IDC_PRIO12_TEXT = 1222, IDC_PRIO34 = 1227, IDC_PRIO34_TEXT = 1223,
  };
  using CustomColors = std::array<COLORREF, 16>;
  // Asks for a colour starting from `initial`, with the page's custom colours in and out; none when cancelled.
  using Chooser = std::function<std::optional<COLORREF>(COLORREF initial, CustomColors& custom, QWidget* parent)>;
  // The colour dialog of the desktop (its custom colours are the process's: they are put back after).
  static std::optional<COLORREF> ChooseWithDialog(COLORREF initial, CustomColors& custom, QWidget* parent);

  explicit COptColors(const COptionsContext& context, Chooser chooser = ChooseWithDialog);

  // The colour of a button's option as the page holds it.
  COLORREF Colour(int option) const;
  const CustomColors& Custom() const { return m_custom; }
  // The sample's text and background as painted.
  std::pair<COLORREF, COLORREF> SampleColours(UINT sample) const;

 protected:
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override {}
  bool Write() override;

 private:
  void Pick(UINT button);
  Chooser m_chooser;
  CustomColors m_custom{};
  std::array<COLORREF, 8> m_colours{}; // options 2, 1, 52, 50, 12, 11, 17, 16
  COLORREF m_fore = 0;                 // colour 0, the odd and even samples' text
};
