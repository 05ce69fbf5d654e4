/*
 * Runs the search term entry: a one-line and a multi-line edit of which one is on view, a clear
 * button, and a button for the earlier searches. m_lineCount decides which edit is current, and
 * WithEdit and CurrentEdit route the work to it. Changes go to the parent window as messages
 * through SendToParent, while m_notify mutes the edits' own change signals during internal
 * rewrites. SwitchEdits carries text, selection and focus from one edit to the other, and Layout
 * then places the edit and the buttons.
 */
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"

#include "SearchCenter/SearchBoxMessages.h"
#include "SearchCenter/SearchCenterPictures.h"
#include "SearchCenter/SuggestionText.h"
#include "uikit/Strings.h"

#include <QFocusEvent>
#include <QPainter>

namespace {

constexpr UINT IDS_EARLIER_SEARCHES_TIP = 21004;
constexpr UINT IDS_CLEAR_INPUT_TIP = 21005;
constexpr UINT ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637, ID_EDIT_SELECT_ALL = 57642,
               ID_EDIT_UNDO = 57643;

// The dialog font two pixels larger.
QFont InputFontOf(const QFont& dialogFont) {
  // The size is read through QFontInfo because QFont::pixelSize gives -1 for a font set in points.
  QFont font = dialogFont;
  font.setPixelSize(QFontInfo(dialogFont).pixelSize() + 2);
  return font;
}

} // namespace

// Calls work with the edit that m_lineCount selects. The two edits have different types, so work
// has to be a generic callable that returns the same type for both.
template <class Work>
auto CZavSuchbegriffCtrlDlg::WithEdit(Work&& work) const {
  if (m_lineCount < 2) return work(*m_oneLine);
  return work(*m_multiLine);
}

CZavSuchbegriffCtrlDlg::CZavSuchbegriffCtrlDlg(QWidget* parent)
    : CSearchTermBox(parent), m_oneLine(new CSBEditExpanded(this)), m_multiLine(new CSBEditExpandedMultiLine(this)),
      m_clear(new CZavButton(this)), m_historyButton(new CZavButton(this)), m_history(new CSBSucherfolgComboBox(this)),
      m_suggestions(new CSBComboBoxExpanded(this)), m_background(zui::GetSysColor(zui::COLOR_BACKGROUND)),
      m_text(zui::GetSysColor(zui::COLOR_WINDOWTEXT)), m_frame(zui::GetSysColor(zui::COLOR_BTNTEXT)) {
  setObjectName(QStringLiteral("searchTermEntry"));
  setAutoFillBackground(true);
  m_oneLine->setObjectName(QStringLiteral("oneLineEdit"));
  m_multiLine->setObjectName(QStringLiteral("multiLineEdit"));
  m_multiLine->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_multiLine->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QFont input = InputFontOf(font());
  for (QWidget* edit : {static_cast<QWidget*>(m_oneLine), static_cast<QWidget*>(m_multiLine)}) {
    edit->setFont(input);
    // The filter watches both edits for the loss of focus, see eventFilter.
    edit->installEventFilter(this);
  }
  m_oneLine->setMaxLength(kMaxTextLength);
  m_multiLine->setMaxLength(kMaxTextLength);
  connect(m_oneLine, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
  connect(m_multiLine, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });

  m_clear->setObjectName(QStringLiteral("clearButton"));
  m_clear->setText(QString());
  m_clear->SetImage(ClearEntryIcon(), 1, true);
  m_historyButton->setObjectName(QStringLiteral("earlierSearchesButton"));
  m_historyButton->SetImage(EarlierSearchesIcon(), 1, true);
  for (CZavButton* button : {m_clear, m_historyButton}) {
    button->SetEnterCommand(ID_START_SEARCH); // Enter on a focused button starts the search
    // With TabFocus a mouse click does not take the focus, so the edit keeps it while a button is
    // pressed.
    button->setFocusPolicy(Qt::TabFocus);
  }
  connect(m_clear, &QPushButton::clicked, this, [this] { OnClear(); });
  connect(m_historyButton, &QPushButton::clicked, this, [this] { OnHistoryButton(); });
  m_history->setFont(font());
  connect(m_history, &CSBSucherfolgComboBox::SearchPicked, this, [this] { SendToParent(WM_SB_HISTORY_SELECTED); });
  connect(m_history, &CSBSucherfolgComboBox::SelectionStepped, this, [this] { SendToParent(WM_SB_HISTORY_KEY); });

  m_oneLineHeight = m_oneLine->sizeHint().height();
  m_lineHeight = QFontMetrics(input).lineSpacing();
  // This comes last because it ends in Layout, which needs both heights, the buttons and the
  // history list.
  SwitchEdits();
}

CZavSuchbegriffCtrlDlg::~CZavSuchbegriffCtrlDlg() {
  // The edits go first, so no change message reaches the parent while the entry is taken apart.
  m_notify = false;
}

// Has to follow the same rule as WithEdit, or focus and geometry would go to one edit and the text
// to the other.
QWidget* CZavSuchbegriffCtrlDlg::CurrentEdit() const {
  return m_lineCount < 2 ? static_cast<QWidget*>(m_oneLine) : static_cast<QWidget*>(m_multiLine);
}

QString CZavSuchbegriffCtrlDlg::EditText() const {
  return WithEdit([](auto& edit) { return edit.text(); });
}

// Sends this entry's address as wParam, so a parent can tell which control speaks. Text messages
// carry the address of a caller's local string in lParam: the receiver has to copy the text and
// must not keep the pointer. Without a parent the result is 0.
LRESULT CZavSuchbegriffCtrlDlg::SendToParent(UINT message, LPARAM lParam) {
  QWidget* parent = parentWidget();
  return parent ? zui::sendAppMessage(parent, message, reinterpret_cast<WPARAM>(this), lParam) : 0;
}

// Reading the term can also change the edit: if the normalized text differs from the shown one, it
// is written back, so that the user sees what is searched for. The parent gets no change message
// for this.
QString CZavSuchbegriffCtrlDlg::GetSuchbegriff() {
  const QString shown = EditText();
  const QString clean = NormalizeSearchText(shown);
  if (clean != shown) {
    m_notify = false;
    WithEdit([&](auto& edit) {
      const int start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
      const int end = edit.hasSelectedText() ? edit.selectionEnd() : edit.cursorPosition();
      edit.setText(clean);
      const int size = static_cast<int>(clean.size());
      // Positions are clamped to the shorter text: with "  Bonn" and the caret at 6, "Bonn" has 4
      // characters and the caret lands at 4.
      edit.setSelection(std::min(start, size), std::min(end, size) - std::min(start, size));
    });
    m_notify = true;
  }
  return clean;
}

// Setting a text sends one message at most: the edit's own signal is muted and the message is sent
// by hand. An empty text is set without telling the parent.
void CZavSuchbegriffCtrlDlg::SetSuchbegriff(const QString& text) {
  m_notify = false;
  WithEdit([&](auto& edit) { edit.setText(text); });
  m_notify = true;
  UpdateClearButton();
  if (!text.isEmpty()) {
    // Read back from the edit, since the edit may hold less than was passed in, for instance
    // because of its length limit.
    const QString sent = EditText();
    SendToParent(WM_SB_TERM_CHANGED, reinterpret_cast<LPARAM>(&sent));
  }
}

void CZavSuchbegriffCtrlDlg::SetLineCount(int lines) {
  lines = std::max(1, lines);
  if (lines == m_lineCount) return;
  const int previous = m_lineCount;
  // The new count has to be stored before SwitchEdits, which takes the target edit from it and
  // recognizes the old one by its visibility.
  m_lineCount = lines;
  SwitchEdits();
  SendToParent(WM_SB_LINES_CHANGED, previous);
}

int CZavSuchbegriffCtrlDlg::GetHeightForLines(int lines) const {
  if (lines <= 0) lines = m_lineCount;
  // The first line costs the full height of the one-line edit, each further one only a line
  // spacing, and the frame 2 pixels above and below. With a line spacing of 20 and an edit height
  // of 28, three framed lines need 2 * 20 + 28 + 4 = 72. A count of 0 or less means the current
  // one.
  return (lines - 1) * m_lineHeight + m_oneLineHeight + (m_framed ? 4 : 0);
}

// Also serves as the first setup from the constructor. Text, selection and focus are read before
// any visibility changes, because hiding a widget takes its focus away. The rewrite runs muted, as
// the term itself is only moved.
void CZavSuchbegriffCtrlDlg::SwitchEdits() {
  m_notify = false;
  // m_lineCount already names the new edit here, so the old one is found by visibility. In the
  // constructor neither is hidden yet, and the one-line edit is taken.
  QWidget* old = m_oneLine->isVisibleTo(this) ? static_cast<QWidget*>(m_oneLine) : static_cast<QWidget*>(m_multiLine);
  const bool hadFocus = old->hasFocus();
  // The text and the selection of the edit on view.
  auto read = [](auto& edit, QString& text, int& start, int& end) {
    text = NormalizeSearchText(edit.text());
    start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    end = edit.hasSelectedText() ? edit.selectionEnd() : edit.cursorPosition();
  };
  QString text;
  int start = 0, end = 0;
  if (old == m_oneLine) read(*m_oneLine, text, start, end);
  else read(*m_multiLine, text, start, end);
  const bool multi = m_lineCount >= 2;
  m_oneLine->setVisible(!multi);
  m_multiLine->setVisible(multi);
  // The suggestion list serves one edit at a time: the hidden edit lets go of it, and the list's
  // owner is changed to match.
  m_oneLine->SetSuggestionBox(multi ? nullptr : m_suggestions);
  m_multiLine->SetSuggestionBox(multi ? m_suggestions : nullptr);
  m_suggestions->SetOwnerEdit(multi ? static_cast<ISuggestionEdit*>(m_multiLine) : static_cast<ISuggestionEdit*>(m_oneLine));
  WithEdit([&](auto& edit) {
    // The edit is already visible at this point, which it must be to take the focus.
    if (hadFocus) edit.setFocus(Qt::OtherFocusReason);
    edit.setText(text);
    const int size = static_cast<int>(text.size());
    edit.setSelection(std::min(start, size), std::min(end, size) - std::min(start, size));
  });
  m_oneLine->setFrame(!m_framed);
  m_multiLine->setFrameShape(m_framed ? QFrame::NoFrame : QFrame::StyledPanel);
  Layout();
  m_notify = true;
}

// With the frame on, paintEvent draws one border around the whole entry, so the edits give up
// their own and Layout moves the contents inwards.
void CZavSuchbegriffCtrlDlg::SetFramed(bool framed) {
  if (framed == m_framed) return;
  m_framed = framed;
  m_oneLine->setFrame(!m_framed);
  m_multiLine->setFrameShape(m_framed ? QFrame::NoFrame : QFrame::StyledPanel);
  Layout();
  update();
}

bool CZavSuchbegriffCtrlDlg::SetColors(COLORREF background, COLORREF text, const SelectionColors& selection,
                                       COLORREF frame) {
  const bool changed = background != m_background || text != m_text || frame != m_frame ||
                       !selection.SameSelection(m_selection) || selection.unused != m_selection.unused;
  m_background = background;
  m_text = text;
  m_frame = frame;
  m_selection = selection;
  // Palette and suggestion list are set on each call; only the repaint requested below and the
  // result depend on the comparison.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, zui::toQColor(background));
  palette.setColor(QPalette::WindowText, zui::toQColor(text));
  setPalette(palette);
  m_suggestions->SetHighlightColors(selection.selectedText, selection.selectedBack);
  if (changed) update();
  return changed;
}

// A negative end means the end of the text, and an end before start gives an empty selection. In
// "abcdef", 2 and -1 select "cdef", while 4 and 2 put the caret at 4.
void CZavSuchbegriffCtrlDlg::SetEditSel(int start, int end) {
  WithEdit([&](auto& edit) {
    const int size = static_cast<int>(edit.text().size());
    const int from = std::clamp(start, 0, size);
    const int to = end < 0 ? size : std::clamp(end, from, size);
    edit.setSelection(from, to - from);
  });
}

void CZavSuchbegriffCtrlDlg::SetEditFocus() { CurrentEdit()->setFocus(Qt::OtherFocusReason); }

void CZavSuchbegriffCtrlDlg::OnUpdateEditCommand(zui::CmdUI* ui) {
  // Disabled is the starting point, so a command stays off without the focus and for ids the
  // switch does not name.
  ui->Enable(false);
  if (!CurrentEdit()->hasFocus()) return;
  WithEdit([&](auto& edit) {
    switch (ui->m_nID) {
      case ID_EDIT_COPY:
      case ID_EDIT_CUT: ui->Enable(edit.hasSelectedText()); break;
      case ID_EDIT_PASTE: ui->Enable(!edit.isReadOnly() && !CXPEdit::GetClipboardText().isEmpty()); break;
      case ID_EDIT_SELECT_ALL: ui->Enable(!edit.text().isEmpty()); break;
      case ID_EDIT_UNDO: ui->Enable(edit.isUndoAvailable()); break;
      default: break;
    }
  });
}

// Returns false for an id it does not handle, so the caller can pass the command on. The focus is
// not checked here, only in OnUpdateEditCommand.
bool CZavSuchbegriffCtrlDlg::OnEditCommand(UINT id) {
  return WithEdit([&](auto& edit) {
    switch (id) {
      case ID_EDIT_COPY: edit.copy(); return true;
      case ID_EDIT_CUT: edit.cut(); return true;
      case ID_EDIT_UNDO: edit.undo(); return true;
      case ID_EDIT_PASTE: edit.PasteNormalized(); return true;
      case ID_EDIT_SELECT_ALL: edit.selectAll(); return true;
      default: return false;
    }
  });
}

bool CZavSuchbegriffCtrlDlg::CommitSuggestion() { return m_suggestions->CommitSuggestion(); }

// ----- the earlier searches -----

int CZavSuchbegriffCtrlDlg::AddPreviousSearch(const QString& label, int hitCount) {
  const int index = m_history->AddSearch(label, hitCount);
  // The button is disabled while the list is empty, so the first entry has to enable it.
  UpdateHistoryButton();
  return index;
}

void CZavSuchbegriffCtrlDlg::SelectPreviousSearch(int index) {
  // Callers use the logical index that AddSearch gave them, while the list selects by position. An
  // index without a position leaves the selection as it is.
  const int position = m_history->LogicalToPosition(index);
  if (position >= 0) m_history->SetCurSel(position);
}

int CZavSuchbegriffCtrlDlg::GetSelectedPreviousSearch() const { return m_history->PositionToLogical(m_history->currentIndex()); }

QString CZavSuchbegriffCtrlDlg::GetPreviousSearchText(int index) const {
  const CComboItem* item = m_history->GetItem(m_history->LogicalToPosition(index));
  return item ? item->text : QString();
}

void CZavSuchbegriffCtrlDlg::OnHistoryButton() {
  if (m_history->count() == 0) return;
  // Over the edit, from its left to the right edge of the button.
  const QRect edit = CurrentEdit()->geometry();
  // QRect::right is the last pixel inside, hence the + 1: an edit starting at 0 and a button
  // ending at pixel 199 give a width of 200.
  m_history->DropDownOver(QRect(edit.left(), edit.top(), m_historyButton->geometry().right() + 1 - edit.left(),
                                edit.height()));
  m_historyButton->raise();
}

// ----- the text-input interface -----

QString CZavSuchbegriffCtrlDlg::GetTermAtCaret(int& start, int& end) {
  return WithEdit([&](auto& edit) { return edit.GetWordAtCaret(start, end, false); });
}

void CZavSuchbegriffCtrlDlg::ReplaceTerm(int start, int end, const QString& text) {
  // The text is compared before and after, so replacing a word with itself sends no message from
  // here.
  const QString before = EditText();
  WithEdit([&](auto& edit) { edit.ReplaceRange(start, end, text); });
  const QString after = EditText();
  if (after != before) SendToParent(WM_SB_TERM_CHANGED, reinterpret_cast<LPARAM>(&after));
}

void CZavSuchbegriffCtrlDlg::AppendTerm(const QString& text) {
  const QString before = EditText();
  WithEdit([&](auto& edit) { edit.AppendText(text); });
  const QString after = EditText();
  if (after != before) SendToParent(WM_SB_TERM_CHANGED, reinterpret_cast<LPARAM>(&after));
}

QPoint CZavSuchbegriffCtrlDlg::GetCaretScreenPos() {
  return WithEdit([](auto& edit) { return edit.GetCaretScreenPos(); });
}

// ----- layout, buttons and messages -----

void CZavSuchbegriffCtrlDlg::Layout() {
  QRect client = rect();
  if (m_framed) client.adjust(2, 2, -2, -2);
  const int h = m_oneLineHeight;
  // Two square buttons of side h and two gaps of one pixel are taken off the width. With 200
  // pixels and h 24 the edit covers 0 to 149, the clear button 151 to 174 and the history button
  // 176 to 199. Only the current edit is placed, so a switch of edits needs a new layout.
  const QRect edit(client.left(), client.top(), std::max(0, client.width() - 2 * h - 2), h + (m_lineCount - 1) * m_lineHeight);
  CurrentEdit()->setGeometry(edit);
  m_clear->setGeometry(edit.right() + 2, edit.top(), h, h);
  m_historyButton->setGeometry(edit.right() + 3 + h, edit.top(), h, h);
  UpdateClearButton();
  UpdateHistoryButton();
}

void CZavSuchbegriffCtrlDlg::UpdateClearButton() {
  const bool text = !EditText().isEmpty();
  m_clear->setEnabled(text);
  // A disabled button gets no tip; the same holds for the history button.
  m_clear->SetToolTipText(text ? zui::loadString(IDS_CLEAR_INPUT_TIP) : QString());
}

void CZavSuchbegriffCtrlDlg::UpdateHistoryButton() {
  const bool entries = m_history->count() > 0;
  m_historyButton->setEnabled(entries);
  m_historyButton->SetToolTipText(entries ? zui::loadString(IDS_EARLIER_SEARCHES_TIP) : QString());
  m_historyButton->SetArrowClick(entries); // Down on the focused button opens the list
}

void CZavSuchbegriffCtrlDlg::OnClear() {
  // Select and delete is an ordinary edit step: unlike QLineEdit::setText it leaves the undo
  // history in place, and with m_notify on the parent hears of the change.
  WithEdit([](auto& edit) {
    edit.selectAll();
    edit.del();
  });
  // The emptied text disables the clear button, so the focus goes back to the edit and does not
  // stay on a disabled button.
  SetEditFocus();
}

void CZavSuchbegriffCtrlDlg::OnTextChanged() {
  // Internal rewrites end here. Code that mutes the signals has to send its own message if the
  // parent needs one.
  if (!m_notify) return;
  const QString text = EditText();
  SendToParent(WM_SB_TERM_CHANGED, reinterpret_cast<LPARAM>(&text));
  UpdateClearButton();
}

void CZavSuchbegriffCtrlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CZavSuchbegriffCtrlDlg::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!m_framed) return;
  QPainter painter(this);
  zui::Dc dc(painter);
  // Drawn over the full widget; the 2 pixels that Layout keeps free on each side leave the border
  // visible around the edits.
  DrawXPEditFrame(dc, zui::Rect(0, 0, width(), height()), m_frame, m_background);
}

bool CZavSuchbegriffCtrlDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == m_oneLine || watched == m_multiLine))
    SendToParent(WM_SB_EDIT_KILLFOCUS);
  // The event is only observed and still reaches the edit, which needs it for its own focus
  // handling.
  return QWidget::eventFilter(watched, event);
}

// Takes messages from the child controls and hands them up to the parent, whose answer is returned
// to the sender. Key presses keep their wParam; the two term commands become messages that carry
// this entry's address. Anything else is answered with 0.
LRESULT CZavSuchbegriffCtrlDlg::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_KEYDOWN:
      // Enter from an edit is the owner's: it takes a suggestion or searches.
      if (QWidget* parent = parentWidget()) return zui::sendAppMessage(parent, WM_KEYDOWN, message.wParam);
      return 0;
    case WM_COMMAND:
      if (message.wParam == ID_SB_RELATED_TERMS) return SendToParent(WM_SB_RELATED_TERMS);
      if (message.wParam == ID_SB_SYNONYMS) return SendToParent(WM_SB_SYNONYMS);
      return 0;
    default: return 0;
  }
}
