// The asset-management dialog against zavserver: the receivers the server
// names, the three checks in order, an export the server keeps with the
// dialog's parameters before the hit's prepared ones, and Skip.
#include "Export/DamExportDlg.h"
#include "Export/DamExportSeries.h"
#include "FakeHttpService.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "server/store/CorpusGenerator.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <thread>

namespace {

// Stands in for the dialog's worker threads: each work gets a thread of its own, or waits in held
// while hold is set. The lists have no lock, so works must be handed over and released on the same
// thread.
struct OwnWorkers {
  std::vector<std::thread> threads;
  bool hold = false; // works given meanwhile wait for Release
  std::vector<std::function<void()>> held;
  // The returned function keeps a pointer to this object, so the object must outlive each dialog
  // that was given it.
  CDAMExportDlg::Runner Runner() {
    return [this](std::function<void()> work) {
      if (hold) held.push_back(std::move(work));
      else threads.emplace_back(std::move(work));
      // A held work counts as accepted too; the dialog sees a worker that is merely slow.
      return true;
    };
  }
  void Release() {
    hold = false;
    for (std::function<void()>& work : held) threads.emplace_back(std::move(work));
    held.clear();
  }
  // Held works are started first so that their dialogs still get an answer. Joining is required
  // because destroying a joinable std::thread ends the program.
  ~OwnWorkers() {
    Release();
    for (std::thread& t : threads) t.join();
  }
};

class DamExportDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = CServerSession::Start();
    // A fatal failure in SetUp keeps the test's body from running, so the tests can use server
    // without checking it.
    ASSERT_TRUE(server && server->SignedIn());
  }
  std::unique_ptr<CServerSession> server;
  // Declared after server and so destroyed before it: the threads are joined while the session
  // they may be using still exists.
  OwnWorkers workers;
};

const QString kMarker = QStringLiteral(u"^\u00BFBR");

TEST_F(DamExportDlgTest, ChecksThenExportsWhatTheServerKeeps) {
  auto hit = CPreparedHit::Make("Key" + kMarker + "DPA-1");
  CDAMExportDlg dialog(hit, server->Connection(), nullptr, workers.Runner());
  EXPECT_FALSE(dialog.ExportButton()->isEnabled()) << "until the receivers are in";
  // The receivers are fetched on a worker, and their answer arrives only while this thread handles
  // events.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Busy(); }));
  ASSERT_EQ(dialog.Receivers()->count(), 3);
  EXPECT_EQ(dialog.Receivers()->item(0)->text(), u"Archiv"_qs);
  EXPECT_FALSE(dialog.PictureAvailable());
  EXPECT_FALSE(dialog.ExportPicture()->isEnabled());
  EXPECT_FALSE(dialog.EditButton()->isEnabled());

  {
    // One click with nothing filled in shows all three messages, 273 to 275, so three answers are
    // prepared. The block ends this script before the next one begins, and the later count covers
    // the export's own message only.
    zuitest::ScriptedMessageBoxes boxes;
    for (int i = 0; i < 3; ++i) boxes.answer(IDOK);
    dialog.ExportButton()->click();
    ASSERT_EQ(boxes.shown().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes.shown()[i].text, zui::loadString(273 + i)) << i;
    EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
  }
  // Rows 0 and 2 are chosen with a gap on purpose: the parameters are numbered by selection, so
  // row 2 goes out as Receiver2.
  dialog.Receivers()->item(0)->setSelected(true);
  dialog.Receivers()->item(2)->setSelected(true);
  dialog.Comment()->setText(u"Bitte ablegen"_qs);
  dialog.UsageRemark()->setPlainText(u"Nur intern"_qs);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // While the export is on its way neither Skip nor Cancel (nor Escape)
  // can drop its answer.
  int rejected = 0;
  QObject::connect(&dialog, &QDialog::rejected, [&] { ++rejected; });
  // Holding the work freezes the dialog between sending and answer, which would otherwise pass too
  // quickly to check.
  workers.hold = true;
  dialog.ExportButton()->click();
  ASSERT_EQ(workers.held.size(), 1u);
  EXPECT_FALSE(dialog.SkipButton()->isEnabled());
  EXPECT_FALSE(dialog.CancelButton()->isEnabled());
  // QDialog routes Escape to reject() as well, so calling it directly covers the ways out that do
  // not use a button.
  dialog.reject();
  EXPECT_EQ(rejected, 0);
  workers.Release();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.result() == QDialog::Accepted; }));
  EXPECT_EQ(rejected, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(276));
  const auto kept = server->DamExports("demo");
  ASSERT_EQ(kept.size(), 1u);
  std::vector<std::pair<std::string, std::string>> ours;
  // Keeps the order but leaves out parameters this test does not care about. The prefix "Receiver"
  // also lets ReceiverInformation through, which is why it stands in the expected list with its
  // empty value.
  for (const auto& pair : kept[0])
    if (pair.first.rfind("Receiver", 0) == 0 || pair.first == "Comment" || pair.first == "UsageRemarks" ||
        pair.first == "Key")
      ours.push_back(pair);
  EXPECT_EQ(ours, (std::vector<std::pair<std::string, std::string>>{{"Receiver1", "archiv.4711"},
                                                                     {"Receiver2", "online.4711"},
                                                                     {"Comment", "Bitte ablegen"},
                                                                     {"UsageRemarks", "Nur intern"},
                                                                     {"ReceiverInformation", ""},
                                                                     {"Key", "DPA-1"}}));
  EXPECT_EQ(hit->format, VollFormatHTML);
}

// A hit with a picture: its small picture is the preview, and the export
// sends the picture's address the server prepared, which it takes.
TEST_F(DamExportDlgTest, AHitsPictureIsPreviewedAndExported) {
  // The message must be stored before the search below, which finds it by the word "Bildprobe" in
  // its title.
  server->AddMessageWithAttachments("DPA", "Bildprobe Hafenkran", {{"image/png", "Hafen", zav::server::SamplePicturePng()}});
  CComPtr<IZavRechercheAgentur> agency;
  ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &agency), S_OK);
  USHORT errorPos = 0;
  CComPtr<IZavSuche> found;
  ASSERT_EQ(agency->DoSuche(server->AgencyTemplate(agency, u"Bildprobe"), TitleOnly, Time, RTNormal, 0, &errorPos, &found),
            S_OK);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(found->get_m_Treffer(0, 0, &hit), S_OK);
  ASSERT_TRUE(hit);
  CDAMExportDlg dialog(hit, server->Connection(), nullptr, workers.Runner());
  dialog.show();
  // Busy here also covers fetching the preview, hence the longer wait.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Busy(); }, 30000));
  ASSERT_TRUE(dialog.PictureAvailable());
  EXPECT_TRUE(dialog.HitInfo()->isHidden()) << "the picture takes the title's place";
  EXPECT_TRUE(dialog.EditButton()->isEnabled());
  EXPECT_TRUE(dialog.ExportPicture()->isEnabled());
  dialog.Receivers()->item(1)->setSelected(true);
  dialog.Comment()->setText(u"Hafen"_qs);
  dialog.UsageRemark()->setPlainText(u"Titelseite"_qs);
  dialog.ExportPicture()->setChecked(true);
  zuitest::pump();
  zuitest::saveArtefact(zuitest::grabWidget(&dialog), u"dam-export-preview"_qs);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  dialog.ExportButton()->click();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.result() == QDialog::Accepted; }, 30000));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text.toStdString(), zui::loadString(276).toStdString());
  const auto kept = server->DamExports("demo");
  ASSERT_EQ(kept.size(), 1u);
  // A map is enough here, since the order of the parameters is checked in the test before.
  std::map<std::string, std::string> sent(kept[0].begin(), kept[0].end());
  EXPECT_EQ(sent["Receiver1"], "bilddb.4711");
  EXPECT_EQ(sent["centerrightpic1"], "100.000000");
  EXPECT_EQ(sent["PicPath"].substr(0, 4), "DPA-");
  // Asked with count because reading through [] would insert the missing name.
  EXPECT_EQ(sent.count("resolutionxpic1"), 0u) << "no size chosen";
}

TEST_F(DamExportDlgTest, ARefusedExportShowsTheServersReasonAndASeriesStopsAtCancel) {
  // The dialog also works without a hit: it shows text 476 in place of a title and can still
  // export.
  CDAMExportDlg dialog(nullptr, server->Connection(), nullptr, workers.Runner());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Busy(); }));
  EXPECT_EQ(dialog.HitInfo()->text(), zui::loadString(476));
  dialog.Receivers()->item(1)->setSelected(true);
  dialog.Comment()->setText(u"c"_qs);
  dialog.UsageRemark()->setPlainText(u"u"_qs);
  dialog.ReceiverInformation()->setPlainText(QString(70000, u'x')); // past the server's bound for a value
  zuitest::ScriptedMessageBoxes boxes;
  // A refusal shows two boxes, first message 277 and then the server's own reason, and each needs
  // an answer.
  boxes.answer(IDOK);
  boxes.answer(IDOK);
  dialog.ExportButton()->click();
  // A refused export closes the dialog as accepted too, so the result alone does not tell whether
  // the server kept anything.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.result() == QDialog::Accepted; }));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(277));
  EXPECT_TRUE(boxes.shown()[1].text.contains(u"zu lang"_qs)) << boxes.shown()[1].text.toStdString();
  EXPECT_TRUE(server->DamExports("demo").empty());

  // Skip goes on to the next hit, Cancel ends the series.
  std::vector<CComPtr<IZavTreffer>> hits;
  for (int i = 0; i < 3; ++i) hits.push_back(CComPtr<IZavTreffer>(static_cast<IZavTreffer*>(CPreparedHit::Make({}))));
  int opened = 0;
  bool done = false;
  StartDamExportSeries(hits, server->Connection(), nullptr, [&](int) { done = true; }, workers.Runner());
  // The first dialog is skipped and the second cancelled.
  for (const bool skip : {true, false}) {
    CDAMExportDlg* shown = nullptr;
    // The series hands out no pointer to its dialogs, so they are looked for among the top-level
    // windows. Requiring a visible one leaves out the dialog from the first half of this test,
    // which still exists.
    ASSERT_TRUE(zuitest::pumpUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<CDAMExportDlg*>(w); d && d->isVisible() && !d->Busy()) shown = d;
      return shown != nullptr;
    })) << "dialog " << opened;
    ++opened;
    if (skip) shown->SkipButton()->click();
    else shown->reject();
    // Lets the answered dialog close before the next search, which could otherwise find it again.
    zuitest::pump();
  }
  ASSERT_TRUE(zuitest::pumpUntil([&] { return done; }));
  EXPECT_EQ(opened, 2) << "the third hit's dialog never opens";
}

} // namespace
