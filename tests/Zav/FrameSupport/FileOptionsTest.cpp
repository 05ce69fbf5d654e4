// The save-as and print options pane: its rules without widgets, then the
// pane on an offer, and the stored defaults it writes and forgets.
#include "FrameSupport/FileOptionsRules.h"
#include "FrameSupport/OutputOptions.h"
#include "FrameSupport/StoryVariants.h"
#include "StubPanes.h"
#include "support/UiTest.h"

#include "Controls/buttons/CheckListCtrl.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>

#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using namespace fileoptions;

// Builds one attachment kind. The marks are bits: 1 for kinds met among the selected hits, 2 for
// the pinned ones, 3 for both. A size of -1 or 0 counts as unknown, and the list then shows the
// count. The type word is loaded during the call, so the language has to be set before.
std::shared_ptr<CSPAttachment> Kind(const char16_t* code, long size, int count, int marks = 0,
                                    UINT typeWord = 174) {
  return std::make_shared<CSPAttachment>(
      CSPAttachment{CString(code), 0, marks, size, count, zui::loadCString(typeWord)});
}

// The application's settings store as far as the pane uses it.
class StoreApp : public stubs::StubApp {
 public:
  // Indexed by the option set: 0 for saving with a file dialog, 1 for printing. An empty entry
  // means nothing is stored; the counters tell a repeated write from a single one, which the
  // stored value alone would not.
  std::optional<COutputOptions> stored[2];
  int puts[2] = {0, 0};
  int deletes[2] = {0, 0};
  void GetSaveOptions(int kind, COutputOptions& options) override {
    // With nothing stored the record keeps what the caller filled in.
    if (stored[kind]) options = *stored[kind];
  }
  void PutSaveOptions(int kind, const COutputOptions& options) override {
    stored[kind] = options;
    ++puts[kind];
  }
  void DeleteSaveDefaults(int kind) override {
    stored[kind].reset();
    ++deletes[kind];
  }
};

// A pane's surroundings: services, the store, an offer without the entities area, and the pinned
// titles (TLSelection 2; 1 is the selected titles, 0 all of them). Declare it before the panes it
// makes, because their tell callback points back into it.
struct Pane {
  Pane() {
    zui::setLanguage(zui::Language::English);
    SetAppServices(&app);
    offer.SPOption = kPartMessage | kPartTitleList | kPartHitMessages | kPartVisualisation;
    offer.TLSelection = 2;
    offer.Hilight = 1;
  }
  // The offer is handed over here, so a test changes p.offer before calling this. The null first
  // argument means no file dialog, which makes it the print set. Messages of the pane are
  // collected in told.
  std::unique_ptr<CFileOptionsDlg> Make(DWORD requested) {
    auto pane = std::make_unique<CFileOptionsDlg>(nullptr, requested, offer);
    pane->tell = [this](const QString& text) { told << text; };
    return pane;
  }
  stubs::ScopedServices services;
  StoreApp app;
  COutputOptions offer;
  QStringList told;
};

TEST(FileOptionsRules, TheStartAreaIsOneTheOfferAllowsElseTheTitles) {
  // Allowed is a bit set: 7 admits the article, the titles and the hit messages, 31 the other two
  // areas as well. Of several requested areas those not allowed drop out first, so article plus
  // hits with only hits allowed gives hits. When both remain, the visualisation goes before the
  // entities.
  struct Case {
    DWORD requested, allowed, area;
  } cases[] = {{kPartHitMessages, 7, kPartHitMessages},
               {kPartVisualisation, 7, kPartTitleList},
               {0, 31, kPartTitleList},
               {kPartMessage | kPartHitMessages, kPartHitMessages, kPartHitMessages},
               {kPartEntities | kPartVisualisation, 31, kPartVisualisation}};
  for (const Case& c : cases) EXPECT_EQ(StartArea(c.requested, c.allowed), c.area) << c.requested << "/" << c.allowed;
}

TEST(FileOptionsRules, SizesAndCountsOfTheAttachmentLists) {
  zui::setLanguage(zui::Language::English);
  // 1030000 / 1024 is 1005.86, shown as 1.006: whole KB, with a dot between thousands in English
  // too. 600 bytes come out as 1 KB, not 0. The product two lines down is 1264196608, which still
  // fits a 32-bit long.
  EXPECT_EQ(SizeText(1030000), QStringLiteral(" (1.006 KB)"));
  EXPECT_EQ(SizeText(600), QStringLiteral(" (1 KB)"));
  EXPECT_EQ(SizeText(1024 * 1234567L), QStringLiteral(" (1.234.567 KB)"));
  EXPECT_EQ(CountText(1, QStringLiteral("Audio"), false), QStringLiteral(" (1 Audio)"));
  EXPECT_EQ(CountText(3, QStringLiteral("Audio"), false), QStringLiteral(" (3 Audios)"));
  // For pictures the word passed in is not used, so it may be empty.
  EXPECT_EQ(CountText(1, {}, true), QStringLiteral(" (1 picture)"));

  CAttachmentCatalogue kinds;
  kinds.Append(Kind(u"JPG", -1, 30, 1));
  kinds.Append(Kind(u"TIF", 1030000, 2, 2));
  // Only the first attachment of each of 12 hits: the count is the hits.
  auto entries = ListEntries(kinds, kPartHitMessages, 0, true, 12, {CString(u"TIF")});
  ASSERT_EQ(entries.size(), 2u);
  // JPG has no size and shows a count, which is the 12 hits and not its own 30. TIF has a size,
  // and that takes the place of the count.
  EXPECT_TRUE(entries[0].text.endsWith(QStringLiteral(" (12 pictures)"))) << entries[0].text.toStdString();
  EXPECT_FALSE(entries[0].checked);
  EXPECT_EQ(entries[1].text, QStringLiteral("TIF (1.006 KB)"));
  EXPECT_TRUE(entries[1].checked);
  // The article's first attachment is one; the pinned hits carry only TIF.
  EXPECT_TRUE(ListEntries(kinds, kPartMessage, 0, true, 12, {})[0].text.endsWith(QStringLiteral(" (1 picture)")));
  // Selection 2 keeps the kinds whose marks contain bit 2: TIF stays, JPG with mark 1 falls out.
  // Selection 0 above listed both without regard to marks.
  entries = ListEntries(kinds, kPartHitMessages, 2, false, 12, {});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].code, CString(u"TIF"));
  // A list of titles carries no attachments, so the same catalogue gives no entries.
  EXPECT_TRUE(ListEntries(kinds, kPartTitleList, 0, false, 0, {}).empty());
}

TEST(FileOptionsRules, FileNamesCarryTheHitCountOfTheSelection) {
  stubs::ScopedServices services;
  COutputOptions offer;
  // The position in this list is the name kind: 1 the hits, 2 the titles, 4 and 5 the two entity
  // lists. Kind 3 is left empty.
  offer.fileNames = {CString(u"Meldung"), CString(u"Treffer: Wahl"), CString(u"Titel"), {}, CString(u"Orte"),
                     CString(u"Personen")};
  offer.hitCountAll = 40;
  offer.hitCountSelected = 3;
  offer.hitCountPinned = 5;
  // The last argument picks the count: 1 takes the 3 selected hits, 2 the 5 pinned ones. The colon
  // is dropped, as Windows allows none in a file name. The titles' name gets no count, and kind 6
  // lies past the six names and gives an empty string.
  EXPECT_EQ(ProposedFileName(offer, 1, 1), QStringLiteral("Treffer Wahl(3)"));
  EXPECT_EQ(ProposedFileName(offer, 1, 2), QStringLiteral("Treffer Wahl(5)"));
  EXPECT_EQ(ProposedFileName(offer, 2, 1), QStringLiteral("Titel"));
  EXPECT_EQ(ProposedFileName(offer, 6, 0), QString());
  EXPECT_EQ(ProposedFileName(offer, FileNameKindOfArea(kPartEntities, 1), 0), QStringLiteral("Orte"));
  EXPECT_EQ(ProposedFileName(offer, FileNameKindOfArea(kPartEntities, 0), 0), QStringLiteral("Personen"));
  // AppendHitCount takes the selection from the offer itself, so 0 leads to hitCountAll, 40. The
  // question mark goes the way of the colon.
  offer.TLSelection = 0;
  EXPECT_EQ(AppendHitCount(offer, QStringLiteral("Suche?")), QStringLiteral("Suche(40)"));
  // A field that is empty or holds the proposal, with or without the current extension, is not an
  // own name. "Titel.txt" is one, because the extension in force is rtf.
  struct NameCase {
    const char* field;
    bool own;
  } names[] = {{"Titel.rtf", false}, {"Titel", false}, {"", false}, {"Titel 2.rtf", true}, {"Titel.txt", true}};
  for (const NameCase& c : names)
    EXPECT_EQ(IsOwnName(QString::fromUtf8(c.field), QStringLiteral("rtf"), QStringLiteral("Titel")), c.own) << c.field;
}

TEST(FileOptionsRules, WhatEachAreaShows) {
  COutputOptions offer;
  offer.TextSelection = 1;
  offer.TLSelection = 1;
  using S = AreaControls::Selection;
  // The first two rows differ in anyAttachments alone: with attachments the article hides the
  // visualisation controls, without them they are shown but disabled. Page break and contents go
  // with the hit messages and depend on the format: docx and rtf have them, txt has not.
  struct Case {
    DWORD area;
    bool fileDialog;
    int format;
    bool anyAttachments;
    bool visShown, visEnabled, pageBreak, contents;
    S selection;
  } cases[] = {
      {kPartMessage, true, kFormatRtf, true, false, false, false, false, S::Article},
      {kPartMessage, true, kFormatRtf, false, true, false, false, false, S::Article},
      {kPartTitleList, true, kFormatRtf, false, true, false, false, false, S::Titles},
      {kPartHitMessages, true, kFormatDocx, true, false, false, true, true, S::Titles},
      {kPartHitMessages, true, kFormatTxt, true, false, false, false, false, S::Titles},
      {kPartHitMessages, false, kFormatRtf, true, false, false, true, true, S::Titles},
      {kPartVisualisation, true, kFormatRtf, false, true, true, false, false, S::TitlesDisabled},
      {kPartEntities, true, kFormatRtf, false, false, false, false, false, S::TitlesDisabled},
  };
  for (const Case& c : cases) {
    const AreaControls got = ControlsFor(c.area, c.fileDialog, c.format, offer, c.anyAttachments, false);
    const std::string at = "area " + std::to_string(c.area) + " format " + std::to_string(c.format);
    EXPECT_EQ(got.visualisationShown, c.visShown) << at;
    EXPECT_EQ(got.visualisationEnabled, c.visEnabled) << at;
    EXPECT_EQ(got.pageBreakEnabled, c.pageBreak) << at;
    EXPECT_EQ(got.contentsEnabled, c.contents) << at;
    EXPECT_EQ(got.selection, c.selection) << at;
    EXPECT_FALSE(got.pinnedEnabled) << "the offer allows no pinned titles";
  }
  // The same arguments as the printing row of the table, where the page break is enabled: shown
  // and enabled are separate answers, and a control can be hidden while its enabled flag is set.
  EXPECT_FALSE(ControlsFor(kPartHitMessages, false, kFormatRtf, offer, true, false).pageBreakShown);
}

TEST(FileOptionsPane, ARequestTheOfferRefusesOpensOnTheTitles) {
  Pane p;
  p.offer.SPOption = kPartTitleList | kPartHitMessages;
  auto pane = p.Make(kPartVisualisation);
  EXPECT_EQ(pane->Area(), kPartTitleList);
  EXPECT_TRUE(pane->AreaRadio(kPartTitleList)->isChecked());
  EXPECT_FALSE(pane->AreaRadio(kPartMessage)->isEnabled());
  EXPECT_FALSE(pane->AreaRadio(kPartVisualisation)->isEnabled());
  EXPECT_FALSE(pane->AreaRadio(kPartEntities)->isEnabled());
  // The record names the area chosen, not the set offered: SPOption went in with two bits and
  // comes back with one.
  const COutputOptions chosen = pane->GetOutputOptions(false);
  EXPECT_EQ(chosen.parts, kPartTitleList) << "the run writes the one area";
  EXPECT_EQ(chosen.SPOption, kPartTitleList);
}

TEST(FileOptionsPane, TheChoicesOfAnAreaComeBackInTheRecord) {
  Pane p;
  p.offer.visTypes = {CString(u"Landschaft"), CString(u"Zeit")};
  // Sizes run parallel to visTypes: the first type has two, the second one. The record stores just
  // the width, so 1024 stands for 1024 x 576 and 640 for 640 x 480.
  p.offer.visSizes = {{{800, 450}, {1024, 576}}, {{640, 480}}};
  // The pane opens on the offer's pinned titles, which both kinds are among.
  p.offer.pictureKindsList.Append(Kind(u"JPG", 2048, 4, 3));
  p.offer.pictureKindsList.Append(Kind(u"PNG", 0, 1, 2));
  p.offer.pictureKindsList.Append(Kind(u"GIF", 0, 1, 1));
  p.offer.Hilight = 0; // the caller cannot mark search terms
  p.offer.ImageKinds = {CString(u"JPG")};
  auto pane = p.Make(kPartHitMessages);
  // The pane itself is not shown in this test, so isVisible() would be false for every child.
  // isVisibleTo() asks whether the control would appear once the pane does.
  EXPECT_FALSE(pane->Control(CFileOptionsDlg::IDC_HIGHLIGHT)->isVisibleTo(pane.get()));
  CCheckListCtrl* pictures = pane->AttachmentList(0);
  // Three kinds went in, but GIF has mark 1 and the pinned titles need bit 2, so JPG and PNG
  // remain. PNG's size of 0 makes its entry show the count.
  ASSERT_EQ(pictures->count(), 2);
  EXPECT_EQ(pictures->GetItemText(1), QStringLiteral("PNG (1 picture)"));
  EXPECT_TRUE(pictures->GetCheck(0)) << "the chosen kinds come checked";
  // The ticks are swapped against the offer, so a record that merely copied ImageKinds back would
  // still name JPG and fail below.
  pictures->SetCheck(0, false);
  pictures->SetCheck(1, true);
  auto* pinned = static_cast<QRadioButton*>(pane->Control(CFileOptionsDlg::IDC_PINNED_TITLES));
  EXPECT_TRUE(pinned->isEnabled());
  EXPECT_EQ(pinned->text(), zui::loadString(264));
  COutputOptions chosen = pane->GetOutputOptions(false);
  EXPECT_EQ(chosen.ImageKinds, (std::vector<CString>{CString(u"PNG")}));
  EXPECT_EQ(chosen.Hilight, 0u);

  pane->ChooseArea(kPartVisualisation);
  auto* type = static_cast<QComboBox*>(pane->Control(CFileOptionsDlg::IDC_VIS_TYPE));
  auto* size = static_cast<QComboBox*>(pane->Control(CFileOptionsDlg::IDC_VIS_SIZE));
  EXPECT_EQ(size->count(), 2);
  EXPECT_EQ(size->currentText(), QStringLiteral("1024 x 576")) << "the stored width 1024";
  type->setCurrentIndex(1);
  // Qt emits activated for a user's choice and not for setCurrentIndex, so the test sends it by
  // hand to have the sizes refilled for the new type.
  emit type->activated(1);
  ASSERT_EQ(size->count(), 1);
  chosen = pane->GetOutputOptions(false);
  EXPECT_EQ(chosen.SPOption, kPartVisualisation);
  EXPECT_EQ(chosen.VisType, CString(u"Zeit"));
  EXPECT_EQ(chosen.VisSize, 640u);
  EXPECT_FALSE(pane->AttachmentList(0)->isVisibleTo(pane.get())) << "the visualisation has no attachments";
}

// Printing in the "last used" state stores every confirmed choice; after
// "Save these settings as default" only a run with the check ticked again
// does; "Delete default" returns to the last used settings.
TEST(FileOptionsPane, StoredDefaultsFollowTheSaveStateAndCanBeDeleted) {
  Pane p;
  auto first = p.Make(kPartTitleList);
  auto* deleteButton = static_cast<QPushButton*>(first->Control(CFileOptionsDlg::IDC_DELETE_DEFAULT));
  EXPECT_FALSE(deleteButton->isEnabled()) << "nothing stored as default yet";
  first->ChooseArea(kPartHitMessages);
  // The argument true marks a confirmed run, which may write to the store. This is the first put:
  // the state is still "last used" (OptionSaveState 1), so no tick is needed.
  first->GetOutputOptions(true);
  ASSERT_TRUE(p.app.stored[1]);
  EXPECT_EQ(p.app.stored[1]->SPOption, kPartHitMessages) << "the print set, without a file dialog";
  EXPECT_EQ(p.app.puts[0], 0);

  auto second = p.Make(kPartTitleList);
  EXPECT_EQ(second->Area(), kPartTitleList) << "the caller's request wins over the stored area";
  // The tick turns this run into a saved default: the second put, and the stored state changes
  // from 1 to 0.
  static_cast<QCheckBox*>(second->Control(CFileOptionsDlg::IDC_SAVE_DEFAULT))->setChecked(true);
  second->GetOutputOptions(true);
  EXPECT_EQ(p.app.puts[1], 2);
  EXPECT_EQ(p.app.stored[1]->OptionSaveState, 0u);

  // This pane starts from state 0 with the box unticked, so its confirmed run leaves the put count
  // at 2. The stored state is also what enables the delete button.
  auto third = p.Make(kPartMessage);
  third->GetOutputOptions(true);
  EXPECT_EQ(p.app.puts[1], 2) << "defaults saved once are not overwritten unasked";
  auto* thirdDelete = static_cast<QPushButton*>(third->Control(CFileOptionsDlg::IDC_DELETE_DEFAULT));
  ASSERT_TRUE(thirdDelete->isEnabled());
  // Deleting empties the store and puts this open pane back to state 1 as well, so its next
  // confirmed run writes again without a tick and makes the third put.
  thirdDelete->click();
  EXPECT_EQ(p.app.deletes[1], 1);
  EXPECT_EQ(p.told, QStringList{zui::loadString(815)});
  EXPECT_FALSE(thirdDelete->isEnabled());
  EXPECT_EQ(third->GetOutputOptions(true).OptionSaveState, 1u);
  EXPECT_EQ(p.app.puts[1], 3) << "the last used settings are kept again";
}

} // namespace

namespace {

// The hit list's side of the story variants: gatherings are held until the
// test runs them, as a worker would, in any order.
struct FakeVariants : CStoryVariants {
  explicit FakeVariants(int selection, std::size_t count) : selection(selection), count(count) {}
  std::size_t Count() const override { return count; }
  // Remembers which titles were asked for, so a test can tell whose answer the pane has taken.
  int selection;
  std::size_t count;
};

class FakeControl : public QWidget, public IStoryVariantControl {
 public:
  // The parent deletes this widget, while the source keeps a bare pointer to it. Read
  // source->control only as long as the pane lives.
  explicit FakeControl(std::shared_ptr<CStoryVariants> v, QWidget* parent) : QWidget(parent), variants(std::move(v)) {}
  QWidget* Widget() override { return this; }
  void SetVariants(std::shared_ptr<CStoryVariants> v) override { variants = std::move(v); }
  // With two items mode 2 no longer exists, so a control standing on it falls to -1, no choice;
  // modes 0 and 1 are kept.
  void SetModeItems(bool only) override {
    twoOnly = only;
    if (only && mode == 2) mode = -1;
  }
  int GetModeIndex() const override { return mode; }
  // No choice, or mode 2 while just two items are offered, falls back on the stored mode.
  // Switching from the detailed choice to all titles thus goes from 2 to -1 and ends at 1.
  void SelectMode(int index) override { mode = index < 0 || (twoOnly && index == 2) ? storedMode : index; }
  void EnableControls(bool on) override { enabled = on; }
  void SaveSelection() override { ++saves; }
  std::shared_ptr<CStoryVariants> variants;
  bool twoOnly = false, enabled = false;
  int mode = -1, storedMode = 1, saves = 0;
};

class FakeSource : public IStoryVariantSource {
 public:
  // The count is read now and captured by value, so the returned function does not touch the
  // source and can run on another thread. Later changes to pinned or selected do not reach a
  // gathering already asked for.
  Gathering Gatherer(int selection) override {
    asked.push_back(selection);
    const std::size_t count = selection == 2 ? pinned : selected;
    return [selection, count] { return std::make_shared<FakeVariants>(selection, count); };
  }
  bool RunOnWorker(std::function<void()> work) override {
    queued.push_back(std::move(work));
    return true;
  }
  IStoryVariantControl* CreateControl(std::shared_ptr<CStoryVariants> v, QWidget* parent) override {
    ++created;
    control = new FakeControl(std::move(v), parent);
    return control;
  }
  // The work posts its answer to the pane as a message, so events are processed before returning;
  // without that the pane would not have seen it yet. Work stays in the queue after its run, which
  // keeps the indexes fixed and lets a test answer in any order.
  void Run(std::size_t index) {
    queued.at(index)();
    QCoreApplication::processEvents();
  }
  std::vector<int> asked;
  std::vector<std::function<void()>> queued;
  FakeControl* control = nullptr;
  std::size_t selected = 3, pinned = 1;
  int created = 0;
};

// The cast holds for variants that came from a FakeSource, and the pointer is not checked: call
// this after an answer has been accepted.
int VariantSelection(const CFileOptionsDlg& pane) {
  return static_cast<const FakeVariants&>(*pane.StoryVariants()).selection;
}

TEST(FileOptionsPane, StoryVariantsAreGatheredOnAWorkerAndOnlyTheLatestCounts) {
  Pane p;
  auto pane = p.Make(kPartTitleList);
  auto source = std::make_shared<FakeSource>();
  pane->SetStoryVariantSource(source);
  ASSERT_EQ(source->asked, std::vector<int>{2}) << "the pinned titles of the offer are asked at once";
  EXPECT_EQ(pane->VariantControl(), nullptr) << "nothing is built before the worker answers";

  // Selected titles are chosen before the pinned ones' answer arrives: that answer is stale.
  auto* selected = qobject_cast<QRadioButton*>(pane->Control(CFileOptionsDlg::IDC_SELECTED_TITLES));
  selected->click();
  ASSERT_EQ(source->asked, (std::vector<int>{2, 1}));
  // Work 0 answers for the pinned titles, but the latest request is the one for the selected
  // titles, so the pane must ignore it. Had it been taken, a control would exist, since the source
  // reports one pinned variant.
  source->Run(0);
  EXPECT_EQ(pane->VariantControl(), nullptr);
  EXPECT_EQ(pane->StoryVariants(), nullptr);
  source->Run(1);
  ASSERT_NE(source->control, nullptr);
  EXPECT_EQ(pane->VariantControl(), source->control);
  EXPECT_EQ(VariantSelection(*pane), 1);
  EXPECT_FALSE(source->control->twoOnly) << "selected titles offer the detailed choice";
  EXPECT_TRUE(source->control->enabled);
  EXPECT_EQ(source->control->mode, 1) << "without an earlier choice the stored mode";

  // The detailed choice survives a new gathering; all titles drop it for the stored mode.
  source->control->mode = 2;
  qobject_cast<QRadioButton*>(pane->Control(CFileOptionsDlg::IDC_PINNED_TITLES))->click();
  // The third gathering: asked now reads 2, 1, 2. A new answer replaces the control's variants and
  // leaves its mode alone.
  source->Run(2);
  EXPECT_EQ(source->created, 1) << "the control is built once and takes the new list";
  EXPECT_EQ(VariantSelection(*pane), 2);
  EXPECT_EQ(source->control->mode, 2);
  qobject_cast<QRadioButton*>(pane->Control(CFileOptionsDlg::IDC_ALL_TITLES))->click();
  EXPECT_EQ(source->asked.size(), 3u) << "all titles need no gathering";
  EXPECT_TRUE(source->control->twoOnly);
  EXPECT_EQ(source->control->mode, 1);

  pane->ChooseArea(kPartVisualisation);
  EXPECT_FALSE(source->control->enabled) << "only a titles area writes the chosen variants";
  // The choice is saved once although the control is disabled here and the argument false keeps
  // the settings from being stored.
  pane->GetOutputOptions(false);
  EXPECT_EQ(source->control->saves, 1);
}

TEST(FileOptionsPane, NoControlForHitsWithoutVariantsOrAFailedGathering) {
  Pane p;
  auto pane = p.Make(kPartTitleList);
  auto source = std::make_shared<FakeSource>();
  // The gathering succeeds but its Count() is 0, which is treated like having no variants at all.
  source->pinned = 0;
  pane->SetStoryVariantSource(source);
  source->Run(0);
  EXPECT_EQ(pane->VariantControl(), nullptr);

  // A gathering that throws on the worker still answers, with nothing.
  struct Throwing : FakeSource {
    Gathering Gatherer(int) override {
      return []() -> std::shared_ptr<CStoryVariants> { throw std::runtime_error("server gone"); };
    }
  };
  auto throwing = std::make_shared<Throwing>();
  pane->SetStoryVariantSource(throwing);
  // The exception has to be caught inside the queued work; otherwise it would leave this call and
  // fail the test. On a real thread it would end the program.
  throwing->Run(0);
  EXPECT_EQ(pane->VariantControl(), nullptr);
  EXPECT_EQ(zui::pendingAppMessages(zui::windowId(pane.get())), 0u);
}
// The attachment kinds read by the view's source, held until the test runs them.
class FakeKindSource : public IAttachmentKindSource {
 public:
  Gathering Gatherer() override {
    // The pointer is taken when the pane asks, so kinds must be set before the source is handed
    // over. Left unset, the gathering throws, which is how a failed reading is played. A
    // successful one answers with a copy of the record.
    auto read = kinds;
    return [read] {
      if (!read) throw std::runtime_error("server gone");
      return std::make_shared<COutputOptions>(*read);
    };
  }
  bool RunOnWorker(std::function<void()> work) override {
    queued.push_back(std::move(work));
    return true;
  }
  void Run(std::size_t index) {
    queued.at(index)();
    QCoreApplication::processEvents();
  }
  std::shared_ptr<COutputOptions> kinds;
  std::vector<std::function<void()>> queued;
};

QStringList Entries(CCheckListCtrl* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

TEST(FileOptionsPane, AttachmentListsFillWhenTheReadKindsArrive) {
  Pane p;
  auto pane = p.Make(kPartHitMessages); // the pinned hits' articles
  auto* pictures = pane->AttachmentList(0);
  auto* audio = pane->AttachmentList(1);
  EXPECT_TRUE(audio->isHidden()) << "no kinds known yet: the lists are hidden";

  auto read = std::make_shared<COutputOptions>();
  // JPG belongs to the selected hits (1) and MP3 to the pinned ones (2), so each selection shows a
  // different list. TIF is in the article's own catalogue and has no marks, which that area does
  // not look at.
  read->pictureKindsList.Append(Kind(u"JPG", 1030000, 2, 1));
  read->audioKindsList.Append(Kind(u"MP3", -1, 3, 2, 175));
  read->pictureKindsMessage.Append(Kind(u"TIF", 600, 1));
  auto stale = std::make_shared<FakeKindSource>();
  stale->kinds = std::make_shared<COutputOptions>();
  // Mark 2 matters: WAV would appear under the pinned titles if the stale answer were accepted, so
  // the hidden list below proves that it was dropped.
  stale->kinds->audioKindsList.Append(Kind(u"WAV", 1, 1, 2));
  pane->SetAttachmentKindSource(stale);
  auto source = std::make_shared<FakeKindSource>();
  source->kinds = read;
  pane->SetAttachmentKindSource(source);
  stale->Run(0);
  EXPECT_TRUE(audio->isHidden()) << "an answer of an earlier source is stale";

  source->Run(0);
  EXPECT_EQ(Entries(audio), QStringList{u"MP3"_qs + CountText(3, zui::loadString(175), false)}) << "no size: the count";
  EXPECT_FALSE(audio->isHidden());
  EXPECT_TRUE(pictures->isHidden()) << "the picture kind is met only among the selected hits";

  // A tick survives the selection's change, and each selection lists its own kinds.
  qobject_cast<QRadioButton*>(pane->Control(CFileOptionsDlg::IDC_SELECTED_TITLES))->click();
  ASSERT_EQ(Entries(pictures), QStringList{u"JPG (1.006 KB)"_qs});
  EXPECT_TRUE(audio->isHidden());
  pictures->SetCheck(0, true);
  qobject_cast<QRadioButton*>(pane->Control(CFileOptionsDlg::IDC_ALL_TITLES))->click();
  ASSERT_EQ(Entries(pictures), QStringList{u"JPG (1.006 KB)"_qs});
  EXPECT_TRUE(pictures->GetCheck(0));
  EXPECT_FALSE(audio->isHidden());
  pane->ChooseArea(kPartMessage);
  EXPECT_EQ(Entries(pictures), QStringList{u"TIF (1 KB)"_qs}) << "the article lists its own kinds";
  EXPECT_TRUE(audio->isHidden());
  // The tick on JPG was made under the selected titles, and the article lists just TIF. Ticks are
  // kept by kind and not by list entry, so the record still names JPG.
  const COutputOptions chosen = pane->GetOutputOptions(false);
  EXPECT_NE(std::find(chosen.ImageKinds.begin(), chosen.ImageKinds.end(), CString(u"JPG")), chosen.ImageKinds.end());

  // A reading that fails lists what was known before.
  auto failing = std::make_shared<FakeKindSource>();
  // No kinds are set, so this gathering throws. The lists filled by the earlier source have to
  // survive it.
  pane->SetAttachmentKindSource(failing);
  failing->Run(0);
  EXPECT_EQ(Entries(pictures), QStringList{u"TIF (1 KB)"_qs});
}

// The gathering on a thread of its own: the answer reaches the pane through
// its window id, also when the pane is closed before the answer arrives.
class ThreadSource : public FakeSource {
 public:
  // Destroying a std::thread that is still joinable ends the program, so the threads are joined
  // before the vector goes.
  ~ThreadSource() override { Join(); }
  bool RunOnWorker(std::function<void()> work) override {
    threads.emplace_back(std::move(work));
    return true;
  }
  // Can be called more than once: a joined thread is no longer joinable and is skipped. The last
  // test joins by hand and the destructor then does so again.
  void Join() {
    for (std::thread& thread : threads)
      if (thread.joinable()) thread.join();
  }
  std::vector<std::thread> threads;
};

TEST(FileOptionsPane, AGatheringOnAnotherThreadIsPostedBackToThePane) {
  Pane p;
  auto source = std::make_shared<ThreadSource>();
  {
    auto pane = p.Make(kPartTitleList);
    pane->SetStoryVariantSource(source);
    // The answer comes from the other thread as a message to this one, so the event loop must run
    // until the control is there.
    EXPECT_TRUE(zuitest::pumpUntil([&] { return pane->VariantControl() != nullptr; }));
    EXPECT_EQ(VariantSelection(*pane), 2);
  }
  auto gone = p.Make(kPartTitleList);
  gone->SetStoryVariantSource(source);
  // The id is read while the pane exists, since afterwards there is no widget left to ask.
  const HWND id = zui::windowId(gone.get());
  gone.reset();
  // Joining first makes sure the work has finished, with its attempt to answer; checked earlier,
  // the count could be 0 simply because the thread was still running.
  source->Join();
  EXPECT_EQ(zui::pendingAppMessages(id), 0u) << "an answer for a closed pane is dropped";
  zuitest::pump();
}

} // namespace
