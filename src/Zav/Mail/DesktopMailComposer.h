#pragma once
// New mails the user finishes and sends in the desktop's mail program
// (xdg-email): the program's counterpart of handing a mail to the mail
// program of the workstation. Every value is an argument of its own and no
// shell runs, so no text of a mail is ever read as a command or an option;
// a body too long for a command line goes as an attached private file, and
// an HTML body as an attached page with its text as the body.
#include "Mail/MimeMessage.h"

#include <QString>
#include <QStringList>

#include <functional>

// Bodies longer than this go to the mail program as an attached file.
constexpr int kMaxComposerBodyArgument = 2000;

// The arguments of xdg-email; false with the reason when an address is not a plain one.
bool DesktopComposerArguments(const OutgoingMail& mail, QStringList& arguments, QString& error);

// Starts the desktop's mail program with the mail; false with the reason
// when the mail cannot be handed over. start: how the program is started
// (tests record it); by default xdg-email, detached.
using ComposerStart = std::function<bool(const QStringList& arguments)>;
bool ComposeInDesktopMailer(OutgoingMail mail, QString* error = nullptr, const ComposerStart& start = {});

// Whether the desktop's mail program can be started at all.
bool DesktopMailerAvailable();
