#include "FrameSupport/ZavFileDlg.h"
#include "StubPanes.h"
#include "support/UiTest.h"

#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

const QString kFilter = QStringLiteral(
    "Rich Text Format (*.rtf)|*.rtf|Nur Text (*.txt)|*.txt|HTML Format (*.html)|*.html|Word Document (*docx)|*.docx||");

class Writer : public IOutputWriter {
 public:
  bool refuse = false;
  int asked = 0;
  bool RefusesTarget(const COutputTarget&) override {
    ++asked;
    return refuse;
  }
};

struct SaveAs {
  SaveAs() { callerOptions.parts = kPartTitleList | kPartMessage; }
  std::unique_ptr<CZavFileDlg> Make() {
    return std::make_unique<CZavFileDlg>(QStringLiteral("Meldungen"), kPartMessage | kPartTitleList | kPartHitMessages,
                                         callerOptions, &panes, QStringLiteral("rtf"), kFilter);
  }
  // Runs the dialog: types the name, then confirms.
  int Run(CZavFileDlg& dialog, const QString& name) {
    zuitest::whenModalShows([&](QWidget*) {
      dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
      dialog.accept();
      if (dialog.isVisible()) dialog.reject(); // refused: leave the test's modal loop
    });
    return dialog.DoModal();
  }
  stubs::ScopedServices services;
  QTemporaryDir folder;
  COutputOptions callerOptions;
  Writer listWriter, textWriter;
  COutputPanes panes{&listWriter, &textWriter};
};

TEST(SaveAsDialog, OpensOnTheFileTypeSavedLastWithItsOptions) {
  struct Case {
    const char* stored;
    int index;
    int format;
  } cases[] = {{"txt", 2, kFormatTxt}, {"docx", 4, kFormatDocx}, {"rtf", 1, kFormatRtf}, {"pdf", 1, kFormatRtf}};
  for (const Case& c : cases) {
    SaveAs s;
    s.services.settings.PutString(kStringSaveFileExt, QString::fromLatin1(c.stored));
    auto dialog = s.Make();
    EXPECT_EQ(dialog->GetTypeIndex(), c.index) << c.stored;
    EXPECT_EQ(dialog->GetOptionsPane()->GetFormat(), c.format) << c.stored;
  }
}

TEST(SaveAsDialog, TheThirdTypeIsHtmlOnlyForTheKivEdition) {
  for (bool kiv : {false, true}) {
    SaveAs s;
    s.services.settings.SetEdition(kiv ? QStringLiteral("Kiv") : QStringLiteral("ZAV"));
    auto dialog = s.Make();
    dialog->selectNameFilter(dialog->nameFilters()[2]);
    emit dialog->filterSelected(dialog->nameFilters()[2]);
    EXPECT_EQ(dialog->GetOptionsPane()->GetFormat(), kiv ? kFormatHtml : kFormatDocx);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("html"));
  }
}

TEST(SaveAsDialog, ConfirmingRemembersTypeAndFolderAndHandsOverTheOptions) {
  SaveAs s;
  auto dialog = s.Make();
  dialog->setDirectory(s.folder.path());
  const QString path = s.folder.path() + QStringLiteral("/Bericht: Mai.RTF");
  ASSERT_EQ(s.Run(*dialog, path), IDOK);
  EXPECT_EQ(s.services.settings.GetString(kStringSaveFileExt), QStringLiteral("rtf"));
  EXPECT_EQ(s.services.settings.GetString(kStringDirLastSaved), QDir(s.folder.path()).absolutePath());
  const COutputOptions options = dialog->GetOutputOptions(false);
  EXPECT_EQ(options.targetPath, QDir(s.folder.path()).absolutePath() + QStringLiteral("/Bericht Mai.RTF"));
  EXPECT_EQ(options.formats, QStringList{QStringLiteral("RTF")});
  EXPECT_EQ(s.callerOptions.parts, kPartTitleList | kPartMessage);
  EXPECT_EQ(s.listWriter.asked, 1);
  EXPECT_EQ(s.textWriter.asked, 1);
}

TEST(SaveAsDialog, ARefusingWriterKeepsTheDialogOpenAndCancelStoresNothing) {
  SaveAs s;
  s.textWriter.refuse = true;
  auto dialog = s.Make();
  dialog->setDirectory(s.folder.path());
  EXPECT_EQ(s.Run(*dialog, s.folder.path() + QStringLiteral("/x.rtf")), IDCANCEL);
  EXPECT_EQ(s.textWriter.asked, 1);
  EXPECT_TRUE(s.services.settings.GetString(kStringSaveFileExt).isEmpty());
  EXPECT_TRUE(s.services.settings.GetString(kStringDirLastSaved).isEmpty());
}

TEST(SaveAsDialog, OnlyTheChosenPartsAskTheirWriters) {
  SaveAs s;
  s.callerOptions.parts = kPartMessage;
  QFile existing(s.folder.path() + QStringLiteral("/y.txt"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly)); // replaced without a question
  existing.close();
  auto dialog = s.Make();
  dialog->setDirectory(s.folder.path());
  ASSERT_EQ(s.Run(*dialog, s.folder.path() + QStringLiteral("/y.txt")), IDOK);
  EXPECT_EQ(s.listWriter.asked, 0);
  EXPECT_EQ(s.textWriter.asked, 1);
  EXPECT_EQ(s.services.settings.GetString(kStringSaveFileExt), QStringLiteral("txt"));
}

TEST(SaveAsDialog, NoChoiceDisablesSaveAndANewNameIsNoticed) {
  SaveAs s;
  auto dialog = s.Make();
  auto* box = dialog->findChild<QDialogButtonBox*>();
  QPushButton* save = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save) : box->button(QDialogButtonBox::Open);
  for (DWORD part : {kPartMessage, kPartTitleList}) dialog->GetOptionsPane()->Choice(part)->setChecked(false);
  EXPECT_FALSE(save->isEnabled());
  dialog->GetOptionsPane()->Choice(kPartHitMessages)->setChecked(true);
  EXPECT_TRUE(save->isEnabled());
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  edit->setText(QStringLiteral("Meldungen.RTF"));
  EXPECT_FALSE(dialog->IsNameChanged());
  edit->setText(QStringLiteral("Andere.rtf"));
  EXPECT_TRUE(dialog->IsNameChanged());
  EXPECT_EQ(dialog->GetOptionsPane()->SaveArea()->title(), zui::loadString(689));
}

TEST(SaveAsDialog, ASmallScreenGivesTheOptionsPaneAScrollBar) {
  SaveAs s;
  auto dialog = s.Make();
  dialog->LayoutOptionsPane(10000);
  EXPECT_EQ(dialog->GetOptionsArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  dialog->LayoutOptionsPane(200);
  EXPECT_EQ(dialog->GetOptionsArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_LT(dialog->GetOptionsArea()->maximumHeight(), dialog->GetOptionsPane()->sizeHint().height());
}

} // namespace
