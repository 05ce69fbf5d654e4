#pragma once
// Plain colours for the visualisation tab tests' screens: back white, text
// black, lines dark, bars blue.
#include "SearchPanes/VisualisationControlDlg.h"

inline VisAppearance PlainVisualisationAppearance() {
  VisAppearance a;
  a.tabBack = a.viewBack = a.selBack = a.fillNoFocus = RGB(255, 255, 255);
  a.text = RGB(0, 0, 0);
  a.line = RGB(40, 70, 120);
  a.fill = RGB(120, 160, 210);
  a.solid = RGB(0, 80, 160);
  a.hillBase = RGB(120, 160, 210);
  a.hillPeak = RGB(255, 255, 255);
  return a;
}
