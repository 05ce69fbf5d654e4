// The panes beside the full-text pane follow its hit: in a small frame set
// the extra features, the similar hits and the map are told the hit and its
// text, except where the hit's picture chain comes by itself, the caller
// keeps the panes or the tab knows no similar hits; the same hit again keeps
// its text but still tells them, and where list and text share one place it
// is built again.
#include "../support/PlainHostView.h"
#include "../HitList/PictureListFixture.h"
#include "Dialogs/PropertiesDlg.h"
#include "FrameLayouts/LayoutProfile.h"
#include "FrameLayouts/ZavSplitters.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FMTheme.h"
#include "Message/DlgText.h"
#include "Message/MessageServices.h"
#include "HitList/Shared/PictureList/VollbildView.h"
#include "Message/RichEdit2Ctrl.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTextCursor>

#include <map>

namespace {

class PaneServices : public IMessageServices {
 public:
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return kiv; }
  DWORD Option(int id) override {
    if (id == msgopt::AutoImageChain) return autoChain;
    if (id == msgopt::HtmlOpen) return htmlOpen;
    return id == msgopt::HtmlZoomFactor ? 100 : id == msgopt::MessageFormat ? 5 : 1;
  }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int) override { return CLR_NONE; }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  // Work runs at once; its result still comes back as a posted message.
  bool RunWorker(std::function<void()> work) override {
    if (!inlineWorkers) return false;
    work();
    return true;
  }
  bool OpenUrl(const QString&) override { return true; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
  DWORD autoChain = 0, htmlOpen = 0;
  bool kiv = false, inlineWorkers = false;
};

// The hit list: the commands it is handed and the state it gives them.
class ListPane : public CZavDialogBase {
 public:
  bool OnCommandEx(UINT id) override {
    run.push_back(id);
    return true;
  }
  void OnUpdateCommand(zui::CmdUI* ui) override {
    ui->Enable(true);
    ui->SetCheck(1);
  }
  std::vector<UINT> run;
};

class RelatedPane : public CFMDialogBase, public IRelatedTextPane {
 public:
  void SetTreffer(IUnknown* hit, const QString& plainText) override {
    ++calls;
    lastHit = hit;
    lastText = plainText;
  }
  int calls = 0;
  IUnknown* lastHit = nullptr;
  QString lastText;
};

// The attachment pane: the hits it is given and the attachments it is asked to open.
class AttachmentPane : public CFMDialogBase, public IAttachmentPane {
 public:
  void StoreSplitSize(int) override {}
  void CloseAnimationThread() override {}
  // Like the real pane: the same hit again changes nothing.
  bool SetTreffer(IUnknown* hit) override {
    if (hit && !given.empty() && given.back() == hit) return false;
    given.push_back(hit);
    return changes;
  }
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message == 0xA006 && message.lParam) opened.push_back(reinterpret_cast<const int*>(message.lParam)[2]);
    return 0;
  }
  std::vector<IUnknown*> given;
  std::vector<int> opened;
  bool changes = false;
};

using Host = zuitest::PlainHostView;

// The text beside a splitter of the extra features, the similar hits and the map.
class Factory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    if (auto it = panes.find(frameId); it != panes.end()) return it->second.data();
    if (frameId == 185) return new CSplitterMessage;
    return new CFMSplitterBase;
  }
  // A splitter takes its panes with it.
  void DestroyFrame(QWidget* object, int frameId) override {
    if (auto it = panes.find(frameId); it != panes.end()) delete it->second.data();
    else delete object;
  }
  std::map<int, QPointer<QWidget>> panes;
};

class DlgTextPanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageServices(&services);
    FMSelectTheme(0);
    factory.panes = {{144, &text}, {852, &extra}, {923, &similar}, {922, &map}, {146, &attachments}, {143, &list}};
    auto* mapAndAttachments = new CFMFrameInfoSplitter(8, "MapAttachments", &factory, 183, 1, 3,
                                                       new CFMFrameInfoDialog(6, "Map", &factory, 922),
                                                       new CFMFrameInfoDialog(9, "Attachments", &factory, 146));
    auto* maps = new CFMFrameInfoSplitter(4, "Related", &factory, 182, 1, 3, new CFMFrameInfoDialog(5, "Similar", &factory, 923),
                                          mapAndAttachments);
    auto* related = new CFMFrameInfoSplitter(3, "Features", &factory, 181, 1, 3,
                                             new CFMFrameInfoDialog(7, "Extra", &factory, 852), maps);
    auto* listAndText = new CFMFrameInfoSplitter(10, "ListText", &factory, 185, 1, 3,
                                                 new CFMFrameInfoDialog(11, "DlgList", &factory, 143),
                                                 new CFMFrameInfoDialog(2, "DlgText", &factory, 144));
    root = std::make_unique<CFMFrameInfoSplitter>(1, "Result", &factory, 177, 0, 3, listAndText, related);
    host.root = root.get();
    host.resize(800, 500);
    ASSERT_NE(root->Create(root.get(), &host), nullptr);
    host.show();
    root->GetFrame()->MoveFrame(zui::Rect(0, 0, 800, 500));
    hit = picturetest::CFakeGalleryHit::Make(u"Bahn"_qs, {u"BILD"_qs});
    static_cast<picturetest::CFakeGalleryHit*>(hit.p)->text = u"Die Bahn fährt wieder."_qs;
  }
  void TearDown() override {
    root.reset();
    SetMessageServices(nullptr);
  }
  int Calls() const { return extra.calls + similar.calls + map.calls; }

  PaneServices services;
  // The frame set owns its panes.
  CDlgText& text = *new CDlgText;
  RelatedPane &extra = *new RelatedPane, &similar = *new RelatedPane, &map = *new RelatedPane;
  AttachmentPane& attachments = *new AttachmentPane;
  ListPane& list = *new ListPane;
  Factory factory;
  Host host;
  std::unique_ptr<CFMFrameInfoSplitter> root;
  CComPtr<IZavTreffer> hit;
};

TEST_F(DlgTextPanesTest, TheRelatedPanesGetTheHitAndItsTextUnlessItsChainComesByItself) {
  text.SetTreffer(hit, true, 0, false, false);
  ASSERT_TRUE(text.HasTreffer());
  EXPECT_EQ(extra.calls, 1);
  EXPECT_EQ(similar.calls, 1);
  EXPECT_EQ(map.calls, 1);
  EXPECT_EQ(extra.lastHit, hit.p);
  EXPECT_TRUE(extra.lastText.contains(u"Die Bahn fährt wieder.")) << extra.lastText.toStdString();
  EXPECT_EQ(similar.lastText, extra.lastText);
  EXPECT_EQ(map.lastHit, hit.p);

  // The same hit again keeps its text (and the caret) but still tells them.
  CRichEdit2Ctrl& control = *text.Display()->TextControl();
  QTextCursor caret(control.document());
  caret.setPosition(4);
  control.setTextCursor(caret);
  text.SetTreffer(hit, true, 0, false, false);
  EXPECT_EQ(control.textCursor().position(), 4);
  EXPECT_EQ(extra.calls, 2);

  // A caller that keeps the panes tells none.
  CComPtr<IZavTreffer> other = picturetest::CFakeGalleryHit::Make(u"Zug"_qs, {});
  const int before = Calls();
  text.SetTreffer(other, true, 0, true, false);
  EXPECT_EQ(Calls(), before);

  // A picture chain the attachment pane builds by itself comes first, unless forced.
  services.autoChain = 1;
  text.SetTreffer(hit, true, 0, false, false);
  EXPECT_EQ(Calls(), before);
  text.SetTreffer(other, true, 0, false, true);
  EXPECT_EQ(Calls(), before + 3);

  // Event dates know no similar hits.
  services.autoChain = 0;
  text.SetDisplayMode(2);
  const int similarBefore = similar.calls;
  text.SetTreffer(hit, true, 0, false, false);
  EXPECT_EQ(similar.calls, similarBefore);
  EXPECT_EQ(extra.lastHit, hit.p);
}

// The attachment pane follows the hits the pane takes, and opens what the
// pane's own attachment list steps to.
TEST_F(DlgTextPanesTest, TheAttachmentPaneGetsTheHitAndOpensWhatTheListStepsTo) {
  text.SetTreffer(hit, true, 0, false, false);
  ASSERT_EQ(attachments.given.size(), 1u);
  EXPECT_EQ(attachments.given.back(), hit.p);
  text.SetTreffer(hit, true, 0, false, false);
  EXPECT_EQ(attachments.given.size(), 1u) << "the same hit kept";
  CComPtr<IZavTreffer> chainHit = picturetest::CFakeGalleryHit::Make(u"Kette"_qs, {u"BILD"_qs});
  text.SetTreffer(chainHit, true, 0, true, false);
  EXPECT_EQ(attachments.given.size(), 1u) << "a caller that keeps the panes keeps the attachment pane's hit";

  CComPtr<IZavTreffer> pictures = picturetest::CFakeGalleryHit::Make(u"Bilder"_qs, {u"BILD"_qs, u"PDF"_qs});
  text.SetTreffer(pictures, true, 0, false, false);
  text.ShowAttachment(0);
  ASSERT_FALSE(text.IsTextShown());
  EXPECT_TRUE(text.OnCommandEx(CVollbildView::kCmdNextPicture));
  EXPECT_EQ(attachments.opened, std::vector<int>{1});
}

// A hit of the attachment pane's picture chain shows in the text but leaves
// the attachment pane on the hit whose chain it is.
TEST_F(DlgTextPanesTest, AChainHitFetchedForTheAttachmentPaneKeepsItsStrip) {
  services.inlineWorkers = true;
  text.SetTreffer(hit, true, 0, false, false);
  ASSERT_EQ(attachments.given.size(), 1u);
  for (bool keepPanes : {true, false}) {
    CComPtr<IZavTreffer> chainHit = picturetest::CFakeGalleryHit::Make(u"Kette"_qs, {u"BILD"_qs});
    text.ShowTrefferFetched([chainHit] { return HitRef(chainHit.p); }, keepPanes);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return text.GetTreffer().get() == chainHit.p; }));
    EXPECT_EQ(attachments.given.back() == chainHit.p, !keepPanes);
  }
}

TEST_F(DlgTextPanesTest, WhereListAndTextShareOnePlaceTheSameHitIsBuiltAgain) {
  CLayoutProfileSettings& settings = LayoutProfile().Settings();
  const CLayoutProfileSettings saved = settings;
  settings.listTextMode = 3;
  text.SetTreffer(hit, true, 0, false, false);
  CRichEdit2Ctrl& control = *text.Display()->TextControl();
  QTextCursor caret(control.document());
  caret.setPosition(4);
  control.setTextCursor(caret);
  text.SetTreffer(hit, true, 0, false, false);
  EXPECT_EQ(control.textCursor().position(), 0);
  // The monitoring station keeps its text in any layout.
  text.SetDisplayMode(displaymode::MonitoringStation);
  text.SetTreffer(hit, true, 0, false, false);
  caret.setPosition(4);
  control.setTextCursor(caret);
  text.SetTreffer(hit, true, 0, false, false);
  EXPECT_EQ(control.textCursor().position(), 4);
  settings = saved;
}

// What the list shows and marks, and the editions of its hit, the text
// hands on to the list; the text's own commands it keeps.
TEST_F(DlgTextPanesTest, TheListsCommandsFromTheTextGoToTheList) {
  text.SetTreffer(hit, true, 0, false, false);
  for (UINT id : {32773u, 32775u, 32783u, 32873u, 32896u, 33109u, 33154u, 37403u, 37502u}) {
    list.run.clear();
    EXPECT_TRUE(text.OnCommandEx(id)) << id;
    EXPECT_EQ(list.run, std::vector<UINT>{id});
  }
  list.run.clear();
  text.OnCommandEx(57634); // copy: the text's own
  EXPECT_TRUE(list.run.empty());

  auto state = [&](UINT id) {
    zui::CmdUI ui(id);
    text.OnUpdateCommand(&ui);
    return std::pair{ui.enabled(), ui.check()};
  };
  for (UINT id : {32773u, 32873u, 33109u, 33123u, 33124u, 33154u, 37450u})
    EXPECT_EQ(state(id), std::pair(true, 1)) << id << ": the list decides";
  // The edition command is the text's: its hit must have another edition.
  EXPECT_FALSE(state(32896).first);
  static_cast<picturetest::CFakeGalleryHit*>(hit.p)->editions = 2;
  EXPECT_TRUE(state(32896).first);
  text.SetTreffer(nullptr, true, 0, false, false);
  EXPECT_FALSE(state(32896).first);
  // The properties are the shown hit's (the test below opens them).
  EXPECT_FALSE(state(32781).first);
  text.SetTreffer(hit, true, 0, false, false);
  EXPECT_TRUE(state(32781).first);
  list.run.clear();
  {
    // The fake hit says nothing of its kind: the middleware's failure is told, no dialog, no crash.
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    EXPECT_TRUE(text.OnCommandEx(32781));
    EXPECT_EQ(boxes.shown().size(), 1u);
  }
  EXPECT_TRUE(list.run.empty());
  // Find and find-next are the frame's, offered while a hit's text shows; the Kiv edition opens no find dialog.
  EXPECT_FALSE(text.OnCommandEx(57636));
  EXPECT_TRUE(state(57636).first);
  EXPECT_TRUE(state(57640).first);
  services.kiv = true;
  EXPECT_FALSE(state(57636).first);
  EXPECT_TRUE(state(57640).first);
  services.kiv = false;
  text.SetTreffer(nullptr, true, 0, false, false);
  EXPECT_FALSE(state(57636).first);
  EXPECT_FALSE(state(57640).first);
}

// A hit that tells what its properties show: a text of some lines from no source.
class CDescribedHit : public picturetest::CFakeGalleryHit {
 public:
  HRESULT get_m_Typ(trefferTyp* out) override {
    *out = static_cast<trefferTyp>(0);
    return S_OK;
  }
  HRESULT get_m_Quelle(IZavQuelle** out) override {
    *out = nullptr;
    return S_OK;
  }
  HRESULT get_m_Laenge(LONG* out) override {
    *out = 12;
    return S_OK;
  }
};

TEST_F(DlgTextPanesTest, PropertiesOpenForTheShownHit) {
  CComPtr<CComObject<CDescribedHit>> shown;
  zav::com::MakeObject<CDescribedHit>(shown);
  for (int i = 0; i < 3; ++i) shown->attachments.push_back(picturetest::CFakeAnhang::Make(u"BILD"_qs, u"Bild"_qs));
  text.SetTreffer(hit, true, 0, false, false);
  text.SetTreffer(CComPtr<IZavTreffer>(shown.get()), true, 0, false, false);
  QString properties;
  QWidget* parent = nullptr;
  zuitest::whenModalShows([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<CPropertiesDlg*>(modal)) {
      properties = dialog->GetText();
      parent = dialog->parentWidget();
    }
    modal->close();
  });
  EXPECT_TRUE(text.OnCommandEx(32781));
  // Three attachments are the shown hit's, not the one before it.
  EXPECT_TRUE(properties.contains(zui::loadString(503) + u": 3"_qs)) << properties.toStdString();
  EXPECT_EQ(parent, &text);
}

// The message splitter lays its panes out again when the attachment pane,
// given the hit before the text, changed with the hit's attachments.
TEST_F(DlgTextPanesTest, TheSplitterLaysOutAgainWhenTheAttachmentsChanged) {
  const QRect laidOut = text.geometry();
  ASSERT_GT(laidOut.width(), 100);
  struct Case {
    bool changes;
    std::vector<QString> kinds;
    bool relaid;
  } cases[] = {{false, {u"BILD"_qs}, false}, {true, {}, false}, {true, {u"BILD"_qs}, true}};
  for (const Case& c : cases) {
    attachments.changes = c.changes;
    text.setGeometry(0, 0, 20, 20);
    text.SetTreffer(picturetest::CFakeGalleryHit::Make(u"Neu"_qs, c.kinds), true, 0, false, false);
    EXPECT_EQ(text.geometry() == laidOut, c.relaid) << c.changes << " " << c.kinds.size();
  }
}

// Option 129: a hit with an HTML page among its attachments shows that page
// (the attachment pane opens it) instead of its text, except at the monitoring station.
TEST_F(DlgTextPanesTest, AnHtmlAttachmentTakesThePlaceOfTheTextWhenItOpensByItself) {
  CComPtr<IZavTreffer> page = picturetest::CFakeGalleryHit::Make(u"Seite"_qs, {u"html"_qs});
  CComPtr<IZavTreffer> other = picturetest::CFakeGalleryHit::Make(u"Andere"_qs, {u"HTML"_qs});
  text.SetTreffer(page, true, 0, false, false);
  EXPECT_TRUE(text.Display()->Item()) << "option off: the text";
  services.htmlOpen = 1;
  text.SetTreffer(other, true, 0, false, false);
  EXPECT_TRUE(text.Display()->Item()) << "kinds compare exactly";
  text.SetTreffer(page, true, 0, false, false);
  EXPECT_FALSE(text.Display()->Item());
  EXPECT_TRUE(text.HasTreffer());
  EXPECT_EQ(attachments.given.back(), page.p);
  text.SetDisplayMode(displaymode::MonitoringStation);
  text.SetTreffer(other, true, 0, false, false);
  text.SetTreffer(page, true, 0, false, false);
  EXPECT_TRUE(text.Display()->Item());
}

// The Kiv edition reads in the viewer, so its pane starts on an empty one.
TEST_F(DlgTextPanesTest, TheKivEditionStartsOnAnEmptyViewer) {
  for (bool kiv : {false, true}) {
    services.kiv = kiv;
    CDlgText pane;
    ASSERT_TRUE(pane.CreateDlg(nullptr));
    EXPECT_EQ(pane.Display()->IsViewerShown(), kiv);
    EXPECT_FALSE(pane.Display()->Item());
  }
}

} // namespace
