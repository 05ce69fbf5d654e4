/*
 * Lets the user name a template, set its alarm and digest, and save it on the server. The dialog
 * works on a clone: picking a name loads the listed entry's settings into the controls, and Save
 * checks the input, writes it to the clone and hands that to a worker. The worker's answer returns
 * through onAppMessage to SaveEnded, which closes the dialog or shows the refusal. A step number
 * tells the current answer from older ones, and a filling flag keeps list changes from loading
 * settings.
 */
#include "Templates/SVSaveDlg.h"

#include "Templates/DlgSVAlarmControl.h"
#include "Templates/DlgSVDigestControl.h"
#include "Templates/TemplateAccess.h"
#include "Templates/TemplateHelp.h"
#include "Templates/TemplateRules.h"
#include "Templates/TemplateServices.h"
#include "Templates/TemplateStrings.h"
#include "Templates/TemplateWork.h"
#include "app/helpers/SearchHelpers.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

using zav::com::Check;

constexpr UINT IDS_SAVE_CAPTION = 24630, IDS_SAVE_INTRO = 24631, IDS_USE_AS_DEFAULT = 24632, IDS_MANAGE = 24633;
constexpr UINT IDS_REPLACE = 628, IDS_NO_TERM_ALARM = 686;

// Holds the function that opens the administration, shared by all dialogs of this class. It is
// empty until SetAdministration has been called; since the constructor reads it to enable the
// manage button, it has to be set before a dialog is built.
std::function<int(QWidget*)>& Administration() {
  static std::function<int(QWidget*)> open;
  return open;
}

bool IsValidAddress(const QString& text) { return IsValidEmailAddress(CString(text.toStdU16String())); }
bool IsValidNumber(const QString& text) { return IsValidSmsNumber(CString(text.toStdU16String())); }

// Makes a time that is defined by a keyword instead of a fixed date. A call that succeeds but
// yields no object is reported as E_POINTER before the pointer is used.
CComPtr<IZavSuchzeit> RelativeTime(const char16_t* keyword) {
  CComPtr<IZavSuchzeit> time;
  Check(TemplateServices().NewSuchzeit(&time));
  if (!time) Check(E_POINTER);
  Check(time->InitRelativ(CComBSTR(keyword)));
  return time;
}

} // namespace

void CSVSaveDlg::SetAdministration(std::function<int(QWidget*)> open) { Administration() = std::move(open); }

CSVSaveDlg::CSVSaveDlg(IZavRecherche* recherche, int kind, IZavSuchvorlage* suchvorlage, const QString& preselectName,
                       const QString& preselectUser, QWidget* parent, UINT command)
    : QDialog(parent),
      m_recherche(recherche),
      m_callers(suchvorlage),
      m_kind(kind),
      m_autoCommand(command),
      m_preselectName(preselectName),
      m_preselectUser(preselectUser) {
  if (!TemplateServices().HasUser() || !suchvorlage) Check(E_POINTER);
  // Everything below edits a copy: the caller's template changes only through a save that succeeded.
  Check(suchvorlage->Clone(&m_suchvorlage));
  if (!m_suchvorlage) Check(E_POINTER);
  // A copy without a name takes the preselected one; a copy that has a name keeps it.
  if (CComPtr<IZavSuchvorlageInfo> info = InfoOf(m_suchvorlage); info && NameOf(info).isEmpty())
    Check(info->put_m_Name(ToBstr(preselectName)));

  const bool volltext = ConnectionFlag(&IZavConnection::get_m_EmailVolltextErlaubt) != 0;
  CDlgSVAlarmControl::Switches switches;
  switches.showAllgemein = TemplateServices().SuperUser();
  switches.showGroup = TemplateServices().GroupTemplates();
  // The kind decides what is offered: 0 and 4 have an alarm, 1 an alarm with digest settings, 2
  // just the default box. Any other kind, such as 3, offers neither the default box nor an alarm.
  switch (kind) {
    case 0: m_defaultOffered = true; switches.showAlarm = true; switches.showVolltext = volltext; break;
    case 1:
      m_defaultOffered = m_digestLayout = true;
      switches.showAlarm = switches.emailAlwaysEnabled = true;
      switches.showVolltext = volltext;
      break;
    case 2: m_defaultOffered = true; break;
    case 4: m_defaultOffered = true; switches.showAlarm = true; break;
    default: break;
  }

  setWindowTitle(zui::loadString(IDS_SAVE_CAPTION));
  setObjectName(QStringLiteral("SVSaveDlg"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(zui::loadString(IDS_SAVE_INTRO), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  m_name = new QComboBox(this);
  m_name->setObjectName(QStringLiteral("TemplateName"));
  m_name->setEditable(true);
  // Enter in an editable box would otherwise add the typed text as an item, and the list would no
  // longer match the recherche's templates.
  m_name->setInsertPolicy(QComboBox::NoInsert);
  layout->addWidget(m_name);
  auto* row = new QHBoxLayout;
  m_default = new QCheckBox(zui::loadString(IDS_USE_AS_DEFAULT), this);
  m_default->setVisible(m_defaultOffered);
  m_manage = new QPushButton(zui::loadString(IDS_MANAGE), this);
  m_manage->setEnabled(static_cast<bool>(Administration()));
  row->addWidget(m_default);
  row->addStretch();
  row->addWidget(m_manage);
  layout->addLayout(row);

  m_frame = new QGroupBox(zui::loadString(tplstr::kAlertSettings), this);
  auto* frameLayout = new QVBoxLayout(m_frame);
  // Created for every kind, even where it stays hidden, so the rest of the class can use it
  // without a null test. What it shows is asked through Visibility.
  m_alarm = new CDlgSVAlarmControl(switches, this);
  if (m_digestLayout) {
    frameLayout->addWidget(m_alarm);
    m_alarm->MakeCompact();
    // The digest part is created in this layout alone, which is why other code tests m_digest
    // before using it.
    m_digest = new CDlgSVDigestControl(true, volltext, m_frame);
    frameLayout->addWidget(m_digest);
    layout->addWidget(m_frame);
    // The digest part must know the working copy before SelectSuchvorlage below loads settings
    // into it.
    m_digest->SetSuchvorlage(m_suchvorlage);
  } else {
    m_frame->hide();
    layout->addWidget(m_alarm);
    m_alarm->setVisible(kind == 0 || kind == 4);
  }
  layout->addStretch();
  auto* buttons = m_buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(zui::loadString(tplstr::kSave), QDialogButtonBox::AcceptRole);
  save->setDefault(true);
  buttons->addButton(zui::loadString(tplstr::kCancel), QDialogButtonBox::RejectRole);
  AddTemplateHelp(this, buttons, kHelpTemplateSave);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &CSVSaveDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_manage, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OnManageSuchvorlagen(); }); });
  // Qt sends activated for a choice by the user, not for one made by code. SelectSuchvorlage
  // therefore calls OnSuchvorlageSelected itself.
  connect(m_name, &QComboBox::activated, this, [this] { RunGuarded(this, [this] { OnSuchvorlageSelected(); }); });
  connect(m_alarm, &CDlgSVAlarmControl::EmailChanged, this, [this](bool checked) {
    if (m_digest) RunGuarded(this, [this, checked] { m_digest->OnEmailChanged(checked); });
  });

  // The names must be in the box before SelectSuchvorlage can find the preselected one.
  FillNames();
  SelectSuchvorlage(m_preselectName, m_preselectUser);
  // Loading a listed entry may have set the SMS part by that entry's sources. The copy is what
  // gets saved, so its sources decide last.
  UpdateSMSForSources(m_suchvorlage);
  m_alarm->UpdateVolltextEnable();
  m_name->setFocus();
}

CSVSaveDlg::~CSVSaveDlg() = default;

// Until a save has succeeded the caller gets back his own template, untouched by the edits.
CComPtr<IZavSuchvorlage> CSVSaveDlg::GetSuchvorlage() const { return m_saved ? m_suchvorlage : m_callers; }

int CSVSaveDlg::DoModal() {
  if (m_autoCommand == kCommandDefaultTemplate || m_autoCommand == kCommandToggleAlert) {
    if (m_autoCommand == kCommandDefaultTemplate) m_default->setChecked(!m_default->isChecked());
    else m_alarm->SetAlarmAktiv(!m_alarm->GetAlarmAktiv());
    // The one-click commands save at once; a check that stops shows the dialog.
    if (Save()) {
      // Save also returns true when the worker could not be started. SaveEnded has then shown the
      // refusal, and no answer would come to end a wait, so the result is returned at once.
      if (!IsSaving()) return result();
      // The save's answer ends this wait: saved, the dialog was never seen;
      // refused, it shows with the server's text.
      m_waitingUnseen = true;
      // exec needs the dialog to be shown in order to run its event loop; this attribute lets it
      // do so without a window appearing.
      setAttribute(Qt::WA_DontShowOnScreen, true);
      const int waited = exec();
      setAttribute(Qt::WA_DontShowOnScreen, false);
      m_waitingUnseen = false;
      // An empty text means there is no refusal left to tell, so the result of the wait is final.
      if (m_unseenError.isEmpty()) return waited;
      // Queued, so that the box opens from within the exec below, over the dialog that is visible
      // by then. The exchange empties the member in the same step.
      QMetaObject::invokeMethod(
          this, [this, error = std::exchange(m_unseenError, QString())] { zui::messageBox(this, error, {}, MB_OK | MB_ICONERROR); },
          Qt::QueuedConnection);
    }
  }
  return exec();
}

CComPtr<IZavSuchvorlageInfo> CSVSaveDlg::GetListEntryInfo(LONG index) const {
  CComPtr<IZavSuchvorlageInfo> info;
  // List entries exist for the kinds 0 to 2; for kind 4 the result is null, so FillNames leaves
  // the box empty. Index -1 is let through because it stands for the default template: with three
  // templates, -1 to 2 are valid.
  if (m_kind < 0 || m_kind > 2 || !m_recherche || index < -1) return info;
  LONG count = 0;
  Check(m_recherche->get_m_NrOfSuchvorlagen(&count));
  if (index >= count) return info;
  CComPtr<IZavSuchvorlage> entry;
  Check(m_recherche->get_m_Suchvorlage(index, &entry));
  return entry ? InfoOf(entry) : info;
}

CComPtr<IZavSuchvorlage> CSVSaveDlg::GetListSuchvorlage(LONG index) const {
  CComPtr<IZavSuchvorlage> entry;
  // Unlike GetListEntryInfo this refuses -1 and gives null for it.
  if (m_kind < 0 || m_kind > 2 || !m_recherche || index < 0) return entry;
  LONG count = 0;
  Check(m_recherche->get_m_NrOfSuchvorlagen(&count));
  if (index < count) Check(m_recherche->get_m_Suchvorlage(index, &entry));
  return entry;
}

void CSVSaveDlg::FillNames() {
  m_filling = true;
  m_name->clear();
  LONG count = 0;
  if (m_recherche) Check(m_recherche->get_m_NrOfSuchvorlagen(&count));
  for (LONG i = 0; i < count; ++i)
    if (CComPtr<IZavSuchvorlageInfo> info = GetListEntryInfo(i)) m_name->addItem(NameOf(info), OwnerOf(info));
  m_filling = false;
}

void CSVSaveDlg::SelectSuchvorlage(const QString& name, const QString& owner) {
  int found = -1;
  for (int i = 0; i < m_name->count() && found < 0; ++i)
    if (m_name->itemText(i) == name && m_name->itemData(i).toString() == owner) found = i;
  m_name->setCurrentIndex(found);
  // An unlisted pair leaves an empty name, and the call below then looks for a template without
  // name and owner.
  if (found < 0) m_name->setEditText(QString());
  OnSuchvorlageSelected();
}

void CSVSaveDlg::OnSuchvorlageSelected() {
  // Set while the box is refilled or an entry is being loaded, so that this does not run within
  // itself or on a half-filled list.
  if (m_filling) return;
  m_filling = true;
  const int index = m_name->currentIndex();
  // A picked item brings its owner along. Typed text that belongs to no item is looked up with an
  // empty owner.
  const QString name = index >= 0 ? m_name->itemText(index) : m_name->currentText();
  const QString owner = index >= 0 ? m_name->itemData(index).toString() : QString();
  LoadEntrySettings(name, owner, m_digestLayout);
  m_filling = false;
  m_alarm->OnEmailClicked();
}

// Loads the settings of the listed template with this name and owner into the controls and returns
// its list index, or -1 when there is none. It overwrites what the user has entered, so a caller
// that needs the input must read it first.
int CSVSaveDlg::LoadEntrySettings(const QString& name, const QString& owner, bool loadDigest) {
  CComPtr<IZavSuchvorlageInfo> standardInfo = GetListEntryInfo(-1);
  CComPtr<IZavSuchvorlage> standard;
  if (standardInfo) Check(standardInfo->get_m_Suchvorlage(&standard));
  int match = -1;
  LONG count = 0;
  for (LONG i = 0; m_recherche && SUCCEEDED(m_recherche->get_m_NrOfSuchvorlagen(&count)) && i < count; ++i) {
    m_selectedInfo = GetListEntryInfo(i);
    if (m_selectedInfo && NameOf(m_selectedInfo) == name && OwnerOf(m_selectedInfo) == owner) {
      match = i;
      break;
    }
  }
  // For an unknown name the alarm controls and the default box keep their state; just the digest
  // part, if asked for, is filled from the default template.
  if (match < 0) {
    if (loadDigest && standard && m_digest) m_digest->FillFromSuchvorlage(standard);
    m_name->setFocus();
    return -1;
  }
  CComPtr<IZavSuchvorlage> entry;
  Check(m_selectedInfo->get_m_Suchvorlage(&entry));
  // The box is ticked when the entry and the default template are the same COM object; equal names
  // would not be enough.
  if (m_defaultOffered && standardInfo) m_default->setChecked(entry && standard && entry.IsEqualObject(standard));
  const auto& shown = m_alarm->Visibility();
  if (shown.showAllgemein) {
    LONG general = 0;
    Check(m_selectedInfo->get_m_Allgemein(&general));
    m_alarm->SetAllgemein(general != 0);
  }
  if (shown.showGroup) {
    CComBSTR group;
    Check(m_selectedInfo->get_m_GroupName(&group));
    m_alarm->SetGroupName(QText(group));
  }
  if (shown.showAlarm) {
    if (entry) {
      LoadAlarmSettings(AlarmfilterOf(entry, false), DigestfilterOf(entry));
    } else {
      // Without the template itself, the status in the list entry still tells whether the alarm is
      // active.
      char status = 'N';
      Check(m_selectedInfo->get_m_AlarmfilterStatus(&status));
      m_alarm->SetAlarmAktiv(status == 'A');
    }
    if (CComPtr<IZavAlarmfilter> alarm = AlarmfilterOf(entry, false); shown.showVolltext && alarm)
      m_alarm->SetEmailVolltext(AlarmFlag(alarm, &IZavAlarmfilter::get_m_EmailVolltext) != 0);
  }
  if (entry) {
    if (loadDigest && m_digest) m_digest->FillFromSuchvorlage(entry);
    UpdateSMSForSources(entry);
  }
  return match;
}

void CSVSaveDlg::LoadAlarmSettings(IZavAlarmfilter* alarm, IZavDigestfilter* digest) {
  // The controls start from the connection's email address and the remembered SMS number, with
  // alarm, email and SMS off. Values stored in the template replace these below.
  m_alarm->SetEmail(ConnectionEmail());
  m_alarm->SetSMS(TemplateServices().GetStringOption(kStringOptionSmsAddress));
  m_alarm->SetAlarmAktiv(false);
  m_alarm->SetEmailAktiv(false);
  m_alarm->SetSMSAktiv(false);
  bool addressTaken = false;
  if (alarm) {
    const QString email = AlarmText(alarm, &IZavAlarmfilter::get_m_Email);
    // The alarm's own address counts just when the connection permits email. Otherwise the
    // digest's address is tried below, and failing that the connection's address stays.
    if (!email.isEmpty() && ConnectionFlag(&IZavConnection::get_m_EmailErlaubt)) {
      m_alarm->SetEmail(email);
      addressTaken = true;
    }
    const QString sms = AlarmText(alarm, &IZavAlarmfilter::get_m_SMS);
    if (!sms.isEmpty()) m_alarm->SetSMS(sms);
    m_alarm->SetAlarmAktiv(AlarmFlag(alarm, &IZavAlarmfilter::get_m_Aktiv) != 0);
    // A digest alone ticks the box too. Save stores the alarm's email flag as 0 when the digest is
    // not immediate, so the flag by itself would show email as off.
    m_alarm->SetEmailAktiv(AlarmFlag(alarm, &IZavAlarmfilter::get_m_EmailAktiv) != 0 || digest);
    m_alarm->SetSMSAktiv(AlarmFlag(alarm, &IZavAlarmfilter::get_m_SMSAktiv) != 0);
    m_alarm->SetPushAktiv(AlarmFlag(alarm, &IZavAlarmfilter::get_m_PushAktiv) != 0);
  }
  if (!addressTaken && digest) {
    CComBSTR email;
    Check(digest->get_m_Email(&email));
    if (email.Length() > 0) m_alarm->SetEmail(QText(email));
  }
  m_alarm->UpdateVolltextEnable();
}

void CSVSaveDlg::UpdateSMSForSources(IZavSuchvorlage* suchvorlage) {
  m_alarm->UpdateSMSAvailability(HasOnlyAgenturQuellen(suchvorlage), m_kind == 1);
  // The SMS update comes first; the digest part then gets the email state as it stands afterwards.
  if (m_kind == 1 && m_digest) m_digest->OnEmailChanged(m_alarm->GetEmailAktiv());
}

// The leading colons reach the free function; without them the name would find this member.
bool CSVSaveDlg::IsSameQuery(int index) { return ::IsSameQuery(m_suchvorlage, GetListSuchvorlage(index)); }

void CSVSaveDlg::accept() {
  // Does not close the dialog. Save starts the work, and SaveEnded closes it with done once the
  // server has agreed.
  RunGuarded(this, [this] { Save(); });
}

void CSVSaveDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_name->setFocus();
}

// Returns false when a check or the user stopped the save, and true once StartSave has been
// called. True does not mean that the template is saved; SaveEnded learns that later.
bool CSVSaveDlg::Save() {
  if (IsSaving()) return false;
  QLineEdit* nameEdit = m_name->lineEdit();
  const QString name = m_name->currentText();
  switch (CheckTemplateName(name)) {
    case TemplateNameCheck::Empty:
      zui::messageBox(this, zui::loadString(tplstr::kNameEmpty), {}, MB_OK | MB_ICONERROR);
      m_name->setFocus();
      return false;
    case TemplateNameCheck::TooLong:
      // Yes cuts the name to the permitted length but still ends this attempt, so the user sees
      // the shortened name before he saves again.
      if (zui::messageBox(this, zui::loadString(tplstr::kNameTooLong).replace(QStringLiteral("%d"), QString::number(kMaxTemplateNameLength)), {},
                          MB_YESNO | MB_ICONERROR) == IDYES)
        nameEdit->setText(name.left(kMaxTemplateNameLength));
      m_name->setFocus();
      return false;
    case TemplateNameCheck::Ok: break;
  }
  const auto& shown = m_alarm->Visibility();
  const bool alertOn = shown.showAlarm && m_alarm->GetAlarmAktiv();
  const bool emailOn = shown.showAlarm && m_alarm->GetEmailAktiv();
  const bool smsOn = shown.showAlarm && m_alarm->GetSMSAktiv();
  // Asked when an alarm, email or SMS is on, the search term is empty and the option is 0. Ticking
  // the box and confirming sets the option to 1, and the question is skipped from then on; after
  // Cancel the option stays 0.
  if ((alertOn || emailOn || smsOn) && SuchbegriffOf(m_suchvorlage).isEmpty() &&
      TemplateServices().GetOption(kOptionAlarmNamelesAutoClose) == 0) {
    bool checked = false;
    if (TemplateServices().MessageBoxCheck(this, zui::loadString(IDS_NO_TERM_ALARM), MB_OKCANCEL | MB_ICONQUESTION,
                                           checked) == IDCANCEL) {
      m_name->setFocus();
      return false;
    }
    if (checked) TemplateServices().PutOption(kOptionAlarmNamelesAutoClose, 1);
  }
  // All input is copied into variables here, because LoadEntrySettings below puts the stored
  // template's values into the same controls. Reading them later would save the old settings
  // instead of the new ones.
  const QString address = shown.showAlarm ? m_alarm->GetEmail() : QString();
  const QString number = shown.showAlarm ? m_alarm->GetSMS() : QString();
  const bool isDefault = m_defaultOffered && m_default->isChecked();
  const bool general = shown.showAllgemein && m_alarm->GetAllgemein();
  const QString group = shown.showGroup ? m_alarm->GetGroupName() : QString();
  bool fullText = false;
  // With a digest part the full text choice is made there and has to be permitted as well;
  // otherwise it comes from the alarm part.
  if (m_kind == 1 && m_digest) fullText = m_digest->IsVolltextAllowed() && m_digest->GetEmailVolltext();
  else fullText = shown.showVolltext && m_alarm->GetEmailVolltext();
  if (emailOn && !IsValidAddress(address)) {
    zui::messageBox(this, zui::loadString(tplstr::kBadEmail), {}, MB_OK | MB_ICONERROR);
    m_alarm->GetEmailEdit()->setFocus();
    return false;
  }
  if (smsOn && !IsValidNumber(number)) {
    zui::messageBox(this, zui::loadString(tplstr::kBadSms), {}, MB_OK | MB_ICONERROR);
    m_alarm->GetSMSEdit()->setFocus();
    return false;
  }
  if (emailOn && m_digestLayout && m_digest && !m_digest->CheckDigestSettings()) return false;
  if (!TemplateServices().HasUser()) return false;

  // The checks above come before the first write to the copy, so stopping at one of them leaves it
  // as it was.
  const QString owner = TemplateServices().UserName();
  CComPtr<IZavSuchvorlageInfo> info = InfoOf(m_suchvorlage);
  if (!info) Check(E_POINTER);
  Check(info->put_m_User(ToBstr(TemplateServices().OwnerPrefix() + owner)));
  // The list entries name their owners without the prefix.
  const int index = LoadEntrySettings(name, owner, false);
  // A new name gives -1 and needs no question. A listed template with the same query is replaced
  // silently, one with a different query just after Yes.
  if (index != -1 && !IsSameQuery(index) &&
      zui::messageBox(this, zui::loadString(IDS_REPLACE), {}, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  Check(info->put_m_Name(ToBstr(QString())));
  Check(info->put_m_Allgemein(general ? 1 : 0));
  Check(info->put_m_GroupName(ToBstr(group)));
  Check(info->put_m_Name(ToBstr(name)));
  if (m_digestLayout && m_digest) {
    if (emailOn) {
      // The digest controls still hold the user's input, because the load above was told to leave
      // them alone.
      if (!m_digest->SaveDigestfilter(address)) return false;
    } else {
      ErrorLevel level = None;
      Check(m_suchvorlage->DeleteDigestfilter(&level));
    }
  }
  // For a general template the alarm part of the copy is not written.
  if (shown.showAlarm && !general) {
    Check(info->put_m_AlarmfilterStatus(AlarmStatusFor(alertOn, emailOn, smsOn)));
    // The calls that read settings pass false and test the result for null; this one passes true
    // and uses the filter at once.
    CComPtr<IZavAlarmfilter> filter = AlarmfilterOf(m_suchvorlage, true);
    Check(filter->put_m_Aktiv(alertOn ? 1 : 0));
    // Every save makes the alarm valid from now on without an end.
    Check(filter->putref_m_GueltigVon(RelativeTime(u"JETZT")));
    Check(filter->putref_m_GueltigBis(RelativeTime(u"ENDEB")));
    // In the digest layout the alarm sends email itself just for an immediate digest. Email ticked
    // with a digest that is not immediate stores 0 here, and LoadAlarmSettings ticks the box again
    // because the digest exists.
    Check(filter->put_m_EmailAktiv(emailOn && (!m_digestLayout || (m_digest && m_digest->IsSofort())) ? 1 : 0));
    Check(filter->put_m_Email(ToBstr(address)));
    Check(filter->put_m_EmailVolltext(fullText ? 1 : 0));
    Check(filter->put_m_SMSAktiv(smsOn ? 1 : 0));
    Check(filter->put_m_SMS(ToBstr(number)));
    // Kept as the number that LoadAlarmSettings offers for a template without one of its own.
    if (smsOn) TemplateServices().PutStringOption(kStringOptionSmsAddress, number);
  }
  StartSave(isDefault);
  return true;
}

void CSVSaveDlg::StartSave(bool isDefault) {
  // The step gets its own reference, so the copy being saved stays alive whatever becomes of the
  // member.
  CComPtr<IZavSuchvorlage> working = m_suchvorlage;
  CComPtr<IZavConnection> connection = TemplateServices().Connection();
  const WPARAM step = ++m_step;
  // The worker holds the copy this dialog edits; its controls wait greyed, so
  // nothing changes the copy while the server saves it.
  const bool started = RunTemplateStep(this, step, [this, working, connection, isDefault]() -> std::function<void()> {
    const ErrorLevel level = RefusalToldByTheDialog(
        [&] {
          // Starts as a refusal, so a call that succeeds without filling in an answer does not
          // count as saved.
          ErrorLevel answer = StopOp;
          Check(working->Save(isDefault ? 1 : 0, &answer));
          return answer;
        },
        [](ErrorLevel answer) { return answer >= StopOp; });
    QString refused;
    // Levels below StopOp count as saved; from StopOp upwards the save is refused, with a general
    // text if the connection has none.
    if (level >= StopOp) {
      refused = ConnectionErrorText(connection);
      if (refused.isEmpty()) refused = zui::loadString(tplstr::kSaveRefused);
    }
    // Run by the dialog when the answer reaches it, never here.
    return [this, refused] { SaveEnded(refused.isEmpty(), refused); };
  });
  if (!started) {
    // No answer will come from a step that did not start, so the save is ended here as refused.
    SaveEnded(false, zui::loadString(tplstr::kSaveRefused));
    return;
  }
  m_controls.Hold({m_name, m_default, m_manage, m_frame, m_alarm, m_buttons});
}

void CSVSaveDlg::SaveEnded(bool saved, const QString& error) {
  // Released first, so that after a refusal the dialog can be used again.
  m_controls.Release();
  m_saved = saved;
  if (saved) {
    TemplateServices().TemplatesChanged();
    // Calls done and not accept, because accept is overridden and would start another save.
    done(QDialog::Accepted);
    return;
  }
  if (m_waitingUnseen) {
    // Shown once the dialog is on the screen.
    m_unseenError = error;
    // No box can sit over a dialog that is not on the screen. This ends the unseen exec in
    // DoModal, which then shows the dialog and the text.
    done(QDialog::Rejected);
    return;
  }
  zui::messageBox(this, error, {}, MB_OK | MB_ICONERROR);
  m_name->setFocus();
}

LRESULT CSVSaveDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_TEMPLATE_STEP_DONE) return 0;
  TemplateStepAnswer* answer = message.payloadAs<TemplateStepAnswer>();
  // An answer to an earlier step is taken as handled but must not end the current save.
  if (!answer || message.wParam != m_step) return 1;
  if (answer->failed) SaveEnded(false, answer->error);
  else if (answer->then) answer->then();
  return 1;
}

void CSVSaveDlg::reject() {
  // The dialog has to stay until the answer arrives; Escape and the close button come through here
  // too.
  if (!IsSaving()) QDialog::reject();
}

void CSVSaveDlg::OnManageSuchvorlagen() {
  // Without an administration, or when it was not accepted, the copy and the list stay as they
  // are.
  if (!Administration() || Administration()(this) != QDialog::Accepted) return;
  // The administration may have changed the stored template this one stands for.
  if (CComPtr<IZavSuchvorlageInfo> info = InfoOf(m_suchvorlage); info && m_recherche) {
    const QString name = NameOf(info), owner = OwnerOf(info);
    LONG count = 0;
    Check(m_recherche->get_m_NrOfSuchvorlagen(&count));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavSuchvorlage> entry;
      Check(m_recherche->get_m_Suchvorlage(i, &entry));
      if (!entry || NameOf(entry) != name || OwnerOf(entry) != owner) continue;
      CComPtr<IZavSuchvorlage> copy;
      // Cloned again, so that the dialog goes on editing a copy and not the object in the list.
      Check(entry->Clone(&copy));
      if (copy) m_suchvorlage = copy;
      // The digest part was given the old copy and would otherwise go on working with that one.
      if (copy && m_digest) m_digest->SetSuchvorlage(m_suchvorlage);
      break;
    }
  }
  TemplateServices().TemplatesChanged();
  RefillSuchvorlagen();
}

void CSVSaveDlg::RefillSuchvorlagen() {
  m_filling = true;
  m_name->clear();
  // Kept as separate strings, because SelectSuchvorlage below leads to LoadEntrySettings, which
  // sets m_selectedInfo anew.
  const QString selectedName = NameOf(m_selectedInfo), selectedOwner = OwnerOf(m_selectedInfo);
  int noted = -1;
  LONG count = 0;
  if (m_recherche) Check(m_recherche->get_m_NrOfSuchvorlagen(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavSuchvorlage> entry;
    Check(m_recherche->get_m_Suchvorlage(i, &entry));
    CComPtr<IZavSuchvorlageInfo> info = InfoOf(entry);
    if (!info) continue;
    m_name->addItem(NameOf(info), OwnerOf(info));
    if (noted < 0 && m_selectedInfo && NameOf(info) == selectedName && OwnerOf(info) == selectedOwner)
      noted = m_name->count() - 1;
  }
  m_filling = false;
  // The template shown before is selected again if it is still listed. Otherwise the default
  // template at index -1 is taken, and if there is none, the first in the box; an empty list
  // selects nothing.
  if (noted >= 0) {
    SelectSuchvorlage(selectedName, selectedOwner);
  } else if (m_name->count() > 0) {
    CComPtr<IZavSuchvorlage> standard;
    Check(m_recherche->get_m_Suchvorlage(-1, &standard));
    if (CComPtr<IZavSuchvorlageInfo> info = InfoOf(standard)) SelectSuchvorlage(NameOf(info), OwnerOf(info));
    else SelectSuchvorlage(m_name->itemText(0), m_name->itemData(0).toString());
  }
}
