// The drag's data against stand-in hits and a stand-in provider: nothing is
// built before a target asks, each format carries what its table says, a
// failed rendering gives up the drop, the task text waits for the drop, and
// the file list writes its files once into a folder of its own.
#include "DragDrop/DDDataObject.h"
#include "DragDrop/DDDropMenu.h"
#include "DragDrop/DDRender.h"
#include "DragDropFakes.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"
#include "CommandBars/DockingDropTarget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <future>
#include <stdexcept>

namespace {

using namespace ddtest;

class DragRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    provider.hits = {CFakeHit::Make(u"Erste"_qs), CFakeHit::Make(u"Zweite"_qs)};
    settings.ddOptions = 0x7000F;
    settings.userOptions = 0; // the drag's own options count
    render = std::make_unique<CDDRender>(settings);
    render->SetDropFolder(temp.path() + u'/');
    render->SetDataProvider(&provider);
    Options(dd::kFullText | dd::kRtf);
  }
  void Options(DWORD word, int mode = dd::kModeHitList, int exportMode = dd::kExportNormal) {
    CDDOptions options;
    options.optionWord = word;
    options.pictureFormat = dd::kSnapshot;
    options.mode = mode;
    render->SetOptions(options);
    settings.exportModeFromStore = exportMode != 0;
    settings.storedExportMode = exportMode;
    render->SetSettings(settings);
  }
  QStringList Files(CDDDataObject& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) paths << url.toLocalFile();
    return paths;
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir temp;
  CFakeProvider provider;
  DDSettings settings;
  std::unique_ptr<CDDRender> render;
};

TEST_F(DragRendererTest, NothingIsBuiltBeforeATargetAsksAndEachFormatOnce) {
  auto data = render->CreateDataObject();
  EXPECT_TRUE(data->hasFormat(u"text/plain"_qs));
  EXPECT_TRUE(data->hasFormat(u"text/uri-list"_qs));
  EXPECT_FALSE(data->formats().isEmpty());
  EXPECT_EQ(data->RenderCount(), 0);
  EXPECT_EQ(provider.textCalls, 0);
  EXPECT_EQ(data->text(), u"full:Erste,Zweite"_qs);
  EXPECT_EQ(data->data(u"text/rtf"_qs), QByteArray("{\\rtf1 full}"));
  EXPECT_EQ(data->html(), u"<html>full</html>"_qs);
  data->text();
  // One question for text, RTF and HTML; each format built once.
  EXPECT_EQ(provider.textCalls, 1);
  EXPECT_EQ(data->RenderCount(), 3);
}

TEST_F(DragRendererTest, TheTextKindOfTheOptionsPicksListRowsOrFullTexts) {
  Options(dd::kListText | dd::kRtf);
  EXPECT_EQ(render->CreateDataObject()->text(), u"list:Erste,Zweite"_qs);
  Options(dd::kFullText | dd::kRtf);
  EXPECT_EQ(render->CreateDataObject()->text(), u"full:Erste,Zweite"_qs);
  // The user's options word decides the text kind of a hit-list drag.
  settings.userOptions = dd::kListText | 0x1100000;
  render->SetSettings(settings);
  EXPECT_EQ(render->CreateDataObject()->text(), u"list:Erste,Zweite"_qs);
}

TEST_F(DragRendererTest, PrivateFormatsCarryTheirDocumentsAndTheSourceWindow) {
  auto data = render->CreateDataObject();
  const QByteArray xml = data->data(TrefferXmlMimeType());
  ASSERT_GE(xml.size(), 2);
  EXPECT_EQ(xml.left(2), QByteArray("\xFF\xFE", 2));
  EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(xml.constData() + 2), (xml.size() - 2) / 2)
                  .startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"_qs));
  EXPECT_EQ(data->data(ZavInternHwndFormat()), ZavInternHwndBytes(4711));
  render->SetSourceWindow(99);
  EXPECT_EQ(render->CreateDataObject()->data(ZavInternHwndFormat()), ZavInternHwndBytes(99));
}

TEST_F(DragRendererTest, TheTaskTextWaitsForTheDrop) {
  auto data = render->CreateDataObject();
  EXPECT_TRUE(data->data(BrantelXmlMimeType()).isEmpty());
  EXPECT_EQ(provider.brantelCalls, 0);
  data->SetDropped(true);
  EXPECT_EQ(data->data(BrantelXmlMimeType()).size(), 2 + 2 * 7);
  EXPECT_EQ(provider.brantelCalls, 1);
}

// The provider's work runs on a worker: however it ends, the wait ends
// with it (never by running out), a throw fails the request, and nothing
// leaves the worker.
TEST_F(DragRendererTest, TheProvidersWorkEndsTheWaitHoweverItEnds) {
  struct Case {
    const char* name;
    std::function<void()> work;
    ProviderWorkEnd end;
  };
  const Case cases[] = {
      {"returns", [] {}, ProviderWorkEnd::Done},
      {"throws a standard error", [] { throw std::runtime_error("gone"); }, ProviderWorkEnd::Failed},
      {"throws something else", [] { throw 42; }, ProviderWorkEnd::Failed},
  };
  for (const Case& c : cases) EXPECT_EQ(render->RunProviderWork(c.work), c.end) << c.name;
}

// Inside the target's data request no window opens, and the wait is
// bounded: a work slower than that fails the request.
TEST_F(DragRendererTest, ASlowProviderWorkFailsTheRequestWithoutAWindow) {
  render->providerWaitMs = 400; // past the progress window's delay
  auto release = std::make_shared<std::promise<void>>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  bool windowOpened = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      windowOpened = true;
      modal->close();
    }
  });
  watch.start(5);
  EXPECT_EQ(render->RunProviderWork([gate = release->get_future().share(), ended] {
              gate.wait();
              *ended = true;
            }),
            ProviderWorkEnd::TooSlow);
  EXPECT_FALSE(windowOpened);
  release->set_value();
  EXPECT_TRUE(zuitest::pumpUntil([&] { return ended->load(); }));
}

TEST_F(DragRendererTest, AFailedRenderingGivesUpTheWholeDrop) {
  provider.fail = true;
  auto data = render->CreateDataObject();
  EXPECT_TRUE(data->text().isEmpty());
  EXPECT_TRUE(data->IsAborted());
  provider.fail = false;
  EXPECT_TRUE(data->data(u"text/rtf"_qs).isEmpty());
  EXPECT_TRUE(data->data(ZavInternHwndFormat()).isEmpty());
  EXPECT_EQ(provider.textCalls, 1);
}

TEST_F(DragRendererTest, TheFileListWritesItsFilesOnceInAFolderOfItsOwn) {
  // Mask 0x10003 with a hit-list drag: the RTF file only (the drag asks for no plain text).
  settings.ddOptions = 0x10003;
  render->SetSettings(settings);
  auto data = render->CreateDataObject();
  const QStringList first = Files(*data);
  ASSERT_EQ(first.size(), 1);
  EXPECT_TRUE(first[0].endsWith(u"/UVOErste.rtf"_qs)) << first[0].toStdString();
  EXPECT_TRUE(first[0].startsWith(temp.path() + u'/')) << first[0].toStdString();
  EXPECT_EQ(Read(first[0]), QByteArray("{\\rtf1 full}"));
  EXPECT_EQ(QFileInfo(first[0]).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  // Asked again within the drag: the same paths, no second set with counters.
  EXPECT_EQ(Files(*data), first);
  auto again = render->CreateDataObject();
  EXPECT_NE(Files(*again)[0], first[0]) << "a new drag writes into a new folder";
  EXPECT_EQ(Files(*data), first);
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(DragRendererTest, AnEmailHitDropsAsItsMailFileInPlaceOfTextAndRtf) {
  settings.ddOptions = 0x10003;
  render->SetSettings(settings);
  render->SetTreffer(provider.hits[0]);
  provider.mailHits = {provider.hits[0].get()};
  provider.mailBytes = "From: r@example.org\r\nSubject: Post\r\n\r\nText\r\n";
  auto data = render->CreateDataObject();
  const QStringList files = Files(*data);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].endsWith(u"UVOErste.eml"_qs)) << files[0].toStdString();
  EXPECT_EQ(Read(files[0]), provider.mailBytes);
  EXPECT_EQ(provider.textCalls, 0) << "no text is built for a mail";
  // Asked again within the drag: the file is there, the mail server is not asked again.
  EXPECT_EQ(Files(*data), files);
  EXPECT_EQ(provider.mailWrites, 1);

  // A hit that is no e-mail drops its texts as before.
  render->SetTreffer(provider.hits[1]);
  auto other = render->CreateDataObject();
  ASSERT_EQ(Files(*other).size(), 1);
  EXPECT_TRUE(Files(*other)[0].endsWith(u".rtf"_qs));

  // A mail the server does not have gives no drop at all.
  render->SetTreffer(provider.hits[0]);
  provider.mailBytes.clear();
  auto missing = render->CreateDataObject();
  EXPECT_TRUE(Files(*missing).isEmpty());
}

TEST_F(DragRendererTest, XmlExportGivesOneXmlFilePerHitAndNoRtf) {
  settings.ddOptions = 0x10002;
  Options(dd::kFullText | dd::kRtf, dd::kModeHitList, dd::kExportXml);
  auto data = render->CreateDataObject();
  const QStringList files = Files(*data);
  ASSERT_EQ(files.size(), 2);
  EXPECT_TRUE(files[0].endsWith(u"UVOErste.xml"_qs));
  EXPECT_TRUE(files[1].endsWith(u"UVOZweite.xml"_qs));
  EXPECT_EQ(Read(files[1]), QByteArray("<doc>Zweite</doc>"));
}

TEST_F(DragRendererTest, UrlExportOffersOnlyText) {
  Options(dd::kFullText | dd::kRtf, dd::kModeHitList, dd::kExportUrl);
  render->SetTreffer(provider.hits[0]);
  auto data = render->CreateDataObject();
  EXPECT_TRUE(data->hasFormat(u"text/plain"_qs));
  EXPECT_FALSE(data->hasFormat(u"text/rtf"_qs));
  EXPECT_FALSE(data->hasFormat(u"text/uri-list"_qs));
  EXPECT_FALSE(data->hasFormat(TrefferXmlMimeType()));
  EXPECT_EQ(data->text(), u"url:Erste"_qs) << "the dragged hit's download address";

  // Its picture's address only where the drag, the installation and the hit all have a picture.
  CComPtr<IZavTreffer> pictured =
      CFakeHit::Make(u"Bild"_qs, {CFakeAnhang::Make(u"BILD"_qs, u"RMINP|SNAPS|VOLLB"_qs, "jpeg")});
  struct Case {
    DWORD word, ddOptions;
    bool hitHasPicture;
    const char16_t* text;
  } const cases[] = {
      {dd::kFullText | dd::kPicture, 0x7000F, true, u"url:Bild+picture"},
      {dd::kFullText, 0x7000F, true, u"url:Bild"},
      {dd::kFullText | dd::kPicture, 0x70007, true, u"url:Bild"},
      {dd::kFullText | dd::kPicture, 0x7000F, false, u"url:Erste"},
  };
  for (const Case& c : cases) {
    settings.ddOptions = c.ddOptions;
    Options(c.word, dd::kModeHitList, dd::kExportUrl);
    provider.hits = {c.hitHasPicture ? pictured : CFakeHit::Make(u"Erste"_qs)};
    render->SetTreffer(provider.hits[0]);
    EXPECT_EQ(render->CreateDataObject()->text(), QString::fromStdU16String(c.text)) << c.word << ' ' << c.ddOptions;
  }
}

TEST_F(DragRendererTest, DraggedItemsAreWrittenInTheirFormatAfterTheGivenOnes) {
  settings.ddOptions = 0x10008;
  render->SetSettings(settings);
  render->SetDataProvider(nullptr);
  CComPtr<IZavAnhang> picture = CFakeAnhang::Make(u"BILD"_qs, u"RMINP|SNAPS"_qs, "jpeg bytes");
  CComPtr<IZavAnhang> audio = CFakeAnhang::Make(u"AUDIO"_qs, u"AHIGH"_qs);
  CComPtr<IZavTreffer> hit = CFakeHit::Make(u"Bild/../des Tages"_qs, {picture, audio});
  const QString given = temp.path() + u"/given.pdf"_qs;
  render->SetItems({{picture, hit, {}, {}}, {audio, hit, {}, {}}, {nullptr, nullptr, {}, given}});
  Options(dd::kPicture, dd::kModeItems);
  render->SetTreffer(hit);
  auto data = render->CreateDataObject();
  const QStringList files = Files(*data);
  ASSERT_EQ(files.size(), 2) << "the audio without a format it offers is left out";
  // The title's separators do not reach the path.
  EXPECT_EQ(QFileInfo(files[0]).dir().dirName().size(), 7) << files[0].toStdString();
  EXPECT_TRUE(QFileInfo(files[0]).fileName().startsWith(u"UVOBild"_qs)) << files[0].toStdString();
  // The extension is the one of the bytes written: the snapshot is a BMP.
  EXPECT_TRUE(files[0].endsWith(u"des Tages.bmp"_qs)) << files[0].toStdString();
  EXPECT_EQ(Read(files[0]), QByteArray("jpeg bytes"));
  EXPECT_EQ(static_cast<CFakeAnhang*>(picture.get())->saved, std::vector<QString>{u"SNAPS"_qs});
  EXPECT_EQ(files[1], given);
  // A second request writes nothing again.
  auto second = render->CreateDataObject();
  Files(*second);
  EXPECT_EQ(static_cast<CFakeAnhang*>(picture.get())->saved.size(), 2u) << "a new drag writes its own files";
}

TEST_F(DragRendererTest, ADataObjectOutlivingItsRendererAnswersNothing) {
  auto data = render->CreateDataObject();
  render.reset();
  EXPECT_TRUE(data->text().isEmpty());
}

} // namespace

namespace {

// The user options are asked once per drag, before it starts, and never by
// a data request (another program's target waits on each request with a time
// limit): their choice decides the drop's texts, "always use" stores it and
// turns the mode's question off, Cancel starts no drag, and DDSHOWDIALOG 0
// asks nothing.
TEST_F(DragRendererTest, TheUserOptionsAreAskedBeforeTheDragAndDecideItsTexts) {
  settings.userOptions = dd::kDefaultUserOptions;
  render->SetSettings(settings);
  std::vector<std::pair<DWORD, int>> asked;
  std::optional<CDDRender::UserOptionsAnswer> answer = CDDRender::UserOptionsAnswer{0x11100000, true, {}};
  render->userOptionsDialog = [&](DWORD choice, int mode, DWORD, const DDVariantList&) {
    asked.emplace_back(choice, mode);
    return answer;
  };
  std::map<int, DWORD> stored;
  render->putOption = [&](int id, DWORD value) { stored[id] = value; };

  auto requested = render->CreateDataObject();
  EXPECT_EQ(requested->text(), u"full:Erste,Zweite"_qs);
  requested->SetDropped(true);
  requested->html();
  EXPECT_EQ(Files(*requested).size(), 1);
  EXPECT_TRUE(asked.empty()) << "a request, before or after the drop, asks nothing";

  auto data = render->BeginDrag();
  ASSERT_TRUE(data);
  ASSERT_EQ(asked.size(), 1u) << "asked before the drag";
  data->SetDropped(true);
  EXPECT_EQ(data->text(), u"list:Erste,Zweite"_qs);
  data->html();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(dd::kDefaultUserOptions, int(dd::kModeHitList)));
  EXPECT_EQ(stored, (std::map<int, DWORD>{{dd::kOptionUserOptions, 0x11100000}, {dd::kOptionShowTL, 0}}));

  answer.reset();
  EXPECT_FALSE(render->BeginDrag()) << "cancelled: no drag";

  settings.show.dialog = false;
  render->SetSettings(settings);
  auto silent = render->BeginDrag();
  ASSERT_TRUE(silent);
  EXPECT_FALSE(silent->text().isEmpty());
  EXPECT_EQ(asked.size(), 2u);
}

// The selection's story variants go to the user options; the variants
// picked there build the drop's full texts and files.
TEST_F(DragRendererTest, TheVariantsPickedInTheUserOptionsBuildTheDropsTexts) {
  settings.userOptions = dd::kDefaultUserOptions;
  render->SetSettings(settings);
  provider.variants = {{provider.hits[0], QString()}, {provider.hits[1], QString()}};
  const DDVariantList picked{{provider.hits[0], u"K-2"_qs}, {provider.hits[1], QString()}};
  DDVariantList offered;
  render->userOptionsDialog = [&](DWORD choice, int, DWORD, const DDVariantList& variants) {
    offered = variants;
    return std::optional(CDDRender::UserOptionsAnswer{choice, false, picked});
  };
  auto data = render->BeginDrag();
  ASSERT_TRUE(data);
  data->SetDropped(true);
  data->html();
  EXPECT_EQ(offered, provider.variants);
  EXPECT_EQ(provider.textVariants, picked);
  EXPECT_EQ(render->Variants(), picked);
  EXPECT_EQ(Files(*data).size(), 1);
  EXPECT_EQ(provider.textVariants, picked) << "the drop file takes the same variants";

  // The next drag starts without a pick.
  auto next = render->CreateDataObject();
  EXPECT_TRUE(render->Variants().empty());
}

} // namespace

namespace {

// With "enter" on, the user names the drop files as the drag begins, not
// inside the drop, where another program's target waits a few seconds only:
// the text file's name and once the hits' files' (the later ones take the
// user's name with a counter), each proposal's stem selected. The drop then
// reaches its target with the files of his names and asks nothing more. The
// name entered last is offered with "save" on and kept, a name with
// separators stays one name in the drag's folder, and Cancel starts no drag.
TEST_F(DragRendererTest, TheUserNamesTheDropFilesAsTheDragBeginsAndTheDropCarriesThem) {
  settings.inputFilename = true;
  settings.show.dialog = false; // the drop's options are not asked here
  Options(dd::kFullText | dd::kRtf | dd::kXml);
  std::vector<std::pair<QString, int>> proposed;
  std::optional<QString> typed = u"Bericht"_qs;
  render->fileNameDialog = [&](const QString& name, int selection) {
    proposed.emplace_back(name, selection);
    return typed;
  };
  QStringList kept;
  render->putUserFileName = [&](const QString& name) { kept << name; };

  auto data = render->BeginDrag();
  ASSERT_TRUE(data);
  ASSERT_EQ(proposed.size(), 2u) << "the RTF file's name and the hits' name, before the drag";
  for (const auto& [name, selection] : proposed)
    EXPECT_EQ(selection, name.size() - 4) << name.toStdString() << ": the stem is selected";
  EXPECT_EQ(data->RenderCount(), 0) << "nothing is built before a target asks";
  const QStringList peeked = Files(*data);
  data->SetDropped(true);
  const QStringList files = Files(*data);
  EXPECT_EQ(files, peeked) << "the same files before and at the drop";
  QStringList names;
  for (const QString& path : files) names << QFileInfo(path).fileName();
  EXPECT_EQ(names, (QStringList{u"Bericht.rtf"_qs, u"Bericht.xml"_qs, u"Bericht(2).xml"_qs}));
  ASSERT_EQ(files.size(), 3);
  EXPECT_EQ(Read(files[0]), QByteArray("{\\rtf1 full}"));
  EXPECT_NE(Read(files[1]), QByteArray("<missing>"));
  EXPECT_FALSE(data->IsAborted());
  EXPECT_EQ(proposed.size(), 2u) << "no request asks";
  EXPECT_TRUE(kept.isEmpty()) << "without \"save\" nothing is kept";

  settings.restoreFilename = true;
  settings.userFileName = u"Alt"_qs;
  Options(dd::kFullText | dd::kRtf);
  typed = u"../../x/Neu.rtf"_qs;
  auto renamed = render->BeginDrag();
  ASSERT_TRUE(renamed);
  EXPECT_EQ(proposed.back(), std::make_pair(u"Alt.rtf"_qs, 3));
  renamed->SetDropped(true);
  const QStringList named = Files(*renamed);
  ASSERT_EQ(named.size(), 1);
  EXPECT_EQ(QFileInfo(named[0]).dir().dirName().size(), 7) << named[0].toStdString();
  EXPECT_TRUE(named[0].startsWith(temp.path())) << named[0].toStdString();
  EXPECT_EQ(Read(named[0]), QByteArray("{\\rtf1 full}"));
  EXPECT_EQ(kept, QStringList{u"Neu"_qs});

  typed.reset();
  auto countFiles = [&] {
    int n = 0;
    for (QDirIterator it(temp.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) ++n;
    return n;
  };
  const int before = countFiles();
  EXPECT_FALSE(render->BeginDrag()) << "Cancel starts no drag";
  EXPECT_EQ(countFiles(), before) << "and writes nothing";
}

} // namespace

namespace {

// With the browser not taken as a target, a request before the drop names
// the attachment's file without writing it; the request after the drop writes it.
TEST_F(DragRendererTest, WithoutTheBrowserAsTargetAttachmentsWaitForTheDrop) {
  settings.ddOptions = 0x10008;
  settings.allowBrowserDrop = false;
  render->SetSettings(settings);
  render->SetDataProvider(nullptr);
  CComPtr<IZavAnhang> picture = CFakeAnhang::Make(u"BILD"_qs, u"SNAPS"_qs, "jpeg bytes");
  CComPtr<IZavTreffer> hit = CFakeHit::Make(u"Bild"_qs, {picture});
  render->SetItems({{picture, hit, {}, {}}});
  Options(dd::kPicture, dd::kModeItems);
  render->SetTreffer(hit);
  auto data = render->CreateDataObject();
  const QStringList before = Files(*data);
  ASSERT_EQ(before.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(before[0]));
  data->SetDropped(true);
  EXPECT_EQ(Files(*data), before);
  EXPECT_EQ(Read(before[0]), QByteArray("jpeg bytes"));
}

// Drop files are named as the user's file-name settings name saved files,
// without their format part; without a name from the settings the hit's
// title names them. An attachment whose bytes cannot be saved gives up the
// drop and tells the user (704).
TEST_F(DragRendererTest, DropFilesTakeTheFileNameSettingsAndAFailedSaveIsTold) {
  settings.ddOptions = 0x10003;
  render->SetSettings(settings);
  provider.dropFileBase = u"dpa - 05.03.24 - %s"_qs;
  auto named = render->CreateDataObject();
  const QStringList files = Files(*named);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].endsWith(u"/UVOdpa - 05.03.24.rtf"_qs)) << files[0].toStdString();
  provider.dropFileBase.clear();
  auto titled = render->CreateDataObject();
  EXPECT_TRUE(Files(*titled)[0].endsWith(u"/UVOErste.rtf"_qs));

  std::vector<UINT> told;
  render->reportWriteError = [&](UINT id, const QString&) { told.push_back(id); };
  CComPtr<IZavAnhang> picture = CFakeAnhang::Make(u"BILD"_qs, u"RMINP|SNAPS"_qs);
  static_cast<CFakeAnhang*>(picture.get())->failSave = true;
  CComPtr<IZavTreffer> hit = CFakeHit::Make(u"Bild"_qs, {picture});
  render->SetDataProvider(nullptr);
  render->SetItems({{picture, hit, {}, {}}});
  Options(dd::kPicture, dd::kModeItems);
  render->SetTreffer(hit);
  auto failed = render->CreateDataObject();
  failed->SetDropped(true);
  EXPECT_TRUE(Files(*failed).isEmpty());
  EXPECT_TRUE(told.empty()) << "the box waits until the target has its answer";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told, std::vector<UINT>{704});
}

// A drop file whose place cannot be written gives up the drop; the box,
// shown once the target has its answer, names the file (648).
TEST_F(DragRendererTest, AFileThatCannotBeWrittenIsNamedInTheBox) {
  zuitest::ScriptedMessageBoxes boxes;
  settings.ddOptions = 0x10008;
  settings.allowBrowserDrop = false; // the file is only named before the drop
  render->SetSettings(settings);
  CComPtr<IZavAnhang> picture = CFakeAnhang::Make(u"BILD"_qs, u"SNAPS"_qs, "jpeg bytes");
  CComPtr<IZavTreffer> hit = CFakeHit::Make(u"Bild"_qs, {picture});
  render->SetDataProvider(nullptr);
  render->SetItems({{picture, hit, {}, {}}});
  Options(dd::kPicture, dd::kModeItems);
  render->SetTreffer(hit);
  auto data = render->CreateDataObject();
  const QStringList named = Files(*data);
  ASSERT_EQ(named.size(), 1);
  ASSERT_TRUE(QDir().mkdir(named[0])) << "a folder in the file's place: " << named[0].toStdString();
  boxes.answer(IDOK);
  data->SetDropped(true);
  EXPECT_TRUE(Files(*data).isEmpty());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !boxes.shown().empty(); }));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(648).replace(u"%s"_qs, named[0]));
  EXPECT_TRUE(boxes.shown()[0].text.contains(named[0])) << boxes.shown()[0].text.toStdString();
  EXPECT_NE(boxes.shown()[0].type & MB_ICONERROR, 0u);
}

} // namespace
