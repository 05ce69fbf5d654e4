#pragma once
// The frame manager's look: borders, splitter bars, title backgrounds, the
// title buttons with their glyphs, captions and tab texts. One theme object is
// current for the whole process, selected by number.
#include "uikit/Dc.h"
#include "uikit/Font.h"

#include <QFont>
#include <QString>

class CFMTheme {
 public:
  virtual ~CFMTheme() = default;
  virtual void DrawBorder(zui::Dc& dc, const zui::Rect& rect) = 0;
  virtual void DrawSplitterBar(zui::Dc& dc, int orientation, const zui::Rect& rect, bool movable) = 0;
  virtual void DrawTitleBackground(zui::Dc& dc, const zui::Rect& rect, bool useGiven, COLORREF colour) = 0;
  virtual zui::Rect GetStateButtonRect(zui::Dc& dc, const zui::Rect& title, int shown, int orientation, int paneIndex,
                                       int paneState) = 0;
  virtual zui::Rect GetMaximizeButtonRect(zui::Dc& dc, const zui::Rect& title, int shown, int maximised) = 0;
  // Each returns the area that is left (right of the button, left of the
  // maximise button, right of the text).
  virtual zui::Rect DrawStateButton(zui::Dc& dc, const zui::Rect& area, int glyph, bool enabled, int orientation,
                                    int paneIndex, int paneState, bool hover) = 0;
  virtual zui::Rect DrawTabGlyph(zui::Dc& dc, const zui::Rect& area, int glyph, bool enabled, int orientation,
                                 int paneIndex, int state, bool hover, bool alignTop) = 0;
  virtual zui::Rect DrawMaximizeButton(zui::Dc& dc, const zui::Rect& area, int shown, bool enabled, int maximised,
                                       bool hover) = 0;
  virtual zui::Rect DrawCaption(zui::Dc& dc, const zui::Rect& area, const QString& text, COLORREF textColour,
                                int paneState, bool& cut) = 0;
  virtual zui::Rect DrawTabText(zui::Dc& dc, const zui::Rect& area, const QString& text, COLORREF textColour,
                                bool firstFont, bool& cut) = 0;
  virtual void DrawBottomLine(zui::Dc& dc, const zui::Rect& rect, COLORREF colour) = 0;
  virtual bool RefreshFromSettings() = 0;

  int GetNumber() const { return m_number; }
  void SetNumber(int number) { m_number = number; }

 private:
  int m_number = 0;
};

// The shared implementation of every theme.
class CFrameMgrBaseTheme : public CFMTheme {
 public:
  CFrameMgrBaseTheme();

  void DrawBorder(zui::Dc& dc, const zui::Rect& rect) override;
  void DrawSplitterBar(zui::Dc& dc, int orientation, const zui::Rect& rect, bool movable) override;
  void DrawTitleBackground(zui::Dc& dc, const zui::Rect& rect, bool useGiven, COLORREF colour) override;
  zui::Rect GetStateButtonRect(zui::Dc& dc, const zui::Rect& title, int shown, int orientation, int paneIndex,
                               int paneState) override;
  zui::Rect GetMaximizeButtonRect(zui::Dc& dc, const zui::Rect& title, int shown, int maximised) override;
  zui::Rect DrawStateButton(zui::Dc& dc, const zui::Rect& area, int glyph, bool enabled, int orientation,
                            int paneIndex, int paneState, bool hover) override;
  zui::Rect DrawTabGlyph(zui::Dc& dc, const zui::Rect& area, int glyph, bool enabled, int orientation, int paneIndex,
                         int state, bool hover, bool alignTop) override;
  zui::Rect DrawMaximizeButton(zui::Dc& dc, const zui::Rect& area, int shown, bool enabled, int maximised,
                               bool hover) override;
  zui::Rect DrawCaption(zui::Dc& dc, const zui::Rect& area, const QString& text, COLORREF textColour, int paneState,
                        bool& cut) override;
  zui::Rect DrawTabText(zui::Dc& dc, const zui::Rect& area, const QString& text, COLORREF textColour, bool firstFont,
                        bool& cut) override;
  void DrawBottomLine(zui::Dc& dc, const zui::Rect& rect, COLORREF colour) override;
  bool RefreshFromSettings() override;

  // First: the LOGFONT with weight 700 when bold; second: unchanged.
  void SetTitleFonts(const LOGFONT& font, bool bold);
  COLORREF GetBarColor() const { return m_barColor; }
  COLORREF GetEdgeColor() const { return m_edgeColor; }
  const LOGFONT& GetTitleFont(bool first) const { return first ? m_titleFont1 : m_titleFont2; }
  const LOGFONT& GetTabFont(bool first) const { return first ? m_tabFont1 : m_tabFont2; }
  bool HasTabFonts() const { return m_tabFontsMade; }

  // The side of both title buttons for a title of height h.
  static int ButtonSide(int h) { return 2 * ((h - 5) / 2) + 1; }
  // The panel colour of the look (the title background without a given colour).
  virtual COLORREF PanelColor() const;

 protected:
  void SetColors(COLORREF bar, COLORREF edge) { m_barColor = bar; m_edgeColor = edge; }
  // Paints the square in the button colours and returns the glyph colour.
  COLORREF FillButton(zui::Dc& dc, const zui::Rect& square, bool enabled, bool hover);
  void DrawGlyph(zui::Dc& dc, const zui::Rect& square, int glyph, int orientation, int paneIndex, int state,
                 COLORREF colour);
  zui::Rect DrawText(zui::Dc& dc, const zui::Rect& area, const QString& text, COLORREF colour, const QFont* font,
                     bool& cut);

  LOGFONT m_titleFont1, m_titleFont2;
  QFont m_titleQFont1, m_titleQFont2;
  COLORREF m_barColor;
  COLORREF m_edgeColor;
  LOGFONT m_tabFont1, m_tabFont2;
  QFont m_tabQFont1, m_tabQFont2;
  bool m_tabFontsMade = false;
};

class CFrameMgrDefaultTheme : public CFrameMgrBaseTheme {};

class CFrameMgrOffice2003Theme : public CFrameMgrBaseTheme {
 public:
  void DrawTitleBackground(zui::Dc& dc, const zui::Rect& rect, bool useGiven, COLORREF colour) override;
  zui::Rect DrawStateButton(zui::Dc& dc, const zui::Rect& area, int glyph, bool enabled, int orientation,
                            int paneIndex, int paneState, bool hover) override;
  COLORREF PanelColor() const override;
};

class CFMStartupTheme : public CFrameMgrDefaultTheme {
 public:
  explicit CFMStartupTheme(COLORREF colour = RGB(249, 249, 247));
  void DrawBorder(zui::Dc& dc, const zui::Rect& rect) override;
  bool RefreshFromSettings() override { return true; }
};

class CFMStartupThemeGrey : public CFMStartupTheme {
 public:
  CFMStartupThemeGrey() : CFMStartupTheme(RGB(239, 238, 234)) {}
};

// The current theme: null before the first selection.
CFMTheme* FMGetTheme();
// Makes the theme of that number current unless it already is.
void FMSelectTheme(int number);
void FMDestroyTheme();

// c moved permille/1000 of the way towards target, per channel.
COLORREF FMBlendColor(COLORREF c, COLORREF target, int permille);
