#pragma once
// The recipient directory's source over the middleware: the connection's
// recipient users and stations and the monitoring connection's editorial
// folder tree. A failed call throws _com_error.
#include "Send/RecipientDirectory.h"

#include "platform/com/Com.h"

#include <functional>
#include <memory>

struct IZavConnection;
struct IZavNevoConnection;

// Without a connection every read throws _com_error(E_POINTER). The
// monitoring connection may be null: the folder tree is then empty. The
// regional recipients are those the monitoring station keeps, while it runs
// (none without the function).
using RegionalRecipientsFn = std::function<std::vector<std::pair<QString, QString>>()>;
std::unique_ptr<IRecipientSource> MakeConnectionRecipientSource(IZavConnection* connection,
                                                                IZavNevoConnection* monitoring = nullptr,
                                                                RegionalRecipientsFn regional = {});

// Sends a storage folder to each user of the record's target 1; the first
// failing call throws.
class CSendData;
void SendAblageToRecipients(IZavConnection* connection, const QString& folder, const CSendData& record);
