/*
 * Gives two term buttons their shared behaviour: each passes its own string ids to the base, whose
 * SetTerm derives caption, tip, size and enabled state from the term.
 */
#include "SearchControls/RelatedButtons.h"

#include "FrameManager/FormatText.h"
#include "SearchControls/SearchInputStrings.h"
#include "uikit/Strings.h"

#include <QFontMetrics>

using namespace searchinput;

CTermButton::CTermButton(UINT emptyCaption, UINT caption, UINT tip, QWidget* parent)
    : CZavButton(parent), m_emptyCaption(emptyCaption), m_caption(caption), m_tip(tip) {}

void CTermButton::SetTerm(const QString& term) {
  const QWidget* owner = parentWidget();
  // Returns before the term is stored, so the same term passed again later still takes effect.
  if (owner && (!owner->isEnabled() || !owner->isVisible())) return;
  // m_set lets the first call through even when its term equals the initial one.
  if (m_set && term == m_term) return;
  m_set = true;
  m_term = term;
  const QString caption = term.isEmpty() ? zui::loadString(m_emptyCaption) : zui::FormatText(zui::loadString(m_caption), term);
  setText(caption);
  SetToolTipText(zui::FormatText(zui::loadString(m_tip), term));
  const QFontMetrics metrics(font());
  const QSize extent = metrics.size(Qt::TextSingleLine, caption);
  // A caption of 60 × 14 gives 68 × 22; only the width is capped.
  resize(std::min(extent.width() + 8, m_maxWidth), extent.height() + 8);
  setEnabled(!term.isEmpty());
}

CRelatedButton::CRelatedButton(QWidget* parent) : CTermButton(IDS_RELATED, IDS_RELATED_FOR, IDS_RELATED_TIP, parent) {}

CSynonymsButton::CSynonymsButton(QWidget* parent)
    : CTermButton(IDS_SYNONYMS, IDS_SYNONYMS_FOR, IDS_SYNONYMS_TIP, parent) {}
