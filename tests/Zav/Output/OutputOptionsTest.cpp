// The output options: construction, copies that leave their templates
// behind, the catalogue of attachment kinds, restricting a choice to an
// offer, file names per area, and the header and footer lines.
#include "Output/OutputOptions.h"
#include "OutputTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(OutputOptionsTest, ConstructionCopiesAndTemplates) {
  COutputOptions options;
  EXPECT_EQ(options.SPOption, 2u);
  EXPECT_EQ(options.TLSelection, 1u);
  EXPECT_EQ(options.Inhaltsverzeichnis, 1u);
  EXPECT_EQ(options.AttTitleLength, 30);
  EXPECT_EQ(options.Margins, zui::Rect(1000, 1000, 1000, 1000));
  for (const COutputFileField& field : options.FileFields) EXPECT_FALSE(field.selected);
  options.headerTemplate.value = u"Kopf";
  options.footerTemplate.value = u"Fuß";
  options.userName = u"anna";
  // Copy construction leaves the copy's templates empty, while the other fields are taken over.
  const COutputOptions copy(options);
  EXPECT_TRUE(copy.headerTemplate.value.IsEmpty());
  EXPECT_TRUE(copy.footerTemplate.value.IsEmpty());
  EXPECT_EQ(copy.userName, u"anna");
  COutputOptions assigned;
  assigned.headerTemplate.value = u"eigen";
  // Assignment differs from the copy constructor: the target's templates are neither overwritten
  // nor emptied.
  assigned = options;
  EXPECT_EQ(assigned.headerTemplate.value, u"eigen") << "an assigned record keeps its own";
}

TEST(OutputOptionsTest, CatalogueMergesSizesAndPrintRunsRecordPicturesOnly) {
  COutputOptions options;
  options.parts = kPartMessage;
  options.AddPictureAttachment(u"VOLLB", 300, u"K1");
  // The same kind with the same size only raises the count; the size stays at 300.
  options.AddPictureAttachment(u"VOLLB", 300, u"K1");
  auto entry = options.GetPictureKinds()->Find(u"VOLLB");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->count, 2);
  EXPECT_EQ(entry->size, 300);
  EXPECT_EQ(entry->nameId, 141);
  // A different size turns the entry's size into -1, meaning mixed. The later 300 does not bring
  // the old value back. The entry found earlier shows the change because it is shared, not copied.
  options.AddPictureAttachment(u"VOLLB", 250, u"K2");
  options.AddPictureAttachment(u"VOLLB", 300, u"K2");
  EXPECT_EQ(entry->size, -1);
  // Hit keys are kept once each: four calls with K1, K1, K2, K2 leave two.
  EXPECT_EQ(options.hitsWithPictures.size(), 2u);
  const COutputOptions copy(options);
  EXPECT_EQ(copy.pictureKindsMessage.Find(u"VOLLB"), entry) << "copies share the entries";

  // In a print run audio kinds stay out of the catalogue; their names are merely noted in
  // kindsSeen, without repeats.
  COutputOptions print;
  print.printRun = 1;
  print.parts = kPartHitMessages;
  print.AddAudioAttachment(u"ALOW", 10);
  print.AddAudioAttachment(u"ALOW", 10);
  EXPECT_TRUE(print.GetAudioKinds()->IsEmpty());
  EXPECT_EQ(print.kindsSeen, std::vector<CString>{u"ALOW"});

  // The title list has no picture catalogue, so GetPictureKinds returns null and callers must
  // check for it. The hit's key is noted all the same.
  COutputOptions nowhere;
  nowhere.parts = kPartTitleList;
  nowhere.AddPictureAttachment(u"RMINP", 1, u"K");
  EXPECT_EQ(nowhere.GetPictureKinds(), nullptr);
  EXPECT_EQ(nowhere.hitsWithPictures.count(u"K"), 1u);
}

TEST(OutputOptionsTest, CollectingAHitsKindsAndRestrictingTheChoice) {
  COutputHitRecord hit;
  hit.key = u"K";
  // Formats are separated by a bar, and the empty one between two bars is skipped. The attachment
  // without a kind is dropped altogether, so RMINP, SNAPS, PDF and ALOW remain.
  hit.attachments = {std::make_shared<outtest::FakeAttachment>(u"BILD", u"RMINP||SNAPS"),
                     std::make_shared<outtest::FakeAttachment>(u"pdf", u"PDF|RMINP"),
                     std::make_shared<outtest::FakeAttachment>(u"AUDIO", u"ALOW"),
                     std::make_shared<outtest::FakeAttachment>(u"", u"X")};
  COutputOptions offer;
  offer.parts = kPartMessage;
  offer.Hilight = 1;
  offer.CollectHitKinds(hit);
  EXPECT_EQ(offer.formats.size(), 4);
  EXPECT_EQ(offer.pictureKindsMessage.Entries().size(), 2u);
  // The format decides the catalogue, not the attachment's kind: the RMINP of the pdf attachment
  // counts as a picture too, which makes two.
  EXPECT_EQ(offer.pictureKindsMessage.Find(u"RMINP")->count, 2);
  EXPECT_EQ(offer.otherKindsMessage.Find(u"PDF")->label, u"pdf");
  EXPECT_TRUE(offer.audioKindsMessage.Find(u"ALOW"));

  COutputOptions choice;
  choice.ImageKinds = {u"RMINP", u"VOLLB"};
  choice.AudioKinds = {u"AHIGH"};
  choice.Hilight = 1;
  choice.Bold = 1;
  // RestrictTo keeps what both sides have. VOLLB and AHIGH are not on offer and go, Hilight is set
  // on both sides and stays, Bold falls to 0. The parts are taken over from the offer.
  choice.RestrictTo(offer);
  EXPECT_EQ(choice.ImageKinds, std::vector<CString>{u"RMINP"});
  EXPECT_TRUE(choice.AudioKinds.empty());
  EXPECT_EQ(choice.Hilight, 1u);
  EXPECT_EQ(choice.Bold, 0u);
  EXPECT_EQ(choice.parts, kPartMessage);
}

TEST(OutputOptionsTest, FileNamesPerArea) {
  COutputOptions options;
  // Characters not allowed in file names are removed, not replaced: the colon and the question
  // mark vanish and the blank stays.
  options.SetFileName(3, u"Karte: Wien?");
  EXPECT_EQ(options.GetFileName(3), u"Karte Wien");
  EXPECT_EQ(options.GetTargetFileName(), u"Karte Wien");
  // Reading accepts one index more than writing: 6 throws when set but reads as empty, and 7
  // throws when read too.
  EXPECT_THROW(options.SetFileName(6, u"x"), std::invalid_argument);
  EXPECT_THROW(options.GetFileName(7), std::invalid_argument);
  EXPECT_TRUE(options.GetFileName(6).IsEmpty());
  // The map leads from an area's name to the index of its file name. For area 16 the name Orte
  // finds index 4, and a name missing from the map gives an empty result. Area 8 gets the name at
  // index 3 whatever the text passed.
  options.areaNameIndexes = {{u"Orte", 4}};
  options.SetFileName(4, u"Orte");
  EXPECT_EQ(options.GetFileNameForArea(8, u"unbekannt", CString()), u"Karte Wien");
  EXPECT_EQ(options.GetFileNameForArea(16, CString(), u"Orte"), u"Orte");
  EXPECT_TRUE(options.GetFileNameForArea(16, CString(), u"Personen").IsEmpty());
}

TEST(OutputOptionsTest, HeaderAndFooterLines) {
  COutputOptions options;
  options.searchTitle = u"Wahlen";
  options.userName = u"anna";
  // The mark &b separates the fields. None fills the left field only, one fills left and right,
  // two or more fill all three, and from the third on each mark becomes a blank: "c&bd" gives "c
  // d".
  struct Case {
    const char16_t* pattern;
    HeaderFooterTexts expected;
  } cases[] = {
      {u"&s&bSeite &p von &P", {u"Wahlen", u"mitte", u"Seite 2 von 5"}},
      {u"a&bb&bc&bd", {u"a", u"b", u"c d"}},
      {u"&bRechts", {u"", u"mitte", u"Rechts"}},
      {u"nur &u", {u"nur anna", u"mitte", u"rechts"}},
  };
  for (const Case& c : cases) {
    // The fields are filled beforehand, so a field the pattern does not reach shows its old text,
    // while one that is reached but empty is cleared.
    HeaderFooterTexts texts{u"links", u"mitte", u"rechts"};
    options.ExpandHeaderFooter(c.pattern, 2, 5, texts);
    EXPECT_EQ(texts.left, c.expected.left) << CString(c.pattern).ToUtf8();
    EXPECT_EQ(texts.centre, c.expected.centre) << CString(c.pattern).ToUtf8();
    EXPECT_EQ(texts.right, c.expected.right) << CString(c.pattern).ToUtf8();
  }
  options.footerTemplate.value = u"&s&bSeite &p von &P";
  HeaderFooterTexts footer;
  // With a document number given, the right field shows document and page instead of the
  // template's "Seite 7 von 9".
  options.GetFooterLines(7, 9, footer, 3);
  EXPECT_EQ(footer.right, u"Dokument:3/Seite:7");
  EXPECT_EQ(GetPlaceholderCode(135), u"&t");
  EXPECT_TRUE(GetPlaceholderCode(999).IsEmpty());
  EXPECT_TRUE(GetPlaceholderCodeAt(9).IsEmpty());
  // Format codes are looked up with their case, and an unknown one gives 0.
  EXPECT_EQ(FormatCodeToStringId(u"vollb"), 0);
  EXPECT_EQ(StringIdToFormatCode(146), u"ALOW");
}

} // namespace
