/*
 * Shows suggestions for the text of an edit in a list window below it and gives the chosen one
 * back to the edit. A typing pause arrives as a message and leads either to the list already held
 * or to a request; the answer comes back as a second message, is checked against the current text
 * and then fills the list. One request is pending at a time, and typing done meanwhile is caught
 * up when its answer arrives. The list window draws and takes the mouse, while suggestions and
 * selection live in the box.
 */
#include "SearchCenter/SBComboBoxExpanded.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/SearchBoxMessages.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "SearchCenter/SuggestionText.h"
#include "uikit/Color.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

QFont Bold(const QFont& font) {
  QFont bold = font;
  bold.setWeight(QFont::Bold);
  return bold;
}

// A tick that is never 0 (0 means no request is pending).
qint64 Tick() {
  // The clock starts with the first call, which may give 0 elapsed milliseconds; the added 1 keeps
  // that apart from "none pending".
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed() + 1;
}

} // namespace

// ----- the list -----

CSBListExpanded::CSBListExpanded(CSBComboBoxExpanded* box)
    : QWidget(box, Qt::ToolTip | Qt::FramelessWindowHint), m_highlightText(zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT)),
      m_highlightBackground(zui::GetSysColor(zui::COLOR_HIGHLIGHT)), m_box(box) {
  setObjectName(QStringLiteral("suggestionList"));
  // The list must not take activation or focus, or the edit would lose the keyboard while the user
  // types. Mouse tracking lets the selection follow the pointer without a pressed button.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

int CSBListExpanded::RowHeight() const { return fontMetrics().height() + 4; }

int CSBListExpanded::RowAt(QPoint pos) const {
  if (pos.y() < 1 || pos.x() < 0 || pos.x() >= width()) return -1;
  // The first pixel row is the frame. With rows 20 high and row 3 on top, y = 45 gives 3 + 44 / 20
  // = 5.
  const int row = m_firstRow + (pos.y() - 1) / RowHeight();
  return row < m_box->GetCount() ? row : -1;
}

void CSBListExpanded::EnsureVisible(int row) {
  if (row < 0) return;
  if (row < m_firstRow) m_firstRow = row;
  // Scrolls just far enough: if 8 rows fit, row 10 makes row 3 the first one.
  if (row >= m_firstRow + kMaxVisibleRows) m_firstRow = row - kMaxVisibleRows + 1;
  // The inner max keeps the upper bound at 0 for short lists; std::clamp needs it not to be below
  // the lower one.
  m_firstRow = std::clamp(m_firstRow, 0, std::max(0, m_box->GetCount() - kMaxVisibleRows));
}

int CSBListExpanded::MeasureEntry(const QString& shown, const QString& full, const QString& typed) const {
  // Measures the way DrawEntry draws, the end of the text in bold, plus three average characters
  // for the margins. The two must stay in step, or entries get cut off.
  const int completion = CompletionLength(shown, full, typed);
  const QFontMetrics plain(font()), bold(Bold(font()));
  return plain.horizontalAdvance(shown.left(shown.size() - completion)) +
         bold.horizontalAdvance(shown.right(completion)) + 3 * plain.averageCharWidth();
}

void CSBListExpanded::DrawEntry(QPainter& painter, const QRect& rect, const QString& shown, const QString& full,
                                const QString& typed, bool selected) const {
  painter.fillRect(rect, zui::toQColor(selected ? m_highlightBackground : zui::GetSysColor(zui::COLOR_WINDOW)));
  painter.setPen(zui::toQColor(selected ? m_highlightText : zui::GetSysColor(zui::COLOR_WINDOWTEXT)));
  const int completion = CompletionLength(shown, full, typed);
  // The completion is counted from the right: with 3 for a text of 7 characters, the first 4 are
  // drawn plain and the last 3 bold.
  const QString typedPart = shown.left(shown.size() - completion);
  const QFontMetrics plain(font());
  QRect text = rect.adjusted(plain.averageCharWidth(), 0, 0, 0);
  painter.setFont(font());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, typedPart);
  // The completion follows with one pixel overlap.
  text.setLeft(text.left() + plain.horizontalAdvance(typedPart) - (typedPart.isEmpty() ? 0 : 1));
  painter.setFont(Bold(font()));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown.right(completion));
}

void CSBListExpanded::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int rowHeight = RowHeight();
  const auto& shown = m_box->DisplayTexts();
  const auto& full = m_box->Suggestions();
  // Display texts and suggestions are read with the same index, so both lists must have the same
  // length and order.
  for (int row = m_firstRow; row < m_box->GetCount() && row < m_firstRow + kMaxVisibleRows; ++row) {
    const QRect rect(1, 1 + (row - m_firstRow) * rowHeight, width() - 2, rowHeight);
    DrawEntry(painter, rect, shown[row], full[row], m_box->ShownFor(), row == m_box->GetCurSel());
  }
  painter.setPen(zui::toQColor(zui::GetSysColor(zui::COLOR_WINDOWFRAME)));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

void CSBListExpanded::mouseMoveEvent(QMouseEvent* event) {
  const int row = RowAt(event->position().toPoint());
  if (row >= 0 && row != m_box->GetCurSel()) m_box->SetCurSel(row);
}

void CSBListExpanded::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int row = RowAt(event->position().toPoint());
  if (row < 0) return;
  // AcceptSuggestion takes the selected row, so the clicked one is selected first, even if no
  // mouse move came before.
  m_box->SetCurSel(row);
  m_box->AcceptSuggestion();
}

void CSBListExpanded::wheelEvent(QWheelEvent* event) {
  const int step = event->angleDelta().y() > 0 ? -3 : 3;
  // Scrolling moves only the visible part; the selection stays where it was, even out of sight.
  m_firstRow = std::clamp(m_firstRow + step, 0, std::max(0, m_box->GetCount() - kMaxVisibleRows));
  update();
}

// ----- the box -----

CSBComboBoxExpanded::CSBComboBoxExpanded(QWidget* parent)
    : QWidget(parent), m_list(new CSBListExpanded(this)), m_expansion(&AppQueryExpansion()) {
  setObjectName(QStringLiteral("suggestionBox"));
  hide();
  // A function rather than a stored value: the option is read at each typing pause, so a change
  // takes effect without a new box.
  m_enabledBySetting = [] { return FrameServices().GetDWORD(kOptionSTermAuto) != 0; };
}

CSBComboBoxExpanded::~CSBComboBoxExpanded() { CloseList(); }

void CSBComboBoxExpanded::SetOwnerEdit(ISuggestionEdit* edit) {
  if (edit == m_owner) return;
  // The open list stands under the old edit, so it is closed before the owner changes. Null is
  // allowed and leaves the box without an edit.
  CloseList();
  m_owner = edit;
  m_ownerWidget = edit ? edit->EditWidget() : nullptr;
}

void CSBComboBoxExpanded::SetHighlightColors(COLORREF text, COLORREF background) {
  m_list->m_highlightText = text;
  m_list->m_highlightBackground = background;
  m_list->update();
}

bool CSBComboBoxExpanded::IsListOpen() const { return m_list->isVisible(); }

void CSBComboBoxExpanded::CloseList() {
  // ShowList installs the application-wide event filter when it opens the list, so it is removed
  // only when the list was open. Repeated calls do nothing.
  if (!m_list->isVisible()) return;
  m_list->hide();
  qApp->removeEventFilter(this);
  m_watchedWindow = nullptr;
}

void CSBComboBoxExpanded::SetCurSel(int index) {
  // An index outside the list means no selection, stored as -1.
  m_selection = index >= 0 && index < GetCount() ? index : -1;
  m_list->EnsureVisible(m_selection);
  m_list->update();
}

void CSBComboBoxExpanded::MoveSelection(int step) {
  // Only the sign of step counts. Up from row 0 gives -1, no selection, and stays there; down
  // stops at the last row, and on an empty list gives -1 as well.
  if (step < 0) SetCurSel(m_selection > 0 ? m_selection - 1 : -1);
  else SetCurSel(std::min(m_selection + 1, GetCount() - 1));
}

bool CSBComboBoxExpanded::AcceptSuggestion() {
  if (!IsListOpen() || m_selection < 0 || !m_owner) return false;
  // The full suggestion, not its shortened display text. It is a copy, so it stays valid if the
  // edit's reaction empties the list.
  const QString text = m_suggestions[static_cast<std::size_t>(m_selection)];
  CloseList();
  m_owner->TakeSuggestion(text);
  return true;
}

bool CSBComboBoxExpanded::CommitSuggestion() {
  // Silenced even when no list is open: an answer still on its way is then thrown away in
  // OnExpansionReady instead of opening a list after the commit.
  if (m_owner) m_owner->SetSilenced(true);
  if (!IsListOpen()) return false;
  const bool taken = AcceptSuggestion();
  // Needed when nothing was selected, since AcceptSuggestion then returns without closing.
  CloseList();
  return taken;
}

void CSBComboBoxExpanded::Empty() {
  // Forgetting the text matters as much as the list: the next pause over the same text then asks
  // again.
  m_shownFor.clear();
  m_suggestions.clear();
  m_displayTexts.clear();
  m_selection = -1;
  m_list->update();
}

bool CSBComboBoxExpanded::SuggestionsWanted() const { return !m_enabledBySetting || m_enabledBySetting(); }

void CSBComboBoxExpanded::OnTypingPause() {
  if (!SuggestionsWanted() || !m_owner) return;
  const QString text = m_owner->EditText().trimmed();
  // The text already answered needs no new request; its list, perhaps closed meanwhile, is shown
  // again. An answer without suggestions is remembered too and opens nothing.
  if (text != m_shownFor) {
    Request(text);
  } else {
    ShowList();
    LogAnswered(text);
  }
}

void CSBComboBoxExpanded::LogAnswered(const QString& text) {
  // The length, not the term: the log shows when the answer to what was typed came, not what it was.
  AppServices().TimestampLog(QStringLiteral("Search box suggestions for %1 characters: %2")
                                 .arg(text.size())
                                 .arg(static_cast<qsizetype>(m_suggestions.size())));
}

void CSBComboBoxExpanded::Request(const QString& text) {
  if (text.isEmpty() || !m_expansion->IsConnected()) {
    Empty();
    CloseList();
    return;
  }
  // A text typed while a request is pending is not queued. OnExpansionReady compares the edit with
  // the requested text and asks again if they differ.
  if (IsRequestPending() || (m_owner && m_owner->IsSilenced())) return;
  m_requestTime = Tick();
  m_requestText = text;
  ++m_generation;
  // If nothing started, no answer will come to end the pending state, so it is ended here.
  if (!m_expansion->Start(text, zui::windowId(this), m_generation)) ClearRequest();
}

void CSBComboBoxExpanded::ClearRequest() {
  m_requestTime = 0;
  m_requestText.clear();
}

void CSBComboBoxExpanded::OnExpansionReady(LPARAM generation, QueryExpansionResult* result) {
  // Done before the checks below, so the threads of outdated answers are released as well.
  m_expansion->Reap();
  // A result of an earlier request (one dropped meanwhile) is no answer to the pending one.
  if (generation != m_generation || !IsRequestPending()) return;
  if (!m_owner) {
    ClearRequest();
    return;
  }
  if (m_owner->IsSilenced()) {
    Empty();
    CloseList();
    ClearRequest();
    return;
  }
  const QString text = m_owner->EditText().trimmed();
  if (text != m_requestText) {
    // Must come before Request, which returns at once while a request is pending. Example: "ha" is
    // asked, the user types on to "haus", the answer for "ha" is discarded and "haus" is asked
    // with the next generation.
    ClearRequest();
    Request(text); // the user typed on: the latest text wins
    return;
  }
  if (result && result->ok) {
    m_shownFor = text;
    m_suggestions.clear();
    m_selection = -1;
    // Repeated variants are dropped and the first place kept: a, b, a becomes a, b.
    for (const QString& variant : result->texts)
      if (std::find(m_suggestions.begin(), m_suggestions.end(), variant) == m_suggestions.end())
        m_suggestions.push_back(variant);
    // MeasureEntry uses the list's font, so the font is set before the texts are shortened. The
    // suggestions and m_shownFor, which the measuring also reads, are filled above for the same
    // reason.
    m_list->setFont(m_ownerWidget ? m_ownerWidget->font() : font());
    m_displayTexts = ShortenDisplayTexts(m_suggestions, EditWidth(), [this](std::size_t i, const QString& shown) {
      return m_list->MeasureEntry(shown, m_suggestions[i], m_shownFor);
    });
    ShowList();
  } else {
    Empty();
    CloseList();
  }
  LogAnswered(text);
  ClearRequest();
}

int CSBComboBoxExpanded::EditWidth() const { return m_ownerWidget ? m_ownerWidget->width() : width(); }

void CSBComboBoxExpanded::ShowList() {
  if (!m_owner || !m_ownerWidget) return;
  const bool want = !m_suggestions.empty();
  // Opening and closing happen only on a change, so the event filter is not installed twice. An
  // open list that stays open is just resized and redrawn.
  if (want != IsListOpen()) {
    if (want) {
      QWidget* edit = m_ownerWidget;
      QWidget* parent = edit->parentWidget();
      // Under the edit: as far below its bottom as the edit stands below its parent's top.
      const QPoint inParent(edit->x() + 1, edit->y() + edit->y() + edit->height());
      m_list->move(parent ? parent->mapToGlobal(inParent) : edit->mapToGlobal(QPoint(1, edit->height())));
      m_list->setFont(edit->font());
      // Clicks elsewhere and moving the main window close the list.
      qApp->installEventFilter(this);
      m_watchedWindow = edit->window();
      FitListWidth();
      m_list->show(); // a tool-tip window: over every other window of the program
    } else {
      CloseList();
    }
  }
  if (want) FitListWidth();
  m_list->update();
}

void CSBComboBoxExpanded::FitListWidth() {
  const int maxWidth = EditWidth();
  // At least ten average characters wide, but the edit's width is the upper limit and wins in a
  // narrow edit.
  int widest = 10 * QFontMetrics(m_list->font()).averageCharWidth();
  for (std::size_t i = 0; i < m_suggestions.size(); ++i)
    widest = std::max(widest, m_list->MeasureEntry(m_displayTexts[i], m_suggestions[i], m_shownFor));
  const int rows = std::min(GetCount(), CSBListExpanded::kMaxVisibleRows);
  // The 2 extra pixels are the frame's top and bottom lines: three rows of 20 give a height of 62.
  m_list->resize(std::min(widest, maxWidth), rows * m_list->RowHeight() + 2);
}

bool CSBComboBoxExpanded::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
      // Compared in screen coordinates, because the list is a window of its own and the press may
      // belong to any widget of the program.
      const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      const bool inEdit = m_ownerWidget && QRect(m_ownerWidget->mapToGlobal(QPoint(0, 0)), m_ownerWidget->size()).contains(at);
      const bool inList = m_list->geometry().contains(at);
      if (!inEdit && !inList) CloseList();
      break;
    }
    case QEvent::Move:
    case QEvent::Resize:
      // The filter sits on the application and sees the moves of other widgets too; only those of
      // the edit's window count.
      if (watched == m_watchedWindow) CloseList();
      break;
    default: break;
  }
  // Nothing is swallowed, so the click that closes the list still reaches its target.
  return false;
}

LRESULT CSBComboBoxExpanded::onAppMessage(zui::AppMessage& message) {
  // Returns 1 for the two commands handled here and 0 for anything else.
  if (message.message != WM_COMMAND) return 0;
  switch (message.wParam) {
    case ID_SB_TYPING_PAUSE: OnTypingPause(); return 1;
    case ID_SB_EXPANSION_READY: OnExpansionReady(message.lParam, message.payloadAs<QueryExpansionResult>()); return 1;
    default: return 0;
  }
}
