// The drag-and-drop user options: the choice word each form makes of its
// radios, which groups the popup shows per mode, the full-picture fallback,
// when a drop asks, and the three-state show box of the embedded form; the
// drop-file name dialog beside them.
#include "DragDrop/DlgDDUserOptions.h"
#include "DragDropFakes.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>

namespace {

// Checks the rules as free functions first, then the dialogs built on them. The choice word holds
// one hex digit each for text, picture and graphic, from the top. Text radio 0 is digit 2 and
// radio 1 is digit 1; size radio n is the digit 1 << n. The dialog tests follow one order: set
// choice, mode, variants or available formats, call Prepare, then operate the radios and read the
// result, after accept where variants or a file name are collected.
TEST(DDUserOptionsRules, ChoiceWordOfTheRadios) {
  struct Case {
    DDUserRadios radios;
    // The word the form starts from; it supplies each field that the popup's mode does not offer.
    DWORD base;
    int mode;
    bool popup;
    DWORD word;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, dd::kModeItems, false, 0x21100000},          // embedded: all three fields
      {{1, 0, 0}, 0, dd::kModeItems, false, 0x11100000},
      {{1, 2, 3}, 0x21100000, dd::kModeHitList, true, 0x11100000}, // mode 1: only the text field
      {{0, 1, 3}, 0x11400005, dd::kModePicture, true, 0x12400005}, // mode 2: pictures; low bits stay
      {{0, 1, 3}, 0x11400005, dd::kModeGraphic, true, 0x11800005}, // mode 3: graphics
      {{1, 2, 1}, 0x21100000, dd::kModeItems, true, 0x24200000},   // mode 4: both sizes, text stays
  };
  // Fourth row traced: base 0x11400005 in picture mode with picture radio 1 replaces the second
  // digit by 1 << 1 = 2, giving 0x12400005. Text radio 0 and graphic radio 3 are ignored because
  // the popup does not offer them in that mode.
  for (const Case& c : cases)
    EXPECT_EQ(ChoiceOfRadios(c.radios, c.base, c.mode, c.popup), c.word) << std::hex << c.word;
}

TEST(DDUserOptionsRules, RadiosOfAChoiceFallBackToTheSnapshotInThePopupOnly) {
  DDUserRadios radios;
  // Picture and graphic digits are both 4, which is radio 2. With the first flag set, both drop to
  // radio 1.
  ApplyChoiceToRadios(0x14400000, true, false, radios);
  EXPECT_EQ(radios.text, 1);
  EXPECT_EQ(radios.picture, 1) << "no full picture: the snapshot";
  EXPECT_EQ(radios.graphic, 1);
  // With the first flag clear nothing is lowered: picture digit 4 stays radio 2 and graphic digit
  // 8 is radio 3.
  ApplyChoiceToRadios(0x24800000, false, false, radios);
  EXPECT_EQ(radios.text, 0);
  EXPECT_EQ(radios.picture, 2);
  EXPECT_EQ(radios.graphic, 3);
  // Starts at 1 rather than 0, so that a radio reset to its default would show up as a change.
  DDUserRadios untouched{1, 1, 1};
  ApplyChoiceToRadios(0x00000005, true, true, untouched); // names no field
  EXPECT_EQ(untouched.text, 1);
  EXPECT_EQ(untouched.picture, 1);
}

TEST(DDUserOptionsRules, WhenADropAsks) {
  const DDShowOptions all;
  DDShowOptions noPictures;
  noPictures.picture = noPictures.graphic = false;
  DDShowOptions off;
  off.dialog = false;
  const std::set<QString> picture{u"BILD"_qs}, video{u"VIDEO"_qs};
  // The hit list asks even with the picture and graphic options off and no object types given; the
  // dialog switch in the next check is what silences it.
  EXPECT_TRUE(UserOptionsAsked(dd::kModeHitList, noPictures, {}));
  EXPECT_FALSE(UserOptionsAsked(dd::kModeHitList, off, {}));
  EXPECT_TRUE(UserOptionsAsked(dd::kModeItems, all, picture));
  EXPECT_FALSE(UserOptionsAsked(dd::kModeItems, all, video)) << "only pictures and graphics are sized";
  EXPECT_FALSE(UserOptionsAsked(dd::kModeItems, noPictures, picture));
  EXPECT_FALSE(UserOptionsAsked(dd::kModeNone, all, picture));
  // The vectors are compared element by element, so the order, graphic before picture, is part of
  // what is checked.
  EXPECT_EQ(ShowOptionsTurnedOff(dd::kModeItems), (std::vector<int>{dd::kOptionShowGraphic, dd::kOptionShowPicture}));
  EXPECT_EQ(ShowStateOf(0, 0, 0), 0);
  EXPECT_EQ(ShowStateOf(1, 1, 1), 1);
  EXPECT_EQ(ShowStateOf(1, 0, 1), -1);
}

TEST(DlgDDUserOptions, PopupShowsTheGroupsOfItsModeAndKeepsAnUnchangedChoice) {
  CDlgDDUserOptions dialog;
  dialog.SetChoice(dd::kDefaultUserOptions);
  dialog.SetMode(dd::kModeItems);
  dialog.Prepare();
  // isHidden tells whether the group itself was hidden. isVisible would be false for every group
  // here, as the dialog is never shown.
  EXPECT_TRUE(dialog.TextGroup()->isHidden());
  EXPECT_FALSE(dialog.PictureGroup()->isHidden());
  EXPECT_FALSE(dialog.GraphicGroup()->isHidden());
  EXPECT_EQ(dialog.Radios(1)->checkedId(), 0);
  EXPECT_EQ(dialog.Radios(2)->checkedId(), 0);
  EXPECT_EQ(dialog.GetChoice(), dd::kDefaultUserOptions);

  CDlgDDUserOptions list;
  list.SetChoice(dd::kDefaultUserOptions);
  list.SetMode(dd::kModeHitList);
  list.Prepare();
  EXPECT_FALSE(list.TextGroup()->isHidden());
  EXPECT_TRUE(list.PictureGroup()->isHidden());
  list.Radios(0)->button(1)->click();
  // Text radio 1 makes the top digit 1, while the hidden picture and graphic groups keep the
  // digits 1 and 1 of the default choice.
  EXPECT_EQ(list.GetChoice(), 0x11100000u);
}

// The text group asks "Treffer" with "Volltext" or the title list, in the
// user's language; the English words stay those of the panes' titles.
TEST(DlgDDUserOptions, TheTextGroupOffersTheHitsAsFullTextOrTitleList) {
  struct Case {
    zui::Language language;
    const char16_t *group, *fullText, *titleList;
  } cases[] = {
      {zui::Language::German, u"Treffer", u"Volltext", u"&Titelliste"},
      {zui::Language::English, u"Articles", u"Article view", u"&List of titles"},
  };
  for (const Case& c : cases) {
    // Set before the dialog is built, and each language gets a fresh dialog. The expected texts
    // include the ampersand, which Qt keeps in a button's text as the mnemonic mark.
    zui::setLanguage(c.language);
    CDlgDDUserOptions dialog;
    dialog.SetMode(dd::kModeHitList);
    dialog.Prepare();
    EXPECT_EQ(dialog.TextGroup()->title().toStdU16String(), c.group);
    EXPECT_EQ(dialog.Radios(0)->button(0)->text().toStdU16String(), c.fullText);
    EXPECT_EQ(dialog.Radios(0)->button(1)->text().toStdU16String(), c.titleList);
  }
  // The language is a global setting that outlives this test, so it is put back for the tests that
  // run after it.
  zui::setLanguage(zui::Language::German);
}

// A stand-in for the dragging window's variant table: every entry takes "V"
// plus its place.
class CFakeVariantSelector : public IDDVariantSelector {
 public:
  // The parent owns the widget through Qt's object tree; the selector just keeps a plain pointer
  // and must not be used once the parent is gone.
  explicit CFakeVariantSelector(QWidget* parent) : m_widget(new QWidget(parent)) {}
  QWidget* Widget() override { return m_widget; }
  void EnableControls(bool enable) override { m_widget->setEnabled(enable); }
  // Fills the second half of each pair in place and leaves the hits alone, so two pairs come back
  // with V0 and V1.
  void CollectSelection(DDVariantList& list) override {
    for (std::size_t i = 0; i < list.size(); ++i) list[i].second = u"V%1"_qs.arg(i);
  }
  QWidget* m_widget;
};

// Counts how often a selector is requested and for how many pairs, which lets a test tell "never
// asked" from "asked and got nothing".
class CVariantProvider : public ddtest::CFakeProvider {
 public:
  std::unique_ptr<IDDVariantSelector> CreateVariantSelector(const DDVariantList& list, QWidget* parent) override {
    ++made;
    madeFor = list.size();
    return std::make_unique<CFakeVariantSelector>(parent);
  }
  int made = 0;
  std::size_t madeFor = 0;
};

// Two or more variant pairs add the dragging window's choice to the popup:
// the full text enables it, the title list disables it and delivers no
// variants; one pair offers no choice.
TEST(DlgDDUserOptions, TwoVariantPairsAddTheVariantChoiceThatFollowsTheTextRadios) {
  CVariantProvider provider;
  const DDVariantList pairs{{ddtest::CFakeHit::Make(u"A"_qs), QString()}, {ddtest::CFakeHit::Make(u"B"_qs), QString()}};

  CDlgDDUserOptions single;
  single.SetChoice(dd::kDefaultUserOptions);
  single.SetVariants({pairs[0]}, &provider);
  single.Prepare();
  EXPECT_EQ(provider.made, 0);
  EXPECT_EQ(single.VariantSelector(), nullptr);

  // A popup without variants gives the base size; the table must add more than 100 pixels in both
  // directions to the one below.
  CDlgDDUserOptions plain;
  plain.SetChoice(dd::kDefaultUserOptions);
  plain.Prepare();

  CDlgDDUserOptions dialog;
  dialog.SetChoice(dd::kDefaultUserOptions);
  dialog.SetVariants(pairs, &provider);
  dialog.Prepare();
  ASSERT_NE(dialog.VariantSelector(), nullptr);
  EXPECT_EQ(provider.madeFor, 2u);
  QWidget* table = dialog.VariantSelector()->Widget();
  EXPECT_EQ(table->parentWidget(), &dialog);
  EXPECT_TRUE(table->isEnabled());
  EXPECT_GT(dialog.width(), plain.sizeHint().width() + 100);
  EXPECT_GT(dialog.height(), plain.sizeHint().height() + 100);
  // The text radios side by side.
  dialog.show(); // the geometry of a shown dialog
  // The second radio starts right of the first one's edge and above its bottom, so the two share a
  // row instead of being stacked.
  EXPECT_GT(dialog.Radios(0)->button(1)->x(), dialog.Radios(0)->button(0)->geometry().right());
  EXPECT_LT(dialog.Radios(0)->button(1)->y(), dialog.Radios(0)->button(0)->geometry().bottom());

  dialog.Radios(0)->button(1)->click();
  EXPECT_FALSE(table->isEnabled());
  dialog.Radios(0)->button(0)->click();
  EXPECT_TRUE(table->isEnabled());
  // The variants are read after accept, when the selector's entries have reached the dialog's own
  // list.
  dialog.accept();
  EXPECT_EQ(dialog.Variants()[0].second, u"V0"_qs);
  EXPECT_EQ(dialog.Variants()[1].second, u"V1"_qs);

  CDlgDDUserOptions list;
  // The stored choice alone, without a click, must already disable the table when the popup is
  // prepared.
  list.SetChoice(0x11100000); // the title list
  list.SetVariants(pairs, &provider);
  list.Prepare();
  ASSERT_NE(list.VariantSelector(), nullptr);
  EXPECT_FALSE(list.VariantSelector()->Widget()->isEnabled());
  list.accept();
  // Empty although two pairs went in: with the title list chosen, accept delivers no variants at
  // all.
  EXPECT_TRUE(list.Variants().empty());
  EXPECT_EQ(list.GetChoice(), 0x11100000u);
}

TEST(DlgDDUserOptions, PopupGreysSizesTheHitLacksAndSaysSo) {
  CDlgDDUserOptions dialog;
  // Picture digit 4 asks for radio 2, a size that the formats set below do not include.
  dialog.SetChoice(0x24000000);
  dialog.SetMode(dd::kModePicture);
  dialog.SetAvailable(dd::kThumbnail | dd::kSnapshot | 0x3);
  dialog.Prepare();
  EXPECT_FALSE(dialog.Hint()->isHidden());
  EXPECT_EQ(dialog.Radios(1)->checkedId(), 1) << "the snapshot stands in for the full picture";
  EXPECT_FALSE(dialog.Radios(1)->button(2)->isEnabled());
  EXPECT_TRUE(dialog.Radios(1)->button(0)->isEnabled());
}

TEST(DlgDDUserOptions, EmbeddedFormComposesTheWholeWordAndClicksLeaveTheMixedState) {
  CDlgDDUserOptions page;
  page.SetPopup(false);
  // A word of 0 names no field, so the radios stay at their first buttons and the composed word
  // becomes 0x21100000.
  page.SetChoice(0);
  page.Prepare();
  EXPECT_TRUE(page.AlwaysUse()->isHidden());
  EXPECT_FALSE(page.ShowBox()->isHidden());
  EXPECT_FALSE(page.TextGroup()->isHidden());
  EXPECT_FALSE(page.GraphicGroup()->isHidden());
  EXPECT_EQ(page.GetChoice(), 0x21100000u);
  page.SetChoice(0x22400000);
  // The form is already prepared, so the new word is applied to the radios explicitly before they
  // are read.
  page.ApplyChoice();
  EXPECT_EQ(page.Radios(2)->checkedId(), 2) << "the page keeps the full picture";
  // Values other than 0 and 1 stand for the mixed state, which reads back as -1.
  page.SetShowState(5);
  EXPECT_EQ(page.GetShowState(), -1);
  page.ShowBox()->click();
  EXPECT_EQ(page.GetShowState(), 1);
  page.ShowBox()->click();
  EXPECT_EQ(page.GetShowState(), 0);
  // From the unchecked state, a plain three-state Qt check box would go to partially checked on
  // this click; the form has to skip that step.
  page.ShowBox()->click();
  EXPECT_EQ(page.GetShowState(), 1) << "a click never gives the mixed state";
}

} // namespace

#include "DragDrop/DlgDDFileDrop.h"

#include <QLineEdit>

namespace {

TEST(DlgDDFileDrop, TheStemIsSelectedAndOkTakesTheEditedName) {
  CDlgDDFileDrop dialog;
  dialog.SetFileName(u"Bericht.txt"_qs);
  // Seven characters cover "Bericht" and stop before the dot, so typing replaces the stem and
  // leaves the extension.
  dialog.SetSelectionLength(7);
  EXPECT_EQ(dialog.Edit()->selectedText(), u"Bericht"_qs);
  // insert replaces the selected text, as typing would: "Bericht.txt" becomes "Notiz.txt".
  dialog.Edit()->insert(u"Notiz"_qs);
  dialog.accept();
  EXPECT_EQ(dialog.GetFileName(), u"Notiz.txt"_qs);
}

} // namespace
