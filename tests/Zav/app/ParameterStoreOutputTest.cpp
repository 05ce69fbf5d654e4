// Fonts, save and print options, file-name fields, find options and the
// alarm and export modes of the settings store.
#include "AppTestSupport.h"
#include "app/settings/ParameterStore.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

const CString kOutputRoot = u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60";

// Reads a stored text past the store under test. A missing value gives nullopt, which is not the
// same as a stored empty text: the list of audio kinds below is once absent and once u"".
std::optional<CString> RawString(const CString& name) { return apptest::RawString(kOutputRoot, name); }

// Whether the user's hive holds any value (reads may leave empty keys behind).
bool HoldsValues(const std::string& hive) {
  // The search begins at the first line break, so the first line of the hive is not judged. After
  // that a line starting with K and a tab is a key and a different start means a value. A break at
  // the very end starts no line, and an empty hive holds nothing.
  std::size_t pos = 0;
  while ((pos = hive.find('\n', pos)) != std::string::npos) {
    ++pos;
    if (pos < hive.size() && hive.compare(pos, 2, "K\t") != 0) return true;
  }
  return false;
}

class ParameterStoreOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { store.Open(kOutputRoot); }
  // The language is shared by the whole process and the file-name test switches it to English.
  // Without the reset, tests that expect German names would depend on the order in which they run.
  void TearDown() override { zui::setLanguage(zui::Language::German); }

  apptest::AppHome home;
  CParameterStore store;
};

TEST_F(ParameterStoreOutputTest, FontDefaultsComeInLogicalHeight) {
  const LOGFONT fixed = *store.Get_Font(2);
  EXPECT_EQ(fixed.FaceName(), u"Courier New");
  EXPECT_EQ(fixed.lfWeight, 400);
  EXPECT_EQ(fixed.lfHeight, -13); // 10 points at 96 dots per inch
  EXPECT_EQ(fixed.lfCharSet, 0);

  const LOGFONT unknown = *store.Get_Font(11); // a monitoring font: not in the local table
  EXPECT_EQ(unknown.FaceName(), u"Arial");
  EXPECT_EQ(unknown.lfHeight, -13);
  store.Put_Font(unknown, 11);
  EXPECT_FALSE(HoldsValues(home.UserHive()));
}

TEST_F(ParameterStoreOutputTest, EveryLocalFontHasItsDefaultAndItsKey) {
  struct Case {
    int id;
    const char16_t* key;
    const char16_t* face;
    // Points times 96 / 72, rounded and negated: 10 points give 13.33 and so -13, 11 points give
    // 14.67 and so -15.
    LONG height; // logical, at 96 dots per inch
    LONG weight;
  } const cases[] = {
      {0, u"FontTitleText", u"Arial", -15, 700},          {1, u"FontProportionalDisplay", u"Arial", -13, 400},
      {2, u"FontFixedDisplay", u"Courier New", -13, 400}, {3, u"FontZavlistTitle", u"Arial", -16, 700},
      {4, u"FontZavlistPreview", u"Arial", -11, 400},     {5, u"FontZavlistHeader", u"Verdana", -12, 400},
      {6, u"FontZavlistZavlistInfo", u"Arial", -13, 400}, {7, u"FontZavlistZavlistTitle", u"Arial", -13, 700},
      {8, u"FontVisualisationLabel", u"Tahoma", -12, 400}, {13, u"FontAlarmNotificationTitle", u"Arial", -13, 700},
  };
  for (const Case& c : cases) {
    LOGFONT font = *store.Get_Font(c.id);
    EXPECT_EQ(font.FaceName(), c.face) << c.id;
    EXPECT_EQ(font.lfHeight, c.height) << c.id;
    EXPECT_EQ(font.lfWeight, c.weight) << c.id;
    font.lfUnderline = 1;
    store.Put_Font(font, c.id);
    EXPECT_EQ(apptest::RawDword(kOutputRoot, CString(u"Prefs\\") + c.key + u"\\lfUnderline"), 1u) << c.id;
    EXPECT_EQ(store.Get_Font(c.id)->lfUnderline, 1) << c.id;
  }
}

TEST_F(ParameterStoreOutputTest, FontWritesOnlyWhatDiffersAndPrinterBesideScreen) {
  LOGFONT title = *store.Get_Font(0);
  store.Put_Font(title, 0);
  EXPECT_FALSE(HoldsValues(home.UserHive())) << "a font equal to its default stores nothing";

  // The default weight is 700, so 400 is the only deviation and the only field that may appear
  // below the font's key.
  title.lfWeight = 400;
  store.Put_Font(title, 0);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Prefs\\FontTitleText\\lfWeight"), 400u);
  for (const char16_t* field : {u"lfHeight", u"lfWidth", u"lfItalic", u"lfCharSet"})
    EXPECT_EQ(apptest::RawDword(kOutputRoot, CString(u"Prefs\\FontTitleText\\") + field), std::nullopt) << CString(field).ToUtf8();
  EXPECT_EQ(RawString(u"Prefs\\FontTitleText\\lfFaceName"), std::nullopt);

  // The printer variant falls back to the default 700, not to the 400 just stored for the screen.
  LOGFONT printer = *store.Get_Font(0, true);
  EXPECT_EQ(printer.lfWeight, 700);
  printer.SetFaceName(u"Courier New");
  printer.lfHeight = -16; // 12 points
  printer.lfItalic = 1;
  store.Put_Font(printer, 0, true);
  // The height is stored in points, as a positive number: 16 * 72 / 96 = 12. Reading turns it back
  // into 12 * 96 / 72 = 16, negated to -16.
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Prefs\\FontTitleText\\print\\lfHeight"), 12u);
  EXPECT_EQ(RawString(u"Prefs\\FontTitleText\\print\\lfFaceName"), u"Courier New");

  const LOGFONT screen = *store.Get_Font(0);
  EXPECT_EQ(screen.lfWeight, 400);
  EXPECT_EQ(screen.FaceName(), u"Arial");
  const LOGFONT printed = *store.Get_Font(0, true);
  EXPECT_EQ(printed.lfHeight, -16);
  EXPECT_EQ(printed.lfItalic, 1);
  // The third argument asks for the default, so the stored italic is passed over.
  EXPECT_EQ(store.Get_Font(0, true, true)->lfItalic, 0);
}

TEST_F(ParameterStoreOutputTest, StoredFontFieldsAreCutToTheirSize) {
  CRegistry raw(kOutputRoot);
  // 0x1FF is 511 and does not fit the one-byte lfItalic; it has to come out as 0xFF.
  raw.WriteDWORD(u"Prefs\\FontZavlistHeader\\lfItalic", 0x1FF);
  // The negative number is stored as its unsigned bit pattern, 0xFFFFFFEC. It is taken as a
  // logical height, while a positive one such as the 12 above counts as points.
  raw.WriteDWORD(u"Prefs\\FontZavlistHeader\\lfHeight", static_cast<DWORD>(-20));
  // Forty characters are cut to 31, because a face name has 32 places and the closing zero needs
  // one of them.
  raw.WriteString(u"Prefs\\FontZavlistHeader\\lfFaceName", CString(u'x', 40));
  const LOGFONT font = *store.Get_Font(5);
  EXPECT_EQ(font.lfItalic, 0xFF);
  EXPECT_EQ(font.lfHeight, -20) << "a logical height is handed out unchanged";
  EXPECT_EQ(font.FaceName(), CString(u'x', 31));
}

TEST_F(ParameterStoreOutputTest, SaveOptionNumbersByKind) {
  struct Option {
    int id;
    const char16_t* name;
    DWORD def;
  } const options[] = {
      {44, u"SPOption", 2},        {45, u"VisText", 1},    {46, u"TextSelection", 0},        {47, u"TLSelection", 1},
      {49, u"VisSize", 1024},      {50, u"Hilight", 1},    {51, u"Bold", 0},                 {58, u"RTFInsertPageBreak", 0},
      {59, u"Inhaltsverzeichnis", 0}, {60, u"OptionSaveState", 1}, {121, u"MetaSection", 0}, {136, u"SinglePicture", 0},
  };
  for (const Option& o : options) {
    // Kind 1 is kept under Print and kind 0 under Save, with the same option names.
    const CString printed = CString(u"Print\\") + o.name;
    EXPECT_EQ(store.Get_SaveOptionDWORD(0, o.id), static_cast<LONG>(o.def)) << o.id;
    // Adding 7 gives a value that differs from the option's default, such as 9 for 2, so it must
    // be written. Putting the default back at the end of the pass must remove it again.
    store.Put_SaveOptionDWORD(1, o.id, o.def + 7);
    EXPECT_EQ(apptest::RawDword(kOutputRoot, printed), o.def + 7) << o.id;
    EXPECT_EQ(store.Get_SaveOptionDWORD(0, o.id), static_cast<LONG>(o.def)) << "saving keeps its own value: " << o.id;
    store.Put_SaveOptionDWORD(1, o.id, o.def);
    EXPECT_EQ(apptest::RawDword(kOutputRoot, printed), std::nullopt) << o.id;
  }
  EXPECT_EQ(store.Get_SaveOptionDWORD(1, 49), 1024);
  // Number 48 is not an option here: it reads as -1, and a write to it has to be tolerated.
  EXPECT_EQ(store.Get_SaveOptionDWORD(0, 48), -1);
  store.Put_SaveOptionDWORD(0, 48, 3);
  store.Put_SaveOptionDWORD(1, 45, 0);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Print\\VisText"), 0u);
  EXPECT_EQ(store.Get_SaveOptionDWORD(0, 45), 1);
  store.Put_SaveOptionDWORD(1, 45, 1);
  EXPECT_EQ(home.UserHive().find("VisText"), std::string::npos);
}

TEST_F(ParameterStoreOutputTest, SaveOptionsWriteTheListsOnlyForTheirParts) {
  COutputOptions options;
  // 2 selects none of the parts the lists belong to, so they stay unwritten, and so does VisSize
  // although 512 differs from the default 1024. Bold is written all the same.
  options.SPOption = 2;
  options.ImageKinds = {u"R"};
  options.VisType = u"Cluster";
  options.EntityType = u"Person";
  options.VisSize = 512;
  options.Bold = 1;
  store.Put_SaveOptions(0, options);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Save\\Bold"), 1u);
  for (const char16_t* name : {u"Save\\Images", u"Save\\Attachments", u"Save\\Audio", u"Save\\VisType",
                               u"Save\\EntityType"})
    EXPECT_EQ(RawString(name), std::nullopt) << CString(name).ToUtf8();
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Save\\VisSize"), std::nullopt);

  // 1 | 8 | 16 is 25, which brings in the parts for images, attachments, audio and visualisation.
  // A list without entries is then written as an empty text, not left out.
  options.SPOption = 1 | 8 | 16;
  options.ImageKinds = {u"R", u"M"};
  options.AttachmentKinds = {u"PDF"};
  options.AudioKinds = {};
  store.Put_SaveOptions(0, options);
  EXPECT_EQ(RawString(u"Save\\Images"), u"R|M");
  EXPECT_EQ(RawString(u"Save\\Attachments"), u"PDF");
  EXPECT_EQ(RawString(u"Save\\Audio"), u"");
  EXPECT_EQ(RawString(u"Save\\VisType"), u"Cluster");
  EXPECT_EQ(RawString(u"Save\\EntityType"), u"Person");
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Save\\VisSize"), 512u);

  // The cache is not valid before a first read, which loads what is stored.
  CRegistry raw(kOutputRoot);
  // Empty pieces are dropped when a list is split: this text yields R and N, not five entries.
  raw.WriteString(u"Save\\Images", u"|R||N|");
  COutputOptions loaded;
  store.Get_SaveOptions(0, loaded);
  EXPECT_EQ(loaded.ImageKinds, (std::vector<CString>{u"R", u"N"}));
  EXPECT_EQ(loaded.LoadedSPOption, 25u);
  EXPECT_EQ(loaded.VisSize, 512u);
  EXPECT_TRUE(loaded.AudioKinds.empty());
  COutputOptions printing;
  store.Get_SaveOptions(1, printing);
  EXPECT_TRUE(printing.AudioKinds.empty()) << "printing has no audio kinds";
  EXPECT_EQ(printing.SPOption, 2u);
}

// Deleting the defaults of one set forgets its numbers, the cached record
// with them; the other set and the kind lists both share stay.
TEST_F(ParameterStoreOutputTest, DeletingTheDefaultsOfASetLeavesTheOther) {
  COutputOptions options;
  // Both numbers differ from their defaults, 4 from 2 and 0 from 1. A default would not have been
  // written, and its deletion would prove nothing.
  options.SPOption = 4;
  options.OptionSaveState = 0;
  options.ImageKinds = {u"R"};
  store.Put_SaveOptions(1, options);
  store.Put_SaveOptions(0, options);
  store.DeleteSaveDefaults(1);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Print\\SPOption"), std::nullopt);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Print\\OptionSaveState"), std::nullopt);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Save\\SPOption"), 4u);
  EXPECT_EQ(RawString(u"Save\\Images"), u"R");
  COutputOptions printing;
  store.Get_SaveOptions(1, printing);
  EXPECT_EQ(printing.SPOption, 2u) << "not the cached record";
  EXPECT_EQ(printing.OptionSaveState, 1u) << "the last used settings again";
}

TEST_F(ParameterStoreOutputTest, OutputOptionsAreCachedPerKindUntilTheUserChanges) {
  COutputOptions first;
  store.Get_SaveOptions(1, first);
  CRegistry raw(kOutputRoot);
  // The first read filled the cache for kind 1, so a value written past the store stays unseen: 7
  // is stored while 2 is answered.
  raw.WriteDWORD(u"Print\\SPOption", 7);
  EXPECT_EQ(store.Get_SPOption(1), 2u) << "read from the cache";
  EXPECT_EQ(store.Get_SPOption(0), 2u);
  store.SetCachedPrintMargins({10, 20, 30, 40});
  COutputOptions again;
  store.Get_SaveOptions(1, again);
  EXPECT_EQ(again.Margins.bottom, 40);

  // An empty user name stays on the root key, yet the call drops the cached records, so the 7
  // written above is read now.
  store.SetUser(u"", nullptr);
  EXPECT_EQ(store.Get_SPOption(1), 7u);
}

TEST_F(ParameterStoreOutputTest, WithoutSettingsObjectNothingIsReadOrWritten) {
  CParameterStore closed;
  COutputOptions options;
  options.Bold = 5;
  closed.Get_SaveOptions(0, options);
  EXPECT_EQ(options.Bold, 5u);
  closed.Put_SaveOptions(0, options);
  closed.Put_SaveFields(options);
  closed.Put_AlarmSound(-2);
  closed.Put_FindOptions(u"x", 4);
  EXPECT_EQ(closed.Get_SaveOptionDWORD(1, 49), 1024);
  EXPECT_EQ(closed.Get_AlarmSound(), 1);
  // The open store leaves text and flags alone when nothing is stored; a closed one clears the
  // text and sets the flags to 1.
  CString text = u"kept?";
  DWORD flags = 0;
  closed.Get_FindOptions(text, flags);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(flags, 1u);
  EXPECT_FALSE(HoldsValues(home.UserHive()));
}

TEST_F(ParameterStoreOutputTest, FileNameFieldsAndTheirRepair) {
  COutputOptions options;
  store.Get_SaveFields(options);
  EXPECT_EQ(options.AttTitleLength, 100);
  EXPECT_EQ(options.FileFields[0].name, u"Meldungstitel");
  EXPECT_EQ(options.FileFields[6].part, 6);
  EXPECT_TRUE(options.FileFields[1].selected) << "option 135 defaults to selected";

  zui::setLanguage(zui::Language::English);
  CRegistry raw(kOutputRoot);
  // The field's name follows from its part number and the language in use: part 5 in field 0
  // replaces the title by "Article number".
  raw.WriteDWORD(u"Save\\Field0_Enum", 5);
  store.Get_SaveFields(options);
  EXPECT_EQ(options.FileFields[0].name, u"Article number");

  // Only the full-text file name selected: title and format take its place.
  options.FileFields[0].part = 0;
  for (auto& field : options.FileFields) field.selected = FALSE;
  options.FileFields[1].selected = TRUE;
  options.AttTitleLength = 100;
  // Field 1 is selected by default and 100 is the default length, so neither is stored. The field
  // names are, in the language of the moment.
  store.Put_SaveFields(options);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Prefs\\AttachFileNameSelected"), std::nullopt);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Save\\AttTitleLength"), std::nullopt);
  EXPECT_EQ(RawString(u"Save\\Field3_Name"), u"Date");
  COutputOptions repaired;
  store.Get_SaveFieldsEnsureSelection(repaired);
  std::vector<int> selected;
  for (int i = 0; i < 7; ++i)
    if (repaired.FileFields[static_cast<std::size_t>(i)].selected) selected.push_back(i);
  EXPECT_EQ(selected, (std::vector<int>{0, 6}));

  // The reset undoes the repair in the record: field 1 is selected again and field 0 is not, as
  // Put_SaveFields was given them.
  store.ResetSaveOptions(0, repaired);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Save\\OptionSaveState"), 0u);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Save\\Field0_Selected"), 0u);
  EXPECT_TRUE(repaired.FileFields[1].selected);
  EXPECT_FALSE(repaired.FileFields[0].selected);
}

TEST_F(ParameterStoreOutputTest, FindOptionsAndModes) {
  CString text = u"untouched";
  DWORD flags = 6;
  // With nothing stored, both arguments keep what the caller put in. Later, flags written as 0
  // come back as 1.
  store.Get_FindOptions(text, flags);
  EXPECT_EQ(text, u"untouched");
  EXPECT_EQ(flags, 6u);
  store.Put_FindOptions(u"Bahn", 0);
  store.Get_FindOptions(text, flags);
  EXPECT_EQ(text, u"Bahn");
  EXPECT_EQ(flags, 1u);

  // An unset sound reads as -1, while the default asked for by itself is 1. The setting holds no
  // negative number for -2: it is stored as 0 and turned back on reading.
  EXPECT_EQ(store.Get_AlarmSound(), -1);
  EXPECT_EQ(store.Get_AlarmSound(true), 1);
  store.Put_AlarmSound(-2);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Alarm\\AlarmSound"), 0u);
  EXPECT_EQ(store.Get_AlarmSound(), -2);
  store.Put_AlarmSoundEingang(48);
  EXPECT_EQ(store.Get_AlarmSoundEingang(), 48);

  EXPECT_EQ(store.Get_AlarmModus(), 4u);
  store.Put_AlarmModus(4);
  EXPECT_EQ(apptest::RawDword(kOutputRoot, u"Alarm\\AlarmModus"), 4u) << "modes are always written";
  EXPECT_EQ(store.Get_ExportModus(), 0u);
  // The installation file is consulted at the call, so a new entry takes effect without opening
  // the store again.
  home.WriteIni("[USERTYPE]\nEXPORTMODUS=3\n");
  EXPECT_EQ(store.Get_ExportModus(), 3u);
  store.Put_ExportModusZorb(2);
  EXPECT_EQ(store.Get_ExportModusZorb(), 2u);
  EXPECT_EQ(store.Get_ExportModusZorb(true), 0u);
}

} // namespace
