// Recipient resolution: a table of typed texts in the modes, editions and
// admissions of the send dialog, with the four lists, the main recipient and
// the token that stops a commit; and the summary built from a parse.
#include "RecipientFixture.h"

#include <gtest/gtest.h>

namespace {

using sendtest::CFixtureSource;

// The parameter order differs from the struct's: extended is third here but fourth in
// RecipientContext, after kiv. Ctx(1, 0, true) therefore yields {1, 0, false, true, 0, false},
// while a context written directly in braces must put kiv before extended.
RecipientContext Ctx(int mode, int sendAs, bool extended, bool kiv = false, int callerKind = 0, bool email = false) {
  return {mode, sendAs, kiv, extended, callerKind, email};
}

// The users, stations, emails and folders lists and main are compared only when unresolved is
// empty. A row that expects a stop leaves them blank, which says nothing about what the parse had
// gathered by then.
struct Case {
  const char* name;
  RecipientContext context;
  QString text;
  QStringList users, stations, emails, folders;
  QString main;
  std::optional<QString> unresolved;
};

TEST(RecipientResolution, TokensResolveAsTheModeAndEditionAdmit) {
  const Case cases[] = {
      {"a, b, a again: a first", Ctx(1, 0, true), u"Anna Müller; bernd bauer ;ANNA MÜLLER"_qs,
       {u"amueller"_qs, u"bbauer"_qs}, {}, {}, {}, u"amueller"_qs, {}},
      {"shortcut and display name are one user", Ctx(0, 0, false), u"am; Anna Müller"_qs, {u"amueller"_qs}, {}, {}, {},
       u"amueller"_qs, {}},
      {"a station in other case", Ctx(1, 0, true), u"st1; Bernd Bauer"_qs, {u"bbauer"_qs}, {u"ST1"_qs}, {}, {}, u"st1"_qs, {}},
      {"mode 0 never resolves stations", Ctx(0, 0, true), u"ST1"_qs, {}, {}, {}, {}, {}, u"ST1"_qs},
      {"addresses need extended recipients", Ctx(1, 0, false), u"x@y.de"_qs, {}, {}, {}, {}, {}, u"x@y.de"_qs},
      {"an admitted address in lower case", Ctx(0, 0, true), u"X@Y.de; x@y.de"_qs, {}, {}, {u"x@y.de"_qs}, {}, {}, {}},
      {"Kiv to Zorb: no users, but folders and stations", Ctx(1, 1, true, true), u"st2; Politik/Inland; Politik/Inland"_qs,
       {}, {u"ST2"_qs}, {}, {u"PI"_qs}, u"st2"_qs, {}},
      {"Kiv to Zorb: a user name names no one", Ctx(1, 1, true, true), u"Anna Müller"_qs, {}, {}, {}, {}, {},
       u"Anna Müller"_qs},
      {"a folder path must match exactly", Ctx(1, 1, true, true), u"politik/inland"_qs, {}, {}, {}, {}, {},
       u"politik/inland"_qs},
      {"a read-only folder takes nothing", Ctx(1, 1, true, true), u"Politik"_qs, {}, {}, {}, {}, {}, u"Politik"_qs},
      {"the shortcut becomes the address in e-mail mode", Ctx(1, 1, true, true, 7, true), u"AM"_qs, {}, {},
       {u"anna@x.de"_qs}, {}, {}, {}},
      {"an address the dialog does not admit", Ctx(1, 0, false, false, 7, true), u"am"_qs, {}, {}, {}, {}, {}, u"am"_qs},
      {"Zorb outside Kiv: an editorial editor", Ctx(1, 1, false), u"Zora Red"_qs, {u"zred"_qs}, {}, {}, {}, u"zred"_qs, {}},
      {"Zorb outside Kiv: no other user", Ctx(1, 1, false), u"Zora Red; Anna Müller"_qs, {}, {}, {}, {}, {},
       u"Anna Müller"_qs},
      {"no token at all", Ctx(1, 0, true), u" ; ;  "_qs, {}, {}, {}, {}, {}, {}},
      {"the token without its semicolon", Ctx(0, 0, false), u"niemand;"_qs, {}, {}, {}, {}, {}, u"niemand"_qs},
  };
  CFixtureSource source;
  for (const Case& c : cases) {
    // What Load puts into the directory depends on the context, so each row fills a new one from
    // the same context that it parses with. With a directory loaded for another mode, stations or
    // folders could be missing or admitted wrongly.
    CRecipientDirectory directory;
    directory.Load(source, c.context);
    QStringList stored;
    // The true marks a commit: the first token that names no one ends up in unresolved, and
    // accepted addresses go to the callback. The preview test below passes false and gets neither.
    const RecipientParse p = ParseRecipients(c.text, true, directory, c.context, [&](const QString& a) { stored << a; });
    EXPECT_EQ(p.unresolved, c.unresolved) << c.name;
    // After a stop the caller has nothing to send, so only the stopping token counts. "Zora Red;
    // Anna Müller" outside Kiv reports Anna Müller although Zora Red was a valid editor.
    if (c.unresolved) continue;
    EXPECT_EQ(p.zavUsers, c.users) << c.name;
    EXPECT_EQ(p.nevoStations, c.stations) << c.name;
    EXPECT_EQ(p.emailAddresses, c.emails) << c.name;
    EXPECT_EQ(p.zorbFolderIds, c.folders) << c.name;
    EXPECT_EQ(p.mainRecipient, c.main) << c.name;
    stored.removeDuplicates();
    EXPECT_EQ(stored, c.emails) << c.name << ": a commit keeps its addresses on the server";
  }
}

// With the commit flag off, "niemand" is passed over instead of stopping the parse, and the tokens
// after it still resolve: the new address is listed and bb becomes bbauer through the shortcut BB.
// The address reaches the result but not the callback, so typing alone has no lasting effect.
TEST(RecipientResolution, PreviewSkipsWhatNamesNoOneAndStoresNoAddress) {
  CFixtureSource source;
  CRecipientDirectory directory;
  const RecipientContext c = Ctx(1, 0, true);
  directory.Load(source, c);
  int stored = 0;
  const RecipientParse p =
      ParseRecipients(u"niemand; neu@x.de; bb"_qs, false, directory, c, [&](const QString&) { ++stored; });
  EXPECT_FALSE(p.unresolved);
  EXPECT_EQ(p.zavUsers, QStringList{u"bbauer"_qs});
  EXPECT_EQ(p.emailAddresses, QStringList{u"neu@x.de"_qs});
  EXPECT_EQ(stored, 0);
}

// One directory is loaded four times with different contexts. Each expectation also relies on Load
// replacing the former content: Anna, present after the second load, must be gone when the last
// one counts three users.
TEST(RecipientResolution, DirectoryKeysAndWhoIsLeftOut) {
  CFixtureSource source;
  CRecipientDirectory d;
  d.Load(source, Ctx(0, 0, false));
  // The fixture's record without login and display name is the fifth, at index 4 counted from
  // zero, which gives lru_email_4. Reordering the fixture's users changes this key.
  EXPECT_TRUE(d.usersByName.count(u"lru_email_4"_qs)) << "a user without display name is keyed by its index";
  EXPECT_FALSE(d.usersByName.count(u"station eins"_qs)) << "a station's user needs extended recipients";
  EXPECT_TRUE(d.stationShortcuts.empty()) << "stations only in mode 1";
  d.Load(source, Ctx(1, 0, true));
  EXPECT_TRUE(d.usersByName.count(u"station eins"_qs));
  EXPECT_EQ(d.stationShortcuts.size(), 2u);
  EXPECT_TRUE(d.zorbFoldersByPath.empty()) << "folders only in the Kiv edition";
  d.Load(source, Ctx(1, 1, true, true));
  // Politik is read-only and has no entry, yet its child Politik/Inland has one, so the flag
  // applies to a folder itself and not to the branch beneath it. The top folder ROOT is absent
  // too, and the child's path does not mention it.
  EXPECT_EQ(d.zorbFoldersByPath, (std::map<QString, QString>{{u"Politik/Inland"_qs, u"PI"_qs}}));
  d.Load(source, Ctx(1, 1, true));
  EXPECT_EQ(d.usersByName.size(), 3u) << "editorial editors (Bernd, Zora) and the user without login name";
}

// The second argument picks the fields to fill. With 1, the main recipient ZRED becomes the task's
// user, and bbauer and ST1 share the copies; with 0, users and stations go to separate fields and
// the task stays empty. The main recipient is in capitals on purpose, to show that zred is removed
// whatever its case.
TEST(RecipientResolution, SummaryShowsTheZorbTaskUserApart) {
  RecipientParse p;
  p.zavUsers = {u"bbauer"_qs, u"zred"_qs};
  p.nevoStations = {u"ST1"_qs};
  p.emailAddresses = {u"a@x.de"_qs, u"b@x.de"_qs};
  p.mainRecipient = u"ZRED"_qs;
  const RecipientSummary zorb = MakeRecipientSummary(p, 1);
  EXPECT_EQ(zorb.zorbTask, u"ZRED"_qs);
  EXPECT_EQ(zorb.zorbInfo, u"bbauer,ST1"_qs) << "the task's user (in any case) is left out of the copies";
  EXPECT_EQ(zorb.email, u"a@x.de,b@x.de"_qs);
  EXPECT_TRUE(zorb.zavRecipients.isEmpty() && zorb.nevoRecipients.isEmpty());
  const RecipientSummary zav = MakeRecipientSummary(p, 0);
  EXPECT_EQ(zav.zavRecipients, u"bbauer,zred"_qs);
  EXPECT_EQ(zav.nevoRecipients, u"ST1"_qs);
  EXPECT_TRUE(zav.zorbTask.isEmpty());
}

// Each call starts from a, b, c again: adding d with a limit of 2 gives d, a and not d, c, so the
// list passed in is left unchanged. The limit counts the new entry as well, hence 0 leaves
// nothing.
TEST(RecipientResolution, HistoryKeepsOneCopyNewestFirst) {
  QStringList h{u"a"_qs, u"b"_qs, u"c"_qs};
  EXPECT_EQ(UpdateRecipientHistory(h, u"c"_qs, 20), (QStringList{u"c"_qs, u"a"_qs, u"b"_qs}));
  EXPECT_EQ(UpdateRecipientHistory(h, u"d"_qs, 2), (QStringList{u"d"_qs, u"a"_qs}));
  EXPECT_TRUE(UpdateRecipientHistory(h, u"d"_qs, 0).isEmpty());
}

} // namespace

#include "Send/RegionalRecipients.h"
#include "uikit/Strings.h"

#include <map>

namespace {

// The station's regional recipients from the INI keys of its states: one
// row per recipient under the name of its state, empty keys left out; a
// recipient set for two states keeps the later one. Picked from the
// suggestions, a regional recipient is its address, which resolves where
// addresses are admitted and stops a commit elsewhere.
TEST(RecipientResolution, RegionalRecipientsComeFromTheStatesKeysAndResolveAsAddresses) {
  // The state names expected below, such as Steiermark, are German, so the language is set before
  // they are built.
  zui::setLanguage(zui::Language::German);
  // The entries cover blanks around an address, an empty key, one address under two states in
  // different case, and a key that belongs to no state. The last must appear in neither result.
  const std::map<QString, QString> ini = {
      {u"NEVO_WIEN"_qs, u" Wien-Desk@x.at "_qs}, {u"NEVO_TIROL"_qs, u""_qs},
      {u"NEVO_BURGENLAND"_qs, u"ost@x.at"_qs},   {u"NEVO_STEIERMARK"_qs, u"OST@x.at"_qs},
      {u"NEVO_UNKNOWN"_qs, u"nie@x.at"_qs}};
  const auto read = [&](const QString& key) {
    const auto it = ini.find(key);
    return it == ini.end() ? QString() : it->second;
  };
  // The region map the station's view keeps: the address in lower case to its state's picture.
  EXPECT_EQ(RegionMapOf(read), (std::map<QString, int>{{u"ost@x.at"_qs, 1035}, {u"wien-desk@x.at"_qs, 1038}}));
  const std::vector<std::pair<QString, QString>> regional = RegionalRecipientsOf(read);
  EXPECT_EQ(regional, (std::vector<std::pair<QString, QString>>{{u"Steiermark"_qs, u"ost@x.at"_qs},
                                                              {u"Wien"_qs, u"wien-desk@x.at"_qs}}));

  CFixtureSource source;
  source.regional = regional;
  CRecipientDirectory directory;
  directory.Load(source, Ctx(1, 0, true));
  // The directory is keyed by the state's name and holds the address as value. Typing the key is
  // still not enough: only the address itself resolves, as the two parses below show.
  EXPECT_EQ(directory.regionalRecipients.at(u"Wien"_qs), u"wien-desk@x.at"_qs);
  const RecipientParse admitted =
      ParseRecipients(u"wien-desk@x.at"_qs, true, directory, Ctx(1, 0, true), [](const QString&) {});
  EXPECT_EQ(admitted.emailAddresses, QStringList{u"wien-desk@x.at"_qs});
  const RecipientParse refused =
      ParseRecipients(u"Wien"_qs, true, directory, Ctx(1, 0, true), [](const QString&) {});
  EXPECT_EQ(refused.unresolved, u"Wien"_qs) << "the state's name is no recipient";
  CRecipientDirectory folders;
  folders.Load(source, Ctx(0, 0, true));
  EXPECT_TRUE(folders.regionalRecipients.empty()) << "storage folders go to users only";
}

} // namespace
