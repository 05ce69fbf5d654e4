#include "MonitoringStation/Dialogs/NevoSendDlg.h"

#include "Controls/edits/EditAutocomplete.h"
#include "Controls/edits/RecipientData.h"
#include "FrameManager/FormatText.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "Send/SendData.h"
#include "app/helpers/SearchHelpers.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr UINT IDS_SEND_TO = 26710, IDS_SEND_ALSO_TO = 26711, IDS_SEND_CC = 26712, IDS_SEND_SUBJECT = 26713, IDS_SEND_NOTE = 26714,
               IDS_SEND_ALSO_EMAIL = 26715, IDS_SEND_OK = 26716, IDS_SEND_CANCEL = 26717;

CString SendDlgText(const QString& text) { return CString(text.toStdU16String()); }

// "; " and ";" trimmed from both ends, as the recipient fields are read.
QString TrimSeparators(QString text, const QString& characters) {
  while (!text.isEmpty() && characters.contains(text.front())) text.remove(0, 1);
  while (!text.isEmpty() && characters.contains(text.back())) text.chop(1);
  return text;
}

QStringList Items(const QString& text) {
  QStringList items;
  for (const QString& item : text.split(u';')) {
    const QString trimmed = item.trimmed();
    if (!trimmed.isEmpty()) items << trimmed;
  }
  return items;
}

CRecipientUserData FromRecord(const RecipientRecord& record) {
  CRecipientUserData data;
  data.m_benutzername = record.benutzername;
  data.m_displayBenutzername = record.displayBenutzername;
  data.m_vorname = record.vorname;
  data.m_nachname = record.nachname;
  data.m_email = record.email;
  data.m_userShortcut = record.userShortcut;
  data.m_kuerzel = record.kuerzel;
  data.m_beschreibung = record.beschreibung;
  data.m_kind = record.userTyp == 1 ? CRecipientUserData::kKindStation : CRecipientUserData::kKindRecipient;
  return data;
}

} // namespace

CNevoSendDlg::CNevoSendDlg(NevoSendDlgEnvironment environment, QWidget* parent)
    : QDialog(parent), m_env(std::move(environment)) {
  setObjectName(QStringLiteral("nevoSendDialog"));
  setWindowTitle(zui::loadString(IDS_CAPTION));
  auto* grid = new QGridLayout(this);
  m_hint = new QLabel(this);
  m_hint->setWordWrap(true);
  m_hint->hide();
  grid->addWidget(m_hint, 0, 0, 1, 3);
  m_picture = new QLabel(this);
  m_picture->setFixedSize(32, 32);
  grid->addWidget(m_picture, 1, 0, 2, 1, Qt::AlignTop);
  const auto row = [&](int at, QLabel*& label, UINT text, QWidget* field) {
    label = new QLabel(zui::loadString(text), this);
    label->setBuddy(field);
    grid->addWidget(label, at, 1);
    grid->addWidget(field, at, 2);
  };
  m_to = new CEditAutocomplete(this);
  m_to->setObjectName(QStringLiteral("nevoSendTo"));
  m_to->setReadOnly(true);
  row(1, m_toLabel, IDS_SEND_TO, m_to);
  m_additional = new CEditAutocomplete(this);
  row(2, m_additionalLabel, IDS_SEND_ALSO_TO, m_additional);
  m_cc = new CEditAutocomplete(this);
  row(3, m_ccLabel, IDS_SEND_CC, m_cc);
  m_subject = new QLineEdit(this);
  row(4, m_subjectLabel, IDS_SEND_SUBJECT, m_subject);
  m_note = new QPlainTextEdit(this);
  m_note->setTabChangesFocus(true);
  row(5, m_noteLabel, IDS_SEND_NOTE, m_note);
  grid->setAlignment(m_noteLabel, Qt::AlignTop);
  m_notes = new QListWidget(this);
  m_notes->setMaximumHeight(90);
  grid->addWidget(m_notes, 6, 2);
  m_alsoEmail = new QCheckBox(zui::loadString(IDS_SEND_ALSO_EMAIL), this);
  grid->addWidget(m_alsoEmail, 7, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_send = new QPushButton(zui::loadString(IDS_SEND_OK), this);
  m_send->setDefault(true);
  m_cancel = new QPushButton(zui::loadString(IDS_SEND_CANCEL), this);
  buttons->addWidget(m_send);
  buttons->addWidget(m_cancel);
  grid->addLayout(buttons, 8, 0, 1, 3);
  connect(m_send, &QPushButton::clicked, this, &CNevoSendDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumWidth(420);
}

CNevoSendDlg::~CNevoSendDlg() = default;

bool CNevoSendDlg::ZorbFolderMode() const {
  return m_nTarget == kTargetZorb && m_pSendData && (m_env.kiv || m_pSendData->HasZorbFolderTargets());
}

void CNevoSendDlg::SetSendData(CSendData* data, const QString& presetTo) {
  m_pSendData = data;
  m_strPresetTo = presetTo;
  if (!data) return;
  m_nTarget = data->m_nTarget;
  QString to = m_nTarget == kTargetEmail && !presetTo.isEmpty() ? presetTo : data->GetEntriesText(kTargetCurrent, 0);
  // Users and stations are shown by their display names.
  if (m_nTarget == kTargetZav || m_nTarget == kTargetNevo) {
    QStringList shown;
    for (const QString& item : Items(to)) {
      QString name = item;
      for (const RecipientRecord& user : m_env.users) {
        const bool match = m_nTarget == kTargetZav ? user.benutzername == item : user.userTyp == 1 && user.kuerzel == item;
        if (match && !user.displayBenutzername.isEmpty()) name = user.displayBenutzername;
      }
      shown << name;
    }
    to = shown.join(u"; "_qs);
  }
  if (m_nTarget == kTargetZorb) {
    m_additional->setText(data->GetExtraText());
    if (data->HasZorbTaskInfo()) m_hint->setText(zui::loadString(IDS_INFO_TASKS));
  }
  m_to->setText(to);
  m_subject->setText(data->GetSubject());
  data->SetKeepAllNotes(false);
  QString note = data->GetMessageText(false, false);
  data->SetKeepAllNotes(true);
  while (!note.isEmpty() && (note.front() == u'\r' || note.front() == u'\n')) note.remove(0, 1);
  while (!note.isEmpty() && (note.back() == u'\r' || note.back() == u'\n')) note.chop(1);
  m_note->setPlainText(note);
  data->ClearNotes();

  // What the dialog's first showing sets up.
  if (m_env.kiv) m_noteLabel->setText(zui::loadString(IDS_MEMO) + u':');
  for (const auto& [check, text] : m_env.standardNotes) {
    auto* item = new QListWidgetItem(check, m_notes);
    item->setData(Qt::UserRole, text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  ShowTargetKind();
  AdjustLayout();
  BuildRecipientMap();
  bool offer = m_nTarget == kTargetZav || (m_nTarget == kTargetZorb && !m_env.kiv && !data->HasZorbFolderTargets()) ||
               (m_nTarget == kTargetZorb && m_env.kiv && ResponsibleHasEmail(m_additional->text()));
  if (!offer) {
    m_alsoEmail->hide();
    m_alsoEmail->setEnabled(false);
  } else {
    const auto it = m_recipients.find(TrimSeparators(to, u"; "_qs).toLower());
    const bool hasAddress = it != m_recipients.end() && !it->second.m_email.isEmpty();
    m_alsoEmail->setEnabled(it == m_recipients.end() || hasAddress);
    if (hasAddress) m_alsoEmail->setChecked(m_env.emailCopyPreset);
  }
  if (to.isEmpty()) {
    m_to->setReadOnly(false);
    m_to->setFocus();
  } else {
    m_additional->setFocus();
  }
  m_to->CreateDropDown(this, 202, m_nTarget == kTargetEmail, &m_recipientList, 220);
  m_additional->CreateDropDown(this, 200, m_nTarget == kTargetEmail, &m_recipientList, 220);
  m_cc->CreateDropDown(this, 201, m_nTarget == kTargetEmail, &m_recipientList, 220);
  if (m_env.kiv && m_nTarget == kTargetZorb) m_additional->m_trimSeparators = true;
  if (!m_env.kiv && ZorbFolderMode()) m_additional->setEnabled(false);
  if (m_env.disableExportNote && ZorbFolderMode()) {
    m_note->clear();
    data->SetText(QString());
    data->ClearNotes();
    m_note->setEnabled(false);
    m_notes->setEnabled(false);
  }
}

void CNevoSendDlg::ShowTargetKind() {
  UINT suffix = 0;
  QStyle::StandardPixmap picture = QStyle::SP_ComputerIcon;
  switch (m_nTarget) {
    case kTargetNevo: suffix = IDS_TO_STATION; picture = QStyle::SP_DriveNetIcon; break;
    case kTargetZav: suffix = IDS_TO_USER; picture = QStyle::SP_DirHomeIcon; break;
    case kTargetEmail: suffix = IDS_TO_EMAIL; break;
    case kTargetZorb:
      suffix = m_env.kiv ? IDS_TO_ZORB_FOLDER : IDS_TO_ZORB;
      picture = QStyle::SP_DirIcon;
      if (m_env.kiv) m_additionalLabel->setText(zui::loadString(IDS_RESPONSIBLE));
      break;
    default: break;
  }
  setWindowTitle(suffix ? zui::loadString(IDS_CAPTION) + u' ' + zui::loadString(suffix) : zui::loadString(IDS_CAPTION));
  if (m_nTarget == kTargetEmail) {
    // The envelope of the bar's address buttons: the style has no picture of a letter.
    const CNevoButtonDrop::Image letter = CNevoButtonDrop::GetImageForType(nevo_bar::kTypeEMail);
    m_picture->setPixmap(NevoButtonIcon(letter.bitmap, letter.index).pixmap(32, 32));
    return;
  }
  m_picture->setPixmap(suffix ? style()->standardIcon(picture).pixmap(32, 32) : QPixmap());
}

void CNevoSendDlg::AdjustLayout() {
  m_hint->setVisible(!m_hint->text().isEmpty());
  if (m_nTarget == kTargetEmail) return;
  // Stations, colleagues and the editorial system take no copies and no subject.
  for (QWidget* w : {static_cast<QWidget*>(m_ccLabel), static_cast<QWidget*>(m_cc), static_cast<QWidget*>(m_subjectLabel),
                     static_cast<QWidget*>(m_subject)})
    w->hide();
  adjustSize();
}

void CNevoSendDlg::BuildRecipientMap() {
  m_recipients.clear();
  for (std::size_t i = 0; i < m_env.users.size(); ++i) {
    const RecipientRecord& user = m_env.users[i];
    bool take = true;
    switch (m_nTarget) {
      case kTargetZorb: take = (user.editorTyp & 2) != 0; break;
      case kTargetZav: take = user.userTyp == 0; break;
      case kTargetNevo: take = user.userTyp == 1; break;
      default: break;
    }
    if (!take) continue;
    QString name = m_nTarget == kTargetNevo ? user.displayBenutzername : user.benutzername;
    if (name.isEmpty()) name = u"LRU_Email_%1"_qs.arg(i);
    m_recipients[name.toLower()] = FromRecord(user);
  }
  if (m_nTarget == kTargetEmail) {
    for (const auto& [state, address] : m_env.regions) {
      CRecipientUserData region;
      region.m_benutzername = state;
      region.m_email = address;
      m_recipients[state.toLower()] = region;
    }
  }
  m_recipientList.clear();
  for (const auto& [key, value] : m_recipients) m_recipientList.push_back(value);
  for (CEditAutocomplete* edit : {m_to, m_additional, m_cc}) edit->RecipientsChanged();
}

bool CNevoSendDlg::ResponsibleHasEmail(const QString& text) const {
  const auto it = m_recipients.find(TrimSeparators(text, u";"_qs));
  return it != m_recipients.end() && !it->second.m_email.isEmpty();
}

void CNevoSendDlg::Warn(const QString& text, QWidget* focus) {
  zui::messageBox(this, text, {}, MB_OK | MB_ICONWARNING);
  if (focus) focus->setFocus();
}

bool CNevoSendDlg::ValidateEntry(const QString& entry) {
  const auto known = [this](const QString& e) { return m_recipients.find(e.toLower()); };
  switch (m_nTarget) {
    case kTargetEmail:
      if (IsValidEmailAddress(SendDlgText(entry)) || IsExchangeAddress(SendDlgText(entry))) return true;
      Warn(zui::FormatText(zui::loadString(IDS_BAD_ADDRESS), entry), m_to);
      return false;
    case kTargetZorb:
      if (m_env.kiv || ZorbFolderMode()) return true;
      if (known(entry) != m_recipients.end() || IsValidEmailAddress(SendDlgText(entry)) || IsExchangeAddress(SendDlgText(entry))) return true;
      Warn(zui::FormatText(zui::loadString(IDS_NO_USER), entry), m_to);
      return false;
    case kTargetNevo:
    case kTargetZav: {
      const auto it = known(entry);
      // The letters as stored: another case names nobody.
      if (it != m_recipients.end() &&
          (it->second.m_benutzername == entry || (m_nTarget == kTargetNevo && it->second.m_displayBenutzername == entry)))
        return true;
      Warn(zui::FormatText(zui::loadString(IDS_NO_USER), entry), m_to);
      return false;
    }
    default: return true;
  }
}

int CNevoSendDlg::ClassifyRecipient(QString& entry, bool) {
  const QString station = m_env.findStation ? m_env.findStation(entry) : QString();
  if (!station.isEmpty()) {
    entry = station;
    return kTargetNevo;
  }
  if (IsValidEmailAddress(SendDlgText(entry))) return kTargetEmail;
  return kTargetCurrent;
}

QString CNevoSendDlg::AddRecipient(QString entry, bool asTo) {
  const int list = asTo ? 0 : 1;
  const int kind = ClassifyRecipient(entry, asTo);
  m_pSendData->AddEntry(entry, kind, list);
  const int effective = kind == kTargetCurrent ? m_nTarget : kind;
  if (!m_alsoEmail->isChecked() || effective == kTargetEmail || (m_env.kiv && effective == kTargetZorb)) return {};
  for (const RecipientRecord& user : m_env.users) {
    if (user.benutzername.compare(entry, Qt::CaseInsensitive) != 0 || user.email.isEmpty()) continue;
    m_pSendData->AddEntry(user.email, kTargetEmail, list);
    return {};
  }
  return u"\n\t"_qs + entry;
}

bool CNevoSendDlg::ValidateRecipients() {
  if (!m_pSendData) return false;
  QString to = m_to->text();
  if (to.isEmpty()) {
    Warn(zui::loadString(IDS_NO_RECIPIENT), m_to);
    return false;
  }
  if (m_nTarget == kTargetEmail && !m_strPresetTo.isEmpty()) to = m_pSendData->GetEntriesText(kTargetCurrent, 0);
  to = TrimSeparators(to, u"; "_qs);
  if (to.contains(u';')) {
    Warn(zui::loadString(IDS_ONE_RECIPIENT), m_to);
    return false;
  }
  const auto userNames = [this](const QString& text) {
    QStringList names;
    for (const QString& item : Items(text)) {
      QString name = item;
      for (const RecipientRecord& user : m_env.users)
        if (user.userTyp == 0 && !user.displayBenutzername.isEmpty() && user.displayBenutzername == item) name = user.benutzername;
      names << name;
    }
    return names.join(u"; "_qs);
  };
  if (m_nTarget == kTargetZav) to = userNames(to);
  QString withoutEmail;
  if (!ValidateEntry(to)) return false;
  withoutEmail += AddRecipient(to, true);

  QString additional = TrimSeparators(m_additional->text(), u";"_qs);
  QStringList additionalEntries;
  if (ZorbFolderMode()) {
    // The additional field names the one responsible person.
    if (additional.isEmpty()) {
      m_pSendData->SetMainRecipient(QString());
    } else if (additional.contains(u';')) {
      Warn(zui::loadString(IDS_ONE_RESPONSIBLE), m_additional);
      return false;
    } else {
      const CRecipientUserData* found = nullptr;
      for (const auto& [key, value] : m_recipients)
        if (!found && value.m_displayBenutzername == additional) found = &value;
      if (!found) {
        Warn(zui::FormatText(zui::loadString(IDS_NO_RESPONSIBLE), additional), m_additional);
        return false;
      }
      m_pSendData->SetMainRecipient(found->m_benutzername);
      m_pSendData->SetOwnChoice(true);
      if (m_alsoEmail->isChecked() && !found->m_email.isEmpty()) m_pSendData->AddEntry(found->m_email, kTargetEmail, 0);
    }
    additionalEntries << to;
  } else {
    if (m_nTarget == kTargetZav) additional = userNames(additional);
    if (m_nTarget == kTargetZorb && !m_env.kiv) {
      m_pSendData->SetMainRecipient(to);
      m_pSendData->SetOwnChoice(!to.isEmpty());
    }
    additionalEntries = Items(additional);
  }
  for (const QString& entry : additionalEntries) {
    if (!ValidateEntry(entry)) return false;
    withoutEmail += AddRecipient(entry, true);
  }
  for (const QString& entry : Items(TrimSeparators(m_cc->text(), u";"_qs))) {
    if (!ValidateEntry(entry)) return false;
    withoutEmail += AddRecipient(entry, false);
  }
  if (!withoutEmail.isEmpty())
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_NO_EMAIL), withoutEmail), {}, MB_OK | MB_ICONINFORMATION);
  return true;
}

void CNevoSendDlg::accept() {
  if (!m_pSendData) return;
  m_pSendData->SetSubject(m_subject->text());
  m_pSendData->SetTextCaption(m_noteLabel->text().remove(u'&'));
  m_pSendData->SetText(m_note->toPlainText());
  m_pSendData->ClearNotes();
  for (int i = 0; i < m_notes->count(); ++i) {
    const QListWidgetItem* item = m_notes->item(i);
    if (item->checkState() == Qt::Checked) m_pSendData->AddNote(item->data(Qt::UserRole).toString());
  }
  if (!ValidateRecipients()) return;
  for (int list : {0, 1, 2})
    for (const QString& address : m_pSendData->GetEntries(kTargetEmail, list))
      if (m_env.storeEmail) m_env.storeEmail(address);
  QDialog::accept();
}
