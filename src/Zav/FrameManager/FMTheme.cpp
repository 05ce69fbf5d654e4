#include "FrameManager/FMTheme.h"

#include "FrameManager/FrameServices.h"
#include "uikit/Color.h"

#include <QApplication>
#include <QFontMetrics>

#include <memory>

namespace {

std::unique_ptr<CFMTheme> g_theme;

LOGFONT WithWeight(LOGFONT lf, LONG weight) {
  lf.lfWeight = weight;
  return lf;
}

// The look's own colours (there is no command-bar kit to take them from).
constexpr COLORREF kOffice2003Title = RGB(221, 236, 254);
constexpr COLORREF kGripperLight = RGB(255, 255, 255);
constexpr COLORREF kGripperShadow = RGB(39, 65, 118);

void DrawWindowGlyph(zui::Dc& dc, const zui::Rect& r, COLORREF colour) {
  dc.FillSolidRect(zui::Rect(r.left, r.top, r.right, r.top + 2), colour);
  dc.FillSolidRect(zui::Rect(r.right - 1, r.top, r.right, r.bottom), colour);
  dc.FillSolidRect(zui::Rect(r.left, r.bottom - 1, r.right, r.bottom), colour);
  dc.FillSolidRect(zui::Rect(r.left, r.top, r.left + 1, r.bottom), colour);
}

} // namespace

COLORREF FMBlendColor(COLORREF c, COLORREF target, int permille) {
  auto mix = [&](int a, int b) { return a + (b - a) * permille / 1000; };
  return RGB(mix(GetRValue(c), GetRValue(target)), mix(GetGValue(c), GetGValue(target)),
             mix(GetBValue(c), GetBValue(target)));
}

CFrameMgrBaseTheme::CFrameMgrBaseTheme() : m_barColor(RGB(220, 220, 220)), m_edgeColor(RGB(200, 200, 200)) {
  SetTitleFonts(WithWeight(zui::fromQFont(QApplication::font()), FW_NORMAL), true);
}

void CFrameMgrBaseTheme::SetTitleFonts(const LOGFONT& font, bool bold) {
  LOGFONT first = bold ? WithWeight(font, FW_BOLD) : font;
  if (!(first == m_titleFont1) || m_titleQFont1 == QFont()) m_titleQFont1 = zui::toQFont(first);
  if (!(font == m_titleFont2) || m_titleQFont2 == QFont()) m_titleQFont2 = zui::toQFont(font);
  m_titleFont1 = first;
  m_titleFont2 = font;
}

bool CFrameMgrBaseTheme::RefreshFromSettings() {
  IFrameServices& settings = FrameServices();
  const bool bold = settings.GetBool(kOptionTitleTextBoldWhenMax);
  const LOGFONT lf = settings.GetFont(kFontTitleText);
  SetTitleFonts(lf, bold);
  LOGFONT tab = WithWeight(lf, FW_NORMAL);
  tab.lfHeight += 1;
  if (!m_tabFontsMade || !(tab == m_tabFont1)) m_tabQFont1 = m_tabQFont2 = zui::toQFont(tab);
  m_tabFont1 = m_tabFont2 = tab;
  m_tabFontsMade = true;
  m_barColor = settings.GetColor(kColorFrmMgrSplitter);
  m_edgeColor = settings.GetColor(kColorFrmMgrEdge);
  return true;
}

void CFrameMgrBaseTheme::DrawBorder(zui::Dc& dc, const zui::Rect& rect) { dc.FrameRect(rect, m_edgeColor); }

void CFrameMgrBaseTheme::DrawSplitterBar(zui::Dc& dc, int, const zui::Rect& rect, bool) {
  if (!rect.IsRectEmpty()) dc.FillSolidRect(rect, m_barColor);
}

COLORREF CFrameMgrBaseTheme::PanelColor() const { return zui::GetSysColor(zui::COLOR_BTNFACE); }

void CFrameMgrBaseTheme::DrawTitleBackground(zui::Dc& dc, const zui::Rect& rect, bool useGiven, COLORREF colour) {
  if (rect.IsRectEmpty()) return;
  const COLORREF fill = useGiven ? colour : PanelColor();
  dc.FillSolidRect(rect, fill);
  dc.SetBkColor(fill);
}

zui::Rect CFrameMgrBaseTheme::GetStateButtonRect(zui::Dc&, const zui::Rect& title, int, int, int, int) {
  if (title.IsRectEmpty()) return {};
  const int h = title.Height(), s = ButtonSide(h);
  const int bottom = title.top + (s + h) / 2;
  return zui::Rect(title.left + 2, bottom - s, title.left + 2 + s, bottom);
}

zui::Rect CFrameMgrBaseTheme::GetMaximizeButtonRect(zui::Dc&, const zui::Rect& title, int shown, int) {
  if (title.IsRectEmpty() || !shown) return {};
  const int h = title.Height(), s = ButtonSide(h);
  const int bottom = title.top + (s + h) / 2;
  return zui::Rect(title.right - 2 - s, bottom - s, title.right - 2, bottom);
}

COLORREF CFrameMgrBaseTheme::FillButton(zui::Dc& dc, const zui::Rect& square, bool enabled, bool hover) {
  COLORREF fill, glyph;
  if (hover) {
    fill = RGB(255, 227, 176);
    glyph = RGB(126, 127, 127);
  } else if (enabled) {
    fill = RGB(127, 127, 127);
    glyph = RGB(219, 219, 219);
  } else {
    // A faint button on the title's background, its glyph a little darker.
    fill = FMBlendColor(RGB(127, 127, 127), dc.GetBkColor(), 900);
    glyph = FMBlendColor(fill, RGB(0, 0, 0), 100);
  }
  const COLORREF bk = dc.GetBkColor();
  dc.FillSolidRect(square, fill);
  dc.SetBkColor(bk);
  if (hover) {
    zui::Rect frame = square;
    frame.InflateRect(1, 1);
    dc.FrameRect(frame, RGB(10, 36, 106));
  }
  return glyph;
}

void CFrameMgrBaseTheme::DrawGlyph(zui::Dc& dc, const zui::Rect& sq, int glyph, int orientation, int paneIndex,
                                   int state, COLORREF colour) {
  if (glyph == 0) return;
  const int k = sq.Width() / 2 - 2;
  const int c = sq.left + sq.Width() / 2, m = sq.top + sq.Height() / 2;
  dc.SelectPen(PS_SOLID, 3, colour);
  auto line = [&](int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
  };
  if (glyph == 2) {
    const bool towardsFirst = (paneIndex == 0 && state == 1) || (paneIndex == 1 && state == 0);
    if (orientation == 0) {
      const int ax = towardsFirst ? sq.left + 4 : sq.right - 5;
      const int ex = towardsFirst ? ax + k : ax - k;
      line(ex, m - k, ax, m);
      line(ax, m, ex, m + k);
    } else {
      const int ay = towardsFirst ? sq.top + 4 : sq.bottom - 5;
      const int ey = towardsFirst ? ay + k : ay - k;
      line(c - k, ey, c, ay);
      line(c, ay, c + k, ey);
    }
  } else if (glyph == 1) {
    line(c - k, m, c + k, m);
    if (state == 0) line(c, m - k, c, m + k);
  }
}

zui::Rect CFrameMgrBaseTheme::DrawStateButton(zui::Dc& dc, const zui::Rect& area, int glyph, bool enabled,
                                              int orientation, int paneIndex, int paneState, bool hover) {
  const zui::Rect square = GetStateButtonRect(dc, area, 1, orientation, paneIndex, paneState);
  if (area.IsRectEmpty() || square.IsRectEmpty()) return area;
  const COLORREF colour = FillButton(dc, square, enabled, hover);
  DrawGlyph(dc, square, glyph, orientation, paneIndex, paneState, colour);
  zui::Rect rest = area;
  rest.left = square.right + 2;
  return rest;
}

zui::Rect CFrameMgrBaseTheme::DrawTabGlyph(zui::Dc& dc, const zui::Rect& area, int glyph, bool enabled,
                                           int orientation, int paneIndex, int state, bool hover, bool alignTop) {
  zui::Rect square = GetStateButtonRect(dc, area, 1, orientation, paneIndex, state);
  if (area.IsRectEmpty() || square.IsRectEmpty()) return area;
  if (alignTop) square.OffsetRect(0, area.top - square.top);
  square.OffsetRect(0, 1);
  const COLORREF colour = FillButton(dc, square, enabled, hover);
  DrawGlyph(dc, square, glyph, orientation, paneIndex, state, colour);
  zui::Rect rest = area;
  rest.left = square.right + 2;
  return rest;
}

zui::Rect CFrameMgrBaseTheme::DrawMaximizeButton(zui::Dc& dc, const zui::Rect& area, int shown, bool enabled,
                                                 int maximised, bool hover) {
  const zui::Rect square = GetMaximizeButtonRect(dc, area, shown, maximised);
  if (area.IsRectEmpty() || square.IsRectEmpty()) return area;
  const COLORREF before = dc.GetBkColor();
  const COLORREF colour = FillButton(dc, square, enabled, hover);
  zui::Rect inner(square.left + 2, square.top + 2, square.right - 3, square.bottom - 3);
  if (shown == 1 && !inner.IsRectEmpty()) {
    if (!maximised) {
      DrawWindowGlyph(dc, inner, colour);
    } else {
      const int dx = inner.Width() / 3, dy = inner.Height() / 3;
      DrawWindowGlyph(dc, zui::Rect(inner.left + dx, inner.top, inner.right, inner.bottom - dy), colour);
      zui::Rect lower(inner.left, inner.top + dy, inner.right - dx, inner.bottom);
      COLORREF fill = hover ? RGB(255, 227, 176) : enabled ? RGB(127, 127, 127) : FMBlendColor(RGB(127, 127, 127), before, 900);
      dc.FillSolidRect(lower, fill);
      DrawWindowGlyph(dc, lower, colour);
    }
  }
  zui::Rect rest = area;
  rest.right = square.left - 2;
  return rest;
}

zui::Rect CFrameMgrBaseTheme::DrawText(zui::Dc& dc, const zui::Rect& area, const QString& text, COLORREF colour,
                                       const QFont* font, bool& cut) {
  const zui::Rect textRect(area.left + 2, area.top + 1, area.right - 2, area.bottom);
  const int savedMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF savedColour = dc.SetTextColor(colour);
  const QFont savedFont = font ? dc.SelectFont(*font) : dc.GetFont();
  const int width = dc.GetTextExtent(text).cx;
  dc.DrawText(text, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  cut = width > textRect.Width();
  dc.SelectFont(savedFont);
  dc.SetTextColor(savedColour);
  dc.SetBkMode(savedMode);
  zui::Rect rest = textRect;
  rest.left = cut ? textRect.right : area.left + 2 + width + 2;
  return rest;
}

zui::Rect CFrameMgrBaseTheme::DrawCaption(zui::Dc& dc, const zui::Rect& area, const QString& text,
                                          COLORREF textColour, int paneState, bool& cut) {
  return DrawText(dc, area, text, textColour, paneState ? &m_titleQFont1 : &m_titleQFont2, cut);
}

zui::Rect CFrameMgrBaseTheme::DrawTabText(zui::Dc& dc, const zui::Rect& area, const QString& text,
                                          COLORREF textColour, bool firstFont, bool& cut) {
  const QFont* font = m_tabFontsMade ? (firstFont ? &m_tabQFont1 : &m_tabQFont2) : nullptr;
  return DrawText(dc, area, text, textColour, font, cut);
}

void CFrameMgrBaseTheme::DrawBottomLine(zui::Dc& dc, const zui::Rect& rect, COLORREF colour) {
  dc.FillSolidRect(zui::Rect(rect.left, rect.bottom, rect.right, rect.bottom + 1), colour);
}

COLORREF CFrameMgrOffice2003Theme::PanelColor() const { return kOffice2003Title; }

void CFrameMgrOffice2003Theme::DrawTitleBackground(zui::Dc& dc, const zui::Rect& rect, bool useGiven,
                                                   COLORREF colour) {
  if (rect.IsRectEmpty()) return;
  if (!useGiven) {
    dc.FillSolidRect(rect, kOffice2003Title);
    dc.SetBkColor(kOffice2003Title);
    return;
  }
  const COLORREF light = FMBlendColor(colour, RGB(255, 255, 255), 500);
  const COLORREF dark = FMBlendColor(colour, RGB(0, 0, 0), 110);
  const int split = rect.top + static_cast<int>(0.65 * rect.Height());
  dc.GradientFill(zui::Rect(rect.left, rect.top, rect.right, split), light, colour, true);
  dc.GradientFill(zui::Rect(rect.left, split, rect.right, rect.bottom), colour, dark, true);
  dc.SetBkColor(FMBlendColor(light, dark, 500));
}

zui::Rect CFrameMgrOffice2003Theme::DrawStateButton(zui::Dc& dc, const zui::Rect& area, int glyph, bool enabled,
                                                    int orientation, int paneIndex, int paneState, bool hover) {
  zui::Rect rest = CFrameMgrBaseTheme::DrawStateButton(dc, area, glyph, enabled, orientation, paneIndex, paneState, hover);
  if (rest == area) return rest;
  const int x = rest.left + 2;
  for (int y = rest.top + 3; y < rest.bottom - 4; y += 5) {
    dc.FillSolidRect(zui::Rect(x + 2, y + 1, x + 4, y + 3), kGripperShadow);
    dc.FillSolidRect(zui::Rect(x + 1, y, x + 3, y + 2), kGripperLight);
  }
  rest.left += 8;
  return rest;
}

CFMStartupTheme::CFMStartupTheme(COLORREF colour) { SetColors(colour, colour); }

void CFMStartupTheme::DrawBorder(zui::Dc& dc, const zui::Rect& rect) { dc.FrameRect(rect, GetEdgeColor()); }

CFMTheme* FMGetTheme() { return g_theme.get(); }

void FMSelectTheme(int number) {
  if (g_theme && g_theme->GetNumber() == number) return;
  g_theme.reset();
  switch (number) {
    case 1: g_theme = std::make_unique<CFrameMgrOffice2003Theme>(); break;
    case 2: g_theme = std::make_unique<CFMStartupTheme>(); break;
    case 3: g_theme = std::make_unique<CFMStartupThemeGrey>(); break;
    default: g_theme = std::make_unique<CFrameMgrDefaultTheme>(); break;
  }
  g_theme->SetNumber(number);
}

void FMDestroyTheme() { g_theme.reset(); }
