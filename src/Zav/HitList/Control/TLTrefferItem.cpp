/*
 * Gives a hit row's cell its default behaviour, which container and image cells override in part.
 * Text enters through ParseCellText, is held in parsed form and is handed out plain; measuring and
 * drawing pass the parsed text to whichever formatter the virtual GetFormatter picks. Drawing
 * stores the cell's rectangle, which GetHeight can reuse and GetRect reports for hit-testing.
 */
#include "HitList/Control/TLTrefferItem.h"

#include "HitList/Control/TLOwner.h"
#include "HitList/Control/TLTreffer.h"

#include <QImage>

CTripString ParseCellText(const QString& text) {
  CTripString parsed;
  parsed.Parse(CString(text.toStdU16String()), nullptr);
  return parsed;
}

QString PlainCellText(const CTripString& text) { return QString::fromStdU16String(text.GetText().str()); }

CTLTrefferItem::CTLTrefferItem(QString name, ITLOwner* owner, const QString& text)
    : m_owner(owner), m_text(ParseCellText(text)), m_name(std::move(name)) {}

CTLTrefferItem::~CTLTrefferItem() = default;

// Without an owner the cell uses the paint manager for 0, so a formatter is still available.
CTLPaintManager& CTLTrefferItem::PaintManager() const {
  return m_owner ? m_owner->GetPaintManager() : TLPaintManager(0);
}

CMarkupPainter& CTLTrefferItem::GetFormatter() const { return PaintManager().Formatter(kFormatterCell); }
CMarkupPainter& CTLTrefferItemOld::GetFormatter() const { return PaintManager().Formatter(kFormatterColumnCell); }

int CTLTrefferItem::GetHeight(TLDrawContext& context, bool remeasure) {
  if (IsDetached() || !IsVisible()) return 0;
  // A stored rectangle is reused only if it is as high as the one offered: with 18 stored and 20
  // offered, the height is worked out again from the text line.
  if (!remeasure && m_rect.Height() == context.rect.Height() && !m_rect.IsRectEmpty()) return m_rect.Height();
  if (m_text.GetText().IsEmpty()) return 0;
  return GetFormatter().LineHeight(context.device) + m_margins.top + m_margins.bottom;
}

int CTLTrefferItem::Draw(TLDrawContext& context) {
  SetRect(context.rect);
  DrawText(context);
  return 0;
}

int CTLTrefferItem::GetOptimalWidth(const QPaintDevice* device) {
  if (m_text.GetText().IsEmpty()) return 0;
  // The rectangle is made very wide so that measuring without wrapping reports the text's natural
  // width; margins are not added.
  zui::Rect rect(0, 0, 100000, 0);
  int lines = 1;
  GetFormatter().DrawFormatted(nullptr, device, rect, lines, m_text, kMarkupMeasureOnly | kMarkupNoWrap);
  return rect.Width();
}

void CTLTrefferItem::DrawText(TLDrawContext& context) {
  zui::Rect rect = context.rect;
  rect.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  int lines = 1;
  m_truncated = GetFormatter().DrawFormatted(context.painter, context.device, rect, lines, m_text,
                                             kMarkupCenterSingleLine, &m_layout);
}

bool CTLTrefferItem::OnLButtonDown(bool& keepSelection) {
  keepSelection = false;
  return false;
}

bool CTLTrefferItem::OnLButtonUp(CTLControl*) { return false; }

CTLTrefferItem* CTLTrefferItem::HitTest(zui::Point, zui::Rect&) { return IsEmpty() ? nullptr : this; }

void CTLTrefferItem::OnMouseMove(int, zui::Point) {}
void CTLTrefferItem::OnMouseLeave() {}
void CTLTrefferItem::AddTextOffset(zui::Point&) const {}
bool CTLTrefferItem::PlaceTip(zui::Rect&) { return true; }

QString CTLTrefferItem::GetText() const { return PlainCellText(m_text); }
QString CTLTrefferItem::GetTipText() const { return PlainCellText(m_tipText); }
bool CTLTrefferItem::IsEmpty() const { return m_text.GetText().IsEmpty(); }

QString CTLTrefferItem::OwnKey() const { return m_ownerEntry ? m_ownerEntry->GetItemKey(this) : QString(); }

bool CTLTrefferItem::HasTip() const {
  return !m_tipText.GetText().IsEmpty() && m_ownerEntry && m_owner && m_owner->IsCellTipAllowed(OwnKey());
}

// The linked cell supplies the tip text, but the owner is asked about this cell's own key. The
// link is a plain pointer, so the linked cell must live as long as it is set.
bool CTLTrefferItem::HasLinkedTip() const {
  return m_linked && !m_linked->m_tipText.GetText().IsEmpty() && m_owner && m_owner->IsLinkedTipAllowed(OwnKey());
}

void CTLTrefferItem::SetText(const QString& text) {
  m_text = ParseCellText(text);
  // The cached layout belongs to the text just replaced and must not be applied to the new one.
  m_layout.Clear();
}
void CTLTrefferItem::SetTipText(const QString& text) { m_tipText = ParseCellText(text); }

bool CTLTrefferItem::SetRect(const zui::Rect& rect) {
  if (!(rect == m_rect)) m_rect = rect;
  return true;
}

bool CTLTrefferItem::GetRect(zui::Rect& rect) const {
  if (m_rect.IsRectEmpty()) return false;
  rect = m_rect;
  return true;
}
