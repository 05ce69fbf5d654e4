// A hit record's texts and field list as the hit keeps them, and the
// conversions of field texts into typed values.
#include "middleware/common/ModuleUtilities.h"
#include "middleware/hits/Treffer.h"
#include "middleware/hits/TypedValues.h"

#include <gtest/gtest.h>

namespace {

TEST(TrefferRecordTest, TextsKindAndFieldsComeOverWithMarkupLineBreaks) {
  TrefferRecord record;
  record.title = u"Zeile1\nZeile2";
  record.preview = u"a\r\nb";
  // The casts repeat a signed 8-bit letter being widened: 0xC4 is -60, and -60 in 16 bits is
  // 0xFFC4.
  record.kind = static_cast<char16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(0xC4)));
  // Four of these eight entries survive. "B=" has no value, "=x" no name and "K" no '='; the
  // second A replaces the first. D is split at its first '=' only, so its value is "x=y". NOTIZ
  // and Notiz are separate names, and only the one in capitals keeps its line feed.
  record.fields = {u"A=1", u"B=", u"=x", u"K", u"D=x=y", u"A=2", u"NOTIZ=a\nb", u"Notiz=a\nb"};
  // The context and the field OLD start out filled to show that parsing replaces old content even
  // where the record has nothing to put there.
  CString titel, vorschau, umgebung = u"old";
  char16_t art = u'T';
  CTrefferFields fields;
  fields.Set(u"OLD", u"1");
  ASSERT_TRUE(ParseTrefferMeta(&record, titel, vorschau, umgebung, art, fields));
  EXPECT_EQ(titel, u"Zeile1\u00BFBRZeile2");
  // Only the line feed becomes the markup break; the carriage return before it stays.
  EXPECT_EQ(vorschau, u"a\r\u00BFBRb");
  EXPECT_EQ(umgebung, u"");
  EXPECT_EQ(art, 0xFFC4) << "a letter above 127 is widened with its sign";
  EXPECT_EQ(fields.Size(), 4u);
  EXPECT_EQ(fields.Get(u"A"), u"2");
  EXPECT_EQ(fields.Get(u"D"), u"x=y");
  EXPECT_EQ(fields.Get(u"NOTIZ"), u"a\nb");
  EXPECT_EQ(fields.Get(u"Notiz"), u"a\u00BFBRb");
  for (const char16_t* absent : {u"B", u"K", u"", u"OLD"}) EXPECT_EQ(fields.Get(absent), u"") << CString(absent).ToUtf8();

  // No record: nothing changes.
  EXPECT_FALSE(ParseTrefferMeta(nullptr, titel, vorschau, umgebung, art, fields));
  EXPECT_EQ(titel, u"Zeile1\u00BFBRZeile2");
  EXPECT_EQ(fields.Size(), 4u);
}

// A record handed over gives its buffer to the fields: names that begin
// alike, a name written twice and a value holding '=' still come out whole.
TEST(TrefferRecordTest, AHandedOverRecordsFieldsAreFoundByTheirWholeName) {
  TrefferRecord record;
  // The longer name stands first, so a search that stopped at a matching beginning would find
  // RESSORTNAME when asked for RESSORT.
  record.fields = {u"RESSORTNAME=Politik", u"RESSORT=POL", u"D=x=y", u"R=1"};
  CString titel, vorschau, umgebung;
  char16_t art = 0;
  CTrefferFields fields;
  // Moving selects the hand-over of the record. Its content must not be relied on afterwards, so
  // the next part fills a new record.
  ASSERT_TRUE(ParseTrefferMeta(std::move(record), titel, vorschau, umgebung, art, fields));
  // A name must match everything up to the first '=': neither "RESSORTN", nor "D=x", nor a
  // complete entry finds anything.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"RESSORT", u"POL"}, {u"RESSORTNAME", u"Politik"}, {u"RESSORTN", u""}, {u"R", u"1"},
      {u"D", u"x=y"},       {u"D=x", u""},                {u"", u""},         {u"RESSORTNAME=Politik", u""}};
  for (const auto& [name, value] : cases) EXPECT_EQ(fields.Get(name), value) << CString(name).ToUtf8();

  TrefferRecord twice;
  twice.fields = {u"A=1", u"AB=3", u"A=2"};
  ASSERT_TRUE(ParseTrefferMeta(std::move(twice), titel, vorschau, umgebung, art, fields));
  // The fields of the first record are gone, and the two entries for A count as one.
  EXPECT_EQ(fields.Size(), 2u);
  EXPECT_EQ(fields.Get(u"A"), u"2");
  EXPECT_EQ(fields.Get(u"AB"), u"3");
  fields.Set(u"AB", u"4");
  EXPECT_EQ(fields.Get(u"AB"), u"4");
  EXPECT_EQ(fields.Get(u"A"), u"2");
}

// The record's texts and fields share one block: changing one keeps the
// others, a value may come from the block itself, a copy is its own, and
// texts past 65,535 characters keep their places.
TEST(TrefferRecordTest, TheTextsAndFieldsBlockKeepsEachPieceThroughChangesAndCopies) {
  TrefferRecord record;
  record.title = u"T";
  record.context = u"U\nV";
  record.fields = {u"A=1", u"B=2"};
  char16_t art = 0;
  CTrefferFields fields;
  ASSERT_TRUE(ParseTrefferRecord(&record, art, fields));
  fields.SetText(CTrefferFields::kPreview, u"P\nQ"); // a text set as it is keeps its line feed
  fields.Set(u"C", fields.Lookup(u"A"));              // a value read from the block being replaced
  fields.Set(u"A", u"neu");
  // The copy is taken between the changes, so it must keep the title and B, which are emptied only
  // in the source.
  const CTrefferFields copy = fields;
  fields.SetText(CTrefferFields::kTitle, u"");
  fields.Set(u"B", u"");
  // The cast gives both list elements the same pointer type, without which the loop's element type
  // could not be deduced.
  for (const CTrefferFields* f : {&copy, static_cast<const CTrefferFields*>(&fields)}) {
    const bool original = f == &copy;
    SCOPED_TRACE(original ? "copy" : "changed");
    EXPECT_EQ(f->Text(CTrefferFields::kTitle), original ? u"T" : u"");
    EXPECT_EQ(f->Text(CTrefferFields::kPreview), u"P\nQ");
    EXPECT_EQ(f->Text(CTrefferFields::kContext), u"U\u00BFBRV");
    // Setting B to an empty text keeps its entry, so both sides count A, B and C. Parsing differs:
    // there an entry without a value is not taken at all.
    EXPECT_EQ(f->Size(), 3u);
    EXPECT_EQ(f->Get(u"A"), u"neu");
    EXPECT_EQ(f->Get(u"B"), original ? u"2" : u"");
    // C was given A's value before A became "neu", so it must still be "1".
    EXPECT_EQ(f->Get(u"C"), u"1");
  }

  // 70,000 does not fit in 16 bits; a length cut to that size would come out as 4,464. Z comes
  // last in the record, so finding it shows that the places behind the long texts are right too.
  const std::u16string longText(70000, u'x');
  TrefferRecord large;
  large.title = longText;
  large.fields = {u"NOTIZ=" + CString(longText), u"Z=ende"};
  ASSERT_TRUE(ParseTrefferRecord(&large, art, fields));
  EXPECT_EQ(fields.Text(CTrefferFields::kTitle).size(), longText.size());
  EXPECT_EQ(fields.Lookup(u"NOTIZ").size(), longText.size());
  EXPECT_EQ(fields.Get(u"Z"), u"ende");
  fields.Clear();
  EXPECT_EQ(fields.Size(), 0u);
  EXPECT_EQ(fields.Text(CTrefferFields::kTitle), u"");
  // Clearing also gives back the block's memory, not just its entries.
  EXPECT_EQ(fields.HeapBytes(), 0u);
}

TEST(TrefferRecordTest, PriorityTypeAndNumbersConvertAsTheServerWritesThem) {
  // Letter and digit are two spellings of one priority, as with B and 1. Case counts, so 'b' is
  // Normal, like '5' and unknown characters, while '6' has a level of its own.
  const std::pair<char16_t, PrioLevel> prios[] = {{u'\0', Normal}, {u'B', Blitz}, {u'1', Blitz}, {u'V', Vorrang},
                                                  {u'2', Vorrang}, {u'E', Eilt},  {u'3', Eilt},  {u'A', Alarm},
                                                  {u'4', Alarm},   {u'6', OxaNormal}, {u'b', Normal}, {u'5', Normal},
                                                  {u'X', Normal}};
  for (const auto& [c, prio] : prios) EXPECT_EQ(zavnet::PrioLevelFromText(c), prio) << int(c);
  // V, E, T and the zero character have no type of their own and fall back to text.
  const std::pair<char16_t, trefferTyp> types[] = {{u'A', Audio}, {u'B', Bild}, {u'G', Grafik}, {u'I', ZorbTaskInfo},
                                                   {u'R', ZorbTaskResponsible}, {u'X', Multimedia}, {u'V', text},
                                                   {u'E', text}, {u'\0', text}, {u'T', text}};
  for (const auto& [c, typ] : types) EXPECT_EQ(zavnet::TrefferTypFromLetter(c), typ) << int(c);
  // Leading blanks and a sign are accepted, reading stops at the first other character, and a
  // number too large for 32 bits is held at the limit. The smallest value is written as a
  // subtraction because its positive counterpart does not fit a signed 32-bit number.
  const std::pair<const char16_t*, LONG> numbers[] = {{u"12abc", 12},         {u" -3", -3},       {u"abc", 0},
                                                      {u"", 0},                {u"+7", 7},         {u"99999999999", 0x7FFFFFFF},
                                                      {u"-99999999999", -0x7FFFFFFF - 1}, {u"\t 2x", 2}};
  for (const auto& [text, value] : numbers) EXPECT_EQ(DecimalNumber(text), value) << CString(text).ToUtf8();
  EXPECT_EQ(ChainKindByte(u"K"), 'K');
  EXPECT_EQ(ChainKindByte(u""), 0);
  EXPECT_EQ(ChainKindByte(u"\u00B0"), static_cast<char>(0xB0));
  // A character that does not fit in one byte becomes '?', while 0xB0 still fits and is kept.
  EXPECT_EQ(ChainKindByte(u"\u4E00"), '?');
}

TEST(TrefferRecordTest, TheSecondSectionLosesOnlyWholeFilterCodes) {
  // An empty filter returns the value untouched, outer blanks included. Otherwise a code must
  // match as a whole, so Q leaves "PQ QS" alone, and extra blanks in the filter do not matter. One
  // Q in the filter takes away one Q: "P Q Q S" becomes "P Q S".
  struct Case {
    const char16_t *value, *filter, *expected;
  } cases[] = {
      {u" P Q ", u"", u" P Q "}, {u"P Q S", u"Q", u"P S"}, {u"P Q S", u"P  S", u"Q"},
      {u"PQ QS", u"Q", u"PQ QS"}, {u"P", u"P", u""},        {u"", u"Q", u""},
      {u"P Q Q S", u"Q", u"P Q S"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RemoveSectionCodes(c.value, c.filter), CString(c.expected)) << CString(c.value).ToUtf8() << " / "
                                                                         << CString(c.filter).ToUtf8();
}

TEST(TrefferRecordTest, AServersTemplateFormatsItsOneAddressAndNothingElse) {
  // The first %s takes the address and %% shrinks to a single percent sign.
  EXPECT_EQ(FormatOneText(u"<a href='%s'>Karte</a> 100%%", u"http://m/1"), u"<a href='http://m/1'>Karte</a> 100%");
  // A second %s, a %d or %n read no further argument.
  EXPECT_EQ(FormatOneText(u"%s %s %d %n", u"u"), u"u %s %d %n");
}

} // namespace
