// The panes beside the full-text pane follow its hit: in a small frame set
// the extra features, the similar hits and the map are told the hit and its
// text, except where the hit's picture chain comes by itself, the caller
// keeps the panes or the tab knows no similar hits; the same hit again keeps
// its text but still tells them, and where list and text share one place it
// is built again.
#include "../HitList/PictureListFixture.h"
#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FMTheme.h"
#include "Message/DlgText.h"
#include "Message/MessageServices.h"
#include "HitList/PictureList/VollbildView.h"
#include "Message/RichEdit2Ctrl.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTextCursor>

#include <map>

namespace {

class PaneServices : public IMessageServices {
 public:
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  DWORD Option(int id) override {
    if (id == msgopt::AutoImageChain) return autoChain;
    return id == msgopt::HtmlZoomFactor ? 100 : id == msgopt::MessageFormat ? 5 : 1;
  }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int) override { return CLR_NONE; }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  bool RunWorker(std::function<void()>) override { return false; }
  bool OpenUrl(const QString&) override { return true; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
  DWORD autoChain = 0;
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

class Host : public QWidget, public CFMFrameBase, public IFMHostView {
 public:
  Host() : CFMFrameBase(this) {}
  CFMFrameInfo* root = nullptr;
  bool MoveFrame(const zui::Rect& rect) override {
    setGeometry(rect.toQRect());
    return true;
  }
  CFMFrameBase* FindMaximizingSplitter() override { return nullptr; }
  CFMFrameBase* GetMaximizedFrame() override { return nullptr; }
  void GetMinMaxSize(zui::Size& mn, zui::Size& mx) override { mn = {0, 0}, mx = {10000, 10000}; }
  void RecalcLayout() override {
    if (root && root->GetFrame()) root->GetFrame()->MoveFrame(zui::Rect(0, 0, width(), height()));
  }
  void RestoreMaximizedPane() override {}
  bool OnChildSizeRequest(CFMFrameBase*, zui::Size) override { return false; }
  bool CompareClientSize(CFMFrameBase*, zui::Size size, zui::Size* out) override {
    if (out) *out = {width(), height()};
    return size == zui::Size{width(), height()};
  }
};

// The text beside a splitter of the extra features, the similar hits and the map.
class Factory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    if (auto it = panes.find(frameId); it != panes.end()) return it->second.data();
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
    factory.panes = {{144, &text}, {852, &extra}, {923, &similar}, {922, &map}, {146, &attachments}};
    auto* mapAndAttachments = new CFMFrameInfoSplitter(8, "MapAttachments", &factory, 183, 1, 3,
                                                       new CFMFrameInfoDialog(6, "Map", &factory, 922),
                                                       new CFMFrameInfoDialog(9, "Attachments", &factory, 146));
    auto* maps = new CFMFrameInfoSplitter(4, "Related", &factory, 182, 1, 3, new CFMFrameInfoDialog(5, "Similar", &factory, 923),
                                          mapAndAttachments);
    auto* related = new CFMFrameInfoSplitter(3, "Features", &factory, 181, 1, 3,
                                             new CFMFrameInfoDialog(7, "Extra", &factory, 852), maps);
    root = std::make_unique<CFMFrameInfoSplitter>(1, "Result", &factory, 177, 0, 3,
                                                  new CFMFrameInfoDialog(2, "DlgText", &factory, 144), related);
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

} // namespace
