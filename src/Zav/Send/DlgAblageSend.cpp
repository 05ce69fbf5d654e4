/*
 * Builds the send dialog and keeps the typed recipients, the suggestions, the summary and the send
 * record in step. An edit saves the caret and restarts a timer; when it fires, suggestions are
 * built for the text at the caret and the whole field is parsed for the summary. Sending parses
 * once more, this time storing addresses, then writes the history and fills the record. Each parse
 * depends on the send-as choice and the loaded directory, so a changed choice reloads the
 * directory before the summary is made again.
 */
#include "Send/DlgAblageSend.h"

#include "Send/RecipientSuggestions.h"
#include "Send/SendData.h"
#include "Send/SendRecipientCombo.h"

#include "Controls/common/Branding.h"
#include "Controls/edits/ListCtrlHighlight.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include "platform/com/ComError.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr UINT kStringKivStation = 971;
constexpr UINT kStringKivZorbLabel = 3;
constexpr UINT kStringSendArticle = 864;
constexpr UINT kStringInvalidUser = 903;
constexpr UINT kStringZavLabel = 908;
constexpr UINT kStringZorbLabel = 909;
constexpr UINT kStringCaption = 26300;
constexpr UINT kStringSendAs = 26301;
constexpr UINT kStringZavNevo = 26302;
constexpr UINT kStringZorb = 26303;
constexpr UINT kStringRecipient = 26304;
constexpr UINT kStringMessage = 26305;
constexpr UINT kStringNotify = 26306;
constexpr UINT kStringSummary[5] = {26309, 26308, 26310, 26311, 26307}; // in the order of the values
constexpr UINT kStringSend = 26312;
constexpr UINT kStringCancel = 26313;
constexpr UINT kStringColumns = 26314;
constexpr int kColumnWidths[4] = {100, 100, 50, 30};
constexpr int kListHeight = 220;

// Label texts carry "&" as the shortcut-key mark; "&Text" becomes "Text" where the caption leaves
// the dialog.
QString WithoutAmpersands(QString text) { return text.remove(u'&'); }

} // namespace

// The order of steps matters: the send-as value is settled before the label, history section and
// directory are chosen by it, and the edit signal is connected only once the suggestion list
// exists, because the timer's handler uses that list without a null check.
CDlgAblageSend::CDlgAblageSend(CSendData* sendData, int mode, QWidget* parent, bool extendedRecipients, int callerKind,
                               SendDialogEnvironment environment)
    : QDialog(parent),
      m_sendData(sendData),
      m_mode(mode),
      m_extended(extendedRecipients),
      m_callerKind(callerKind),
      m_env(std::move(environment)) {
  setWindowTitle(zui::loadString(kStringCaption));
  auto* layout = new QVBoxLayout(this);
  m_group = new QGroupBox(zui::loadString(kStringSendAs), this);
  auto* radios = new QHBoxLayout(m_group);
  m_zav = new QRadioButton(zui::loadString(kStringZavNevo), m_group);
  m_zorb = new QRadioButton(zui::loadString(kStringZorb), m_group);
  radios->addWidget(m_zav);
  radios->addWidget(m_zorb);
  radios->addStretch();
  layout->addWidget(m_group, 0, Qt::AlignLeft);
  m_recipientLabel = new QLabel(zui::loadString(kStringRecipient), this);
  layout->addWidget(m_recipientLabel);
  m_combo = new CSendRecipientCombo(this);
  // A line edit stops at 32767 characters by default, which would cut off a long recipient list.
  m_combo->lineEdit()->setMaxLength(INT_MAX);
  layout->addWidget(m_combo);
  m_messageLabel = new QLabel(zui::loadString(kStringMessage), this);
  layout->addWidget(m_messageLabel);
  m_message = new QPlainTextEdit(this);
  m_message->setObjectName(QStringLiteral("sendNote"));
  m_messageLabel->setBuddy(m_message);
  layout->addWidget(m_message, 1);
  m_notify = new QCheckBox(zui::loadString(kStringNotify), this);
  layout->addWidget(m_notify);
  m_summary = new QWidget(this);
  auto* grid = new QGridLayout(m_summary);
  grid->setContentsMargins(0, 0, 0, 0);
  // Shown as the dialog lists them: Nevo, ZAV, ZORB task, ZORB info, e-mail.
  constexpr int kShownOrder[5] = {4, 1, 0, 2, 3};
  // Row and value differ: row 0 shows value 4 with string 26307, row 2 shows value 0 with string
  // 26309. The labels are stored by value, so a refresh need not know the row order.
  for (int row = 0; row < 5; ++row) {
    const int value = kShownOrder[row];
    grid->addWidget(new QLabel(zui::loadString(kStringSummary[value]), m_summary), row, 0);
    m_summaryValues[value] = new QLabel(m_summary);
    // Plain text keeps a name or address with angle brackets from being taken for rich text.
    m_summaryValues[value]->setTextFormat(Qt::PlainText);
    grid->addWidget(m_summaryValues[value], row, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addWidget(m_summary);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_send = new QPushButton(zui::loadString(kStringSend), this);
  m_send->setObjectName(QStringLiteral("sendButton"));
  m_send->setDefault(true);
  m_cancel = new QPushButton(zui::loadString(kStringCancel), this);
  buttons->addWidget(m_send);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  connect(m_send, &QPushButton::clicked, this, &CDlgAblageSend::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CDlgAblageSend::reject);
  resize(700, mode == 0 ? 260 : 330);

  // The send-as choice: the last one where both kinds are in use, else the
  // kind the setting names.
  const int editors = m_env.editorsNeeded;
  const int last = m_env.lastSendAs();
  // With both kinds in use (3) a remembered 0 or 1 wins; with nothing remembered (-1) bit 1
  // decides, so 3 gives 1. A setting of 1 gives 0 and 2 gives 1, whatever was remembered.
  m_sendAs = editors == 3 && last != -1 ? last : (editors >> 1) & 1;
  // Messages outside both internal mode and kiv can go out one way only, so the choice and the
  // summary are hidden as well.
  m_forcedZav = mode == 1 && !m_env.internalMode && !m_env.kiv;
  if (m_forcedZav || mode == 0) m_sendAs = 0;
  if (mode == 0) {
    ShowSummary(false);
  } else {
    ShowSummary(!m_env.kiv && !m_forcedZav);
    UpdateRecipientLabel();
    if (m_env.disableExportNote && m_sendAs == 1 && (m_env.kiv || (m_sendData && m_sendData->HasZorbFolderTargets()))) {
      m_message->clear();
      m_message->setEnabled(false);
    } else if (m_sendData) {
      // The notes the record holds show once when they are all alike, and
      // are then the user's to edit.
      m_sendData->SetKeepAllNotes(false);
      QString text = m_sendData->GetMessageText(false, false);
      m_sendData->SetKeepAllNotes(true);
      // Only line breaks at the two ends go: "\r\nHello\r\n" gives from 2 and to 7, hence "Hello".
      // For a text of nothing but breaks, from reaches the end and the result is empty.
      qsizetype from = 0, to = text.size();
      while (from < to && (text[from] == u'\r' || text[from] == u'\n')) ++from;
      while (to > from && (text[to - 1] == u'\r' || text[to - 1] == u'\n')) --to;
      m_message->setPlainText(text.mid(from, to - from));
      // From here the edit field holds the note, and FillSendData writes it back; the clearing
      // must come after the text was read.
      m_sendData->ClearNotes();
    }
  }
  // The radio buttons are set even while their group is hidden, so they agree with m_sendAs in
  // each case.
  if (editors != 3 || mode != 1 || m_forcedZav) {
    m_group->hide();
  } else if (m_env.kiv) {
    m_zav->setText(u"&"_qs + zui::loadString(kStringKivStation));
  }
  if (mode == 1) {
    setWindowTitle(zui::loadString(kStringSendArticle));
    m_notify->hide(); // its value is still kept
  }
  (m_sendAs == 1 ? m_zorb : m_zav)->setChecked(true);
  // setChecked does not emit clicked, so the preset above starts no reload, and a switch by the
  // user runs the handler once rather than once per button.
  connect(m_zav, &QRadioButton::clicked, this, &CDlgAblageSend::OnSendAsChanged);
  connect(m_zorb, &QRadioButton::clicked, this, &CDlgAblageSend::OnSendAsChanged);

  QApplication::setOverrideCursor(Qt::WaitCursor);
  ReloadHistory();
  m_notify->setChecked(m_env.notifyOption());

  m_list = new CListCtrlHighlight(this);
  m_list->setColumnCount(4);
  m_list->setHeaderHidden(true);
  m_list->setRootIsDecorated(false);
  for (int c = 0; c < 4; ++c) m_list->setColumnWidth(c, kColumnWidths[c]);
  m_list->headerItem()->setText(0, zui::loadString(kStringColumns));
  for (int c = 1; c < 4; ++c) m_list->headerItem()->setText(c, zui::loadString(kStringColumns + static_cast<UINT>(c)));
  m_list->SetHeightLimit(true, kListHeight);
  m_list->SetOwner(m_combo);
  m_list->hide();
  m_combo->m_list = m_list;
  m_combo->m_severalEntries = true;
  // Depends on the send-as choice, so OnSendAsChanged must set it again.
  m_combo->m_directMode = m_sendAs == 1 && m_env.kiv;
  m_combo->setFocus();

  // Each start restarts the interval, so a quick run of keystrokes ends in one timeout, 300 ms
  // after the last.
  m_timer.setSingleShot(true);
  m_timer.setInterval(kDebounceMs);
  connect(&m_timer, &QTimer::timeout, this, &CDlgAblageSend::OnTimer);
  connect(m_combo, &QComboBox::editTextChanged, this, &CDlgAblageSend::OnEditChanged);
  // The drop list closing (a history entry taken) refreshes the summary once it has settled.
  connect(m_combo, qOverload<int>(&QComboBox::activated), this,
          [this] { zui::postAppMessage(this, WM_RECIPIENTS_CHANGED); });

  // A failed load shows its error but does not throw out of the constructor, so the wait cursor is
  // restored below and the caller learns of it through Loaded().
  m_loaded = Guarded([this] { LoadRecipientDirectory(); });
  QApplication::restoreOverrideCursor();
  // The edition's own words in the caption and every label.
  if (m_env.kiv) ApplyBrandingToWindow(this);
}

CDlgAblageSend::~CDlgAblageSend() = default;

// Runs the step and turns a COM or standard exception into an error box and false, so that neither
// escapes into Qt's event loop. Exceptions of other types pass through.
bool CDlgAblageSend::Guarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(std::u16string(error.ErrorMessage().str())), {}, MB_OK | MB_ICONERROR);
  } catch (const std::exception& error) {
    zui::messageBox(this, QString::fromUtf8(error.what()), {}, MB_OK | MB_ICONERROR);
  }
  return false;
}

// Made afresh for each use so that it carries the current send-as choice. The values are matched
// by position and must follow the order of RecipientContext's members.
RecipientContext CDlgAblageSend::Context() const {
  return {m_mode, m_sendAs, m_env.kiv, m_extended, m_callerKind, m_env.autocompleteEmail};
}

// Mode 0 has one history; in mode 1 each send-as choice has its own, so m_sendAs must be up to
// date before the history is read or written.
QString CDlgAblageSend::HistorySection() const {
  if (m_mode == 0) return u"Prefs\\Ablage"_qs;
  return m_sendAs == 1 ? u"Prefs\\Zorb"_qs : u"Prefs\\Treffer"_qs;
}

// Asks for the explicit hidden flag, since isVisible would be false for a child as long as the
// dialog itself is not on screen.
bool CDlgAblageSend::SummaryShown() const { return !m_summary->isHidden(); }

void CDlgAblageSend::ShowSummary(bool show) { m_summary->setVisible(show); }

void CDlgAblageSend::LoadRecipientDirectory() {
  // A missing source is raised like a failed COM call, so that Guarded reports both in the same
  // way.
  if (!m_env.source) _com_issue_error(E_POINTER);
  m_directory.Load(*m_env.source, Context());
}

void CDlgAblageSend::ReloadHistory() {
  m_history = m_env.readHistory(HistorySection());
  // Clearing the combo box would also lose what the user has typed, so the text is saved and put
  // back. Signals are blocked meanwhile, or the change would look like typing and start the timer.
  const QString text = m_combo->currentText();
  m_combo->blockSignals(true);
  m_combo->clear();
  m_combo->addItems(m_history);
  m_combo->setEditText(text);
  m_combo->blockSignals(false);
}

// Changing the text this way emits the edit signal like typing does, so the summary follows after
// the pause.
void CDlgAblageSend::SetRecipientText(const QString& text) { m_combo->setEditText(text); }

void CDlgAblageSend::UpdateRecipientLabel() {
  UINT id = m_sendAs == 1 ? kStringZorbLabel : kStringZavLabel;
  if (m_env.kiv) id = m_sendAs == 1 ? kStringKivZorbLabel : kStringKivStation;
  // A string that does not load leaves the previous label standing.
  if (const QString text = zui::loadString(id); !text.isEmpty()) m_recipientLabel->setText(text);
}

void CDlgAblageSend::OnEditChanged() {
  QLineEdit* edit = m_combo->lineEdit();
  // Saved at the edit, since the focus or selection may have moved by the time the timer fires or
  // a suggestion is clicked. Without a selection start and end are both the caret.
  m_savedStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  m_savedEnd = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
  m_timer.start();
}

void CDlgAblageSend::OnTimer() {
  // The method can also be called directly; stopping the timer keeps a pending timeout from doing
  // the work twice.
  m_timer.stop();
  const std::optional<QString> fragment = SuggestionFragment(m_combo->currentText(), m_savedStart, m_savedEnd);
  // The combo box takes the focus for its edit field.
  const QWidget* focus = QApplication::focusWidget();
  // Recipients filled in while the focus is elsewhere open no list, yet the summary below is still
  // refreshed.
  if (fragment && focus && (focus == m_combo || focus == m_combo->lineEdit())) ShowSuggestions(*fragment);
  RefreshSummary();
  // The length, not the text: the log shows that the typing pause was answered, not who was looked for.
  AppServices().TimestampLog(QStringLiteral("Recipient suggestions for %1 characters: %2")
                                 .arg(m_combo->currentText().size())
                                 .arg(m_list->isHidden() ? 0 : m_list->topLevelItemCount()));
}

void CDlgAblageSend::ShowSuggestions(const QString& fragment) {
  m_list->hide();
  m_list->clear();
  // The list's items were just deleted, so a remembered row would point to a different entry in
  // the new list.
  m_hotItem = -1;
  const RecipientContext context = Context();
  const std::vector<SuggestionRow> rows = BuildSuggestions(fragment, m_directory, context, m_env.maxSuggestions);
  // The old list is already hidden here, so no match means no list.
  if (rows.empty()) return;
  int widths[4] = {};
  QTreeWidgetItem* exact = nullptr;
  for (const SuggestionRow& row : rows) {
    const std::array<QString, 4> texts = SuggestionTexts(row, context.EmailFirst());
    auto* item = new QTreeWidgetItem(m_list);
    for (int c = 0; c < 4; ++c) {
      item->setText(c, texts[static_cast<std::size_t>(c)]);
      widths[c] = std::max(widths[c], m_list->MeasureCell(texts[static_cast<std::size_t>(c)], fragment, -1).width());
    }
    item->setData(0, kDropDownKindRole, row.kind);
    const bool userRow = row.kind == kKindUser || row.kind == kKindRegional || row.kind == kKindListed;
    // Preselects the first user row whose shortcut is exactly the fragment, case included: "abc"
    // takes "abc" but neither "abcd" nor "ABC". Rows of other kinds are not preselected.
    if (!exact && userRow && !row.user.userShortcut.isEmpty() && row.user.userShortcut == fragment) exact = item;
  }
  for (int c = 0; c < 4; ++c)
    if (widths[c] != 0) m_list->setColumnWidth(c, widths[c] + CListCtrlHighlight::kCellGap);
  if (exact) {
    m_list->setCurrentItem(exact);
    exact->setSelected(true);
    m_list->scrollToItem(exact);
  }
  m_list->SetHighlightText(fragment);
  m_list->FitToOwner();
  m_list->show();
  m_list->raise();
}

void CDlgAblageSend::RefreshSummary() {
  // Unlike in accept, the flag is false and no storeEmail is passed, so a half-typed address is
  // not stored.
  const RecipientParse parse = ParseRecipients(m_combo->currentText(), false, m_directory, Context());
  // An emptied field empties the record's recipients at once.
  if (parse.recipientText.isEmpty()) FillSendData(parse);
  const RecipientSummary s = MakeRecipientSummary(parse, m_sendAs);
  // Must keep the value order 0 to 4 that the summary labels are indexed by.
  const QString values[5] = {s.zorbTask, s.zavRecipients, s.zorbInfo, s.email, s.nevoRecipients};
  for (int i = 0; i < 5; ++i) m_summaryValues[i]->setText(values[i]);
}

void CDlgAblageSend::OnSendAsChanged() {
  // The new value comes first because the directory, the history section, the label and the
  // summary all follow from it.
  m_sendAs = m_zorb->isChecked() ? 1 : 0;
  Guarded([this] { LoadRecipientDirectory(); });
  m_combo->m_directMode = m_sendAs == 1 && m_env.kiv;
  ReloadHistory();
  UpdateRecipientLabel();
  RefreshSummary();
}

// Rewrites the record from one parse, starting with Clear so that recipients of an earlier parse
// do not linger. The same users become ZAV targets or ZORB targets depending on kiv and the
// send-as choice, while e-mail addresses and stations are entered alike in all cases.
void CDlgAblageSend::FillSendData(const RecipientParse& parse) {
  if (!m_sendData) return;
  CSendData& d = *m_sendData;
  d.Clear();
  // With kiv no main recipient is set.
  if (!m_env.kiv) d.SetMainRecipient(parse.mainRecipient);
  if (m_env.kiv || m_sendAs == 0) {
    d.SetEntries(parse.zavUsers, kTargetZav, 0);
    // This code only raises the flag, which is why the next test asks the record instead of
    // repeating this condition.
    if (m_env.kiv && !parse.zorbFolderIds.isEmpty()) d.SetZorbFolderTargets(true);
    // The folder ids go into the list the flag names.
    if (d.HasZorbFolderTargets()) {
      for (const QString& id : parse.zorbFolderIds) d.AddZorbFolder(id);
    } else {
      d.SetEntries(parse.zorbFolderIds, kTargetZorb, 0);
    }
  } else {
    d.SetEntries(parse.zavUsers, kTargetZorb, 0);
  }
  d.SetEntries(parse.emailAddresses, kTargetEmail, 0);
  d.SetEntries(parse.nevoStations, kTargetNevo, 0);
  const QString message = m_message->toPlainText();
  d.SetText(message);
  d.SetNotifyByEmail(m_notify->isChecked());
  // The caption goes with a note only; it is the message label's current text, so changed wording
  // there carries over.
  if (!message.isEmpty()) d.SetTextCaption(WithoutAmpersands(m_messageLabel->text()));
}

void CDlgAblageSend::accept() {
  // Remembered first, so the choice is kept even when a recipient turns out to be unknown and the
  // dialog stays open.
  m_env.setLastSendAs(m_sendAs);
  std::optional<RecipientParse> parse;
  if (!Guarded([&] {
        parse = ParseRecipients(m_combo->currentText(), true, m_directory, Context(), m_env.storeEmail);
      }))
    return;
  // One unresolved token stops the whole send: the user sees its name, and neither history nor
  // record has been touched.
  if (parse->unresolved) {
    zui::messageBox(this, zui::FormatText(zui::loadString(kStringInvalidUser), *parse->unresolved), {}, MB_OK);
    return;
  }
  // History and notify option are kept only for a text that names someone; the record is filled in
  // either case, so an empty field also empties its recipients.
  if (!parse->recipientText.isEmpty()) {
    m_history = UpdateRecipientHistory(m_history, parse->recipientText, m_env.maxHistory);
    m_env.writeHistory(HistorySection(), m_history);
    m_env.setNotifyOption(m_notify->isChecked());
  }
  FillSendData(*parse);
  // An empty field sends to no one: the dialog stays.
  if (!parse->recipientText.isEmpty()) QDialog::accept();
}

void CDlgAblageSend::OnSuggestionClick(int item) {
  if (item < 0) return;
  // The row number only tells that a row was hit. The combo box gets the range saved at the last
  // edit, because that is the text the suggestions were made for.
  m_combo->AcceptSelection(m_savedStart, m_savedEnd);
  m_list->hide();
  // Left selected, the text would be replaced by the next keystroke.
  m_combo->lineEdit()->deselect();
}

void CDlgAblageSend::OnSuggestionHover() {
  const int row = m_list->HotRow();
  if (row < 0) return;
  // The row marked last is unmarked first; its number is checked against the count because
  // topLevelItem returns null outside the list.
  if (m_hotItem >= 0 && m_hotItem < m_list->topLevelItemCount()) m_list->topLevelItem(m_hotItem)->setSelected(false);
  m_list->setCurrentItem(m_list->topLevelItem(row));
  m_list->topLevelItem(row)->setSelected(true);
  m_hotItem = row;
}

// The kind and resolve messages carry pointers to the sender's own variables: wParam the text to
// read, lParam the place for the answer. Both must stay valid until the handler returns.
LRESULT CDlgAblageSend::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_DROPDOWN_ENTRY_KIND:
      if (message.wParam && message.lParam)
        *reinterpret_cast<int*>(message.lParam) =
            ClassifyRecipientText(*reinterpret_cast<const QString*>(message.wParam), m_directory);
      return 1;
    case WM_DROPDOWN_RESOLVE: {
      if (!message.wParam || !message.lParam) return 1;
      const QString token = reinterpret_cast<const QString*>(message.wParam)->toLower();
      const QString resolved = ResolveShortcutToken(token, m_directory, Context());
      // Without a match the sender's string stays as it was, and suggestions for the lower-cased
      // token are offered instead.
      if (!resolved.isEmpty()) {
        *reinterpret_cast<QString*>(message.lParam) = resolved;
      } else {
        ShowSuggestions(token);
      }
      return 1;
    }
    case WM_RECIPIENTS_CHANGED: RefreshSummary(); return 1;
    case WM_DROPDOWN_CLICK:
      // A click without details becomes -1, which OnSuggestionClick ignores.
      OnSuggestionClick(message.lParam ? reinterpret_cast<const ListClickInfo*>(message.lParam)->item : -1);
      return 0;
    case WM_DROPDOWN_HOVER: OnSuggestionHover(); return 0;
    default: return 0;
  }
}
