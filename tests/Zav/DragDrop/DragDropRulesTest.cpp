// The pure rules of a drag: which formats it offers in which order, the
// format and extension each attachment kind is written in, the names of the
// drop files, the picture-format fallbacks and the XML text of titles.
#include "DragDrop/DDDropMenu.h"
#include "DragDrop/DDFormats.h"
#include "DragDrop/DDXmlText.h"
#include "DragDrop/DropFileNames.h"
#include "DragDrop/DropFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <sys/time.h>

#include <ctime>

#include <set>

namespace {

// True only if the file opened and its one byte was taken, so the setup can assert on it; the file
// closes as the QFile goes out of scope.
bool WriteFileOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

using F = DDFormat;

// Each row pairs a state with the exact list it must offer. Neighbouring rows differ in little, so
// that one bit or flag explains the change: 0x40003 offers Text, Rtf and Html, while 0x3 lacks
// only 0x40000 and offers none of them.
TEST(DragFormats, TheOfferFollowsMaskOptionsAndWhatTheDragCarries) {
  CDDOptions hitList{dd::kFullText | dd::kRtf, dd::kSnapshot, dd::kModeHitList, dd::kExportNormal, {}};
  // A copy of hitList with nothing but the export mode changed, so what the URL rows lose against
  // the others comes from that mode or from their flags.
  CDDOptions urlExport = hitList;
  urlExport.exportMode = dd::kExportUrl;
  // For dragged items the mask 0x10000 is enough to give a file list; with hitList the same mask
  // gives none until the text bits 0x3 join it.
  const CDDOptions items{8, 0, dd::kModeItems, 0, {}};
  const CDDOptions none;
  struct Case {
    const char* what;
    DDOfferState state;
    std::vector<F> offered;
  } cases[] = {
      {"no mask: only our own formats", {0, hitList, true}, {F::InternHwnd, F::BrantelXml}},
      {"text and RTF with the content bit", {0x40003, hitList, true}, {F::Text, F::Rtf, F::Html, F::InternHwnd, F::BrantelXml}},
      {"without the content bit no content", {0x3, hitList, true}, {F::InternHwnd, F::BrantelXml}},
      {"URL export: text only, for a dragged hit", {0x40007, urlExport, true, false, true}, {F::Text, F::InternHwnd, F::BrantelXml}},
      {"URL export without a hit: no text", {0x40007, urlExport, true}, {F::InternHwnd, F::BrantelXml}},
      {"pictures only and hits with attachments", {0x40007, hitList, true, false, false, true, true}, {F::InternHwnd, F::BrantelXml}},
      {"pictures only but no attachments", {0x40004, hitList, true, false, false, true, false}, {F::TrefferXml, F::InternHwnd, F::BrantelXml}},
      {"file list for the provider's texts", {0x10003, hitList, true}, {F::FileList, F::InternHwnd, F::BrantelXml}},
      {"file list mask alone offers no files", {0x10000, hitList, true}, {F::InternHwnd, F::BrantelXml}},
      {"picture with a picture at hand", {0x40008, hitList, false, true, true, false, false, true}, {F::Bitmap, F::InternHwnd}},
      {"dragged items give a file list", {0x10000, items, false, true, false, false, false, false, true}, {F::FileList, F::InternHwnd}},
      {"nothing at all", {0x7FFFF, none, false}, {}},
  };
  // Vectors are compared element by element, so the order of the offer is checked along with its
  // content.
  for (const Case& c : cases) EXPECT_EQ(OfferedFormats(c.state), c.offered) << c.what;
}

TEST(DragFormats, EveryFormatHasMimeNamesThatLeadBackToIt) {
  std::set<QString> seen;
  for (F f : {F::Bitmap, F::Text, F::Rtf, F::Html, F::TrefferXml, F::FileList, F::InternHwnd, F::BrantelXml}) {
    // An empty list would let the inner loop pass without checking anything.
    ASSERT_FALSE(MimeTypesOf(f).isEmpty());
    for (const QString& mime : MimeTypesOf(f)) {
      // The set spans all formats, so second is false when two of them claim the same name; the
      // way back from that name would then be ambiguous.
      EXPECT_TRUE(seen.insert(mime).second) << mime.toStdString();
      F back;
      // back has no initial value, so the test must stop here if the name is not recognised and
      // nothing was stored.
      ASSERT_TRUE(FormatOfMimeType(mime, back));
      EXPECT_EQ(back, f);
    }
  }
  F none;
  EXPECT_FALSE(FormatOfMimeType(u"application/x-other"_qs, none));
}

// The two words steer the choice between the formats a kind offers. A VIDEO with only SNAPS
// becomes an HTML file while both words are 0, and a SNAPS file with the extension jpg once both
// hold kSnapshot. Where nothing fits, format and extension both come back as the kind word, as for
// WORD with DOC.
TEST(DropFiles, EachAttachmentKindHasItsFormatAndExtension) {
  struct Case {
    const char16_t *type, *formats;
    DWORD word, chosen;
    const char16_t *format, *extension;
  } cases[] = {
      {u"TXT", u"TXT", 0, 0, u"TXT", u"txt"},
      {u"html", u"HTML", 0, 0, u"HTML", u"html"},
      {u"AUDIO", u"ALOW|AHIGH", 0, 0, u"ALOW", u"mp3"},
      {u"AUDIO", u"AHIGH", 0, 0, u"AUDIO", u"AUDIO"}, // nothing fits: the kind word, then skipped
      {u"VIDEO", u"MPG|MP4", 0, 0, u"MP4", u"mp4"},
      {u"VIDEO", u"MPG", 0, 0, u"MPG", u"mpg"},
      {u"VIDEO", u"SNAPS", 0, 0, u"HTML", u"html"},
      {u"VIDEO", u"SNAPS", dd::kSnapshot, dd::kSnapshot, u"SNAPS", u"jpg"}, // a picture picked in the drop menu
      {u"BILD", u"RMINP|SNAPS", dd::kFullPicture, 0, u"SNAPS", u"jpg"},     // full falls back to the snapshot
      {u"BILD", u"RMINP|SNAPS|VOLLB", dd::kFullPicture, 0, u"VOLLB", u"jpg"},
      {u"BILD", u"SNAPS", dd::kThumbnail, 0, u"RMINP", u"jpg"},             // the thumbnail never falls back
      {u"GRAFIK", u"AI|SNAPS", 0x800000, 0, u"AI", u"ai"},
      {u"BILD", u"SNAPS", 0, 0, u"BILD", u"BILD"},
      {u"PDF", u"PDF|SNAPS", 0, 0, u"PDF", u"pdf"},
      {u"PDF", u"PDF|SNAPS", dd::kSnapshot, dd::kSnapshot, u"SNAPS", u"jpg"},
      {u"WORD", u"DOC", 0, 0, u"WORD", u"WORD"},
  };
  for (const Case& c : cases) {
    // The extension is the one expected from the kind and the words alone; no attachment object
    // takes part here.
    const DDAttachmentFormat f = AttachmentFileFormat(QString::fromUtf16(c.type), QString::fromUtf16(c.formats), c.word, c.chosen);
    EXPECT_EQ(f.format, QString::fromUtf16(c.format)) << QString::fromUtf16(c.type).toStdString() << " " << QString::fromUtf16(c.formats).toStdString();
    EXPECT_EQ(f.extension, QString::fromUtf16(c.extension)) << QString::fromUtf16(c.type).toStdString();
  }
}

TEST(DropFiles, NamesStayInTheFolderAndCountUpWhileTaken) {
  const QString folder = u"/drop/d1/"_qs;
  std::set<QString> used;
  // The set plays the part of the disk: a path counts as taken once an earlier call in this test
  // has returned it.
  auto taken = [&](const QString& path) { return used.count(path) > 0; };
  auto name = [&](const QString& base, bool byUser, const QString& ext) {
    const QString path = BuildDropFileName(folder, u"UVO"_qs, base, byUser, ext, taken);
    // Without this step the same base would give the same path again and the counters would never
    // start.
    used.insert(path);
    return path;
  };
  // ExportBaseName cuts the trailing format part, so " - %s" must not reach the path; the prefix
  // UVO is put before what remains.
  EXPECT_EQ(name(ExportBaseName(u"Wahl in Wien - %s"_qs), false, u"txt"_qs), u"/drop/d1/UVOWahl in Wien.txt"_qs);
  // The plain name is in the set from the call before, so counting starts at (2); the next call
  // finds that one taken too and moves on to (3).
  EXPECT_EQ(name(u"Wahl in Wien"_qs, false, u"txt"_qs), u"/drop/d1/UVOWahl in Wien(2).txt"_qs);
  EXPECT_EQ(name(u"Wahl in Wien"_qs, false, u"txt"_qs), u"/drop/d1/UVOWahl in Wien(3).txt"_qs);
  // A name of the user: no prefix; a name that ends in the extension keeps it once.
  EXPECT_EQ(name(u"a.txt"_qs, true, u"txt"_qs), u"/drop/d1/a.txt"_qs);
  // The counter goes before the extension: a.txt is taken, so the result is a(2).txt and not
  // a.txt(2).
  EXPECT_EQ(name(u"a.txt"_qs, true, u"txt"_qs), u"/drop/d1/a(2).txt"_qs);
  // Names from the server never lead out of the folder or hide themselves.
  for (const QString& hostile : {u"../../etc/passwd"_qs, u"..\\x"_qs, u"/abs/path"_qs, u".hidden"_qs, u"a\nb\x01"_qs}) {
    const QString path = name(hostile, false, u"xml"_qs);
    EXPECT_TRUE(path.startsWith(folder)) << path.toStdString();
    // The folder itself contains slashes, so it is cut off first; a slash in the rest would mean a
    // sub-folder.
    EXPECT_FALSE(path.mid(folder.size()).contains(u'/')) << path.toStdString();
    EXPECT_FALSE(path.contains(u".."_qs)) << path.toStdString();
    EXPECT_FALSE(path.contains(u'\n')) << path.toStdString();
  }
  // Nothing left of the name: a fresh one, with the extension asked for.
  const QString fresh = name(QString(), false, u"rtf"_qs);
  // The middle of a fresh name is not fixed, so only its start and its extension are compared.
  EXPECT_TRUE(fresh.startsWith(u"/drop/d1/UVOzav"_qs) && fresh.endsWith(u".rtf"_qs)) << fresh.toStdString();
}

// Format words may carry other bits beside the picture format, and a wanted format is weighed
// against those at hand. Wanting the full picture with only the snapshot there gives the snapshot,
// and with the full picture there gives the full picture.
TEST(DropFiles, PictureFormatsOfTheWordsAndTheirFallbacks) {
  EXPECT_EQ(PictureFormatName(dd::kSnapshot | 0x100000), u"SNAPS"_qs);
  EXPECT_EQ(PictureFormatName(0), QString());
  EXPECT_EQ(PictureFileExtension(dd::kIllustrator), u"ai"_qs);
  // Two format bits at once name no single file type, so the extension stays empty.
  EXPECT_EQ(PictureFileExtension(dd::kSnapshot | dd::kThumbnail), QString());
  EXPECT_EQ(ResolvePictureFormat(dd::kFullPicture, dd::kSnapshot), dd::kSnapshot);
  EXPECT_EQ(ResolvePictureFormat(dd::kFullPicture, dd::kFullPicture), dd::kFullPicture);
  EXPECT_EQ(ResolvePictureFormat(dd::kIllustrator, dd::kIllustrator), 0u); // pictures have no Illustrator file
  // With nothing listed as available, 0x800000 still resolves to Illustrator and 0x400000 to the
  // snapshot, unlike the picture case above, which yields 0.
  EXPECT_EQ(ResolveGraphicFormat(0x800000, 0), dd::kIllustrator);
  EXPECT_EQ(ResolveGraphicFormat(0x400000, 0), dd::kSnapshot);
  // The list is split at semicolons here, while the attachment tables in this file use bars.
  EXPECT_EQ(AttachmentPictureFlags(u"RMINP;VOLLB"_qs), dd::kThumbnail | dd::kFullPicture);
}

TEST(DragXml, TitlesMakeWellFormedDocumentsWhateverTheyHold) {
  // Mixes markup characters with three that XML 1.0 forbids: a control character, U+FFFE and a
  // high surrogate followed by x instead of its partner. The closing pair D83D DE00 is a valid
  // character and must survive.
  const QString title = u"A & B <C> "_qs + QChar(0x01) + QChar(0xFFFE) + QChar(0xD800) + u"x\ty\r"_qs + QChar(0xD83D) +
                        QChar(0xDE00);
  const QString xml = TitleXml(title);
  QXmlStreamReader reader(xml);
  QString text;
  // The reader may deliver one text in several Characters tokens, so the pieces are joined.
  while (!reader.atEnd())
    if (reader.readNext() == QXmlStreamReader::Characters) text += reader.text();
  // atEnd also turns true on a parse error, so leaving the loop does not yet prove the document
  // well formed.
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  // The three forbidden characters are dropped and the rest is unchanged. A parser turns a literal
  // carriage return into a line feed, so \r comes back only if it was written as a character
  // reference.
  EXPECT_EQ(text, u"A & B <C> x\ty\r"_qs + QChar(0xD83D) + QChar(0xDE00));
  EXPECT_TRUE(xml.startsWith(u"<?xml version=\"1.0\" standalone=\"yes\"?><Export>"_qs));
}

} // namespace

namespace {

TEST(DropMenu, ItemsFollowTheAvailableFormatsAndChoicesSetTheOptions) {
  // The mask holds 0x8000000 and the two low bits 0x3; the enabled entries below follow from these
  // alone.
  const std::vector<DDDropMenuItem> items = DropMenuItems(0x8000003);
  // A command that is missing from the menu is reported as a failure of its own; a bare false
  // would let the EXPECT_FALSE checks pass for an entry that does not exist.
  auto enabled = [&](int command) {
    for (const DDDropMenuItem& item : items)
      if (item.command == command) return item.enabled;
    ADD_FAILURE() << command;
    return false;
  };
  EXPECT_FALSE(DropMenuPopupEnabled(0, 0x8000003)) << "the Illustrator bit alone does not open the picture popup";
  EXPECT_TRUE(enabled(33313));
  EXPECT_FALSE(enabled(33235));
  EXPECT_TRUE(enabled(33239) && enabled(33240) && enabled(33242) && enabled(33243));
  EXPECT_FALSE(enabled(33241) || enabled(33244));
  EXPECT_TRUE(DropMenuPopupEnabled(1, 0x8000003));
  // This command is disabled under the mask above, yet the choice is still translated:
  // DropMenuChoice gets the command and the starting options, not the available formats.
  const CDDOptions snapshot = DropMenuChoice(33235, CDDOptions{});
  EXPECT_EQ(snapshot.optionWord, 8u);
  EXPECT_EQ(snapshot.pictureFormat, 0x2200000u);
  // A text choice leaves the picture format at 0, whereas the snapshot choice sets both the option
  // word and the format.
  const CDDOptions titles = DropMenuChoice(33243, CDDOptions{});
  EXPECT_EQ(titles.optionWord, 0x10000002u);
  EXPECT_EQ(titles.pictureFormat, 0u);
}

} // namespace

// The folders of earlier drags go once they are old: a new drag's folder
// sweeps those not changed for the bounded age, with their files and
// sub-folders. A fresh folder, a name that is no drag folder's, and a link
// named like one (with what it points to) stay.
TEST(DropFiles, OldDragFoldersAreRemovedWhenANewDragStarts) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString root = temp.path() + u"/ZAV/"_qs;
  ASSERT_TRUE(QDir().mkpath(root));
  // Stands for the user's own data: two links lead here, one inside the stale folder and one
  // beside it, and the file in it must survive the sweep.
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  ASSERT_TRUE(WriteFileOf(outside.path() + u"/kept.txt"_qs));
  // Sets access and modification time to 60 seconds past the limit, so that a slow run cannot tip
  // the result. lutimes changes a link itself; a call that follows links would age the folder it
  // points to and leave the link young.
  auto age = [](const QString& path) {
    const struct timeval old[2] = {{std::time(nullptr) - kDragFolderMaxAgeSeconds - 60, 0},
                                   {std::time(nullptr) - kDragFolderMaxAgeSeconds - 60, 0}};
    return ::lutimes(path.toUtf8().constData(), old) == 0;
  };
  // Follows the pattern of the drag folders, a d and six more characters, as do dFresh1 and
  // dLink00; Notizen does not and so must stay although it is aged.
  const QString stale = root + u"dAb12Cd"_qs;
  ASSERT_TRUE(QDir().mkpath(stale + u"/Anhang"_qs));
  ASSERT_TRUE(WriteFileOf(stale + u"/Meldung.rtf"_qs) && WriteFileOf(stale + u"/Anhang/Bild.jpg"_qs));
  // Removing the stale folder must delete this link as an entry and not descend into its target.
  ASSERT_TRUE(QFile::link(outside.path(), stale + u"/weg"_qs));
  const QString fresh = root + u"dFresh1"_qs;
  ASSERT_TRUE(QDir().mkpath(fresh));
  const QString other = root + u"Notizen"_qs;
  ASSERT_TRUE(QDir().mkpath(other));
  const QString link = root + u"dLink00"_qs;
  ASSERT_TRUE(QFile::link(outside.path(), link));
  // Ageing comes after all files are in place, because creating an entry in a folder renews that
  // folder's modification time. The fresh folder is left out on purpose.
  ASSERT_TRUE(age(stale) && age(other) && age(link));

  // One call does both jobs: it sweeps the root and returns the new folder, which must itself
  // outlast the sweep.
  const QString made = NewDragFolder(root);
  ASSERT_FALSE(made.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(made));
  EXPECT_FALSE(QFileInfo::exists(stale));
  EXPECT_TRUE(QFileInfo::exists(fresh));
  EXPECT_TRUE(QFileInfo::exists(other));
  // Asks for the link itself, since exists would follow it and report on the folder behind it.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(outside.path() + u"/kept.txt"_qs)) << "nothing is followed through a link";
  // The first sweep left nothing to remove: what remains is too young, has another name or is a
  // link, so the count is 0.
  EXPECT_EQ(RemoveStaleDragFolders(root, kDragFolderMaxAgeSeconds), 0);
  // A root that does not exist gives 0 as well, even with an age limit of 0.
  EXPECT_EQ(RemoveStaleDragFolders(root + u"fehlt/"_qs, 0), 0);
}
