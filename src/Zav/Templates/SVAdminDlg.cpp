/*
 * Shows the user's search templates in one list per section, with the watch-this entries in a list
 * below them, and writes the edits back in one save. Each template is held twice: cells edit a
 * clone, the working copy, while the stored one serves as reference for change marks, comparison
 * and replacement. Cells report through onAppMessage to OnItemChanged, which brings the working
 * copy up to date. A save checks the rows, packs what they show into jobs, runs WriteChanges as a
 * separate step and comes back to SaveEnded. The controls are held in between, and m_saveStep
 * tells the awaited answer from an older one.
 */
#include "Templates/SVAdminDlg.h"

#include "Controls/list/AlarmSetCell.h"
#include "Controls/buttons/CheckImages.h"
#include "Controls/common/Branding.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/list/CheckEditCell.h"
#include "Controls/list/ListControl.h"
#include "Controls/list/ListEntry.h"
#include "Controls/list/ListHeader.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/TemplateEditing.h"
#include "Output/OutputServices.h"
#include "Templates/SVAdminHeaderDlg.h"
#include "Templates/SvDigestSettingsControl.h"
#include "Templates/TemplateAccess.h"
#include "Templates/TemplateHelp.h"
#include "Templates/TemplateRules.h"
#include "Templates/TemplateSaveOrder.h"
#include "Templates/TemplateServices.h"
#include "Templates/TemplateStrings.h"
#include "Templates/TemplateTexts.h"
#include "Templates/TemplateWork.h"
#include "app/events/ErrorsToldByCaller.h"
#include "app/helpers/SearchHelpers.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "uikit/MessageBox.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"
#include "uikit/WaitCursor.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using zav::com::Check;

constexpr UINT IDS_ADMIN_CAPTION = 24640, IDS_DELETE_SELECTED = 24641, IDS_SAVE_CHANGES = 24642;
constexpr UINT IDS_NOT_SET = 24644, IDS_DIGEST_TIP = 24645, IDS_NO_DIGEST = 41, IDS_SUMMARY_LINK = 50;
constexpr UINT IDS_WATCH_THIS = 293, IDS_NO_TERM_ALARM_ADMIN = 686, IDS_EDIT_CAPTION = 24650;
// Indexed with section - kAgenturen, so the order here must follow the section keys: agencies, all
// sources, events.
constexpr UINT kSectionTitles[] = {541, 542, 543};
constexpr UINT IDS_OPENING = 761, IDS_LOADING_AGENCIES = 762, IDS_LOADING_ALL_SOURCES = 763, IDS_LOADING_EVENTS = 764;
constexpr UINT IDS_LOADING_WATCH_THIS = 765, IDS_READY = 748;

constexpr COLORREF kCellBackground = RGB(245, 244, 241);
constexpr COLORREF kCellHighlight = RGB(255, 255, 255);
// A cell whose value differs from the stored template's gets this pair; when the values agree
// again it goes back to the kCell pair.
constexpr COLORREF kChanged = RGB(180, 200, 150);
constexpr COLORREF kChangedHighlight = RGB(205, 224, 175);
constexpr COLORREF kCheckBackground = RGB(233, 230, 222);

QString QS(const CComBSTR& text) { return QText(text); }
bool ValidAddress(const QString& text) { return IsValidEmailAddress(CString(text.toStdU16String())); }
bool ValidNumber(const QString& text) { return IsValidSmsNumber(CString(text.toStdU16String())); }


// States from 4 upwards count as checked. A null cell or a cell of another type gives a null cast
// and so counts as unchecked, which lets callers pass the result of GetCellByColumnId directly.
bool IsChecked(CZavListEntryItem* cell) {
  auto* check = dynamic_cast<CZavListEntryItemCheck*>(cell);
  return check && check->GetState() >= 4;
}
// The bit goes in as the first argument in both cases, so the same call sets a mark and takes it
// away: for 0x40 the arguments are (0x40, 0x40) or (0x40, 0).
void SetMark(CCheckEditDlg* dlg, DWORD bit, bool on) { dlg->SetOptions(bit, on ? bit : 0); }

// The edit button's four states (normal, hot, pushed, disabled): a small
// raised button with three dots, sunken while pushed.
std::shared_ptr<const CImageList> EditButtonImages() {
  // Drawn on the first call and shared from then on, so the rows' edit buttons use one image list.
  static std::shared_ptr<const CImageList> shared = [] {
    constexpr int kSide = 16;
    QImage strip(kSide * 4, kSide, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor faces[] = {QColor(236, 233, 216), QColor(255, 255, 255), QColor(200, 196, 180), QColor(236, 233, 216)};
    for (int state = 0; state < 4; ++state) {
      // Each state has its own 16-pixel square in the strip. State 2 covers x from 32 to 48; its
      // box starts at 33.5 and is 13 wide and 11 high. The half pixels put the one-pixel pen on
      // whole pixels under antialiasing.
      const QRectF box(state * kSide + 1.5, 2.5, kSide - 3, kSide - 5);
      painter.setPen(QPen(state == 3 ? QColor(180, 180, 180) : QColor(110, 110, 110), 1));
      painter.setBrush(faces[state]);
      painter.drawRoundedRect(box, 2, 2);
      painter.setPen(Qt::NoPen);
      painter.setBrush(state == 3 ? QColor(170, 170, 170) : QColor(30, 30, 30));
      const qreal offset = state == 2 ? 1 : 0;
      for (int dot = 0; dot < 3; ++dot)
        painter.drawEllipse(QPointF(box.left() + 3.5 + dot * 3 + offset, box.center().y() + offset), 1, 1);
    }
    painter.end();
    auto images = std::make_shared<CImageList>(kSide, kSide);
    images->Add(strip);
    return std::shared_ptr<const CImageList>(std::move(images));
  }();
  return shared;
}

// Copies one indexed collection from template to template; the member pointers let the same loop
// serve the three kinds of Ressort lists. A null entry is skipped. Nothing here shortens the
// target, so the caller has to set its count to 0 first, as EditTemplate does.
void CopyEntries(IZavSuchvorlage* from, IZavSuchvorlage* to,
                 HRESULT (IZavSuchvorlage::*count)(LONG*), HRESULT (IZavSuchvorlage::*get)(LONG, IZavDBEntry**),
                 HRESULT (IZavSuchvorlage::*put)(LONG, IZavDBEntry*)) {
  LONG n = 0;
  Check((from->*count)(&n));
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavDBEntry> entry;
    Check((from->*get)(i, &entry));
    if (entry) Check((to->*put)(i, entry));
  }
}

} // namespace

// Builds the button row first and then loads the sections behind a progress window. m_bInitialised
// is set last, so that change reports arriving while the cells are being filled are ignored and do
// not count as the user's edits.
CSVAdminDlg::CSVAdminDlg(QWidget* parent) : QDialog(parent) {
  // Without a connection no section can be loaded. The error leaves the constructor and ends in
  // the RunGuarded that the callers put around the dialog.
  if (!TemplateServices().Connection()) Check(E_POINTER);
  // The fallback address for rows whose alarm or digest filter has none of its own.
  m_strUserEmail = ConnectionEmail();
  setWindowTitle(zui::loadString(IDS_ADMIN_CAPTION));
  setObjectName(QStringLiteral("SVAdminDlg"));
  resize(1100, 560);
  auto* layout = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  auto* container = new QWidget(scroll);
  m_sections = new QVBoxLayout(container);
  m_sections->setContentsMargins(0, 0, 0, 0);
  m_sections->setSpacing(0);
  scroll->setWidget(container);
  layout->addWidget(scroll);
  auto* buttons = new QDialogButtonBox(this);
  // A button with ResetRole triggers neither accepted nor rejected, so deleting leaves the dialog
  // open and runs only through the clicked connection below.
  QPushButton* remove = buttons->addButton(zui::loadString(IDS_DELETE_SELECTED), QDialogButtonBox::ResetRole);
  // The scroll area and the button row are remembered because StartSave holds exactly these two
  // while a save runs.
  m_scroll = scroll;
  m_buttons = buttons;
  QPushButton* save = buttons->addButton(zui::loadString(IDS_SAVE_CHANGES), QDialogButtonBox::AcceptRole);
  save->setDefault(true);
  buttons->addButton(zui::loadString(tplstr::kCancel), QDialogButtonBox::RejectRole);
  AddTemplateHelp(this, buttons, kHelpTemplateAdmin);
  layout->addWidget(buttons);
  connect(remove, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OnDeleteSelected(); }); });
  // Has to be set before the event filters go in, because eventFilter dereferences m_Delete for
  // the events it gets.
  m_Delete = remove;
  m_Icon = new QLabel(this);
  m_Icon->setObjectName(QStringLiteral("1521"));
  m_Icon->setAlignment(Qt::AlignCenter);
  m_Icon->setEnabled(false);
  // The icon follows the delete button wherever the button row puts it.
  remove->installEventFilter(this);
  // Both are watched: the button gets a Move only when its place within the row changes, not when
  // the row itself moves in the dialog.
  buttons->installEventFilter(this);
  buttons->setContentsMargins(16, 0, 0, 0); // room for the icon
  connect(buttons, &QDialogButtonBox::accepted, this, &CSVAdminDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CSVAdminDlg::reject);

  zui::WaitCursor wait;
  // The application's progress window names each section while it loads.
  IAppServices& app = AppServices();
  // The result may be null; the steps and HideProgress are then left out and the loading goes on
  // without a progress window.
  IOutputProgress* progress = app.ShowProgress(CBranding::GetProductName(), zui::loadString(IDS_OPENING), {});
  auto step = [progress](UINT text, int position) {
    if (progress) progress->SetTextAndPosition(zui::loadString(text), position);
  };
  constexpr UINT kLoadingTexts[] = {IDS_LOADING_AGENCIES, IDS_LOADING_ALL_SOURCES, IDS_LOADING_EVENTS};
  for (UINT section : {kAgenturen, kAlleQuellen, kTermine}) {
    // Gives 0, 1 and 2. The number serves as product for the hidden test, as index into the
    // loading texts and for the progress, which goes to 25, 50 and 75 before the watch-this
    // section sets 100. The three section keys must therefore stay consecutive.
    const int product = static_cast<int>(section - kAgenturen);
    if (TemplateServices().IsProductHidden(product)) continue;
    step(kLoadingTexts[product], 25 * (product + 1));
    AddSection(section);
  }
  step(IDS_LOADING_WATCH_THIS, 100);
  // Comes after the loop, because it takes its entries from the session that AddSection stored for
  // kAlleQuellen.
  AddWatchThisSection();
  step(IDS_READY, 100);
  if (progress) app.HideProgress();
  // The stretch takes up spare height, so that short lists stay together at the top instead of
  // spreading out.
  m_sections->addStretch();
  m_bInitialised = true;
}

CSVAdminDlg::~CSVAdminDlg() = default;

// Only watches: the event still goes on to QDialog, so the layout of the buttons is not affected.
bool CSVAdminDlg::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == m_Delete || watched == m_Delete->parentWidget()) && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) PlaceIcon();
  return QDialog::eventFilter(watched, event);
}

void CSVAdminDlg::PlaceIcon() {
  // From the left edge up to the button, as high as the button and level with it.
  const QRect button(m_Delete->mapTo(this, QPoint(0, 0)), m_Delete->size());
  m_Icon->setGeometry(0, button.top(), std::max(0, button.left()), button.height());
  // The icon is a square that fits the space left of the button. With the button at 16 pixels from
  // the left and 24 high, the side is 16; with the button at the left edge it is 0 and the pixmap
  // is cleared.
  const int side = std::min(m_Icon->width(), m_Icon->height());
  m_Icon->setPixmap(side > 0 ? zui::loadIcon(kIconImage).pixmap(side, side, QIcon::Disabled) : QPixmap());
}

// Takes the section's session from the connection or creates one, then builds header and list and
// a pair of working copy and stored template for each entry. When there is no session, it returns
// before header and list exist; GetHeader and GetList then give null for this section and their
// callers have to expect it.
void CSVAdminDlg::AddSection(UINT section) {
  IZavConnection* connection = TemplateServices().Connection();
  const CComBSTR costCentre = ToBstr(TemplateServices().CostCentre());
  CComPtr<IZavRecherche> recherche;
  if (section == kAgenturen) {
    CComPtr<IZavRechercheAgentur> r;
    Check(connection->GetRechercheAgentur(0, &r));
    if (!r) Check(connection->CreateRechercheAgentur(costCentre, &r));
    recherche = r.get();
  } else if (section == kAlleQuellen) {
    CComPtr<IZavRechercheCross> r;
    Check(connection->GetRechercheCross(0, &r));
    if (!r) Check(connection->CreateRechercheCross(costCentre, &r));
    recherche = r.get();
  } else {
    CComPtr<IZavRechercheTermin> r;
    Check(connection->GetRechercheTermin(0, &r));
    if (!r) Check(connection->CreateRechercheTermin(costCentre, &r));
    recherche = r.get();
  }
  m_Recherchen[section] = recherche;
  if (!recherche) return; // the section stays empty
  const QString user = TemplateServices().UserName();
  auto* header = new CSVAdminHeaderDlg(zui::loadString(kSectionTitles[section - kAgenturen]), true, this);
  m_HeaderDlgs[section] = header;
  m_sections->addWidget(header);
  auto* list = new CZavListControl(this);
  list->setObjectName(QStringLiteral("TemplateList%1").arg(section));
  // Makes this dialog the receiver of the cells' reports, which arrive in onAppMessage.
  list->SetNotifyWindow(this);
  m_ListControls[section] = list;
  auto column = [&](UINT key, int width, int minWidth) {
    list->AddColumn(std::make_unique<CZavListColumn>(key, width, minWidth, 1, true));
  };
  const bool termine = section == kTermine;
  column(kName, 150, 50);
  column(kTerm, termine ? 250 : 150, 50);
  column(kSources, termine ? 250 : 150, 50);
  column(kPeriod, termine ? 250 : 150, 50);
  column(kEdit, 20, 20);
  if (section == kAgenturen) {
    column(kAlarm, 20, 20);
    // The e-mail column has one of two keys, depending on the right to full text. AddTemplateRow
    // and CheckTemplate choose by the same flag; if one of them chose differently, its cell would
    // belong to a key without a column or would not be found.
    column(ConnectionFlag(&IZavConnection::get_m_EmailVolltextErlaubt) ? kEmailFullText : kEmail, 150, 70);
    column(kSms, 100, 50);
    column(kPush, 20, 20);
  } else if (section == kAlleQuellen) {
    column(kAlarmSettings, 150, 70);
    column(kDigest, 150, 70);
    column(kDigestSettings, 220, 50);
  }
  LONG count = 0;
  // The count is read again on each pass. If that call fails, the loop ends with the templates
  // loaded so far instead of raising an error.
  for (LONG i = 0; SUCCEEDED(recherche->get_m_NrOfSuchvorlagen(&count)) && i < count; ++i) {
    CComPtr<IZavSuchvorlage> stored;
    Check(recherche->get_m_Suchvorlage(i, &stored));
    if (!stored) Check(E_POINTER);
    CComPtr<IZavSuchvorlage> working;
    Check(stored->Clone(&working));
    if (!working) Check(E_POINTER);
    // Templates of other owners enter this list too, though they get no row. EntryOf gives null
    // for them just as for a row the user has deleted, so code that takes a missing row for a
    // deletion must also compare the owner, as WriteChanges does.
    m_StoredTemplates.push_back({working, stored, section});
    header->AddSuchvorlage(NameOf(working), OwnerOf(working));
    // Templates of other owners get no row; the header still offers them as default.
    if (OwnerOf(working) == user) AddTemplateRow(list, section, working);
  }
  CComPtr<IZavSuchvorlage> standard;
  // Index -1 asks for the section's default template. The header adds it to its choices before
  // selecting it; without an info object the header's selection is left alone.
  Check(recherche->get_m_Suchvorlage(-1, &standard));
  if (CComPtr<IZavSuchvorlageInfo> info = InfoOf(standard)) {
    header->AddSuchvorlage(NameOf(info), OwnerOf(info));
    header->SelectSuchvorlage(NameOf(info), OwnerOf(info));
  }
  m_sections->addWidget(list);
  FitList(list);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(10);
  m_sections->addWidget(line);
}

// Makes the list as high as its content, so that the surrounding area scrolls and not the list.
// Rows of 200 pixels in total, a header of 20 and a frame of 1 give 200 + 20 + 2 + 2 = 224. It has
// to run again when rows are removed.
void CSVAdminDlg::FitList(CZavListControl* list) {
  list->setFixedHeight(list->GetTotalHeight() + list->GetHeaderHeight() + 2 * list->frameWidth() + 2);
}

// Fills one row from the working copy. SetData ties the row to that object; PairOf and EntryOf
// find their way between row and pair through it, so it must be the very object held in
// m_StoredTemplates.
void CSVAdminDlg::AddTemplateRow(CZavListControl* list, UINT section, IZavSuchvorlage* working) {
  const int row = list->AddRow();
  CZavListEntry* entry = list->GetEntry(row);
  entry->SetData(working);
  auto images = GetCheckImageList(list, false, 0, 0);
  // The check in the name cell selects the row for OnDeleteSelected; it is not a setting of the
  // template and starts unchecked.
  auto name = std::make_shared<CZavListEntryItemCheckEditDialog>(kName, list, CCheckEditDlg::kNoMail, NameOf(working), false);
  name->SetCheckImages(images);
  name->MakeTextBold();
  entry->SetCell(kName, name);
  auto text = [&](UINT key, const QString& value) {
    entry->SetCell(key, std::make_shared<CZavListEntryItem>(key, value, kCellBackground, kCellHighlight));
  };
  text(kTerm, SuchbegriffOf(working));
  text(kSources, GetQuellenText(working));
  text(kPeriod, GetSuchzeitraumText(working));
  auto edit = std::make_shared<CZavListEntryItemButton>(kEdit, EditButtonImages(), kImageCenter | kImageVCenter);
  edit->SetMargins(0, 0, 0, 0);
  edit->SetColors(kCellBackground, kCellHighlight);
  entry->SetCell(kEdit, edit);
  // Without the settings dialog installed the button can do nothing.
  if (!TemplateEditing().edit) edit->SetDisabled();
  edit->m_notify = true;
  if (section == kAgenturen) {
    // Asked with false for mere display, whereas the change handlers ask with true because they go
    // on to write into the filter.
    CComPtr<IZavAlarmfilter> f = AlarmfilterOf(working, false);
    const bool fullText = ConnectionFlag(&IZavConnection::get_m_EmailVolltextErlaubt) != 0;
    QString email = AlarmText(f, &IZavAlarmfilter::get_m_Email);
    // The fallback is only shown. The working copy keeps its empty address until a change report
    // for this cell writes the visible text into it, so an untouched row stays equal to the stored
    // template.
    if (email.isEmpty()) email = m_strUserEmail;
    QString sms = AlarmText(f, &IZavAlarmfilter::get_m_SMS);
    if (sms.isEmpty()) sms = TemplateServices().GetStringOption(kStringOptionSmsAddress);
    auto alarm = std::make_shared<CZavListEntryItemCheck>(kAlarm, images, kImageCenter | kImageVCenter,
                                                          AlarmFlag(f, &IZavAlarmfilter::get_m_Aktiv) != 0);
    alarm->SetColors(kCheckBackground, CLR_NONE);
    entry->SetCell(kAlarm, alarm);
    const UINT emailKey = fullText ? kEmailFullText : kEmail;
    auto mail = std::make_shared<CZavListEntryItemCheckEditDialog>(
        emailKey, list, CCheckEditDlg::kNoMail | (fullText ? 0x10u : 0u), email,
        AlarmFlag(f, &IZavAlarmfilter::get_m_EmailAktiv) != 0);
    mail->SetCheckImages(images);
    if (fullText) mail->SetRightCheck(AlarmFlag(f, &IZavAlarmfilter::get_m_EmailVolltext) != 0);
    mail->EnableAll(ConnectionFlag(&IZavConnection::get_m_EmailErlaubt) != 0);
    entry->SetCell(emailKey, mail);
    auto number = std::make_shared<CZavListEntryItemCheckEditDialog>(kSms, list, CCheckEditDlg::kNoMail, sms,
                                                                     AlarmFlag(f, &IZavAlarmfilter::get_m_SMSAktiv) != 0);
    number->SetCheckImages(images);
    number->EnableAll(ConnectionFlag(&IZavConnection::get_m_SMSErlaubt) != 0);
    entry->SetCell(kSms, number);
    auto push = std::make_shared<CZavListEntryItemCheck>(kPush, images, kImageCenter | kImageVCenter,
                                                         AlarmFlag(f, &IZavAlarmfilter::get_m_PushAktiv) != 0);
    push->SetColors(kCheckBackground, CLR_NONE);
    entry->SetCell(kPush, push);
  } else if (section == kAlleQuellen) {
    AddAlarmSettingsCell(list, entry, working);
    // A digest has no on/off flag of its own here: the cell is checked when the working copy has a
    // digest filter.
    CComPtr<IZavDigestfilter> d = DigestfilterOf(working);
    auto digest = std::make_shared<CZavListEntryItemCheckEditDialog>(kDigest, list, 0, m_strUserEmail, d != nullptr);
    digest->SetCheckImages(images);
    if (d) {
      CComBSTR email, format;
      LONG empty = 0;
      Check(d->get_m_Email(&email));
      Check(d->get_m_EmailFormat(&format));
      Check(d->get_m_EmailNoTreffer(&empty));
      // An empty address in the filter leaves the user's own address standing in the cell.
      if (email.Length() > 0) digest->SetEditText(QS(email), false);
      digest->SetEmptyMailCheck(empty != 0);
      digest->SetFormat(EmailFormatToText(QS(format)));
    }
    entry->SetCell(kDigest, digest);
    auto summary = std::make_shared<CZavListEntryItemHTML>(kDigestSettings, list, zui::loadString(IDS_NOT_SET),
                                                           zui::loadString(IDS_DIGEST_TIP));
    summary->SetColors(kCheckBackground, CLR_NONE);
    entry->SetCell(kDigestSettings, summary);
    UpdateDigestSummary(d, summary.get());
  }
}

// Builds the combined alarm cell of the cross-source section. E-mail and SMS alarms need a
// template whose sources are all agencies; for others the two checks are shown off, whatever the
// filter says. The filter itself is not changed by this.
void CSVAdminDlg::AddAlarmSettingsCell(CZavListControl* list, CZavListEntry* entry, IZavSuchvorlage* working) {
  const bool agencies = HasOnlyAgenturQuellen(working);
  CComPtr<IZavAlarmfilter> f = AlarmfilterOf(working, false);
  QString email = AlarmText(f, &IZavAlarmfilter::get_m_Email);
  if (email.isEmpty()) email = m_strUserEmail;
  QString sms = AlarmText(f, &IZavAlarmfilter::get_m_SMS);
  if (sms.isEmpty()) sms = TemplateServices().GetStringOption(kStringOptionSmsAddress);
  const AlarmChannelRights rights{ConnectionFlag(&IZavConnection::get_m_EmailErlaubt) != 0,
                                  ConnectionFlag(&IZavConnection::get_m_SMSErlaubt) != 0};
  auto cell = std::make_shared<CZavListEntryItemAlarmSetDialog>(kAlarmSettings, list, 0, rights);
  // The row has been added already, so the first one is called alarmSettings1.
  cell->GetDlg()->setObjectName(QStringLiteral("alarmSettings%1").arg(list->GetRowCount()));
  cell->SetEmailAddress(email);
  cell->SetSmsNumber(sms);
  cell->SetAlertCheck(AlarmFlag(f, &IZavAlarmfilter::get_m_Aktiv) != 0, false);
  cell->SetEmailCheck(agencies && AlarmFlag(f, &IZavAlarmfilter::get_m_EmailAktiv) != 0, false);
  cell->SetSmsCheck(agencies && AlarmFlag(f, &IZavAlarmfilter::get_m_SMSAktiv) != 0, false);
  cell->SetPushCheck(AlarmFlag(f, &IZavAlarmfilter::get_m_PushAktiv) != 0, false);
  cell->EnableByRights(agencies);
  // The values as set, shown in the controls.
  cell->UpdateData(false);
  // Connected after the values are set, so that filling the panel does not come back as a change.
  // The lambda keeps a plain pointer; the object is held by its pair, which AddSection stores
  // before it builds the row.
  cell->GetDlg()->onChanged = [this, working](CAlarmSettingsDlg& changed) {
    RunGuarded(this, [&] { OnAlarmSettingsChanged(working, changed); });
  };
  entry->SetCell(kAlarmSettings, std::move(cell));
}

// Writes all six values of the panel on each report, not just the changed one. Whoever alters the
// panel in code must therefore expect the filter to follow; CheckAlarmChannels reads the old flags
// beforehand for this reason.
void CSVAdminDlg::OnAlarmSettingsChanged(IZavSuchvorlage* working, CAlarmSettingsDlg& panel) {
  if (!m_bInitialised || !PairOf(working)) return;
  m_bModified = true;
  // This cell carries no change marks: the panel shows the values as they are.
  CComPtr<IZavAlarmfilter> a = AlarmfilterOf(working, true);
  Check(a->put_m_Aktiv(panel.GetAlarm() ? 1 : 0));
  Check(a->put_m_EmailAktiv(panel.GetEmail() ? 1 : 0));
  Check(a->put_m_Email(ToBstr(panel.GetEmailAddress())));
  Check(a->put_m_SMSAktiv(panel.GetSms() ? 1 : 0));
  Check(a->put_m_SMS(ToBstr(panel.GetSmsNumber())));
  Check(a->put_m_PushAktiv(panel.GetPush() ? 1 : 0));
}

void CSVAdminDlg::AddWatchThisSection() {
  m_WatchThisToDelete.clear();
  // Null when the section for all sources is hidden or has no session. Header and list are built
  // all the same, and the list stays empty.
  CComPtr<IZavRecherche> recherche = m_Recherchen[kAlleQuellen];
  auto* header = new CSVAdminHeaderDlg(zui::loadString(IDS_WATCH_THIS), false, this);
  m_HeaderDlgs[kWatchThis] = header;
  m_sections->addWidget(header);
  auto* list = new CZavListControl(this);
  list->setObjectName(QStringLiteral("WatchThisList"));
  list->SetNotifyWindow(this);
  m_ListControls[kWatchThis] = list;
  list->AddColumn(std::make_unique<CZavListColumn>(kWatchCheck, 20, 20, 1, false));
  list->AddColumn(std::make_unique<CZavListColumn>(kWatchTitle, 730, 50, 1, true));
  list->AddColumn(std::make_unique<CZavListColumn>(kWatchSource, 100, 50, 1, true));
  list->AddColumn(std::make_unique<CZavListColumn>(kWatchTime, 100, 50, 1, true));
  LONG count = 0;
  if (recherche) Check(recherche->get_m_NrOfWatchThis(&count));
  auto images = GetCheckImageList(list, false, 0, 0);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavWatchThis> watch;
    Check(recherche->get_m_WatchThis(i, &watch));
    if (!watch) Check(E_POINTER);
    CComBSTR key, title, source;
    Check(watch->get_m_MeldungsKey(&key));
    Check(watch->get_m_MeldungsTitel(&title));
    Check(watch->get_m_QuellenKuerzel(&source));
    CComPtr<IZavSuchzeit> created;
    Check(watch->get_m_CreationTime(&created));
    QString when;
    if (created) {
      LONG y = 0, mo = 0, d = 0, h = 0, mi = 0;
      Check(created->get_m_Jahr(&y));
      Check(created->get_m_Monat(&mo));
      Check(created->get_m_Tag(&d));
      Check(created->get_m_Stunde(&h));
      Check(created->get_m_Minute(&mi));
      // Written from the year down with leading zeros, so that comparing two such texts also
      // orders them by time. Without a creation time the text stays empty.
      when = QString::asprintf("%04d.%02d.%02d %02d:%02d", int(y), int(mo), int(d), int(h), int(mi));
    }
    const int row = list->AddRow();
    CZavListEntry* entry = list->GetEntry(row);
    entry->SetCell(kWatchCheck, std::make_shared<CZavListEntryItemCheck>(kWatchCheck, images,
                                                                         kImageCenter | kImageVCenter, false));
    // No column has this key, so the cell is not displayed. It carries the message key that
    // OnDeleteSelected collects for a checked row.
    entry->SetCell(kWatchKey, std::make_shared<CZavListEntryItem>(kWatchKey, QS(key)));
    entry->SetCell(kWatchTitle, std::make_shared<CZavListEntryItem>(kWatchTitle, QS(title), kCellBackground, kCellHighlight));
    entry->SetCell(kWatchSource, std::make_shared<CZavListEntryItem>(kWatchSource, QS(source), kCellBackground, kCellHighlight));
    entry->SetCell(kWatchTime, std::make_shared<CZavListEntryItem>(kWatchTime, when, kCellBackground, kCellHighlight));
  }
  m_sections->addWidget(list);
  FitList(list);
}

// Null for a section that was not built. It searches with find because the method is const and a
// lookup must not create an entry.
CZavListControl* CSVAdminDlg::GetList(UINT section) const {
  auto it = m_ListControls.find(section);
  return it == m_ListControls.end() ? nullptr : it->second;
}

CSVAdminHeaderDlg* CSVAdminDlg::GetHeader(UINT section) const {
  auto it = m_HeaderDlgs.find(section);
  return it == m_HeaderDlgs.end() ? nullptr : it->second;
}

// Compares with the name shown in the cell, which may already be edited, and not with the stored
// name. The first match wins; -1 means no match or no such section.
int CSVAdminDlg::FindRow(UINT section, const QString& name) const {
  CZavListControl* list = GetList(section);
  for (int i = 0; list && i < list->GetRowCount(); ++i)
    if (auto* cell = dynamic_cast<CZavListEntryItemCheckEditDialog*>(list->GetEntry(i)->GetCellByColumnId(kName));
        cell && cell->GetEditText() == name)
      return i;
  return -1;
}

// Needs a section that was built and a valid row, as does Cell below: neither tests the list or
// the entry.
CComPtr<IZavSuchvorlage> CSVAdminDlg::WorkingCopy(UINT section, int row) const {
  CComQIPtr<IZavSuchvorlage> working(GetList(section)->GetEntry(row)->GetData());
  return CComPtr<IZavSuchvorlage>(working.get());
}

CZavListEntryItem* CSVAdminDlg::Cell(UINT section, int row, UINT key) const {
  return GetList(section)->GetEntry(row)->GetCellByColumnId(key);
}

// Finds the pair by object identity, because the row hands out an IUnknown whose pointer value may
// differ from the stored interface pointer. Watch-this rows carry no data and get null. The result
// points into m_StoredTemplates, so it is not to be kept across an insertion there.
const CSVAdminDlg::Pair* CSVAdminDlg::PairOf(IUnknown* working) const {
  if (!working) return nullptr;
  CComPtr<IUnknown> identity;
  for (const Pair& pair : m_StoredTemplates)
    if (pair.working.IsEqualObject(working)) return &pair;
  return nullptr;
}

// Null means that the template has no row: it belongs to another owner, or the user has removed it
// in this dialog.
CZavListEntry* CSVAdminDlg::EntryOf(const Pair& pair) const {
  CZavListControl* list = GetList(pair.section);
  return list ? list->FindEntryByData(pair.working) : nullptr;
}

// The three query cells and the edit button light up together, since a click on one of them opens
// the same editor. Hovering over the button itself arrives as a button state and is handled in
// OnQueryCellChanged.
void CSVAdminDlg::OnItemHover(CZavListEntryItem* cell, bool entered) {
  const UINT key = cell ? cell->GetCellId() : 0;
  if (key != kTerm && key != kSources && key != kPeriod) return;
  CZavListEntry* entry = cell->GetOwnerEntry();
  if (!entry) return;
  for (UINT each : {kTerm, kSources, kPeriod, kEdit})
    if (CZavListEntryItem* sibling = entry->GetCellByColumnId(each)) sibling->SetHovered(entered);
}

LRESULT CSVAdminDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_TEMPLATE_STEP_DONE) {
    // An answer of a save this dialog no longer waits for is dropped.
    TemplateStepAnswer* answer = message.payloadAs<TemplateStepAnswer>();
    // m_saveStep goes up by one with each attempt: an answer numbered 3 that arrives while 4 is
    // awaited does nothing.
    if (!answer || message.wParam != m_saveStep || !IsSaving()) return 1;
    // A failed answer carries only an error text, since the step did not get as far as returning
    // an outcome. Otherwise the function made by the step runs here and calls SaveEnded.
    if (answer->failed) SaveFailed(answer->error);
    else if (answer->then) answer->then();
    return 1;
  }
  if (message.message == WM_LISTCELL_HOVER) {
    OnItemHover(reinterpret_cast<CZavListEntryItem*>(message.wParam), message.lParam != 0);
    return 0;
  }
  if (message.message != WM_LISTCELL_CHANGED) return 0;
  // Middleware failures end here with their text; nothing crosses the event loop.
  RunGuarded(this, [&] { OnItemChanged(reinterpret_cast<CZavListEntryItem*>(message.wParam)); });
  return 1;
}

// Returns the digest filter of the working copy and, with create, makes a missing one.
// WriteChanges calls it too, with a pair put together on the spot, so it must get by with working
// and stored and may not touch rows, headers or the pair's section.
CComPtr<IZavDigestfilter> CSVAdminDlg::GetDigestfilter(const Pair& pair, bool create) {
  CComPtr<IZavDigestfilter> filter = DigestfilterOf(pair.working);
  if (filter || !create) return filter;
  Check(pair.working->MakeDigestfilter(&filter));
  if (!filter) Check(E_POINTER);
  // A digest switched on again starts from the stored one's settings.
  if (CComPtr<IZavDigestfilter> stored = DigestfilterOf(pair.stored)) {
    CComBSTR email, format;
    Check(stored->get_m_Email(&email));
    // An empty stored address is not taken over; the new filter then keeps the address it was made
    // with.
    if (email.Length() > 0) Check(filter->put_m_Email(email));
    Check(stored->get_m_EmailFormat(&format));
    Check(filter->put_m_EmailFormat(format));
    LONG value = 0;
    Check(stored->get_m_EmailNoTreffer(&value));
    Check(filter->put_m_EmailNoTreffer(value));
    Check(stored->get_m_MaxTreffer(&value));
    Check(filter->put_m_MaxTreffer(value));
    DigestSuchintervall interval = DigestDaily;
    Check(stored->get_m_Suchintervall(&interval));
    Check(filter->put_m_Suchintervall(interval));
    using TimeGetter = HRESULT (IZavDigestfilter::*)(IZavSuchzeit**);
    using TimePutter = HRESULT (IZavDigestfilter::*)(IZavSuchzeit*);
    const std::pair<TimeGetter, TimePutter> times[] = {
        {&IZavDigestfilter::get_m_SuchintervallVon, &IZavDigestfilter::putref_m_SuchintervallVon},
        {&IZavDigestfilter::get_m_LieferpauseVon, &IZavDigestfilter::putref_m_LieferpauseVon},
        {&IZavDigestfilter::get_m_LieferpauseBis, &IZavDigestfilter::putref_m_LieferpauseBis}};
    for (auto [get, put] : times) {
      CComPtr<IZavSuchzeit> time, copy;
      Check((stored->*get)(&time));
      // The time objects are copied, so that changing the working filter's times later does not
      // reach the stored template. A time that is missing leaves the new filter's own value in
      // place.
      if (time) Check(time->Copy(&copy));
      if (copy) Check((filter->*put)(copy));
    }
    LONG count = 0;
    Check(stored->get_m_NrOfZeiten(&count));
    Check(filter->put_m_NrOfZeiten(count));
    for (LONG i = 0; i < count; ++i) {
      CComBSTR zeit;
      Check(stored->get_m_Zeit(i, &zeit));
      Check(filter->put_m_Zeit(i, zeit));
    }
  }
  // Attached after the settings are in: if one of the calls above fails, this line is not reached.
  Check(pair.working->putref_m_Digestfilter(filter));
  return filter;
}

void CSVAdminDlg::UpdateDigestSummary(IZavDigestfilter* filter, CZavListEntryItem* cell) {
  auto* html = dynamic_cast<CZavListEntryItemHTML*>(cell);
  if (!html) return;
  // No filter stands for no digest; both forms of the cell then get the same fixed text.
  if (!filter) {
    html->SetHtml(zui::loadString(IDS_NO_DIGEST));
    html->SetText(zui::loadString(IDS_NO_DIGEST));
    return;
  }
  const QString summary = DigestSummaryText(ReadDigestDelivery(filter));
  // The summary is escaped because it becomes part of HTML, while SetText below gets it as plain
  // text. The link number comes from the cell itself.
  html->SetHtml(zui::loadString(IDS_SUMMARY_LINK)
                    .replace(QStringLiteral("%s"), summary.toHtmlEscaped())
                    .replace(QStringLiteral("%d"), QString::number(html->GetLinkNumber())));
  html->SetText(summary);
}

// Carries a cell's new value into the working copy and then marks the cell by comparing with the
// stored template. Thus a value changed back to the stored one loses its mark again, although
// m_bModified stays set.
void CSVAdminDlg::OnItemChanged(CZavListEntryItem* cell) {
  if (!m_bInitialised || !cell || !cell->GetOwnerEntry()) return;
  CZavListEntry* entry = cell->GetOwnerEntry();
  const Pair* pair = PairOf(entry->GetData());
  // Watch-this rows have no pair and nothing to carry over, but a tick there still counts as a
  // change, so that closing the dialog asks about saving.
  if (cell->GetCellId() == kWatchCheck || !pair) {
    m_bModified = true;
    return;
  }
  // Kept for OnQueryCellChanged, which has to undo the line below when the report was just a
  // hover, a click or a cancelled editor.
  const bool wasModified = m_bModified;
  m_bModified = true;
  const UINT key = cell->GetCellId();
  if (key == kTerm || key == kSources || key == kPeriod || key == kEdit) {
    OnQueryCellChanged(entry, cell, *pair, wasModified);
  } else if (key == kName) {
    OnNameChanged(entry, cell, *pair);
  } else if (key == kAlarm || key == kPush) {
    CComPtr<IZavAlarmfilter> a = AlarmfilterOf(pair->working, true);
    CComPtr<IZavAlarmfilter> b = AlarmfilterOf(pair->stored, true);
    // Member pointers let the same steps serve both flags. Getter and putter must be picked by the
    // same test, or one flag would be written and the other compared.
    auto getter = key == kAlarm ? &IZavAlarmfilter::get_m_Aktiv : &IZavAlarmfilter::get_m_PushAktiv;
    auto putter = key == kAlarm ? &IZavAlarmfilter::put_m_Aktiv : &IZavAlarmfilter::put_m_PushAktiv;
    Check((a.get()->*putter)(IsChecked(cell) ? 1 : 0));
    const bool differs = AlarmFlag(a, getter) != AlarmFlag(b, getter);
    cell->SetColors(differs ? kChanged : kCheckBackground, CLR_NONE);
  } else if (key == kEmail || key == kEmailFullText) {
    auto* mail = dynamic_cast<CZavListEntryItemCheckEditDialog*>(cell);
    if (!mail) return;
    CComPtr<IZavAlarmfilter> a = AlarmfilterOf(pair->working, true);
    CComPtr<IZavAlarmfilter> b = AlarmfilterOf(pair->stored, true);
    Check(a->put_m_EmailAktiv(mail->GetCheck() ? 1 : 0));
    Check(a->put_m_Email(ToBstr(mail->GetEditText())));
    Check(a->put_m_EmailVolltext(mail->GetRightCheck() ? 1 : 0));
    // Read back after writing, so that the check shows what the filter holds now.
    mail->SetRightCheck(AlarmFlag(a, &IZavAlarmfilter::get_m_EmailVolltext) != 0);
    // The same fallback as in AddTemplateRow. Without it, a template that has no address of its
    // own would be marked as changed although its row still shows the address it was loaded with.
    QString reference = AlarmText(b, &IZavAlarmfilter::get_m_Email);
    if (reference.isEmpty()) reference = m_strUserEmail;
    CCheckEditDlg* dlg = mail->GetDlg();
    // An invalid address is marked only while the e-mail alarm is on; with the check off, an empty
    // field is allowed.
    SetMark(dlg, CCheckEditDlg::kEditWrong, mail->GetCheck() && !ValidAddress(mail->GetEditText()));
    SetMark(dlg, CCheckEditDlg::kCheckHighlight,
            AlarmFlag(a, &IZavAlarmfilter::get_m_EmailAktiv) != AlarmFlag(b, &IZavAlarmfilter::get_m_EmailAktiv));
    SetMark(dlg, CCheckEditDlg::kEditHighlight, mail->GetEditText() != reference);
    SetMark(dlg, 0x20, AlarmFlag(a, &IZavAlarmfilter::get_m_EmailVolltext) !=
                           AlarmFlag(b, &IZavAlarmfilter::get_m_EmailVolltext));
  } else if (key == kSms) {
    auto* number = dynamic_cast<CZavListEntryItemCheckEditDialog*>(cell);
    if (!number) return;
    CComPtr<IZavAlarmfilter> a = AlarmfilterOf(pair->working, true);
    CComPtr<IZavAlarmfilter> b = AlarmfilterOf(pair->stored, true);
    Check(a->put_m_SMSAktiv(number->GetCheck() ? 1 : 0));
    Check(a->put_m_SMS(ToBstr(number->GetEditText())));
    CCheckEditDlg* dlg = number->GetDlg();
    SetMark(dlg, CCheckEditDlg::kEditWrong, number->GetCheck() && !ValidNumber(number->GetEditText()));
    SetMark(dlg, CCheckEditDlg::kEditHighlight, number->GetEditText() != AlarmText(b, &IZavAlarmfilter::get_m_SMS));
    SetMark(dlg, CCheckEditDlg::kCheckHighlight,
            AlarmFlag(a, &IZavAlarmfilter::get_m_SMSAktiv) != AlarmFlag(b, &IZavAlarmfilter::get_m_SMSAktiv));
  } else if (key == kDigest) {
    OnDigestChanged(entry, cell, *pair);
  } else if (key == kDigestSettings) {
    OnDigestSettings(entry, *pair);
  }
}

// Serves the three query cells and the edit button. The modified flag goes back to its earlier
// value first and is set again only if EditTemplate reports a difference.
void CSVAdminDlg::OnQueryCellChanged(CZavListEntry* entry, CZavListEntryItem* cell, const Pair& pair,
                                     bool wasModified) {
  m_bModified = wasModified;
  if (cell->GetCellId() == kEdit) {
    auto* button = dynamic_cast<CZavListEntryItemButton*>(cell);
    if (!button) return;
    const int state = button->GetState();
    for (UINT each : {kTerm, kSources, kPeriod, kEdit})
      if (CZavListEntryItem* sibling = entry->GetCellByColumnId(each)) sibling->SetHovered(state == 1 || state == 2);
    // The button reports its hover states as well. State 1 lights the cells and state 2, the
    // pushed one, opens the editor; any other state takes the light away and ends here.
    if (state != 2) return;
  }
  bool confirmed = false;
  if (EditTemplate(entry, pair, confirmed)) m_bModified = true;
  // Depends on the confirmation and not on a change, because the channels must fit the sources
  // that the editor has just written into the working copy.
  if (confirmed) CheckAlarmChannels(entry, pair);
}

// Runs the editor on a clone of the working copy, so that cancelling leaves the working copy
// untouched. After a confirmation it refreshes the cells and carries the query over. The result is
// true if a text differs from the stored template or if KonzeptSuche or Stemming differs from the
// working copy's former value; confirmed tells apart a cancelled editor from one closed without a
// difference.
bool CSVAdminDlg::EditTemplate(CZavListEntry* entry, const Pair& pair, bool& confirmed) {
  confirmed = false;
  const auto& edit = TemplateEditing().edit;
  auto recherche = m_Recherchen.find(pair.section);
  // Without an installed editor or a session for the section this ends as if cancelled.
  if (!edit || recherche == m_Recherchen.end() || !recherche->second) return false;
  IZavSuchvorlage* w = pair.working;
  CComPtr<IZavSuchvorlage> e;
  Check(w->Clone(&e));
  if (!e) Check(E_POINTER);
  const QString caption = zui::loadString(IDS_EDIT_CAPTION).replace(QStringLiteral("%s"), NameOf(w));
  if (!edit(this, caption, recherche->second, e)) return false;
  confirmed = true;

  // The cells show the edited query, marked where it differs from the stored one.
  const std::pair<UINT, QString> texts[] = {{kTerm, SuchbegriffOf(e)}, {kSources, GetQuellenText(e)},
                                            {kPeriod, GetSuchzeitraumText(e)}};
  const QString stored[] = {SuchbegriffOf(pair.stored), GetQuellenText(pair.stored), GetSuchzeitraumText(pair.stored)};
  bool changed = false;
  for (int i = 0; i < 3; ++i) {
    CZavListEntryItem* cell = entry->GetCellByColumnId(texts[i].first);
    const bool differs = texts[i].second != stored[i];
    changed = changed || differs;
    if (!cell) continue;
    cell->SetText(texts[i].second);
    cell->SetColors(differs ? kChanged : kCellBackground, differs ? kChangedHighlight : kCellHighlight);
  }
  if (CZavListControl* list = entry->GetList()) list->viewport()->update();

  // The editor's result into the working copy; editions are not carried over.
  Check(w->put_m_NrOfQuellen(0));
  Check(w->put_m_NrOfRessorts(0));
  Check(w->put_m_NrOfMetaRessorts(0));
  Check(w->put_m_NrOfServiceMeldungRessorts(0));
  Check(w->put_m_NrOfMutationen(0));
  // The counts were set to 0 above because the loops only write the entries that exist now. Going
  // from five sources to two would otherwise leave the old entries 2 to 4 in the working copy.
  LONG sources = 0;
  Check(e->get_m_NrOfQuellen(&sources));
  for (LONG i = 0; i < sources; ++i) {
    CComPtr<IZavQuelle> source;
    Check(e->get_m_Quelle(i, &source));
    if (source) Check(w->putref_m_Quelle(i, source));
  }
  CopyEntries(e, w, &IZavSuchvorlage::get_m_NrOfRessorts, &IZavSuchvorlage::get_m_Ressort,
              &IZavSuchvorlage::putref_m_Ressort);
  CopyEntries(e, w, &IZavSuchvorlage::get_m_NrOfMetaRessorts, &IZavSuchvorlage::get_m_MetaRessort,
              &IZavSuchvorlage::putref_m_MetaRessort);
  CopyEntries(e, w, &IZavSuchvorlage::get_m_NrOfServiceMeldungRessorts, &IZavSuchvorlage::get_m_ServiceMeldungRessort,
              &IZavSuchvorlage::putref_m_ServiceMeldungRessort);
  CComBSTR term;
  Check(e->get_m_Suchbegriff(&term));
  Check(w->put_m_Suchbegriff(term));
  CComPtr<IZavSuchzeit> from, to;
  Check(e->get_m_SuchzeitVon(&from));
  Check(e->get_m_SuchzeitBis(&to));
  // A limit that comes back null is not written, so the working copy keeps the one it had.
  if (from) Check(w->putref_m_SuchzeitVon(from));
  if (to) Check(w->putref_m_SuchzeitBis(to));
  // The old value has to be read before each put, since the put overwrites it and the comparison
  // would then find no difference.
  LONG before = 0, after = 0;
  Check(w->get_m_KonzeptSuche(&before));
  Check(e->get_m_KonzeptSuche(&after));
  changed = changed || before != after;
  Check(w->put_m_KonzeptSuche(after));
  Check(w->get_m_Stemming(&before));
  Check(e->get_m_Stemming(&after));
  changed = changed || before != after;
  Check(w->put_m_Stemming(after));
  return changed;
}

// Switches e-mail and SMS alarms off when an edit has brought in a source that is not an agency,
// and tells the user. Rows of the other sections have no alarm settings cell and return at once.
void CSVAdminDlg::CheckAlarmChannels(CZavListEntry* entry, const Pair& pair) {
  auto* cell = dynamic_cast<CZavListEntryItemAlarmSetDialog*>(entry->GetCellByColumnId(kAlarmSettings));
  if (!cell) return;
  const bool agencies = HasOnlyAgenturQuellen(pair.working);
  // The flags before the panel changes: its change report writes what it shows into the filter.
  CComPtr<IZavAlarmfilter> a = AlarmfilterOf(pair.working, false);
  const bool channelOn =
      a && (AlarmFlag(a, &IZavAlarmfilter::get_m_EmailAktiv) || AlarmFlag(a, &IZavAlarmfilter::get_m_SMSAktiv));
  cell->EnableByRights(agencies);
  // The message appears only if a channel was really on. The test of a is part of channelOn, so
  // the filter is not null below.
  if (!channelOn || agencies) return;
  Check(a->put_m_EmailAktiv(0));
  Check(a->put_m_SMSAktiv(0));
  cell->SetEmailCheck(false, true);
  cell->SetSmsCheck(false, true);
  zui::messageBox(this, zui::loadString(tplstr::kSourceDisablesAlarm), {}, MB_OK | MB_ICONWARNING);
}

void CSVAdminDlg::OnNameChanged(CZavListEntry* entry, CZavListEntryItem* cell, const Pair& pair) {
  auto* name = dynamic_cast<CZavListEntryItemCheckEditDialog*>(cell);
  if (!name) return;
  const QString text = name->GetEditText();
  // The header looks the template up by its old name and owner. It must be told before the new
  // name goes into the working copy, because NameOf would already return the new one afterwards.
  if (CSVAdminHeaderDlg* header = GetHeader(pair.section))
    header->RenameSuchvorlage(NameOf(pair.working), OwnerOf(pair.working), text);
  CComPtr<IZavSuchvorlageInfo> info = InfoOf(pair.working);
  if (info) Check(info->put_m_Name(ToBstr(text)));
  // Names are unique per section, compared exactly; the first other row of the name is marked too.
  bool duplicate = false;
  CZavListControl* list = entry->GetList();
  for (int i = 0; i < list->GetRowCount() && !duplicate; ++i) {
    CZavListEntry* other = list->GetEntry(i);
    if (other == entry) continue;
    auto* otherName = dynamic_cast<CZavListEntryItemCheckEditDialog*>(other->GetCellByColumnId(kName));
    if (otherName && otherName->GetEditText() == text) {
      otherName->GetDlg()->AddOptions(CCheckEditDlg::kEditWrong);
      duplicate = true;
    }
  }
  // An empty name is marked as wrong like a duplicate one; both also stop the save in
  // CheckTemplate.
  SetMark(name->GetDlg(), CCheckEditDlg::kEditWrong, duplicate || text.isEmpty());
  SetMark(name->GetDlg(), CCheckEditDlg::kEditHighlight, text != NameOf(pair.stored));
}

// Brings the digest cell's values into the filter and marks them against the stored digest. If
// none is stored, the reference is the user's address, HTML format, no empty mails and a digest
// that is off. Unchecking leaves the working copy's filter where it is: only the save removes it,
// and d stays null so that the summary says there is no digest.
void CSVAdminDlg::OnDigestChanged(CZavListEntry* entry, CZavListEntryItem* cell, const Pair& pair) {
  auto* digest = dynamic_cast<CZavListEntryItemCheckEditDialog*>(cell);
  if (!digest) return;
  QString address = m_strUserEmail, format = QString::fromUtf16(kEmailFormatHtml);
  bool present = false, empty = false;
  if (CComPtr<IZavDigestfilter> stored = DigestfilterOf(pair.stored)) {
    present = true;
    CComBSTR email, storedFormat;
    LONG noTreffer = 0;
    Check(stored->get_m_EmailNoTreffer(&noTreffer));
    Check(stored->get_m_Email(&email));
    Check(stored->get_m_EmailFormat(&storedFormat));
    empty = noTreffer != 0;
    address = QS(email);
    format = QS(storedFormat);
  }
  CComPtr<IZavDigestfilter> d;
  if (digest->GetCheck()) {
    d = GetDigestfilter(pair, true);
    // A text in the field goes into the filter. An empty field works the other way round and is
    // filled from the filter, which shows the address again when a digest is switched back on.
    if (!digest->GetEditText().isEmpty()) {
      Check(d->put_m_Email(ToBstr(digest->GetEditText())));
    } else {
      CComBSTR email;
      Check(d->get_m_Email(&email));
      digest->SetEditText(QS(email), false);
    }
    Check(d->put_m_EmailNoTreffer(digest->GetEmptyMailCheck() ? 1 : 0));
    Check(d->put_m_EmailFormat(ToBstr(TextToEmailFormat(digest->GetFormat()))));
  }
  CCheckEditDlg* dlg = digest->GetDlg();
  SetMark(dlg, CCheckEditDlg::kEditWrong, digest->GetCheck() && !ValidAddress(digest->GetEditText()));
  SetMark(dlg, CCheckEditDlg::kCheckHighlight, digest->GetCheck() != present);
  SetMark(dlg, CCheckEditDlg::kEditHighlight, digest->GetEditText() != address);
  SetMark(dlg, 0x40, digest->GetEmptyMailCheck() != empty);
  SetMark(dlg, 0x80, TextToEmailFormat(digest->GetFormat()) != format);
  UpdateDigestSummary(d, entry->GetCellByColumnId(kDigestSettings));
}

// Without a digest filter in the working copy there is nothing to set. After OK the summary is
// made anew from the filter; after a cancel the cell stays as it is.
void CSVAdminDlg::OnDigestSettings(CZavListEntry* entry, const Pair& pair) {
  if (!DigestfilterOf(pair.working)) return;
  CSvDigestSettingsDlg dlg(this);
  dlg.Control().SetSuchvorlage(pair.working);
  if (dlg.exec() == QDialog::Accepted)
    UpdateDigestSummary(DigestfilterOf(pair.working), entry->GetCellByColumnId(kDigestSettings));
}

// Removes rows from the lists only; the server hears of it with the next save. A template is then
// recognised as deleted by its missing row, a watch-this entry by its key in m_WatchThisToDelete.
void CSVAdminDlg::OnDeleteSelected() {
  bool removed = false;
  for (UINT section : {kAgenturen, kAlleQuellen, kTermine, kWatchThis}) {
    CZavListControl* list = GetList(section);
    if (!list) continue;
    // Runs backwards, because DeleteRow moves the later rows up. With rows 1 and 2 checked, 2 goes
    // first and 1 is still found at its index; forwards, the old row 2 would slip to index 1 and
    // be passed over.
    for (int i = list->GetRowCount() - 1; i >= 0; --i) {
      CZavListEntry* entry = list->GetEntry(i);
      if (section == kWatchThis) {
        if (!IsChecked(entry->GetCellByColumnId(kWatchCheck))) continue;
        if (CZavListEntryItem* key = entry->GetCellByColumnId(kWatchKey)) m_WatchThisToDelete << key->GetText();
      } else {
        auto* name = dynamic_cast<CZavListEntryItemCheckEditDialog*>(entry->GetCellByColumnId(kName));
        if (!name || !name->GetCheck()) continue;
        const Pair* pair = PairOf(entry->GetData());
        if (CSVAdminHeaderDlg* header = GetHeader(section); header && pair) {
          // Asked before the removal, as it compares with the header's current selection. If the
          // default itself goes, the header is then given an empty name as its choice.
          const bool wasDefault = IsHeaderDefault(*pair);
          header->RemoveSuchvorlage(NameOf(pair->working), OwnerOf(pair->working));
          if (wasDefault) header->SelectSuchvorlage(QString(), TemplateServices().UserName());
        }
      }
      list->DeleteRow(i);
      removed = true;
    }
    if (removed) FitList(list);
  }
}

// Compares name and owner, since templates of two owners may share a name. The working name is the
// right one here because OnNameChanged renames the header's entry along with it.
bool CSVAdminDlg::IsHeaderDefault(const Pair& pair) const {
  CSVAdminHeaderDlg* header = GetHeader(pair.section);
  return header && header->GetCurSuchvorlageName() == NameOf(pair.working) &&
         header->GetCurSuchvorlageUser() == OwnerOf(pair.working);
}

// Checks the filter and not the panel, because OnAlarmSettingsChanged has already written the
// panel's values there. A number or address matters only while its channel is on.
bool CSVAdminDlg::CheckAlarmSettings(CZavListEntry* entry, const Pair& pair) {
  auto* cell = dynamic_cast<CZavListEntryItemAlarmSetDialog*>(entry->GetCellByColumnId(kAlarmSettings));
  CComPtr<IZavAlarmfilter> f = AlarmfilterOf(pair.working, false);
  if (!cell || !f) return true;
  if (AlarmFlag(f, &IZavAlarmfilter::get_m_EmailAktiv) && !ValidAddress(AlarmText(f, &IZavAlarmfilter::get_m_Email))) {
    zui::messageBox(this, zui::loadString(tplstr::kBadEmail), {}, MB_OK | MB_ICONERROR);
    cell->FocusControl(1097);
    return false;
  }
  if (AlarmFlag(f, &IZavAlarmfilter::get_m_SMSAktiv) && !ValidNumber(AlarmText(f, &IZavAlarmfilter::get_m_SMS))) {
    zui::messageBox(this, zui::loadString(tplstr::kBadSms), {}, MB_OK | MB_ICONERROR);
    cell->FocusControl(1098);
    return false;
  }
  return true;
}

// Returns false to stop the save, after telling the user why. Templates without a row and
// unchanged ones pass untested, so that an old template which would fail a rule does not block the
// saving of others.
bool CSVAdminDlg::CheckTemplate(const Pair& pair) {
  CZavListEntry* entry = EntryOf(pair);
  if (!entry) return true;
  LONG differs = 0;
  Check(pair.stored->Compare(pair.working, &differs));
  auto* digest = dynamic_cast<CZavListEntryItemCheckEditDialog*>(entry->GetCellByColumnId(kDigest));
  // The second test is needed because switching the digest off leaves the filter in the working
  // copy. Compare may then find no difference, while the cell's check no longer agrees with the
  // stored template.
  if (differs == 0 && !(digest && digest->GetCheck() != static_cast<bool>(DigestfilterOf(pair.stored)))) return true;
  auto* nameCell = dynamic_cast<CZavListEntryItemCheckEditDialog*>(entry->GetCellByColumnId(kName));
  const QString name = NameOf(pair.working);
  auto focusName = [&] {
    if (nameCell) nameCell->SetEditText(nameCell->GetEditText(), true);
  };
  switch (CheckTemplateName(name)) {
    case TemplateNameCheck::Empty:
      zui::messageBox(this, zui::loadString(tplstr::kNameEmpty), {}, MB_OK | MB_ICONERROR);
      focusName();
      return false;
    case TemplateNameCheck::TooLong:
      if (zui::messageBox(this, zui::loadString(tplstr::kNameTooLong).replace(QStringLiteral("%d"),
                                                                             QString::number(kMaxTemplateNameLength)),
                          {}, MB_YESNO | MB_ICONERROR) == IDYES && nameCell) {
        // The shortened name goes through OnNameChanged so that header, working copy and marks
        // follow. The save stops all the same: the user sees the new name first and starts the
        // save again.
        nameCell->SetEditText(name.left(kMaxTemplateNameLength), true);
        OnNameChanged(entry, nameCell, pair);
      }
      focusName();
      return false;
    case TemplateNameCheck::Ok: break;
  }
  if (NameTakenInSection(pair)) {
    zui::messageBox(this, zui::loadString(tplstr::kNameTaken), {}, MB_OK | MB_ICONERROR);
    focusName();
    return false;
  }
  if (pair.section == kAlleQuellen && digest && digest->GetCheck() && !ValidAddress(digest->GetEditText())) {
    zui::messageBox(this, zui::loadString(tplstr::kBadEmail), {}, MB_OK | MB_ICONERROR);
    digest->SetEditText(digest->GetEditText(), true);
    return false;
  }
  // The cross-source section ends here with its own alarm cell. Events have no alarm columns and
  // pass; what follows concerns agencies.
  if (pair.section == kAlleQuellen) return CheckAlarmSettings(entry, pair);
  if (pair.section != kAgenturen) return true;
  CComPtr<IZavAlarmfilter> f = AlarmfilterOf(pair.working, false);
  if (!f || !(AlarmFlag(f, &IZavAlarmfilter::get_m_Aktiv) || AlarmFlag(f, &IZavAlarmfilter::get_m_EmailAktiv) ||
              AlarmFlag(f, &IZavAlarmfilter::get_m_SMSAktiv)))
    return true;
  const QString term = SuchbegriffOf(pair.working);
  // Asks only when the user has emptied a term that was there before; a template stored without a
  // term does not bring the question again. The option turns the question off for good once it is
  // 1.
  if (term.isEmpty() && term != SuchbegriffOf(pair.stored) &&
      TemplateServices().GetOption(kOptionAlarmNamelesAutoClose) == 0) {
    bool checked = false;
    if (TemplateServices().MessageBoxCheck(this, zui::loadString(IDS_NO_TERM_ALARM_ADMIN),
                                           MB_OKCANCEL | MB_ICONQUESTION, checked) == IDCANCEL) {
      focusName();
      return false;
    }
    // Reached only after OK: a tick set before cancelling is not remembered.
    if (checked) TemplateServices().PutOption(kOptionAlarmNamelesAutoClose, 1);
  }
  // Must choose the key by the same flag as AddSection and AddTemplateRow, or the cell to be
  // corrected is not found.
  const UINT mailKey = ConnectionFlag(&IZavConnection::get_m_EmailVolltextErlaubt) ? kEmailFullText : kEmail;
  if (AlarmFlag(f, &IZavAlarmfilter::get_m_EmailAktiv) && !ValidAddress(AlarmText(f, &IZavAlarmfilter::get_m_Email))) {
    zui::messageBox(this, zui::loadString(tplstr::kBadEmail), {}, MB_OK | MB_ICONERROR);
    if (auto* mail = dynamic_cast<CZavListEntryItemCheckEditDialog*>(entry->GetCellByColumnId(mailKey)))
      mail->SetEditText(AlarmText(f, &IZavAlarmfilter::get_m_Email), true);
    return false;
  }
  if (AlarmFlag(f, &IZavAlarmfilter::get_m_SMSAktiv) && !ValidNumber(AlarmText(f, &IZavAlarmfilter::get_m_SMS))) {
    zui::messageBox(this, zui::loadString(tplstr::kBadSms), {}, MB_OK | MB_ICONERROR);
    if (auto* sms = dynamic_cast<CZavListEntryItemCheckEditDialog*>(entry->GetCellByColumnId(kSms)))
      sms->SetEditText(AlarmText(f, &IZavAlarmfilter::get_m_SMS), true);
    return false;
  }
  return true;
}

// Compares working names, so two templates may swap their names in one save. Removed rows no
// longer count and their names are free again. The pair must be a reference into
// m_StoredTemplates: a copy would have another address and find its own original as a duplicate.
bool CSVAdminDlg::NameTakenInSection(const Pair& pair) const {
  const QString name = NameOf(pair.working), owner = OwnerOf(pair.working);
  for (const Pair& other : m_StoredTemplates) {
    if (&other == &pair || other.section != pair.section || !EntryOf(other)) continue;
    if (NameOf(other.working) == name && OwnerOf(other.working) == owner) return true;
  }
  return false;
}

// True means that the save has started, not that it has succeeded; the result comes later in
// SaveEnded.
bool CSVAdminDlg::SaveChanges() { return StartSave(SaveThen::Stay); }

// Checks the templates, gathers the jobs and starts the step. It returns false if a save is
// already running, a check fails or the step does not start; in these cases m_saveThen and the
// controls stay as they were.
bool CSVAdminDlg::StartSave(SaveThen then) {
  if (IsSaving()) return false;
  for (const Pair& pair : m_StoredTemplates)
    if (!CheckTemplate(pair)) return false;
  // What the rows show is read here; the worker gets plain values and the
  // templates, which nothing on this thread touches while the controls wait greyed.
  auto jobs = std::make_shared<std::vector<SaveJob>>();
  for (const Pair& pair : m_StoredTemplates) {
    SaveJob job;
    job.working = pair.working;
    job.stored = pair.stored;
    job.recherche = m_Recherchen[pair.section];
    CZavListEntry* entry = EntryOf(pair);
    job.listed = entry != nullptr;
    // Sections without a digest cell leave digestCell false, and WriteChanges then does not touch
    // their digest.
    if (auto* digest = entry ? dynamic_cast<CZavListEntryItemCheckEditDialog*>(entry->GetCellByColumnId(kDigest)) : nullptr) {
      job.digestCell = true;
      job.digestOn = digest->GetCheck();
      job.digestEmail = digest->GetEditText();
      job.digestNoHits = digest->GetEmptyMailCheck();
      job.digestFormat = TextToEmailFormat(digest->GetFormat());
    }
    job.def = IsHeaderDefault(pair) ? 1 : 0;
    jobs->push_back(std::move(job));
  }
  SaveContext context;
  context.user = TemplateServices().UserName();
  context.superUser = TemplateServices().SuperUser();
  context.cross = m_Recherchen[kAlleQuellen];
  context.watchThisToDelete = m_WatchThisToDelete;
  // Raised before the start, so that an answer to an earlier step no longer matches from here on.
  const WPARAM step = ++m_saveStep;
  const bool started = RunTemplateStep(this, step, [this, jobs, context]() -> std::function<void()> {
    SaveOutcome outcome = WriteChanges(*jobs, context);
    // Run by the dialog when the answer reaches it, never here.
    return [this, outcome] { SaveEnded(outcome); };
  });
  if (!started) {
    zui::messageBox(this, zui::loadString(tplstr::kSaveRefused), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  m_saveThen = then;
  m_saved = false;
  // Held only after a successful start, since SaveEnded and SaveFailed, which release the
  // controls, are reached through the answer.
  m_controls.Hold({m_scroll, m_buttons});
  return true;
}

QString CSVAdminDlg::RefusalText(const QString& name) {
  // The server's own word on it, read before the next call replaces it.
  const QString told = ConnectionErrorText(TemplateServices().Connection());
  const QString text = zui::loadString(tplstr::kSaveFailed).replace(QStringLiteral("%s"), name);
  return told.isEmpty() ? text : text + QLatin1Char('\n') + told;
}

namespace {

// The refusal of a call that says whether it went through.
constexpr auto Not = [](bool done) { return !done; };

} // namespace

// Works on the jobs and the context alone, never on lists or headers. A job takes one of three
// ways: a template whose row is gone is deleted, a changed one replaces its stored version, an
// unchanged one is saved again if it has become the default. A refusal is noted and the loop goes
// on; an exception ends the whole save, the watch-this entries included.
CSVAdminDlg::SaveOutcome CSVAdminDlg::WriteChanges(const std::vector<SaveJob>& jobs, const SaveContext& context) {
  SaveOutcome outcome;
  // A call that breaks off the save keeps what came before it: a row refused
  // earlier is told with the break, and what was written is reloaded.
  try {
    for (const SaveJob& job : jobs) {
      LONG differs = 0;
      Check(job.stored->Compare(job.working, &differs));
      bool changed = differs != 0;
      if (!changed && job.digestCell) changed = static_cast<bool>(DigestfilterOf(job.stored)) != job.digestOn;
      // A template of another owner has no row either; the owner test keeps it from being taken
      // for one the user deleted.
      if (OwnerOf(job.stored) == context.user && (!job.listed || changed)) {
        if (!job.listed) {
          // One the session no longer lists is gone already (a save under its
          // name replaced it); one the server keeps is a failure like a refused save.
          if (IndexOfSuchvorlage(job.recherche, job.stored) < 0) continue;
          if (RefusalToldByTheDialog([&] { return DeleteListedSuchvorlage(job.recherche, job.stored); }, Not))
            outcome.wrote = true;
          else outcome.failed << RefusalText(NameOf(job.stored));
          continue;
        }
        if (job.digestCell && !job.digestOn) {
          ErrorLevel level = None;
          Check(job.working->DeleteDigestfilter(&level));
        } else if (job.digestCell) {
          // The section is given as 0 because GetDigestfilter does not read it. With true it makes
          // the filter if the digest is on and the working copy has none.
          CComPtr<IZavDigestfilter> d = GetDigestfilter({job.working, job.stored, 0}, true);
          Check(d->put_m_Email(ToBstr(job.digestEmail)));
          Check(d->put_m_EmailNoTreffer(job.digestNoHits ? 1 : 0));
          Check(d->put_m_EmailFormat(ToBstr(job.digestFormat)));
          Check(d->put_m_MaxTreffer(0));
        }
        // Saved first; the stored one is deleted only after a save under a new name.
        QString oldKeptWhy;
        // The second function counts everything but Saved as a refusal, so SavedKeptOld is
        // included although the new version was written.
        const TemplateReplace replaced = RefusalToldByTheDialog(
            [&] { return ReplaceStoredTemplate(job.recherche, job.stored, job.working, job.def, &oldKeptWhy); },
            [](TemplateReplace r) { return r != TemplateReplace::Saved; });
        if (replaced == TemplateReplace::Failed) {
          outcome.failed << RefusalText(NameOf(job.stored));
          continue;
        }
        outcome.wrote = true;
        if (replaced == TemplateReplace::SavedKeptOld) {
          outcome.keptOld << NameOf(job.stored);
          // A reason is listed once: three templates kept for the same reason give three names and
          // one line of explanation.
          if (!oldKeptWhy.isEmpty() && !outcome.keptOldWhy.contains(oldKeptWhy)) outcome.keptOldWhy << oldKeptWhy;
        }
        continue;
      }
      // What is left for a listed template that has not changed is its choice as default.
      if (!job.def || !job.listed) continue;
      CComPtr<IZavSuchvorlage> current;
      Check(job.recherche->get_m_Suchvorlage(-1, &current));
      if (current && current.IsEqualObject(job.working)) continue;
      CComPtr<IZavSuchvorlageInfo> info = InfoOf(job.working);
      Check(info->put_m_User(ToBstr(context.user)));
      LONG general = 0;
      Check(info->get_m_Allgemein(&general));
      // The value stays 1 only if it was 1 and the user is a super user; in all other cases the
      // template is saved with 0.
      Check(info->put_m_Allgemein(general == 1 && context.superUser ? 1 : 0));
      if (RefusalToldByTheDialog([&] { return SaveWithRetry(job.working, 1); }, Not)) outcome.wrote = true;
      else outcome.failed << RefusalText(NameOf(job.working));
    }
    // Comes after the templates, so a break in the loop above leaves these entries undeleted.
    if (context.cross)
      for (const QString& key : context.watchThisToDelete) {
        Check(context.cross->DeleteWatchThis(ToBstr(key)));
        outcome.wrote = true;
      }
  } catch (const _com_error& error) {
    // Whether the call that broke off had written something cannot be told here. It counts as
    // written, which makes reject() close with Accepted and the caller reload.
    outcome.wrote = true;
    outcome.broke = StepFailureText(TemplateServices().Connection(), error);
  } catch (const std::exception& error) {
    outcome.wrote = true;
    outcome.broke = QString::fromUtf8(error.what());
  }
  return outcome;
}

// Tells refusals one by one, then a break, then the old names that were kept. Refusals and breaks
// keep the dialog open; a kept old name is just a warning and does not.
void CSVAdminDlg::SaveEnded(const SaveOutcome& outcome) {
  m_controls.Release();
  // Adds up over several attempts: a second save that writes nothing must not hide what the first
  // one wrote.
  m_wrote = m_wrote || outcome.wrote;
  AppServices().TimestampLog(QStringLiteral("Template administration saved: %1 refused, %2 kept under the old name")
                                 .arg(outcome.failed.size())
                                 .arg(outcome.keptOld.size()));
  for (const QString& text : outcome.failed) zui::messageBox(this, text, {}, MB_OK);
  if (!outcome.broke.isEmpty()) zui::messageBox(this, outcome.broke, {}, MB_OK | MB_ICONERROR);
  if (!outcome.keptOld.isEmpty()) {
    // The old names, then the server's word on why it kept them.
    const QStringList lines = QStringList{zui::loadString(tplstr::kOldNameKept)
                                              .replace(QStringLiteral("%s"), outcome.keptOld.join(QLatin1Char('\n')))} +
                              outcome.keptOldWhy;
    zui::messageBox(this, lines.join(QLatin1Char('\n')), {}, MB_OK | MB_ICONWARNING);
  }
  // A template the server refused keeps the dialog open with its change for
  // another try (what was saved is saved again unchanged then).
  m_saved = outcome.failed.isEmpty() && outcome.broke.isEmpty();
  if (!m_saved) {
    m_saveThen = SaveThen::Stay;
    return;
  }
  // Cancel's "save changes? Yes" saved too: the caller reloads what it lists
  // only on Accepted, so both close that way.
  if (std::exchange(m_saveThen, SaveThen::Stay) == SaveThen::Stay) return;
  m_bModified = false;
  // The base class is named on purpose: this class's own accept() would start another save instead
  // of closing.
  QDialog::accept();
}

void CSVAdminDlg::SaveFailed(const QString& error) {
  // Nothing closes: the user's changes stay in the dialog for another try.
  // The call broke off somewhere in the save: what came before it may be written.
  m_controls.Release();
  m_wrote = true;
  m_saveThen = SaveThen::Stay;
  m_saved = false;
  zui::messageBox(this, error.isEmpty() ? zui::loadString(tplstr::kSaveRefused) : error, {}, MB_OK | MB_ICONERROR);
}

// Only starts the save. Closing is left to SaveEnded, so a failed check or a refusal leaves the
// dialog open with its changes.
void CSVAdminDlg::accept() {
  RunGuarded(this, [&] { StartSave(SaveThen::Accept); });
}

// Qt also leads the Escape key and the window's close button here, so the question about unsaved
// changes covers these ways out too.
void CSVAdminDlg::reject() {
  if (IsSaving()) return; // the save's answer closes the dialog or keeps it
  if (m_bModified) {
    // After Yes the dialog waits for the answer and does not close here; if a check fails, it
    // stays open for a correction. After No the code runs on to the closing below.
    if (zui::messageBox(this, zui::loadString(tplstr::kAskSaveChanges), {}, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      RunGuarded(this, [&] { StartSave(SaveThen::Reject); });
      return;
    }
  }
  // Given up after a save that wrote part of the changes: the callers reload
  // only on Accepted, and would go on listing renamed and deleted templates.
  if (m_wrote) QDialog::accept();
  else QDialog::reject();
}
