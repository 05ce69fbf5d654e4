// The e-mail recipients' step of sending hits on: the hits' mail text (with
// an RTF copy attached where the station wants one), or the e-mail hits'
// own mails forwarded, through the program's mail connection; then the
// status "sent by e-mail" on the search.
#include "HitList/ListDialog/TrefferOutputHit.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "Mail/AppEmailConnection.h"
#include "Mail/HitMailText.h"
#include "Mail/PrivateFile.h"
#include "Send/SendData.h"
#include "Send/SendText.h"
#include "app/startup/ZavApp.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "uikit/WaitCursor.h"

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
                      const MailForward& forward, QString* error, bool& delivered) {
  delivered = true;
  const bool setRead = SetReadOption();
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

bool CZavTrefferListeDlg::SendToEmailRecipients(IZavSuche* suche, CSendData& record, LONG solveTaskOnDel) {
  using namespace emailsend;
  if (m_aTreffers.empty()) return false;
  zui::WaitCursor wait;
  const QString prefix = zui::loadString(kEmailSubjectPrefix);
  const QString message = record.GetMessageText(false, false).trimmed();
  OutgoingMail mail;
  mail.to = record.GetEntries(kTargetEmail, 0);
  mail.cc = record.GetEntries(kTargetEmail, 1);
  mail.bcc = record.GetEntries(kTargetEmail, 2);
  if (mail.Recipients().isEmpty()) return false;

  CZavEmailConnection* connection = AppEmailConnection(true);
  bool sent = false;
  // Whether the program itself sent the mail; the desktop's mail program
  // only opens it, and the user may still discard it there.
  bool delivered = false;
  QString error;
  QString rtfFile;
  if (connection) {
    bool allMails = true;
    for (IZavTreffer* hit : m_aTreffers) allMails = allMails && IsEmailHit(hit);
    if (allMails) {
      MailForward forward;
      forward.to = mail.to;
      forward.cc = mail.cc;
      forward.bcc = mail.bcc;
      forward.subjectPrefix = prefix;
      forward.messagePlain = message;
      forward.messageHtml = PlainMessageAsHtml(message);
      forward.withAttachments = true;
      sent = ForwardEmailHits(*connection, m_aTreffers, forward, &error, delivered);
    }
    if (!sent) {
      MeldungsFormat format{};
      const int messageFormat =
          SUCCEEDED(m_aTreffers.front()->get_m_MeldungsFormat(&format)) ? static_cast<int>(format) : 5;
      const HitMailText text = ComposeHitsMailText(OutputHitsOf(m_aTreffers), messageFormat);
      mail.subject = prefix + text.subject;
      mail.body = message.isEmpty() ? text.plain : message + QStringLiteral("\r\n") + text.plain;
      if (!text.rtf.empty() && RtfAttachmentWanted()) {
        QStringList numbers;
        for (IZavTreffer* hit : m_aTreffers) numbers << HitText(hit, &IZavTreffer::get_m_Meldungsnummer);
        const QString name = SafeFileStem(zui::loadString(kEmailRtfPrefix) + numbers.join(u'-')) + QStringLiteral(".rtf");
        // RTF is 7-bit text: what is beyond ASCII it writes as escapes.
        rtfFile = WritePrivateFile(name, QString::fromStdU16String(text.rtf).toLatin1());
        if (!rtfFile.isEmpty()) mail.attachmentPaths << rtfFile;
      }
      const bool smtp = ChooseMailSendRoute(connection->ConnectionType(), connection->Imap() &&
                                                                               connection->Imap()->IsConfigured()) ==
                        MailSendRoute::Smtp;
      sent = connection->SendMail(mail, &error);
      delivered = smtp;
      // The desktop's mail program reads its attachments after this returns.
      if (smtp && !rtfFile.isEmpty()) QFile::remove(rtfFile);
    }
  }
  if (!sent) {
    zui::messageBox(this, zui::loadString(kEmailSendFailed), QString(), MB_OK | MB_ICONERROR);
    return false;
  }
  // Only a mail known to have gone marks the hits "sent by e-mail" and moves them on.
  if (suche && delivered) {
    Check(suche->ClearNevoRecipientList());
    for (const QString& recipient : mail.Recipients())
      Check(suche->AddNevoRecipientList(sendtext::ToBstr(recipient)));
    Check(suche->SetNevoStatusSelectedTL(ESVersendetEMail, sendtext::ToBstr(record.GetMessageText(false, false))));
    if (!record.GetNoShift() && record.m_nTarget == kTargetEmail)
      Check(suche->DoMoveNevoSelectedTLERI(kCompletedList, solveTaskOnDel));
  }
  return true;
}
