/*
 * Hands a mail to xdg-email as a list of separate arguments. ComposeInDesktopMailer first reduces
 * the mail to what that program can take, moving HTML and overlong bodies into private files, and
 * then lets DesktopComposerArguments check the addresses and build the list. The start function
 * runs last, so a failed file or a refused address starts nothing.
 */
#include "Mail/DesktopMailComposer.h"

#include "Mail/MailForward.h"
#include "Mail/MailHeaders.h"
#include "Mail/PrivateFile.h"
#include "Output/HitsHtmlPage.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
const QString kComposer = QStringLiteral("xdg-email");
} // namespace

// On false, arguments holds an unfinished list that must not be used; error is written only then.
bool DesktopComposerArguments(const OutgoingMail& mail, QStringList& arguments, QString& error) {
  arguments = {QStringLiteral("--utf8"), QStringLiteral("--subject"), SanitizeHeaderValue(mail.subject)};
  if (!mail.body.isEmpty()) arguments << QStringLiteral("--body") << mail.body;
  for (const QString& file : mail.attachmentPaths) arguments << QStringLiteral("--attach") << file;
  // An empty option marks the main recipients, which take no option name of their own; the first
  // address that is not plain ends the whole list.
  auto addresses = [&](const QStringList& list, const QString& option) {
    for (const QString& address : list) {
      if (!IsPlainMailAddress(address)) {
        error = QStringLiteral("not a plain mail address: %1").arg(SanitizeHeaderValue(address));
        return false;
      }
      // A recipient as a mailto address, so that it never reads as an option.
      if (option.isEmpty()) arguments << QStringLiteral("mailto:") + address;
      else arguments << option << address;
    }
    return true;
  };
  if (!addresses(mail.cc, QStringLiteral("--cc")) || !addresses(mail.bcc, QStringLiteral("--bcc"))) return false;
  if (!addresses(mail.to, QString())) return false;
  if (mail.to.isEmpty()) arguments << QStringLiteral("mailto:"); // the user fills in the recipient
  return true;
}

bool ComposeInDesktopMailer(OutgoingMail mail, QString* error, const ComposerStart& start) {
  QString why;
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  if (mail.html) {
    // The mail program takes a plain body only: the HTML goes as an
    // attached page, first, keeping only what a reader draws (no script, no
    // active content), and its text as the body.
    const QString page = WritePrivateFile(
        QStringLiteral("Meldung.html"),
        (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") +
         SafeHtmlMarkup(mail.body) + QStringLiteral("</body></html>"))
            .toUtf8());
    if (page.isEmpty()) return fail(QStringLiteral("the mail's page could not be written"));
    mail.attachmentPaths.prepend(page);
    // Must follow the building of the page, which still needs the markup that is replaced here.
    mail.body = mail.plainAlternative.isEmpty() ? HtmlBodyText(mail.body) : mail.plainAlternative;
    mail.html = false;
  }
  QString bodyFile;
  // Checked after the HTML step, so it measures the text that would really be passed. The size
  // counts UTF-16 units: 2000 still go as an argument, 2001 go to a file.
  if (mail.body.size() > kMaxComposerBodyArgument) {
    bodyFile = WritePrivateFile(QStringLiteral("Meldung.txt"), mail.body.toUtf8());
    if (bodyFile.isEmpty()) return fail(QStringLiteral("the body could not be written to a file"));
    // For a long HTML mail the order becomes Meldung.txt, Meldung.html, then the caller's files.
    mail.attachmentPaths.prepend(bodyFile);
    // An empty body makes DesktopComposerArguments leave out --body.
    mail.body.clear();
  }
  QStringList arguments;
  if (!DesktopComposerArguments(mail, arguments, why)) return fail(why);
  // True from startDetached means only that the process started, not that the user sent the mail
  // or that a mail window opened.
  const bool started = start ? start(arguments) : QProcess::startDetached(kComposer, arguments);
  if (!started) return fail(QStringLiteral("the mail program could not be started"));
  return true;
}

bool DesktopMailerAvailable() { return !QStandardPaths::findExecutable(kComposer).isEmpty(); }
