/*
 * Shows a parsed message and makes its marked ranges and detected addresses react to the mouse. A
 * mouse move runs OnHover, which finds the item under the pointer, keeps its index and tooltip
 * text, and then lets the tooltip handler ask ToolHitTest for the matching rectangle. A left press
 * acts on the item stored by the last hover and sends it to the click target; detected addresses
 * are reported by signals instead. The hovered indexes point into the range lists, so a highlight
 * has to be taken off before its list or index changes.
 */
#include "Message/RichEdit2Ctrl.h"

#include "FrameManager/FormatText.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr UINT kStringFurtherInformation = 441; // "Weitere Informationen zu '%s'"
constexpr int kMaxTipWidth = 500;

} // namespace

// The control's tooltips: one tool per line of the hovered range.
class CRichEdit2Ctrl::CTipHandler : public CToolTipHandler {
 public:
  explicit CTipHandler(CRichEdit2Ctrl& owner) : m_owner(owner) {}

 protected:
  int HitTest(const QPoint& point) override { return m_owner.ToolHitTest(point); }
  // The id is not needed, as the control holds a single tooltip text for whatever is hovered.
  QString GetTipText(int) override { return TooltipDisplayText(m_owner.TooltipText()); }

 public:
  // The hover state changed after the tip saw the move: ask again.
  void Update(const QPoint& point) { OnMouseMove(point.x(), point.y(), Qt::NoButton); }

 private:
  // The owner holds this handler in m_tips, so the reference stays valid for the handler's whole
  // life.
  CRichEdit2Ctrl& m_owner;
};

CRichEdit2Ctrl::CRichEdit2Ctrl(QWidget* parent) : QTextBrowser(parent), m_tips(std::make_unique<CTipHandler>(*this)) {
  setObjectName(QStringLiteral("MessageText"));
  setReadOnly(true);
  // With links left open by default, QTextBrowser would load a clicked address in place of the
  // message.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setUndoRedoEnabled(false);
  setTabChangesFocus(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setMouseTracking(true);
  // Mouse moves of a scroll area arrive through its viewport; without tracking there, they would
  // come only while a button is held down.
  viewport()->setMouseTracking(true);
  m_tips->Init(viewport(), nullptr, 500, 100, 30000);
  m_tips->ToolTip()->SetMaxTipWidth(kMaxTipWidth);
}

// Defined here because unique_ptr needs the complete CTipHandler to delete it, and the header only
// declares that class.
CRichEdit2Ctrl::~CRichEdit2Ctrl() = default;

CToolTipCtrl* CRichEdit2Ctrl::ToolTip() const { return m_tips->ToolTip(); }

void CRichEdit2Ctrl::SetMessage(const CTripString& text, const MessageDocumentStyle& style) {
  // Must come before the indexes are reset: with -1, HighlightEntity returns without removing
  // anything. The range lists themselves are left alone here and are replaced through their
  // setters.
  HighlightEntity(false, m_hoveredEntity);
  m_hoveredMeta = m_hoveredKeyword = m_hoveredEntity = -1;
  m_externalSet = false;
  QPalette colours = palette();
  colours.setColor(QPalette::Base, zui::toQColor(style.back));
  colours.setColor(QPalette::Text, zui::toQColor(style.text));
  colours.setColor(QPalette::Highlight, zui::toQColor(style.highlightBack));
  colours.setColor(QPalette::HighlightedText, zui::toQColor(style.highlightText));
  // The setColor calls above set a role for all colour groups, so the colours for the unfocused
  // state have to be put on after them.
  ApplyUnfocusedSelection(colours);
  // Setting an equal palette is skipped, which spares the control a needless palette change.
  if (colours != palette()) setPalette(colours);
  // Built apart and then shown: filled in place, the control would lay the
  // document out again after every run of text.
  auto* built = new QTextDocument(this);
  // A new document starts with the application's font, so the one in use is carried over before
  // the text is built.
  built->setDefaultFont(document()->defaultFont());
  BuildMessageDocument(*built, text, style);
  // Laid out once, at the width it shows in: a document handed over without
  // its width is laid out at its own first and again at the control's.
  if (lineWrapMode() == QTextEdit::WidgetWidth) built->setPageSize(QSizeF(viewport()->width(), -1));
  // The first document is the text control's own, which it deletes itself.
  QTextDocument* previous = document();
  // Only a document made by an earlier call has the control as its parent, so only such a one is
  // deleted here.
  const bool ours = previous && previous->parent() == this;
  setDocument(built);
  // Freeing a long message's document takes a while: after the new one is painted.
  if (ours) previous->deleteLater();
  // The caret goes to the beginning, so nothing of the new text is selected.
  QTextCursor start(document());
  setTextCursor(start);
}

void CRichEdit2Ctrl::SetUnfocusedSelection(COLORREF text, COLORREF back) {
  m_unfocusedText = text;
  m_unfocusedBack = back;
  QPalette colours = palette();
  // The focused colours are copied first, so that passing CLR_NONE also undoes a colour set by an
  // earlier call.
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Active, QPalette::HighlightedText));
  ApplyUnfocusedSelection(colours);
  if (colours != palette()) setPalette(colours);
}

void CRichEdit2Ctrl::ApplyUnfocusedSelection(QPalette& colours) const {
  if (m_unfocusedText != CLR_NONE) colours.setColor(QPalette::Inactive, QPalette::HighlightedText, zui::toQColor(m_unfocusedText));
  if (m_unfocusedBack != CLR_NONE) colours.setColor(QPalette::Inactive, QPalette::Highlight, zui::toQColor(m_unfocusedBack));
}

void CRichEdit2Ctrl::SetEntityMarks(const std::vector<TextLink>& marks) {
  // Done while the old list is still there, since the index is checked against its size.
  HighlightEntity(false, m_hoveredEntity);
  m_entities = marks;
  // Until the pointer picks out a part, the whole entity counts as hovered.
  for (TextLink& mark : m_entities) mark.hoverEnd = mark.end;
  m_hoveredEntity = -1;
}

// An empty or negative range switches the external range off. OnHover clears it at each move
// before it emits linkHovered, so the receiver has to set it again every time.
void CRichEdit2Ctrl::SetExternalRange(int start, int end, const QString& tooltip) {
  m_externalSet = start >= 0 && end > start;
  m_externalStart = start;
  m_externalEnd = end;
  m_tooltipText = tooltip;
  UpdateCursorShape();
}

void CRichEdit2Ctrl::HighlightEntity(bool on, int index) {
  // While text is selected the highlight is neither set nor removed.
  if (index < 0 || index >= static_cast<int>(m_entities.size()) || textCursor().hasSelection()) return;
  if (!on) {
    // The highlight is the only extra selection this control sets, so emptying the list removes
    // just that.
    setExtraSelections({});
    return;
  }
  const TextLink& entity = m_entities[static_cast<std::size_t>(index)];
  QTextEdit::ExtraSelection hover;
  hover.cursor = QTextCursor(document());
  // The document's count includes the final paragraph end: for "abc" it is 4 and the last valid
  // position is 3. Entity positions beyond the text are pulled back to that.
  hover.cursor.setPosition(std::clamp(entity.start, 0, document()->characterCount() - 1));
  const int end = entity.hoverEnd;
  hover.cursor.setPosition(std::clamp(end, 0, document()->characterCount() - 1), QTextCursor::KeepAnchor);
  hover.format.setForeground(zui::toQColor(kEntityHoverColor));
  setExtraSelections({hover});
}

QString CRichEdit2Ctrl::GetWordAtCaret() const {
  const QTextCursor cursor = textCursor();
  // QTextCursor separates paragraphs in the selected text with U+2029, which is turned into an
  // ordinary line feed here.
  if (cursor.hasSelection()) return cursor.selectedText().replace(QChar(0x2029), u'\n');
  return GetWordAt(cursor.position());
}

QString CRichEdit2Ctrl::GetWordAt(int position) const {
  // A word never spans a line end: its paragraph is enough.
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid()) return {};
  return WordAt(block.text(), position - block.position());
}

int CRichEdit2Ctrl::CharFromPos(const QPoint& viewportPoint) const {
  // The layout works in document coordinates, so the scroll offsets are added to the viewport
  // point.
  const QPointF point = viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
  // The fuzzy hit also returns the nearest position for a point beside the text. It serves only to
  // find the paragraph; the loop below then checks the point against the real lines.
  const int near = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
  if (near < 0) return -1;
  const QTextBlock block = document()->findBlock(near);
  const QTextLayout* layout = block.layout();
  if (!layout) return -1;
  const QPointF inBlock = point - layout->position();
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    if (inBlock.y() < line.y() || inBlock.y() >= line.y() + line.height()) continue;
    // The natural width ends with the text, not with the control, so the blank area right of a
    // short line is no hit.
    if (inBlock.x() < line.x() || inBlock.x() >= line.x() + line.naturalTextWidth()) return -1;
    const int offset = line.xToCursor(inBlock.x(), QTextLine::CursorOnCharacter);
    // A position behind the line's last character belongs to no character on this line.
    return offset < line.textStart() + line.textLength() ? block.position() + offset : -1;
  }
  return -1;
}

bool CRichEdit2Ctrl::AnchorAt(const QPoint& viewportPoint, int& start, int& end, QString& text) const {
  const int at = CharFromPos(viewportPoint);
  if (at < 0) return false;
  QTextCursor cursor(document());
  cursor.setPosition(at);
  // charFormat describes the character before the cursor, so the cursor has to step over the
  // character at the point to get that character's format.
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  const QTextCharFormat format = cursor.charFormat();
  if (!format.isAnchor()) return false;
  // The anchor's extent: the run of characters with the same target.
  const QString href = format.anchorHref();
  const QTextBlock block = document()->findBlock(at);
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.charFormat().isAnchor() || fragment.charFormat().anchorHref() != href) continue;
    // The same target can occur twice in a paragraph; only the piece that contains the character
    // counts. The output arguments are written only when true is returned.
    if (fragment.position() > at || fragment.position() + fragment.length() <= at) continue;
    start = fragment.position();
    end = fragment.position() + fragment.length();
    text = href;
    return true;
  }
  return false;
}

bool CRichEdit2Ctrl::AnyHovered() const {
  return m_hoveredMeta >= 0 || m_hoveredKeyword >= 0 || m_hoveredEntity >= 0 || m_externalSet;
}

void CRichEdit2Ctrl::UpdateCursorShape() {
  viewport()->setCursor(AnyHovered() ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

// Meta terms come before keywords, keywords before entities, and detected addresses are tried only
// when none of these is hit. Whatever was hovered before is cleared first, but the previous entity
// is remembered so that its highlight and tooltip change only when needed.
void CRichEdit2Ctrl::OnHover(const QPoint& viewportPoint) {
  const int previousEntity = m_hoveredEntity;
  m_externalSet = false;
  m_hoveredMeta = m_hoveredKeyword = -1;
  const int at = CharFromPos(viewportPoint);
  int entity = -1;
  if (at >= 0) {
    auto find = [at](const CRangeList& ranges) {
      // Searched from the back, so of overlapping ranges the later one in the list wins.
      for (int i = static_cast<int>(ranges.size()) - 1; i >= 0; --i)
        if (ranges[i].start <= at && at < ranges[i].end) return i;
      return -1;
    };
    m_hoveredMeta = find(m_metaTerms);
    if (m_hoveredMeta >= 0) {
      m_tooltipText = zui::FormatText(zui::loadString(kStringFurtherInformation), m_metaTerms[m_hoveredMeta].text);
    } else if ((m_hoveredKeyword = find(m_keywords)) >= 0) {
      m_tooltipText = zui::FormatText(zui::loadString(kStringFurtherInformation), m_keywords[m_hoveredKeyword].text);
    } else {
      for (int i = static_cast<int>(m_entities.size()) - 1; i >= 0 && entity < 0; --i)
        if (m_entities[i].start <= at && at < m_entities[i].end) entity = i;
    }
  }
  if (entity >= 0) {
    TextLink& mark = m_entities[static_cast<std::size_t>(entity)];
    const int hoverEnd = LinkHoverEndAt(mark, at);
    // Moving within one part of an entity changes nothing, which keeps the tooltip from restarting
    // at each move. Crossing a separator changes hoverEnd and so counts as a new hover.
    if (entity != previousEntity || hoverEnd != mark.hoverEnd) {
      HighlightEntity(false, previousEntity);
      m_tips->ToolTip()->Activate(false); // switched off and on: the tip asks for the new text
      // Has to be set before the highlight goes on, because HighlightEntity reads the end from the
      // entity.
      mark.hoverEnd = hoverEnd;
      m_hoveredEntity = entity;
      HighlightEntity(true, entity);
      m_tooltipText = zui::FormatText(zui::loadString(kStringFurtherInformation),
                                      EntityTooltipSource(mark.GetSuchbegriff(false, false)));
      m_tips->ToolTip()->Activate(true);
    }
  } else {
    if (previousEntity >= 0) HighlightEntity(false, previousEntity);
    m_hoveredEntity = -1;
    int start = 0, end = 0;
    QString link;
    // The signal goes out at every move over the address, not only on entering it.
    if (m_hoveredMeta < 0 && m_hoveredKeyword < 0 && AnchorAt(viewportPoint, start, end, link))
      emit linkHovered(start, end, link);
  }
  UpdateCursorShape();
}

void CRichEdit2Ctrl::mouseMoveEvent(QMouseEvent* event) {
  // While the left button is held the user is selecting text, so the hover state stays as it was
  // at the press.
  if (!(event->buttons() & Qt::LeftButton)) {
    OnHover(event->position().toPoint());
    m_tips->Update(event->position().toPoint());
  }
  QTextBrowser::mouseMoveEvent(event);
  // Repeated after the base class, which may set a cursor shape of its own during the move.
  UpdateCursorShape();
}

QWidget* CRichEdit2Ctrl::ClickTarget() const {
  // The QPointer becomes null when its widget is destroyed, and clicks then go to the default
  // again. Without a grandparent the result is null.
  if (m_clickTarget) return m_clickTarget;
  return parentWidget() ? parentWidget()->parentWidget() : nullptr;
}

void CRichEdit2Ctrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    QTextBrowser::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // An existing selection is kept for the context menu. Otherwise the caret moves to the clicked
    // character, so that GetWordAtCaret returns the word under the pointer.
    if (!textCursor().hasSelection()) {
      const int at = CharFromPos(event->position().toPoint());
      if (at >= 0) {
        QTextCursor caret = textCursor();
        caret.setPosition(at);
        setTextCursor(caret);
      }
    }
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QTextBrowser::mousePressEvent(event);
    return;
  }
  const HWND self = zui::windowId(this);
  if (m_hoveredMeta >= 0) {
    // The term is copied to a local, so the pointer in lParam stays valid even if the receiver
    // replaces the ranges while handling the message. It ends with this block: a receiver that
    // keeps the term needs its own copy.
    const QString term = m_metaTerms.at(static_cast<std::size_t>(m_hoveredMeta)).text;
    zui::sendAppMessage(ClickTarget(), WM_MELDUNG_METATERM, self, reinterpret_cast<LPARAM>(&term));
    return;
  }
  if (m_hoveredKeyword >= 0) {
    const QString term = m_keywords.at(static_cast<std::size_t>(m_hoveredKeyword)).text;
    zui::sendAppMessage(ClickTarget(), WM_MELDUNG_KEYWORD, self, reinterpret_cast<LPARAM>(&term));
    return;
  }
  if (m_hoveredEntity >= 0) {
    const TextLink link = m_entities.at(static_cast<std::size_t>(m_hoveredEntity));
    zui::sendAppMessage(ClickTarget(), WM_MELDUNG_ENTITY, self, reinterpret_cast<LPARAM>(&link));
    return;
  }
  int start = 0, end = 0;
  QString link;
  // Reached only when no marked range is hovered. Returning without the base class keeps the press
  // from starting a selection.
  if (AnchorAt(event->position().toPoint(), start, end, link)) {
    emit linkClicked(start, end, link);
    return;
  }
  QTextBrowser::mousePressEvent(event);
}

void CRichEdit2Ctrl::mouseReleaseEvent(QMouseEvent* event) {
  int start = 0, end = 0;
  QString link;
  // A link was handled at the press: the release does nothing more.
  if (event->button() == Qt::LeftButton && AnchorAt(event->position().toPoint(), start, end, link)) return;
  QTextBrowser::mouseReleaseEvent(event);
}

void CRichEdit2Ctrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first press of the double click has already been handled, so on a hovered item the base
  // class gets no chance to select the word.
  if (AnyHovered()) return;
  QTextBrowser::mouseDoubleClickEvent(event);
}

void CRichEdit2Ctrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    QWidget* target = m_keyTarget ? m_keyTarget.data() : parentWidget();
    if (target) {
      // Enter is passed on as a copy, with its key, modifiers and text; the original event ends
      // here.
      QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
      QApplication::sendEvent(target, &copy);
    }
    return;
  }
  // Both keys are swallowed with any modifiers. The event stays accepted, so it does not go on to
  // the parent either.
  if (event->key() == Qt::Key_E || event->key() == Qt::Key_R) return;
  QTextBrowser::keyPressEvent(event);
}

void CRichEdit2Ctrl::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QTextBrowser::wheelEvent(event);
    return;
  }
  const int delta = event->angleDelta().y();
  // Accepted before the checks, so with Ctrl held the wheel neither scrolls the text nor reaches
  // the parent, even if no zoom handler is set.
  event->accept();
  if (delta == 0 || !m_zoom) return;
  if (m_zoom(delta > 0)) setFocus(Qt::OtherFocusReason);
}

void CRichEdit2Ctrl::leaveEvent(QEvent* event) {
  // Needs the old index, so it precedes the reset.
  HighlightEntity(false, m_hoveredEntity);
  m_hoveredEntity = m_hoveredMeta = m_hoveredKeyword = -1;
  m_externalSet = false;
  UpdateCursorShape();
  QTextBrowser::leaveEvent(event);
}

void CRichEdit2Ctrl::contextMenuEvent(QContextMenuEvent* event) {
  // The message display builds the menu.
  event->ignore();
}

// Gives the rectangle of the part of a range on the pointer's line, in viewport coordinates as
// cursorRect delivers them. Ends outside the document are pulled back to it.
QRect CRichEdit2Ctrl::RangeRect(int start, int end, const QPoint& viewportPoint, int& lineOffset) const {
  QTextCursor from(document()), to(document());
  const int last = document()->characterCount() - 1;
  from.setPosition(std::clamp(start, 0, last));
  to.setPosition(std::clamp(end, 0, last));
  const QRect a = cursorRect(from), b = cursorRect(to);
  lineOffset = 0;
  // On a single line the rectangle reaches 20 pixels beyond the end.
  if (a.top() == b.top()) return QRect(QPoint(a.left(), a.top()), QPoint(b.right() + 20, a.bottom()));
  // Several lines: the line under the pointer decides.
  const int lineHeight = std::max(1, a.height());
  const int line = std::max(0, (viewportPoint.y() - a.top()) / lineHeight);
  lineOffset = line;
  const int top = a.top() + line * lineHeight;
  // The first line runs from the range's start to the right edge, the last from the left edge to
  // the range's end, and those between span the full width.
  if (top <= a.top()) return QRect(QPoint(a.left(), a.top()), QPoint(viewport()->width(), a.bottom()));
  if (top >= b.top()) return QRect(QPoint(0, b.top()), QPoint(b.right() + 20, b.bottom()));
  return QRect(0, top, viewport()->width(), lineHeight - 1);
}

int CRichEdit2Ctrl::ToolHitTest(const QPoint& viewportPoint, QRect* rectOut) const {
  int start = -1, end = -1, index = -1;
  const int counted = static_cast<int>(m_metaTerms.size() + m_keywords.size());
  if (m_externalSet) {
    // The external range takes the first index after all meta terms and keywords.
    start = m_externalStart, end = m_externalEnd, index = counted;
  } else if (m_hoveredMeta >= 0 && m_hoveredMeta < static_cast<int>(m_metaTerms.size())) {
    start = m_metaTerms[m_hoveredMeta].start, end = m_metaTerms[m_hoveredMeta].end, index = m_hoveredMeta;
  } else if (m_hoveredKeyword >= 0 && m_hoveredKeyword < static_cast<int>(m_keywords.size())) {
    start = m_keywords[m_hoveredKeyword].start, end = m_keywords[m_hoveredKeyword].end;
    index = static_cast<int>(m_metaTerms.size()) + m_hoveredKeyword;
  } else if (m_hoveredEntity >= 0 && m_hoveredEntity < static_cast<int>(m_entities.size())) {
    const TextLink& e = m_entities[m_hoveredEntity];
    start = e.start, end = e.hoverEnd, index = m_hoveredEntity;
  }
  if (index < 0) return -1;
  int lineOffset = 0;
  const QRect rect = RangeRect(start, end, viewportPoint, lineOffset);
  // Being the hovered item is not enough: the point must also lie in the rectangle of its line.
  if (!rect.contains(viewportPoint)) return -1;
  if (rectOut) *rectOut = rect;
  // The line is part of the id, so the tool changes when the pointer moves to another line of the
  // same range. With two meta terms, keyword 1 has index 3, and on its third line the id is 32.
  return 10 * index + lineOffset;
}
