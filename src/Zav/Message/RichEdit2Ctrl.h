#pragma once
// The read-only text control of the message display. Its document is built
// from the parsed message (MessageDocument.h); three kinds of marked ranges
// (meta terms, keywords, entities) turn into hover-highlighted, clickable
// ranges with tooltips. A click on one goes to the window two levels up (the
// full-text pane) as a message; the control decides nothing about it.
// Detected web and mail addresses are reported to the display, which opens
// them: the control never navigates.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QPointer>
#include <QTextBrowser>

#include "Message/MessageDocument.h"
#include "Message/MessageTextRanges.h"
#include "uikit/ToolTipHandler.h"

#include <functional>
#include <memory>
#include <vector>

// Messages to the full-text pane (wParam: the control's window id).
constexpr UINT WM_MELDUNG_METATERM = 0xA033; // lParam: const QString* term
constexpr UINT WM_MELDUNG_KEYWORD = 0xA03E;  // lParam: const QString* term
constexpr UINT WM_MELDUNG_ENTITY = 0xA03F;   // lParam: const TextLink* link

// The hover colour of an entity (COLORREF 0x000A7BFF).
constexpr COLORREF kEntityHoverColor = 0x000A7BFF;

class CRichEdit2Ctrl : public QTextBrowser {
  Q_OBJECT
 public:
  explicit CRichEdit2Ctrl(QWidget* parent = nullptr);
  ~CRichEdit2Ctrl() override;

  // Shows the parsed message; the hovered items reset.
  void SetMessage(const CTripString& text, const MessageDocumentStyle& style);
  // The selection's colours while the control has no focus (CLR_NONE: as with the focus).
  void SetUnfocusedSelection(COLORREF text, COLORREF back);
  void SetMetaTermRanges(const CRangeList& ranges) { m_metaTerms = ranges; }
  void SetKeywordRanges(const CRangeList& ranges) { m_keywords = ranges; }
  void SetEntityMarks(const std::vector<TextLink>& marks);
  // The range and tooltip of a detected address under the pointer.
  void SetExternalRange(int start, int end, const QString& tooltip);
  void HighlightEntity(bool on, int index);

  // The selected text; without a selection the word around the caret.
  QString GetWordAtCaret() const;
  QString GetWordAt(int position) const;
  bool HasSelectedText() const { return textCursor().hasSelection(); }
  // The character under a point of the viewport; -1 beside the text.
  int CharFromPos(const QPoint& viewportPoint) const;

  // Where Enter goes and where clicks on ranges go (default: the parent and
  // the parent's parent).
  void SetKeyTarget(QWidget* target) { m_keyTarget = target; }
  void SetClickTarget(QWidget* target) { m_clickTarget = target; }
  // Ctrl+wheel: grows (true) or shrinks the message fonts; true when they changed.
  void SetZoomHandler(std::function<bool(bool larger)> zoom) { m_zoom = std::move(zoom); }

  const CRangeList& MetaTermRanges() const { return m_metaTerms; }
  const CRangeList& KeywordRanges() const { return m_keywords; }
  const std::vector<TextLink>& EntityMarks() const { return m_entities; }
  int HoveredMetaTerm() const { return m_hoveredMeta; }
  int HoveredKeyword() const { return m_hoveredKeyword; }
  int HoveredEntity() const { return m_hoveredEntity; }
  bool HasExternalRange() const { return m_externalSet; }
  const QString& TooltipText() const { return m_tooltipText; }
  // The tool id and rectangle of the tooltip under a viewport point (-1: none).
  int ToolHitTest(const QPoint& viewportPoint, QRect* rect = nullptr) const;
  CToolTipCtrl* ToolTip() const;

 signals:
  // A detected address under the pointer (moved) and clicked.
  void linkHovered(int start, int end, const QString& text);
  void linkClicked(int start, int end, const QString& text);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ApplyUnfocusedSelection(QPalette& colours) const;
  COLORREF m_unfocusedText = static_cast<COLORREF>(-1), m_unfocusedBack = static_cast<COLORREF>(-1);
  class CTipHandler;
  void OnHover(const QPoint& viewportPoint);
  void UpdateCursorShape();
  bool AnyHovered() const;
  // The anchor (detected address) under a viewport point: its range and text.
  bool AnchorAt(const QPoint& viewportPoint, int& start, int& end, QString& text) const;
  QWidget* ClickTarget() const;
  QRect RangeRect(int start, int end, const QPoint& viewportPoint, int& lineOffset) const;

  CRangeList m_metaTerms;
  CRangeList m_keywords;
  std::vector<TextLink> m_entities;
  int m_hoveredMeta = -1;
  int m_hoveredKeyword = -1;
  int m_hoveredEntity = -1;
  bool m_externalSet = false;
  int m_externalStart = -1, m_externalEnd = -1;
  QString m_tooltipText;
  QPointer<QWidget> m_keyTarget;
  QPointer<QWidget> m_clickTarget;
  std::function<bool(bool)> m_zoom;
  std::unique_ptr<CTipHandler> m_tips;
};
