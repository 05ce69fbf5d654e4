/*
 * Keeps one shared header pane whose tab strip mirrors the document's search tabs, and translates
 * between the strip's flat integer keys and the type and number pair the document and the view
 * work with. Calls from the program go down to m_strip; the strip's messages come back through
 * onAppMessage, which hands them to the view, the document or the settings. m_removing and
 * m_switching hold back the reaction to changes the header itself started. Folder tabs (type 5)
 * take a slower path: the folder is deleted by a job, and the tab changes only in that job's
 * callback.
 */
#include "TabStrip/DlgHeader.h"

#include "Document/ZavDoc.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "uikit/Color.h"
#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QPainter>

namespace {

CDlgHeader* g_header = nullptr;

constexpr UINT IDS_NEW_WINDOW = 219;
constexpr UINT IDS_NOT_ENTITLED = 645;
constexpr UINT IDS_DELETE_FOLDER_QUESTION = 289;
// The same value as MakeKey(7, 0): type 7 * 10 + number 0, so key / 10 recognises the new-window
// tab like the tabs of the other types.
constexpr int kNewWindowKey = 70;
constexpr int kMinWidth = 475;
constexpr COLORREF kBandEdge = 0xD8DDDE;

// Group colour options by type 0 to 7.
constexpr int kGroupColours[] = {kColorTabNews,  kColorTabArchiv, kColorTabTermin,  kColorTabFieldGroups,
                                 kColorTabAlarm, kColorTabAblage, kColorTabZavNevo, kColorTabNewTab};

QColor Q(COLORREF c) { return zui::toQColor(c); }

} // namespace

CDlgHeader* CDlgHeader::GetInstance() {
  if (!g_header) {
    g_header = new CDlgHeader;
    g_header->AddRef();
  }
  return g_header;
}

CDlgHeader* CDlgHeader::ExistingInstance() { return g_header; }

void CDlgHeader::ReleaseInstance() {
  // The global is cleared before the release, so nothing that runs during the destruction can
  // fetch the dying header through ExistingInstance.
  if (CDlgHeader* header = g_header) {
    g_header = nullptr;
    header->Release();
  }
}

CDlgHeader::CDlgHeader() : CZavDialogBase(nullptr), m_strip(new CTabGroupDlg(this)) {
  m_strip->setProperty("controlId", kStripControlId);
  // Runs whenever the strip reports folder names, also when no new folder tab is waiting;
  // GoOnWithNewFolderTab sorts that out itself.
  m_strip->OnFolderNames([this] { GoOnWithNewFolderTab(); });
  SetMinSize(kMinWidth, kSingleLineHeight);
  SetMaxSize(10000, kSingleLineHeight);
}

CDlgHeader::~CDlgHeader() {
  // Covers a header destroyed by another route than ReleaseInstance, which has already cleared the
  // pointer; a second header does not disturb the shared one.
  if (g_header == this) g_header = nullptr;
  delete m_strip;
}

void CDlgHeader::SetDocument(CZavDoc* document) {
  m_document = document;
  m_strip->SetDocument(document);
}

void CDlgHeader::Trace(const char* step) const {
  FrameServices().WriteTraceLog(QStringLiteral("TAB_TRACE --- CDlgHeader::") + QLatin1String(step), 2);
}

bool CDlgHeader::OnInitDialog() {
  LayoutTabGroup();
  return true;
}

// ----- creation and appearance -----

void CDlgHeader::CreateTabGroups() {
  IFrameServices& settings = FrameServices();
  IAppServices& app = AppServices();
  m_singleLine = settings.GetBool(kOptionSingleLineTabs);
  UpdateHeight();
  m_strip->SetLook(1);
  m_strip->SetSingleLine(m_singleLine);
  // Types 0 to 6 are the groups of search tabs. Type 7 is set up further down and exists in
  // single-line mode only, which is why UpdateAppearance colours it under the same condition.
  for (int type = 0; type <= 6; ++type)
    m_strip->SetGroup(app.GetRechercheTypeTitle(type, false), type, settings.GetColor(kGroupColours[type]),
                      MaxTabsOfType(type), false);
  m_strip->SetGroupMenu(app.IsInternalMode() && !m_singleLine);
  if (m_singleLine) {
    const QString newWindow = zui::loadString(IDS_NEW_WINDOW);
    m_strip->SetGroup(newWindow, 7, settings.GetColor(kColorTabNewTab), 1, true);
    m_strip->AddTab(7, kNewWindowKey, newWindow, newWindow, false, false, -1);
    // PinSet takes the key in the high word and the type in the low word: 70 * 65536 + 7 =
    // 4587527.
    m_strip->PinSet(kNewWindowKey * 65536 + 7);
  }
}

bool CDlgHeader::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  // While logged out the pane has the plain window colour, and neither the group colours nor the
  // stored group states are applied; they come with the first call after the login.
  if (!AppServices().IsLoggedIn()) {
    SetBkColor(zui::GetSysColor(zui::COLOR_WINDOW));
    return true;
  }
  IFrameServices& settings = FrameServices();
  SetBkColor(settings.GetColor(kColorDlgHeader));
  for (int type : {0, 1, 2, 4, 3, 5, 6}) m_strip->SetGroupColor(type, settings.GetColor(kGroupColours[type]));
  if (m_singleLine) m_strip->SetGroupColor(7, settings.GetColor(kGroupColours[7]));
  m_strip->SetGroupStates(settings.GetString(kStringTabGroups));
  m_strip->Recalc();
  update();
  return true;
}

int CDlgHeader::SetBkColor(COLORREF colour) {
  // Work against the test server is recognisable at a glance.
  IFrameServices& settings = FrameServices();
  const QString host = settings.GetIniString(QStringLiteral("NETWORK"), QStringLiteral("HOST0"), {}).toLower();
  const QString marker =
      settings.GetIniString(QStringLiteral("NETWORK"), QStringLiteral("TESTHOSTMARKER"), QStringLiteral("zavtest")).toLower();
  // An empty marker has to be ruled out first, because every string contains the empty string and
  // each server would then count as the test server. The test colour replaces whatever the caller
  // passed, the logged-out window colour included.
  if (!marker.isEmpty() && host.contains(marker)) colour = kTestServerColour;
  const bool pane = CZavDialogBase::SetBkColor(colour) != 0;
  // Both calls are made before the results are combined; joined in one || expression, the strip
  // would keep its old colour whenever the pane had changed.
  const bool strip = m_strip->SetBkColor(colour);
  if (pane || strip) repaint();
  return pane || strip ? 1 : 0;
}

// Minimum and maximum height are set to the same value, 40 in single-line mode and 65 otherwise,
// so the layout can stretch the header in width only. The view lays itself out again only when
// RequestSize reports true.
void CDlgHeader::UpdateHeight() {
  const int h = m_singleLine ? kSingleLineHeight : kMultiRowHeight;
  SetMinSize(kMinWidth, h);
  SetMaxSize(10000, h);
  if (RequestSize({width(), h}) && m_view) m_view->RecalcLayout();
  update();
}

bool CDlgHeader::Bitmaps(QImage& underline, QImage& product, QImage& company) const {
  IAppServices& app = AppServices();
  underline = app.GetResourceBitmap(0);
  product = app.GetResourceBitmap(1);
  company = app.GetResourceBitmap(2);
  return !underline.isNull() && !product.isNull() && !company.isNull();
}

int CDlgHeader::GetCompanyLogoWidth() const {
  const QImage company = AppServices().GetResourceBitmap(2);
  return company.isNull() ? -1 : company.width();
}

// Without the logo files the strip takes the whole header, so the tabs stay usable.
void CDlgHeader::LayoutTabGroup() {
  QImage underline, product, company;
  // The result is ignored on purpose of the sums below: a missing image is a null QImage with
  // width and height 0 and so takes no room. With a header 1000 wide and logos of 120 and 80, the
  // strip gets 800.
  Bitmaps(underline, product, company);
  int w = width() - company.width() - product.width();
  if (m_singleLine) m_strip->FitWidth(w);
  const int h = height() - underline.height();
  // An unchanged geometry is not set again, which keeps the repeated layout requests of the strip
  // cheap.
  if (m_strip->geometry() != QRect(0, 0, w, h)) m_strip->setGeometry(0, 0, w, h);
}

void CDlgHeader::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  LayoutTabGroup();
}

void CDlgHeader::mousePressEvent(QMouseEvent*) {} // a click on the background never activates the pane

void CDlgHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Q(GetBkColor()));
  QImage underline, product, company;
  if (Bitmaps(underline, product, company)) {
    const QRect r = rect();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 to reach the true
    // edge. The logos are placed from the right: company, product, then the underline stretched
    // over what remains.
    const QPoint companyAt(r.right() + 1 - company.width(), r.bottom() + 1 - company.height());
    const QPoint productAt(companyAt.x() - product.width(), r.bottom() + 1 - product.height());
    painter.drawImage(companyAt, company);
    painter.drawImage(productAt, product);
    painter.drawImage(QRect(0, r.bottom() + 1 - underline.height(), productAt.x(), underline.height()), underline);
  }
  // The strip stands at (0, 0) of the header, so its item rectangle can be used here without
  // conversion. The band runs from the strip's last pixel row to 10 pixels below it and joins the
  // selected tab to the pane.
  const zui::Rect selected = m_strip->GetSelectedItemRect();
  if (selected.Width() > 0) {
    const int b = m_strip->geometry().bottom() + 1;
    zui::Dc dc(painter);
    dc.FillSolidRect(zui::Rect(selected.left, b - 1, selected.right - 1, b + 10), m_strip->GetSelectedGroupColor());
    dc.SelectPen(PS_SOLID, 1, kBandEdge);
    dc.MoveTo(selected.left, b - 1);
    dc.LineTo(selected.left, b + 10);
    dc.MoveTo(selected.right - 1, b - 1);
    dc.LineTo(selected.right - 1, b + 10);
  }
}

// ----- tabs -----

void CDlgHeader::AddTab(int type, int number, const QString& title, int position) {
  m_strip->AddTab(type, MakeKey(type, number), title, title, false, false, position);
  if (type != 7) RefreshTabFlags();
}

void CDlgHeader::RemoveTab(int type, int number) {
  // A number of -1 means no tab. Without this check MakeKey(1, -1) would give 9, the key of type
  // 0, number 9, and a wrong tab would go.
  if (type == 7 || number == -1) return;
  // While the flag is set OnTabClosed returns at once, so a removal the program asked for is not
  // passed on to the view as if the user had closed the tab.
  m_removing = true;
  m_strip->RemoveTab(MakeKey(type, number));
  m_removing = false;
}

void CDlgHeader::RemoveAllTabs() {
  m_removing = true;
  m_strip->RemoveAllTabs();
  m_removing = false;
}

// Unlike RemoveTab this leaves m_removing alone, so a close message from the strip reaches
// OnTabClosed and the view closes the search tab too. The folder deletions below end this way.
void CDlgHeader::RemoveTabByKey(int key) { m_strip->RemoveTab(key); }

void CDlgHeader::SelectTab(int type, int number) {
  m_strip->SetSel(MakeKey(type, number));
  if (m_view && m_view->HasDocument()) UpdateViewTitle();
  UpdateHeight();
}

void CDlgHeader::SelectTabByKey(int key) { m_strip->SetSel(key); }

void CDlgHeader::SetTabText(int type, int number, const QString& text, const QString& tooltip) {
  if (!HasWindow()) return;
  const QString before = GetTabText(type, number);
  m_strip->SetTabText(MakeKey(type, number), text, tooltip);
  m_strip->Recalc();
  // The caption as the strip now holds it, read back from the strip: the log
  // follows what the tab shows (an alarm tab's count), not what it was asked.
  if (const QString shown = GetTabText(type, number); shown != before)
    AppServices().TimestampLog(QStringLiteral("Tab %1 reads %2").arg(type * 10 + number).arg(shown));
  if (m_view && m_view->HasDocument()) UpdateViewTitle();
}

void CDlgHeader::RenameTab(int type, int number, const QString& text, const QString& tooltip) {
  m_strip->SetTabText(MakeKey(type, number), text, tooltip);
  m_strip->Recalc();
}

void CDlgHeader::UpdateViewTitle() {
  if (m_view && m_view->HasDocument()) m_view->SetViewTitle(m_strip->GetSelTitle());
}

void CDlgHeader::GetSelectedTab(int& type, int& number) const {
  int group = 0;
  const int key = m_strip->GetSel(group);
  type = group;
  // The strip's -1 for no selection is kept as it is. A valid key such as 53 gives number 3, with
  // type 5 taken from the group.
  number = key == -1 ? -1 : key % 10;
}

void CDlgHeader::GetSelectedKey(int& key, int& setId) const {
  int group = 0;
  key = m_strip->GetSel(group);
  setId = m_strip->GetSelectedSetId();
}

QString CDlgHeader::GetTabText(int type, int number) const { return m_strip->GetTabText(MakeKey(type, number)); }

int CDlgHeader::GetTabCount(int type) const { return HasWindow() ? m_strip->GetTabCount(type) : -1; }

// Falls back to the first tab of any type when the given type has none; -1 remains only when the
// strip has no tab at either place.
int CDlgHeader::GetFirstKey(int type) const {
  const int key = m_strip->GetKeyAt(type, 0);
  return key != -1 ? key : m_strip->GetKeyAt(-1, 0);
}

int CDlgHeader::GetKeyAt(int type, int index) const { return m_strip->GetKeyAt(type, index); }

std::vector<int> CDlgHeader::GetTabNumbers(int type) const {
  std::vector<int> numbers;
  for (int key : m_strip->GetAllKeys())
    if (key / 10 == type) numbers.push_back(key % 10);
  return numbers;
}

bool CDlgHeader::IsTabClosable(int type, int number) const {
  return HasWindow() && m_strip->IsClosable(MakeKey(type, number));
}

// Works out anew which tabs carry a close or delete button. It has to follow each change in the
// number of tabs, since for types 0 to 4 the answer depends on how many tabs of the type there
// are.
void CDlgHeader::RefreshTabFlags() {
  if (!HasWindow()) return;
  if (m_strip->GetTabCount(-1) == 2) {
    // One search tab and the new-window tab: nothing to close.
    m_strip->ClearClosable();
    m_strip->Recalc();
    return;
  }
  const bool internal = AppServices().IsInternalMode();
  for (int key : m_strip->GetAllKeys()) {
    const int type = key / 10;
    if (type <= 4) {
      const int n = m_strip->GetTabCount(type);
      // Outside the single-line internal mode the last tab of a type stays. With two tabs of type
      // 1 and one of type 0, both of type 1 can be closed and the one of type 0 cannot.
      m_strip->SetClosable(key, (m_singleLine && internal) || n > 1);
      m_strip->SetDeletable(key, false);
    } else if (type == 5) {
      m_strip->SetClosable(key, true);
      m_strip->SetDeletable(key, true);
    } else if (type == 6) {
      m_strip->SetClosable(key, true);
      m_strip->SetDeletable(key, false);
    }
  }
  m_strip->Recalc();
}

// ----- Ctrl+Tab -----

void CDlgHeader::SwitchTab(int direction) {
  int group = 0;
  int key = m_strip->GetSel(group);
  const int count = m_strip->GetTabCount(-1);
  IAppServices& app = AppServices();
  bool found = false;
  // Steps on until a tab the user may open is found. The bound of one step per tab ends the search
  // when there is none, and the selection then stays as it was.
  for (int i = 0; i < count && !found; ++i) {
    key = m_strip->GetNextKey(key, direction);
    // The new-window tab opens a menu; it is no tab to switch to.
    found = key / 10 != 7 && app.IsRechercheTypeAllowed(key / 10);
  }
  if (!found) return;
  // The next OnTabSelChanged uses up this flag and returns, so tabs passed with Ctrl+Tab are
  // marked in the strip without the view loading each of them.
  m_switching = true;
  m_strip->SetSel(key);
  update();
}

// Makes the tab reached with Ctrl+Tab take effect by handling it like a user's selection. The flag
// from SwitchTab must have been used up by then, or this call would only clear it.
void CDlgHeader::EndTabSwitch() {
  int group = 0;
  const int key = m_strip->GetSel(group);
  OnTabSelChanged({key, group});
}

// ----- notifications of the strip -----

LRESULT CDlgHeader::onAppMessage(zui::AppMessage& message) {
  // The meaning of lParam depends on the message: a record, a QString or a plain number. The cast
  // alone is harmless, but record may be read only in the cases that carry one.
  const auto* record = reinterpret_cast<const TabRecord*>(message.lParam);
  switch (message.message) {
    case TAB_MSG_SELCHANGING: {
      int group = 0;
      // Asked while the old tab is still selected; OnTabSelChanged goes back to it when the user
      // may not open the new one.
      m_lastProgramSelection = m_strip->GetSel(group);
      return 1;
    }
    case TAB_MSG_SELCHANGED: return record ? OnTabSelChanged(*record) : 0;
    case TAB_MSG_CLOSED: return record ? OnTabClosed(*record) : 0;
    case TAB_MSG_GROUPSCHANGED:
      if (const auto* text = reinterpret_cast<const QString*>(message.lParam))
        FrameServices().PutString(kStringTabGroups, *text);
      update();
      return 1;
    case TAB_MSG_NEWTAB:
      OnNewTab(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
      return 1;
    case TAB_MSG_RELAYOUT: LayoutTabGroup(); return 1;
    case TAB_MSG_DELETEFOLDERTAB:
      // The answer goes back through the byte wParam points to: 1 when the header has taken over
      // the deletion, 0 when the strip closes the tab itself.
      if (record && message.wParam) *reinterpret_cast<BYTE*>(message.wParam) = OnDeleteFolderTab(*record) ? 1 : 0;
      return 1;
    case TAB_MSG_QUERYDELETE:
      return record ? OnQueryDeleteTab(reinterpret_cast<BYTE*>(message.wParam), *record) : 0;
    default: return CZavDialogBase::onAppMessage(message);
  }
}

LRESULT CDlgHeader::OnTabSelChanged(const TabRecord& record) {
  if (m_switching) {
    m_switching = false;
    return 0;
  }
  if (m_singleLine && record.type == 7) return 0;
  if (AppServices().IsRechercheTypeAllowed(record.type)) {
    if (m_view) m_view->ActivateSearchTab(record.type, record.key % 10, false);
  } else {
    zui::messageBox(this, zui::loadString(IDS_NOT_ENTITLED), {}, MB_OK);
    m_strip->SetSel(m_lastProgramSelection);
  }
  if (m_view) {
    m_view->RefreshTextPane();
    m_view->ResetInactivityTimer();
  }
  return 1;
}

QString CDlgHeader::TitleOfTab(int type, int number) const {
  const CSearchTab* tab = m_document ? m_document->FindSearchTab(type, number) : nullptr;
  return tab ? tab->GetTitle() : QString();
}

// A folder's tab deleted with its folder comes here once the server has deleted it.
LRESULT CDlgHeader::OnTabClosed(const TabRecord& record) {
  if (m_removing) return 0;
  Trace("OnTabClosed start");
  Trace("OnTabClosed CloseViewIfValid");
  if (m_view) m_view->CloseSearchTab(record.type, record.key % 10);
  RefreshTabFlags();
  Trace("OnTabClosed end");
  return 1;
}

// The folder is deleted on a worker while the tab stays; the tab goes only
// once the server has deleted the folder, and a refusal is told once.
bool CDlgHeader::OnDeleteFolderTab(const TabRecord& record) {
  if (record.type != 5) return false;
  const QString name = TitleOfTab(5, record.key % 10);
  if (name.isEmpty()) return false; // no folder behind it: the strip just closes it
  if (m_deletingFolders.contains(name)) return true; // asked already, the server's answer is awaited
  const bool started = m_strip->FolderChanges().Start(
      AppServices().DeleteAblageJob(name), [this, name](bool made, const QString& refusal) {
        // The callback looks everything up again by name, since tabs may have been closed or
        // renumbered while the job ran. The name leaves the set first, so a refused deletion can
        // be tried again.
        m_deletingFolders.remove(name);
        m_strip->RefreshFolderNames(); // what the server now holds, whatever it answered
        if (!made) {
          ShowFolderRefusal(this, refusal);
          return;
        }
        CSearchTab* tab = m_document ? m_document->FindSearchTabByTitle(name, 5) : nullptr;
        if (!tab) return; // closed meanwhile
        const int key = MakeKey(5, tab->GetNumber());
        // One search tab always remains: a news tab opens before the last one goes.
        const std::vector<int> keys = m_strip->GetAllKeys();
        // Counts neither the new-window tab nor the one about to go. With keys 50 and 70 and 50
        // being deleted, none is left and a news tab is opened; with 1, 50 and 70 the tab 1
        // suffices.
        if (std::none_of(keys.begin(), keys.end(), [key](int other) { return other / 10 != 7 && other != key; }))
          m_document->AddSearchTab(0, -1, QString());
        RemoveTabByKey(key);
      });
  // The callback takes the name out again, so this relies on the callback running after Start has
  // returned.
  if (started) m_deletingFolders.insert(name);
  else ShowFolderRefusal(this, FolderRefusalText(_com_error(E_FAIL)));
  return true;
}

// Only a yes, an unwanted question or a folder already being deleted writes to answer. On No and
// Cancel it keeps the caller's value; the two differ in the result, 1 for No and 0 for Cancel.
LRESULT CDlgHeader::OnQueryDeleteTab(BYTE* answer, const TabRecord& record) {
  if (!answer) return 0;
  const QString name = TitleOfTab(record.type, record.key % 10);
  // Being deleted: not asked again, and not deleted twice.
  if (record.type == 5 && m_deletingFolders.contains(name)) {
    *answer = 0;
    return 1;
  }
  IFrameServices& settings = FrameServices();
  if (!settings.GetBool(kOptionAblageDelete)) {
    *answer = 1;
    return 1;
  }
  bool checked = false;
  const int button = AppServices().QuestionBoxCheck(
      zui::FormatText(zui::loadString(IDS_DELETE_FOLDER_QUESTION), name), checked,
      MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL);
  if (button == IDYES) {
    *answer = 1;
    // The tick is remembered only together with a yes; with No or Cancel the question comes again
    // next time.
    if (checked) settings.PutBool(kOptionAblageDelete, false);
  }
  return button == IDCANCEL ? 0 : 1;
}

void CDlgHeader::OnNewTab(int position, int type) {
  if (!m_document) return;
  if (type != 5) {
    m_document->OpenSearchTabAndSelect(type, position, QString(), true);
    return;
  }
  QString name;
  // The names the strip's worker last read; whether the folder exists is asked afresh below.
  const QStringList known = m_strip->FolderNames().Names().value_or(QStringList());
  if (!AppServices().AskAblageName(this, name, {}, nullptr, &known)) return;
  // Whether the folder is there already is asked of names read afresh on a
  // worker (the connection answers from its own store unless a folder changed).
  m_newFolderTab = NewFolderTab{name, position, ++m_newFolderGeneration, false};
  m_strip->RefreshFolderNames();
  if (!m_strip->FolderNames().IsReading()) GoOnWithNewFolderTab(); // no worker: told as a failed read
}


void CDlgHeader::GoOnWithNewFolderTab() {
  // Folder names also arrive for other reasons, and again while the replaced folder is being
  // deleted; neither may start a second round for the same request.
  if (!m_newFolderTab || m_newFolderTab->deleting || !m_document) return;
  const CFolderNameCache& names = m_strip->FolderNames();
  if (names.IsReading()) return; // a later read answers for the tab
  // A copy, because the message box further down lets other events run, and those can replace or
  // drop m_newFolderTab.
  const NewFolderTab tab = *m_newFolderTab;
  if (names.LastReadFailed() || !names.Names()) {
    // The folder opens only where the server answered: a refusal is told and nothing opens.
    m_newFolderTab.reset();
    ShowFolderRefusal(this, names.LastRefusal().isEmpty() ? FolderRefusalText(_com_error(E_FAIL)) : names.LastRefusal());
    return;
  }
  if (!names.Names()->contains(tab.name)) {
    m_newFolderTab.reset();
    m_document->OpenSearchTabAndSelect(5, tab.position, tab.name, true);
    return;
  }
  if (zui::messageBox(this, zui::FormatText(zui::loadString(IDS_REPLACE_FOLDER), tab.name), {},
                      MB_YESNO | MB_ICONQUESTION) != IDYES) {
    m_newFolderTab.reset();
    return;
  }
  // The yes belongs to the request that was asked about. If request 1 was on view and request 2
  // came in meanwhile, the generations differ and the folder of request 1 is not deleted.
  if (!m_newFolderTab || m_newFolderTab->generation != tab.generation) return; // asked anew meanwhile
  // The replaced folder's tab stays until the server has deleted the folder:
  // refused, the folder is still there and so is its tab.
  m_newFolderTab->deleting = true;
  const bool started = m_strip->FolderChanges().Start(
      AppServices().DeleteAblageJob(tab.name), [this, generation = tab.generation](bool made, const QString& refusal) {
        if (!m_newFolderTab || m_newFolderTab->generation != generation) return;
        const NewFolderTab asked = *m_newFolderTab;
        // Dropped before the names are refreshed, so the answer to that refresh finds no waiting
        // request and does not ask about the folder again.
        m_newFolderTab.reset();
        m_strip->RefreshFolderNames(); // the folder has gone
        if (!made) {
          ShowFolderRefusal(this, refusal);
          return;
        }
        if (!m_document) return;
        // 50 + number is MakeKey(5, number). The old tab goes before the new one opens, so two
        // tabs never stand for the same folder name.
        if (CSearchTab* open = m_document->FindSearchTabByTitle(asked.name, 5)) RemoveTabByKey(50 + open->GetNumber());
        m_document->OpenSearchTabAndSelect(5, asked.position, asked.name, true);
      });
  if (!started) {
    m_newFolderTab.reset();
    ShowFolderRefusal(this, FolderRefusalText(_com_error(E_FAIL)));
  }
}
