// Attachments saved beside a message: which formats, under which names (the
// fields of the hit and the rules file), the overwrite rule, the warning
// before paid formats, and that nothing from the server leaves the folder.
#include "Output/FileNameRules.h"
#include "Output/OutputServices.h"
#include "Output/OutputTarget.h"
#include "OutputTestSupport.h"
#include "support/UiTest.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Points the program's INI at a file of its own for one test.
class IniScope {
 public:
  // The text is flushed before the path is handed over, because the settings are read through the
  // file's name and would otherwise miss what is still buffered. The temporary file stays open and
  // is deleted with this object.
  explicit IniScope(const QString& content) {
    m_file.open();
    m_file.write(content.toUtf8());
    m_file.flush();
    CRegistry::SetIniFile(CString(m_file.fileName().toStdU16String()));
  }
  // Sets the fixed name and not the one that was in force before, so scopes must not be nested:
  // the end of an inner one would switch off the outer one's file. This body runs before m_file is
  // destroyed, so the settings no longer point at the file when it is deleted.
  ~IniScope() { CRegistry::SetIniFile(u"Zav.ini"); }

 private:
  QTemporaryFile m_file;
};

// The title holds a colon and a question mark, which a file name must lose, and the date and time
// have one-digit parts, so padding shows: 05.03.24 and 09.07.
COutputHitRecord MarchHit() {
  COutputHitRecord hit;
  hit.titel = u"Wahl: Wer gewinnt?";
  hit.source = u"Agentur";
  hit.number = u"123";
  hit.time = OutputTime{2024, 3, 5, 9, 7};
  return hit;
}

// Fills the name fields from the first slot on, in the order given; later slots keep what they
// held. There must be no more parts than slots. As the cases below show, 0 is the title, 1 the
// original file's name, 2 the source, 3 the date, 4 the time, 5 the number and 6 the place for the
// format.
void Select(COutputOptions& options, std::initializer_list<int> parts) {
  std::size_t i = 0;
  for (int part : parts) options.FileFields[i++] = {CString(), part, TRUE};
}

// Hidden files are not listed, which the test of fetched files relies on. Sorting by name lets the
// result be compared with a fixed list.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

TEST(AttachmentOutputTest, NamePatternsFromTheHitsFields) {
  COutputHitRecord hit = MarchHit();
  // The parts are joined by " - " in the order chosen, so {5, 3} gives "123 - 05.03.24". With no
  // part, or with the format alone, the name starts with "Anhang" so that it is never empty.
  struct Case {
    std::initializer_list<int> parts;
    std::u16string pattern;
  } cases[] = {
      {{}, u"Anhang"},
      {{6}, u"Anhang - %s"},
      {{5, 3}, u"123 - 05.03.24"},
      {{0}, u"Wahl Wer gewinnt"},
      {{2, 4, 1}, u"Agentur - 09.07 - Volltext.rtf"},
  };
  for (const Case& c : cases) {
    COutputTarget target;
    Select(target.Options(), c.parts);
    EXPECT_EQ(target.MakeExportFileName(u"/tmp/x/Volltext.rtf", &hit).str(), c.pattern) << CString(c.pattern).ToUtf8();
  }
  COutputTarget target;
  Select(target.Options(), {6});
  const CString pattern = target.MakeExportFileName(CString(), &hit);
  // The %s left in the pattern is filled for each format, with the readable name and not the code:
  // VOLLB becomes "Vollbild".
  EXPECT_EQ(target.FormatAttachmentName(pattern, u"VOLLB"), u"Anhang - Vollbild");
  EXPECT_EQ(target.MakeExportFileName(CString(), nullptr), CString());

  // Without a time, the date and time parts drop out together with their separators, so {3, 4, 5}
  // leaves just "123".
  hit.time.reset();
  COutputTarget timeless;
  Select(timeless.Options(), {3, 4, 5});
  EXPECT_EQ(timeless.MakeExportFileName(CString(), &hit), u"123");
}

TEST(AttachmentOutputTest, RulesFileCutsPartsAndReplacesText) {
  const QString folder = outtest::TempFolder();
  QFile rules(folder + QStringLiteral("/rules.xml"));
  ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
  rules.write("<Regeln><StringTransforms><StringReplacement orig=\"Agentur\" replacement=\"AG\"/></StringTransforms>"
              "<LengthRestrictions><Quelle maxLength=\"3\"/><Meldungsnummer maxLength=\"x\"/></LengthRestrictions></Regeln>");
  // Closing writes the buffered rules to disk before they are read by name.
  rules.close();
  // The path stands between blanks, so it is found only if the value is trimmed.
  IniScope ini(QStringLiteral("[USERTYPE]\nFILENAMETRANSFORM_XMLFILE= %1 \n").arg(rules.fileName()));
  COutputHitRecord hit = MarchHit();
  // The source is cut before any replacement: "Agenturmeldung" becomes "Age", where "Agentur" no
  // longer occurs. Replacing first would give "AGmeldung" and then "AGm".
  hit.source = u"Agenturmeldung";
  COutputTarget target;
  Select(target.Options(), {2, 5});
  EXPECT_EQ(target.MakeExportFileName(CString(), &hit), u"Age - 123") << "3 characters; a length that is no number cuts nothing";
  EXPECT_EQ(TransformFileName(u"Agentur: Bild"), u"AG Bild");
}

TEST(AttachmentOutputTest, FormatsSavedByTypeAndEntitlement) {
  struct Case {
    const char16_t* type;
    const char16_t* offered;
    bool entitled;
    // Formats come in the order of the offer. Without the entitlement SNAPS, AHIGH and DOC fall
    // away; with it SNAPS is saved although ImageKinds does not name it. The pdf case gets its
    // preview as well as its document, and its type is written in small letters.
    std::vector<CString> saved;
  } cases[] = {
      {u"BILD", u"RMINP|SNAPS", false, {u"RMINP"}},
      {u"BILD", u"SNAPS|RMINP", true, {u"SNAPS", u"RMINP"}},
      {u"AUDIO", u"AHIGH|ALOW", false, {u"ALOW"}},
      {u"AUDIO", u"AHIGH|ALOW", true, {u"AHIGH", u"ALOW"}},
      {u"WRI", u"DOC", false, {}},
      {u"WRI", u"DOC", true, {u"DOC"}},
      {u"pdf", u"RMINP|PDF", true, {u"RMINP", u"PDF"}},
  };
  for (const Case& c : cases) {
    const QString folder = outtest::TempFolder();
    COutputTarget target;
    // The three lists are the same in every case, so a difference in the result comes from the
    // type, the offer or the entitlement alone.
    target.Options().ImageKinds = {u"VOLLB", u"RMINP"};
    target.Options().AudioKinds = {u"AHIGH", u"ALOW"};
    target.Options().AttachmentKinds = {u"PDF", u"DOC"};
    COutputHitRecord hit = MarchHit();
    auto attachment = std::make_shared<outtest::FakeAttachment>(c.type, c.offered, c.entitled);
    hit.attachments = {attachment};
    std::vector<CString> savedFiles;
    // An attachment with nothing to save is no failure: the WRI case without entitlement also ends
    // with kOutputOk.
    EXPECT_EQ(target.SaveHitAttachments(CString(folder.toStdU16String()), CString(), &hit, savedFiles), kOutputOk);
    EXPECT_EQ(attachment->saved, c.saved) << CString(c.type).ToUtf8() << " " << c.entitled;
    EXPECT_EQ(savedFiles.size(), c.saved.size());
  }
}

TEST(AttachmentOutputTest, NothingFromTheServerLeavesTheFolder) {
  const QString root = outtest::TempFolder();
  // The target folder lies inside root, so a name that climbs one level lands where the last check
  // looks.
  const QString folder = root + QStringLiteral("/saved");
  QDir().mkpath(folder);
  COutputTarget target;
  target.Options().ImageKinds = {u"../../x"};
  // Puts the title and the format into the name, so together with the extension three texts from
  // the server, each with path parts in it, reach the file name.
  Select(target.Options(), {0, 6});
  COutputHitRecord hit = MarchHit();
  hit.titel = u"../../../etc/passwd";
  auto attachment = std::make_shared<outtest::FakeAttachment>(u"BILD", u"../../x", true);
  attachment->extensions[u"../../x"] = u"/../sh";
  hit.attachments = {attachment};
  std::vector<CString> saved;
  ASSERT_EQ(target.SaveHitAttachments(CString(folder.toStdU16String()), CString(), &hit, saved), kOutputOk);
  ASSERT_EQ(saved.size(), 1u);
  const QStringList files = FilesIn(folder);
  ASSERT_EQ(files.size(), 1);
  EXPECT_FALSE(files[0].contains(QLatin1Char('/')));
  // The extension "/../sh" keeps only its letters, behind the single dot that the program adds.
  EXPECT_TRUE(files[0].endsWith(QStringLiteral(".sh")));
  EXPECT_EQ(FilesIn(root).size(), 0) << "nothing beside the folder";
}

TEST(AttachmentOutputTest, ExistingFilesStayUnlessTheOverwriteRuleAllowsIt) {
  const QString folder = outtest::TempFolder();
  for (const char* name : {"/Bild.jpg", "/Bild(2).jpg"}) {
    QFile f(folder + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alt");
  }
  const CString where(folder.toStdU16String());
  {
    COutputTarget target;
    // The first number tried is 2, so with "Bild.jpg" and "Bild(2).jpg" present the free name is
    // "Bild(3).jpg".
    EXPECT_EQ(target.MakeUniqueAttachmentName(u"Bild", u"jpg", where), u"Bild(3).jpg");
  }
  // Stays in force to the end of the test, so the save onto the link below also runs with
  // overwriting allowed.
  IniScope ini(QStringLiteral("[USERTYPE]\nATTACHMENT_OVERWRITE=1\n"));
  COutputTarget target;
  // Files from before may be replaced, but the target remembers the names it has given out. Three
  // equal names in one run therefore get "Bild.jpg", "Bild(2).jpg" and "Bild(3).jpg" and do not
  // overwrite each other.
  EXPECT_EQ(target.MakeUniqueAttachmentName(u"Bild", u"jpg", where), u"Bild.jpg");
  EXPECT_EQ(target.MakeUniqueAttachmentName(u"Bild", u"jpg", where), u"Bild(2).jpg");
  EXPECT_EQ(target.MakeUniqueAttachmentName(u"Bild", u"jpg", where), u"Bild(3).jpg");
  // A link in the folder is never followed when the file is replaced.
  const QString outside = outtest::TempFolder() + QStringLiteral("/outside");
  // The link's target does not exist, so a write that followed the link would create it, and the
  // check below would find it. "Anhang.jpg" is the name the save arrives at when no name fields
  // are chosen.
  ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/Anhang.jpg")));
  COutputTarget saving;
  saving.Options().ImageKinds = {u"RMINP"};
  COutputHitRecord hit = MarchHit();
  hit.attachments = {std::make_shared<outtest::FakeAttachment>(u"BILD", u"RMINP")};
  std::vector<CString> saved;
  EXPECT_EQ(saving.SaveHitAttachments(where, CString(), &hit, saved), kOutputFailed);
  EXPECT_FALSE(QFile::exists(outside));
  EXPECT_EQ(saving.Options().errorOperations.size(), 1u);
}

TEST(AttachmentOutputTest, PaidFormatsAskOnceAndADeclineStopsTheAttachment) {
  const QString folder = outtest::TempFolder();
  const CString where(folder.toStdU16String());
  // Saves one attachment with two formats and returns the formats saved and the number of boxes
  // shown. An answer of 0 scripts no reply, for the run in which no question is expected.
  auto run = [&](int answer, bool warnOption) {
    struct Services : IOutputServices {
      bool warn = true;
      zui::Rect PrintMargins() override { return {1000, 1000, 1000, 1000}; }
      bool AttachmentWarn() override { return warn; }
      bool IsKivEdition() override { return false; }
      IOutputProgress* Progress() override { return nullptr; }
    } services;
    services.warn = warnOption;
    SetOutputServices(&services);
    COutputTarget target;
    target.Options().ImageKinds = {u"VOLLB", u"RMINP"};
    COutputHitRecord hit = MarchHit();
    auto attachment = std::make_shared<outtest::FakeAttachment>(u"BILD", u"VOLLB|RMINP", true);
    // The question needs both this mark on the attachment and the service's AttachmentWarn; the
    // last run switches off the second and sees no box.
    attachment->warn = true;
    hit.attachments = {attachment};
    std::vector<CString> saved;
    zuitest::ScriptedMessageBoxes boxes;
    if (answer) boxes.answer(answer);
    EXPECT_EQ(target.SaveHitAttachments(where, CString(), &hit, saved), kOutputOk);
    // The services object lives on this lambda's stack, so its registration must end before the
    // lambda returns.
    SetOutputServices(nullptr);
    return std::make_pair(attachment->saved, boxes.shown().size());
  };
  // Declining drops both formats of the attachment, not just the one asked about, and still counts
  // as a successful save.
  EXPECT_EQ(run(IDNO, true), std::make_pair(std::vector<CString>{}, std::size_t{1}));
  // One yes covers both formats: two are saved after a single box.
  EXPECT_EQ(run(IDYES, true), std::make_pair(std::vector<CString>{u"VOLLB", u"RMINP"}, std::size_t{1}));
  EXPECT_EQ(run(0, false), std::make_pair(std::vector<CString>{u"VOLLB", u"RMINP"}, std::size_t{0}));
}

TEST(AttachmentOutputTest, AFailedWriteLeavesNoFileAndOneError) {
  const QString folder = outtest::TempFolder();
  COutputTarget target;
  target.Options().ImageKinds = {u"RMINP"};
  COutputHitRecord hit = MarchHit();
  auto attachment = std::make_shared<outtest::FakeAttachment>(u"BILD", u"RMINP");
  attachment->failSave = true;
  hit.attachments = {attachment, std::make_shared<outtest::FakeAttachment>(u"BILD", u"RMINP")};
  std::vector<CString> saved;
  // One failed attachment makes the whole result a failure, even though the other was saved.
  EXPECT_EQ(target.SaveHitAttachments(CString(folder.toStdU16String()), CString(), &hit, saved), kOutputFailed);
  EXPECT_EQ(saved.size(), 1u) << "the next attachment is still saved";
  // The second attachment gets the plain name and not "Anhang(2).jpg", so the failed one left
  // neither a file nor a taken name behind.
  EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("Anhang.jpg")});
  ASSERT_EQ(target.Options().errorOperations.size(), 1u);
  EXPECT_EQ(target.Options().errorOperations[0], u"Anhang speichern");
}

// A picture is written as the bytes it is: under their own format's
// extension when the server names another, never as an empty or unreadable
// file, which the run keeps for its report instead.
TEST(AttachmentOutputTest, PicturesAreWrittenUnderTheirOwnFormatOrNotAtAll) {
  // For formats the program can read, the bytes decide: a PNG sent as bmp is renamed, "jpeg" is
  // kept as another name for jpg, and bytes that are no picture are not written. A tif cannot be
  // checked that way, so its bytes are written as sent, unless there are none.
  struct Case {
    const char* what;
    const char16_t* type;
    const char16_t* extension;
    QByteArray bytes;
    QString file; // empty: none written
  } cases[] = {
      {"a BMP", u"BILD", u"bmp", outtest::PictureBytes("bmp"), QStringLiteral("Anhang.bmp")},
      {"a PNG the server calls a BMP", u"BILD", u"bmp", outtest::PictureBytes("png"), QStringLiteral("Anhang.png")},
      {"a JPEG under its other name", u"BILD", u"jpeg", outtest::PictureBytes("jpg"), QStringLiteral("Anhang.jpeg")},
      {"a PDF's preview that is a JPEG", u"pdf", u"bmp", outtest::PictureBytes("jpg"), QStringLiteral("Anhang.jpg")},
      {"no bytes", u"BILD", u"bmp", QByteArray(), QString()},
      {"bytes that are no picture", u"BILD", u"bmp", QByteArray("<html>Fehler</html>"), QString()},
      {"no bytes of a format the program does not read", u"BILD", u"tif", QByteArray(), QString()},
      {"bytes of a format the program does not read", u"BILD", u"tif", QByteArray("TIFF-Daten"), QStringLiteral("Anhang.tif")},
  };
  for (const Case& c : cases) {
    const QString folder = outtest::TempFolder();
    COutputTarget target;
    target.Options().ImageKinds = {u"RMINP"};
    COutputHitRecord hit = MarchHit();
    auto attachment = std::make_shared<outtest::FakeAttachment>(c.type, u"RMINP");
    attachment->extensions[u"RMINP"] = c.extension;
    attachment->content[u"RMINP"] = c.bytes;
    hit.attachments = {attachment};
    std::vector<CString> saved;
    // A picture that was not written does not turn the result into a failure; only the missing
    // file and the empty list show it.
    EXPECT_EQ(target.SaveHitAttachments(CString(folder.toStdU16String()), CString(), &hit, saved), kOutputOk) << c.what;
    EXPECT_EQ(FilesIn(folder), c.file.isEmpty() ? QStringList() : QStringList{c.file}) << c.what;
    if (c.file.isEmpty()) {
      EXPECT_TRUE(saved.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(saved.size(), 1u) << c.what;
    // The content must match byte for byte: a new extension never means that the picture was
    // converted.
    EXPECT_EQ(QByteArray::fromStdString(outtest::ReadFile(QString::fromStdU16String(saved[0].str()))), c.bytes)
        << c.what << ": the bytes as they came";
  }
}

TEST(AttachmentOutputTest, CheckOnlyWritesNothingAndFlagsALongPath) {
  const QString folder = outtest::TempFolder();
  COutputTarget target;
  target.Options().ImageKinds = {u"RMINP"};
  COutputHitRecord hit = MarchHit();
  hit.attachments = {std::make_shared<outtest::FakeAttachment>(u"BILD", u"RMINP")};
  std::vector<CString> saved;
  // Passing this pointer turns the save into a check: nothing is written, and the finding comes
  // back here, 0 for no problem and 1 for a path that is too long.
  int check = 0;
  EXPECT_EQ(target.SaveHitAttachments(CString(folder.toStdU16String()), CString(), &hit, saved, &check), kOutputOk);
  EXPECT_EQ(check, 0);
  EXPECT_TRUE(FilesIn(folder).isEmpty());
  // Adds a folder name of 250 characters, which makes the path too long before any file name is
  // appended. The folder is never created; the check works on the text of the path.
  const QString deep = folder + QLatin1Char('/') + QString(250, QLatin1Char('d'));
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // The return value stays kOutputOk for a path that is too long; the caller learns of it from the
  // flag, and the user from the one box.
  EXPECT_EQ(target.SaveHitAttachments(CString(deep.toStdU16String()), CString(), &hit, saved, &check), kOutputOk);
  EXPECT_EQ(check, 1);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

} // namespace

namespace {

// A video whose bytes come when the test lets them.
class SlowVideo : public outtest::FakeAttachment {
 public:
  SlowVideo() : FakeAttachment(u"VIDEO", u"MPG", true) {
    size = 3 * 1048576;
    extensions[u"MPG"] = u"mpg";
  }
  // Runs on the fetching thread. It reports that it has begun, then waits; waiting gives up the
  // mutex, so Release can take it. Because the wait tests go first, a Release that came earlier
  // lets it pass without stopping.
  bool Save(const CString& format, QIODevice& file) override {
    std::unique_lock lock(mutex);
    entered = true;
    released.notify_all();
    released.wait(lock, [this] { return go; });
    const bool ok = FakeAttachment::Save(format, file);
    finished = true;
    released.notify_all();
    return ok;
  }
  // May be called before or during Save. The flag is never taken back, so every later Save of the
  // same video passes straight through, as in the last fetch of the test below.
  void Release() {
    std::lock_guard lock(mutex);
    go = true;
    released.notify_all();
  }
  // Returns once Save has been entered, even if that was before this call. It would wait for ever
  // if no fetch reached the video.
  void AwaitEntered() {
    std::unique_lock lock(mutex);
    released.wait(lock, [this] { return entered; });
  }
  std::mutex mutex;
  // Serves both directions, entry and release, so each side wakes all waiters and each waiter
  // tests its own flag.
  std::condition_variable released;
  bool go = false, entered = false, finished = false;
};

// What a run fetched on a worker is only put into place by its save: the
// hidden files become the attachments, a picture takes its own format, a
// failure is told, a stop ends a download under way, and what no save took
// goes with the fetch.
TEST(AttachmentOutputTest, AFetchedRunsFilesArePutIntoPlaceAndAStopEndsADownload) {
  const QString folder = outtest::TempFolder();
  const CString where(folder.toStdU16String());
  COutputOptions options;
  options.AttachmentKinds = {u"MPG"};
  options.ImageKinds = {u"VOLLB"};
  COutputHitRecord hit = MarchHit();
  auto video = std::make_shared<SlowVideo>();
  // Released in advance, so the first fetch does not stop at the video; nobody would free it while
  // the test waits in join.
  video->Release();
  auto picture = std::make_shared<outtest::FakeAttachment>(u"BILD", u"VOLLB", true);
  picture->content[u"VOLLB"] = outtest::PictureBytes("png"); // named jpg by the server
  auto broken = std::make_shared<outtest::FakeAttachment>(u"VIDEO", u"MPG", true);
  broken->extensions[u"MPG"] = u"mpg";
  broken->failSave = true;
  hit.attachments = {video, picture, broken};
  std::atomic<bool> stop{false};
  std::unique_ptr<CFetchedAttachments> fetched;
  // The worker writes to locals of the test by reference. They may be read only after the join,
  // which also makes the worker's writes visible here.
  std::thread worker([&] { fetched = FetchHitAttachments(hit, options, where, {}, stop); });
  worker.join();
  ASSERT_TRUE(fetched);
  EXPECT_EQ(FilesIn(folder).size(), 0u) << "the fetched files are hidden until the save";
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2u) << "the failed one left none";
  {
    COutputTarget target(options);
    std::vector<CString> saved;
    // The target only borrows the fetched files; the test keeps the owner. The result is a failure
    // because the broken video's failed download is reported by the save, not by the fetch.
    EXPECT_EQ(target.SaveHitAttachments(where, CString(), &hit, saved, nullptr, fetched.get()), kOutputFailed);
    EXPECT_EQ(FilesIn(folder), (QStringList{QStringLiteral("Anhang.mpg"), QStringLiteral("Anhang.png")}));
    EXPECT_EQ(outtest::ReadFile(folder + QStringLiteral("/Anhang.mpg")), "MPG bytes");
    EXPECT_TRUE(target.GetErrorReport().contains(QStringLiteral("Anhang"))) << "the failed download is told";
  }
  // The single entry stems from the fetch; a second one would mean that the save had loaded the
  // picture again.
  EXPECT_EQ(picture->saved.size(), 1u) << "the save read nothing again";
  // Files that a save has put into place no longer belong to the fetch, so both must survive its
  // end.
  fetched.reset();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2u);

  // A stop while the video's bytes are coming: the download fails and leaves no file.
  const QString second = outtest::TempFolder();
  auto slow = std::make_shared<SlowVideo>();
  COutputHitRecord other = MarchHit();
  other.attachments = {slow};
  std::thread stopped([&] { fetched = FetchHitAttachments(other, options, CString(second.toStdU16String()), {}, stop); });
  // The order matters: wait until the download has begun, set the stop, then let the bytes come.
  // Released first, the video could be complete before the stop was seen.
  slow->AwaitEntered();
  stop = true;
  slow->Release();
  stopped.join();
  ASSERT_TRUE(fetched);
  ASSERT_EQ(fetched->formats.size(), 1u);
  EXPECT_TRUE(fetched->formats.begin()->second.file.isEmpty());
  // The stopped format keeps its entry, with an empty file name and the code for a cancelled
  // operation, which sets it apart from a download that broke.
  EXPECT_EQ(fetched->formats.begin()->second.error, ECANCELED);
  EXPECT_EQ(QDir(second).entryList(QDir::Files | QDir::Hidden).size(), 0u);

  // A fetch whose files no save takes removes them when it goes.
  stop = false;
  const QString third = outtest::TempFolder();
  // Fetches the first hit again. Its video has long been released, so nothing blocks, and the
  // broken one again leaves no file: two hidden files remain.
  std::thread left([&] { fetched = FetchHitAttachments(hit, options, CString(third.toStdU16String()), {}, stop); });
  left.join();
  EXPECT_EQ(QDir(third).entryList(QDir::Files | QDir::Hidden).size(), 2u);
  fetched.reset();
  EXPECT_EQ(QDir(third).entryList(QDir::Files | QDir::Hidden).size(), 0u);
}

} // namespace
