// The hit list as the source of a drag: a move with the button held starts
// it with the pressed row, and the dialog, as the drag's data provider,
// gives the selected rows and full texts as plain text, RTF and HTML, and
// the hit XML with one fragment per hit that the instruction call answered.
#include "DragDrop/DDDataObject.h"
#include "DragDrop/DDRender.h"
#include "FrameManager/AppServices.h"
#include "Output/OutputOptions.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/TrefferListeDragData.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "FrameManager/TrefferListeHost.h"
#include "HitListFixture.h"
#include "LoopbackImapServer.h"
#include "Mail/AppEmailConnection.h"
#include "Mail/ZavEmailConnection.h"
#include "Output/RtfReader.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "OutputTestSupport.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"
#include "utility/Paths.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>


#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QUrl>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QDir>

#include <stdexcept>
#include <thread>

namespace {

using namespace zuitest;

class CTextTreffer : public hitlisttest::CFakeTreffer {
 public:
  static CComPtr<IZavTreffer> Make(const QString& title, const QString& text) {
    CComPtr<CComObject<CTextTreffer>> hit;
    zav::com::MakeObject<CTextTreffer>(hit);
    hit->title = title;
    hit->key = u"K-"_qs + title;
    hit->text = text;
    return CComPtr<IZavTreffer>(hit.get());
  }
  HRESULT get_m_Text(BSTR* out) override {
    *out = zav::com::AllocBstr(text.toStdU16String());
    return S_OK;
  }
  HRESULT get_m_NrOfMutations(LONG* out) override {
    *out = editions;
    return S_OK;
  }
  HRESULT get_m_GetMutationAt(LONG index, IZavTreffer** out) override {
    if (index < 0 || index >= editions) return E_INVALIDARG;
    return QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(out)); // each edition has the lead's text
  }
  HRESULT get_m_Meldungsnummer(BSTR* out) override {
    *out = zav::com::AllocBstr(u"4711");
    return S_OK;
  }
  HRESULT get_m_MeldungsFormat(MeldungsFormat* out) override {
    *out = format;
    return S_OK;
  }
  HRESULT get_m_Typ(trefferTyp* out) override {
    // A hit that breaks the export: it throws what no caller expects, on the export's worker only.
    if (throwsOnWorker && std::this_thread::get_id() != m_madeOn) throw std::runtime_error("broken hit");
    *out = typ;
    return S_OK;
  }
  HRESULT get_m_UniKey(BSTR* out) override {
    *out = zav::com::AllocBstr(uniKey.toStdU16String());
    return S_OK;
  }
  QString text;
  MeldungsFormat format = static_cast<MeldungsFormat>(5);
  LONG editions = 1;
  trefferTyp typ = ::text;
  QString uniKey;
  bool throwsOnWorker = false;

 private:
  const std::thread::id m_madeOn = std::this_thread::get_id();
};

// An e-mail hit of the station: its mail is found in the mailbox by its message id.
class CMailTreffer : public CTextTreffer {
 public:
  static CComPtr<IZavTreffer> Make(const QString& title, const QString& messageId) {
    CComPtr<CComObject<CMailTreffer>> hit;
    zav::com::MakeObject<CMailTreffer>(hit);
    hit->title = title;
    hit->key = u"K-"_qs + title;
    hit->typ = EMail;
    hit->messageId = messageId;
    return CComPtr<IZavTreffer>(hit.get());
  }
  HRESULT get_m_EMailMessageId(BSTR* out) override {
    *out = zav::com::AllocBstr(messageId.toStdU16String());
    return S_OK;
  }
  HRESULT get_m_EMailMailBox(BSTR* out) override {
    *out = zav::com::AllocBstr(u"INBOX");
    return S_OK;
  }
  QString messageId;
};

class CHost : public QWidget, public ITrefferListeHost, public zui::AppMessageHandler {
 public:
  int HostRechercheTyp() override { return 0; }
  int HostTrefferCount() override { return static_cast<int>(hits.size()); }
  CComPtr<IZavTreffer> HostLoadedTreffer(int index) override { return hits.at(static_cast<std::size_t>(index)); }
  LRESULT onAppMessage(zui::AppMessage&) override { return 0; }
  std::vector<CComPtr<IZavTreffer>> hits;
};

class ListDialogDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    settings.SetOption(kOptionEditionChoice, 0);
    host.hits = {CTextTreffer::Make(u"Wahl & <Wien>"_qs, u"Erster Absatz.\u00BFBRZweiter <script>x</script>"_qs),
                 CTextTreffer::Make(u"Zweite"_qs, u"Kurz."_qs), CTextTreffer::Make(u"Dritte"_qs, u"Nicht gewählt."_qs)};
    host.resize(500, 300);
    MakeDialog();
  }
  // The dialog over the host's hits, the first two selected.
  void MakeDialog() {
    data.reset();
    dialog = std::make_unique<CZavTrefferListeDlg>(&host);
    dialog->resize(500, 300);
    dialog->SwitchTrefferListenView(2, 1);
    dialog->SetTrefferCount(3);
    dialog->SetSelection(-1, false);
    dialog->List2().SetSelected(0, true);
    dialog->List2().SetSelected(1, true);
    data = std::make_unique<CTrefferListeDragData>(*dialog);
  }
  void TearDown() override { SetHitListSettings(nullptr); }

  // The first hit the server stores for a title search of the term, as the
  // tests that drag a server's message start from. The search session and
  // the search stay held beside the hit: the hit asks the server through them.
  struct StoredHit {
    CComPtr<IZavRechercheAgentur> session;
    CComPtr<IZavSuche> suche;
    CComPtr<IZavTreffer> hit;
  };
  static void FindStoredHit(CServerSession& server, const char16_t* term, StoredHit& found) {
    ASSERT_EQ(server.Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &found.session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(found.session->DoSuche(server.AgencyTemplate(found.session, term), TitleOnly, Time, RTNormal, 0,
                                     &errorPos, &found.suche),
              S_OK);
    ASSERT_EQ(found.suche->get_m_Treffer(0, 0, &found.hit), S_OK);
    ASSERT_TRUE(found.hit);
  }

  CDefaultHitListSettings settings;
  CHost host;
  std::unique_ptr<CZavTrefferListeDlg> dialog;
  std::unique_ptr<CTrefferListeDragData> data;
};

TEST_F(ListDialogDragTest, TheSelectedRowsComeAsTextRtfHtmlAndTitleXml) {
  DDTexts texts;
  ASSERT_TRUE(data->GetListText(texts));
  const QStringList lines = texts.plain.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains(u"Wahl & <Wien>"_qs)) << lines[0].toStdString();
  EXPECT_FALSE(texts.plain.contains(u"Dritte"_qs));
  EXPECT_TRUE(texts.rtf.startsWith(u"{\\rtf1"_qs));
  EXPECT_TRUE(texts.rtf.endsWith(u'}'));
  EXPECT_TRUE(texts.html.contains(u"Wahl &amp; &lt;Wien&gt;"_qs)) << texts.html.toStdString();
  QXmlStreamReader xml(texts.xml);
  while (!xml.atEnd()) xml.readNext();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// The user's file-name settings of saved files name the files a hit-list
// drag drops, through the list's own data provider: the chosen fields in
// their order (their own rule keeps only safe characters), the format part
// left out; without a field that names the hit, the hit's title does.
TEST_F(ListDialogDragTest, DropFilesAreNamedByTheUsersFileNameSettings) {
  class Fields : public CDefaultAppServices {
   public:
    void GetSaveFields(COutputOptions& options) override {
      for (std::size_t i = 0; i < parts.size(); ++i) options.FileFields[i] = {CString(), parts[i], TRUE};
    }
    std::vector<int> parts;
  } services;
  SetAppServices(&services);
  const auto restore = qScopeGuard([] { SetAppServices(nullptr); });
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  DDSettings ddSettings;
  ddSettings.ddOptions = 0x10003; // RTF files
  ddSettings.userOptions = 0;
  CDDRender render(ddSettings);
  render.SetDropFolder(folder.path() + u'/');
  render.SetDataProvider(data.get());
  CDDOptions options;
  options.optionWord = dd::kFullText | dd::kRtf;
  options.mode = dd::kModeHitList;
  render.SetOptions(options);
  const auto dropped = [&] {
    const std::unique_ptr<CDDDataObject> object = render.CreateDataObject();
    const QList<QUrl> urls = object->urls();
    return urls.size() == 1 ? QFileInfo(urls.front().toLocalFile()).fileName() : QString();
  };
  struct Case {
    std::vector<int> parts;
    const char16_t* file;
  } const cases[] = {
      {{5, 0, 6}, u"UVO4711 - Wahl  Wien.rtf"}, // number and title, the format part left out
      {{5}, u"UVO4711.rtf"},
      {{6}, u"UVOWahl & Wien.rtf"}, // only the format part: the hit's title
      {{}, u"UVOWahl & Wien.rtf"},  // nothing chosen: the hit's title
  };
  for (const Case& c : cases) {
    services.parts = c.parts;
    EXPECT_EQ(dropped(), QString::fromStdU16String(std::u16string(c.file))) << c.parts.size();
  }
}

// Where the list shows pictures, the title texts of a drag are its picture,
// copied by the presentation: no rows of titles come, and the clipboard is
// left as it is when the presentation has no picture to give.
TEST_F(ListDialogDragTest, InThePictureModesTheTitleTextsAreThePictureNotTheRows) {
  for (const int mode : {3, 5}) {
    dialog->SwitchTrefferListenView(2, mode);
    ASSERT_EQ(dialog->GetDisplayMode(), mode);
    QApplication::clipboard()->setText(u"vorher"_qs);
    DDTexts texts;
    EXPECT_TRUE(data->GetListText(texts)) << mode;
    EXPECT_TRUE(texts.plain.isEmpty() && texts.rtf.isEmpty() && texts.xml.isEmpty()) << mode << ": " << texts.plain.toStdString();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "vorher") << mode;
  }
  dialog->SwitchTrefferListenView(2, 1);
  DDTexts texts;
  ASSERT_TRUE(data->GetListText(texts));
  EXPECT_TRUE(texts.plain.contains(u"Zweite"_qs)) << "the list's rows again";
}

// The editorial system's task text of a drop: nothing while the mouse
// moves; after the drop the first task's text exactly as its task file
// holds it (a message beside it asks the export service, whose failure
// leaves the task's text), in UTF-16 as the other XML formats.
TEST_F(ListDialogDragTest, TheEditorialTaskTextComesAfterTheDropAsTheTaskFileHoldsIt) {
  auto* task = static_cast<CTextTreffer*>(host.hits[1].p);
  task->typ = ZorbTaskResponsible;
  task->uniKey = u"T-1&\"2\"<x>"_qs;
  DDSettings ddSettings;
  ddSettings.userOptions = 0;
  CDDRender& render = data->Renderer();
  render.SetSettings(ddSettings);
  render.SetDataProvider(data.get());
  CDDOptions options;
  options.mode = dd::kModeHitList;
  render.SetOptions(options);
  const std::unique_ptr<CDDDataObject> object = render.CreateDataObject();
  ASSERT_TRUE(object->hasFormat(BrantelXmlMimeType()));
  EXPECT_TRUE(object->data(BrantelXmlMimeType()).isEmpty()) << "no export before the drop";
  object->SetDropped(true);
  const QByteArray bytes = object->data(BrantelXmlMimeType());
  ASSERT_GT(bytes.size(), 2);
  EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2)) << "UTF-16 little-endian, as the other XML formats";
  const QByteArray units = bytes.mid(2);
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(units.constData()), units.size() / 2);
  EXPECT_TRUE(outtest::MatchesGoldenText(text.toStdString(), u"brantel-task.xml"_qs));

  // Without a task among the hits and no service to ask, the drop has no task text.
  task->typ = ::text;
  QString xml = u"unverändert"_qs;
  EXPECT_TRUE(data->GetBrantelXml(xml));
  EXPECT_EQ(xml, u"unverändert"_qs);
}

// The task file the export wrote goes even when the export breaks with
// something else than a failed call: the drop then fails, and leaves nothing.
TEST_F(ListDialogDragTest, AnExportThatBreaksLeavesNoTaskFileBehind) {
  // A temporary folder of its own: tests running beside it write theirs meanwhile.
  const zavtest::TempHome home;
  auto* task = static_cast<CTextTreffer*>(host.hits[1].p);
  task->typ = ZorbTaskResponsible;
  task->uniKey = u"T-bricht"_qs;
  static_cast<CTextTreffer*>(host.hits[2].p)->throwsOnWorker = true; // after the task's file is written
  dialog->List2().SetSelected(2, true);
  const QDir temp(QString::fromStdU16String(GetZavTempPath().str()));
  const QStringList before = temp.entryList(QDir::Files);
  QString xml;
  EXPECT_FALSE(data->GetBrantelXml(xml));
  EXPECT_TRUE(xml.isEmpty());
  EXPECT_EQ(temp.entryList(QDir::Files), before) << "a file of the broken export was left behind";
}

// Hits that are no tasks take their task text from the export service of
// zavserver, asked on the drag's worker after the drop: the server's text
// for a message it holds; a message it refuses leaves the drop without one.
TEST_F(ListDialogDragTest, TheTaskTextOfMessagesComesFromTheExportServiceOfTheServer) {
  const std::unique_ptr<CServerSession> server = CServerSession::Start();
  ASSERT_TRUE(server->SignedIn());
  server->AddMessage("DPA", "Brantelprobe im Hafen");
  StoredHit found;
  ASSERT_NO_FATAL_FAILURE(FindStoredHit(*server, u"Brantelprobe", found));
  const CComPtr<IZavTreffer>& stored = found.hit;
  CComBSTR key;
  ASSERT_EQ(stored->get_m_UniKey(&key), S_OK);
  const QString storedKey = QString::fromStdU16String(key.ToString().str());
  ASSERT_FALSE(storedKey.isEmpty());

  dialog->SetConnection(server->Connection());
  for (const CComPtr<IZavTreffer>& hit : host.hits) static_cast<CTextTreffer*>(hit.p)->uniKey = storedKey;
  dialog->SetSelection(-1, false);
  dialog->List2().SetSelected(0, true);
  const std::int64_t services = server->ServerCalls("r_CallHttpService");
  QString xml;
  ASSERT_TRUE(data->GetBrantelXml(xml));
  EXPECT_EQ(server->ServerCalls("r_CallHttpService"), services + 1);
  EXPECT_EQ(xml, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<import entity=\"UVO\"><message id=\""_qs + storedKey +
                     u"\"/></import>"_qs);

  static_cast<CTextTreffer*>(host.hits[0].p)->uniKey = u"DPA-999999999"_qs;
  xml = u"unverändert"_qs;
  EXPECT_TRUE(data->GetBrantelXml(xml)) << "the drop goes on without a task text";
  EXPECT_EQ(xml, u"unverändert"_qs);
  EXPECT_EQ(server->ServerCalls("r_CallHttpService"), services + 2);
}

// The hit XML, a hit's XML file and its download address come from the
// asset service of zavserver, asked on the drag's worker: the server's
// document for each hit it answers (a hit whose request fails adds
// nothing), and the address of the hit's picture where the drag has one.
TEST_F(ListDialogDragTest, TheHitXmlAndTheDownloadAddressComeFromTheAssetServiceOfTheServer) {
  const std::unique_ptr<CServerSession> server = CServerSession::Start();
  ASSERT_TRUE(server->SignedIn());
  server->AddMessageWithAttachments("DPA", "Assetprobe im Hafen", {{"image/png", "Kran", {1, 2, 3, 4}}});
  StoredHit found;
  ASSERT_NO_FATAL_FAILURE(FindStoredHit(*server, u"Assetprobe", found));
  const CComPtr<IZavTreffer>& stored = found.hit;
  host.hits[0] = stored;
  MakeDialog();
  dialog->SetConnection(server->Connection());
  const std::int64_t services = server->ServerCalls("r_CallHttpService");
  QString xml;
  ASSERT_TRUE(data->GetTrefferXml(xml)); // the stored hit and a made-up one the service cannot name
  EXPECT_EQ(server->ServerCalls("r_CallHttpService"), services + 1) << "the made-up hit's request fails before it is sent";
  const QRegularExpression document(
      u"^<\\?xml version=\"1.0\" encoding=\"UTF-16\"\\?>\n<documents>\n<document key=\"(DPA-[0-9]+)\"><title>Assetprobe im "
      u"Hafen</title>.*<picture href=\"https://dam.zav.example/download/\\1/1\"/></document>\n</documents>$"_qs);
  const QRegularExpressionMatch match = document.match(xml);
  ASSERT_TRUE(match.hasMatch()) << xml.toStdString();
  const QString key = match.captured(1);

  EXPECT_TRUE(data->GetTrefferXmlFile(stored).startsWith(
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document key=\""_qs + key + u"\"><title>"_qs));

  // In the address export mode the drop's text is the hit's download address.
  DDSettings ddSettings;
  ddSettings.ddOptions = 0x7000F;
  ddSettings.userOptions = 0;
  ddSettings.exportModeFromStore = true;
  ddSettings.storedExportMode = dd::kExportUrl;
  const QString base = u"https://dam.zav.example/download/"_qs + key;
  for (const auto& [word, address] : {std::pair{DWORD{dd::kFullText | dd::kPicture}, base + u"/1"_qs},
                                      std::pair{DWORD{dd::kFullText}, base}}) {
    CDDRender render(ddSettings);
    render.SetDataProvider(data.get());
    CDDOptions options;
    options.optionWord = word;
    options.mode = dd::kModeHitList;
    render.SetOptions(options);
    render.SetTreffer(stored);
    EXPECT_EQ(render.CreateDataObject()->text(), address) << word;
  }
}

TEST_F(ListDialogDragTest, FullTextsAreFormattedAndServerMarkupStaysText) {
  DDTexts texts;
  ASSERT_TRUE(data->GetFullText(texts, {}));
  EXPECT_TRUE(texts.plain.contains(u"Erster Absatz.\nZweiter"_qs)) << texts.plain.toStdString();
  EXPECT_TRUE(texts.plain.contains(u"Kurz."_qs));
  EXPECT_FALSE(texts.plain.contains(u"Nicht gewählt"_qs));
  EXPECT_TRUE(texts.rtf.startsWith(u"{\\rtf1"_qs));
  EXPECT_FALSE(texts.html.contains(u"<script>"_qs)) << texts.html.toStdString();
  EXPECT_TRUE(texts.html.contains(u"&lt;script&gt;"_qs)) << texts.html.toStdString();
}

TEST_F(ListDialogDragTest, FullTextsOfAFixedWidthFormatKeepTheFixedFont) {
  // The font, by name, of the second hit's text for the hits' format.
  auto fontOfText = [&](int format) {
    for (const CComPtr<IZavTreffer>& hit : host.hits) static_cast<CTextTreffer*>(hit.p)->format = static_cast<MeldungsFormat>(format);
    DDTexts texts;
    EXPECT_TRUE(data->GetFullText(texts, {}));
    const RtfDocument rtf = ReadRtf(texts.rtf.toStdString());
    for (const RtfBlock& block : rtf.blocks)
      for (const RtfRun& run : block.paragraph.runs)
        if (run.text.find(u"Kurz.") != std::u16string::npos && static_cast<std::size_t>(run.font) < rtf.fonts.size())
          return rtf.fonts[static_cast<std::size_t>(run.font)];
    return std::u16string();
  };
  const std::u16string proportional = fontOfText(5), fixed = fontOfText(1);
  ASSERT_FALSE(proportional.empty());
  ASSERT_FALSE(fixed.empty());
  EXPECT_NE(fixed, proportional) << "a fixed-width text is set in the fixed font";
}

// The data of a drag is asked while the drag, or a target of another
// program, waits: a hit with editions never opens the edition choice then (a
// dialog's loop inside the drag's request took its next requests and let the
// drag end under the data being made), and the editions are the ones the
// user's setting names.
TEST_F(ListDialogDragTest, AHitWithEditionsIsDraggedWithoutTheEditionChoice) {
  settings.SetOption(kOptionEditionChoice, 1);
  static_cast<CTextTreffer*>(host.hits[0].p)->editions = 2;
  int asked = 0;
  dialog->chooseEditions = [&](TLChoiceList&) {
    ++asked;
    return true;
  };
  DDTexts texts;
  ASSERT_TRUE(data->GetFullText(texts, {}));
  EXPECT_EQ(texts.plain.count(u"Erster Absatz."_qs), 2) << "both editions, as the setting says";
  EXPECT_TRUE(texts.plain.contains(u"Kurz."_qs));
  data->SetAssetServiceCall([](IZavTreffer*, const DDAssetParams&, QString&) { return true; });
  QString xml;
  EXPECT_TRUE(data->GetTrefferXml(xml));
  EXPECT_EQ(data->GetSelectedTreffer(1, nullptr).size(), 3u);
  EXPECT_EQ(asked, 0);
}

TEST_F(ListDialogDragTest, TheHitXmlHoldsWhatEachInstructionCallAnswered) {
  std::vector<std::vector<std::pair<QString, QString>>> asked;
  data->SetAssetServiceCall([&](IZavTreffer*, const std::vector<std::pair<QString, QString>>& params, QString& out) {
    asked.push_back(params);
    out = u"<document n=\"%1\"/>\n"_qs.arg(asked.size());
    return asked.size() != 2; // the second call fails
  });
  QString xml;
  ASSERT_TRUE(data->GetTrefferXml(xml));
  EXPECT_EQ(xml, u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<documents>\n<document n=\"1\"/>\n</documents>"_qs);
  ASSERT_EQ(asked.size(), 2u);
  // Hits without attachments: no picture path and no crop frame.
  EXPECT_EQ(asked[0], (std::vector<std::pair<QString, QString>>{{u"zav_retrieve_mode"_qs, u"instructions_xml_without_header"_qs},
                                                                 {u"zav_parameters"_qs, u"1"_qs}}));
  // Without a connection there is no service to ask: the formats are
  // refused, never made up of the hits' own fields.
  data->SetAssetServiceCall({});
  EXPECT_FALSE(data->GetTrefferXml(xml));
  EXPECT_TRUE(data->GetTrefferXmlFile(host.hits[0]).isEmpty());
  EXPECT_TRUE(data->GetDownloadUrl(host.hits[0], false).isEmpty());
}

TEST_F(ListDialogDragTest, TheDocumentsListOfAnAppointmentsListAsksForAppointments) {
  std::vector<std::vector<std::pair<QString, QString>>> asked;
  data->SetAssetServiceCall([&](IZavTreffer*, const std::vector<std::pair<QString, QString>>& params, QString& out) {
    asked.push_back(params);
    out.clear();
    return true;
  });
  const std::pair<QString, QString> termin{u"TERMIN"_qs, u"1"_qs};
  struct Case {
    int listKind;
    bool internalMode, termin;
  } cases[] = {{2, false, true}, {2, true, true}, {0, false, false}, {5, true, false}, {8, false, false}};
  for (const Case& c : cases) {
    TLListColors colors;
    colors.fullViewFlags = TLFullViewFlags(c.listKind, c.internalMode);
    dialog->SetListColors(colors);
    asked.clear();
    QString xml;
    ASSERT_TRUE(data->GetTrefferXml(xml));
    ASSERT_EQ(asked.size(), 2u);
    for (const auto& params : asked) {
      EXPECT_EQ(params.back() == termin, c.termin) << c.listKind << c.internalMode;
      EXPECT_EQ(std::count(params.begin(), params.end(), termin), c.termin ? 1 : 0);
    }
    // One hit's own instructions never carry it.
    asked.clear();
    data->GetTrefferXmlFile(host.hits[0]);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(std::count(asked[0].begin(), asked[0].end(), termin), 0) << c.listKind;
  }
}

// Records the drag the list starts.
class CDragOwner : public hitlisttest::CFakeOwner {
 public:
  void StartTrefferDrag(QWidget* source, int hitIndex) override { drags.emplace_back(source, hitIndex); }
  std::vector<std::pair<QWidget*, int>> drags;
};

TEST(HitListDragStart, AMoveWithTheButtonHeldDragsFromThePressedRow) {
  zui::setLanguage(zui::Language::German);
  CDragOwner owner;
  CTLControl list(true);
  list.SetOwner(&owner);
  owner.MakeHits(20);
  owner.LoadAll();
  hitlisttest::UseNewsColumns(list);
  list.resize(420, 300);
  list.show();
  list.SetTrefferCount(20);
  pump();
  list.viewport()->repaint();
  pump();
  zui::Rect rect;
  QPoint at;
  for (int y = 0; y < list.viewport()->height() && at.isNull(); ++y)
    if (list.RowFromPoint({200, y}, &rect) == 3) at = {200, rect.top + rect.Height() / 2};
  ASSERT_FALSE(at.isNull());
  mousePress(list.viewport(), at);
  mouseMove(list.viewport(), at + QPoint(1, 0), Qt::LeftButton); // not yet far enough
  EXPECT_TRUE(owner.drags.empty());
  mouseMove(list.viewport(), at + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
  ASSERT_EQ(owner.drags.size(), 1u);
  EXPECT_EQ(owner.drags[0].first, list.viewport());
  EXPECT_EQ(owner.drags[0].second, 3);
  mouseMove(list.viewport(), at + QPoint(40, 0), Qt::LeftButton);
  EXPECT_EQ(owner.drags.size(), 1u) << "one drag per press";
  mouseRelease(list.viewport(), at);
  // Without the button nothing is dragged.
  mouseMove(list.viewport(), at + QPoint(60, 0));
  EXPECT_EQ(owner.drags.size(), 1u);

  // Ctrl taken once the button is down still drags (the drag then asks the
  // drop menu as it begins); a press with Ctrl picks rows and drags nothing.
  const auto moveWithCtrl = [&](QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, list.viewport()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QApplication::sendEvent(list.viewport(), &move);
  };
  const QPoint far = at + QPoint(QApplication::startDragDistance() + 2, 0);
  mousePress(list.viewport(), at);
  moveWithCtrl(far);
  EXPECT_EQ(owner.drags.size(), 2u) << "Ctrl after the press";
  mouseRelease(list.viewport(), far);
  mousePress(list.viewport(), at, Qt::LeftButton, Qt::ControlModifier);
  moveWithCtrl(far);
  EXPECT_EQ(owner.drags.size(), 2u) << "a press with Ctrl";
  mouseRelease(list.viewport(), far);
}

// A dragged e-mail hit drops as its mail: the mailbox's bytes as a mail
// file, read on a mail worker while the list goes on answering, the mail
// left unread; a mail the mailbox no longer has drops nothing and is told.
TEST_F(ListDialogDragTest, AnEmailHitDropsAsItsMailFileReadFromTheMailbox) {
  const std::string bytes =
      "From: Pressestelle <presse@example.org>\r\nTo: station@example.org\r\nSubject: Einladung\r\n"
      "Message-ID: <p1@example.org>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n"
      "Wir laden zum Sommerfest.\r\n";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  mailtest::LoopbackImapServer imap("station@example.org", "geheim");
  imap.Store("INBOX", {7, "<p1@example.org>", bytes, false});
  CZavEmailConnection mail(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(mail.Initialize(&account));
  mail.Imap()->SetImapPort(imap.Port(), true);
  mail.Imap()->SetCaFile(QString::fromStdString(imap.WriteCaFile(folder.path().toStdString())));
  mail.Imap()->notify = [](UINT, const QStringList&) {};
  SetAppEmailConnection(&mail);
  const auto restore = qScopeGuard([] { SetAppEmailConnection(nullptr); });
  QStringList told;
  data->notifyMailNotDropped = [&](const QString& text) { told << text; };

  DDSettings ddSettings;
  ddSettings.ddOptions = 0x10003;
  ddSettings.userOptions = 0;
  CDDRender render(ddSettings);
  render.SetDropFolder(folder.path() + u'/');
  render.SetDataProvider(data.get());
  CDDOptions options;
  options.optionWord = dd::kFullText | dd::kRtf;
  options.mode = dd::kModeHitList;
  render.SetOptions(options);
  const CComPtr<IZavTreffer> hit = CMailTreffer::Make(u"Einladung"_qs, u"<p1@example.org>"_qs);
  render.SetTreffer(hit);
  const std::unique_ptr<CDDDataObject> object = render.CreateDataObject();
  const QList<QUrl> urls = object->urls();
  ASSERT_EQ(urls.size(), 1);
  const QString path = urls.front().toLocalFile();
  EXPECT_TRUE(path.endsWith(u".eml"_qs)) << path.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), bytes);
  EXPECT_FALSE(imap.Seen("INBOX", 7));
  EXPECT_TRUE(told.isEmpty());

  const CComPtr<IZavTreffer> gone = CMailTreffer::Make(u"Verschollen"_qs, u"<weg@example.org>"_qs);
  render.SetTreffer(gone);
  const std::unique_ptr<CDDDataObject> missing = render.CreateDataObject();
  EXPECT_TRUE(missing->urls().isEmpty());
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told.front().contains(u"no mail has that message id"_qs)) << told.front().toStdString();
}

} // namespace
