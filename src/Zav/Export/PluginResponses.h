#pragma once
// The answers to one batch of the export plug-in's requests: a hit's text,
// inline or as a file, or one of its attachments as a file. Files go into
// the folder the request names, which must exist; their names are made of
// safe characters and created new, never over an existing file. A cancel
// removes every file this batch wrote.
#include "Export/ExportPluginAbi.h"
#include "platform/com/ComPtr.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

class CPluginRecords;
class IOutputProgress;
struct IZavTreffer;

enum class ResponseOutcome { Done = 0, Failed = 2, Cancelled = 4 };

// The file extension of an attachment format when the attachment names none.
QString DefaultExtensionOf(const QString& format);
// A message key as part of a file name: letters, digits, '-' and '_' only.
QString SafeFileNamePart(const QString& text);
// The request's folder without its trailing separators (either slash).
QString RequestFolder(const QString& folder);

struct PluginResponseBatch {
  ResponseOutcome outcome = ResponseOutcome::Done;
  std::vector<ZavExportResponse> responses; // one per request, in request order
  QString failure;                          // the message of a failed batch
  QStringList warnings;                     // attachments that could not be saved
  QStringList written;                      // the files of this batch (none after a cancel)
};

struct PluginResponseSettings {
  bool tavexCustom = false; // the text format the TAVEX requests get
  QString stamp;            // "_yyyyMMddHHmmss", the same for every file of the batch
};

// Answers the requests for the hits; the texts of the responses are kept in
// records. stop is read before each request and once after the last (a
// progress may be absent, stop never is): a stopped batch is a cancelled one.
PluginResponseBatch AnswerRequests(const std::vector<CComPtr<IZavTreffer>>& hits, const ZavExportRequest* requests,
                                   uint32_t count, const PluginResponseSettings& settings, CPluginRecords& records,
                                   IOutputProgress* progress, const std::atomic_bool& stop);
