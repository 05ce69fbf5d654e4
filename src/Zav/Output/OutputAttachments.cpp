// Attachment file names made from the fields of their hit, and the saving of
// the attachments beside a saved message. Whatever the server says (titles,
// format codes, extensions) is made a plain name: no file leaves the folder
// it is saved into, and an existing file is replaced only where the
// overwrite rule allows it.
#include "Output/OutputText.h"
#include "Output/FileNameRules.h"
#include "Output/OutputHit.h"
#include "Output/OutputRun.h"
#include "Output/OutputServices.h"
#include "Output/OutputTarget.h"
#include "Output/TripString.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr UINT IDS_SAVE_ATTACHMENT = 412;
constexpr UINT IDS_SAVE_ATTACHMENT_QUESTION = 643;
constexpr UINT IDS_PATH_TOO_LONG = 690;
constexpr int kMaxPath = 260;

// Indexed by a file field's part number, so the order must match the cases in MakeExportFileName.
// The last one is not reached there: the format's rule is applied in FormatAttachmentName.
constexpr const char16_t* kLengthRuleElements[7] = {u"Meldungstitel", u"NameDerVolltextdatei", u"Quelle", u"Datum",
                                                    u"Uhrzeit",       u"Meldungsnummer",       u"Format"};

// An empty folder gives the bare name and not "/name", which would point to the root.
CString Folded(const CString& folder, const CString& name) {
  if (folder.IsEmpty()) return name;
  return folder.str().ends_with(u'/') ? folder + name : folder + u"/" + name;
}

// An extension is letters and digits only.
CString SafeExtension(const CString& extension) {
  // "tar.gz" becomes "targz" and "../x" becomes "x". Nothing may be left, and callers then give
  // the attachment up.
  std::u16string safe;
  for (char16_t c : extension.str())
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) safe += c;
  return CString(safe);
}

// A name that stays in its folder and in sight: no separators, no leading dot.
CString SafeName(CString name) {
  name.Remove(u'/');
  name.Remove(u'\0');
  name.TrimLeft(u'.');
  name.TrimLeft();
  // A name made up of dots and slashes alone has nothing left here; the stem is never empty.
  if (name.IsEmpty()) name = u"Anhang";
  return name;
}

// Whether the program can read pictures of the format an extension names.
bool IsReadablePictureExtension(const CString& extension) {
  const QByteArray name = QString::fromStdU16String(extension.str()).toLower().toLatin1();
  return !name.isEmpty() && QImageReader::supportedImageFormats().contains(name);
}

// Pictures are looked at before they are written: a picture's bytes may be
// of another format than the server names, or no picture at all.
bool IsPictureSave(IOutputAttachment& attachment, const CString& extension) {
  const CString type = attachment.Typ();
  return type == u"BILD" || type == u"GRAFIK" || IsReadablePictureExtension(extension);
}

// Brings the two spellings of a format together, so that a file named "jpeg" with JPEG bytes is
// not taken for a mismatch.
CString Normalised(const QByteArray& format) {
  if (format == "jpeg") return u"jpg";
  if (format == "tiff") return u"tif";
  return CString(QString::fromLatin1(format).toStdU16String());
}

// The extension a picture is saved under: the named one when the bytes are of
// that format or of none the program knows (and it cannot tell), that of the
// format the bytes are of, else none (empty bytes, or bytes that are no
// picture of the format the name says).
std::optional<CString> SavedPictureExtension(const QByteArray& bytes, const CString& extension) {
  if (bytes.isEmpty()) return std::nullopt;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
  // Bytes no reader recognises are refused under an extension the readers know, such as "png",
  // since they should have been recognised. Under an unknown extension there is nothing to judge
  // by, and the name stands.
  if (format.isEmpty()) return IsReadablePictureExtension(extension) ? std::nullopt : std::optional<CString>(extension);
  const CString named = Normalised(QString::fromStdU16String(extension.str()).toLower().toLatin1());
  const CString real = Normalised(format);
  // JPEG bytes named "png" are saved as "jpg"; a matching name keeps its own spelling.
  return named == real ? extension : real;
}

// The picture named in the run's report: its message's title and its file.
CString PictureLabel(IOutputHit& hit, const CString& fileName) {
  CTripString title;
  title.Parse(hit.Titel(), nullptr);
  CString text = title.ToPlainText(0);
  text.Trim();
  return text.IsEmpty() ? fileName : text + u" (" + fileName + u")";
}

// Writes to a file descriptor; a stop flag set meanwhile fails the next
// write, so that a download under way ends at its next bytes.
class CDescriptorFile : public QIODevice {
 public:
  // Takes over the descriptor and closes it at the latest in the destructor. Unbuffered, so that
  // an error or a stop shows in the write it belongs to and not later.
  CDescriptorFile(int fd, const std::atomic<bool>* stop = nullptr) : m_fd(fd), m_stop(stop) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  ~CDescriptorFile() override {
    if (m_fd >= 0) ::close(m_fd);
  }
  // Some write errors are reported by close alone, so a save must check this result before it
  // counts as done. The descriptor is forgotten even on failure: the destructor must not close a
  // number that may be in use again. An earlier write error is kept.
  bool CloseFile() {
    const bool ok = m_fd < 0 || ::close(m_fd) == 0;
    if (!ok && !m_error) m_error = errno;
    m_fd = -1;
    return ok;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (m_stop && m_stop->load(std::memory_order_acquire)) {
      m_error = ECANCELED;
      return -1;
    }
    qint64 done = 0;
    while (done < size) {
      const ssize_t n = ::write(m_fd, data + done, static_cast<std::size_t>(size - done));
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        m_error = errno ? errno : ENOSPC;
        // After a partial write the count is returned instead of -1; callers compare it with the
        // size, and m_error holds the reason.
        return done > 0 ? done : -1;
      }
      done += n;
    }
    return done;
  }

 public:
  // An errno value for the caller's report, 0 while nothing has failed.
  int m_error = 0;

 private:
  int m_fd;
  const std::atomic<bool>* m_stop;
};

// warn says that this format may raise the attachment's question; AsksWarning makes the final
// decision.
struct FormatToSave {
  CString format;
  bool warn;
};

// The order comes from the user's options, not from what the server lists. Warning, fetching and
// saving all walk this list, so they must be given the same options for their keys to meet. An
// empty list means that nothing is saved and is no error.
std::vector<FormatToSave> FormatsToSave(IOutputAttachment& attachment, const COutputOptions& options) {
  const std::vector<CString> offered = SplitAttachmentFormats(attachment.Formats());
  auto isOffered = [&](const CString& f) { return std::find(offered.begin(), offered.end(), f) != offered.end(); };
  const bool entitled = attachment.Vollberechtigung();
  const CString type = attachment.Typ();
  std::vector<FormatToSave> formats;
  // A format is listed once, with the warn flag it was first added with.
  auto add = [&](const CString& format, bool warn) {
    for (const FormatToSave& f : formats)
      if (f.format == format) return;
    formats.push_back({format, warn});
  };
  if (type == u"BILD" || type == u"GRAFIK" || type == u"pdf") {
    for (const CString& f : options.ImageKinds) {
      if (isOffered(f)) {
        // Without full entitlement RMINP is the one picture format left.
        if (entitled || f == u"RMINP") add(f, f == u"VOLLB" || f == u"AI" || f == u"GRAPH");
      } else if (f == u"VOLLB" && isOffered(u"SNAPS") && entitled) {
        // Stands in for a wanted VOLLB that is not offered: options naming VOLLB and a server
        // offering SNAPS give SNAPS, with the warning.
        add(u"SNAPS", true);
      }
    }
    if (type == u"pdf" && entitled)
      for (const CString& f : options.AttachmentKinds)
        if (isOffered(f)) {
          // A pdf takes the first offered attachment kind and no more, in addition to its picture
          // formats.
          add(f, true);
          break;
        }
  } else if (type == u"AUDIO") {
    // ALOW needs neither entitlement nor warning; other audio formats need both the entitlement
    // and the warn flag.
    for (const CString& f : options.AudioKinds)
      if (isOffered(f) && (entitled || f == u"ALOW")) add(f, f != u"ALOW");
  } else if (type == u"VIDEO") {
    for (const CString& f : options.AttachmentKinds)
      if (isOffered(f) && (entitled || f == u"RMINP")) add(f, true);
  } else if (entitled) {
    // For the remaining types there is no format that does without the entitlement.
    for (const CString& f : options.AttachmentKinds)
      if (isOffered(f)) add(f, true);
  }
  return formats;
}

bool AsksWarning(const FormatToSave& item, IOutputAttachment& attachment) {
  return item.warn && attachment.Warnen() && OutputServices().AttachmentWarn();
}

// A fetched file put where the save names it: replacing a file there only
// when the overwrite rule allows it.
int PutInPlace(const QString& from, const CString& to, bool overwrite) {
  const std::string source = from.toStdString(), target = to.ToUtf8();
  if (overwrite) return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
  // The check and the rename are one step, so a file that appears at the last moment is kept and
  // EEXIST is returned.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two codes mean that the no-replace rename is not available; other errors are final. The
  // link below also refuses an existing name.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename: a second name, then the hidden one goes.
  if (::link(source.c_str(), target.c_str()) != 0) return errno;
  ::unlink(source.c_str());
  return 0;
}

} // namespace

// Removes the downloads that were not put in place. SaveAttachment clears the file name of one it
// has moved, which is what keeps the saved file from being deleted here.
CFetchedAttachments::~CFetchedAttachments() {
  for (auto& [key, format] : formats)
    if (!format.file.isEmpty()) ::unlink(format.file.toStdString().c_str());
}

void AskAttachmentWarnings(IOutputHit& hit, const COutputOptions& options, std::set<CFetchedAttachments::Key>& declined) {
  int place = 0;
  for (const std::shared_ptr<IOutputAttachment>& attachment : hit.Attachments()) {
    // Empty places are counted too. FetchHitAttachments and SaveHitAttachments number in the same
    // way, as the number is half of the key they share.
    const int index = place++;
    if (!attachment) continue;
    for (const FormatToSave& item : FormatsToSave(*attachment, options)) {
      if (SafeExtension(attachment->FileExtension(item.format)).IsEmpty()) break;
      if (!AsksWarning(item, *attachment)) continue;
      const QString question = QString::fromStdU16String(attachment->WarnText().str()) + QStringLiteral("\n\n") +
                               zui::loadString(IDS_SAVE_ATTACHMENT_QUESTION);
      if (zui::messageBox(nullptr, question, {}, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // A no ends the questions for this attachment, because fetching and saving both stop at
        // the declined format and do not reach the later ones.
        declined.insert({index, item.format.str()});
        break;
      }
      attachment->SetWarnen(false);
    }
  }
}

// Shows no dialog and reports no error itself: what happened to each format is left in its entry,
// for SaveAttachment to act on later. The questions must have been asked before, with the answers
// in declined.
std::unique_ptr<CFetchedAttachments> FetchHitAttachments(IOutputHit& hit, const COutputOptions& options,
                                                         const CString& folder,
                                                         const std::set<CFetchedAttachments::Key>& declined,
                                                         const std::atomic<bool>& stop) {
  auto fetched = std::make_unique<CFetchedAttachments>();
  int place = 0;
  for (const std::shared_ptr<IOutputAttachment>& attachment : hit.Attachments()) {
    const int index = place++;
    if (!attachment) continue;
    for (const FormatToSave& item : FormatsToSave(*attachment, options)) {
      const CFetchedAttachments::Key key{index, item.format.str()};
      // The entry is made before anything can go wrong, because SaveAttachment reports a format
      // without one as cancelled.
      CFetchedAttachments::Format& entry = fetched->formats[key];
      if (declined.count(key)) {
        entry.declined = true;
        break;
      }
      CString extension = SafeExtension(attachment->FileExtension(item.format));
      if (extension.IsEmpty()) break; // the save declines the attachment here
      if (stop.load(std::memory_order_acquire)) {
        entry.error = ECANCELED;
        // The formats still to come get the same mark, so that each of them has its entry.
        continue;
      }
      // Hidden beside the file it becomes, so that putting it there is a rename.
      std::string name = Folded(folder, u".zav-download-XXXXXX").ToUtf8();
      // mkostemp replaces the six X in name and creates the file in the same step, so no two
      // downloads share one. From here on, each way out must either remove the file or record it
      // in the entry.
      const int fd = ::mkostemp(name.data(), O_CLOEXEC);
      if (fd < 0) {
        entry.error = errno;
        continue;
      }
      CDescriptorFile file(fd, &stop);
      bool ok = true;
      // A picture is collected in memory first, since its bytes decide the extension and whether
      // there is a file at all; other attachments stream straight to disk.
      if (IsPictureSave(*attachment, extension)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ok = attachment->Save(item.format, buffer);
        const std::optional<CString> real = ok ? SavedPictureExtension(buffer.data(), extension) : std::nullopt;
        if (ok && !real) {
          entry.notAPicture = true;
          ::unlink(name.c_str());
          continue;
        }
        if (ok) {
          // The bytes may call for another extension than the server's, and SaveAttachment takes
          // this one for the final name.
          entry.extension = *real;
          ok = file.write(buffer.data()) == buffer.data().size();
        }
      } else {
        ok = attachment->Save(item.format, file);
      }
      const bool closed = file.CloseFile();
      // A stop that comes after the last byte still discards the file, so a cancelled run leaves
      // no finished download behind.
      if (!ok || !closed || stop.load(std::memory_order_acquire)) {
        // A stop outranks the write error it caused; EIO is for a Save that failed without a write
        // error.
        entry.error = stop.load() ? ECANCELED : (file.m_error ? file.m_error : EIO);
        ::unlink(name.c_str()); // no half-fetched attachment stays
        continue;
      }
      // Set last, as a non-empty file name is the sign of a complete download.
      entry.file = QString::fromStdString(name);
    }
  }
  return fetched;
}

// Joins the chosen fields in the order of the options, for example "Title - Source - 05.03.24". It
// also sets m_formatPartRequested, which FormatAttachmentName reads, so it has to run first for
// the same attachment.
CString COutputTarget::MakeExportFileName(const CString& basePath, IOutputHit* hit) {
  if (!hit) return {};
  const CFileNameRules rules = CFileNameRules::Load();
  m_formatPartRequested = 0;
  CString name;
  for (const COutputFileField& field : m_options.FileFields) {
    if (!field.selected) continue;
    CString text;
    const std::optional<OutputTime> time = field.part == 3 || field.part == 4 ? hit->Time() : std::nullopt;
    switch (field.part) {
      case 0: {
        CTripString title;
        title.Parse(hit->Titel(), nullptr);
        text = TransformFileName(title.ToPlainText(0));
        // A limit of zero or less empties the title, which is then left out like any other empty
        // field.
        if (text.GetLength() > m_options.AttTitleLength) text = text.Left(std::max(0, m_options.AttTitleLength));
        break;
      }
      case 1: text = basePath.Mid(basePath.ReverseFind(u'/') + 1); break;
      case 2: text = hit->SourceName(); break;
      case 3:
        // Day 5, month 3, year 2024 gives "05.03.24". An unknown month drops the whole field.
        if (time && time->month >= 0) text = CString::Formatted(u"%02d.%02d.%02d", time->day, time->month, time->year % 100);
        break;
      case 4:
        if (time && time->minute >= 0) text = CString::Formatted(u"%02d.%02d", time->hour, time->minute);
        break;
      case 5: text = hit->Meldungsnummer(); break;
      // The format differs from file to file of one attachment, so it is noted here and added as a
      // placeholder at the end, wherever it stands among the fields.
      case 6: m_formatPartRequested = 1; continue;
      default: continue;
    }
    if (field.part >= 0 && field.part < 7) rules.ApplyLengthRule(text, kLengthRuleElements[field.part]);
    // Skipped before the separator is added, so a missing field leaves no doubled " - ".
    if (text.IsEmpty()) continue;
    if (!name.IsEmpty()) name += u" - ";
    name += text;
  }
  // The percent sign is among the characters dropped, so a title holding "%s" cannot pass for the
  // placeholder. That is why the placeholder is added after this step. Slashes go as well.
  std::u16string kept;
  for (char16_t c : name.str())
    if (QChar(c).isLetterOrNumber() || std::u16string_view(u" ._-)(,=").find(c) != std::u16string_view::npos) kept += c;
  name = CString(kept);
  if (name.IsEmpty()) name = u"Anhang";
  if (m_formatPartRequested) name += u" - %s";
  return name;
}

CString COutputTarget::FormatAttachmentName(const CString& pattern, const CString& formatCode) const {
  if (!m_formatPartRequested) return pattern;
  const int id = FormatCodeToStringId(formatCode);
  // A code without a string of its own appears in the name as it is.
  CString display = id ? zui::loadCString(static_cast<UINT>(id)) : formatCode;
  CFileNameRules::Load().ApplyLengthRule(display, u"Format");
  CString name = pattern;
  name.Replace(u"%s", display.str());
  return name;
}

// Numbers are always put to the stem and do not pile up: with "Foto.jpg" taken, "Foto(2)" is tried
// and then "Foto(3)".
CString COutputTarget::MakeUniqueAttachmentName(const CString& name, const CString& extension, const CString& folder) {
  const CString stem = name;
  CString unique = stem + u"." + extension;
  int counter = 2;
  if (CRegistry::GetPrivateProfileLong(u"USERTYPE", u"ATTACHMENT_OVERWRITE", 0) != 0) {
    // Files on disk may be replaced, but one run never writes one name twice.
    auto written = [&] { return std::find(m_writtenFiles.begin(), m_writtenFiles.end(), unique) != m_writtenFiles.end(); };
    while (written()) unique = TransformFileName(stem + CString::Formatted(u"(%d)", counter++)) + u"." + extension;
    m_writtenFiles.push_back(unique);
  } else {
    // Another program may still take the name after this check; the exclusive open or the
    // no-replace rename in SaveAttachment then fails and leaves that file alone.
    while (PathExists(Folded(folder, unique)))
      unique = TransformFileName(stem + CString::Formatted(u"(%d)", counter++)) + u"." + extension;
  }
  return unique;
}

// One failed attachment does not stop the others; the first result other than kOutputOk is the one
// returned.
int COutputTarget::SaveHitAttachments(const CString& folder, const CString& basePath, IOutputHit* hit,
                                      std::vector<CString>& savedFiles, int* checkOnly, CFetchedAttachments* fetched) {
  if (!hit) return kOutputInvalid;
  int result = kOutputOk;
  int place = 0;
  for (const std::shared_ptr<IOutputAttachment>& attachment : hit->Attachments()) {
    const int index = place++;
    if (!attachment) continue;
    // Made anew for each attachment, because SaveAttachment overwrites it with the path of the
    // file saved.
    CString name = MakeExportFileName(basePath, hit);
    const int saved = SaveAttachment(*hit, attachment, name, savedFiles, folder, checkOnly, fetched, index);
    if (result == kOutputOk && saved != kOutputOk) result = saved;
  }
  return result;
}

// Works in two ways. With fetched, the files are already on disk and are renamed into place, with
// questions and errors read from their entries. Without it, the question is asked and the
// attachment downloaded here. checkOnly tries out the name and path without writing.
int COutputTarget::SaveAttachment(IOutputHit& hit, const std::shared_ptr<IOutputAttachment>& attachment, CString& name,
                                  std::vector<CString>& savedFiles, const CString& folder, int* checkOnly,
                                  CFetchedAttachments* fetched, int place) {
  // name is changed at the end of each round, while the next format needs the pattern as it came
  // in.
  const CString pattern = name;
  for (const FormatToSave& item : FormatsToSave(*attachment, m_options)) {
    CString extension = SafeExtension(attachment->FileExtension(item.format));
    if (extension.IsEmpty()) return kOutputDeclined;
    // SafeName comes last, so it also covers what the format's display text and the transformation
    // put in.
    const CString stem = SafeName(TransformFileName(FormatAttachmentName(pattern, item.format)));
    CFetchedAttachments::Format* ready = nullptr;
    std::optional<QByteArray> picture;
    if (fetched) {
      const auto found = fetched->formats.find({place, item.format.str()});
      if (found == fetched->formats.end()) {
        AddError(zui::loadCString(IDS_SAVE_ATTACHMENT), ECANCELED, Folded(folder, stem + u"." + extension));
        return kOutputFailed;
      }
      ready = &found->second;
      // The user's no is not an error, and it ends the attachment with its remaining formats.
      if (ready->declined) return kOutputOk;
      if (!checkOnly && ready->notAPicture) {
        // A broken picture is listed in the run's report and the next format is tried; it does not
        // make the save fail.
        Run().AddFailedPicture(PictureLabel(hit, stem + u"." + extension));
        continue;
      }
      if (!checkOnly && ready->file.isEmpty()) {
        AddError(zui::loadCString(IDS_SAVE_ATTACHMENT), ready->error ? ready->error : EIO,
                 Folded(folder, stem + u"." + extension));
        return kOutputFailed;
      }
      // Must come before the unique name is chosen, which is looked up with the final extension.
      if (!ready->extension.IsEmpty()) extension = ready->extension;
    } else {
      if (AsksWarning(item, *attachment)) {
        const QString question = QString::fromStdU16String(attachment->WarnText().str()) + QStringLiteral("\n\n") +
                                 zui::loadString(IDS_SAVE_ATTACHMENT_QUESTION);
        if (zui::messageBox(nullptr, question, {}, MB_YESNO | MB_ICONQUESTION) != IDYES) return kOutputOk;
        attachment->SetWarnen(false);
      }
      // A check skips this, as it would mean downloading the picture.
      if (!checkOnly && IsPictureSave(*attachment, extension)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!attachment->Save(item.format, buffer)) {
          AddError(zui::loadCString(IDS_SAVE_ATTACHMENT), EIO, Folded(folder, stem + u"." + extension));
          return kOutputFailed;
        }
        const std::optional<CString> real = SavedPictureExtension(buffer.data(), extension);
        if (!real) {
          // Not written as an empty or unreadable file; the run tells which.
          Run().AddFailedPicture(PictureLabel(hit, stem + u"." + extension));
          continue;
        }
        extension = *real;
        // Kept for the write below, so that the picture is not fetched a second time.
        picture = buffer.data();
      }
    }
    const CString fileName = MakeUniqueAttachmentName(stem, extension, folder);
    const CString path = Folded(folder, fileName);
    // The whole path counts, folder included: 259 units pass, 260 do not. The warning has told the
    // user, so the result is kOutputOk, and a check learns of it through checkOnly.
    if (path.GetLength() >= kMaxPath) {
      const QString warning = zui::loadString(IDS_PATH_TOO_LONG)
                                  .replace(QStringLiteral("%d"), QString::number(kMaxPath))
                                  .replace(QStringLiteral("%s"), QString::fromStdU16String(path.str()));
      zui::messageBox(nullptr, warning, {}, MB_OK | MB_ICONWARNING);
      if (checkOnly) *checkOnly = 1;
      return kOutputOk;
    }
    // A check ends with the first format that gets this far; the later ones are not tried.
    if (checkOnly) return kOutputOk;
    const bool overwrite = CRegistry::GetPrivateProfileLong(u"USERTYPE", u"ATTACHMENT_OVERWRITE", 0) != 0;
    if (ready) {
      if (const int error = PutInPlace(ready->file, path, overwrite); error != 0) {
        AddError(zui::loadCString(IDS_SAVE_ATTACHMENT), error, path);
        return kOutputFailed;
      }
      // Otherwise the destructor of CFetchedAttachments would look for the download under its old
      // name.
      ready->file.clear(); // it is the saved file now
    } else {
      // O_NOFOLLOW refuses a symbolic link in the file's place, so the bytes do not land where it
      // points. Without the overwrite rule O_EXCL fails if the name exists.
      const int fd = ::open(path.ToUtf8().c_str(),
                            O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL), 0644);
      if (fd < 0) {
        AddError(zui::loadCString(IDS_SAVE_ATTACHMENT), errno, path);
        return kOutputFailed;
      }
      CDescriptorFile file(fd);
      const bool ok = picture ? file.write(*picture) == picture->size() : attachment->Save(item.format, file);
      const bool closed = file.CloseFile();
      // A failed close counts like a failed write, since the bytes may not have reached the disk.
      if (!ok || !closed) {
        AddError(zui::loadCString(IDS_SAVE_ATTACHMENT), file.m_error ? file.m_error : ENOSPC, path);
        ::unlink(path.ToUtf8().c_str()); // no half-written attachment stays
        return kOutputFailed;
      }
    }
    // The caller gets the path of the last format saved, while savedFiles collects them all, each
    // after its file is complete.
    name = path;
    savedFiles.push_back(path);
  }
  return kOutputOk;
}
