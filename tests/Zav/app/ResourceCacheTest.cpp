// The resource cache: where pictures and icons come from, what is kept, and
// the fonts and image lists it hands out.
#include "FrameManager/FrameServices.h"
#include "app/drawing/ResourceCache.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QWidget>

namespace {

QString AsQString(const CString& text) { return QString::fromStdU16String(std::u16string(text.str())); }

struct ResourceCacheFixture : ::testing::Test {
  // Must stay declared before the cache, whose initializer reads this folder's path. The folder is
  // also removed only after the cache is gone.
  QTemporaryDir program;
  CResourceCache cache{CString(program.path().toStdU16String())};

  // A picture of its own size, so the test can tell where it came from.
  void WritePicture(const QString& relative, QSize size, const char* format = "BMP") {
    const QString path = program.filePath(relative);
    // Saving does not create missing folders. A failed assertion in this helper leaves only the
    // helper, and the calling test goes on.
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path, format)) << path.toStdString();
  }
  void WriteText(const QString& relative, const QByteArray& bytes) {
    // Creates just the plugin folder, so the relative path has to lie inside it.
    QDir().mkpath(program.filePath(QStringLiteral("plugin")));
    QFile file(program.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
};

TEST_F(ResourceCacheFixture, APictureComesFromTheLanguageFileThenThePlainFileThenTheResources) {
  struct Case {
    const char* name;
    bool languageFile, plainFile;
    LONG width;
    bool fromFile;
  };
  QTemporaryDir resources;
  // The built-in picture is 7 wide, the language file 3 and the plain file 5, so the width alone
  // tells which source won.
  QImage builtIn(7, 6, QImage::Format_RGB32);
  builtIn.fill(Qt::red);
  builtIn.save(resources.filePath(QStringLiteral("logo.png")));
  zui::registerImage(884, resources.filePath(QStringLiteral("logo.png")));
  for (const Case& c : {Case{"both files", true, true, 3, true}, Case{"plain only", false, true, 5, true},
                        Case{"neither", false, false, 7, false}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    // A new cache for each case, since a slot keeps its first picture and would hide the later
    // cases.
    CResourceCache fresh{CString(folder.path().toStdU16String())};
    fresh.SetLanguageCode(u"en");
    QDir().mkpath(folder.filePath(QStringLiteral("res")));
    if (c.languageFile) QImage(3, 3, QImage::Format_RGB32).save(folder.filePath(QStringLiteral("res/productlogo_en.bmp")), "BMP");
    if (c.plainFile) QImage(5, 5, QImage::Format_RGB32).save(folder.filePath(QStringLiteral("res/productlogo.bmp")), "BMP");
    CDIBitmap* bitmap = fresh.GetBitmap(1, {});
    ASSERT_TRUE(DibIsValid(bitmap));
    EXPECT_EQ(DibSize(bitmap).width(), c.width);
    EXPECT_EQ(fresh.GetBitmapHandle(1).width(), c.width);
    EXPECT_EQ(fresh.IsBitmapFromFile(1), c.fromFile);
  }
  // The registration outlives this test's caches, so it is cleared to keep later tests from
  // finding the picture.
  zui::registerImage(884, QString());
}

TEST_F(ResourceCacheFixture, TheFolderIsTheCallersAndALoadedSlotTouchesNoFileAgain) {
  WritePicture(QStringLiteral("res/underline.bmp"), {4, 4});
  WritePicture(QStringLiteral("ZAV/underline.bmp"), {9, 9});
  WritePicture(QStringLiteral("ZAV/companylogo.bmp"), {6, 6});
  EXPECT_EQ(DibSize(cache.GetBitmap(0, {})).width(), 4);  // empty folder: "res"
  EXPECT_EQ(DibSize(cache.GetBitmap(2, u"ZAV")).width(), 6);
  // Keyed by index alone: another folder gets what the first one gave.
  CDIBitmap* first = cache.GetBitmap(0, {});
  EXPECT_EQ(cache.GetBitmap(0, u"ZAV"), first);
  // With the file gone, the same pointer can only come from the kept slot.
  ASSERT_TRUE(QFile::remove(program.filePath(QStringLiteral("res/underline.bmp"))));
  EXPECT_EQ(cache.GetBitmap(0, {}), first);
  EXPECT_TRUE(cache.IsBitmapFromFile(0));
  // Resource id 883 leads to slot 2, already loaded from the ZAV folder, hence the width 6. An id
  // that belongs to no slot gives a null picture.
  EXPECT_EQ(cache.GetBitmapHandleByResourceId(883).width(), 6);
  EXPECT_TRUE(cache.GetBitmapHandleByResourceId(4242).isNull());
}

TEST_F(ResourceCacheFixture, NamesAndTablesOfPicturesIconsAndPlugins) {
  cache.SetLanguageCode(u"fr");
  // True puts the language code before the extension, false leaves the plain name. Index 10 has no
  // picture and gives an empty name.
  EXPECT_EQ(cache.GetBitmapFileName(6, true), CString(u"nevo_station_online_fr.bmp"));
  EXPECT_EQ(cache.GetBitmapFileName(9, false), CString(u"suchvorlage_general.bmp"));
  EXPECT_EQ(cache.GetBitmapFileName(10, false), CString());
  EXPECT_EQ(CResourceCache::GetBitmapResourceId(8), 1071u);
  EXPECT_EQ(cache.GetIconFileName(2, true), CString(u"tbna_inbox_fr.ico"));
  EXPECT_EQ(CResourceCache::GetIconSize(1), QSize(48, 48));
  // An index without an icon gives a size of 0 by 0 instead of failing, as the plugin text id does
  // with 0 below.
  EXPECT_EQ(CResourceCache::GetIconSize(3), QSize(0, 0));
  EXPECT_EQ(CResourceCache::GetPluginName(2), CString(u"plugin2"));
  EXPECT_EQ(CResourceCache::GetPluginTextId(1), 257u);
  EXPECT_EQ(CResourceCache::GetPluginTextId(3), 0u);
}

TEST_F(ResourceCacheFixture, IconsOfOneFileComeAtTheirTablesSizes) {
  WritePicture(QStringLiteral("res/nevo.ico"), {32, 32}, "ICO");
  // Slots 0 and 1 read the same 32 by 32 file, but each offers just the size from its own table
  // entry, 16 and 48.
  EXPECT_EQ(cache.GetIcon(0, {}).availableSizes(), QList<QSize>{QSize(16, 16)});
  EXPECT_EQ(cache.GetIcon(1, {}).availableSizes(), QList<QSize>{QSize(48, 48)});
  EXPECT_TRUE(cache.IsIconFromFile(1));
  EXPECT_FALSE(cache.IsIconFromFile(2)); // no file, no resource registered
  EXPECT_TRUE(cache.GetIcon(2).isNull());
}

TEST_F(ResourceCacheFixture, PluginTextsAreReadWholeAndFallBackToTheDefaultText) {
  QByteArray longText(300, 'x');
  // The byte E4 is "ä" in cp1252 but no valid UTF-8 on its own, so this also checks the decoding.
  // The escape ends at "n", which is no hex digit.
  longText.append("\xE4nde"); // cp1252 "ände" beyond the first 254 bytes
  WriteText(QStringLiteral("plugin/plugin0.txt"), longText);
  WriteText(QStringLiteral("plugin/plugin1.txt"), QByteArray());
  EXPECT_EQ(AsQString(cache.GetPluginText(0)), QString(300, u'x') + QString::fromUtf8("ände"));
  const QString fallback = zui::loadString(257);
  // An empty default would let the comparisons below pass without proving the fallback.
  ASSERT_FALSE(fallback.isEmpty());
  EXPECT_EQ(AsQString(cache.GetPluginText(1)), fallback); // empty file
  EXPECT_EQ(AsQString(cache.GetPluginText(2)), fallback); // no file
  // A negative index gets no default text, unlike a valid index whose file is missing.
  EXPECT_TRUE(cache.GetPluginText(-1).IsEmpty());
  EXPECT_EQ(cache.GetPluginBitmap(3), nullptr);
  // A miss is not remembered: once the file is written, the same call finds it.
  EXPECT_EQ(cache.GetPluginBitmap(0), nullptr);
  WritePicture(QStringLiteral("plugin/plugin0.bmp"), {16, 15});
  const QImage* bitmap = cache.GetPluginBitmap(0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->size(), QSize(16, 15));
}

TEST_F(ResourceCacheFixture, FontsAreKeptPerKindAndFlagsUntilReset) {
  // With the list flag, kinds 1 and 2 share one font.
  const QFont* listFont = cache.GetFont(nullptr, 1, kFontFlagListKind);
  EXPECT_EQ(listFont, cache.GetFont(nullptr, 2, kFontFlagListKind));
  const QFont* plain = cache.GetFont(nullptr, 2);
  const QFont* bold = cache.GetFont(nullptr, 2, kFontFlagBold);
  const QFont* boldItalic = cache.GetFont(nullptr, 2, kFontFlagBold | kFontFlagItalic);
  EXPECT_EQ(plain, cache.GetFont(nullptr, 2));
  EXPECT_FALSE(plain->bold());
  EXPECT_EQ(bold->weight(), QFont::Bold);
  EXPECT_TRUE(boldItalic->italic());
  EXPECT_EQ(bold->pointSizeF(), plain->pointSizeF());
  // Asked for so that a printer font exists when the reset comes; the pointer is not used
  // afterwards.
  const QFont* printerFont = cache.GetFont(nullptr, 2, 0, true);
  (void)printerFont;
  cache.ResetPrinterFonts();
  EXPECT_EQ(cache.GetFont(nullptr, 2), plain); // display fonts survive
  EXPECT_GT(plain->pointSizeF(), 0);
  EXPECT_NE(cache.GetFont(nullptr, 2, 0, true), nullptr);
  // Negative as in LOGFONT, where the sign marks a character height. In the same way -12 below
  // becomes 12 pixels.
  EXPECT_LT(cache.GetFontHeight(2), 0);
  const QFont* arial = cache.GetArialFont(-12);
  EXPECT_EQ(arial, cache.GetArialFont(-12));
  EXPECT_EQ(arial->pixelSize(), 12);
}

// Counts the font reads that reach the settings.
struct CountingFontSettings : CDefaultFrameServices {
  LOGFONT GetDisplayFont(int fontId, bool printer) override {
    ++reads;
    // The base class supplies the other fields, and just the height is replaced.
    LOGFONT font = CDefaultFrameServices::GetDisplayFont(fontId, printer);
    font.lfHeight = height;
    return font;
  }
  int reads = 0;
  LONG height = -16;
};
// Installs the services for one scope and takes them out even when an assertion ends the test
// early. It must be declared after the services it points to, so that it is destroyed first.
struct InstalledSettings {
  explicit InstalledSettings(IFrameServices& services) { SetFrameServices(&services); }
  ~InstalledSettings() { SetFrameServices(nullptr); }
};

TEST_F(ResourceCacheFixture, AKeptFontIsHandedOutWithoutReadingTheSettings) {
  CountingFontSettings settings;
  InstalledSettings installed(settings);
  const QFont* title = cache.GetFont(nullptr, 0, kFontFlagBold);
  // Making one font may take several reads, so the test remembers the number instead of expecting
  // a fixed one.
  const int readsToMake = settings.reads;
  EXPECT_GT(readsToMake, 0);
  settings.height = -32; // a change takes effect only after a reset
  for (int paint = 0; paint < 3; ++paint) EXPECT_EQ(cache.GetFont(nullptr, 0, kFontFlagBold), title);
  EXPECT_EQ(cache.GetFont(nullptr, 0), cache.GetFont(nullptr, 0));
  EXPECT_EQ(settings.reads, readsToMake) << "the plain font was made with the bold one";
  // A height of -16 is 16 pixels, which at 96 dpi makes 16 * 72 / 96 = 12 points. After the reset
  // -32 gives 24.
  EXPECT_EQ(title->pointSizeF(), 12.0);
  cache.ResetFonts();
  EXPECT_EQ(cache.GetFont(nullptr, 0, kFontFlagBold)->pointSizeF(), 24.0);
}

TEST_F(ResourceCacheFixture, ImageListsAreMadeOnceAndKnownAsShared) {
  QWidget window;
  const CImageList* checkBoxes = cache.GetCheckBoxImageList();
  EXPECT_TRUE(cache.IsSharedImageList(checkBoxes));
  EXPECT_EQ(cache.GetCheckBoxImageList(), checkBoxes);
  // Not handed out by the cache, so it must not be taken for a shared list.
  const CImageList elsewhere;
  EXPECT_FALSE(cache.IsSharedImageList(&elsewhere));
  const CImageList* two = cache.GetCheckImageList(&window, false, 1, 12);
  EXPECT_EQ(cache.GetCheckImageList(&window, false, 1, 12), two);
  // The flag and the last number are both part of what identifies a list; changing either gives a
  // different one.
  EXPECT_NE(cache.GetCheckImageList(&window, true, 1, 12), two);
  EXPECT_NE(cache.GetCheckImageList(&window, false, 1, 20), two);
  EXPECT_TRUE(cache.IsSharedImageList(two));
  QWidget other;
  const CImageList* state = cache.GetStateImageList(&window);
  // A different window still gets the same state list, so the window is not part of its identity.
  EXPECT_EQ(cache.GetStateImageList(&other), state);
  EXPECT_NE(cache.GetRadioImageList(&window), state);
  EXPECT_TRUE(cache.IsSharedImageList(cache.GetRadioImageList(&other)));
}

} // namespace
