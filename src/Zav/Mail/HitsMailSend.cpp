#include "Mail/HitsMailSend.h"

#include "Mail/AppEmailConnection.h"
#include "Mail/HitMailText.h"
#include "Mail/MailForward.h"
#include "Mail/PrivateFile.h"
#include "app/procedures/SearchSelectionHold.h"
#include "app/bridges/AppCore.h"
#include "app/settings/ParameterStore.h"
#include "app/settings/UserSettingsStore.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QFile>

namespace {

using zav::com::Check;

constexpr UINT kEmailSendFailed = 901, kEmailSubjectPrefix = 946, kEmailRtfPrefix = 973, kEmailHitsMovedOut = 22193;
constexpr int kNevoOptionRtfAttachment = 34; // NEVO_EMAIL_RTF_ATTACHMENT
constexpr int kOptionSetRead = 115;          // Prefs\NevoEMailSetRead
constexpr LONG kCompletedList = 2;

QString FromBstr(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }
CComBSTR ToBstr(const QString& text) { return CComBSTR(text.toStdU16String().c_str()); }

QString HitText(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR value;
  return SUCCEEDED((hit->*getter)(&value)) ? FromBstr(value) : QString();
}

bool IsEmailHit(IZavTreffer* hit) {
  trefferTyp type = text;
  return hit && SUCCEEDED(hit->get_m_Typ(&type)) && type == EMail && !HitText(hit, &IZavTreffer::get_m_EMailMessageId).isEmpty();
}

bool RtfAttachmentWanted() {
  IAppCore* app = AppCore();
  // The user's own setting, where the station's options (e-mail page) write
  // it; without a station it keeps its default, and nothing asks the server.
  if (!app || !app->NevoConnection()) return false;
  try {
    return app->UserSettings(0).Get_NevoOption(kNevoOptionRtfAttachment) > 0;
  } catch (const _com_error&) {
    return false;
  }
}

constexpr int kOptionStationMessageFormat = 93;
constexpr DWORD kMessageFormatHtml = 9;

bool SetReadOption() {
  IAppCore* app = AppCore();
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

// The order and what the worker adds to it.
struct MailJob {
  HitsMailOrder order;
  OutgoingMail mail;
  QString prefix;
  QString rtfPrefix;
  bool rtfWanted = false;
  bool setRead = false;
  bool htmlMail = false; // option 93 at 9: a new mail goes as HTML with its plain text beside
  int messageFormat = 5;
  std::shared_ptr<CZavEmailConnection> connection; // a share: the send may outlast its window
};

// The hits of the mail, whatever is selected in a list now, marked and
// moved on the server under the search's hold. The server's reason when one
// is refused.
QString MarkSentHits(const HitsMailOrder& order) {
  IZavSuche* suche = order.suche;
  if (!suche) return {};
  try {
    Check(suche->ClearSelectedTL());
    // By the hits themselves: one a work moved to another place in the list
    // meanwhile is marked where it is now; one moved out of the list (a
    // folder command given while the mail went) is no longer the list's to
    // select, and the user hears which part of the marking did not happen.
    for (IZavTreffer* hit : order.hits) Check(suche->AddTrefferSelectedTL(hit));
    LONG selected = 0;
    Check(suche->get_m_NrOfSelectedTL(&selected));
    const auto movedOut = static_cast<LONG>(order.hits.size()) - selected;
    const QString movedText = movedOut > 0 ? zui::loadString(kEmailHitsMovedOut).arg(movedOut) : QString();
    if (selected <= 0) return movedText;
    Check(suche->ClearNevoRecipientList());
    const QStringList recipients = order.to + order.cc + order.bcc;
    for (const QString& recipient : recipients) Check(suche->AddNevoRecipientList(ToBstr(recipient)));
    // A list that keeps no monitoring status (a search tab's) has nothing to mark.
    const HRESULT marked = suche->SetNevoStatusSelectedTL(ESVersendetEMail, ToBstr(order.note));
    if (marked == E_NOTIMPL) return {};
    Check(marked);
    if (order.move) Check(suche->DoMoveNevoSelectedTLERI(kCompletedList, order.solveTaskOnDel));
    return movedText;
  } catch (const _com_error& error) {
    // A marking the server refused has been told by the connection: the
    // hits stay where they are, and the user hears of it once.
    if (error.Error() == kZavRefusedTold) return {};
    const CString& told = error.Description();
    const QString text = QString::fromStdU16String((told.IsEmpty() ? error.ErrorMessage() : told).str());
    return text.isEmpty() ? zui::loadString(kEmailSendFailed) : text;
  }
}

// Reads the hits' texts (or fetches the e-mail hits' own mails) and sends:
// the worker's part, which may wait on the server and the mail servers.
HitsMailSent SendMailJob(MailJob& job) {
  HitsMailSent result;
  CZavEmailConnection* connection = job.connection.get();
  OutgoingMail& mail = job.mail;
  const QString& message = job.order.message;
  bool allMails = true;
  for (IZavTreffer* hit : job.order.hits) allMails = allMails && IsEmailHit(hit);
  if (allMails) {
    MailForward forward;
    forward.to = mail.to;
    forward.cc = mail.cc;
    forward.bcc = mail.bcc;
    forward.subjectPrefix = job.prefix;
    forward.messagePlain = message;
    forward.messageHtml = PlainMessageAsHtml(message);
    forward.withAttachments = true;
    result.sent = ForwardEmailHits(*connection, job.order.hits, forward, &result.error, result.delivered, job.setRead);
  }
  if (result.sent) return result;
  std::vector<std::shared_ptr<IOutputHit>> texts;
  if (job.order.texts) texts = job.order.texts();
  if (texts.empty()) return result;
  const HitMailText text = ComposeHitsMailText(texts, job.messageFormat);
  mail.subject = job.prefix + text.subject;
  mail.body = message.isEmpty() ? text.plain : message + QStringLiteral("\r\n") + text.plain;
  QString rtfFile;
  if (!text.rtf.empty() && job.rtfWanted) {
    QStringList numbers;
    for (IZavTreffer* hit : job.order.hits) numbers << HitText(hit, &IZavTreffer::get_m_Meldungsnummer);
    const QString name = SafeFileStem(job.rtfPrefix + numbers.join(u'-')) + QStringLiteral(".rtf");
    // RTF is 7-bit text: what is beyond ASCII it writes as escapes.
    rtfFile = WritePrivateFile(name, QString::fromStdU16String(text.rtf).toLatin1());
    if (!rtfFile.isEmpty()) mail.attachmentPaths << rtfFile;
  }
  const bool smtp = ChooseMailSendRoute(connection->ConnectionType(),
                                        connection->Imap() && connection->Imap()->IsConfigured()) == MailSendRoute::Smtp;
  // The desktop's mail program takes a plain body only.
  if (job.htmlMail && smtp) MakeHtmlMail(mail);
  result.error.clear();
  result.sent = connection->SendMail(mail, &result.error);
  result.delivered = smtp;
  // The desktop's mail program reads its attachments after this returns.
  if (smtp && !rtfFile.isEmpty()) QFile::remove(rtfFile);
  return result;
}

} // namespace

bool StartHitsMail(QWidget* parent, HitsMailOrder order, HWND answerTo, UINT message, WPARAM generation) {
  if (order.hits.empty()) return false;
  auto job = std::make_shared<MailJob>();
  job->prefix = zui::loadString(kEmailSubjectPrefix);
  job->mail.to = order.to;
  job->mail.cc = order.cc;
  job->mail.bcc = order.bcc;
  if (job->mail.Recipients().isEmpty()) return false;
  // A cancel is told by the question itself; anything else that leaves no
  // way to mail (OK with the account still incomplete, say) is this send's failure.
  const AskedEmailConnection asked = AskAppEmailConnection(parent);
  if (asked.answer == MailSettingsAnswer::Cancelled) return false;
  job->connection = asked.connection;
  if (!job->connection) {
    zui::messageBox(parent, zui::loadString(kEmailSendFailed), QString(), MB_OK | MB_ICONERROR);
    return false;
  }
  job->rtfWanted = RtfAttachmentWanted();
  job->rtfPrefix = zui::loadString(kEmailRtfPrefix);
  job->setRead = SetReadOption();
  job->htmlMail = AppCore() && AppCore()->Parameters().Get_DWORD(kOptionStationMessageFormat) == kMessageFormatHtml;
  MeldungsFormat format{};
  if (SUCCEEDED(order.hits.front()->get_m_MeldungsFormat(&format))) job->messageFormat = static_cast<int>(format);
  job->order = std::move(order);
  // On the worker table logout and the program's end stop and wait for. A
  // mail that went marks its hits even when its window has closed
  // meanwhile; only the answer is then dropped.
  const bool started = RunMailWork([job, answerTo, message, generation] {
    HitsMailSent result;
    try {
      result = SendMailJob(*job);
    } catch (...) {
      result = HitsMailSent{}; // a send that threw has not gone
    }
    const auto answer = [answerTo, message, generation](HitsMailSent sent) {
      zui::postAppMessage(answerTo, message, generation, 0, std::make_unique<zui::PayloadOf<HitsMailSent>>(std::move(sent)));
    };
    // Only a mail known to have gone marks the hits "sent by e-mail" and moves them on.
    if (!result.sent || !result.delivered || !job->order.suche) {
      answer(std::move(result));
      return;
    }
    // The marking puts the hits on the search's one selection: after the
    // works that hold it now, never beside them.
    selectionhold::RunHere(job->order.suche, [job, result, answer](bool run) mutable {
      try {
        result.markError = run ? MarkSentHits(job->order) : zui::loadString(kEmailSendFailed);
      } catch (...) {
        result.markError = zui::loadString(kEmailSendFailed);
      }
      answer(std::move(result));
    });
  });
  if (!started) {
    zui::messageBox(parent, zui::loadString(kEmailSendFailed), QString(), MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

void TellHitsMailSent(QWidget* parent, const HitsMailSent& result) {
  if (!result.sent) {
    zui::messageBox(parent, zui::loadString(kEmailSendFailed), QString(), MB_OK | MB_ICONERROR);
    return;
  }
  // The mail went, but the server kept the hits as they were: said so, never taken for done.
  if (!result.markError.isEmpty()) zui::messageBox(parent, result.markError, {}, MB_OK | MB_ICONERROR);
}
