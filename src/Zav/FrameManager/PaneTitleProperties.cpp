/*
 * Fills title-bar properties from the frame services; the CZavTitleProperties constructor does it
 * once, and UpdateFromOptions again whenever it is called.
 */
#include "FrameManager/PaneTitleProperties.h"

#include "FrameManager/FrameServices.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"

#include <QImage>
#include <QPainter>

void CFMPaneTitleProperties::InitTextColor() { m_textColor = zui::GetSysColor(zui::COLOR_BTNTEXT); }

bool CFMPaneTitleProperties::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_shown ? 1 : 0);
  } else {
    BYTE b = 0;
    ar >> b;
    m_shown = b != 0;
  }
  // The result is the shown flag, not success: loading a 0 byte returns false.
  return m_shown != 0;
}

CZavTitleProperties::CZavTitleProperties(const QString& text, int collapseStyle, int secondButton,
                                         int backgroundOption, int textOption, int shown)
    : m_bkColorOption(backgroundOption), m_textColorOption(textOption) {
  m_text = m_text2 = text;
  m_collapseStyle = collapseStyle;
  m_secondButton = secondButton;
  m_shown = shown;
  UpdateFromOptions();
}

bool CZavTitleProperties::UpdateFromOptions() {
  IFrameServices& settings = FrameServices();
  // kColorNone keeps the colour as it is, and m_bkColorSet then stays 0, so the title bar passes
  // the theme no background colour of its own.
  if (m_bkColorOption != kColorNone) {
    m_bkColor = settings.GetColor(m_bkColorOption);
    m_bkColorSet = 1;
  }
  if (m_textColorOption != kColorNone) m_textColor = settings.GetColor(m_textColorOption);
  const LOGFONT lf = settings.GetFont(0);
  // The font is measured again only when its height changed; an extent of 16 gives a title height
  // of 20.
  if (lf.lfHeight != m_measuredFontHeight) {
    m_measuredFontHeight = lf.lfHeight;
    // A capital with an accent and a letter with a descender span the font.
    QImage screen(1, 1, QImage::Format_RGB32);
    QPainter painter(&screen);
    zui::Dc dc(painter);
    dc.SelectFont(zui::toQFont(lf, &screen));
    m_height = dc.GetTextExtent(QStringLiteral("\u00C4y")).cy + 4;
  }
  return true;
}
