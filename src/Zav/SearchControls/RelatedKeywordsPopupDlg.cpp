/*
 * Shows the terms found for one word and writes the chosen combination back into the text input.
 * The first show event places the dialog, lays it out and starts the lookup; the answer returns
 * later through onAppMessage, which either fills the list or closes the dialog with a message.
 * Changes of selection or connector run through UpdatePreview, which keeps m_result and the OK
 * button current, and Accept writes exactly that m_result. The input is held as a plain pointer,
 * so m_inputWindow, which turns null when its window is destroyed, is tested before text is read
 * or replaced.
 */
#include "SearchControls/RelatedKeywordsPopupDlg.h"

#include "Controls/common/ControlServices.h"
#include "Controls/common/Hyperlink.h"
#include "Controls/html/HTMLStatic.h"
#include "FrameManager/FormatText.h"
#include "SearchControls/SearchInputStrings.h"
#include "SearchControls/ZavTextInputCtrl.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cmath>

using namespace searchinput;

// Works upwards from the bottom edge: buttons, preview, its label, connector row, and the list
// takes what is left. For a client of 350 by 400 with buttons 25 high, the preview is 100 high and
// starts at 400 - 25 - 100 - 20 = 255, which leaves 10 pixels above the buttons at 365.
RelatedDialogLayout LayoutRelatedDialog(QSize client, const RelatedDialogSizes& s) {
  RelatedDialogLayout l;
  const int W = client.width(), H = client.height();
  l.ok = QRect(QPoint(10, H - s.ok.height() - 10), s.ok);
  l.cancel = QRect(QPoint(W - s.cancel.width() - 10, H - s.cancel.height() - 10), s.cancel);
  // A quarter of the height, but at least 20 pixels so that a line of preview stays visible in a
  // very low window.
  const int c = std::max(20, static_cast<int>(std::lround(H * 0.25)));
  const int previewTop = H - std::max(s.ok.height(), s.cancel.height()) - c - 20;
  l.preview = QRect(10, previewTop, W - 20, c);
  l.previewLabel = QRect(QPoint(10, previewTop - 5 - s.previewLabel.height()), s.previewLabel);
  // The connector row, right-aligned, 10 pixels above the preview's label.
  int rowHeight = s.label.height();
  for (const QSize& r : s.radio) rowHeight = std::max(rowHeight, r.height());
  const int rowTop = l.previewLabel.top() - 10 - rowHeight;
  // Placed from right to left, so each width moves the next control. With a width of 350 and four
  // buttons of 60, the lefts are 285, 225, 160 and 95, and the row's label ends at 85.
  int x = W - 5;
  for (int i = 3; i >= 0; --i) {
    x -= s.radio[i].width();
    l.radio[i] = QRect(QPoint(x, rowTop), s.radio[i]);
    if (i == 1 || i == 2) x -= 5; // Replace follows AND NOT directly
    if (i == 0) x -= 10;
  }
  l.label = QRect(QPoint(x - s.label.width(), rowTop), s.label);
  // The list starts at 10 and ends 5 pixels above the row: a row at 205 gives a height of 190. The
  // lower bound of 0 prevents a negative height when the window is too low.
  l.list = QRect(10, 10, W - 20, std::max(0, rowTop - 15));
  return l;
}

// Builds the controls and restores the stored choices, but looks nothing up; that waits for the
// first show event.
CRelatedKeywordsPopupDlg::CRelatedKeywordsPopupDlg(QWidget* parent, IZavRecherche* recherche, const QString& term,
                                                   CZavTextInputCtrl* input, int start, int end, IZavSuchzeit* from,
                                                   IZavSuchzeit* to, ConceptContext context, const SuchzeitSource& source)
    : QDialog(parent), m_recherche(recherche), m_term(term), m_input(input),
      m_inputWindow(input ? input->GetInputWindow() : nullptr), m_start(start), m_end(end), m_from(from), m_to(to),
      m_context(context) {
  setObjectName(QStringLiteral("CRelatedKeywordsPopupDlg"));
  setWindowTitle(zui::loadString(IDS_RELATED));
  setMinimumSize(kMinSize);
  setMaximumSize(kMaxSize);
  m_list = new QListWidget(this);
  m_list->setViewMode(QListView::ListMode);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Lets eventFilter select the first row when the list receives the focus.
  m_list->installEventFilter(this);
  m_label = new QLabel(zui::loadString(IDS_LINK_LABEL), this);
  m_group = new QButtonGroup(this);
  const UINT radioTexts[4] = {IDS_RADIO_AND, IDS_RADIO_OR, IDS_RADIO_AND_NOT, IDS_RADIO_REPLACE};
  for (int i = 0; i < 4; ++i) {
    m_radios[i] = new QRadioButton(zui::loadString(radioTexts[i]), this);
    // The group id equals the TermConnector value; Radio and Connector cast between the two, so
    // the order of the texts, the buttons and the enumeration must stay the same.
    m_group->addButton(m_radios[i], i);
  }
  m_previewLabel = new QLabel(zui::loadString(IDS_PREVIEW), this);
  m_preview = new CHTMLStatic(this);
  m_preview->setObjectName(QStringLiteral("Preview"));
  m_ok = new QPushButton(zui::loadString(IDS_OK), this);
  m_cancel = new QPushButton(zui::loadString(IDS_CANCEL), this);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &CRelatedKeywordsPopupDlg::Accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // idClicked comes from clicks only, so checking a button in code, as below, computes no preview.
  connect(m_group, &QButtonGroup::idClicked, this, [this] { UpdatePreview(); });
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
    if (m_loaded) UpdatePreview();
  });
  connect(m_list, &QListWidget::itemActivated, this, [this] { Accept(); });

  // The stored connector; AND NOT is never restored.
  const DWORD stored = ControlServices().GetDWORD(kOptionConnector);
  // 1 and 3 are taken as stored; everything else, including 2 for AND NOT, checks button 0. The
  // test also keeps a stray stored number from indexing past the array.
  m_radios[stored == 1 || stored == 3 ? stored : 0]->setChecked(true);
  // The stored size, when it lies within the limits; else the template's.
  const int width = static_cast<int>(ControlServices().GetDWORD(kOptionWidth));
  const int height = static_cast<int>(ControlServices().GetDWORD(kOptionHeight));
  // Width and height are accepted or refused together: 900 by 300 is refused because 300 is below
  // 400, and the dialog opens at 350 by 400. A stored 0 fails in the same way.
  const bool fits = width >= kMinSize.width() && width < kMaxSize.width() && height >= kMinSize.height() &&
                    height < kMaxSize.height();
  resize(fits ? QSize(width, height) : kMinSize);
  setWindowTitle(zui::FormatText(zui::loadString(context == ContextSynonyms ? IDS_SYNONYMS_FOR : IDS_RELATED_FOR), term));
  m_lookup = std::make_unique<CRelatedTermsLookup>(this, source);
}

// The override cursor belongs to the whole application and would outlast a dialog that is closed
// before its answer arrives.
CRelatedKeywordsPopupDlg::~CRelatedKeywordsPopupDlg() {
  if (m_waitCursor) QApplication::restoreOverrideCursor();
}

QRadioButton* CRelatedKeywordsPopupDlg::Radio(TermConnector connector) const {
  return m_radios[static_cast<int>(connector)];
}

// checkedId is -1 when no button is checked; that counts as OR.
TermConnector CRelatedKeywordsPopupDlg::Connector() const {
  const int id = m_group->checkedId();
  return id < 0 ? TermConnector::Or : static_cast<TermConnector>(id);
}

// Show events can come more than once, so m_started limits placing and loading to the first. A
// later show keeps the user's position, selection and terms.
void CRelatedKeywordsPopupDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started) return;
  m_started = true;
  PlaceAtCaret();
  LayoutControls();
  LoadTerms();
}

void CRelatedKeywordsPopupDlg::LoadTerms() {
  if (!m_input || !m_recherche) return; // nothing to load: the dialog stays empty
  if (m_term.isEmpty()) {
    // Queued, because this runs inside the show event; the dialog closes once control is back in
    // the event loop.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_waitCursor = true;
  // The limit of 0 asks for all terms. A null from or to is replaced by the lookup's default
  // period.
  m_lookup->Request({m_recherche, m_term, m_from, m_to, m_context, 0});
}

// Take returns nothing for other messages and for superseded answers. A failed count arrives as an
// empty list and so ends with the same message as a word without terms.
LRESULT CRelatedKeywordsPopupDlg::onAppMessage(zui::AppMessage& message) {
  std::optional<RelatedTermsResult> result = m_lookup->Take(message);
  if (!result) return 0;
  // The wait cursor goes first, so that it does not stay over the message boxes below.
  if (m_waitCursor) {
    QApplication::restoreOverrideCursor();
    m_waitCursor = false;
  }
  if (FAILED(result->fetchError)) {
    // Closed before the message appears, which is why the box is owned by the parent and not by
    // this dialog.
    reject();
    ShowLookupError(parentWidget(), result->fetchError);
    return 1;
  }
  if (result->terms.isEmpty()) {
    reject();
    zui::messageBox(parentWidget(),
                    zui::FormatText(zui::loadString(m_context == ContextSynonyms ? IDS_NO_SYNONYMS : IDS_NO_RELATED), m_term),
                    QString(), MB_OK | MB_ICONINFORMATION);
    return 1;
  }
  Fill(result->terms);
  return 1;
}

void CRelatedKeywordsPopupDlg::Fill(const QStringList& terms) {
  m_loaded = false; // item changes while filling compute no preview
  m_list->clear();
  m_preview->SetHtmlText(QString());
  m_list->addItems(terms);
  m_loaded = true;
  UpdatePreview();
  // If this brings the list a focus event, eventFilter selects the first row and the preview is
  // computed again with that term.
  m_list->setFocus(Qt::OtherFocusReason);
}

// Opens 10 pixels right of and below the caret, then moves the frame into the available area of
// the parent window's screen. With a right edge at 1919, a 350 wide dialog that would start at
// 1810 moves to 1570.
void CRelatedKeywordsPopupDlg::PlaceAtCaret() {
  if (!m_input) return;
  QRect frame(m_input->GetCaretScreenPos() + QPoint(10, 10), size());
  QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    if (frame.right() > area.right()) frame.moveRight(area.right());
    // Left is corrected after right, and top after bottom, so a dialog larger than the screen
    // keeps its upper left corner visible.
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    if (frame.top() < area.top()) frame.moveTop(area.top());
  }
  move(frame.topLeft());
}

void CRelatedKeywordsPopupDlg::LayoutControls() {
  // m_cancel is the last control the constructor creates; once it is set, the others exist too.
  // This covers a resize event that comes earlier.
  if (!m_list || !m_cancel) return;
  RelatedDialogSizes sizes;
  sizes.ok = m_ok->sizeHint();
  sizes.cancel = m_cancel->sizeHint();
  sizes.label = m_label->sizeHint();
  for (int i = 0; i < 4; ++i) sizes.radio[i] = m_radios[i]->sizeHint();
  sizes.previewLabel = m_previewLabel->sizeHint();
  const RelatedDialogLayout l = LayoutRelatedDialog(size(), sizes);
  m_list->setGeometry(l.list);
  m_label->setGeometry(l.label);
  for (int i = 0; i < 4; ++i) m_radios[i]->setGeometry(l.radio[i]);
  m_previewLabel->setGeometry(l.previewLabel);
  m_preview->setGeometry(l.preview);
  m_ok->setGeometry(l.ok);
  m_cancel->setGeometry(l.cancel);
}

void CRelatedKeywordsPopupDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutControls();
}

// Combines the term at the caret with the first selected list term; further selected rows do not
// enter the result.
void CRelatedKeywordsPopupDlg::UpdatePreview() {
  const TermConnector connector = Connector();
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  // The first selected in list order.
  QString chosen;
  // Walks the rows because selectedItems promises no order.
  for (int i = 0; i < m_list->count() && chosen.isEmpty(); ++i)
    if (m_list->item(i)->isSelected()) chosen = m_list->item(i)->text();
  QString current;
  if (m_input && m_inputWindow) current = m_input->GetTermAtCaret(m_start, m_end);
  m_result = CombineTerms(current, chosen, connector);
  // Only the displayed copy is escaped, so a term containing & or < reads as typed; m_result stays
  // plain text for the input.
  m_preview->SetHtmlText(EscapeHtml(m_result));
  // Replacing needs a term to put in place; the other connectors leave OK enabled without a
  // selection.
  m_ok->setEnabled(!(connector == TermConnector::Replace && selected.isEmpty()));
}

void CRelatedKeywordsPopupDlg::Accept() {
  // Activating a list item also leads here, past the button, so its disabled state has to be
  // checked again.
  if (!m_ok->isEnabled()) return;
  // An empty result leaves the input's text as it was.
  if (m_input && m_inputWindow && !m_result.isEmpty()) m_input->ReplaceTerm(m_start, m_end, m_result);
  accept();
  if (m_inputWindow) m_inputWindow->setFocus(Qt::OtherFocusReason);
}

// Accepting and rejecting both pass through here, so size and connector are stored after Cancel as
// well.
void CRelatedKeywordsPopupDlg::done(int result) {
  ControlServices().PutDWORD(kOptionWidth, static_cast<DWORD>(width()));
  ControlServices().PutDWORD(kOptionHeight, static_cast<DWORD>(height()));
  ControlServices().PutDWORD(kOptionConnector, static_cast<DWORD>(static_cast<int>(Connector())));
  QDialog::done(result);
}

void CRelatedKeywordsPopupDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowContextHelp(this, kHelpContext);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool CRelatedKeywordsPopupDlg::eventFilter(QObject* watched, QEvent* event) {
  // Acts only without a selection, so returning to the list keeps the user's rows. The count test
  // matters because item(0) is null in an empty list.
  if (watched == m_list && event->type() == QEvent::FocusIn && m_list->selectedItems().isEmpty() && m_list->count() > 0) {
    m_list->setCurrentRow(0);
    m_list->item(0)->setSelected(true);
  }
  return QDialog::eventFilter(watched, event);
}
