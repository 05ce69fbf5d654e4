#include "Controls/edits/EditAutocomplete.h"

#include "Controls/common/ControlServices.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidgetItem>

namespace {

bool HasSeparator(QStringView text) { return text.contains(u';') || text.contains(u' '); }

// The columns of each mode: titles (the list shows no header) and widths.
struct ColumnSetup {
  const char16_t* title;
  int width;
};
constexpr ColumnSetup kAddressColumns[] = {{u"Address", 100}, {u"K\u00FCrzel", 30}, {u"Benutzer", 100}, {u"Name", 100}};
constexpr ColumnSetup kUserColumns[] = {{u"Benutzer", 100}, {u"K\u00FCrzel", 30}, {u"Name", 100}, {u"Address", 100}};
constexpr int kLimitedWidth = 100;

// A character that never occurs in a name or address joins the texts a
// record matches in, so one search covers them all.
constexpr QChar kJoin = QChar(0x1F);

using PairSet = std::array<quint64, 4>;
PairSet Pairs(QStringView text) {
  PairSet set{};
  for (qsizetype i = 1; i < text.size(); ++i) {
    const unsigned bit = (text[i - 1].unicode() * 31u + text[i].unicode()) & 255u;
    set[bit >> 6] |= quint64{1} << (bit & 63);
  }
  return set;
}
bool HasAll(const PairSet& of, const PairSet& wanted) {
  for (std::size_t i = 0; i < of.size(); ++i)
    if ((of[i] & wanted[i]) != wanted[i]) return false;
  return true;
}

} // namespace

CEditAutocomplete::CEditAutocomplete(QWidget* parent)
    : QLineEdit(parent), m_timers(this, [this](UINT id) {
        if (id == kSearchTimer) OnSearchTimer();
      }) {
  connect(this, &QLineEdit::textChanged, this, &CEditAutocomplete::OnTextChanged);
}

CEditAutocomplete::~CEditAutocomplete() = default;

void CEditAutocomplete::CreateDropDown(QWidget* parent, UINT listId, bool addressMode,
                                       const std::vector<CRecipientUserData>* recipients, int maxListHeight) {
  m_addressMode = addressMode;
  m_recipients = recipients;
  m_matchTexts.clear();
  auto* list = new CListCtrlHighlight(parent); // owned by the parent, beside this field
  m_list = list;
  list->setProperty("controlId", listId);
  list->SetOwner(this);
  list->setHeaderHidden(true);
  list->setColumnCount(4);
  QStringList titles;
  const ColumnSetup* columns = addressMode ? kAddressColumns : kUserColumns;
  for (int c = 0; c < 4; ++c) titles << QString::fromUtf16(columns[c].title);
  list->setHeaderLabels(titles);
  list->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  for (int c = 0; c < 4; ++c) list->setColumnWidth(c, columns[c].width);
  const QRect field(mapTo(parent, QPoint(0, 0)), size());
  list->setGeometry(field.left(), field.bottom() + 1, field.width(), 200);
  list->raise();
  list->SetHeightLimit(true, maxListHeight);
  list->hide();
}

void CEditAutocomplete::OnTextChanged() {
  if (!m_react) return;
  m_savedStart = hasSelectedText() ? selectionStart() : cursorPosition();
  m_savedEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
  m_timers.SetTimer(kSearchTimer, kSearchDelayMs);
}

void CEditAutocomplete::OnSearchTimer() {
  m_timers.KillTimer(kSearchTimer);
  const QString all = text();
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
  const QStringView before = QStringView(all).left(std::max(start, end));
  const QStringView after = QStringView(all).mid(std::min(start, end));
  if (HasSeparator(before) && HasSeparator(after)) return; // the caret is inside a middle entry
  if (!hasFocus() || !m_list) return;
  QString word;
  if (!HasSeparator(before)) {
    word = before.toString();
  } else {
    const qsizetype last = std::max(all.lastIndexOf(u';'), all.lastIndexOf(u' '));
    word = all.mid(last + 1);
  }
  Search(word);
}

void CEditAutocomplete::EnsureMatchTexts() {
  if (!m_recipients || m_matchTexts.size() == m_recipients->size()) return;
  m_matchTexts.clear();
  m_matchTexts.reserve(m_recipients->size());
  for (const CRecipientUserData& r : *m_recipients) {
    MatchText entry;
    entry.text = (r.m_displayBenutzername + kJoin + r.FullName() + kJoin + r.m_email + kJoin + r.ShownShortcut()).toLower();
    entry.pairs = Pairs(entry.text);
    m_matchTexts.push_back(std::move(entry));
  }
}

void CEditAutocomplete::Search(const QString& word) {
  if (!m_list) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CListCtrlHighlight& list = *m_list;
  list.hide();
  // Columns 1 and 2 are kept short in user mode, the name column in address mode.
  for (int c = 1; c <= 3; ++c) {
    const bool limited = m_addressMode ? c == 3 : c != 3;
    if (limited) list.SetColumnLimit(c, kLimitedWidth);
    else list.ClearColumnLimit(c);
  }
  list.clear();
  m_hotItem = -1;

  const long maxRows = ControlServices().GetProfileLong(QStringLiteral("USERTYPE"), QStringLiteral("AUTOCOMPLETE_ENTRIES_MAXLEN"),
                                                       kDefaultMaxEntries);
  EnsureMatchTexts();
  const QString lowerWord = word.toLower();
  const bool containsJoin = lowerWord.contains(kJoin);
  const PairSet wordPairs = Pairs(lowerWord);
  QList<QTreeWidgetItem*> rows;
  int widest[4] = {0, 0, 0, 0};
  if (m_recipients) {
    for (std::size_t i = 0; i < m_recipients->size() && rows.size() < maxRows; ++i) {
      const CRecipientUserData& r = (*m_recipients)[i];
      if (m_addressMode && r.m_email.isEmpty()) continue;
      if (!word.isEmpty() && (containsJoin || !HasAll(m_matchTexts[i].pairs, wordPairs) ||
                              !m_matchTexts[i].text.contains(lowerWord)))
        continue;
      const QString name = r.FullName();
      const QStringList texts = m_addressMode ? QStringList{r.m_email, r.ShownShortcut(), r.m_displayBenutzername, name}
                                              : QStringList{r.m_displayBenutzername, r.ShownShortcut(), name, r.m_email};
      rows.push_back(new QTreeWidgetItem(texts)); // handed to the list below
      for (int c = 0; c < 4; ++c)
        widest[c] = std::max(widest[c], list.MeasureCell(texts[c], word, c < 2 ? -1 : list.GetColumnLimit(c)).width());
    }
  }
  if (!rows.isEmpty()) {
    list.addTopLevelItems(rows);
    for (int c = 0; c < 4; ++c)
      if (widest[c] != 0) list.setColumnWidth(c, widest[c] + CListCtrlHighlight::kCellGap);
  }
  list.SetHighlightText(word);
  list.FitToOwner();
  // An empty drop-down would only be a line under the field.
  list.setVisible(!rows.isEmpty());
  list.viewport()->update();
  QApplication::restoreOverrideCursor();
}

void CEditAutocomplete::SetOwnText(const QString& newText) {
  m_react = false;
  setText(newText);
  m_react = true;
}

bool CEditAutocomplete::AcceptSelection(int selectionStart, int selectionEnd) {
  if (!m_list) return false;
  int row = m_list->SelectedRow();
  if (row < 0 && m_list->topLevelItemCount() == 1) row = 0;
  if (row < 0) return false;
  const QString entry = m_list->topLevelItem(row)->text(0) + QLatin1Char(';');
  const QString all = text();
  const int p = std::clamp(std::max(selectionStart, selectionEnd), 0, static_cast<int>(all.size()));
  const QString before = all.left(p);
  QString result;
  if (!HasSeparator(before)) {
    result = entry + all.mid(p);
  } else {
    const qsizetype lastSemicolon = before.lastIndexOf(u';');
    result = lastSemicolon < 0 ? entry : before.left(lastSemicolon + 1) + entry;
  }
  if (m_trimSeparators) {
    qsizetype from = 0, to = result.size();
    auto separator = [&](qsizetype i) { return result[i] == u';' || result[i] == u' '; };
    while (from < to && separator(from)) ++from;
    while (to > from && separator(to - 1)) --to;
    result = result.mid(from, to - from);
  }
  SetOwnText(result);
  setCursorPosition(static_cast<int>(result.size()));
  if (QWidget* parent = parentWidget()) zui::sendAppMessage(parent, WM_RECIPIENT_ACCEPTED, 0, 0);
  return true;
}

bool CEditAutocomplete::HandleKey(QKeyEvent* key) {
  if (!m_list) return false;
  const bool visible = m_list->isVisible();
  switch (key->key()) {
    case Qt::Key_Tab:
      if (!visible) return false;
      m_list->hide();
      return AcceptSelection(m_savedStart, m_savedEnd);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!visible) return false;
      m_list->hide();
      AcceptSelection(m_savedStart, m_savedEnd);
      return true;
    case Qt::Key_Escape:
      if (!visible) return false;
      m_list->hide();
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!visible) return false;
      m_list->ForwardNavigation(key);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      m_list->hide();
      return false;
    default: return false;
  }
}

bool CEditAutocomplete::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void CEditAutocomplete::wheelEvent(QWheelEvent* event) {
  if (m_list && m_list->isVisible()) {
    m_list->ForwardNavigation(event);
    event->accept();
    return;
  }
  QLineEdit::wheelEvent(event);
}

LRESULT CEditAutocomplete::onAppMessage(zui::AppMessage& message) {
  if (!m_list || message.wParam != reinterpret_cast<WPARAM>(m_list.data())) return 0;
  if (message.message == WM_DROPDOWN_CLICK) {
    AcceptSelection(m_savedStart, m_savedEnd);
    m_list->hide();
    setCursorPosition(static_cast<int>(text().size()));
  } else if (message.message == WM_DROPDOWN_HOVER) {
    const int row = m_list->HotRow();
    if (row != m_hotItem && m_hotItem >= 0 && m_hotItem < m_list->topLevelItemCount())
      m_list->topLevelItem(m_hotItem)->setSelected(false);
    if (row >= 0) {
      m_list->setCurrentItem(m_list->topLevelItem(row));
      m_list->topLevelItem(row)->setSelected(true);
    }
    m_hotItem = row;
  }
  return 0;
}

void CEditAutocomplete::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (m_list) m_list->hide();
}

void CEditAutocomplete::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  if (m_list) m_list->FitToOwner();
}
