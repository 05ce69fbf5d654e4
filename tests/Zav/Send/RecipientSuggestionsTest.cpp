// Suggestions while typing: the fragment at the caret, score and order of
// the candidates, the row texts, and the completion of a shortcut.
#include "RecipientFixture.h"
#include "Send/RecipientSuggestions.h"

#include <gtest/gtest.h>

namespace {

using sendtest::CFixtureSource;

// Reduces rows to login names in their given order, so one comparison checks both which rows came
// back and how they are sorted.
QStringList Logins(const std::vector<SuggestionRow>& rows) {
  QStringList logins;
  for (const SuggestionRow& row : rows) logins << row.user.benutzername;
  return logins;
}

// In "Anna Müller; bb; Zora" position 14 lies between the two letters of bb, where no fragment is
// given, and position 4 follows "Anna". No value and an empty string are different answers: the
// first means that nothing is to be suggested there, the second that nothing is typed yet, which
// lists everyone.
TEST(RecipientSuggestions, FragmentAtTheCaret) {
  const QString text = u"Anna Müller; bb; Zora"_qs;
  EXPECT_EQ(SuggestionFragment(text, 14, 14), std::nullopt) << "inside the middle token";
  EXPECT_EQ(SuggestionFragment(text, 4, 4), u"Anna"_qs) << "the first token's typed part";
  EXPECT_EQ(SuggestionFragment(text, static_cast<int>(text.size()), static_cast<int>(text.size())), u"Zora"_qs);
  EXPECT_EQ(SuggestionFragment(u"Anna Mü"_qs, 7, 7), u"Mü"_qs) << "a blank separates words too";
  EXPECT_EQ(SuggestionFragment(u"bb;  "_qs, 5, 5), QString()) << "past the text: nothing typed";
}

TEST(RecipientSuggestions, StationsFirstThenMatchesThenLoginName) {
  CRecipientDirectory d;
  // Fills only the login, first name, address and shortcut. The display name stays empty, so a
  // score in this test can come from no other field of these users.
  const auto user = [](const char16_t* login, const char16_t* first, const char16_t* email, const char16_t* shortcut) {
    return RecipientRecord{QString::fromUtf16(login), {}, QString::fromUtf16(first), {}, QString::fromUtf16(email),
                           QString::fromUtf16(shortcut), {}, {}, 0, 0};
  };
  // A user matching "früh" in all four fields, two with one match each.
  d.usersByName[u"a"_qs] = user(u"früh", u"Früh", u"früh@x.de", u"FRÜH");
  // These two differ only in the case of the first letter and score 1 each. Key order would put
  // zfrüh first; the expected order has Zfrüh first, because ties go by login name and a capital Z
  // sorts before a small z.
  d.usersByName[u"b"_qs] = user(u"zfrüh", u"", u"", u"");
  d.usersByName[u"c"_qs] = user(u"Zfrüh", u"", u"", u"");
  d.usersByName[u"d"_qs] = user(u"anders", u"", u"", u"");
  d.usersByName[u"e"_qs] = RecipientRecord{u"station1"_qs, u"Station Eins"_qs, {}, {}, {}, {}, u"ST1"_qs, u"Frühdienst"_qs, 1, 0};
  d.stationShortcuts[u"station1"_qs] = u"ST1"_qs;
  const RecipientContext c{1, 0, false, true, 0, false};
  const std::vector<SuggestionRow> rows = BuildSuggestions(u"FRÜH"_qs, d, c, 100);
  EXPECT_EQ(Logins(rows), (QStringList{u"station1"_qs, u"früh"_qs, u"Zfrüh"_qs, u"zfrüh"_qs}));
  EXPECT_EQ(rows[0].kind, kKindStationUser);
  // The station's user matches in one field, Frühdienst, and stands 1000 above that single match.
  // This puts it before the user with four matches, though its key is the last in the map.
  EXPECT_EQ(rows[0].score, 1001);
  EXPECT_EQ(rows[1].score, 4);
  // The limit must be applied after sorting. Cutting the candidates in key order at two would keep
  // keys a and b and lose station1.
  EXPECT_EQ(Logins(BuildSuggestions(u"früh"_qs, d, c, 2)), (QStringList{u"station1"_qs, u"früh"_qs}))
      << "only the best rows past the limit";
  EXPECT_TRUE(BuildSuggestions(u"xyz"_qs, d, c, 100).empty());
  EXPECT_EQ(SuggestionTexts(rows[0], false), (std::array<QString, 4>{u"ST1"_qs, u"Station Eins"_qs, u"Frühdienst"_qs, {}}));
  EXPECT_EQ(SuggestionTexts(rows[1], true)[0], u"früh@x.de"_qs) << "the address first in e-mail mode";
}

TEST(RecipientSuggestions, AnEmptyFragmentListsEveryoneInKeyOrder) {
  CFixtureSource source;
  source.regional = {{u"Bayern"_qs, u"Redaktion-BY@x.de"_qs}};
  CRecipientDirectory d;
  const RecipientContext c{1, 0, false, true, 0, false};
  d.Load(source, c);
  const std::vector<SuggestionRow> rows = BuildSuggestions({}, d, c, 100);
  // The extra row is the regional recipient, placed after the users and not sorted among them. The
  // station's user is in the list too, but with nothing typed it is an ordinary kKindListed row in
  // key order, without the lead it has after a match.
  ASSERT_EQ(rows.size(), d.usersByName.size() + 1);
  EXPECT_EQ(rows.front().user.benutzername, u"amueller"_qs) << "\"anna müller\" is the first key";
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) EXPECT_EQ(rows[i].kind, kKindListed);
  EXPECT_EQ(rows.back().kind, kKindRegional);
  EXPECT_EQ(rows.back().user.email, u"redaktion-by@x.de"_qs);
  EXPECT_EQ(rows.back().user.benutzername, u"bayern"_qs);
  // Folders only when sending to the editorial system in the Kiv edition.
  const RecipientContext kiv{1, 1, true, true, 0, false};
  // Loading again with the Kiv context replaces the users with what that edition offers. The
  // fragment "inl" then matches inside the folder path without regard to case.
  d.Load(source, kiv);
  const std::vector<SuggestionRow> folders = BuildSuggestions(u"inl"_qs, d, kiv, 100);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].kind, kKindZorbFolder);
  EXPECT_EQ(SuggestionTexts(folders[0], false)[0], u"Politik/Inland"_qs);
}

TEST(RecipientSuggestions, ShortcutsCompleteAndKindsClassify) {
  CFixtureSource source;
  CRecipientDirectory d;
  RecipientContext c{1, 0, false, true, 7, false};
  d.Load(source, c);
  EXPECT_EQ(ResolveShortcutToken(u"am"_qs, d, c), u"amueller"_qs);
  EXPECT_EQ(ResolveShortcutToken(u"anna"_qs, d, c), QString());
  // The switch to addresses needs no new Load: it is read from the context when a token is
  // resolved. Only shortcuts count, which is why the first name "anna" gave an empty result.
  c.autocompleteEmail = true;
  EXPECT_EQ(ResolveShortcutToken(u"AM"_qs, d, c), u"anna@x.de"_qs);
  EXPECT_EQ(ResolveShortcutToken(u"bb"_qs, d, c), u"bbauer"_qs) << "no address: the login name";
  // This check is stricter than the parser, which accepts "st1" as station ST1. Text from this
  // function must keep the directory's spelling to be classed as a station.
  EXPECT_EQ(ClassifyRecipientText(u"ST1"_qs, d), kKindStationUser);
  EXPECT_EQ(ClassifyRecipientText(u"st1"_qs, d), kKindListed) << "case-sensitive";
}

} // namespace
