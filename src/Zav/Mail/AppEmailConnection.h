#pragma once
// The program's one e-mail connection of the monitoring station, shared by
// the message display, the e-mail viewer and the hit lists' mail sends. It
// is set up on first use; one that cannot be used is not kept, so a later
// try starts afresh (after the user completed the settings, say).
//
// Whoever uses it on a worker holds a share, so it outlives every send
// under way; the program's end lets go of its own share once the workers
// have ended.
#include "Mail/DlgNevoEMailSettings.h"
#include "Mail/ZavEmailConnection.h"

#include <functional>
#include <memory>

// The connection, set up first when create is set; null without a usable one.
// ask: settings that name no usable way to mail are first asked for over
// parent (a user's command on the user-interface thread, never a worker).
std::shared_ptr<CZavEmailConnection> AppEmailConnection(bool create, bool ask = false, QWidget* parent = nullptr);
// Tests put their own (not owned); null returns to the program's.
void SetAppEmailConnection(CZavEmailConnection* connection);

// The connection for a user's command on the user-interface thread: settings
// that name no usable way to mail are first asked for (AskMailSettings).
// Cancelled: the user cancelled the question, which has told so already.
// Incomplete: still no usable way after it (OK with the account incomplete),
// which a command that fails by it tells as its own failure. Complete comes
// with the connection.
struct AskedEmailConnection {
  std::shared_ptr<CZavEmailConnection> connection;
  MailSettingsAnswer answer = MailSettingsAnswer::Incomplete;
};
AskedEmailConnection AskAppEmailConnection(QWidget* parent);

// Runs mail work (a send or a fetch that may wait long on a mail server) on
// the application's search threads: logout and the program's end first
// stop every transfer of the connection, then wait for them. Outside the
// application the work runs on a thread of its own. False when no thread
// could start (the work is then dropped unrun).
bool RunMailWork(std::function<void()> work);
