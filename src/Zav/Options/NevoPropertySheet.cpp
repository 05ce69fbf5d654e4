/*
 * Builds the tabbed options dialog of the monitoring station and runs its pages as one unit. The
 * constructor makes only the frame and buttons; AddPages must run before OK or a reset, since both
 * go through PageAt and use the result without a null check. OK first validates the pages in tab
 * order, then saves them in the separate member order and gathers their write failures. The reset
 * button on the general page comes back here through a handler and resets the pages in that same
 * member order.
 */
#include "Options/NevoPropertySheet.h"

#include "FrameManager/AppServices.h"
#include "app/settings/NevoColorStore.h"
#include "app/settings/ParameterStore.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr UINT kCaption = 1673, kCaptionKiv = 977;
constexpr UINT kAskSourceColours = 1738;
constexpr UINT kWriteFailed = 27799;
// Registry option holding the index of the tab last active: AddPages reads it and OK writes it, so
// cancelling leaves the remembered tab unchanged.
constexpr int kOptLastProperty = 32;
constexpr int kHelpOffset = 0x20000;
using Tab = CNevoPropertySheet::Tab;
// The order in which OK saves and a reset loads.
constexpr Tab kMemberOrder[] = {Tab::General, Tab::Email, Tab::Trefferliste, Tab::Colors, Tab::Fonts,
                                Tab::Alarm,   Tab::Mode,  Tab::Completed,    Tab::BtnList};
} // namespace

CNevoPropertySheet::CNevoPropertySheet(const COptionsContext& context, QWidget* parent)
    : CNevoPropertySheet(context, parent, Pages{}) {}

CNevoPropertySheet::CNevoPropertySheet(const COptionsContext& context, QWidget* parent, Pages pages)
    : QDialog(parent), m_context(context), m_make(std::move(pages)) {
  setWindowTitle(zui::loadString(context.kiv ? kCaptionKiv : kCaption));
  auto* layout = new QVBoxLayout(this);
  m_tabs = new QTabWidget(this);
  // All nine tabs in view, so that none hides behind a scroll arrow.
  m_tabs->setUsesScrollButtons(false);
  layout->addWidget(m_tabs, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // No help button: F1 anywhere in the sheet opens the active page's help.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { OnHelp(); });
  help->setContext(Qt::WindowShortcut);
}

CNevoPropertySheet::~CNevoPropertySheet() = default;

void CNevoPropertySheet::AddPages() {
  // A second call does nothing, so tabs are not added twice.
  if (!m_pages.empty()) return;
  // The colours the station paints with are read anew for the sheet.
  if (m_context.nevoColors) m_context.nevoColors->MarkStale();
  auto* general = new COptNevoGeneral(m_context);
  general->SetResetHandler([this] { ResetAllPages(AskResetSourceColours()); });
  // PageAt uses the Tab value as an index into this list, so its order must match the enumeration.
  // The save order in kMemberOrder is independent of it.
  m_pages = {general,
             new COptNevoEmail(m_context),
             new COptNevoTrefferliste(m_context),
             new COptNevoCompleted(m_context),
             new COptNevoFonts(m_context),
             new COptNevoColors(m_context, m_make.chooser, m_make.sources),
             new COptNevoAlarm(m_context),
             new COptNevoMode(m_context),
             new COptNevoBtnList(m_context)};
  // The tab widget takes each page over as a child, so Qt deletes the pages and m_pages only
  // refers to them.
  for (COptionPageBase* page : m_pages) m_tabs->addTab(page, page->Title());
  SetActivePage(m_context.store->Get_Int(kOptLastProperty));
}

int CNevoPropertySheet::PageCount() const { return static_cast<int>(m_pages.size()); }
int CNevoPropertySheet::GetActiveIndex() const { return m_tabs->currentIndex(); }

// An index outside the existing pages falls back to the first tab, which covers a stored value
// that is negative or too large. With nine pages, 8 is kept and 9 becomes 0.
void CNevoPropertySheet::SetActivePage(int index) {
  m_tabs->setCurrentIndex(index >= 0 && index < PageCount() ? index : 0);
}

COptionPageBase* CNevoPropertySheet::PageAt(Tab tab) const {
  const auto i = static_cast<std::size_t>(tab);
  return i < m_pages.size() ? m_pages[i] : nullptr;
}

// The colours and fonts pages have their own help topics and the others share one. For the colours
// page the result is 4114 + 131072 = 135186.
int CNevoPropertySheet::HelpId() const {
  const int active = GetActiveIndex();
  const int id = active == static_cast<int>(Tab::Colors) ? 4114 : active == static_cast<int>(Tab::Fonts) ? 4115 : 4110;
  return id + kHelpOffset;
}

void CNevoPropertySheet::OnHelp() {
  const int id = HelpId();
  // [DEBUG] HELP names the help id asked for, for checking the help's pages.
  if (CRegistry::GetPrivateProfileLong(u"DEBUG", u"HELP", 0) != 0) {
    const QString text = QStringLiteral("HtmlHelp %1 (0x%2), %3 (0x%4)\n")
                             .arg(15)
                             .arg(15, 0, 16)
                             .arg(id)
                             .arg(id, 0, 16);
    zui::messageBox(this, text, {}, MB_OK);
    AppServices().TimestampLog(text);
  }
  AppServices().ShowHelpContext(id);
}

void CNevoPropertySheet::OnOK() {
  for (int i = 0; i < PageCount(); ++i) {
    // Every page must pass before the first is saved, so invalid input on a late tab leaves
    // nothing half stored. The first failing page is brought to the front and the dialog stays
    // open.
    if (m_pages[static_cast<std::size_t>(i)]->Validate()) continue;
    SetActivePage(i);
    return;
  }
  m_context.store->Put_Int(kOptLastProperty, GetActiveIndex());
  bool failed = false;
  for (Tab tab : kMemberOrder) {
    COptionPageBase* page = PageAt(tab);
    page->Save();
    if (auto* nevo = qobject_cast<CNevoOptionPage*>(page)) failed |= nevo->WriteFailed();
    // The fonts page does not derive from CNevoOptionPage, so the cast above gives null for it and
    // its failure flag has to be fetched separately.
    if (auto* fonts = qobject_cast<COptNevoFonts*>(page)) failed |= fonts->WriteFailed();
  }
  // A failed write does not stop the remaining pages from saving, and the dialog still closes
  // after this single warning.
  if (failed) zui::messageBox(this, zui::loadString(kWriteFailed), {}, MB_ICONWARNING);
  accept();
}

// Returns false without asking when the source groups already have their defaults. If there is no
// colour store, or reading it throws, the user is asked.
bool CNevoPropertySheet::AskResetSourceColours() {
  CNevoColorStore* model = m_context.nevoColors;
  if (model) {
    try {
      if (model->AreSourceGroupsDefault()) return false;
    } catch (const _com_error&) {
    }
  }
  setEnabled(false);
  const int answer = zui::messageBox(this, zui::loadString(kAskSourceColours), {}, MB_ICONQUESTION | MB_YESNO);
  setEnabled(true);
  return answer == IDYES;
}

void CNevoPropertySheet::ResetAllPages(bool resetSourceColours) {
  // The choice must reach the colours page before the loop resets it, and is cleared afterwards so
  // that it applies to this reset only.
  if (auto* colours = Get<COptNevoColors>(Tab::Colors)) colours->SetResetSources(resetSourceColours);
  for (Tab tab : kMemberOrder) PageAt(tab)->Reset(1);
  if (auto* colours = Get<COptNevoColors>(Tab::Colors)) colours->SetResetSources(false);
}
