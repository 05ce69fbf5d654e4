/*
 * Hands hits to the editorial system, through the connection's HTTP service or as files in local
 * folders. With a send record, ExportHits lets ExportViaService name the folder or the users;
 * without one, Export writes task files and pictures itself and asks the service for the rest,
 * whose answer WriteLocalTaskText stores. Files take their final name only when complete, through
 * CSafeFile, in folders CheckFolder has accepted. m_mode must be set before ExportViaService runs.
 * File errors and the service's refusals collect in m_errors, while failed middleware calls throw.
 */
#include "Send/ZorbExport.h"

#include "Output/TripString.h"
#include "Send/SendData.h"
#include "Send/SendText.h"
#include "app/helpers/AttachmentSave.h"
#include "app/helpers/FileHelpers.h"
#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "app/settings/StartupSettings.h"
#include "uikit/Strings.h"
#include "utility/Paths.h"
#include "utility/Registry.h"

#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavHttpService.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#ifdef ZAV_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace {

using zav::com::Check;
using sendtext::FromBstr;
using sendtext::ToBstr;

constexpr LONG kHttpOk = 200;
constexpr UINT kMessageFileError = 704;
constexpr UINT kZorbFolderForeign = 52901;
constexpr UINT kZorbFolderShared = 52902;
constexpr UINT kZorbAnswerNoTaskFile = 52903;
constexpr UINT kZorbFolderLink = 52905;
constexpr UINT kZorbNoFullSizePicture = 52908;
const QString kOldDefaultImportFolder = QStringLiteral("%TEMP%\\zav2zorb");

void Param(IZavHttpService* service, const char* name, const QString& value) {
  Check(service->SetParam(ToBstr(QString::fromLatin1(name)), ToBstr(value)));
}

// For names that can occur more than once in a request, such as unikey with one value for each
// hit.
void Repeated(IZavHttpService* service, const char* name, const QString& value) {
  Check(service->AddParamMultiple(ToBstr(QString::fromLatin1(name)), ToBstr(value)));
}

// The record's message and notes as one note, without leading line breaks.
QString NoteOf(const CSendData& record, const QString& separator) {
  QString note = record.GetText();
  const QString notes = record.GetNotesText(false);
  // The separator stands only between two texts. Notes begin with a line break themselves, so text
  // "A", note "n" and a blank as separator give "A", blank, break, "n", break.
  if (!notes.isEmpty()) note += (note.isEmpty() ? QString() : separator) + notes;
  qsizetype lead = 0;
  while (lead < note.size() && (note[lead] == u'\r' || note[lead] == u'\n')) ++lead;
  return note.mid(lead);
}

// A name found in both lists appears twice in the result; CheckResponsibleUnique depends on that
// to notice it.
QStringList UsersOf(const CSendData& record) {
  return record.GetEntries(kTargetZorb, 0) + record.GetEntries(kTargetZav, 0);
}

trefferTyp TypeOf(IZavTreffer* hit) {
  trefferTyp type = text;
  Check(hit->get_m_Typ(&type));
  return type;
}

bool IsTask(trefferTyp type) { return type == ZorbTaskResponsible || type == ZorbTaskInfo; }

QString Errno(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString FileError(const QString& path, const QString& reason) {
  return zui::loadString(kMessageFileError) + u"\n"_qs + path + (reason.isEmpty() ? QString() : u": "_qs + reason);
}

// Stops at one character so that the root folder "/" survives; "/a//" becomes "/a".
QString WithoutTrailingSlash(QString folder) {
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

// A file being written: an exclusive temporary name in the target folder,
// opened without following links, renamed over the name once complete.
// Dropped unfinished, it is removed.
class CSafeFile {
 public:
  // m_temp is filled only while an unfinished file exists under that name. It is removed relative
  // to m_dir, so the folder handle has to be closed last.
  ~CSafeFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_dir >= 0) {
      if (!m_temp.empty()) ::unlinkat(m_dir, m_temp.c_str(), 0);
      ::close(m_dir);
    }
  }
  bool Open(const QString& folder, const QString& name, QString* error) {
    // The folder is not created here: it must exist already, and the callers see to that through
    // BuildPath.
    if (!zorbexport::CheckFolder(folder, false, error)) return false;
    m_name = name.toStdString();
    // The openat and renameat calls below stay inside m_dir only for a name of one component, so a
    // slash or a dot entry is refused.
    if (m_name.empty() || m_name == "." || m_name == ".." || m_name.find('/') != std::string::npos)
      return Fail(error, QStringLiteral("invalid file name"));
    // Without following a link swapped in since the check.
    m_dir = ::open(folder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_dir < 0) return Fail(error, Errno(errno));
    // The folder checked again through the handle we write with.
    struct stat st {};
    if (::fstat(m_dir, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      return Fail(error, QStringLiteral("folder not safe"));
    std::random_device random;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
      char temp[32];
      std::snprintf(temp, sizeof temp, ".zorb-%08x.tmp", static_cast<unsigned>(random()));
      // O_EXCL fails on a name that exists, a link included, so the file is a new one; a clash
      // leads to another random name, up to 16 times. The mode 0600 keeps the file to its owner,
      // and the rename carries that mode over to the final name.
      m_fd = ::openat(m_dir, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      // Remembered only after the file was created, so the destructor cannot unlink somebody
      // else's file of that name.
      if (m_fd >= 0) m_temp = temp;
      else if (errno != EEXIST) return Fail(error, Errno(errno));
    }
    if (m_fd < 0) return Fail(error, Errno(EEXIST));
    return true;
  }
  bool Write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      // write may take fewer bytes than it was offered, so the rest is offered again; an answer of
      // 0 counts as an input/output error, which keeps the loop from spinning.
      const ssize_t n = ::write(m_fd, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Kept for Commit, which then refuses the rename even when the caller ignored the answer
        // of Write.
        m_errno = n < 0 ? errno : EIO;
        return false;
      }
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // The order keeps incomplete files from the final name: an earlier write error is reported
  // first, then the file is closed, since close can still report a failed write, and only then is
  // it renamed. After a failure the destructor removes the temporary file, and a file already
  // standing under the name stays as it was.
  bool Commit(QString* error) {
    if (m_errno != 0) return Fail(error, Errno(m_errno));
    const int fd = m_fd;
    // Forgotten before the close: on Linux the descriptor is released even when close reports an
    // error, and the destructor must not close that number a second time.
    m_fd = -1;
    if (::close(fd) != 0) return Fail(error, Errno(errno));
    // rename replaces a link planted at the name; it never writes through it.
    if (::renameat(m_dir, m_temp.c_str(), m_dir, m_name.c_str()) != 0) return Fail(error, Errno(errno));
    // The temporary name no longer exists, so the destructor has nothing to unlink.
    m_temp.clear();
    return true;
  }

 private:
  static bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
  }
  int m_dir = -1, m_fd = -1, m_errno = 0;
  std::string m_temp, m_name;
};

// Copies a regular file (not a link) into place through CSafeFile. The
// reason of a failure is taken where it happens: errno is gone by the time
// the message is made.
bool CopyFileSafely(const QString& from, const QString& target, QString* error) {
  // This function writes to error without testing it, so callers must pass a real string.
  // O_NOFOLLOW makes the open fail when the source is a link.
  const int source = ::open(from.toLocal8Bit().constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (source < 0) {
    *error = from + u": "_qs + Errno(errno);
    return false;
  }
  // Closes the source on each of the ways out below.
  struct CloseSource {
    int fd;
    ~CloseSource() { ::close(fd); }
  } closer{source};
  // Asked of the open descriptor, so the answer concerns the very file that is read; a directory
  // or a pipe ends as EINVAL.
  struct stat st {};
  if (::fstat(source, &st) != 0) {
    *error = from + u": "_qs + Errno(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = from + u": "_qs + Errno(EINVAL);
    return false;
  }
  CSafeFile file;
  // Splits at the last slash: "/t/zav2zorb/a.jpg" gives the folder "/t/zav2zorb" and the name
  // "a.jpg".
  if (!file.Open(target.section(u'/', 0, -2), target.section(u'/', -1), error)) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = from + u": "_qs + Errno(errno);
      return false;
    }
    if (!file.Write(buffer, static_cast<std::size_t>(n))) break; // Commit says why
  }
  return file.Commit(error);
}

QString BstrOf(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR value;
  Check((hit->*getter)(&value));
  return FromBstr(value);
}

// Another program's window cannot be raised on Wayland: said once per run.
void NoteFocusUnavailable() {
  // Not guarded by a lock, so it relies on calls from one thread.
  static bool told = false;
  if (told) return;
  told = true;
  qInfo().noquote() << "The editorial program was started; this desktop does not let another program's window be "
                       "brought to the front.";
}

} // namespace

namespace zorbexport {

QByteArray TaskFileText(const QString& type, const QString& id) {
  auto escaped = [](QString value) {
    // The ampersand has to come first: replaced later, it would also hit the ampersands that the
    // other three replacements bring in.
    value.replace(u'&', u"&amp;"_qs).replace(u'<', u"&lt;"_qs).replace(u'>', u"&gt;"_qs).replace(u'"', u"&quot;"_qs);
    return value;
  };
  return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<task type=\""_qs + escaped(type) + u"\" id=\""_qs +
          escaped(id) + u"\"/>"_qs)
      .toUtf8();
}

QString FileStem(const QString& title, const QString& key, int day, int month, int year, int titleMaxLen,
                 int stemMaxLen) {
  // With no limits, the title "Wahl: Bonn", the key "a/1" and 5 March 2024 become
  // "Wahl_Bonn_a_1_050324": colon, blank and slash turn into underscores, and the double one after
  // "Wahl" is joined at the end.
  QString stem = title.trimmed();
  // A limit of 0 or less means no limit; FromProgram uses -1 where none is configured.
  if (titleMaxLen > 0) stem = stem.left(titleMaxLen);
  for (QChar& c : stem)
    if (!c.isLetterOrNumber()) c = u'_';
  if (!key.isEmpty()) {
    QString cleaned = key;
    // The key is changed less than the title: only control characters and those that Windows
    // forbids in file names are replaced, so a dot or a hyphen stays.
    for (QChar& c : cleaned)
      if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"\\/:*?\"<>|").contains(c)) c = u'_';
    stem += u'_' + cleaned;
  }
  // A month of -1 marks a hit without a time, and the date is left out. The double modulo below
  // keeps the year within two digits even when negative: 2024 gives 24, and -1 gives 99.
  if (month >= 0)
    stem += QString::asprintf("_%02d%02d%02d", day, month, ((year % 100) + 100) % 100);
  while (stem.contains(u"__"_qs)) stem.replace(u"__"_qs, u"_"_qs);
  // The limit applies to the joined text, so a long stem loses its date first, then the end of its
  // key.
  if (stemMaxLen > 0) stem = stem.left(stemMaxLen);
  return stem.isEmpty() ? u"_"_qs : stem;
}

// Accepts a real directory that belongs to the effective user and that neither group nor others
// may write to: mode 0755 passes, 0775 does not. With create set, a missing folder is made first,
// then tested the same way.
bool CheckFolder(const QString& folderName, bool create, QString* error) {
  // The trailing slash must go before lstat: with it, the system would follow a link and describe
  // the folder behind it.
  const QString folder = WithoutTrailingSlash(folderName);
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (folder.isEmpty()) return fail(QStringLiteral("no folder"));
  const QByteArray path = folder.toLocal8Bit();
  // lstat: a link named as the folder is refused, not followed; in a shared
  // directory anyone could have planted it, pointing wherever they like.
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) {
    // Saved at once, because building the message could change errno.
    const int missing = errno;
    if (missing != ENOENT || !create) return fail(folder + u": "_qs + Errno(missing));
    // Creates the last level only, so the parent must exist. EEXIST means that something appeared
    // since the first lstat; it is not taken on trust but tested by the second one like a folder
    // found at the start.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return fail(folder + u": "_qs + Errno(errno));
    if (::lstat(path.constData(), &st) != 0) return fail(folder + u": "_qs + Errno(errno));
  }
  if (S_ISLNK(st.st_mode)) return fail(zui::loadString(kZorbFolderLink).replace(u"%s"_qs, folder));
  if (!S_ISDIR(st.st_mode)) return fail(folder + u": "_qs + Errno(ENOTDIR));
  // Someone else's folder, or one others may write into, could get a link
  // planted under the names we write.
  if (st.st_uid != ::geteuid())
    return fail(zui::loadString(kZorbFolderForeign).replace(u"%s"_qs, folder));
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return fail(zui::loadString(kZorbFolderShared).replace(u"%s"_qs, folder));
  return true;
}

// Either the complete bytes end up under the name, or what stood there before remains.
bool WriteFileSafely(const QString& folder, const QString& name, const QByteArray& bytes, QString* error) {
  CSafeFile file;
  if (!file.Open(folder, name, error)) return false;
  file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size())); // a failure is Commit's answer
  return file.Commit(error);
}

// True means that a matching window was found and the request was sent, not that the window
// manager followed it. Without XCB support in the build, or on another platform plugin, the answer
// is false.
bool FocusWindowTitled(const QString& titleStart) {
  // An empty start would match the first window in the list.
  if (titleStart.isEmpty()) return false;
#ifdef ZAV_HAVE_XCB
  if (QGuiApplication::platformName() != u"xcb"_qs) return false;
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  // The 0 asks the server to create a name it does not know yet; a failed request gives
  // XCB_ATOM_NONE.
  auto atom = [connection](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply); // allocated by xcb
    return value;
  };
  // The length counts units of four bytes: 64 reads up to 256 bytes of a title, and 4096 reads up
  // to 4096 window ids. A missing property or a failed request gives an empty array, which the
  // callers treat as no title or no windows.
  auto property = [connection](xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t longs) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr);
    QByteArray value;
    if (reply) value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
    free(reply);
    return value;
  };
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return false;
  const xcb_atom_t clientList = atom("_NET_CLIENT_LIST"), wmName = atom("_NET_WM_NAME"),
                   utf8 = atom("UTF8_STRING"), active = atom("_NET_ACTIVE_WINDOW");
  const QByteArray list = property(screen->root, clientList, XCB_ATOM_WINDOW, 4096);
  const QByteArray wanted = titleStart.toUtf8();
  const auto* windows = reinterpret_cast<const xcb_window_t*>(list.constData());
  // Whole ids only: a remainder shorter than one id is not read.
  const qsizetype count = list.size() / static_cast<qsizetype>(sizeof(xcb_window_t));
  for (qsizetype i = 0; i < count; ++i) {
    QByteArray title = property(windows[i], wmName, utf8, 64);
    // Windows that set no UTF-8 title are judged by the older WM_NAME property.
    if (title.isEmpty()) title = property(windows[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 64);
    // Compared byte by byte, so upper and lower case matter, and the first match in the list wins.
    if (!title.startsWith(wanted)) continue;
    xcb_map_window(connection, windows[i]); // shown again when it was iconified
    // Source 2: a request on the user's behalf, which window managers honour.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = windows[i];
    event.type = active;
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The message goes to the root window with these masks because that is where a window manager
    // listens for such requests; sent to the window itself, it would reach only the other program.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Without the flush the requests could wait in xcb's buffer, and nothing would happen on the
    // screen.
    xcb_flush(connection);
    return true;
  }
#endif
  return false;
}

} // namespace zorbexport

ZorbExportSettings ZorbExportSettings::FromProgram(bool kiv, bool fromMonitoring, const QString& station) {
  auto text = [](std::u16string_view section, std::u16string_view key) {
    return QString::fromStdU16String(CRegistry::GetPrivateProfileStringEx(section, key, u"").str());
  };
  ZorbExportSettings settings;
  settings.kiv = kiv;
  settings.fromMonitoring = fromMonitoring;
  settings.stationShortcut = station;
  settings.entity = text(u"USERTYPE", u"ZORBENTITY");
  // Outside the internal mode, or without an application core, the three switches keep the
  // defaults of ZorbExportSettings. Within it, value 1 means service without files, 2 means
  // service and files, and other values mean files with the service called only when a hit needs
  // it.
  if (IAppCore* app = AppCore(); app && app->Edition().internalMode) {
    const DWORD modus = app->Parameters().Get_ExportModusZorb();
    settings.pictureExport = modus == 1 || modus == 2;
    settings.forceService = settings.pictureExport;
    settings.writeFiles = modus != 1;
  }
  settings.importFolder = text(u"ZORB", u"IMPORTFOLDER");
  settings.processName = text(u"ZORB", u"PROCESSNAME");
  settings.programPath = text(u"ZORB", u"PATH");
  settings.setFocus = CRegistry::GetPrivateProfileLong(u"ZORB", u"SETFOCUS", 0) != 0;
  // The -1 stands for no limit, as FileStem takes values of 0 or less.
  settings.titleMaxLen = CRegistry::GetPrivateProfileLong(u"USERTYPE", u"ZORB_ATTACHMENT_TITEL_MAXLEN", -1);
  settings.stemMaxLen = CRegistry::GetPrivateProfileLong(u"USERTYPE", u"ZORB_ATTACHMENT_MAXLEN", -1);
  return settings;
}

QString XmlElementTextOr(const QString& body, const QString& element) {
  QXmlStreamReader reader(body);
  // The reader also counts as finished after a syntax error, so a body that is not XML ends the
  // loop and comes back whole as the message.
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
      return reader.readElementText(QXmlStreamReader::IncludeChildElements);
  }
  return body;
}

// Chooses between folder and user for sends with a record; ZEMLocal does not come from here but is
// set by ExportHits when there is none.
ZorbExportMode CZorbExport::ModeFor(const CSendData& record, bool kiv) {
  return kiv || record.HasZorbFolderTargets() ? ZEMFolder : ZEMUser;
}

bool CZorbExport::CheckResponsibleUnique(const CSendData& record, QString* message) {
  const QString responsible = record.GetMainRecipient();
  // No responsible person named means that nothing can be ambiguous.
  if (responsible.isEmpty()) return true;
  bool unique = true;
  QString userMatch, roleMatch;
  // Looks for the responsible name within one list: the first find is remembered, a second one
  // makes the name ambiguous.
  auto match = [&](const QStringList& names, QString& first) {
    for (const QString& name : names) {
      if (name != responsible) continue;
      if (first.isEmpty()) {
        first = name;
      } else {
        if (message) *message = name;
        unique = false;
      }
    }
  };
  match(UsersOf(record), userMatch);
  match(record.GetEntries(kTargetNevo, 0), roleMatch);
  // The name may also stand once in each list. With "M" responsible, users "M", "K" and role "M",
  // each list is fine by itself, yet the answer is false and the message reads "M,M".
  if (!userMatch.isEmpty() && !roleMatch.isEmpty()) {
    if (message) *message = userMatch + u',' + roleMatch;
    return false;
  }
  return unique;
}

QString CZorbExport::TempFolder() const {
  if (!m_settings.tempFolder.isEmpty()) return WithoutTrailingSlash(m_settings.tempFolder);
  const QString temp = QString::fromStdU16String(GetZavTempPath().str());
  // An empty answer is passed on as it is; CheckFolder refuses it when BuildPath asks.
  return temp.isEmpty() ? QString() : WithoutTrailingSlash(temp);
}

QString CZorbExport::ImportFolder() const {
  const QString written = m_settings.importFolder.trimmed();
  // The old default lay in the shared temporary directory: ours is private.
  if (written.isEmpty() || written.compare(kOldDefaultImportFolder, Qt::CaseInsensitive) == 0) {
    const QString temp = TempFolder();
    return temp.isEmpty() ? QString() : temp + u"/zav2zorb"_qs;
  }
  // Only a configured path has its variables replaced; the default above is built from the
  // finished temporary folder.
  return WithoutTrailingSlash(QString::fromStdU16String(ReplaceVariablesInPath(CString(written.toStdU16String())).str()));
}

QString CZorbExport::MakeFileName(IZavTreffer* hit) const {
  CTripString title;
  title.Parse(CString(BstrOf(hit, &IZavTreffer::get_m_Titel).toStdU16String()), nullptr);
  const QString key = BstrOf(hit, &IZavTreffer::get_m_MeldungsKey);
  // The month stays -1 when the hit gives no time, which tells FileStem to leave out the date.
  LONG day = 0, month = -1, year = 0;
  CComPtr<IZavSuchzeit> time;
  // A failure here only costs the date, while the title, the key and the parts of a time that was
  // found throw when they cannot be read.
  if (SUCCEEDED(hit->get_m_Time(&time)) && time) {
    Check(time->get_m_Monat(&month));
    Check(time->get_m_Tag(&day));
    Check(time->get_m_Jahr(&year));
  }
  return zorbexport::FileStem(QString::fromStdU16String(title.GetText().str()), key, day, month, year,
                              m_settings.titleMaxLen, m_settings.stemMaxLen);
}

QString CZorbExport::LimitFileName(const QString& stem, const QString& extension) const {
  // The same name may be used in the import folder and in the temporary one, so the greater of the
  // two lengths counts.
  const qsizetype folder = std::max(m_settings.importFolder.isEmpty() ? ImportFolder().size() : m_settings.importFolder.size(),
                                    TempFolder().size() + 1);
  // With a folder length of 20 and ".mrs", 250 - 4 - 20 leaves 226 characters for the stem. Only
  // the stem is cut, so the extension stays whole; if nothing is left, the stem becomes "_".
  const qsizetype keep = 250 - extension.size() - folder;
  QString name = keep > 0 ? stem.left(keep) : QString();
  if (name.isEmpty()) name = u"_"_qs;
  return name + extension;
}

QString CZorbExport::BuildPath(const QString& fileName, bool toImportFolder, int index, QString* error) const {
  const QString folder = toImportFolder ? ImportFolder() : TempFolder();
  QString reason;
  // Creates the folder when it is missing. A refused folder gives an empty path with the reason in
  // error, and callers must test for that before they split the path.
  if (!zorbexport::CheckFolder(folder, true, &reason)) {
    if (error) *error = reason;
    return {};
  }
  // An index of 3 puts "03 - " in front, which keeps several pictures of one hit apart; -1 means
  // no number.
  QString name = index >= 0 ? QString::asprintf("%02d - ", index) + fileName : fileName;
  // A folder of 20 characters leaves 239 for the name. What is too long goes at the front, so the
  // extension survives and the number is lost first.
  const qsizetype keep = std::max<qsizetype>(1, 259 - folder.size());
  if (name.size() > keep) name = name.right(keep);
  // One name of a folder holds at most 255 bytes here.
  while (name.toUtf8().size() > 255) name.remove(0, 1);
  return folder + u'/' + name;
}

bool CZorbExport::WriteTaskFile(IZavTreffer* hit, bool startProgram, bool toImportFolder) {
  const trefferTyp type = TypeOf(hit);
  // A hit that is no task is turned away without an entry in m_errors.
  if (!IsTask(type)) return false;
  const QString name = LimitFileName(MakeFileName(hit), u".mrs"_qs);
  QString error;
  const QString path = BuildPath(name, toImportFolder, -1, &error);
  const QByteArray bytes =
      zorbexport::TaskFileText(type == ZorbTaskInfo ? u"I"_qs : u"R"_qs, BstrOf(hit, &IZavTreffer::get_m_UniKey));
  // With an empty path, error already holds BuildPath's reason and nothing is written.
  if (path.isEmpty() || !zorbexport::WriteFileSafely(path.section(u'/', 0, -2), path.section(u'/', -1), bytes, &error)) {
    m_errors << FileError(path.isEmpty() ? name : path, error);
    return false;
  }
  m_tempFiles << path;
  // Pictures add to m_tempFiles but not to this list, so the two cannot be read side by side by
  // index.
  m_taskTexts << QString::fromUtf8(bytes);
  if (startProgram) StartAndFocusZorb();
  return true;
}

// The copy is not entered in m_tempFiles, so DeleteTempFiles leaves it in the import folder for
// the other program to read.
bool CZorbExport::CopyIntoImportFolder(const QString& from, const QString& name, int index) {
  QString error;
  const QString target = BuildPath(name, true, index, &error);
  bool copied = !target.isEmpty() && CopyFileSafely(from, target, &error);
  if (!copied) m_errors << FileError(target.isEmpty() ? name : target, error);
  return copied;
}

void CZorbExport::WritePictures(IZavTreffer* hit, bool& startProgram) {
  LONG count = 0;
  bool fullSize = false;
  // A count that cannot be read ends the loop as if there were no attachments, and the hit is then
  // reported below as having no full-size picture.
  for (LONG j = 0; SUCCEEDED(hit->get_m_NrOfAttachments(&count)) && j < count; ++j) {
    CComPtr<IZavAnhang> attachment;
    Check(hit->get_m_Attachment(j, &attachment));
    if (!attachment) continue;
    CComBSTR formats;
    Check(attachment->GetFormats(&formats));
    if (!FromBstr(formats).contains(u"VOLLB"_qs)) continue;
    // Set as soon as the format is offered, not when it was saved: a picture that fails to save is
    // reported with its file error and not also as missing.
    fullSize = true;
    const QString name = LimitFileName(MakeFileName(hit), u".jpg"_qs);
    QString error;
    // The picture goes to the temporary folder first, with its attachment index in the name, so
    // that a second picture of the same hit does not replace the first.
    const QString path = BuildPath(name, false, static_cast<int>(j), &error);
    CSafeFile file;
    bool saved = !path.isEmpty() && file.Open(path.section(u'/', 0, -2), path.section(u'/', -1), &error);
    // Commit runs only after the whole attachment was saved. If an earlier step fails, the file
    // object drops its temporary file at the end of this round, and the loop goes on with the next
    // attachment.
    saved = saved &&
            SaveAttachmentThrough(attachment, CString(u"VOLLB"),
                                  [&file](const void* data, std::size_t size) { return file.Write(data, size); }) &&
            file.Commit(&error);
    if (!saved) {
      m_errors << FileError(path.isEmpty() ? name : path, error);
      continue;
    }
    m_tempFiles << path;
    // Set during ExportHits without a record; other exports leave the picture in the temporary
    // folder.
    if (m_copyToImportFolder) CopyIntoImportFolder(path, name, static_cast<int>(j));
    if (startProgram) StartIfNotRunning();
  }
  // A picture offered only as its preview hands nothing over: said, not
  // passed over in silence as if it had gone.
  if (!fullSize)
    m_errors << zui::loadString(kZorbNoFullSizePicture).replace(u"%s"_qs, BstrOf(hit, &IZavTreffer::get_m_Titel));
}

bool CZorbExport::Export(IZavConnection* connection, const std::vector<IZavTreffer*>& hits, QStringList* files,
                         ZorbExportKind kind, bool startProgram, bool toImportFolder) {
  // The lists describe one export. Paths of an earlier one are forgotten here, so DeleteTempFiles
  // has to run before the next export if those files are to go.
  m_tempFiles.clear();
  m_taskTexts.clear();
  bool result = false, needService = false;
  const bool writeFiles = m_settings.writeFiles, useService = m_settings.forceService;
  for (IZavTreffer* hit : hits) {
    if (!hit) continue;
    const trefferTyp type = TypeOf(hit);
    // Pictures need no service once they are written as files; with writeFiles off they fall to
    // the second branch and are left to the service like other hits.
    if (writeFiles && (type == Bild || type == Grafik)) WritePictures(hit, startProgram);
    else if (!IsTask(type)) needService = true;
    if (IsTask(type)) {
      WriteTaskFile(hit, startProgram, toImportFolder);
      // The first task starts the program; later tasks and pictures in the same export do not
      // start it again.
      startProgram = false;
      result = true;
    }
  }
  if (needService || useService) {
    QString error;
    // The service receives the whole list of hits, not just those left over, and its answer
    // becomes the result. As no record is passed, m_mode must be ZEMLocal here, or
    // ExportViaService answers false at once.
    result = ExportViaService(connection, hits, nullptr, &error, kind);
    if (!result && !error.isEmpty()) m_errors << error;
  }
  if (files) *files += m_tempFiles;
  return result;
}

bool CZorbExport::ExportHits(IZavConnection* connection, const std::vector<IZavTreffer*>& hits, const CSendData* record,
                             ZorbExportKind kind) {
  if (record) {
    m_mode = ModeFor(*record, m_settings.kiv);
    QString error;
    // A send with a record goes out as ZEKAdd, whatever kind the caller gave.
    const bool handedOver = ExportViaService(connection, hits, record, &error, ZEKAdd);
    if (!handedOver && !error.isEmpty()) m_errors << error;
    return handedOver;
  }
  m_mode = ZEMLocal;
  m_copyToImportFolder = true;
  m_tempFiles.clear();
  // Task files are written straight into the import folder. Pictures and the service's answer go
  // to the temporary folder and are copied from there, for which m_copyToImportFolder must be set
  // during this call.
  const bool result = Export(connection, hits, nullptr, kind, true, true);
  m_copyToImportFolder = false;
  return result;
}

bool CZorbExport::WriteLocalTaskText(const std::vector<IZavTreffer*>& hits, const QString& body) {
  if (hits.empty() || !hits.front()) return false;
  // Named after the first hit the answer is about: not a task, nor a picture
  // that went as its own file (the answer would take that file's stem).
  IZavTreffer* named = hits.front();
  IZavTreffer* firstOther = nullptr;
  // Another kind of hit is the first choice, a picture the second, the first hit the last resort.
  // Task, picture, article names the file after the article; task, picture names it after the
  // picture; tasks alone name it after the first task.
  for (IZavTreffer* hit : hits) {
    if (!hit) continue;
    const trefferTyp type = TypeOf(hit);
    if (IsTask(type)) continue;
    if (!firstOther) firstOther = hit;
    if (m_settings.writeFiles && (type == Bild || type == Grafik)) continue;
    named = hit;
    // Emptied because a better hit was found; otherwise the line after the loop would put the
    // picture back in its place.
    firstOther = nullptr;
    break;
  }
  if (firstOther) named = firstOther;
  // Another program reads the file: only bounded, well-formed text goes there.
  bool text = !body.contains(QChar(u'\0'));
  for (qsizetype i = 0; text && i < body.size(); ++i) {
    // A complete surrogate pair is one character and is stepped over together; half a pair has no
    // valid UTF-8 form, so the text is refused.
    if (body[i].isHighSurrogate() && i + 1 < body.size() && body[i + 1].isLowSurrogate()) ++i;
    else if (body[i].isSurrogate()) text = false;
  }
  const QByteArray bytes = body.toUtf8();
  // Measured after the conversion, since the limit is in bytes and a character can take up to four
  // of them.
  if (!text || bytes.size() > zorbexport::kMaxTaskTextBytes) {
    m_errors << zui::loadString(kZorbAnswerNoTaskFile);
    return false;
  }
  const QString name = LimitFileName(MakeFileName(named), u".mrs"_qs);
  QString error;
  const QString path = BuildPath(name, false, -1, &error);
  if (path.isEmpty() || !zorbexport::WriteFileSafely(path.section(u'/', 0, -2), path.section(u'/', -1), bytes, &error)) {
    m_errors << FileError(path.isEmpty() ? name : path, error);
    return false;
  }
  m_tempFiles << path;
  m_taskTexts << body;
  if (m_copyToImportFolder) {
    // The program is started after the copy was tried, so that it can find the file when it looks
    // into the import folder.
    CopyIntoImportFolder(path, name, -1);
    StartAndFocusZorb();
  }
  return true;
}

bool CZorbExport::ExportViaService(IZavConnection* connection, const std::vector<IZavTreffer*>& hits,
                                   const CSendData* record, QString* error, ZorbExportKind kind) {
  if (!connection) _com_issue_error(E_POINTER);
  // Emptied first, so that a name found here afterwards belongs to this call.
  m_ambiguousResponsible.clear();
  // The folder and user modes read the record below without testing it; only the local mode can do
  // without one.
  if (!record && m_mode != ZEMLocal) return false;
  CComPtr<IZavHttpService> service;
  Check(connection->GetHttpService(&service));
  if (!service) _com_issue_error(E_POINTER);
  // Parameters and files from an earlier call must not go along with this request.
  Check(service->ClearParams());
  Check(service->ClearFileList());
  Check(service->put_m_ServiceName(ToBstr(QStringLiteral("ZORBEXPORT"))));
  QString entity = m_settings.entity;
  if (entity.isEmpty()) entity = m_settings.kiv ? QStringLiteral("KIV") : QStringLiteral("UVO");
  Param(service, "zorbentity", entity);
  Param(service, "merge", kind == ZEKMerge ? u"1"_qs : u"0"_qs);
  Param(service, "korrektur", kind == ZEKCorrect ? u"1"_qs : u"0"_qs);
  // Sent for a correction as "K" and for an update as "N"; other kinds leave the parameter out,
  // while merge, korrektur and Copymetadata go along as 0 or 1 each time.
  if (kind == ZEKCorrect || kind == ZEKUpdate) Param(service, "ChainingUpdate", kind == ZEKCorrect ? u"K"_qs : u"N"_qs);
  Param(service, "Copymetadata", kind == ZEKCopyMetadata ? u"1"_qs : u"0"_qs);
  for (IZavTreffer* hit : hits) {
    if (!hit) continue;
    // Leaves out hits of type Bild only; Grafik hits and tasks are named to the service in either
    // case.
    if (TypeOf(hit) == Bild && !m_settings.pictureExport) continue;
    Repeated(service, "unikey", BstrOf(hit, &IZavTreffer::get_m_UniKey));
  }
  if (m_mode == ZEMFolder) {
    if (const QString note = NoteOf(*record, QStringLiteral(" ")); !note.isEmpty()) Param(service, "note", note);
    Param(service, "exporttype", QStringLiteral("folder"));
    // Reads the list of the record's current target, joined by semicolons into one value, so
    // m_nTarget must be kTargetZorb by now; CSendFlow sets it before handing the hits over.
    Param(service, "destfolder", record->GetEntriesText(kTargetCurrent, 0));
    if (!record->GetMainRecipient().isEmpty()) Param(service, "destuser", record->GetMainRecipient());
  } else if (m_mode == ZEMUser) {
    if (const QString note = NoteOf(*record, QStringLiteral("\r\n")); !note.isEmpty()) Param(service, "note", note);
    if (m_settings.fromMonitoring && !m_settings.stationShortcut.isEmpty())
      Param(service, "stationskuerzel", m_settings.stationShortcut);
    Param(service, "exporttype", QStringLiteral("user"));
    if (!m_settings.kiv) {
      // If the responsible name occurs more than once, neither users nor roles are added to the
      // request, and m_ambiguousResponsible keeps the name.
      if (CheckResponsibleUnique(*record, &m_ambiguousResponsible)) {
        const QString responsible = record->GetMainRecipient();
        for (const QString& user : UsersOf(*record)) {
          if (user.isEmpty()) continue;
          // From a monitoring station the responsible user is informed like any other.
          Repeated(service, user == responsible && !m_settings.fromMonitoring ? "responsibleuser" : "infouser", user);
        }
        for (const QString& role : record->GetEntries(kTargetNevo, 0)) {
          if (role.isEmpty()) continue;
          // Roles differ from users here: the responsible one keeps its own parameter for a
          // monitoring station as well.
          Repeated(service, role == responsible ? "responsiblerole" : "inforole", role);
        }
      }
    }
  } else {
    Param(service, "exporttype", QStringLiteral("local"));
  }
  LONG code = kHttpOk;
  CComBSTR type, body;
  // A call that fails altogether throws, whereas an answer with a status other than 200 is a
  // refusal whose text goes to error.
  Check(service->CallService(&code, &type, &body));
  if (code != kHttpOk) {
    if (error) *error = XmlElementTextOr(FromBstr(body), QStringLiteral("error"));
    return false;
  }
  // Only the local mode uses the body of a good answer: it becomes the task file, and failing to
  // write it makes the export fail.
  if (m_mode == ZEMLocal) return WriteLocalTaskText(hits, FromBstr(body));
  return true;
}

void CZorbExport::StartIfNotRunning() const {
  // Both settings are needed, the name to look for a running process and the path to start one;
  // without either, nothing is started.
  if (m_settings.processName.isEmpty() || m_settings.programPath.isEmpty()) return;
  if (m_settings.deferStart) {
    m_startWanted = true; // the window starts it when the export's answer comes
    return;
  }
  if (IsProcessRunning(CString(m_settings.processName.toStdU16String()))) return;
  // From its file and no arguments: nothing here goes through a shell.
  StartProcess(CString(m_settings.programPath.toStdU16String()), CString(), 0, true);
}

void CZorbExport::StartAndFocusZorb() const {
  if (m_settings.deferStart) {
    m_startWanted = true;
    return;
  }
  // Asked before the start, because afterwards the new process may already be found. The answer
  // decides below whether waiting for a window makes sense.
  const bool started = !m_settings.processName.isEmpty() && !m_settings.programPath.isEmpty() &&
                       !IsProcessRunning(CString(m_settings.processName.toStdU16String()));
  StartIfNotRunning();
  if (m_settings.processName.isEmpty() || !m_settings.setFocus) return;
  if (QGuiApplication::platformName() != u"xcb"_qs) {
    NoteFocusUnavailable();
    return;
  }
  // The process name also serves as the start of the window title. If the program was already
  // running and no window matched, no further tries are made.
  if (zorbexport::FocusWindowTitled(m_settings.processName) || !started || !qApp) return;
  // A program just started has no window yet: looked for again a few times.
  const QString title = m_settings.processName;
  // Shared with the timer's function, which outlives this method.
  auto tries = std::make_shared<int>(0);
  auto timer = new QTimer(qApp);
  timer->setInterval(250);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, title] {
    // A failed try is counted, a successful one ends the search. 40 tries at 250 ms give the
    // program about ten seconds, and then the timer deletes itself.
    if (zorbexport::FocusWindowTitled(title) || ++*tries >= 40) timer->deleteLater();
  });
  timer->start();
}

// The answer tells whether the last path in the list could be removed: earlier failures do not
// show in it, and an empty list gives false. The list is emptied in either case, so a file that
// resisted is not tried again.
bool CZorbExport::DeleteTempFiles() {
  bool last = false;
  for (const QString& path : m_tempFiles) {
    if (path.isEmpty()) continue;
    last = ::unlink(path.toLocal8Bit().constData()) == 0;
  }
  m_tempFiles.clear();
  return last;
}
