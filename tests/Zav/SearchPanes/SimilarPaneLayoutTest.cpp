// The similar hits opened from their splitter's title entry above open
// attachments in a stacked message area: the attachments' splitter shows
// its bar and grows to hold both, the attachments at the height the user
// left them. Closed, beside the text, or without open attachments nothing
// moves.
#include "../support/PlainHostView.h"
#include "FrameLayouts/ZavSplitters.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"
#include "SearchPanes/DlgSimilarTreffer.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <map>

namespace {

constexpr int kStoredAttachmentHeight = 120;

class AttachmentPane : public CFMDialogBase, public IAttachmentPane {
 public:
  void StoreSplitSize(int) override {}
  void CloseAnimationThread() override {}
  int StoredExtent(bool stacked) override { return stacked ? kStoredAttachmentHeight : 300; }
};

class Factory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    if (auto it = panes.find(frameId); it != panes.end()) return it->second.data();
    return CreateZavSplitter(frameId);
  }
  void DestroyFrame(QWidget* object, int frameId) override {
    if (auto it = panes.find(frameId); it != panes.end()) delete it->second.data();
    else delete object;
  }
  std::map<int, QPointer<QWidget>> panes;
};

struct Case {
  const char* name;
  int orientation;     // of the message area: 1 stacked, 0 beside the text
  int attachmentState; // 1 open
  WPARAM opened;       // the state the title entry gave the similar hits
  bool grows;
};

TEST(SimilarPaneLayout, OpenedAboveOpenAttachmentsTheirSplitterHoldsBoth) {
  const Case cases[] = {
      {"opened above open attachments", 1, 1, 1, true},
      {"closed", 1, 1, 0, false},
      {"attachments closed", 1, 0, 1, false},
      {"message beside the text", 0, 1, 1, false},
  };
  FMSelectTheme(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Factory factory;
    zuitest::PlainHostView host; // outlives the layout, which takes its windows out of it
    auto& similar = *new CDlgSimilarTreffer;
    auto& attachments = *new AttachmentPane;
    factory.panes = {{FrameId::kSimilarTreffer, &similar}, {FrameId::kAttachment, &attachments},
                     {FrameId::kGeocodingTreffer, new CFMDialogBase}, {FrameId::kText, new CFMDialogBase}};
    auto* geoSimilar = new CFMFrameInfoSplitter(3, "SplGeocodingSDoc", &factory, FrameId::kSplGeocodingSimilarDoc, 1, 4,
                                                new CFMFrameInfoDialog(4, "Geocoding", &factory, FrameId::kGeocodingTreffer),
                                                new CFMFrameInfoDialog(5, "Similar", &factory, FrameId::kSimilarTreffer));
    auto* beside = new CFMFrameInfoSplitter(2, "SplMessageGCodeSDoc", &factory, FrameId::kSplMessageGeocodingSDoc, 1, 4,
                                            geoSimilar, new CFMFrameInfoDialog(6, "Attachment", &factory, FrameId::kAttachment));
    auto root = std::make_unique<CFMFrameInfoSplitter>(1, "SplMessage", &factory, FrameId::kSplMessage, c.orientation, 4,
                                                       beside, new CFMFrameInfoDialog(7, "Text", &factory, FrameId::kText));
    host.root = root.get();
    host.resize(800, 600);
    ASSERT_NE(root->Create(root.get(), &host), nullptr);
    host.show();
    root->GetFrame()->MoveFrame(zui::Rect(0, 0, 800, 600));
    auto* message = dynamic_cast<CFMSplitterBase*>(root->GetFrame());
    auto* area = dynamic_cast<CFMSplitterBase*>(beside->GetFrame());
    ASSERT_TRUE(message && area);
    message->SetSplitPos(200);
    message->RecalcLayout(0);
    attachments.SetPaneState(c.attachmentState, false);
    area->SetShowSplitterBar(false);
    const int before = area->height();
    const int expected = similar.height() + kStoredAttachmentHeight + area->GetBarWidth();
    ASSERT_NE(before, expected) << "a size the test can tell apart";

    EXPECT_EQ(zui::sendAppMessage(&similar, WM_FM_PANETAB, c.opened, 0), 1);
    EXPECT_EQ(area->IsSplitterBarShown(), c.grows);
    EXPECT_EQ(area->height(), c.grows ? expected : before);
  }
}

} // namespace
