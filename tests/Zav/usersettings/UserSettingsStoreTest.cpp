// The server-side user settings against a zavserver on loopback, through a
// real connection object: one load per login, each key fetched once,
// unchanged values not written again, forced writes always.
#include "ServerSession.h"
#include "app/settings/NevoColorStore.h"
#include "app/settings/UserSettingsStore.h"
#include "platform/com/ComError.h"
#include "uikit/Color.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

// Counts the calls that reach the server; GetOptionsValue reads the
// connection's local list.
class CCountingCalls : public IServerOptionCalls {
 public:
  explicit CCountingCalls(std::unique_ptr<IServerOptionCalls> real) : m_real(std::move(real)) {}
  CString GetOption(const CString& s, const CString& k) override {
    ++calls["GetOption"];
    if (failGetOption) throw _com_error(E_FAIL);
    return m_real->GetOption(s, k);
  }
  void SetOption(const CString& s, const CString& k, const CString& v) override {
    ++calls["SetOption"];
    m_real->SetOption(s, k, v);
  }
  void DeleteOption(const CString& s, const CString& k) override {
    ++calls["DeleteOption"];
    m_real->DeleteOption(s, k);
  }
  LONG GetOptions(const CString& s) override { return ++calls["GetOptions"], m_real->GetOptions(s); }
  CString GetOptionsValue(const CString& k) override { return m_real->GetOptionsValue(k); }
  int ServerCalls() const {
    int n = 0;
    for (const auto& [name, count] : calls) n += count;
    return n;
  }
  std::map<std::string, int> calls;
  bool failGetOption = false; // the server's answer to a single key fails

 private:
  std::unique_ptr<IServerOptionCalls> m_real;
};

class UserSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session->SignedIn());
    calls = std::make_unique<CCountingCalls>(session->Calls());
    store.SetHost(Host());
  }
  UserSettingsHost Host() {
    UserSettingsHost host;
    host.connection = [this](int) -> IServerOptionCalls* { return connected ? calls.get() : nullptr; };
    host.monitoringConnectionOpen = [this] { return monitoringOpen; };
    host.kivEdition = [this] { return kiv; };
    host.coloursStale = [this] { ++staleColours; };
    return host;
  }
  // What the server holds now, read past every cache.
  CString OnServer(const CString& key) { return session->OnServer(key); }

  std::unique_ptr<CServerSession> session = CServerSession::Start();
  std::unique_ptr<CCountingCalls> calls;
  CUserSettingsStore store{1};
  bool connected = true;
  bool monitoringOpen = true;
  bool kiv = false;
  int staleColours = 0;
};

TEST_F(UserSettingsStoreTest, WritesSkipUnchangedValuesAndDeleteDefaults) {
  store.Put_NevoOption(8, 9);
  EXPECT_EQ(OnServer(u"NEVO_ALARM_DURATION_VISUAL"), u"9");
  EXPECT_EQ(store.Get_NevoOption(8), 9);
  store.Put_NevoOption(8, 5);
  EXPECT_EQ(OnServer(u"NEVO_ALARM_DURATION_VISUAL"), u"") << "the default deletes the key";
  const int before = calls->ServerCalls();
  store.Put_NevoOption(8, 5);
  EXPECT_EQ(store.Get_NevoOption(8), 5);
  EXPECT_EQ(calls->ServerCalls(), before) << "writing the cached value again makes no call";

  store.Put_NevoButtonsConfig(u"a|b");
  store.Put_NevoButtonsConfig(u"a|b");
  EXPECT_EQ(calls->calls["SetOption"], 3) << "forced writes always reach the server";
  store.Put_NevoMonitoringStation(u"Desk 1");
  EXPECT_EQ(store.Get_NevoMonitoringStation(), u"Desk 1"); // a written key is cached by its next read
  store.Put_NevoMonitoringStation(u"Desk 1");
  EXPECT_EQ(calls->calls["SetOption"], 4);
  EXPECT_EQ(OnServer(u"NevoMonitoringStation"), u"Desk 1");
}

TEST_F(UserSettingsStoreTest, OneLoadPerLoginAndMissingKeysAskedOnce) {
  store.Put_NevoOption(0, 2);
  store.Put_NevoSendButton(0, u"Button A");
  store.Put_NevoSendButton(1, u"Button B");
  store.Put_NevoGroupColor(2, 0x123456);
  store.Put_NevoOptionFor(39, 1, u"Station 7");
  LOGFONT bold = *store.Get_NevoFont(10, true);
  bold.lfWeight = 700;
  store.Put_NevoFont(bold, 10, true);

  // A new store of the same login: one GetOptions, the table, groups and buttons from the list.
  CUserSettingsStore fresh(1);
  fresh.SetHost(Host());
  calls->calls.clear();
  EXPECT_EQ(fresh.Get_NevoOption(0), 2);
  EXPECT_EQ(fresh.Get_NevoSendButton(1), u"Button B");
  EXPECT_EQ(fresh.Get_NevoGroupColor(2), 0x123456u);
  EXPECT_EQ(fresh.Get_NevoOption(13), 45);
  EXPECT_EQ(fresh.Get_NevoFont(10, true)->lfWeight, 700);
  EXPECT_EQ(fresh.Get_NevoFont(12)->FaceName(), u"Courier New");
  EXPECT_EQ(calls->calls, (std::map<std::string, int>{{"GetOptions", 1}}));

  EXPECT_EQ(fresh.Get_NevoOptionFor(39, u"Station 7"), 1) << "a key outside the loaded set costs one call";
  EXPECT_EQ(fresh.Get_NevoZorbFoldersHistory(), u"");
  EXPECT_EQ(fresh.Get_NevoZorbFoldersHistory(), u"");
  EXPECT_EQ(calls->calls["GetOption"], 2) << "a missing key is asked for once";

  fresh.Clear();
  EXPECT_EQ(staleColours, 1);
  EXPECT_EQ(fresh.Get_NevoZorbFoldersHistory(), u"");
  EXPECT_EQ(calls->calls["GetOptions"], 2);
  EXPECT_EQ(calls->calls["GetOption"], 3);
}

// A new login's load reads the send buttons' texts with the rest: the
// monitoring station's store answers only from what the load read.
TEST_F(UserSettingsStoreTest, TheButtonTextsComeWithTheLoad) {
  store.Put_NevoButtonsConfig(u"Sportredaktion|0|0|0|nevo2");
  store.Put_NevoButtonsConfigHistory(u"Team|-1|0|0|*");
  CUserSettingsStore fresh(1);
  fresh.SetHost(Host());
  calls->calls.clear();
  calls->failGetOption = true;
  EXPECT_EQ(fresh.Get_NevoButtonsConfig(), u"Sportredaktion|0|0|0|nevo2");
  EXPECT_EQ(fresh.Get_NevoButtonsConfigHistory(), u"Team|-1|0|0|*");
  EXPECT_EQ(calls->calls, (std::map<std::string, int>{{"GetOptions", 1}})) << "no key asked for on its own";
}

// Texts with umlauts, tabs, "=" and ";" reach the server unchanged and come
// back the same at the next login, through the loaded list and key by key.
TEST_F(UserSettingsStoreTest, SpecialCharactersRoundTripThroughTheServer) {
  const CString texts[] = {u"Grüße aus Köln", u"a=b;c=d", u"tab\there\t", u";=;=", u" Äpfel; Öl=Übel\tß "};
  const int count = static_cast<int>(std::size(texts));
  store.Put_NevoOption(0, count);
  for (int n = 0; n < count; ++n) store.Put_NevoSendButton(n, texts[n]);
  store.Put_NevoZorbFoldersHistory(texts[4]);
  for (int n = 0; n < count; ++n)
    EXPECT_EQ(OnServer(CString::Formatted(u"NevoSendButton_%d", n)), texts[n]) << n;

  CUserSettingsStore fresh(1);
  fresh.SetHost(Host());
  for (int n = 0; n < count; ++n) EXPECT_EQ(fresh.Get_NevoSendButton(n), texts[n]) << n;
  EXPECT_EQ(fresh.Get_NevoZorbFoldersHistory(), texts[4]) << "the key asked for on its own";
}

// A dialog's values fetched on a worker: afterwards its reads, the per-user
// and priority-colour keys among them, reach no server, an unknown key answers
// its default, and a write goes to the queue instead of the connection.
TEST_F(UserSettingsStoreTest, AFetchOnAWorkerLetsADialogReadAndWriteWithoutTheConnection) {
  store.Put_NevoOption(8, 9);
  store.Put_NevoOptionFor(39, 1, u"anna");
  store.Put_NevoPrioColor(2, 0x112233);
  store.Put_NevoButtonsConfig(u"a|b");
  CUserSettingsStore::Entries entries;
  std::thread worker([&] {
    const std::unique_ptr<IServerOptionCalls> own = session->Calls();
    entries = CUserSettingsStore::Fetch(*own, u"anna");
  });
  worker.join();

  CUserSettingsStore fresh(1);
  fresh.SetHost(Host());
  fresh.Take(entries);
  fresh.SetServerReads(false);
  CCountingCalls queue(session->Calls());
  fresh.SetWriteQueue(&queue);
  calls->calls.clear();
  EXPECT_EQ(fresh.Get_NevoOption(8), 9);
  EXPECT_EQ(fresh.Get_NevoOptionFor(39, u"anna"), 1);
  EXPECT_EQ(fresh.Get_NevoPrioColor(2), 0x112233u);
  EXPECT_EQ(fresh.Get_NevoButtonsConfig(), u"a|b");
  EXPECT_EQ(fresh.GetInt(u"NEVO_NOT_FETCHED", 17), 17);
  fresh.Put_NevoOption(8, 7);
  EXPECT_EQ(calls->ServerCalls(), 0) << "nothing reached the connection of the user-interface thread";
  EXPECT_EQ(queue.calls["SetOption"], 1);
  EXPECT_EQ(OnServer(u"NEVO_ALARM_DURATION_VISUAL"), u"7");
  EXPECT_EQ(fresh.Get_NevoOption(8), 7);

  // Reads back on: an unfetched key is asked once again.
  fresh.SetServerReads(true);
  EXPECT_EQ(fresh.GetInt(u"NEVO_NOT_FETCHED", 17), 17);
  EXPECT_EQ(calls->calls["GetOption"], 1);
}

TEST_F(UserSettingsStoreTest, DefaultsByIdEditionAndQualifier) {
  EXPECT_EQ(store.Get_NevoOption(39), 0);
  kiv = true;
  EXPECT_EQ(store.Get_NevoOption(39), 1);
  EXPECT_EQ(store.Get_NevoOptionFor(39, u"Station 7"), 0);
  EXPECT_EQ(store.Get_NevoOption(50), -1);
  calls->calls.clear();
  EXPECT_EQ(store.Get_NevoOptionFor(39, u""), -1);
  EXPECT_EQ(calls->ServerCalls(), 0);

  EXPECT_EQ(store.Get_NevoGroupColor(2, true), 0x008000u);
  EXPECT_EQ(store.Get_NevoGroupColor(2), zui::GetSysColor(zui::COLOR_WINDOWTEXT));
  EXPECT_EQ(store.Get_NevoPrioColor(6, true), 0x147814u);
  ASSERT_EQ(CUserSettingsStore::NevoOptions().size(), 51u);
  EXPECT_EQ(CString(CUserSettingsStore::NevoOptions()[27].key), CString(u"NEVO_COMPLETED_FOCUS_ATKUELL"));
}

TEST_F(UserSettingsStoreTest, WithoutMonitoringConnectionNothingIsWrittenAndFontsAreDefaults) {
  monitoringOpen = false;
  calls->calls.clear();
  store.Put_NevoOption(8, 9);
  EXPECT_EQ(calls->ServerCalls(), 0);
  CUserSettingsStore main(0);
  main.SetHost(Host());
  main.Put_NevoOption(8, 9);
  EXPECT_EQ(calls->ServerCalls(), 0) << "also on the main connection's store";

  const LOGFONT fixed = *store.Get_NevoFont(12);
  EXPECT_EQ(fixed.FaceName(), u"Courier New");
  EXPECT_EQ(fixed.lfWeight, 400);
  EXPECT_EQ(fixed.lfHeight, -13);
  EXPECT_EQ(calls->ServerCalls(), 0);
}

TEST_F(UserSettingsStoreTest, FontsAreStoredFieldByFieldInPoints) {
  LOGFONT font = *store.Get_NevoFont(11);
  font.lfWeight = 700;
  font.lfHeight = -16; // 12 points
  font.SetFaceName(u"Verdana");
  store.Put_NevoFont(font, 11, true);
  EXPECT_EQ(OnServer(u"NEVO_FONT_PROP_PRT_lfWeight"), u"700");
  EXPECT_EQ(OnServer(u"NEVO_FONT_PROP_PRT_lfHeight"), u"12");
  EXPECT_EQ(OnServer(u"NEVO_FONT_PROP_PRT_lfFaceName"), u"Verdana");
  EXPECT_EQ(OnServer(u"NEVO_FONT_PROP_lfWeight"), u"") << "the screen variant is apart";
  const LOGFONT read = *store.Get_NevoFont(11, true);
  EXPECT_EQ(read.lfHeight, -16);
  EXPECT_EQ(read.FaceName(), u"Verdana");
  EXPECT_EQ(store.Get_NevoFont(11)->lfWeight, 400);
}

TEST_F(UserSettingsStoreTest, ALoadThatFailsPartWayIsRunAgainByTheNextRead) {
  // An empty section: the load asks the server for the button count itself.
  calls->failGetOption = true;
  EXPECT_THROW(store.Get_NevoOption(13), _com_error);

  calls->failGetOption = false;
  CUserSettingsStore other(1);
  other.SetHost(Host());
  other.Put_NevoOption(13, 60);
  calls->calls.clear();
  EXPECT_EQ(store.Get_NevoOption(13), 60);
  EXPECT_EQ(calls->calls, (std::map<std::string, int>{{"GetOptions", 1}}))
      << "loaded again, not asked key by key past a half-filled cache";
}

TEST_F(UserSettingsStoreTest, MissingConnectionRaisesForReadsAndFailsTextWrites) {
  connected = false;
  try {
    store.GetString(u"NEVO_BTN_COUNT");
    FAIL() << "no exception";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
  }
  EXPECT_THROW(store.SetDWORD(u"k", 1, 0), _com_error);
  EXPECT_EQ(store.SetString(u"k", u"v", u"", false), 0);
}

TEST_F(UserSettingsStoreTest, NoUserSignedInIsAnInvalidArgument) {
  session->SignOut();
  EXPECT_THROW(store.GetString(u"NEVO_BTN_COUNT"), _com_error);
  EXPECT_EQ(store.SetString(u"NevoButtonsConfig", u"x", u"", true), 0);
}

// The station's colours: loaded once while a station is signed in, a source
// matched by group order without regard to case, the defaults on demand.
TEST_F(UserSettingsStoreTest, TheStationColoursComeFromItsSettingsByGroupAndPriority) {
  const COLORREF text = zui::GetSysColor(zui::COLOR_WINDOWTEXT);
  store.Put_NevoGroupSources(1, u"dpa_AFP");
  store.Put_NevoGroupSources(2, u"reuters|DPA");
  store.Put_NevoGroupColor(1, 0x111111);
  store.Put_NevoGroupColor(2, 0x222222);
  store.Put_NevoPrioColor(4, 0x123456);
  store.Put_NevoOption(20, 1);
  store.Put_NevoOption(21, 0x0A0B0C);
  CNevoColorStore colours(store, [this] { return monitoringOpen; });

  struct Case {
    const char16_t* source;
    COLORREF colour;
  } const cases[] = {
      {u"afp", 0x111111},     // "_" joins two names of a group
      {u"DPA", 0x111111},     // in two groups: the lower number
      {u"Reuters", 0x222222}, // without regard to case
      {u"kna", text},         // in no group
      {u"", text},
  };
  for (const Case& c : cases) EXPECT_EQ(colours.GetSourceColor(c.source), c.colour) << CString(c.source).ToUtf8();
  EXPECT_TRUE(colours.Loaded());
  EXPECT_TRUE(colours.IsEmailColorEnabled());
  EXPECT_EQ(colours.GetEmailColor(), 0x0A0B0Cu);
  EXPECT_EQ(colours.GetPrioColor(4), 0x123456u);
  EXPECT_FALSE(colours.AreSourceGroupsDefault());

  // Loaded once: a later change on the server shows only once the values are stale.
  store.Put_NevoGroupColor(2, 0x333333);
  colours.SetSourceGroup(2, u"reuters|DPA"); // in memory
  calls->calls.clear();
  EXPECT_EQ(colours.GetSourceColor(u"reuters"), 0x222222u);
  EXPECT_EQ(calls->ServerCalls(), 0) << "a paint reaches no server";
  colours.MarkStale();
  EXPECT_EQ(colours.GetSourceColor(u"reuters"), 0x333333u);

  // The defaults on demand become the values in memory.
  EXPECT_EQ(colours.GetPrioColor(4, true), 0xCD0000u);
  EXPECT_EQ(colours.GetPrioColor(4), 0xCD0000u);
  EXPECT_EQ(colours.GetSourceColor(u"afp"), text) << "the default groups are empty";

  // Out of range: the window text, an empty text, a refusal.
  EXPECT_EQ(colours.GetSourceGroupColor(0), text);
  EXPECT_EQ(colours.GetPrioColor(7), text);
  EXPECT_EQ(colours.GetSourceGroup(4), u"");
  EXPECT_FALSE(colours.SetPrioColor(7, 0));
  EXPECT_FALSE(colours.SetSourceGroup(0, u"x"));

  // A write changes memory at once and the station's settings.
  EXPECT_TRUE(colours.SetPrioColor(2, 0x445566));
  EXPECT_EQ(colours.GetPrioColor(2), 0x445566u);
  EXPECT_EQ(OnServer(u"NEVO_PRIO2_FORECOLOR"), CString::Formatted(u"%d", 0x445566));
}

TEST_F(UserSettingsStoreTest, WithoutAStationTheColoursAreReadAgainEachTime) {
  monitoringOpen = false;
  CNevoColorStore colours(store, [this] { return monitoringOpen; });
  EXPECT_EQ(colours.GetPrioColor(1), 0x0000FFu);
  EXPECT_FALSE(colours.Loaded());
  monitoringOpen = true;
  store.Put_NevoPrioColor(1, 0x010203);
  EXPECT_EQ(colours.GetPrioColor(1), 0x010203u) << "the next read loads";
  EXPECT_TRUE(colours.Loaded());
}

} // namespace
