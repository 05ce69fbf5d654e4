/*
 * Builds the dialog as a title list beside a widget stack, in which list row i, stack widget i and
 * m_added[i] are the same page. The constructor creates a page object for each OptionPage value,
 * and AddPages then shows only some of them, so OnOK and ResetAllPages can also reach pages
 * without a row. OnOK validates the shown pages first, then stores the active row, then saves.
 * BeginWaiting and EndWaiting bracket a page's check, and m_waiting makes OnOK and reject do
 * nothing in between.
 */
#include "FrameSupport/ZavPropertySheet.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kHelpContextBase = 0x20000;
constexpr int kHelpCommand = 15; // show the topic of a context id
} // namespace

CZavPropertySheet::CZavPropertySheet(UINT captionId, QWidget* parent, int firstPage)
    : CZavPropertySheet(zui::loadString(captionId), parent, firstPage) {}

CZavPropertySheet::CZavPropertySheet(const QString& caption, QWidget* parent, int) : QDialog(parent) {
  // The slot is the enum value, not the list row: Page() takes an OptionPage, while SetActivePage
  // takes a row.
  for (int i = 0; i < static_cast<int>(OptionPage::Count); ++i) m_pages[i] = CreateOptionPage(static_cast<OptionPage>(i));
  Build(caption);
}

// Once its parent is null, a widget is out of reach of Qt's parent-child deletion, so its page
// object decides when it goes. The stack itself is deleted later, by the QDialog base.
CZavPropertySheet::~CZavPropertySheet() {
  // The pages own their widgets; take them out of the stack first.
  for (auto& page : m_pages)
    if (page && page->Widget()) page->Widget()->setParent(nullptr);
}

void CZavPropertySheet::Build(const QString& caption) {
  setWindowTitle(caption);
  auto* outer = new QVBoxLayout(this);
  auto* inner = new QHBoxLayout;
  m_list = new QListWidget(this);
  m_stack = new QStackedWidget(this);
  inner->addWidget(m_list);
  m_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  inner->addWidget(m_stack, 1);
  outer->addLayout(inner);
  // No Apply button and no Help button: F1 gives the page's help.
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_waitText = new QLabel(this);
  m_waitText->hide();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_waitText, 1);
  bottom->addWidget(m_buttons);
  outer->addLayout(bottom);
  // OK goes to OnOK rather than to accept, so the sheet closes only after validation and saving.
  connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
  // reject is virtual, so this pointer reaches the override below and Cancel obeys the waiting
  // state too.
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // List row and stack index are passed on unchanged, which works only while AddPages appends to
  // both in the same order.
  connect(m_list, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);
  // The arrow keys go through the pages from the start.
  m_list->setFocus();
}

bool CZavPropertySheet::AddPages() {
  // Without a connection this raises the program's COM error.
  m_nevoEntitled = AppServices().NevoErlaubt();
  IFrameServices& settings = FrameServices();
  // These ten take rows 0 to 9; the conditional pages follow as FTP, Design, Nevo. Design is
  // therefore row 10 without the FTP page and row 11 with it.
  m_added = {OptionPage::General, OptionPage::Start,  OptionPage::Trefferliste, OptionPage::TrefferlisteDisplay,
             OptionPage::Message, OptionPage::Alarm,  OptionPage::Fonts,        OptionPage::Ablage,
             OptionPage::Colors,  OptionPage::DragDrop};
  // Internal mode alone is enough, and the setting is then not read. Otherwise it must be exactly
  // "1".
  const bool ftp = AppServices().IsInternalMode() ||
                   settings.GetIniString(QStringLiteral("USERTYPE"), QStringLiteral("FTPTRANSFER"), {}) == QLatin1String("1");
  if (ftp) m_added.push_back(OptionPage::Ftp);
  // Here a nonzero number counts, so "2" adds the page too; text that is no number gives 0 and
  // leaves it out.
  if (settings.GetIniString(QStringLiteral("DESIGN"), QStringLiteral("OPTIONS"), QStringLiteral("0")).toInt() != 0)
    m_added.push_back(OptionPage::Design);
  if (m_nevoEntitled) m_added.push_back(OptionPage::Nevo);
  for (OptionPage page : m_added) {
    m_list->addItem(Page(page).Title());
    m_stack->addWidget(Page(page).Widget());
  }
  // The list as wide as its longest title: the pages take the rest.
  m_list->setFixedWidth(m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // The stored value is a row of m_added, not an OptionPage, so its meaning depends on which
  // conditional pages were added. A row past the end gives false.
  return SetActivePage(static_cast<int>(settings.GetDWORD(kOptionLastProperty)));
}

// An index out of range leaves the selection as it is. A valid one switches the stack through the
// list's currentRowChanged signal.
bool CZavPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= static_cast<int>(m_added.size())) return false;
  m_list->setCurrentRow(index);
  return true;
}

int CZavPropertySheet::GetActiveIndex() const { return m_list->currentRow(); }

// The flag is needed besides the disabled buttons because Escape and closing the window do not go
// through them. It is a plain bool, so one EndWaiting ends the state however often this was
// called.
void CZavPropertySheet::BeginWaiting(const QString& text) {
  m_waiting = true;
  m_buttons->setEnabled(false);
  m_list->setEnabled(false);
  m_stack->setEnabled(false);
  m_waitText->setText(text);
  m_waitText->show();
}

void CZavPropertySheet::EndWaiting() {
  m_waiting = false;
  m_buttons->setEnabled(true);
  m_list->setEnabled(true);
  m_stack->setEnabled(true);
  m_waitText->hide();
}

void CZavPropertySheet::reject() {
  // Escape or the window's close while a check runs: the check ends first.
  if (!m_waiting) QDialog::reject();
}

void CZavPropertySheet::OnOK() {
  if (m_waiting) return;
  // A value out of range keeps the sheet open on its page, before anything is written.
  for (size_t i = 0; i < m_added.size(); ++i) {
    // The loop runs over rows, so i can go straight to SetActivePage. It stops at the first page
    // that fails; later ones are checked on the next OK.
    if (Page(m_added[i]).Validate()) continue;
    SetActivePage(static_cast<int>(i));
    return;
  }
  // currentRow is -1 when nothing is selected; without the max the cast would store 4294967295.
  FrameServices().PutDWORD(kOptionLastProperty, static_cast<DWORD>(std::max(0, GetActiveIndex())));
  // Pages that were not added save too: they keep their values as they are.
  for (OptionPage page : {OptionPage::General, OptionPage::Start, OptionPage::Trefferliste,
                          OptionPage::TrefferlisteDisplay, OptionPage::Colors, OptionPage::Message, OptionPage::Ablage,
                          OptionPage::Alarm, OptionPage::Fonts, OptionPage::Design, OptionPage::DragDrop})
    Page(page).Save();
  // The Nevo page is the exception to saving pages that were not added: without the entitlement it
  // is not touched.
  if (m_nevoEntitled) Page(OptionPage::Nevo).Save();
  // FTP comes last because its result decides about closing. On false the sheet stays open
  // although the other pages are already saved; FinishOK can close it later.
  if (Page(OptionPage::Ftp).Save()) accept();
}

// The result is that of the last Reset call: the Nevo page's for entitled users, otherwise the
// drag-and-drop page's.
bool CZavPropertySheet::ResetAllPages() {
  for (OptionPage page : {OptionPage::General, OptionPage::Start, OptionPage::Trefferliste,
                          OptionPage::TrefferlisteDisplay, OptionPage::Colors, OptionPage::Message, OptionPage::Ablage,
                          OptionPage::Alarm, OptionPage::Fonts, OptionPage::Ftp, OptionPage::Design})
    Page(page).Reset(1);
  const bool dragDrop = Page(OptionPage::DragDrop).Reset(1);
  if (m_nevoEntitled) return Page(OptionPage::Nevo).Reset(1);
  return dragDrop;
}

void CZavPropertySheet::OnHelpCommand() {
  const int index = GetActiveIndex();
  const OptionPage page = index >= 0 && index < static_cast<int>(m_added.size()) ? m_added[index] : OptionPage::General;
  // A page help id of 5, for example, becomes context 131077 (0x20005).
  const int context = OptionPageHelpId(page) + kHelpContextBase;
  IAppServices& app = AppServices();
  if (FrameServices().GetIniString(QStringLiteral("DEBUG"), QStringLiteral("HELP"), QStringLiteral("0")).toInt() != 0) {
    const QString line = zui::FormatText(QStringLiteral("HtmlHelp %d (0x%x), %d (0x%x)\n"), kHelpCommand, kHelpCommand,
                                         context, context);
    // The box is modal, so in this mode the help topic opens only after the user has closed it.
    zui::messageBox(this, line, {}, MB_OK);
    app.TimestampLog(line);
  }
  app.ShowHelpContext(context);
}

void CZavPropertySheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    OnHelpCommand();
    return;
  }
  // The base class must get the other keys: it turns Enter into the default button and Escape into
  // reject.
  QDialog::keyPressEvent(event);
}
