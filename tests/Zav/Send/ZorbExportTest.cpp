// The editorial export's files: names of hits, the task file's bytes, the
// folders and links it refuses, and, against zavserver, a task hit and a
// message of a station's inbox handed to the editorial program's import folder.
#include "StationSendSession.h"

#include "Send/SendData.h"
#include "Send/ZorbExport.h"
#include "Send/ZorbExportRunner.h"
#include "HitList/DlgList.h"
#include "Message/DlgText.h"
#include "Message/MessageServices.h"
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "View/ZavDialogFactory.h"
#include "uikit/MessageBox.h"
#include "utility/Paths.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavHttpService.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "platform/com/ComObject.h"
#include "support/TrefferStub.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole file, or the marker "<missing>" when it cannot be opened, so that a comparison tells a
// file that is not there from an empty one.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Answers a string property of the stubs below: the BSTR is newly allocated and belongs to the
// caller.
HRESULT Text(const QString& value, BSTR* out) {
  *out = zav::com::AllocBstr(value.toStdU16String());
  return S_OK;
}

// A picture's attachment that writes its bytes in the formats it offers, or fails.
class CPictureAttachment : public CComObjectRootEx<CComMultiThreadModel>, public IZavAnhang {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavAnhang>>;
  // Neither image getter yields a picture, so Save is the one way to the attachment's bytes.
  HRESULT get_m_Image(BSTR, DWORD, RECT, LONG, LONG, IPicture** p) override { *p = nullptr; return E_NOTIMPL; }
  HRESULT get_m_ImageTechnicalFetch(BSTR, DWORD, RECT, LONG, LONG, IPicture** p) override { *p = nullptr; return E_NOTIMPL; }
  HRESULT get_m_Typ(BSTR* out) override { return Text(u"BILD"_qs, out); }
  HRESULT get_m_Beschreibung(BSTR* out) override { return Text({}, out); }
  HRESULT get_m_Groesse(BSTR, LONG* v) override { *v = 0; return S_OK; }
  HRESULT get_m_Wert(BSTR, BSTR* out) override { return Text({}, out); }
  // The exported files take this extension, which is why the picture names expected below end in
  // .jpg.
  HRESULT get_m_FileExtension(BSTR, BSTR* out) override { return Text(u"jpg"_qs, out); }
  HRESULT get_m_Preview(LONG* v) override { *v = 0; return S_OK; }
  // Reads 1 for a preview too, as IsFormatAvailable does, so GetFormats is what tells a full-size
  // picture from a preview in these tests.
  HRESULT get_m_Vollberechtigung(LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_Warnen(LONG* v) override { *v = 0; return S_OK; }
  HRESULT put_m_Warnen(LONG) override { return S_OK; }
  HRESULT get_m_WarnText(BSTR* out) override { return Text({}, out); }
  // Writes all of the bytes in one call, whatever format is asked for. On failure the counts and
  // the success flag are 0 and the HRESULT is passed on, so the exporter sees the failure both
  // ways.
  HRESULT Save(BSTR, IStream* stream, UINT* length, UINT* received, LONG* success) override {
    ULONG written = 0;
    // With fail set the stream is not touched, so written keeps its 0.
    const HRESULT hr = fail ? E_FAIL : stream->Write(bytes.constData(), static_cast<ULONG>(bytes.size()), &written);
    *length = *received = written;
    *success = SUCCEEDED(hr) ? 1 : 0;
    return hr;
  }
  HRESULT GetFormats(BSTR* out) override { return Text(formats, out); }
  HRESULT IsFormatAvailable(BSTR, LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_CachedImage(BSTR, IPicture** p) override { *p = nullptr; return S_OK; }
  // VOLLB is the entry that makes an attachment count as full size; a test leaves it out to offer
  // the preview alone.
  QString formats = u"RMINP|VOLLB"_qs;
  QByteArray bytes;
  bool fail = false;
};

// A picture hit with a fixed title and key, from which the exporter makes the stem
// "Zug_im_Schnee_B-1". What the tests do not need stays with the stub base class.
class CPictureHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  HRESULT get_m_Typ(trefferTyp* out) override { *out = Bild; return S_OK; }
  HRESULT get_m_Titel(BSTR* out) override { return Text(u"Zug im Schnee"_qs, out); }
  HRESULT get_m_MeldungsKey(BSTR* out) override { return Text(u"B-1"_qs, out); }
  HRESULT get_m_UniKey(BSTR* out) override { return Text(u"dpa-1"_qs, out); }
  HRESULT get_m_NrOfAttachments(LONG* out) override { *out = static_cast<LONG>(attachments.size()); return S_OK; }
  // The caller receives a reference of its own, hence the AddRef. An index outside the list makes
  // at() throw rather than return an error code.
  HRESULT get_m_Attachment(LONG index, IZavAnhang** out) override {
    *out = attachments.at(static_cast<std::size_t>(index));
    (*out)->AddRef();
    return S_OK;
  }
  // Appends an attachment and also returns it, so that a test can still change it, for instance
  // set fail. The hit holds its own reference, so the returned pointer may be dropped.
  CComPtr<CComObject<CPictureAttachment>> Add(const QByteArray& bytes, const QString& formats = u"RMINP|VOLLB"_qs) {
    CComPtr<CComObject<CPictureAttachment>> a;
    zav::com::MakeObject<CPictureAttachment>(a);
    a->bytes = bytes;
    a->formats = formats;
    attachments.emplace_back(a.get());
    return a;
  }
  // The position in this list is the index that appears in the file name: the third attachment
  // becomes "02 - ...".
  std::vector<CComPtr<IZavAnhang>> attachments;
};

TEST(ZorbFileNames, StemsOfHits) {
  // One call of FileStem and its result. In titleMax and stemMax -1 sets no limit, and an empty
  // key or a negative month leaves that part out.
  struct Case {
    const char16_t* title;
    const char16_t* key;
    int day, month, year, titleMax, stemMax;
    const char16_t* stem;
  };
  // The parts are joined by "_", and the date is two digits each of day, month and year: 5, 3,
  // 2026 gives 050326, and month 0 is written as 00. Title and key are cleaned differently: a run
  // of punctuation in the title shrinks to one "_", dots included, whereas the key keeps its dots
  // and only has separators and other characters unfit for file names replaced, one "_" for each.
  const Case cases[] = {
      {u"Bahn streikt", u"", 0, -1, 0, -1, -1, u"Bahn_streikt"},
      {u"", u"dpa-17", 5, 3, 2026, -1, -1, u"_dpa-17_050326"},             // empty title, key and date
      {u"!?! ...", u"", 0, -1, 0, -1, -1, u"_"},                           // punctuation collapses to one "_"
      {u"Wahl", u"", 1, -2, 2026, -1, -1, u"Wahl"},                        // a negative month adds no date
      {u"Wahl", u"", 31, 0, 1999, -1, -1, u"Wahl_310099"},                 // month 0 still does
      {u"abcdefghij klmnopqrs", u"", 0, -1, 0, -1, 10, u"abcdefghij"},     // stem cut, 20 to 10
      {u"abcdefghi jklmnopqrs", u"", 0, -1, 0, -1, 10, u"abcdefghi_"},     // even ending in "_"
      {u"Längere Überschrift", u"", 0, -1, 0, 7, -1, u"Längere"},         // title cut first
      {u"Titel", u"../../etc/passwd", 0, -1, 0, -1, -1, u"Titel_.._.._etc_passwd"},
      {u"Titel", u"a\\b:c*d?e\"f<g>h|i\tj", 0, -1, 0, -1, -1, u"Titel_a_b_c_d_e_f_g_h_i_j"},
      {u"", u"", 0, -1, 0, -1, -1, u"_"},                                  // nothing at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zorbexport::FileStem(QString::fromUtf16(c.title), QString::fromUtf16(c.key), c.day, c.month, c.year,
                                   c.titleMax, c.stemMax),
              QString::fromUtf16(c.stem))
        << QString::fromUtf16(c.title).toStdString() << " / " << QString::fromUtf16(c.key).toStdString();
  }
}

TEST(ZorbFileNames, PathsStayInTheirFolderAndCarryTheIndex) {
  QTemporaryDir temp, import;
  ZorbExportSettings settings;
  settings.tempFolder = temp.path();
  // This folder does not exist yet; its parent does, which is what lets BuildPath make it.
  settings.importFolder = import.path() + u"/neu"_qs;
  CZorbExport exporter(settings);
  // The flag chooses between the temporary folder (false) and the import folder (true). Index 1
  // becomes the prefix "01 - ", and -1 gives no prefix.
  EXPECT_EQ(exporter.BuildPath(u"Bild.jpg"_qs, false, 1), temp.path() + u"/01 - Bild.jpg"_qs);
  EXPECT_EQ(exporter.BuildPath(u"A.mrs"_qs, true, -1), import.path() + u"/neu/A.mrs"_qs);
  struct stat st {};
  ASSERT_EQ(::stat((import.path() + u"/neu"_qs).toLocal8Bit().constData(), &st), 0) << "a missing folder is made";
  // The mask drops the file type from st_mode, leaving the permission bits: the new folder is open
  // to its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The stem keeps what the longer folder leaves of 250 characters.
  const QString limited = exporter.LimitFileName(QString(300, u'x'), u".mrs"_qs);
  // The 4 stands for "/neu", and the suffix counts towards the limit. With an import path of 20
  // characters the name gets 250 - 24 = 226, that is 222 times x and ".mrs".
  EXPECT_EQ(limited.size(), 250 - (import.path().size() + 4));
  EXPECT_TRUE(limited.endsWith(u"x.mrs"_qs));
  // An ü takes two bytes in UTF-8 and must not be cut in half, so the name may end one byte short
  // of the limit. With the prefix "02 - " the sum is 5 + 125 * 2 = 255 bytes.
  const QByteArray wide = QFileInfo(exporter.BuildPath(QString(300, u'ü'), false, 2)).fileName().toUtf8();
  EXPECT_LE(wide.size(), 255) << "one name of a folder holds at most 255 bytes";
  EXPECT_GE(wide.size(), 254);

  // A parent that does not exist is not made: the path is empty with a reason.
  settings.importFolder = import.path() + u"/fehlt/auch"_qs;
  QString error;
  // A new exporter is built from the changed settings. The error pointer is optional; the calls
  // above leave it out.
  EXPECT_TRUE(CZorbExport(settings).BuildPath(u"A.mrs"_qs, true, -1, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST(ZorbTaskFile, BytesAreTheTwoLinesWithEntities) {
  // The id is an attribute's value, so the quotation mark has to be escaped as well as & and the
  // angle brackets. The lines are parted by CR LF, and nothing follows the closing tag.
  EXPECT_EQ(zorbexport::TaskFileText(u"R"_qs, u"T-1&<\"x\">"_qs),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<task type=\"R\" id=\"T-1&amp;&lt;&quot;x&quot;&gt;\"/>"));
  // Text outside ASCII goes out as UTF-8, as the declaration says: ä is the two bytes C3 A4, not
  // an entity.
  EXPECT_EQ(zorbexport::TaskFileText(u"I"_qs, u"Aufgabe-ä"_qs),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<task type=\"I\" id=\"Aufgabe-\xC3\xA4\"/>"));
}

TEST(ZorbFileSafety, ALinkAtTheNameIsReplacedNotFollowed) {
  QTemporaryDir folder, elsewhere;
  // The mode is set by hand, so that the folder check inside WriteFileSafely rests on known
  // permissions and cannot be the reason for a failure here.
  ASSERT_EQ(::chmod(folder.path().toLocal8Bit().constData(), 0700), 0);
  const QString victim = elsewhere.path() + u"/victim"_qs;
  {
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("unberührt");
  }
  // The link occupies the very name that is written next; a plain open for writing would follow it
  // and overwrite the victim.
  ASSERT_TRUE(QFile::link(victim, folder.path() + u"/A.mrs"_qs));
  QString error;
  ASSERT_TRUE(zorbexport::WriteFileSafely(folder.path(), u"A.mrs"_qs, "neu", &error)) << error.toStdString();
  EXPECT_EQ(FileBytes(victim), QByteArray("unberührt"));
  EXPECT_FALSE(QFileInfo(folder.path() + u"/A.mrs"_qs).isSymLink());
  EXPECT_EQ(FileBytes(folder.path() + u"/A.mrs"_qs), QByteArray("neu"));
  // Hidden and System are needed to list dot files and broken links too, so a leftover under such
  // a name would be counted.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1)
      << "no temporary file is left";
  EXPECT_FALSE(zorbexport::WriteFileSafely(folder.path(), u"../B.mrs"_qs, "neu", &error)) << "a name, not a path";
}

TEST(ZorbFileSafety, FoldersOfOthersOrOpenToOthersAreRefused) {
  // The refusals are compared with their German wording, so the language has to be set before the
  // first check.
  zui::setLanguage(zui::Language::German);
  QTemporaryDir base;
  const QString open = base.path() + u"/offen"_qs, foreign = base.path() + u"/fremd"_qs;
  ASSERT_TRUE(QDir().mkdir(open));
  // The mode given to mkdir is narrowed by the umask, so the write permission for others is set in
  // a step of its own.
  ASSERT_EQ(::chmod(open.toLocal8Bit().constData(), 0777), 0);
  QString error;
  EXPECT_FALSE(zorbexport::CheckFolder(open, true, &error));
  EXPECT_TRUE(error.contains(u"dürfen auch andere Benutzer schreiben"_qs)) << error.toStdString();
  EXPECT_FALSE(zorbexport::WriteFileSafely(open, u"A.mrs"_qs, "x", &error));
  EXPECT_FALSE(QFile::exists(open + u"/A.mrs"_qs));

  // Someone else's folder: as root one is handed to "nobody", else the root folder is one.
  QString theirs = u"/"_qs;
  // Root owns "/", so that folder would not count as someone else's, and only root may give a
  // folder away with chown. Hence the two ways to get a foreign one.
  if (::geteuid() == 0) {
    ASSERT_TRUE(QDir().mkdir(foreign));
    // Closed to others, so that the owner is the only ground left for refusing it.
    ASSERT_EQ(::chmod(foreign.toLocal8Bit().constData(), 0700), 0);
    ASSERT_EQ(::chown(foreign.toLocal8Bit().constData(), 65534, 65534), 0);
    theirs = foreign;
  }
  EXPECT_FALSE(zorbexport::CheckFolder(theirs, true, &error));
  EXPECT_TRUE(error.contains(u"gehört einem anderen Benutzer"_qs)) << error.toStdString();

  ZorbExportSettings settings;
  settings.tempFolder = base.path();
  settings.importFolder = open;
  // BuildPath applies the same check: it gives no path into a folder that others can write to,
  // even though the folder exists.
  EXPECT_TRUE(CZorbExport(settings).BuildPath(u"A.mrs"_qs, true, -1).isEmpty());
}

// An import folder that is a link, as one planted in a shared directory
// would be, is refused and not followed, even when it points to a folder of
// ours; the copy says which file failed and why, not a stale error number.
TEST(ZorbFileSafety, ALinkedImportFolderIsRefusedAndTheCopySaysWhy) {
  zui::setLanguage(zui::Language::German);
  QTemporaryDir temp, target;
  ASSERT_EQ(::chmod(temp.path().toLocal8Bit().constData(), 0700), 0);
  ASSERT_EQ(::chmod(target.path().toLocal8Bit().constData(), 0700), 0);
  // The link bears the name of the default import folder. The settings further down name no import
  // folder, so ExportHits runs into this link.
  const QString linked = temp.path() + u"/zav2zorb"_qs;
  ASSERT_TRUE(QFile::link(target.path(), linked));
  QString error;
  EXPECT_FALSE(zorbexport::CheckFolder(linked, true, &error));
  EXPECT_TRUE(error.contains(u"ist eine Verknüpfung"_qs)) << error.toStdString();
  EXPECT_FALSE(zorbexport::WriteFileSafely(linked, u"A.mrs"_qs, "x", &error));
  // With a trailing slash the system resolves the link and would report the folder behind it, so
  // the slash must not hide the link from the check.
  EXPECT_FALSE(zorbexport::WriteFileSafely(linked + u"/"_qs, u"A.mrs"_qs, "x", &error)) << "a trailing slash follows no link";

  ZorbExportSettings settings;
  settings.tempFolder = temp.path();
  CComPtr<CComObject<CPictureHit>> hit;
  zav::com::MakeObject<CPictureHit>(hit);
  hit->Add("Bild");
  CZorbExport command(settings);
  // No connection is needed, since a picture is saved straight to a file and calls no service. The
  // save into the temporary folder works; it is the copy into the import folder that fails.
  EXPECT_FALSE(command.ExportHits(nullptr, {hit}, nullptr, ZEKAdd));
  EXPECT_TRUE(QDir(target.path()).isEmpty()) << "nothing went through the link";
  // One failed copy gives one message, and it carries both the file's name and the reason.
  ASSERT_EQ(command.m_errors.size(), 1) << command.m_errors.join(u'|').toStdString();
  const QString told = command.m_errors[0];
  EXPECT_TRUE(told.startsWith(u"Beim Erstellen der Datei ist ein Fehler aufgetreten."_qs)) << told.toStdString();
  EXPECT_TRUE(told.contains(u"Zug_im_Schnee_B-1.jpg"_qs)) << told.toStdString();
  EXPECT_TRUE(told.contains(u"ist eine Verknüpfung"_qs)) << told.toStdString();
  EXPECT_FALSE(told.contains(u"0x"_qs)) << told.toStdString();
  // True, because the picture had reached the temporary folder and was recorded there before the
  // copy was refused.
  EXPECT_TRUE(command.DeleteTempFiles());
}

TEST(ZorbFileSafety, TheDefaultImportFolderIsPrivate) {
  QTemporaryDir temp;
  ASSERT_EQ(::chmod(temp.path().toLocal8Bit().constData(), 0700), 0);
  // An empty setting and the written default lead to the same place: %TEMP% stands for the
  // exporter's temporary folder, and the backslash becomes a slash. The second round finds the
  // folder that the first one made.
  for (const QString& written : {QString(), u"%TEMP%\\zav2zorb"_qs}) {
    ZorbExportSettings settings;
    settings.tempFolder = temp.path();
    settings.importFolder = written;
    EXPECT_EQ(CZorbExport(settings).BuildPath(u"A.mrs"_qs, true, -1), temp.path() + u"/zav2zorb/A.mrs"_qs);
  }
}

TEST(ZorbFileSafety, DeletingTheWrittenFiles) {
  QTemporaryDir temp;
  CZorbExport exporter({});
  // An empty list gives false, so the result says that something was deleted, not merely that
  // nothing went wrong.
  EXPECT_FALSE(exporter.DeleteTempFiles()) << "none written";
  // The error pointer may be null when the reason is of no interest.
  ASSERT_TRUE(zorbexport::WriteFileSafely(temp.path(), u"a"_qs, "1", nullptr));
  ASSERT_TRUE(zorbexport::WriteFileSafely(temp.path(), u"b"_qs, "2", nullptr));
  // The empty entry between the two files is passed over: it neither stops the deletion of the
  // second file nor turns the result into false.
  exporter.m_tempFiles = {temp.path() + u"/a"_qs, QString(), temp.path() + u"/b"_qs};
  EXPECT_TRUE(exporter.DeleteTempFiles());
  EXPECT_TRUE(exporter.m_tempFiles.isEmpty());
  EXPECT_FALSE(QFile::exists(temp.path() + u"/a"_qs));
  // The call above has already deleted this file, so there is nothing left to remove and the
  // result is false.
  exporter.m_tempFiles = {temp.path() + u"/b"_qs};
  EXPECT_FALSE(exporter.DeleteTempFiles()) << "the last deletion failed";
}

// Full-size pictures become files in the temporary folder, one per
// attachment with its index, copied into the import folder by the command.
TEST(ZorbPictures, FullSizeAttachmentsBecomeIndexedFilesAndFailuresAreTold) {
  zui::setLanguage(zui::Language::German);
  QTemporaryDir temp;
  ASSERT_EQ(::chmod(temp.path().toLocal8Bit().constData(), 0700), 0);
  ZorbExportSettings settings;
  settings.tempFolder = temp.path();
  CComPtr<CComObject<CPictureHit>> hit;
  zav::com::MakeObject<CPictureHit>(hit);
  // Four attachments with the indexes 0 to 3: 0 and 2 are full size, 1 offers the preview alone,
  // and 3 offers full size but fails while saving. Only the first and the third may leave a file.
  hit->Add("erstes Bild");
  hit->Add("nur klein", u"RMINP"_qs);
  hit->Add("zweites Bild");
  hit->Add({})->fail = true;

  CZorbExport exporter(settings);
  QStringList files;
  // The null among the hits is passed over. The result speaks for tasks and the service, so false
  // is no sign here that a picture failed; for that the test looks at the file list and m_errors.
  EXPECT_FALSE(exporter.Export(nullptr, {hit, nullptr}, &files, ZEKAdd, false, false))
      << "pictures alone call no service and give no result";
  const QString stem = temp.path() + u"/%1 - Zug_im_Schnee_B-1.jpg"_qs;
  // The number is the attachment's place in the hit, not a running count of files: leaving out 1
  // gives 00 and 02, not 00 and 01.
  EXPECT_EQ(files, (QStringList{stem.arg(u"00"_qs), stem.arg(u"02"_qs)}));
  EXPECT_EQ(FileBytes(stem.arg(u"00"_qs)), QByteArray("erstes Bild"));
  EXPECT_EQ(FileBytes(stem.arg(u"02"_qs)), QByteArray("zweites Bild"));
  EXPECT_FALSE(QFile::exists(stem.arg(u"01"_qs))) << "no full-size format";
  // Only the failed save is reported. The preview beside full-size pictures is left out without a
  // word, unlike the hit further down that has nothing else to offer.
  ASSERT_EQ(exporter.m_errors.size(), 1);
  EXPECT_TRUE(exporter.m_errors[0].startsWith(u"Beim Erstellen der Datei ist ein Fehler aufgetreten."_qs));
  EXPECT_FALSE(QFile::exists(stem.arg(u"03"_qs))) << "a failed save leaves nothing";
  // Hidden files are counted as well, so the failed save must not leave a partial file under
  // another name either.
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

  // A picture offered only as its preview hands nothing over, and says so.
  CComPtr<CComObject<CPictureHit>> preview;
  zav::com::MakeObject<CPictureHit>(preview);
  preview->Add("nur klein", u"RMINP"_qs);
  CZorbExport previewOnly(settings);
  QStringList none;
  EXPECT_FALSE(previewOnly.Export(nullptr, {preview}, &none, ZEKAdd, false, false));
  EXPECT_TRUE(none.isEmpty());
  ASSERT_EQ(previewOnly.m_errors.size(), 1);
  // The message names the hit by its title as it stands, not by the cleaned file stem.
  EXPECT_EQ(previewOnly.m_errors[0],
            u"Zu „Zug im Schnee“ liegt kein Bild in voller Größe vor; es wurde nicht an das Redaktionssystem übergeben."_qs);

  // The command copies them into the import folder as well.
  CZorbExport command(settings);
  // The same hit again, this time through ExportHits, which adds the copy into the import folder.
  // It too returns false for pictures alone, although both files arrive.
  EXPECT_FALSE(command.ExportHits(nullptr, {hit}, nullptr, ZEKAdd));
  EXPECT_EQ(FileBytes(temp.path() + u"/zav2zorb/00 - Zug_im_Schnee_B-1.jpg"_qs), QByteArray("erstes Bild"));
  EXPECT_EQ(FileBytes(temp.path() + u"/zav2zorb/02 - Zug_im_Schnee_B-1.jpg"_qs), QByteArray("zweites Bild"));
  // Deletes the files in the temporary folder, which have served their purpose once they are
  // copied.
  EXPECT_TRUE(command.DeleteTempFiles());
  EXPECT_FALSE(QFile::exists(stem.arg(u"00"_qs)));

  // Exported on a worker, the start is left to the window: pictures alone ask for it too.
  ZorbExportSettings deferred = settings;
  deferred.processName = u"zorb"_qs;
  // There is no file at this path, so the test cannot start a program by accident.
  deferred.programPath = temp.path() + u"/kein-programm"_qs;
  // With this set ExportHits starts nothing itself and only raises m_startWanted, which the caller
  // reads afterwards.
  deferred.deferStart = true;
  CZorbExport onWorker(deferred);
  EXPECT_FALSE(onWorker.ExportHits(nullptr, {hit}, nullptr, ZEKAdd));
  EXPECT_TRUE(onWorker.m_startWanted) << "a hand-over of pictures only starts the editorial program as well";
  EXPECT_TRUE(onWorker.DeleteTempFiles());
}

// The editorial program is started from its file, never through a shell:
// a path with a blank and a ";" runs that very file.
TEST(ZorbProgramStart, TheProgramFileRunsAsItIsNamed) {
  QTemporaryDir temp;
  ASSERT_EQ(::chmod(temp.path().toLocal8Bit().constData(), 0700), 0);
  // Given to a shell unquoted, this path would end at the blank, and the part after the semicolon
  // would run as a second command.
  const QString folder = temp.path() + u"/Redaktion; touch x"_qs;
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString program = folder + u"/zorb"_qs, marker = temp.path() + u"/gestartet"_qs;
  {
    // The block closes the script before it is run; a file still open for writing cannot be
    // executed on Linux.
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script appends its process number to the marker. Its mere existence proves that this
    // file ran.
    script.write("#!/bin/sh\necho $$ >> '" + marker.toLocal8Bit() + "'\n");
  }
  ASSERT_EQ(::chmod(program.toLocal8Bit().constData(), 0700), 0);
  ZorbExportSettings settings;
  settings.tempFolder = temp.path();
  settings.programPath = program;
  settings.processName = u"zorb-standin-not-running"_qs;
  CZorbExport exporter(settings);
  // The program runs as a process of its own, so the marker appears some time after this returns;
  // the wait below allows ten seconds.
  exporter.StartAndFocusZorb();
  // Split by a shell, the path would name a folder "Redaktion" that does not exist.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return QFile::exists(marker); }, 10000));
}

// Each test gets its own server, station and temporary folder, so messages and folder counts of
// one test do not show up in another. The settings name no import folder, and exports therefore
// land in zav2zorb below the temporary folder.
class ZorbExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a
    // connected station.
    ASSERT_TRUE(station->Connected());
    ASSERT_EQ(::chmod(temp.path().toLocal8Bit().constData(), 0700), 0);
    settings.tempFolder = temp.path();
  }
  std::unique_ptr<CStationSendSession> station = CStationSendSession::Start();
  QTemporaryDir temp;
  ZorbExportSettings settings;
};

TEST_F(ZorbExportTest, ATaskAndAMessageBecomeTaskFilesInTheImportFolder) {
  station->PutTask("T-1", "Aufgabe eins");
  station->Arrive("Bahn Meldung");
  // Waits for both the task and the message, which reach the inbox at their own pace.
  CComPtr<IZavSuche> inbox = station->ListWith(0, 2);
  ASSERT_TRUE(inbox);
  // Sized in advance, since the loop has each hit written directly into its slot.
  std::vector<CComPtr<IZavTreffer>> held(2);
  std::vector<IZavTreffer*> hits;
  CComPtr<IZavTreffer> task, message;
  for (LONG i = 0; i < 2; ++i) {
    ASSERT_EQ(inbox->get_m_Treffer(i, 0, &held[i]), S_OK);
    // The order of the two in the inbox is not relied on; the type tells them apart. Should both
    // be of one kind, one pointer stays null and the check after the loop stops the test.
    trefferTyp type = text;
    held[i]->get_m_Typ(&type);
    (type == ZorbTaskResponsible ? task : message) = held[i];
  }
  ASSERT_TRUE(task && message);
  // Counted before the export, so that the difference shows this export's calls alone.
  const std::int64_t services = station->Calls("r_CallHttpService");
  CZorbExport exporter(settings);
  ASSERT_TRUE(exporter.ExportHits(station->Root(), {task, message}, nullptr, ZEKAdd)) << exporter.m_errors.join(u'|').toStdString();
  EXPECT_TRUE(exporter.m_errors.isEmpty()) << exporter.m_errors.join(u'|').toStdString();
  EXPECT_EQ(station->Calls("r_CallHttpService"), services + 1) << "the message goes through the service";

  const QString import = temp.path() + u"/zav2zorb"_qs;
  const QStringList written = QDir(import).entryList(QDir::Files);
  ASSERT_EQ(written.size(), 2) << written.join(u'|').toStdString();
  // The expected name is built with the exporter's own methods, because the key and date in it are
  // known only at run time.
  const QString taskFile = import + u'/' + exporter.LimitFileName(exporter.MakeFileName(task), u".mrs"_qs);
  // A task's file is written from its key without the service, which explains why two hits cost a
  // single call.
  EXPECT_EQ(FileBytes(taskFile), zorbexport::TaskFileText(u"R"_qs, u"T-1"_qs));
  const QString answer = import + u'/' + exporter.LimitFileName(exporter.MakeFileName(message), u".mrs"_qs);
  const QByteArray local = FileBytes(answer);
  EXPECT_TRUE(local.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << local.toStdString();
  CComBSTR key;
  message->get_m_UniKey(&key);
  EXPECT_TRUE(local.contains(QString::fromUtf16(key.m_str).toUtf8())) << "the answer names the message";
  // The answer was written in the temporary folder first, as the file list says.
  EXPECT_TRUE(exporter.m_tempFiles.contains(taskFile));
  // The task file is listed under the import folder, the answer under the temporary one.
  // DeleteTempFiles goes by this list.
  EXPECT_TRUE(exporter.m_tempFiles.contains(temp.path() + u'/' + QFileInfo(answer).fileName()));
}

TEST_F(ZorbExportTest, HandOversToUsersRolesAndFoldersAreRecordedAndRefusalsGiveTheServersText) {
  const std::int64_t number = station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(inbox->get_m_Treffer(0, 0, &hit), S_OK);
  // The server files a hand-over as a task whose key is made of the message number and the
  // recipient, with U for a user and R for a role. For message 12 that gives
  // "EXPORT-12-U-redakteur".
  const std::string exported = "EXPORT-" + std::to_string(number) + "-";

  CSendData record;
  // Outside the Kiv edition the record keeps users under kTargetZorb and roles under kTargetNevo.
  // The role is the desk that the session gave to the user "chef".
  record.SetEntries({u"redakteur"_qs}, kTargetZorb, 0);
  record.SetEntries({u"Chefredaktion"_qs}, kTargetNevo, 0);
  record.SetMainRecipient(u"redakteur"_qs);
  CZorbExport exporter(settings);
  ASSERT_TRUE(exporter.ExportHits(station->Root(), {hit}, &record, ZEKAdd)) << exporter.m_errors.join(u'|').toStdString();
  EXPECT_EQ(exporter.m_mode, ZEMUser);
  EXPECT_EQ(station->TaskUser(exported + "U-redakteur"), "redakteur");
  // For a role the task's user field holds the role's name.
  EXPECT_EQ(station->TaskUser(exported + "R-Chefredaktion"), "Chefredaktion");

  struct Refusal {
    const char16_t* user;
    const char16_t* role;
    const char16_t* text;
  };
  for (const Refusal& r : {Refusal{u"niemand", u"", u"Den Benutzer niemand gibt es im Redaktionssystem nicht."},
                           Refusal{u"redakteur", u"Sport", u"Die Rolle Sport gibt es im Redaktionssystem nicht."}}) {
    // SetEntries replaces what was there for the target, so the record can be used again in each
    // round. An empty role, as in the first case, draws no complaint of its own.
    record.SetEntries({QString::fromUtf16(r.user)}, kTargetZorb, 0);
    record.SetEntries({QString::fromUtf16(r.role)}, kTargetNevo, 0);
    CZorbExport refused(settings);
    EXPECT_FALSE(refused.ExportHits(station->Root(), {hit}, &record, ZEKAdd));
    // The list is compared as a whole: the server's sentence has to arrive word for word and be
    // the only message.
    EXPECT_EQ(refused.m_errors, QStringList{QString::fromUtf16(r.text)});
  }

  // Folders by their id in the Kiv edition: a read-only one is refused.
  ZorbExportSettings kiv = settings;
  kiv.kiv = true;
  CSendData folder;
  // Set before the entries, which are filed under kTargetCurrent and so depend on it.
  folder.m_nTarget = kTargetZorb;
  folder.SetEntries({u"Z1"_qs}, kTargetCurrent, 0);
  CZorbExport intoFolder(kiv);
  ASSERT_TRUE(intoFolder.ExportHits(station->Root(), {hit}, &folder, ZEKAdd)) << intoFolder.m_errors.join(u'|').toStdString();
  EXPECT_EQ(station->EditorialItems("Z1"), 1u);
  folder.SetEntries({u"Z5"_qs}, kTargetCurrent, 0);
  CZorbExport readOnly(kiv);
  EXPECT_FALSE(readOnly.ExportHits(station->Root(), {hit}, &folder, ZEKAdd));
  EXPECT_EQ(readOnly.m_errors, QStringList{u"In den Ordner Archiv darf nichts abgelegt werden."_qs});
  EXPECT_EQ(station->EditorialItems("Z5"), 0u);

  // Several folder recipients go joined by "; ": each gets the message, and
  // one refused folder among them stops the whole hand-over.
  folder.SetEntries({u"Z1"_qs, u"Z2"_qs}, kTargetCurrent, 0);
  CZorbExport intoTwo(kiv);
  ASSERT_TRUE(intoTwo.ExportHits(station->Root(), {hit}, &folder, ZEKAdd)) << intoTwo.m_errors.join(u'|').toStdString();
  // The count goes on from the single hand-over above: the same message handed over twice counts
  // twice, while Z2 receives its first.
  EXPECT_EQ(station->EditorialItems("Z1"), 2u);
  EXPECT_EQ(station->EditorialItems("Z2"), 1u);
  folder.SetEntries({u"Z2"_qs, u"Z5"_qs}, kTargetCurrent, 0);
  CZorbExport oneRefused(kiv);
  EXPECT_FALSE(oneRefused.ExportHits(station->Root(), {hit}, &folder, ZEKAdd));
  EXPECT_EQ(oneRefused.m_errors, QStringList{u"In den Ordner Archiv darf nichts abgelegt werden."_qs});
  EXPECT_EQ(station->EditorialItems("Z2"), 1u) << "nothing went into the folder beside the refused one";
  folder.SetEntries({u"Z1"_qs, u"Z9"_qs}, kTargetCurrent, 0);
  CZorbExport unknown(kiv);
  EXPECT_FALSE(unknown.ExportHits(station->Root(), {hit}, &folder, ZEKAdd));
  EXPECT_EQ(unknown.m_errors, QStringList{u"Den Ordner Z9 gibt es im Redaktionssystem nicht."_qs})
      << "the one unknown folder is named, not the joined list";
}

// A picture hit as zavserver serves it, handed over with a task and a message:
// the task file, the full-size picture as an indexed file and the service's
// local answer all land in the import folder, and the program is to be started.
TEST_F(ZorbExportTest, ATaskAPictureAndAMessageFromTheServerBecomeTheirFiles) {
  station->PutTask("T-2", "Aufgabe zwei");
  station->Arrive("Bahn Meldung");
  station->ArriveWithPicture("Gletscher Bild");
  // Three arrivals, yet the inbox must hold exactly two: the message with the picture is put into
  // the news store and is found by the agency search, not in the inbox.
  CComPtr<IZavSuche> inbox = station->ListWith(0, 2);
  ASSERT_TRUE(inbox);
  CComPtr<IZavTreffer> task, picture, message;
  for (LONG i = 0; i < 2; ++i) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(inbox->get_m_Treffer(i, 0, &hit), S_OK);
    trefferTyp type = text;
    hit->get_m_Typ(&type);
    (type == ZorbTaskResponsible ? task : message) = hit;
  }
  ASSERT_TRUE(task && message) << "the inbox lacks the task or the message";
  // The picture hit of the user's own search, whose source grants the full size.
  CComPtr<IZavSuche> found = station->AgencySearch(u"Gletscher", 1);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->get_m_Treffer(0, 0, &picture), S_OK);
  trefferTyp pictureType = text;
  picture->get_m_Typ(&pictureType);
  ASSERT_EQ(pictureType, Bild);
  LONG attachments = 0;
  ASSERT_EQ(picture->get_m_NrOfAttachments(&attachments), S_OK);
  // With exactly one attachment the file's index is bound to be 00, as expected further down.
  ASSERT_EQ(attachments, 1);

  ZorbExportSettings deferred = settings;
  deferred.processName = u"zorb-standin-not-running"_qs;
  deferred.programPath = temp.path() + u"/kein-programm"_qs;
  deferred.deferStart = true;
  CZorbExport exporter(deferred);
  // True this time, since the task and the message give a result; the picture adds its file but
  // does not decide the value.
  ASSERT_TRUE(exporter.ExportHits(station->Root(), {task, picture, message}, nullptr, ZEKAdd))
      << exporter.m_errors.join(u'|').toStdString();
  EXPECT_TRUE(exporter.m_errors.isEmpty()) << exporter.m_errors.join(u'|').toStdString();
  EXPECT_TRUE(exporter.m_startWanted);

  const QString import = temp.path() + u"/zav2zorb"_qs;
  EXPECT_EQ(QDir(import).entryList(QDir::Files).size(), 3) << QDir(import).entryList(QDir::Files).join(u'|').toStdString();
  EXPECT_EQ(FileBytes(import + u'/' + exporter.LimitFileName(exporter.MakeFileName(task), u".mrs"_qs)),
            zorbexport::TaskFileText(u"R"_qs, u"T-2"_qs));
  // The index prefix is put in front after the stem has been limited. The name ends in .jpg as the
  // hit's attachment reports it, although the sample itself is a PNG, and the bytes are not
  // converted.
  const QString pictureFile = u"00 - "_qs + exporter.LimitFileName(exporter.MakeFileName(picture), u".jpg"_qs);
  const std::string bytes = CStationSendSession::PictureBytes();
  EXPECT_EQ(FileBytes(import + u'/' + pictureFile), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
      << "the full-size picture, byte for byte";
  const QByteArray local = FileBytes(import + u'/' + exporter.LimitFileName(exporter.MakeFileName(message), u".mrs"_qs));
  CComBSTR messageKey, pictureKey;
  message->get_m_UniKey(&messageKey);
  picture->get_m_UniKey(&pictureKey);
  EXPECT_TRUE(local.contains(QString::fromUtf16(messageKey.m_str).toUtf8())) << local.toStdString();
  // The service's answer lists what was sent to it, so the absence of the picture's key shows that
  // the exporter kept it back.
  EXPECT_FALSE(local.contains(QString::fromUtf16(pictureKey.m_str).toUtf8()))
      << "the picture went as its file, not through the service";
  EXPECT_TRUE(exporter.DeleteTempFiles());
  EXPECT_FALSE(QFile::exists(temp.path() + u'/' + pictureFile)) << "the temporary copy is deleted";
}

// The service itself: what a forged request gets.
TEST_F(ZorbExportTest, TheServiceTakesOnlyKeysTheCallerMaySeeAndBoundsItsRequest) {
  const std::int64_t number = station->Arrive("Bahn Meldung");
  // Calls the service directly, past the exporter, so that requests can be sent which the exporter
  // would not form. Returns the status code with the text of the answer's "error" element, which
  // is empty when there is none.
  auto call = [&](const std::vector<std::u16string>& keys, const std::u16string& type, const std::u16string& note) {
    CComPtr<IZavHttpService> service;
    EXPECT_EQ(station->Root()->GetHttpService(&service), S_OK);
    service->ClearParams();
    service->put_m_ServiceName(CComBSTR(u"ZORBEXPORT"));
    // AddParamMultiple adds one more value under the same name, so several keys travel side by
    // side, whereas SetParam is used for what occurs once.
    for (const std::u16string& key : keys) service->AddParamMultiple(CComBSTR(u"unikey"), CComBSTR(key.c_str()));
    service->SetParam(CComBSTR(u"exporttype"), CComBSTR(type.c_str()));
    service->SetParam(CComBSTR(u"note"), CComBSTR(note.c_str()));
    // A user who exists, so that a refusal below can only come from the keys, the type or the
    // note.
    service->AddParamMultiple(CComBSTR(u"infouser"), CComBSTR(u"redakteur"));
    LONG code = 0;
    CComBSTR contentType, body;
    // The call itself succeeds even when the service refuses; the refusal is in the status code
    // and the body.
    EXPECT_EQ(service->CallService(&code, &contentType, &body), S_OK);
    return std::pair{code, XmlElementTextOr(QString::fromUtf16(body.m_str ? body.m_str : u""), u"error"_qs)};
  };
  // A key is the source and the number, for example "dpa-12".
  const std::u16string mine = u"dpa-" + QString::number(number).toStdU16String();
  EXPECT_EQ(call({mine}, u"local", u"").first, 200);
  struct Case {
    std::vector<std::u16string> keys;
    std::u16string type, note;
    const char16_t* error;
  };
  // Each case spoils one thing. Taking four characters off the valid key turns "dpa-12" into
  // "afp-12", a real number under the wrong source. 501 keys and a note of 4001 characters lie one
  // above their limits.
  const Case cases[] = {
      {{u"dpa-99999999"}, u"local", u"", u"Die Meldung dpa-99999999 steht Ihnen nicht zur Verfügung."},
      {{u"afp-" + mine.substr(4)}, u"user", u"", u"Die Meldung afp-" },            // the source must be the message's
      {{u"../etc"}, u"local", u"", u"Die Meldung ../etc steht Ihnen nicht zur Verfügung."},
      {std::vector<std::u16string>(501, mine), u"local", u"", u"Es können höchstens 500 Meldungen auf einmal übergeben werden."},
      {{mine}, u"user", std::u16string(4001, u'x'), u"Die Notiz ist zu lang."},
      {{mine}, u"alles", u"", u"Die Exportart ist nicht bekannt."},
  };
  for (const Case& c : cases) {
    const auto [code, error] = call(c.keys, c.type, c.note);
    EXPECT_EQ(code, 400);
    // Only the beginning is compared, because the text about the afp key goes on with a number
    // known only at run time.
    EXPECT_TRUE(error.startsWith(QString::fromUtf16(c.error))) << error.toStdString();
  }
  // The other side of the limit: exactly 4000 is accepted, and each x is a single byte.
  EXPECT_EQ(call({mine}, u"user", std::u16string(4000, u'x')).first, 200) << "a note of 4,000 bytes goes";
}

// The program's hit list hands its hits over on a worker: the list's command
// returns while the server still holds its answer, the event loop turns
// meanwhile, and the answer's task file and the problems come afterwards;
// a list that is gone drops its answer.
TEST_F(ZorbExportTest, TheHitListsHandOverLeavesTheWindowAnswering) {
  station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  CComPtr<IZavTreffer> message;
  ASSERT_EQ(inbox->get_m_Treffer(0, 0, &message), S_OK);
  std::vector<QString> boxes;
  // Records the text instead of opening a box, which would wait for a click that no one makes.
  zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  });
  // The list works with the program's own settings, not the fixture's, so its files go below the
  // program's temporary folder. That folder may hold task files from before, hence the clearing
  // below.
  const QDir import(QString::fromStdU16String(GetZavTempPath().str()) + u"zav2zorb"_qs);
  const auto taskFiles = [&] { return import.entryList({u"*.mrs"_qs}, QDir::Files); };
  for (const QString& old : taskFiles()) QFile::remove(import.filePath(old));

  CZavDialogFactory factory;
  std::unique_ptr<QWidget> pane(factory.CreateFrame(CDlgList::kFrameId));
  CZavTrefferListeDlg& list = static_cast<CDlgList*>(pane.get())->ListDialog();
  list.SetConnection(station->Root());
  // The frame has to have set this callback on its list; an empty one would throw when called.
  ASSERT_TRUE(list.zorbExport);
  auto* runner = dynamic_cast<CZorbExportRunner*>(list.findChild<QWidget*>(u"zorbExportRunner"_qs));
  ASSERT_TRUE(runner);

  constexpr unsigned kHeldMs = 1500;
  station->Fault("slow:" + std::to_string(kHeldMs) + ":r_CallHttpService");
  const std::int64_t services = station->Calls("r_CallHttpService");
  // Measures the command alone: it has to be back before the 1500 ms are over, for which the
  // server holds its answer.
  QElapsedTimer asked;
  asked.start();
  ASSERT_TRUE(list.zorbExport({message}, false, ZEKAdd));
  EXPECT_LT(asked.elapsed(), kHeldMs) << "the command waited for the server";
  bool turned = false;
  // A timer of 0 ms fires only when the event loop runs, so it shows that the window would react
  // to input.
  QTimer::singleShot(0, [&] { turned = true; });
  ASSERT_TRUE(zuitest::pumpUntil([&] { return turned; }));
  // The loop has turned and the hand-over is still open, so the two did overlap.
  EXPECT_EQ(runner->InFlight(), 1) << "the answer is still held";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return runner->InFlight() == 0; }, 30000));
  EXPECT_EQ(station->Calls("r_CallHttpService"), services + 1);
  EXPECT_EQ(taskFiles().size(), 1) << "the service's task text in the import folder";
  // The text after << is evaluated only if the check fails, and then there is a first box to read.
  EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();

  // A failed call reaches the user, told from the user-interface thread.
  station->Fault("status:r_CallHttpService:17:Zorb schläft");
  boxes.clear();
  ASSERT_TRUE(list.zorbExport({message}, false, ZEKAdd));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return runner->InFlight() == 0; }, 30000));
  // One box for one failed call. InFlight falls to 0 only once the problem has been told, so no
  // further wait is needed.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes.front().contains(u"Zorb schläft"_qs)) << "the server's reason: " << boxes.front().toStdString();

  // The list closed while the server holds the answer: the answer is dropped.
  station->Fault("slow:300:r_CallHttpService");
  boxes.clear();
  // Cleared again, so that the single file awaited below can only come from this hand-over.
  for (const QString& old : taskFiles()) QFile::remove(import.filePath(old));
  ASSERT_TRUE(list.zorbExport({message}, false, ZEKAdd));
  // Destroys the list and the runner with it. From here on runner points to nothing, so the waits
  // that follow watch the files and the message queue instead.
  pane.reset();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return taskFiles().size() == 1; }, 30000)) << "the worker ran on";
  // The worker's report may still be in the queue after its file is written. Only when the queue
  // is empty does the absence of a box mean that the answer was dropped.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return zui::pendingAppMessages() == 0; }, 30000));
  EXPECT_TRUE(boxes.empty());
  station->Fault("");
  // The handler refers to the local boxes and must not outlive this test.
  zui::setMessageBoxHandler({});
}

// From the inbox, a message handed to the editorial system with
// "Übernehmen in ZORB" leaves it for the folder of deleted articles when
// Prefs\InboxDeleteOnSend says so, on a worker after the server's answer;
// without the option, or after a refused hand-over, it stays.
TEST_F(ZorbExportTest, HandedOverFromTheInboxAMessageLeavesItAsTheOptionSays) {
  CDefaultHitListSettings options;
  options.SetOption(kOptionEditions, 0);      // the hit as it is: no choice of its editions
  options.SetOption(kOptionEditionChoice, 0);
  SetHitListSettings(&options);
  std::vector<QString> boxes;
  zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  });
  CZavDialogFactory factory;
  std::unique_ptr<QWidget> frame(factory.CreateFrame(CDlgList::kFrameId));
  auto* pane = static_cast<CDlgList*>(frame.get());
  pane->SetDisplayMode(6);
  pane->CreateDlg(nullptr);
  pane->resize(800, 400);
  pane->show();
  CZavTrefferListeDlg& list = pane->ListDialog();
  list.SetConnection(station->Root());
  // Answers the question about closing tasks with no, so that the move is not mixed with it.
  list.closesTasksOnMove = [] { return false; };
  auto* runner = dynamic_cast<CZorbExportRunner*>(list.findChild<QWidget*>(u"zorbExportRunner"_qs));
  ASSERT_TRUE(runner);
  // Shows the inbox in the pane, selects its first hit alone and gives the command as the menu
  // would. It returns true once both the hand-over and the move that may follow have finished, and
  // false if there is no hit to select or the time runs out.
  const auto handOverFirst = [&](CComPtr<IZavSuche> inbox) {
    pane->SetSuche(inbox, nullptr, 0, nullptr, QString());
    list.SetSelection(-1, false);
    if (list.SelectTreffer(0, false) < 0) return false;
    list.onCommand(tlcmd::ZorbAdd);
    // Both have to be asked: the move starts only after the server's answer, so an idle runner
    // alone does not mean that the work is over.
    return zuitest::pumpUntil([&] { return runner->InFlight() == 0 && !list.FolderWorkInFlight(); }, 30000);
  };
  const std::int64_t deleted = station->InFolder("NEVO1", "COMPLETE");
  const std::int64_t services = station->Calls("r_CallHttpService");
  int inInbox = 0;
  std::int64_t deletedBefore = 0;

  // deletedAfter counts from the start of the test, not per case: 0, then 1, and still 1 after the
  // refusal.
  struct Case {
    const char* name;
    DWORD option;
    const char* fault;
    std::int64_t deletedAfter;
  } cases[] = {{"the option off: it stays", 0, "", 0},
               {"the option on: it goes", 1, "", 1},
               {"refused by the server: it stays", 1, "status:r_CallHttpService:17:Zorb schläft", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.SetOption(127, c.option);
    station->Arrive("Bahn Meldung");
    // The message just sent comes on top of those that earlier cases left, so the wait is for one
    // more.
    CComPtr<IZavSuche> inbox = station->ListWith(0, inInbox + 1);
    ASSERT_TRUE(inbox);
    // Set only now, when the message has arrived and the list is loaded, and cleared right after
    // the command, so that it hits the hand-over alone.
    station->Fault(c.fault);
    boxes.clear();
    ASSERT_TRUE(handOverFirst(inbox));
    station->Fault("");
    EXPECT_EQ(boxes.size(), *c.fault ? 1u : 0u);
    EXPECT_TRUE(zuitest::pumpUntil([&] { return station->InFolder("NEVO1", "COMPLETE") == deleted + c.deletedAfter; }, 30000))
        << station->InFolder("NEVO1", "COMPLETE");
    // One message came in, and it is taken off again if this case moved one out. The count runs 1
    // - (0 - 0) = 1, then 1 + 1 - (1 - 0) = 1, then 1 + 1 - (1 - 1) = 2.
    inInbox += 1 - static_cast<int>(c.deletedAfter - deletedBefore);
    deletedBefore = c.deletedAfter;
    EXPECT_EQ(station->InFolder("NEVO1", "INBOX"), inInbox);
  }
  // The refused call counts as well, which makes three for the three cases.
  EXPECT_EQ(station->Calls("r_CallHttpService"), services + 3);
  zui::setMessageBoxHandler({});
  // The settings are a local of this test, so the program must not keep the pointer to them.
  SetHitListSettings(nullptr);
}

// The message pane of the inbox does the same with its hit once the
// hand-over went: on a worker, only while the option is on.
TEST_F(ZorbExportTest, HandedOverFromTheInboxsMessagePaneTheMessageLeavesTheInbox) {
  // Stands in for the program around the message pane: it supplies the connection and the option,
  // and runs work on real threads that the test can count and wait for.
  struct Services : IMessageServices {
    ~Services() override {
      // Destroying a thread that has not been joined ends the process, so this covers a test that
      // stops early at a failed ASSERT.
      for (std::thread& t : threads) t.join();
    }
    IZavConnection* Connection() override { return connection; }
    bool IsLoggedIn() override { return true; }
    bool IsKivEdition() override { return false; }
    // 127 is the option that the hit list's test switches as well; here it follows inboxDelete, so
    // a round can turn it on or off.
    DWORD Option(int id) override { return id == 127 ? inboxDelete : id == msgopt::MessageFormat ? 5 : 0; }
    void PutOption(int, DWORD) override {}
    COLORREF Color(int) override { return CLR_NONE; }
    QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
    // The thread is kept rather than detached, and its number shows whether the pane asked for a
    // worker at all.
    bool RunWorker(std::function<void()> work) override {
      threads.emplace_back(std::move(work));
      return true;
    }
    bool OpenUrl(const QString&) override { return true; }
    bool ZoomMessageFonts(bool) override { return false; }
    QString CostCentre() override { return {}; }
    IZavConnection* connection = nullptr;
    DWORD inboxDelete = 0;
    std::vector<std::thread> threads;
  } services;
  services.connection = station->Root();
  SetMessageServices(&services);
  const std::int64_t deleted = station->InFolder("NEVO1", "COMPLETE");
  int inInbox = 0;
  for (const DWORD option : {0u, 1u}) {
    SCOPED_TRACE(option);
    services.inboxDelete = option;
    station->Arrive("Bahn Meldung");
    // The first round waits for 1 message, which stays. The second waits for 2, and one leaves, so
    // both rounds end with 1.
    CComPtr<IZavSuche> inbox = station->ListWith(0, ++inInbox);
    ASSERT_TRUE(inbox);
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(inbox->get_m_Treffer(0, 0, &hit), S_OK);
    CDlgText pane;
    pane.SetDisplayMode(6);
    // Called directly, as if the hand-over had just succeeded; this test sends nothing to the
    // service.
    pane.AfterZorbHandOver(hit);
    // The list is emptied after each round, so its size equals the option's value: no thread for
    // 0, one for 1.
    EXPECT_EQ(services.threads.size(), option) << "the move runs on a worker, only with the option";
    if (option) --inInbox;
    EXPECT_TRUE(zuitest::pumpUntil([&] {
      // Adding the option works for both rounds, because the first moves nothing and the second
      // moves one message.
      return station->InFolder("NEVO1", "COMPLETE") == deleted + static_cast<std::int64_t>(option) &&
             station->InFolder("NEVO1", "INBOX") == inInbox;
    }, 30000)) << station->InFolder("NEVO1", "COMPLETE") << " " << station->InFolder("NEVO1", "INBOX");
    // Drained while the pane still exists, since it goes at the end of the round and messages from
    // the worker may be meant for it.
    ASSERT_TRUE(zuitest::pumpUntil([&] { return zui::pendingAppMessages() == 0; }, 30000));
    for (std::thread& t : services.threads) t.join();
    // Joined threads have to leave the list, because the destructor of Services joins what is
    // left, and joining twice throws.
    services.threads.clear();
  }
  // The services are a local of this test, so the pointer is withdrawn before they are destroyed.
  SetMessageServices(nullptr);
}

} // namespace
