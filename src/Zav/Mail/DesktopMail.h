#pragma once
// New mails of the program's commands, opened in the desktop's mail program
// for the user to finish and send: the hit list's mail of hits, a picture
// sent from the full view, a shown message's mail and the support mail.
// The mail program takes a plain body only, so an HTML text goes as an
// attached page instead of the body.
#include "Mail/DesktopMailComposer.h"

#include <QString>
#include <QStringList>

// A text beginning with "<" is HTML ("x<y" is plain); each path becomes an
// attachment under its own file name. False, with the reason, when the mail
// could not be handed to the mail program. start: as for ComposeInDesktopMailer.
bool CreateMail(const QString& text, const QString& subject, const QStringList& attachmentPaths,
                QString* error = nullptr, const ComposerStart& start = {});
// A plain text and no attachments.
bool CreateSimpleMail(const QString& text, const QString& subject, QString* error = nullptr,
                      const ComposerStart& start = {});
// A plain text to one recipient, a plain mail address (anything else is
// refused, never handed on); the files given are attached.
bool CreateMailTo(const QString& text, const QString& subject, const QString& recipient,
                  const QStringList& attachmentPaths = {}, QString* error = nullptr, const ComposerStart& start = {});
