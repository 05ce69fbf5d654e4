// The e-mail recipients' step of sending hits on: the hits' mail text (with
// an RTF copy attached where the station wants one), or the e-mail hits'
// own mails forwarded, through the program's mail connection; then the
// status "sent by e-mail" on the search.
#include "HitList/ListDialog/TrefferOutputHit.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "Mail/AppEmailConnection.h"
#include "Mail/DlgNevoEMailSettings.h"
#include "Mail/HitMailText.h"
#include "Mail/PrivateFile.h"
#include "HitList/HitListMessages.h"
#include "Send/SendData.h"
#include "Send/SendText.h"
#include "app/startup/ZavApp.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"


#include <QFile>

namespace emailsend {

using zav::com::Check;

constexpr UINT kEmailSendFailed = 901, kEmailSubjectPrefix = 946, kEmailRtfPrefix = 973;
constexpr int kNevoOptionRtfAttachment = 34; // NEVO_EMAIL_RTF_ATTACHMENT
constexpr int kOptionSetRead = 115;          // Prefs\NevoEMailSetRead
constexpr LONG kCompletedList = 2;

QString HitText(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR value;
  return SUCCEEDED((hit->*getter)(&value)) ? sendtext::FromBstr(value) : QString();
}

bool IsEmailHit(IZavTreffer* hit) {
  trefferTyp type = text;
  return hit && SUCCEEDED(hit->get_m_Typ(&type)) && type == EMail && !HitText(hit, &IZavTreffer::get_m_EMailMessageId).isEmpty();
}

bool RtfAttachmentWanted() {
  CZavApp* app = theAppPtr();
  return app && app->UserSettings(1).Get_NevoOptionFor(kNevoOptionRtfAttachment, app->LoggedInUserName()) > 0;
}

bool SetReadOption() {
  CZavApp* app = theAppPtr();
  return app && app->Parameters().Get_DWORD(kOptionSetRead) != 0;
}

// A temporary file's name from message numbers: only letters, digits, "-"
// and "_" stay, so a number can name no other folder or hidden file.
QString SafeFileStem(const QString& text) {
  QString stem;
  for (QChar c : text.left(120)) stem += c.isLetterOrNumber() && c.unicode() < 0x80 ? c : (c == u'-' ? c : QChar(u'_'));
  return stem;
}

// Forwards every e-mail hit's own mail; false as soon as one does not go.
// delivered: every mail went out through the program's own SMTP.
bool ForwardEmailHits(CZavEmailConnection& connection, const std::vector<CComPtr<IZavTreffer>>& hits,
                      const MailForward& forward, QString* error, bool& delivered, bool setRead) {
  delivered = true;
  for (IZavTreffer* hit : hits) {
    const EMailData mail =
        connection.GetMessageData(HitText(hit, &IZavTreffer::get_m_EMailMessageId), HitText(hit, &IZavTreffer::get_m_EMailMailBox),
                                  setRead, !HitText(hit, &IZavTreffer::get_m_EMailLotusNotesUrl).isEmpty());
    if (mail.emailConnection.isEmpty()) return false;
    delivered = delivered && connection.SendsItself(&mail);
    if (!connection.ForwardMail(mail, forward, error)) return false;
  }
  return true;
}

} // namespace emailsend

namespace emailsend {

// What a send worker needs, copied off the list and the send record: the
// list may change, or go, while the mail is on its way.
struct MailJob {
  std::vector<CComPtr<IZavTreffer>> hits;
  OutgoingMail mail;
  QString prefix;
  QString rtfPrefix;
  QString message;
  bool rtfWanted = false;
  bool setRead = false;
  int messageFormat = 5;
  std::shared_ptr<CZavEmailConnection> connection; // a share: the send may outlast the list
  // What a delivered mail does to its hits on the search: "sent by e-mail"
  // for these recipients with the note, and (move) on to the completed list.
  CComPtr<IZavSuche> suche;
  QStringList recipients;
  QString note;
  bool move = false;
  LONG solveTaskOnDel = 0;
};

// The hits of the mail, whatever is selected in the list now, marked and
// moved on the server: the worker's part too, since every step is a call.
// The server's reason when one is refused.
QString MarkSentHits(const MailJob& job) {
  IZavSuche* suche = job.suche;
  if (!suche) return {};
  try {
    Check(suche->ClearSelectedTL());
    for (IZavTreffer* hit : job.hits) Check(suche->AddTrefferSelectedTL(hit));
    Check(suche->ClearNevoRecipientList());
    for (const QString& recipient : job.recipients) Check(suche->AddNevoRecipientList(sendtext::ToBstr(recipient)));
    Check(suche->SetNevoStatusSelectedTL(ESVersendetEMail, sendtext::ToBstr(job.note)));
    if (job.move) Check(suche->DoMoveNevoSelectedTLERI(kCompletedList, job.solveTaskOnDel));
  } catch (const _com_error& error) {
    // A marking the server refused has been told by the connection: the
    // hits stay where they are, and the user hears of it once.
    if (error.Error() == kZavRefusedTold) return {};
    const CString& told = error.Description();
    const QString text = QString::fromStdU16String((told.IsEmpty() ? error.ErrorMessage() : told).str());
    return text.isEmpty() ? zui::loadString(kEmailSendFailed) : text;
  }
  return {};
}

// Reads the hits' texts (or fetches the e-mail hits' own mails) and sends:
// the worker's part, which may wait on the server and the mail servers.
TLMailSent SendMailJob(MailJob& job) {
  TLMailSent result;
  CZavEmailConnection* connection = job.connection.get();
  OutgoingMail& mail = job.mail;
  bool allMails = true;
  for (IZavTreffer* hit : job.hits) allMails = allMails && IsEmailHit(hit);
  if (allMails) {
    MailForward forward;
    forward.to = mail.to;
    forward.cc = mail.cc;
    forward.bcc = mail.bcc;
    forward.subjectPrefix = job.prefix;
    forward.messagePlain = job.message;
    forward.messageHtml = PlainMessageAsHtml(job.message);
    forward.withAttachments = true;
    result.sent = ForwardEmailHits(*connection, job.hits, forward, &result.error, result.delivered, job.setRead);
  }
  if (result.sent) return result;
  const HitMailText text = ComposeHitsMailText(OutputHitsOf(job.hits), job.messageFormat);
  mail.subject = job.prefix + text.subject;
  mail.body = job.message.isEmpty() ? text.plain : job.message + QStringLiteral("\r\n") + text.plain;
  QString rtfFile;
  if (!text.rtf.empty() && job.rtfWanted) {
    QStringList numbers;
    for (IZavTreffer* hit : job.hits) numbers << HitText(hit, &IZavTreffer::get_m_Meldungsnummer);
    const QString name = SafeFileStem(job.rtfPrefix + numbers.join(u'-')) + QStringLiteral(".rtf");
    // RTF is 7-bit text: what is beyond ASCII it writes as escapes.
    rtfFile = WritePrivateFile(name, QString::fromStdU16String(text.rtf).toLatin1());
    if (!rtfFile.isEmpty()) mail.attachmentPaths << rtfFile;
  }
  const bool smtp = ChooseMailSendRoute(connection->ConnectionType(),
                                        connection->Imap() && connection->Imap()->IsConfigured()) == MailSendRoute::Smtp;
  result.error.clear();
  result.sent = connection->SendMail(mail, &result.error);
  result.delivered = smtp;
  // The desktop's mail program reads its attachments after this returns.
  if (smtp && !rtfFile.isEmpty()) QFile::remove(rtfFile);
  return result;
}

} // namespace emailsend

bool CZavTrefferListeDlg::SendToEmailRecipients(IZavSuche* suche, CSendData& record, LONG solveTaskOnDel) {
  using namespace emailsend;
  if (m_aTreffers.empty()) return false;
  auto job = std::make_shared<MailJob>();
  job->prefix = zui::loadString(kEmailSubjectPrefix);
  job->message = record.GetMessageText(false, false).trimmed();
  job->mail.to = record.GetEntries(kTargetEmail, 0);
  job->mail.cc = record.GetEntries(kTargetEmail, 1);
  job->mail.bcc = record.GetEntries(kTargetEmail, 2);
  if (job->mail.Recipients().isEmpty()) return false;
  // Settings that name no way to mail are asked for first. A cancel is
  // told by the question itself; anything else that leaves no way to mail
  // (OK with the account still incomplete, say) is this send's failure.
  const AskedEmailConnection asked = AskAppEmailConnection(this);
  if (asked.answer == MailSettingsAnswer::Cancelled) return false;
  job->connection = asked.connection;
  if (!job->connection) {
    zui::messageBox(this, zui::loadString(kEmailSendFailed), QString(), MB_OK | MB_ICONERROR);
    return false;
  }
  job->hits = m_aTreffers;
  job->rtfWanted = RtfAttachmentWanted();
  job->rtfPrefix = zui::loadString(kEmailRtfPrefix);
  job->setRead = SetReadOption();
  MeldungsFormat format{};
  if (SUCCEEDED(m_aTreffers.front()->get_m_MeldungsFormat(&format))) job->messageFormat = static_cast<int>(format);

  job->suche = suche;
  job->recipients = job->mail.Recipients();
  job->note = record.GetMessageText(false, false);
  job->move = !record.GetNoShift() && record.m_nTarget == kTargetEmail;
  job->solveTaskOnDel = solveTaskOnDel;
  const WPARAM generation = ++m_mailGeneration;
  const HWND self = zui::windowId(this);
  // On the worker table logout and the program's end stop and wait for. A
  // mail that went marks its hits even when the list has closed meanwhile;
  // only the answer is then dropped.
  const bool started = RunMailWork([job, self, generation] {
    TLMailSent result;
    try {
      result = SendMailJob(*job);
    } catch (...) {
      result = TLMailSent{}; // a send that threw has not gone
    }
    // Only a mail known to have gone marks the hits "sent by e-mail" and moves them on.
    if (result.sent && result.delivered) {
      try {
        result.markError = MarkSentHits(*job);
      } catch (...) {
        result.markError = zui::loadString(kEmailSendFailed);
      }
    }
    zui::postAppMessage(self, WM_TL_MAILSENT, generation, 0, std::make_unique<zui::PayloadOf<TLMailSent>>(result));
  });
  if (!started) {
    zui::messageBox(this, zui::loadString(kEmailSendFailed), QString(), MB_OK | MB_ICONERROR);
    return false;
  }
  // The pointer's busy shape over the list says a mail is on its way; the list still answers.
  if (m_mailSends.empty()) setCursor(Qt::BusyCursor);
  m_mailSends.insert(generation);
  return true;
}

void CZavTrefferListeDlg::OnMailSent(zui::AppMessage& message) {
  using namespace emailsend;
  const TLMailSent* result = message.payloadAs<TLMailSent>();
  if (!result || m_mailSends.erase(message.wParam) == 0) return;
  if (m_mailSends.empty()) {
    unsetCursor();
    // The mails' markings are done: the search's selection is the list's again.
    RunAfterMail();
  }
  if (!result->sent) {
    zui::messageBox(this, zui::loadString(kEmailSendFailed), QString(), MB_OK | MB_ICONERROR);
    return;
  }
  // The mail went, but the server kept the hits as they were: said so, never taken for done.
  if (!result->markError.isEmpty()) zui::messageBox(this, result->markError, {}, MB_OK | MB_ICONERROR);
}
