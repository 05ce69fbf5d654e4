/*
 * Keeps the recipients, the text and the switches of one pending send and answers questions about
 * them. List maps a target and a type to one of the recipient lists, and the methods that add, set
 * or read entries go through it. Clear empties the record and takes the dialog option and the
 * Shift key from the environment at that moment, so it belongs at the start of a send.
 * PrepareSendRecipients then tells whether the dialog has to come first, and AppSendData holds the
 * one record bound to the application.
 */
#include "Send/SendData.h"

#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "app/settings/StartupSettings.h"

#include <QGuiApplication>

namespace {
constexpr int kOptionSendDialog = 100; // Prefs\NevoSendDlgOption
} // namespace

// Clear calls the functions in m_env, so the environment must be moved in before the body runs; an
// empty function in it would throw here.
CSendData::CSendData(bool kivEdition, SendDataEnvironment environment) : m_kiv(kivEdition), m_env(std::move(environment)) {
  Clear();
}

void CSendData::Clear() {
  m_nTarget = kTargetCurrent;
  for (QStringList* list :
       {&m_emailTo, &m_emailCc, &m_emailBcc, &m_stations0, &m_stations1, &m_users, &m_zorbNames, &m_zorbFolderIds})
    list->clear();
  m_notes.clear();
  m_receiverName.clear();
  m_mainRecipient.clear();
  m_extraText.clear();
  m_textCaption.clear();
  m_text.clear();
  m_subject.clear();
  m_sendDialog = m_env.sendDialogOption() == 0;
  // Read once: a Shift key pressed later goes unnoticed until the next Clear.
  m_noShift = !m_env.shiftDown();
  m_zorbFolderTargets = false;
  m_hasZorbTaskInfo = false;
  m_ctrlDialogAllowed = true;
  m_keepAllNotes = false;
  m_ownChoice = false;
  // The e-mail notification stays as the user last chose it.
}

const QStringList* CSendData::List(int target, int type, bool folderFlag) const {
  return const_cast<CSendData*>(this)->List(target, type, folderFlag);
}

QStringList* CSendData::List(int target, int type, bool folderFlag) {
  // After Clear m_nTarget is itself -1, so asking for the current target then ends in the default
  // case with nullptr.
  if (target == kTargetCurrent) target = m_nTarget;
  switch (target) {
    case kTargetNevo: return type == 0 ? &m_stations0 : type == 1 ? &m_stations1 : nullptr;
    // Users have a single list, so the type plays no part.
    case kTargetZav: return &m_users;
    case kTargetEmail: return type == 0 ? &m_emailTo : type == 1 ? &m_emailCc : type == 2 ? &m_emailBcc : nullptr;
    case kTargetZorb:
      if (folderFlag) return &m_zorbFolderIds;
      // Types 0 and 1 share one list: what was added under type 0 is also read under type 1.
      if (type == 0 || type == 1) return m_kiv ? &m_zorbFolderIds : &m_zorbNames;
      return nullptr;
    default: return nullptr;
  }
}

int CSendData::AddEntry(const QString& value, int target, int type) {
  QStringList* list = List(target, type, false);
  if (!list) return 0;
  // A value already there is not added again, and the count stays: adding "a", "b", "a" answers 1,
  // 2, 2.
  if (!list->contains(value)) list->append(value);
  return static_cast<int>(list->size());
}

int CSendData::SetEntry(const QString& value, int target, int type) {
  if (QStringList* list = List(target, type, false)) list->clear();
  AddEntry(value, target, type);
  return 1;
}

int CSendData::AddZorbFolder(const QString& value) {
  // With the folder flag set, List finds this list in either edition, so the pointer needs no
  // check.
  QStringList* list = List(kTargetZorb, 0, true);
  if (!list->contains(value)) list->append(value);
  return static_cast<int>(list->size());
}

int CSendData::AddEntries(const QStringList& values, int target, int type) {
  QStringList* list = List(target, type, false);
  if (!list) return 0;
  // Duplicates stay, unlike in AddEntry.
  list->append(values);
  return static_cast<int>(list->size());
}

int CSendData::SetEntries(const QStringList& values, int target, int type) {
  QStringList* list = List(target, type, false);
  if (!list) return 0;
  *list = values;
  return static_cast<int>(list->size());
}

QStringList CSendData::GetEntries(int target, int type) const {
  // The switch matters for the editorial target alone: once set, reads give the folder ids outside
  // the Kiv edition too, while AddEntry goes on writing to the names.
  const QStringList* list = List(target, type, m_zorbFolderTargets);
  return list ? *list : QStringList{};
}

QString CSendData::GetEntriesText(int target, int type) const { return GetEntries(target, type).join(u"; "_qs); }

int CSendData::GetEntryCount(int target, int type) const {
  const QStringList* list = List(target, type, m_zorbFolderTargets);
  return list ? static_cast<int>(list->size()) : 0;
}

// A receiver with several kind flags lands in several lists; a flag whose field is empty adds
// nothing.
void CSendData::AddReceiver(NevoReceiver r) {
  m_receiverName = r.m_strAlias.isEmpty() ? r.m_strKey : r.m_strAlias;
  if (r.m_bUser && !r.m_strKey.isEmpty()) m_users.append(r.m_strKey);
  if (r.m_bEMail && !r.m_strEMail.isEmpty()) m_emailTo.append(r.m_strEMail);
  if (r.m_bStation && !r.m_strStation.isEmpty()) m_stations0.append(r.m_strStation);
  if (!r.m_bZorb) return;
  if (m_kiv) {
    if (!r.m_strZorbFolder.isEmpty()) m_zorbFolderIds.append(r.m_strZorbFolder);
    // In the Kiv edition the folder is the recipient, so the key becomes the responsible person
    // instead of a list entry.
    if (!r.m_strKey.isEmpty()) m_mainRecipient = r.m_strKey;
    if (!r.m_strFullName.isEmpty()) m_extraText = r.m_strFullName;
  } else if (!r.m_strKey.isEmpty()) {
    m_zorbNames.append(r.m_strKey);
  }
}

void CSendData::AppendText(const QString& v) { m_text = m_text.isEmpty() ? v : m_text + u"; "_qs + v; }

// Unless all notes are kept, a text comes out only when the notes agree: "a", "a" gives "a" once,
// while "a", "b" gives nothing.
QString CSendData::GetNotesText(bool html) const {
  const auto form = [html](const QString& note) { return html ? u"<p>"_qs + note + u"</p>"_qs : u"\r\n"_qs + note; };
  QString result;
  if (m_keepAllNotes) {
    for (const QString& note : m_notes) result += form(note);
  } else if (!m_notes.isEmpty()) {
    const QString first = form(m_notes.front());
    bool same = true;
    for (const QString& note : m_notes) same = same && form(note) == first;
    if (same) result = first;
  }
  if (!result.isEmpty()) result += u"\r\n"_qs;
  return result;
}

QString CSendData::GetMessageText(bool withCaption, bool html) const {
  QString result;
  if (!m_text.isEmpty()) {
    if (withCaption && !m_textCaption.isEmpty()) result = m_textCaption + u' ';
    QString text = m_text;
    if (html) text.replace(u"\r\n"_qs, u"<br/>"_qs);
    result += text;
  }
  const QString notes = GetNotesText(html);
  if (!notes.isEmpty()) {
    result += notes;
  } else if (!result.isEmpty()) {
    // Keeps the ending alike with and without notes: text "A" gives "A" and a line break, and with
    // the note "n" it gives "A", break, "n", break.
    result += u"\r\n"_qs;
  }
  qsizetype lead = 0;
  while (lead < result.size() && (result[lead] == u'\r' || result[lead] == u'\n')) ++lead;
  return result.mid(lead);
}

void CSendData::CheckCtrlKey() {
  // Can only switch the dialog on; a wish already set survives when Ctrl is up.
  if (!m_sendDialog) m_sendDialog = m_env.ctrlDown() && m_ctrlDialogAllowed;
}

SendRecipients PrepareSendRecipients(CSendData& record) {
  if (record.IsSendDialogWanted()) {
    record.SetText(QString());
    return SendRecipients::DialogWanted;
  }
  if (record.m_nTarget == kTargetZorb && !record.IsKivEdition() && !record.GetOwnChoice()) {
    // The folder ids of a folder send name no person.
    if (!record.HasZorbFolderTargets()) {
      const QStringList users = record.GetEntries(kTargetZorb, 0);
      // Replaces a main recipient set earlier, which is why the user's own choice is ruled out
      // above.
      if (!users.isEmpty()) record.SetMainRecipient(users.first());
    }
  }
  return SendRecipients::Settled;
}

CSendData& AppSendData() {
  // Built on first use, when the edition is known.
  static CSendData record = [] {
    // Without an application core at the first call, the record counts as non-Kiv for the rest of
    // the run, since the static is built once.
    IAppCore* app = AppCore();
    CSendData::Environment env;
    env.sendDialogOption = [] {
      IAppCore* a = AppCore();
      return a ? static_cast<unsigned>(a->Parameters().Get_DWORD(kOptionSendDialog)) : 0u;
    };
    env.shiftDown = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    env.ctrlDown = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
    return CSendData(app && app->Edition().kiv, std::move(env));
  }();
  return record;
}
