#pragma once
// What a pane's title bar shows: text, colours, height, the collapse-button
// style and the toggle buttons (tabs) at its right. The layout node owns it.
#include "uikit/Archive.h"
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <vector>

struct CFMTitleButton {
  QString text;
  int kind = 2;
  int bitmap = 0;
  int frameId = 0;
  zui::Rect rect;
  int hot = 0;
  int state = 0;
  std::vector<int> frameIds; // further panes opened with this one
  bool enabled = true;
};

class CFMPaneTitleProperties {
 public:
  CFMPaneTitleProperties() { InitTextColor(); }
  virtual ~CFMPaneTitleProperties() = default;

  // Re-reads colours and size from the options; the plain version keeps all.
  virtual bool UpdateFromOptions() { return true; }
  // Stores or loads the shown flag as one byte and returns it.
  virtual bool Serialize(CArchive& ar);

  int m_shown = 1;
  QString m_text;
  QString m_text2;
  int m_collapseStyle = 0;
  int m_secondButton = 0;
  int m_height = 0;
  COLORREF m_bkColor = 0;
  int m_bkColorSet = 0;
  COLORREF m_textColor;
  std::vector<CFMTitleButton> m_buttons;

 protected:
  void InitTextColor();
};

// The program's version: colours from colour options, height from the dialog font.
class CZavTitleProperties : public CFMPaneTitleProperties {
 public:
  CZavTitleProperties(const QString& text, int collapseStyle, int secondButton, int backgroundOption, int textOption,
                      int shown);
  bool UpdateFromOptions() override;

  int m_bkColorOption;
  int m_textColorOption;
  LONG m_measuredFontHeight = 0;
};
