// The template box: the picture of a template by its alert kinds, group and
// general mark; alphabetical template entries, others at the end; the first
// entry selected; a refused change with Ctrl held.
#include "SearchControls/SuchvorlageComboBox.h"
#include "SearchCenterFixture.h"

#include <QTest>

namespace {

using sctest::Host;

// The flags are matched as combinations, not one by one: 0x01 alone gives 0, but 0x01 with 0x08
// gives 8. In these rows 0x20 counts only by itself: alone it gives 21, while with 0x01 the result
// stays 0 and with 0x10 it stays 7. Picture 0 is a real picture, so "none" needs its own value,
// kNoPicture.
TEST(TemplatePicture, TheFirstRowThatMatchesDecides) {
  struct Case {
    long flags;
    int picture;
  } cases[] = {{0x01 | 0x04, 9}, {0x20, 21}, {0, kNoPicture}, {0x01, 0},  {0x02, 2},  {0x08, 10},
               {0x10, 7},        {0x01 | 0x08, 8}, {0x02 | 0x08, 11}, {0x01 | 0x02 | 0x08, 12}, {0x01 | 0x10, 13},
               {0x01 | 0x08 | 0x10, 14}, {0x01 | 0x02 | 0x10, 15}, {0x04 | 0x10, 16}, {0x08 | 0x10, 17},
               {0x02 | 0x08 | 0x10, 18}, {0x01 | 0x04 | 0x08 | 0x10, 19}, {0x01 | 0x20, 0}, {0x10 | 0x20, 7}};
  for (const Case& c : cases) {
    TemplateInfo info;
    info.alarmFlags = c.flags;
    EXPECT_EQ(TemplatePictureNumber(info), c.picture) << std::hex << c.flags;
  }
  // A group outranks the general mark and the alert flags, though all three are set here.
  TemplateInfo group;
  group.group = QStringLiteral("Städte");
  group.general = true;
  group.alarmFlags = 0x1F;
  EXPECT_EQ(TemplatePictureNumber(group), 20);
  // Without a group the general mark wins over the flags: 6, not the 0 that 0x01 alone would give.
  TemplateInfo general;
  general.general = true;
  general.alarmFlags = 0x01;
  EXPECT_EQ(TemplatePictureNumber(general), 6);
  // Without a template the flags aren't looked at.
  TemplateInfo none;
  none.hasTemplate = false;
  none.alarmFlags = 0x01;
  EXPECT_EQ(TemplatePictureNumber(none), kNoPicture);
}

// Each test gets a fresh host and an empty box; the host records the messages that the box sends
// to its parent.
class TemplateBoxTest : public ::testing::Test {
 protected:
  TemplateBoxTest() {
    box = new CSuchvorlageComboBox(&host); // owned by the host
    box->setGeometry(10, 10, 250, 26);
    box->show();
  }
  std::vector<QString> Names() const {
    std::vector<QString> names;
    for (int i = 0; i < box->count(); ++i) names.push_back(box->GetItem(i)->text);
    return names;
  }
  Host host;
  CSuchvorlageComboBox* box;
};

TEST_F(TemplateBoxTest, TemplatesStandInAlphabeticalOrderAndTheFirstIsSelected) {
  box->AddOrUpdate(QStringLiteral("Zeta"), QStringLiteral("demo"), 0, 0);
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(host.Messages(WM_SV_COMBO_CHANGED).size(), 1u);
  box->AddOrUpdate(QStringLiteral("alpha"), QStringLiteral("demo"), 2, 0);
  box->AddOrUpdate(QStringLiteral("Beta"), QStringLiteral("demo"), 7, 0);
  // The last argument 1 puts this entry behind those added with 0, although "Befehl" sorts before
  // "Beta".
  box->AddOrUpdate(QStringLiteral("Befehl"), QString(), kNoPicture, 1);
  EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Zeta"),
                                           QStringLiteral("Befehl")}));
  EXPECT_EQ(host.Messages(WM_SV_COMBO_CHANGED).size(), 1u); // later entries change no selection
  // The selection follows the entry, not the index: "Zeta" was selected at 0 and now stands at 2.
  EXPECT_EQ(box->GetCurSuchvorlage(), QStringLiteral("Zeta"));
  EXPECT_EQ(box->GetCurUser(), QStringLiteral("demo"));
  EXPECT_EQ(box->GetItem(3)->picture, nullptr); // number 22: no picture
}

TEST_F(TemplateBoxTest, TheSameTemplateAgainOnlyChangesItsPicture) {
  box->AddOrUpdate(QStringLiteral("Wahl"), QStringLiteral("demo"), 0, 0);
  // This copy keeps the old picture alive and is itself part of the count taken next, so a drop by
  // one can only be the entry's reference.
  const std::shared_ptr<const QImage> bell = box->GetItem(0)->picture;
  const long held = bell.use_count();
  box->AddOrUpdate(QStringLiteral("Wahl"), QStringLiteral("demo"), 9, 0);
  ASSERT_EQ(box->count(), 1);
  // Compares pointers: the entry shares the box's picture and holds no copy of its own.
  EXPECT_EQ(box->GetItem(0)->picture, box->Picture(9));
  EXPECT_EQ(bell.use_count(), held - 1); // the entry gave its reference back
  box->AddOrUpdate(QStringLiteral("Wahl"), QStringLiteral("anna"), 0, 0); // another owner, another entry
  // Name and owner together identify an entry, so the same name may stand twice.
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->FindSuchvorlageIndex(QStringLiteral("Wahl"), QStringLiteral("anna")), 1);
  box->RenameSuchvorlage(QStringLiteral("Wahl"), QStringLiteral("anna"), QStringLiteral("Wahlen"));
  EXPECT_EQ(box->GetItem(1)->text, QStringLiteral("Wahlen"));
  // A name that is not in the box empties it.
  box->RemoveSuchvorlage(QStringLiteral("Fehlt"), QStringLiteral("demo"));
  EXPECT_EQ(box->count(), 0);
}

TEST_F(TemplateBoxTest, WithCtrlHeldTheUsersChangeIsRefused) {
  for (const char* name : {"A", "B", "C"}) box->AddOrUpdate(QString::fromLatin1(name), QStringLiteral("demo"), 0, 0);
  box->SelectSuchvorlage(QStringLiteral("B"), QStringLiteral("demo"));
  // Adding the first entry already sent a change message, which would spoil the check for none
  // below.
  host.records.clear();
  QTest::keyPress(host.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
  // setCurrentIndex alone doesn't emit activated, so a user's pick is played with both steps.
  box->setCurrentIndex(2);
  emit box->activated(2);
  QTest::keyRelease(host.windowHandle(), Qt::Key_Control, Qt::NoModifier);
  // Back from 2 to "B", the selection before the refused pick.
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_TRUE(host.Messages(WM_SV_COMBO_CHANGED).empty());
  box->setCurrentIndex(2);
  emit box->activated(2);
  EXPECT_EQ(box->currentIndex(), 2);
  EXPECT_EQ(host.Messages(WM_SV_COMBO_CHANGED).size(), 1u);
  EXPECT_EQ(box->LastSelection(), 2);
  // Removing the selected entry selects the next one and tells the parent.
  box->RemoveSuchvorlage(QStringLiteral("C"), QStringLiteral("demo"));
  EXPECT_EQ(box->count(), 2);
  // Counted since the records were cleared: one message for the accepted pick, one for the
  // removal.
  EXPECT_EQ(host.Messages(WM_SV_COMBO_CHANGED).size(), 2u);
}

} // namespace
