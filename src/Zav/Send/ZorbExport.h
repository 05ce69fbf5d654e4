#pragma once
// Hits handed to the editorial system. Its tasks go as task files into the
// editorial program's import folder, full-size pictures as files, and every
// other hit through the server's export service ("ZORBEXPORT"): in its local
// form the service answers with a task file's text, which is written like a
// task file; its user and folder forms hand the hits to editorial users and
// roles, or put them into a folder, named by the send record.
//
// Every file is written under an exclusive temporary name in its folder and
// renamed over its name, never through a link, and only into a folder that
// is the user's own and writable by nobody else.
#include "platform/com/Com.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class CSendData;
struct IZavConnection;
struct IZavTreffer;

// Where the service export goes: a task text back (local), users and roles
// of the editorial system, or one of its folders.
enum ZorbExportMode { ZEMLocal = 0, ZEMUser = 1, ZEMFolder = 2 };

// A plain hand-over, or one of the hit lists' editorial commands.
enum ZorbExportKind { ZEKAdd = 0, ZEKMerge = 1, ZEKCorrect = 2, ZEKCopyMetadata = 3, ZEKUpdate = 4 };

struct ZorbExportSettings {
  bool kiv = false;
  bool fromMonitoring = false; // hits of a monitoring station's lists and message pane
  QString stationShortcut;     // the signed-in station, sent with a user export from it
  QString entity;              // [USERTYPE] ZORBENTITY; empty: "UVO", "KIV" in the Kiv edition
  bool pictureExport = false;  // picture hits go too (the internal mode's export modus 1 or 2)
  bool writeFiles = true;      // pictures written as files (not in the internal mode's export modus 1)
  bool forceService = false;   // the service is called even for tasks and pictures only (modus 1 or 2)

  // [ZORB] IMPORTFOLDER as written; empty or the old shared default: the
  // private temporary folder's "zav2zorb".
  QString importFolder;
  QString tempFolder;  // the program's temporary folder; empty: the private one
  QString processName; // [ZORB] PROCESSNAME
  QString programPath; // [ZORB] PATH
  bool setFocus = false;  // [ZORB] SETFOCUS
  int titleMaxLen = -1;   // [USERTYPE] ZORB_ATTACHMENT_TITEL_MAXLEN
  int stemMaxLen = -1;    // [USERTYPE] ZORB_ATTACHMENT_MAXLEN
  // An export off the user-interface thread leaves starting and raising the
  // program to it: m_startWanted says so.
  bool deferStart = false;

  // The settings of the INI file and the user's options.
  static ZorbExportSettings FromProgram(bool kiv, bool fromMonitoring, const QString& station);
};

class CZorbExport {
 public:
  explicit CZorbExport(ZorbExportSettings settings) : m_settings(std::move(settings)) {}

  // The mode a send record asks for: folders in the Kiv edition or when the
  // record names editorial folders, else users.
  static ZorbExportMode ModeFor(const CSendData& record, bool kiv);

  // The commands that send hits to the editorial system: with a record to
  // the users or folder it names (through the service), without one as
  // files into the import folder, then the editorial program is started.
  bool ExportHits(IZavConnection* connection, const std::vector<IZavTreffer*>& hits, const CSendData* record,
                  ZorbExportKind kind);

  // Writes the files of the hits (tasks, pictures) and calls the service in
  // its local form for the others. toImportFolder: task files into the
  // import folder (else the temporary folder). The written paths are in
  // m_tempFiles, and appended to *files when given. Problems are collected
  // in m_errors for the caller to show.
  bool Export(IZavConnection* connection, const std::vector<IZavTreffer*>& hits, QStringList* files,
              ZorbExportKind kind, bool startProgram, bool toImportFolder);

  // Hands the hits over through the service; false with the service's error
  // text (its element "error", else the whole answer) in *error, or when
  // there is no record in the user and folder modes. A failed call throws
  // _com_error. A responsible recipient that names more than one user or
  // role is left in m_ambiguousResponsible (for the caller to tell), and the
  // request goes without users and roles. In the local mode the answered
  // task text is written under the first non-task hit's name.
  bool ExportViaService(IZavConnection* connection, const std::vector<IZavTreffer*>& hits, const CSendData* record,
                        QString* error, ZorbExportKind kind = ZEKAdd);

  // False, with the name (or "user,role") in *message, when the record's
  // responsible recipient names more than one user or role.
  static bool CheckResponsibleUnique(const CSendData& record, QString* message);

  // The task file of one task hit; false (reason in m_errors) when it cannot be written.
  bool WriteTaskFile(IZavTreffer* hit, bool startProgram, bool toImportFolder);

  // File-name stem of a hit, cut to the path budget with the extension.
  QString MakeFileName(IZavTreffer* hit) const;
  QString LimitFileName(const QString& stem, const QString& extension) const;
  // The full path in the import or temporary folder (index >= 0: "NN - "
  // before the name); the folder is created 0700 when missing. Empty, with
  // the reason in *error, when the folder is missing and cannot be made,
  // or is not safe to write into.
  QString BuildPath(const QString& name, bool toImportFolder, int index, QString* error = nullptr) const;

  // Starts the editorial program when it is not running and brings its
  // window to the front where the desktop lets us.
  void StartAndFocusZorb() const;

  // Deletes the written files; whether the last deletion succeeded (false
  // without any). The list is empty afterwards.
  bool DeleteTempFiles();

  QStringList m_tempFiles;
  // The texts of the task files the last Export wrote, in their order: each
  // task's own, then the service's answer for the other hits.
  QStringList m_taskTexts;
  ZorbExportMode m_mode = ZEMLocal;
  bool m_copyToImportFolder = false;
  QString m_ambiguousResponsible;
  QStringList m_errors;
  mutable bool m_startWanted = false; // with deferStart: the program should be started and raised

 private:
  void WritePictures(IZavTreffer* hit, bool& startProgram);
  bool WriteLocalTaskText(const std::vector<IZavTreffer*>& hits, const QString& body);
  bool CopyIntoImportFolder(const QString& from, const QString& name, int index);
  void StartIfNotRunning() const;
  QString ImportFolder() const;
  QString TempFolder() const;

  ZorbExportSettings m_settings;
};

// The text of the first element of that name in an answer, else the whole answer.
QString XmlElementTextOr(const QString& body, const QString& element);

namespace zorbexport {

// The two lines of a task file: type "R" (responsible) or "I" (informed)
// and the task's id, both with &, <, > and " as entities.
QByteArray TaskFileText(const QString& type, const QString& id);

// The stem of a hit's files from its plain title, its message key and its
// date (month < 0: none): the title's non-alphanumerics and the key's
// characters no file name takes become "_", runs of "_" collapse to one,
// the two limits cut (when > 0); an empty stem becomes "_".
QString FileStem(const QString& title, const QString& key, int day, int month, int year, int titleMaxLen,
                 int stemMaxLen);

// Whether the folder may take our files: a real directory of ours that
// nobody else may write into. Creates it 0700 (one level) when create is
// set and it is missing. False with the reason in *error.
bool CheckFolder(const QString& folder, bool create, QString* error);

// Writes the bytes into folder/name: under an exclusive temporary name
// opened without following links, then renamed over the name. False with
// the reason in *error; nothing is left behind then.
bool WriteFileSafely(const QString& folder, const QString& name, const QByteArray& bytes, QString* error);

// The largest answer written as a task file.
constexpr qsizetype kMaxTaskTextBytes = 1024 * 1024;

// Brings the first top-level window whose title begins with the text to the
// front; false when there is none or the desktop does not let us (Wayland).
bool FocusWindowTitled(const QString& titleStart);

} // namespace zorbexport
