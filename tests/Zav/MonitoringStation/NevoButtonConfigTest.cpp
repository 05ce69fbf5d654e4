// The station's saved send buttons: the captions and tips of a receiver, its
// text form, the saved line of a button and of a group, the count beside the
// text, the older one-key-per-button form, the personal buttons falling back
// to the station's, and texts holding the separators.
#include "MonitoringStation/Bar/NevoButtonConfig.h"

#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The kind is given as the number that the saved lines carry: 0 for a station, 1 for a user, 2 for
// an e-mail address, 3 for an editorial receiver.
NevoReceiver Receiver(int type, QString key, QString fullName = {}) {
  NevoReceiver r;
  r.SetKind(type);
  r.m_strKey = std::move(key);
  r.m_strFullName = std::move(fullName);
  return r;
}

// The key and full name stay empty here, so the address alone has to supply caption, tip and
// configuration name; an alias replaces just the caption.
NevoReceiver Mail(QString address, QString alias = {}) {
  NevoReceiver r;
  r.SetKind(2);
  r.m_strEMail = std::move(address);
  r.m_strAlias = std::move(alias);
  return r;
}

TEST(NevoReceiver, CaptionsTipsAndConfigNames) {
  // The Kiv tip checked below holds the German word "Zuständiger", so the language has to be set
  // before the names are asked for.
  zui::setLanguage(zui::Language::German);
  NevoReceiver station = Receiver(0, u"nevo2"_qs, u"Nachrichten 2"_qs);
  station.m_strStation = u"N2"_qs;
  NevoReceiver zorb = Receiver(3, u"redakteur"_qs, u"Eva Roth"_qs);
  zorb.m_strAlias = u"Politik/Inland"_qs;
  NevoReceiver zorbNoFullName = Receiver(3, {});
  zorbNoFullName.m_strAlias = u"Sport"_qs;
  NevoReceiver onlyCode;
  onlyCode.SetKind(0);
  onlyCode.m_strStation = u"N7"_qs;
  struct Case {
    const char* what;
    NevoReceiver r;
    // Expected caption, tip and configuration name, in the order of the three checks in the loop.
    // The configuration name may be empty: the saved line then carries "*" in its place.
    QString shortName, display, config;
  } cases[] = {
      {"two dotted names give two initials", Mail(u"hanna.mueller@zav.de"_qs), u"HM"_qs, u"hanna.mueller@zav.de"_qs,
       u"hanna.mueller@zav.de"_qs},
      {"no dot gives three letters", Mail(u"redaktion@zav.de"_qs), u"RED"_qs, u"redaktion@zav.de"_qs,
       u"redaktion@zav.de"_qs},
      {"only dots give the first three", Mail(u"a..@x.de"_qs), u"A"_qs, u"a..@x.de"_qs, u"a..@x.de"_qs},
      {"no @ is shown whole", Mail(u"verteiler"_qs), u"verteiler"_qs, u"verteiler"_qs, u"verteiler"_qs},
      {"an alias always wins", Mail(u"hanna.mueller@zav.de"_qs, u"Hanna"_qs), u"Hanna"_qs, u"hanna.mueller@zav.de"_qs,
       u"hanna.mueller@zav.de"_qs},
      {"a station shows its full name", station, u"Nachrichten 2"_qs, u"Nachrichten 2"_qs, u"Nachrichten 2"_qs},
      {"a user without full name shows the key", Receiver(1, u"kollege"_qs), u"kollege"_qs, u"kollege"_qs, QString()},
      {"only a station code", onlyCode, u"N7"_qs, u"N7"_qs, QString()},
      {"an editorial receiver's tip is its full name", zorb, u"Politik/Inland"_qs, u"Eva Roth"_qs,
       u"Politik/Inland"_qs},
      {"or its alias", zorbNoFullName, u"Sport"_qs, u"Sport"_qs, u"Sport"_qs},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.r.GetShortName(), c.shortName) << c.what;
    EXPECT_EQ(c.r.GetDisplayName(), c.display) << c.what;
    EXPECT_EQ(c.r.GetConfigName(), c.config) << c.what;
  }
  EXPECT_EQ(zorb.GetDisplayName(true), u"Politik/Inland, Zuständiger: Eva Roth"_qs)
      << "the Kiv edition names the responsible person";
  EXPECT_EQ(zorbNoFullName.GetDisplayName(true), u"Sport"_qs);
  EXPECT_EQ(nevo_text::EMailInitials(u"...@x.de"_qs), u"..."_qs);
}

TEST(NevoReceiver, TextFormAndSeparators) {
  NevoReceiver empty;
  // Nine pieces joined by eight "#", with "*" standing for an empty piece. Reading has to turn the
  // stars back into empty texts, or the receiver would not count as empty.
  EXPECT_EQ(empty.ToText(), u"*#*#*#*#*#*#*#*#*"_qs);
  NevoReceiver read;
  read.FromText(empty.ToText());
  EXPECT_TRUE(read.IsEmpty());

  // Every text holding a separator, a lone "*", and a "%" that reads as an
  // escape comes back as it was; plain texts stand byte for byte.
  NevoReceiver awkward = Receiver(3, u"a|b"_qs, u"Name #1"_qs);
  // A real "*" has the same form as the mark for an empty piece, so it has to be escaped or it
  // would be read back as empty.
  awkward.m_strText2 = u"*"_qs;
  awkward.m_strStation = u"x¿y³z"_qs;
  // "%25" looks like an escape already: written as it stands, it would be read back as "%" and the
  // text would shrink to "100% sicher". "%zz" is no valid escape and has to survive as well.
  awkward.m_strText4 = u"100%25 sicher %zz"_qs;
  awkward.m_strAlias = u"Politik/Inland"_qs;
  awkward.m_strZorbFolder = u"**"_qs;
  const QString text = awkward.ToText();
  // Eight is the number of joints between nine pieces. The "#" in "Name #1" would make it nine if
  // it were written raw, and the pieces after it would shift by one.
  EXPECT_EQ(text.count(u'#'), 8) << text.toStdString();
  // "|" parts the fields of a button line, "/" the parts of a group and 0x00BF the buttons in the
  // saved text, so a raw one inside a receiver would cut its line in two.
  for (QChar c : {QChar(u'|'), QChar(u'/'), QChar(0x00BF), QChar(0x00B3)}) EXPECT_FALSE(text.contains(c)) << text.toStdString();
  NevoReceiver back;
  // The text form does not hold the kind, which the saved line keeps in a field of its own. It has
  // to be set on the reading side for the comparison to hold.
  back.SetKind(3);
  back.FromText(text);
  EXPECT_EQ(back, awkward);
  EXPECT_EQ(nevo_text::Escape(u"Nachrichten 2 (100 %)"_qs), u"Nachrichten 2 (100 %)"_qs);

  // The first piece fills the full name too, until a ninth piece replaces it.
  NevoReceiver keyOnly;
  keyOnly.FromText(u"nevo2#*#N2"_qs);
  EXPECT_EQ(keyOnly.m_strFullName, u"nevo2"_qs);
  EXPECT_EQ(keyOnly.m_strStation, u"N2"_qs);
}

TEST(NevoButtonConfigLine, FieldsOnReading) {
  NevoButtonConfigLine line;
  // The ninth piece is "*", so the full name is first filled with the key "nevo2". For type 0 a
  // full name equal to the key gives way to the station code, here "N2".
  NevoButtonConfigLine::Parse(u"nevo2|0|0|4|nevo2#*#N2#*#*#*#*#*#*"_qs, line);
  EXPECT_EQ(line.m_nPosition, 4);
  EXPECT_TRUE(line.m_Receiver.m_bStation);
  EXPECT_EQ(line.m_Receiver.m_strFullName, u"N2"_qs) << "a station's full name equal to its key becomes its code";

  // The same line object is read into again and again, so Parse has to clear what the previous
  // line left. The alias "Sport" set here must be gone when the type 1 line below is expected to
  // be empty.
  NevoButtonConfigLine::Parse(u"Sport|3|0|1|*#*#*#*#*#*#*#*#*"_qs, line);
  EXPECT_EQ(line.m_Receiver.m_strAlias, u"Sport"_qs) << "an empty receiver takes the name as alias";
  EXPECT_TRUE(line.m_Receiver.m_bZorb);
  NevoButtonConfigLine::Parse(u"unused|1|0|1|*#*#*#*#*#*#*#*#*"_qs, line);
  EXPECT_TRUE(line.m_Receiver.IsEmpty());
  NevoButtonConfigLine::Parse(u"a@b.de|2|0|2|Anna#*#*#*#*#*#*#*#*"_qs, line);
  EXPECT_EQ(line.m_Receiver.m_strEMail, u"a@b.de"_qs) << "an e-mail receiver without address takes the name";
  // A line cut short after the type is accepted. The missing position reads as 0, not as the 2
  // left over from the line before.
  NevoButtonConfigLine::Parse(u"x|1"_qs, line);
  EXPECT_EQ(line.m_nType, 1);
  EXPECT_EQ(line.m_nPosition, 0);

  // A receiver without a configuration name keeps all five fields.
  const QString written = NevoButtonConfigLine::Format(Receiver(1, u"kollege"_qs), 1, 0, 7);
  EXPECT_EQ(written, u"*|1|0|7|kollege#*#*#*#*#*#*#*#*"_qs);
  NevoButtonConfigLine::Parse(written, line);
  EXPECT_EQ(line.m_nPosition, 7);
  EXPECT_EQ(line.m_Receiver.m_strKey, u"kollege"_qs);

  // Pairs of a function and the action expected for it. Functions 0 to 2 share action 0, and 3 to
  // 6, 8 and 9 give the number less two. Function 7 would come to 5 by that rule but has no
  // action, and neither has 10; both give -1.
  const int actions[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {8, 6}, {9, 7}, {7, -1}, {10, -1}};
  for (const auto& [function, action] : actions) EXPECT_EQ(NevoSendRequest::ActionForFunction(function), action);
}

class MemoryStore : public INevoButtonSettings {
 public:
  // Reading through operator[] gives an empty text for an unknown key and also adds that key to
  // the map. A map that is still empty afterwards therefore proves that no text was even read from
  // this store.
  QString GetText(const QString& key) override { return texts[key]; }
  void PutText(const QString& key, const QString& text) override { texts[key] = text; }
  long GetOption(int id) override { return options[id]; }
  void PutOption(int id, long value) override {
    // Without a connection the value is dropped silently, while PutText keeps working. A text and
    // its count can so drift apart, which the personal buttons test makes use of.
    if (connected) options[id] = value;
  }
  std::map<QString, QString> texts;
  std::map<int, long> options;
  bool connected = true;
};

NevoButtonConfigEntry Button(NevoReceiver r, int type, int position) { return {type, 0, {}, position, std::move(r)}; }

// The group's own receiver carries nothing but the alias, which becomes its name in the saved
// line. The members are numbered from 0 on their own, apart from the group's position on the bar.
NevoButtonConfigEntry Group(int position) {
  NevoReceiver alias;
  alias.m_strAlias = u"Team"_qs;
  return {nevo_buttons::kGroupType,
          0,
          {Button(Receiver(1, u"anna"_qs, u"Anna Berg"_qs), 1, 0), Button(Mail(u"b.c@zav.de"_qs), 2, 1)},
          position,
          alias};
}

struct Stores {
  MemoryStore station, user;
  // Hands out pointers to the two members, so this object has to outlive the lists built from it.
  // The flag picks the Kiv edition.
  NevoButtonStores Both(bool kiv = false) { return {&station, &user, kiv}; }
};

TEST(NevoButtonConfigList, ButtonsAndGroupRoundTrip) {
  Stores stores;
  NevoReceiver station = Receiver(0, u"nevo2"_qs, u"Nachrichten 2"_qs);
  station.m_strStation = u"NEVO2"_qs;
  // The first flag picks the station's store over the personal one, the second the history with
  // its own keys.
  NevoButtonConfigList list(stores.Both(), true, false);
  list.Append(Button(station, 0, 0));
  list.Append(Button(Mail(u"anna.berg@zav.de"_qs), 2, 1));
  list.Append(Group(2));
  list.Save();

  const QString text = stores.station.texts[u"NevoButtonsConfig"_qs];
  const QStringList pieces = text.split(QChar(0x00BF));
  ASSERT_EQ(pieces.size(), 3) << text.toStdString();
  EXPECT_EQ(pieces[2].split(u'/').size(), 3) << "member, separator, member, separator, group line";
  // The group's line follows its members: name "Team", type -1, function 0, position 2, then a
  // receiver with just the seventh piece, the alias, filled.
  EXPECT_TRUE(pieces[2].endsWith(u"Team|-1|0|2|*#*#*#*#*#*#Team#*#*"_qs)) << pieces[2].toStdString();
  // A group counts as one button, so two plain buttons and a group of two members make 3 and not
  // 4.
  EXPECT_EQ(stores.station.options[nevo_buttons::kOptionBtnCount], 3);
  EXPECT_TRUE(stores.user.texts.empty());

  NevoButtonConfigList back(stores.Both(), true, false);
  back.Load();
  ASSERT_EQ(back.Entries().size(), 3);
  EXPECT_EQ(back.Entries()[0].m_Receiver.m_strStation, u"NEVO2"_qs);
  EXPECT_EQ(back.Entries()[1].m_Receiver.GetShortName(), u"AB"_qs);
  EXPECT_EQ(back.Entries()[2], list.Entries()[2]);
  EXPECT_EQ(back.Text(), text) << "a second save writes the same text";

  // The history keeps its own keys; a count of 0 reads nothing.
  NevoButtonConfigList history(stores.Both(), true, true);
  history.Load();
  EXPECT_TRUE(history.Entries().isEmpty());
  EXPECT_EQ(history.FormatForLog(), u"Nevo buttons configuration: \r\n"_qs);
  EXPECT_TRUE(list.FormatForLog().endsWith(pieces[2] + u"\r\n"_qs));
}

TEST(NevoButtonConfigList, SeparatorsInTextsStayInTheirButton) {
  Stores stores;
  NevoReceiver folder = Receiver(3, {});
  // The alias holds the separators of all levels and "%41", which would come back as "A" if it
  // were left unescaped. The folder path begins with "/", the mark that parts a group.
  folder.m_strAlias = u"Politik/Inland | Wahl #2 ¿ ³ %41"_qs;
  folder.m_strZorbFolder = u"/redaktion/politik"_qs;
  // Both editions use the same store in turn; the second Save replaces the first text, so each
  // round reads what its own edition wrote.
  for (bool kiv : {false, true}) {
    NevoButtonConfigList list(stores.Both(kiv), true, false);
    list.Append(Button(folder, 3, 0));
    list.Append(Group(1));
    list.Save();
    NevoButtonConfigList back(stores.Both(kiv), true, false);
    back.Load();
    ASSERT_EQ(back.Entries().size(), 2) << kiv;
    EXPECT_EQ(back.Entries()[0].m_Receiver, folder) << kiv;
    EXPECT_FALSE(back.Entries()[0].IsGroup()) << "a folder path is not read as a group";
    EXPECT_EQ(back.Entries()[1], list.Entries()[1]) << kiv;
  }
}

// The first member's line stands at the front of the saved group. A reader of the other edition,
// finding no group there, takes that line's fields: type 1 and the key "anna", not type -1.
TEST(NevoButtonConfigList, OtherEditionsGroupReadsAsItsFirstMember) {
  Stores stores;
  NevoButtonConfigList list(stores.Both(false), true, false);
  list.Append(Group(0));
  list.Save();
  NevoButtonConfigList kiv(stores.Both(true), true, false);
  kiv.Load();
  ASSERT_EQ(kiv.Entries().size(), 1);
  EXPECT_FALSE(kiv.Entries()[0].IsGroup());
  EXPECT_EQ(kiv.Entries()[0].m_nType, 1);
  EXPECT_EQ(kiv.Entries()[0].m_Receiver.m_strKey, u"anna"_qs);
}

TEST(NevoButtonConfigList, CountReachesIntoTheOlderKeys) {
  Stores stores;
  const QString sep(QChar(0x00BF));
  // Four pieces with an empty one between "a" and "b", which makes three buttons. Reading goes on
  // at NevoSendButton_3, the number of buttons found; counting the empty piece too would start at
  // 4 and lose "d".
  stores.station.texts[u"NevoButtonsConfig"_qs] = u"a|1|0|0|a#*#*#*#*#*#*#*#*"_qs + sep + sep +
                                                   u"b|1|0|1|b#*#*#*#*#*#*#*#*"_qs + sep + u"c|1|0|2|c"_qs;
  stores.station.texts[u"NevoSendButton_3"_qs] = u"d|1|0|3|d"_qs;
  stores.station.texts[u"NevoSendButton_4"_qs] = u"e|1|0|4|e"_qs;
  stores.station.options[nevo_buttons::kOptionBtnCount] = 5;
  NevoButtonConfigList list(stores.Both(), true, false);
  list.Load();
  QStringList keys;
  for (const auto& entry : list.Entries()) keys.append(entry.m_Receiver.m_strKey);
  EXPECT_EQ(keys, (QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}));

  // "e" is still stored under NevoSendButton_4, so a reader that skipped over the gap would find
  // four entries instead of three.
  stores.station.texts.erase(u"NevoSendButton_3"_qs);
  stores.station.options[nevo_buttons::kOptionBtnCount] = 6;
  NevoButtonConfigList shorter(stores.Both(), true, false);
  shorter.Load();
  EXPECT_EQ(shorter.Entries().size(), 3) << "the first missing key ends reading";

  stores.station.options[nevo_buttons::kOptionBtnCount] = 0;
  NevoButtonConfigList none(stores.Both(), true, false);
  none.Load();
  EXPECT_TRUE(none.Entries().isEmpty()) << "a count of 0 reads nothing";
}

TEST(NevoButtonConfigList, PersonalButtonsStartFromTheStations) {
  Stores stores;
  NevoButtonConfigList station(stores.Both(), true, false);
  station.Append(Button(Receiver(1, u"anna"_qs), 1, 0));
  station.Save();
  // The choice hangs on an option in the user's store. Absent it reads as 0 and the station's
  // buttons are used; 1 switches to the personal ones.
  EXPECT_TRUE(NevoButtonConfigList::StationStoreWanted(stores.Both()));
  stores.user.options[nevo_buttons::kOptionPersonalSettings] = 1;
  EXPECT_FALSE(NevoButtonConfigList::StationStoreWanted(stores.Both()));

  NevoButtonConfigList personal(stores.Both(), false, false);
  // The personal store holds nothing yet, so the station's single button is taken over. The list
  // stays bound to the personal store, and the Save below must not touch the station's.
  personal.LoadWithFallback();
  ASSERT_EQ(personal.Entries().size(), 1);
  EXPECT_FALSE(personal.UsesStationStore());
  personal.Append(Button(Mail(u"x@y.de"_qs), 2, 1));
  personal.Save();
  EXPECT_EQ(stores.user.options[nevo_buttons::kOptionBtnCount], 2);
  EXPECT_EQ(stores.station.options[nevo_buttons::kOptionBtnCount], 1) << "the station's buttons stay";

  // Without a monitoring connection the count is not written.
  stores.user.connected = false;
  personal.Append(Button(Mail(u"z@y.de"_qs), 2, 2));
  personal.Save();
  EXPECT_EQ(stores.user.options[nevo_buttons::kOptionBtnCount], 2);
  // The single entry is the station's button again: the list in memory had three and the personal
  // count says 2.
  personal.Reload(true);
  EXPECT_EQ(personal.Entries().size(), 1);
}

TEST(NevoButtonConfigList, FrontPushAndRecentFolders) {
  Stores stores;
  NevoButtonConfigList list(stores.Both(), true, true);
  for (int i = 0; i < 5; ++i) list.Append(Button(Receiver(1, QString::number(i)), 1, i));
  // The limit counts the new entry: 0 to 4 become new, 0, 1, 2, 3, and "4" drops off the end.
  list.PushFront(Button(Receiver(1, u"new"_qs), 1, 0), 5);
  ASSERT_EQ(list.Entries().size(), 5);
  EXPECT_EQ(list.Entries().front().m_Receiver.m_strKey, u"new"_qs);
  EXPECT_EQ(list.Entries().back().m_Receiver.m_strKey, u"3"_qs);
  // A limit of 0 means no limit, so the list grows from five to six.
  list.PushFront(Button(Receiver(1, u"more"_qs), 1, 0), 0);
  EXPECT_EQ(list.Entries().size(), 6);

  list.ZorbFolders() = {u"F1"_qs, u"F2"_qs, u"F3"_qs};
  list.SaveZorbFolderHistory();
  EXPECT_EQ(stores.station.texts[u"NevoZorbFoldersHistory"_qs], u"F1|F2|F3"_qs);
  // Emptied first, so that the three folders can come from nowhere but the store.
  list.ZorbFolders().clear();
  list.LoadZorbFolderHistory();
  EXPECT_EQ(list.ZorbFolders().size(), 3);
  // Loading replaces the three folders in memory even when nothing is stored, and an empty text
  // must not become one folder with an empty name, which a plain split would yield.
  stores.station.texts[u"NevoZorbFoldersHistory"_qs].clear();
  list.LoadZorbFolderHistory();
  EXPECT_TRUE(list.ZorbFolders().isEmpty());
}

} // namespace
