#pragma once
// The storage folder manager over the user's folders: its services over the
// document's tabs and the connection (the dialog itself is shared with the
// monitoring station's folders).
#include "Dialogs/AblageManagerDlg.h"

#include <QString>

#include <functional>

class QWidget;
class CZavDoc;
struct IZavConnection;

// The services of the user's folders over the document's tabs and the
// connection: renames and deletions go to the server on a worker, and their
// answers come back to the dialog (the tabs follow only then). Without a
// connection given, the application's; without a worker, the search threads.
using AblageWorker = std::function<bool(std::function<void()>)>;

// How a folder change on the server ended: a refusal the connection has
// shown already leaves the text empty; any other one says why.
struct FolderChangeOutcome {
  bool succeeded = false;
  QString refusal;
};
// Runs on the worker: the change, with its failure caught.
FolderChangeOutcome RunFolderChange(const std::function<void()>& onServer);
// Runs on the worker: makes the folder (deleting the one it replaces first); throws when refused.
void MakeAblageOnServer(IZavConnection* connection, const QString& name, const QString& costCentre, bool replaces);
// Names the recipients of a folder's send into the record; false when cancelled
// (unset: the folder-send dialog).
using AblageRecipientsAsk = std::function<bool(class CSendData& record)>;
AblageManagerServices UserAblageServices(CZavDoc& doc, QWidget* parent, IZavConnection* connection = nullptr,
                                         AblageWorker runWorker = {}, AblageRecipientsAsk askRecipients = {});
