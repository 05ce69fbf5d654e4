/*
 * Runs the Save As dialog and its options pane without a user and checks the type it opens with,
 * what it stores, the names it proposes and its layout on small screens. The fixture owns the
 * settings, the caller's options and two counting writers, and must outlive the dialog built on
 * them. On confirming, the writer of the chosen part is asked first, and type and folder are
 * stored once it does not refuse.
 */
#include "FrameSupport/OptionsPaneFit.h"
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
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// Pairs of label and pattern, separated by bars and closed by two. File types count from 1 in this
// order: RTF 1, text 2, HTML 3, Word 4.
const QString kFilter = QStringLiteral(
    "Rich Text Format (*.rtf)|*.rtf|Nur Text (*.txt)|*.txt|HTML Format (*.html)|*.html|Word Document (*docx)|*.docx||");

// Writes nothing: it counts how often it is asked and gives the answer set in refuse.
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
  // The dialog writes its choice back to callerOptions and reaches the two writers through panes.
  std::unique_ptr<CZavFileDlg> Make() {
    return std::make_unique<CZavFileDlg>(QStringLiteral("Meldungen"), kPartMessage | kPartTitleList | kPartHitMessages,
                                         callerOptions, &panes, QStringLiteral("rtf"), kFilter);
  }
  // Runs the dialog: types the name, then confirms.
  int Run(CZavFileDlg& dialog, const QString& name) {
    // Registered before DoModal, which blocks until the dialog closes, so the callback has to run
    // inside its loop. A dialog still visible after accept was refused; rejecting it makes DoModal
    // return IDCANCEL.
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
  // The stored extension picks the type: txt is the second pair of the filter, docx the fourth. An
  // extension the filter lacks, here pdf, falls back to the first type.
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
    // Selecting a filter in code does not send the signal that a user's choice does, so the test
    // emits it.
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
  // The colon is dropped from the file name, while the capitals of the typed extension stay.
  EXPECT_EQ(options.targetPath, QDir(s.folder.path()).absolutePath() + QStringLiteral("/Bericht Mai.RTF"));
  EXPECT_EQ(options.formats, QStringList{QStringLiteral("RTF")});
  EXPECT_EQ(s.callerOptions.parts, kPartMessage) << "one area: the first of those asked for";
  // The title list was asked for too, but it is not the area chosen, so its writer is left alone.
  EXPECT_EQ(s.listWriter.asked, 0);
  EXPECT_EQ(s.textWriter.asked, 1);
}

TEST(SaveAsDialog, ARefusingWriterKeepsTheDialogOpenAndCancelStoresNothing) {
  SaveAs s;
  s.textWriter.refuse = true;
  auto dialog = s.Make();
  dialog->setDirectory(s.folder.path());
  EXPECT_EQ(s.Run(*dialog, s.folder.path() + QStringLiteral("/x.rtf")), IDCANCEL);
  EXPECT_EQ(s.textWriter.asked, 1);
  // Type and folder stay empty because they are stored after the writer has been asked, not
  // before.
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
  // The text type was not selected in the list; the extension typed in y.txt decides what is
  // remembered.
  EXPECT_EQ(s.services.settings.GetString(kStringSaveFileExt), QStringLiteral("txt"));
}

// The edition whose third type is HTML saves an area only in a format that
// suits it; the others save every area in every format.
TEST(SaveAsDialog, TheKivEditionSavesAnAreaOnlyInAFormatThatSuitsIt) {
  for (bool kiv : {false, true}) {
    SaveAs s;
    s.services.settings.SetEdition(kiv ? QStringLiteral("Kiv") : QStringLiteral("ZAV"));
    auto dialog = s.Make();
    auto* box = dialog->findChild<QDialogButtonBox*>();
    // A file dialog names its confirming button Save or Open according to its mode, so the test
    // takes whichever exists.
    QPushButton* save = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save) : box->button(QDialogButtonBox::Open);
    CFileOptionsDlg* pane = dialog->GetOptionsPane();
    struct Case {
      DWORD area;
      int type; // 1 RTF, 3 HTML
      bool saves;
    } cases[] = {{kPartTitleList, 1, true}, {kPartHitMessages, 1, false}, {kPartHitMessages, 3, true},
                 {kPartTitleList, 3, false}, {kPartMessage, 3, true}};
    for (const Case& c : cases) {
      // Types count from 1 and the list from 0, so type 3 is entry 2. SaveAllowed depends on type
      // and area together, so both are set before it is read.
      dialog->selectNameFilter(dialog->nameFilters()[c.type - 1]);
      emit dialog->filterSelected(dialog->nameFilters()[c.type - 1]);
      pane->ChooseArea(c.area);
      // Outside that edition the expected value is true whatever the table says.
      EXPECT_EQ(pane->SaveAllowed(), !kiv || c.saves) << kiv << " area " << c.area << " type " << c.type;
      if (kiv) {
        // The button must follow the pane, or a format the pane rules out could still be
        // confirmed.
        EXPECT_EQ(save->isEnabled(), c.saves) << "area " << c.area << " type " << c.type;
      }
    }
  }
}

// The pane proposes each area's name; a name the user typed stays.
TEST(SaveAsDialog, AProposalNeverReplacesATypedName) {
  SaveAs s;
  s.callerOptions.fileNames = {CString(u"Meldung"), CString(u"Treffer"), CString(u"Titel"), CString(u"Bild"), {}, {}};
  s.callerOptions.hitCountAll = 7;
  s.callerOptions.TLSelection = 0; // all titles
  auto dialog = s.Make();
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  CFileOptionsDlg* pane = dialog->GetOptionsPane();
  // The dialog was built with the name Meldungen; the same name with an extension still counts as
  // untouched, so a proposal may replace it.
  edit->setText(QStringLiteral("Meldungen.RTF"));
  EXPECT_FALSE(dialog->IsNameChanged()) << "the name proposed at the start";
  pane->ChooseArea(kPartHitMessages);
  // Hit messages carry their count in brackets, the 7 of hitCountAll; the title list gets its bare
  // name.
  EXPECT_EQ(edit->text(), QStringLiteral("Treffer(7)"));
  pane->ChooseArea(kPartTitleList);
  EXPECT_EQ(edit->text(), QStringLiteral("Titel"));
  edit->setText(QStringLiteral("Mein Bericht.rtf"));
  EXPECT_TRUE(dialog->IsNameChanged());
  pane->ChooseArea(kPartMessage);
  EXPECT_EQ(edit->text(), QStringLiteral("Mein Bericht.rtf"));
  // The pane still works out a proposal for the new area, although the edit field keeps the typed
  // text.
  EXPECT_EQ(pane->LastProposal(), QStringLiteral("Meldung"));
}

TEST(SaveAsDialog, ASmallScreenGivesTheOptionsPaneAScrollBar) {
  SaveAs s;
  auto dialog = s.Make();
  // The argument is the height available: 10000 has room for the whole pane, 200 does not.
  dialog->LayoutOptionsPane(10000);
  EXPECT_EQ(dialog->GetOptionsArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  dialog->LayoutOptionsPane(200);
  EXPECT_EQ(dialog->GetOptionsArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_LT(dialog->GetOptionsArea()->maximumHeight(), dialog->GetOptionsPane()->sizeHint().height());
  EXPECT_GE(dialog->width(), dialog->GetOptionsPane()->sizeHint().width()) << "no scrolling sideways";
}

// A screen of 1280 × 800: the pane of the visualisation, chosen after the
// dialog opened, widens the dialog (its groups never scroll sideways); on a
// lower screen the pane scrolls in an area that keeps the rest of the screen
// below the file list.
TEST(SaveAsDialog, AnotherAreaWidensTheDialogAndALowScreenGivesThePaneTheRest) {
  SaveAs s;
  s.callerOptions.visTypes = {CString(u"Landschaft: eine lange Beschriftung der Ansicht"), CString(u"Zeit")};
  // Sizes belong to the view at the same position: the first view has two, the second one.
  s.callerOptions.visSizes = {{{800, 450}, {1024, 576}}, {{640, 480}}};
  auto dialog = std::make_unique<CZavFileDlg>(QStringLiteral("Meldungen"), kPartMessage | kPartTitleList | kPartVisualisation,
                                              s.callerOptions, &s.panes, QStringLiteral("rtf"), kFilter);
  // Replaces the query for the real screen, so the result does not depend on the machine running
  // the test.
  dialog->GetOptionsFit()->availableSize = [] { return QSize(1280, 800); };
  dialog->LayoutOptionsPane(800);
  dialog->show();
  const int before = dialog->width();
  dialog->GetOptionsPane()->ChooseArea(kPartVisualisation);
  QScrollArea* area = dialog->GetOptionsArea();
  // The dialog may grow only after pending layout events have run, so the test pumps them until
  // the pane fits without a horizontal bar.
  EXPECT_TRUE(zuitest::pumpUntil([&] {
    return dialog->width() >= dialog->GetOptionsPane()->sizeHint().width() && !area->horizontalScrollBar()->isVisible();
  })) << dialog->width() << " against " << dialog->GetOptionsPane()->sizeHint().width() << ", before " << before;
  EXPECT_LE(dialog->width(), 1280);
  dialog->LayoutOptionsPane(600);
  zuitest::pump(20);
  EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(area->minimumHeight(), area->maximumHeight()) << "the pane's share is kept when the dialog is laid out";
  EXPECT_LE(dialog->height(), 600);
}

} // namespace
