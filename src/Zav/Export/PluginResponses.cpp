#include "Export/PluginResponses.h"

#include "Export/BstrText.h"
#include "Export/ExportStrings.h"
#include "Export/PluginRecords.h"
#include "Output/OutputServices.h"
#include "Output/TripString.h"
#include "app/helpers/AttachmentSave.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/Strings.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

using exporttext::Bstr;
using exporttext::Text;

QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// The hit's format for the request's format name, and the one the response names (0: none).
struct TextFormat {
  bool set = false;
  MeldungsFormat hitFormat{};
  uint32_t responseFormat = 0;
};
TextFormat TextFormatOf(const QString& name, bool tavexCustom) {
  if (name == u"VOLLFORMAT") return {true, VollFormat, 1};
  if (name == u"VOLLTEXTSTRUC" || name == u"VOLLTEXTSTRUCT") return {true, StructVoll, 4};
  if (name == u"TAVEX") return {true, tavexCustom ? TavexCustom : Tavex, 6};
  return {};
}

QString PlainText(const QString& text) {
  CTripString parsed;
  parsed.Parse(CString(text.toStdU16String()), nullptr);
  return QString::fromStdU16String(parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS).str());
}

// Writes a new file (never an existing one, never through a link); false
// with the reason. A name already taken (the same key twice within a second)
// gets a number before its extension; path is the name written.
bool WriteNewFile(QString& path, const QByteArray& bytes, QString& reason) {
  const qsizetype dot = path.lastIndexOf(u'.');
  const QString stem = path.left(dot), extension = path.mid(dot);
  int fd = -1;
  for (int n = 1; fd < 0 && n <= 100; ++n) {
    if (n > 1) path = stem + u'-' + QString::number(n) + extension;
    fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return reason = QString::fromLocal8Bit(::strerror(errno)), false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = QString::fromLocal8Bit(::strerror(errno));
      ::close(fd);
      ::unlink(QFile::encodeName(path).constData());
      return false;
    }
    done += n;
  }
  return ::close(fd) == 0 || (reason = QString::fromLocal8Bit(::strerror(errno)), false);
}

QString WriteFailure(const QString& path, const QString& reason) {
  return zui::loadString(exportstrings::kPluginFileFailed).replace(u"%s"_qs, path) + u"\n\n"_qs + reason;
}

bool FolderUsable(const QString& folder) {
  const QFileInfo info(folder);
  return info.isAbsolute() && info.isDir() && !info.isSymLink();
}

class CResponder {
 public:
  CResponder(const std::vector<CComPtr<IZavTreffer>>& hits, const PluginResponseSettings& settings,
             CPluginRecords& records, PluginResponseBatch& batch)
      : m_hits(hits), m_settings(settings), m_records(records), m_batch(batch) {}

  // False when the batch failed (its message set).
  bool Answer(const ZavExportRequest& request, ZavExportResponse& response) {
    IZavTreffer* hit = m_hits[request.article].p;
    if (!hit) return true;
    response.article = request.article;
    const QString folder = RequestFolder(Utf8(request.folder));
    if (request.attachment == 0) return AnswerText(hit, request, folder, response);
    return AnswerAttachment(hit, request, folder, response);
  }

 private:
  bool AnswerText(IZavTreffer* hit, const ZavExportRequest& request, const QString& folder,
                  ZavExportResponse& response) {
    const TextFormat format = TextFormatOf(Utf8(request.format), m_settings.tavexCustom);
    // The text is read in the asked format without switching the hit's own:
    // this runs on a worker while the windows may show the same hit.
    CComBSTR text;
    LONG meta = 1;
    if (format.set && FAILED(hit->get_m_MetaText(&meta))) meta = 1;
    if (FAILED(format.set ? hit->GetTextInFormat(format.hitFormat, meta, &text) : hit->get_m_Text(&text))) return true;
    if (text.view().empty()) return true;
    response.textFormat = format.responseFormat;
    const QString plain = PlainText(Text(text));
    response.value = m_records.Keep({});
    if (request.inlineText) {
      response.text = m_records.Keep(plain);
      response.isText = 1;
      response.written = 1;
      return true;
    }
    const QString path = folder + u'/' + SafeFileNamePart(KeyOf(hit)) + m_settings.stamp + u".txt"_qs;
    return WriteAnswer(path, folder, plain.toUtf8(), response);
  }

  bool AnswerAttachment(IZavTreffer* hit, const ZavExportRequest& request, const QString& folder,
                        ZavExportResponse& response) {
    const QString format = Utf8(request.format);
    CComPtr<IZavAnhang> attachment;
    LONG count = 0;
    if (FAILED(hit->get_m_NrOfAttachments(&count)) || static_cast<LONG>(request.attachment) > count ||
        FAILED(hit->get_m_Attachment(static_cast<LONG>(request.attachment) - 1, &attachment)) || !attachment) {
      m_batch.failure = WriteFailure(folder, zui::loadString(exportstrings::kPluginNoAttachment));
      return false;
    }
    CComBSTR extension;
    QString ext = SUCCEEDED(attachment->get_m_FileExtension(Bstr(format), &extension)) ? Text(extension) : QString();
    if (ext.isEmpty()) ext = DefaultExtensionOf(format);
    const QString path = folder + u'/' + SafeFileNamePart(KeyOf(hit)) + m_settings.stamp + SafeFileNamePart(format) +
                         QString::number(request.attachment) + u'.' + SafeFileNamePart(ext);
    QByteArray bytes;
    const bool saved = SaveAttachmentThrough(attachment, CString(format.toStdU16String()),
                                             [&bytes](const void* data, std::size_t size) {
                                               bytes.append(static_cast<const char*>(data),
                                                            static_cast<qsizetype>(size));
                                               return true;
                                             });
    if (!saved) m_batch.warnings << zui::loadString(exportstrings::kPluginAttachmentNotSaved);
    const QString valueFormat = Utf8(request.valueFormat);
    CComBSTR value;
    if (!valueFormat.isEmpty()) attachment->get_m_Wert(Bstr(valueFormat), &value);
    response.value = m_records.Keep(Text(value));
    if (!WriteAnswer(path, folder, bytes, response)) return false;
    if (!saved) response.written = 0; // the file is there, but not what was asked for
    return true;
  }

  bool WriteAnswer(QString path, const QString& folder, const QByteArray& bytes, ZavExportResponse& response) {
    QString reason;
    // A batch names one folder for most of its requests: it is looked at once.
    if (folder != m_usableFolder && FolderUsable(folder)) m_usableFolder = folder;
    if (folder != m_usableFolder) reason = zui::loadString(exportstrings::kPluginNoFolder);
    else if (WriteNewFile(path, bytes, reason)) {
      m_batch.written << path;
      response.text = m_records.Keep(path);
      response.isText = 0;
      response.written = 1;
      return true;
    }
    m_batch.failure = WriteFailure(path, reason);
    return false;
  }

  static QString KeyOf(IZavTreffer* hit) {
    CComBSTR key;
    return SUCCEEDED(hit->get_m_MeldungsKey(&key)) ? Text(key) : QString();
  }

  const std::vector<CComPtr<IZavTreffer>>& m_hits;
  const PluginResponseSettings& m_settings;
  CPluginRecords& m_records;
  PluginResponseBatch& m_batch;
  QString m_usableFolder; // the last folder found usable in this batch
};

} // namespace

QString DefaultExtensionOf(const QString& format) {
  if (format == u"RMINP" || format == u"SNAPS" || format == u"VOLLB") return QStringLiteral("jpg");
  if (format == u"GRAPH") return QStringLiteral("fh8");
  if (format == u"ALOW") return QStringLiteral("mp3");
  if (format == u"AMID") return QStringLiteral("mp2");
  if (format == u"AHIGH") return QStringLiteral("mus");
  if (format == u"DALET") return QStringLiteral("snd");
  return format;
}

QString SafeFileNamePart(const QString& text) {
  QString safe;
  safe.reserve(text.size());
  for (const QChar c : text) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                    c == u'_';
    safe += ok ? c : u'_';
  }
  return safe;
}

QString RequestFolder(const QString& folder) {
  qsizetype end = folder.size();
  while (end > 1 && (folder[end - 1] == u'/' || folder[end - 1] == u'\\')) --end;
  return folder.left(end);
}

PluginResponseBatch AnswerRequests(const std::vector<CComPtr<IZavTreffer>>& hits, const ZavExportRequest* requests,
                                   uint32_t count, const PluginResponseSettings& settings, CPluginRecords& records,
                                   IOutputProgress* progress, const std::atomic_bool& stop) {
  PluginResponseBatch batch;
  const auto cancel = [&batch] {
    for (const QString& path : batch.written) QFile::remove(path);
    batch.written.clear();
    batch.outcome = ResponseOutcome::Cancelled;
  };
  // A plug-in that asks for more than any list of hits could need is not answered.
  constexpr uint32_t kMaxRequests = 100000;
  if (count > kMaxRequests) {
    batch.outcome = ResponseOutcome::Failed;
    batch.failure = zui::loadString(exportstrings::kPluginFailed);
    return batch;
  }
  batch.responses.assign(requests ? count : 0, ZavExportResponse{});
  CResponder responder(hits, settings, records, batch);
  for (uint32_t i = 0; i < batch.responses.size(); ++i) {
    if (stop.load()) {
      cancel();
      return batch;
    }
    const ZavExportRequest& request = requests[i];
    if (request.article >= hits.size()) continue; // left all zero
    if (!responder.Answer(request, batch.responses[i])) {
      // Failed under a stop (the sign-out ends the connection first): nobody
      // hears of the failure, so the batch's files go as after a Cancel.
      if (stop.load()) cancel();
      else batch.outcome = ResponseOutcome::Failed;
      return batch;
    }
    if (progress) {
      if (progress->IsCancelled()) {
        cancel();
        return batch;
      }
      progress->SetTextAndPosition(zui::loadString(exportstrings::kPluginStep2).replace(u"%d"_qs,
                                                                                        QString::number(hits.size())),
                                   static_cast<int>(100.0 / batch.responses.size() * i));
    }
  }
  // A stop during the last request: the batch is not handed over either.
  if (stop.load()) cancel();
  return batch;
}
