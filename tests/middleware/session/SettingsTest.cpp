/*
 * Builds a connection object from a sandboxed INI and checks what it derives from that INI, from
 * the server's global settings and from permission keywords. The base fixture builds the
 * connection before each test body with the logging section alone; WithIni writes other settings
 * and builds it again. Some tests rewrite the INI without building, because the call they check
 * reads it afresh. Others set members directly and call the parsing methods. The last test needs
 * no connection and compares version texts with the running kernel.
 */
#include "SessionTestSupport.h"

#include "middleware/session/VersionTexts.h"
#include "middleware/valuelists/ValueLists.h"

#include <arpa/inet.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using namespace sessiontest;

class SettingsTest : public SessionTest {
 protected:
  // Keeps the logging section in front, so the new connection still logs to memory. The text needs
  // a section header of its own, or its keys would fall under [DEBUG]. Members set by hand on the
  // earlier connection are gone afterwards.
  void WithIni(const std::string& text) {
    sandbox.WriteIni(kLoggingIni + text);
    Build();
  }
};

TEST_F(SettingsTest, DefaultsWithoutAnyEntry) {
  const std::string home = sandbox.home().Home().string();
  EXPECT_EQ(connection->m_IconCacheDir.ToUtf8(), home + "/.config/ZAV65/ZAVCache/Icons");
  // Resources are data, kept in the user's data folder.
  EXPECT_EQ(connection->m_ResourcesDir.ToUtf8(), home + "/.local/share/ZAV60/resources");
  EXPECT_TRUE(std::filesystem::is_directory(connection->m_ResourcesDir.ToUtf8()));
  EXPECT_EQ(connection->Resources().Folder().ToUtf8(), home + "/.local/share/ZAV60/resources/");
  EXPECT_EQ(connection->m_PollingInterval, 180);
  EXPECT_EQ(connection->m_HttpTimeout, 30);
  EXPECT_EQ(connection->m_AnzMeldung, 200);
  EXPECT_EQ(connection->m_WantAlarm, 1);
  EXPECT_EQ(connection->m_SessionType, u"ZAV");
  EXPECT_EQ(connection->m_ClientName, u"WIN");
  EXPECT_EQ(connection->m_UserConceptContexts, (std::vector<CString>{u"UVO", u"SYN"}));
  EXPECT_EQ(connection->ValueLists().Store().m_MetaRessortGruppenName, u"Kategorie");
  EXPECT_EQ(connection->ValueLists().Store().m_ServiceMeldungGruppenName, u"Servicemeldungen");
  EXPECT_EQ(connection->m_State, NotConnected);
  // The flag starts at 0 for a getter that must answer 1 and carries that 1 into one that must
  // answer 0, so both are shown to write it.
  LONG flag = 0;
  connection->get_m_NevoErlaubt(&flag);
  EXPECT_EQ(flag, 1);
  connection->get_m_AgenturenErlaubt(&flag);
  EXPECT_EQ(flag, 0);
}

TEST_F(SettingsTest, OneUserFolderSettingServesBoth) {
  const std::string folder = sandbox / "user";
  WithIni("[NETINI]\nUSERDIR=" + folder + "\n[NETWORK]\nPOLLINGINTERVALL=60\n[RPC]\nANZMELDUNG=50\n");
  EXPECT_EQ(connection->m_IconCacheDir.ToUtf8(), folder + "/ZAVCache/Icons");
  EXPECT_EQ(connection->m_ResourcesDir.ToUtf8(), folder + "/resources");
  EXPECT_EQ(connection->m_PollingInterval, 60);
  EXPECT_EQ(connection->m_AnzMeldung, 50);
}

TEST_F(SettingsTest, AUserFolderThatCannotBeMadeLeavesNoIconCacheAndSaysWhy) {
  const std::string blocker = sandbox / "a-file";
  // The temporary stream closes at the end of the statement, so a regular file stands at this path
  // before the connection is built. No directory can be created beneath a file.
  std::ofstream(blocker) << "not a folder";
  WithIni("[NETINI]\nUSERDIR=" + blocker + "/user\n");
  EXPECT_TRUE(connection->m_IconCacheDir.IsEmpty()) << connection->m_IconCacheDir.ToUtf8();
  EXPECT_NE(LogText().find("user folder " + blocker + "/user cannot be created"), std::string::npos);
}

TEST_F(SettingsTest, SessionTypeGivesPrefixAndClientName) {
  struct Row {
    const char* ini;
    const char16_t* prefix;
    const char16_t* client;
  };
  // Prefix and client name are derived separately. OXA changes the prefix and leaves WIN, while
  // KIV changes both. An explicit SESSIONPREFIX replaces only the prefix: the fourth row gives
  // own- with the client still KIV. CLIENTNAME overrides the name and leaves oxa- alone.
  const Row rows[] = {
      {"", u"", u"WIN"},
      {"[USERTYPE]\nSESSIONTYPE=OXA\n", u"oxa-", u"WIN"},
      {"[USERTYPE]\nSESSIONTYPE=KIV\n", u"kiv-", u"KIV"},
      {"[USERTYPE]\nSESSIONTYPE=KIV\nSESSIONPREFIX=own-\n", u"own-", u"KIV"},
      {"[USERTYPE]\nSESSIONTYPE=OXA\n[LOGIN]\nCLIENTNAME=MAC\n", u"oxa-", u"MAC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    WithIni(row.ini);
    EXPECT_EQ(connection->m_SessionPrefix, row.prefix);
    EXPECT_EQ(connection->m_ClientName, row.client);
  }
}

TEST_F(SettingsTest, SessionDataMembersBeforeLogin) {
  WithIni("[USERTYPE]\nSESSIONTYPE=KIV\n");
  CComBSTR full;
  ASSERT_EQ(connection->GetFullUsername(CComBSTR(u"anna"), &full), S_OK);
  EXPECT_EQ(std::u16string(full.view()), u"kiv-anna");
  EXPECT_EQ(connection->GetFullUsername(CComBSTR(u"anna"), nullptr), E_POINTER);
  LONG customer = 0;
  ASSERT_EQ(connection->GetKundenNummer(&customer), S_OK);
  EXPECT_EQ(customer, -1) << "not known before a login";
  // An invented non-null value shows that the getter itself writes null. The pointer is raw
  // because a CComPtr would call Release on that value if the getter left it in place.
  IZavSuche* alarm = reinterpret_cast<IZavSuche*>(0x1);
  ASSERT_EQ(connection->get_m_SucheAlarm(&alarm), S_OK);
  EXPECT_EQ(alarm, nullptr) << "no alarm search";
  EXPECT_EQ(connection->get_m_SucheAlarm(nullptr), E_POINTER);
  EXPECT_EQ(connection->FetchBannerData(CComBSTR(u"")), S_OK) << "no banner is no error";
}

TEST_F(SettingsTest, PortFollowsTheTlsSwitch) {
  struct Row {
    const char* ini;
    BYTE https;
    LONG port;
  };
  const Row rows[] = {{"", 1, 443}, {"[NETWORK]\nLSSSL=0\n", 0, 80}, {"[NETWORK]\nPORTSSL=8443\n", 1, 8443},
                      {"[NETWORK]\nLSSSL=0\nPORT=8080\n", 0, 8080}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    // Only the file is rewritten and no connection is built, so SetPortParams has to read the
    // settings at each call. LSSSL picks the mode, and each mode has its own port key and default:
    // PORTSSL with 443, PORT with 80.
    sandbox.WriteIni(row.ini);
    HttpParams params{};
    connection->SetPortParams(params);
    EXPECT_EQ(params.https, row.https);
    EXPECT_EQ(params.port, row.port);
  }
}

TEST_F(SettingsTest, UserContextFromTheSettingsIsKept) {
  // The blanks around EIGEN are trimmed. The local context holds against SERVER, while the second
  // slot, not set in the INI, takes S2.
  WithIni("[USERTYPE]\nUSERCONCEPTCONTEXT=  EIGEN \n");
  EXPECT_EQ(connection->m_UserConceptContexts, (std::vector<CString>{u"EIGEN", u"SYN"}));
  connection->ApplyGlobalClientSettings({{u"CONTEXT_RELATED_SEARCHTERMS", u"SERVER"}, {u"CONTEXT_SYNONYMS", u"S2"}});
  EXPECT_EQ(connection->m_UserConceptContexts, (std::vector<CString>{u"EIGEN", u"S2"}));
  // A value of blanks counts as not set, so SERVER is taken. The second slot is SYN again because
  // the new connection has not seen S2.
  WithIni("[USERTYPE]\nUSERCONCEPTCONTEXT=   \n");
  connection->ApplyGlobalClientSettings({{u"CONTEXT_RELATED_SEARCHTERMS", u"SERVER"}});
  EXPECT_EQ(connection->m_UserConceptContexts, (std::vector<CString>{u"SERVER", u"SYN"}));
}

TEST_F(SettingsTest, GlobalClientSettingsApplyOnlyWhatCame) {
  connection->m_AblageDayCount = 4;
  connection->ApplyGlobalClientSettings({{u"GET_TREFFER_ANZAHL", u"50"},
                                         {u"MAX_AUTO_CLUSTER_TREFFER_ANZAHL", u"900"},
                                         {u"SELFTERMINATE_TIMEOUT", u"120"},
                                         {u"CLIPBOARD_HIT_AVAILABLE_DAYS", u""},
                                         {u"PEX_EINSENDEN_URL", u"https://pex"},
                                         {u"FEEDBACK_URL", u""}});
  EXPECT_EQ(connection->m_TrefferProBlock, 50);
  EXPECT_EQ(connection->m_MaxTrefferAutoClustering, 900u);
  EXPECT_EQ(connection->m_SelfTerminateTimeout, 120);
  EXPECT_EQ(connection->m_AblageDayCount, 4); // empty: unchanged
  EXPECT_EQ(connection->m_PexEinsendenUrl, u"https://pex");
  EXPECT_EQ(connection->m_FeedbackUrl, u"");

  struct Digest {
    std::optional<const char16_t*> value;
    LONG expected;
  };
  // An empty text switches the digest on, unlike the empty day count above, which changes nothing.
  // Otherwise the number decides: 2 becomes 1, while 0 and abc give 0. The preset 7 is none of the
  // results, so an ignored entry would show.
  for (const Digest& row : {Digest{u"0", 0}, Digest{u"", 1}, Digest{u"2", 1}, Digest{u"abc", 0}}) {
    connection->m_DigestAvailable = 7;
    connection->ApplyGlobalClientSettings({{u"DIGEST_AVAILABLE", *row.value}});
    EXPECT_EQ(connection->m_DigestAvailable, row.expected) << std::string(CString(*row.value).ToUtf8());
  }
  connection->m_DigestAvailable = 7;
  connection->ApplyGlobalClientSettings({});
  EXPECT_EQ(connection->m_DigestAvailable, 7); // missing: left alone until the server answers
}

TEST_F(SettingsTest, PdfQualities) {
  struct Row {
    const char16_t* text;
    std::vector<std::pair<CString, CString>> entries;
    const char16_t* current;
  };
  // A double bar separates entries, a single one separates key and value, and a leading & marks
  // the current entry. Without a mark the first entry is current; with two marks the last wins.
  // Four bars enclose an empty entry, which is dropped, and a key without a bar gets an empty
  // value. In the last row no bar follows the key, and the & stays part of it.
  const Row rows[] = {
      {u"&hoch|300||niedrig|72", {{u"hoch", u"300"}, {u"niedrig", u"72"}}, u"hoch"},
      {u"hoch|300||&niedrig|72", {{u"hoch", u"300"}, {u"niedrig", u"72"}}, u"niedrig"},
      {u"hoch|300||||niedrig", {{u"hoch", u"300"}, {u"niedrig", u""}}, u"hoch"},
      {u"&a|1||&b|2", {{u"a", u"1"}, {u"b", u"2"}}, u"b"},
      {u"&nurtext", {{u"&nurtext", u""}}, u"&nurtext"},
  };
  for (const Row& row : rows) {
    connection->m_PdfQualityValue.Empty();
    connection->ParsePdfQualities(row.text);
    EXPECT_EQ(connection->m_PdfQualities, row.entries);
    EXPECT_EQ(connection->m_PdfQualityValue, row.current);
    EXPECT_EQ(connection->GetPdfQuality(u"pdf"), row.current);
    EXPECT_EQ(connection->GetPdfQuality(u"DOCX"), u"");
  }
  // Handed out and chosen through the properties: only a key of the list (exactly) is taken.
  connection->ParsePdfQualities(u"hoch|300||niedrig|72");
  LONG count = 0;
  ASSERT_EQ(connection->get_m_NrOfPdfQuality(&count), S_OK);
  EXPECT_EQ(count, 2);
  CComBSTR key, value;
  ASSERT_EQ(connection->getPdfQualityValue(1, &key, &value), S_OK);
  EXPECT_EQ(zav::com::BstrView(key), u"niedrig");
  EXPECT_EQ(zav::com::BstrView(value), u"72");
  CComBSTR none, noValue;
  EXPECT_EQ(connection->getPdfQualityValue(2, &none, &noValue), S_FALSE);
  EXPECT_EQ(connection->put_m_PdfQualityValue(CComBSTR(u"niedrig")), S_OK);
  // HOCH differs from hoch in letter case alone and is refused; the read below shows that the
  // earlier choice stays.
  EXPECT_EQ(connection->put_m_PdfQualityValue(CComBSTR(u"HOCH")), S_FALSE);
  CComBSTR current;
  ASSERT_EQ(connection->get_m_PdfQualityValue(&current), S_OK);
  EXPECT_EQ(zav::com::BstrView(current), u"niedrig");
  // The entries belong to the login: after its end none is left to choose.
  connection->ResetSession();
  ASSERT_EQ(connection->get_m_NrOfPdfQuality(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(connection->put_m_PdfQualityValue(CComBSTR(u"niedrig")), S_FALSE);
}

TEST_F(SettingsTest, ToolbarEntriesNeedOneOfTheirPermissions) {
  connection->ApplyPermissions({u"AGENTUREN", u"TERMINE"});
  // An entry is a comma list of permissions, the sign U+00BF and the text to show. Holding TERMINE
  // is enough for the first entry, although FIRMEN is missing. ZEITUNGEN is not held, and the
  // entry without a sign and the empty one are dropped. Only the first sign separates, so the last
  // text keeps its second one.
  connection->ReadToolbarEntries(u"FIRMEN,TERMINE\u00BFTermine|ZEITUNGEN\u00BFZeitungen|ohne Zeichen||"
                                 u"AGENTUREN\u00BFAgenturen\u00BFmit zweitem");
  EXPECT_EQ(connection->m_ToolbarEntries, (std::vector<CString>{u"Termine", u"Agenturen\u00BFmit zweitem"}));
  // The properties the main frame reads them through; an index outside hands nothing out.
  LONG count = 0;
  ASSERT_EQ(connection->get_m_NrOfToolbarEntries(&count), S_OK);
  EXPECT_EQ(count, 2);
  CComBSTR entry;
  ASSERT_EQ(connection->get_m_ToolbarEntry(1, &entry), S_OK);
  EXPECT_EQ(zav::com::BstrView(entry), u"Agenturen\u00BFmit zweitem");
  // These are the nearest indexes outside the two entries. The call still succeeds and hands out
  // null, so a caller has to test the text and not the result code.
  for (LONG outside : {-1, 2}) {
    CComBSTR none;
    EXPECT_EQ(connection->get_m_ToolbarEntry(outside, &none), S_OK);
    EXPECT_EQ(static_cast<BSTR>(none), nullptr);
  }
  EXPECT_EQ(connection->get_m_ToolbarEntry(0, nullptr), E_POINTER);
}

TEST_F(SettingsTest, PermissionFlags) {
  struct Row {
    std::vector<CString> keywords;
    std::vector<PermissionFlag> set;
  };
  // kAblagen is set even without keywords. EMAIL_VOLLTEXT brings kEmail with it, while EMAIL_ALARM
  // gives kEmail alone. Lower-case agenturen sets nothing, so letter case counts. EMO_PROFIL gives
  // kNevoProfile without kNevo.
  const Row rows[] = {
      {{}, {kAblagen}},
      {{u"EMAIL_VOLLTEXT"}, {kAblagen, kEmail, kEmailVolltext}},
      {{u"EMAIL_ALARM"}, {kAblagen, kEmail}},
      {{u"EMO_ZAVINB", u"EMO_VIEW", u"agenturen"}, {kAblagen, kReceiveNevoAblagen, kSendNevoAblagen, kNevo}},
      {{u"AGENTUREN", u"ZEITUNGEN", u"FIRMEN", u"TERMINE", u"FACHDATENBANKEN", u"SMS_ALARM", u"EXTERN_SUCHE",
        u"EMO_PROFIL", u"NEWSCARDS"},
       {kAgenturen, kZeitungen, kFirmen, kTermine, kAblagen, kFieldGroups, kSMS, kExternSearch, kNevoProfile,
        kNewsCards}},
  };
  for (const Row& row : rows) {
    // The rows share one connection, so a call must also take flags back: kEmailVolltext from the
    // second row is 0 again in the third.
    connection->ApplyPermissions(row.keywords);
    for (int flag = 0; flag < kPermissionCount; ++flag) {
      const bool expected = std::ranges::find(row.set, static_cast<PermissionFlag>(flag)) != row.set.end();
      EXPECT_EQ(connection->m_Permission[flag], expected ? 1 : 0) << flag;
    }
  }
  // The planning export follows its setting, never a keyword.
  connection->ApplyPermissions({u"LYRPLAN"});
  LONG lyrplan = 1;
  connection->get_m_LyrPlanErlaubt(&lyrplan);
  EXPECT_EQ(lyrplan, 0);
  sandbox.WriteIni("[LYRPLAN]\nEXPORTURL=https://plan\n");
  connection->ApplyPermissions({});
  connection->get_m_LyrPlanErlaubt(&lyrplan);
  EXPECT_EQ(lyrplan, 1);
  EXPECT_EQ(connection->get_m_LyrPlanErlaubt(nullptr), E_POINTER);
}

TEST_F(SettingsTest, ResetSessionClearsTheSessionAndKeepsTheSettings) {
  connection->ApplyPermissions({u"AGENTUREN", u"EMO_VIEW"});
  connection->m_MaxTrefferAutoClustering = 5;
  connection->m_AblageDayCount = 9;
  connection->m_TrefferProBlock = 50;
  connection->m_HostIndex = 2;
  LogIn();
  connection->m_State = Connected;
  // The second round resets a session that is already reset and must end in the same values as the
  // first.
  for (int round = 0; round < 2; ++round) {
    connection->ResetSession();
    for (int flag = 0; flag < kPermissionCount; ++flag) EXPECT_EQ(connection->m_Permission[flag], 0);
    EXPECT_EQ(connection->m_MaxTrefferAutoClustering, 600u);
    EXPECT_EQ(connection->m_AblageDayCount, -1);
    EXPECT_EQ(connection->m_TrefferProBlock, 35);
    EXPECT_EQ(connection->m_HostIndex, -1);
    EXPECT_EQ(connection->m_SessionId, 0u);
    EXPECT_EQ(connection->m_State, NotConnected);
    EXPECT_EQ(connection->m_ClientName, u"WIN");
  }
  EXPECT_TRUE(sink->dual.empty()); // the state goes back without an event
}

TEST_F(SettingsTest, ClientInfoTextDescribesTheInstallation) {
  WithIni("[INSTALL]\nDISABLEUPDATE=1\n");
  // The ports are joined without a separator: 8443 from the first host and 80 from the third make
  // 844380. A missing port, or nothing after the colon, adds nothing.
  connection->m_Hosts = {u"zav1.example:8443", u"zav2.example", u"zav3.example:80", u"ende:"};
  connection->m_FirewallMode = 1;
  CComPtr<IZavClientDisplay> display; // as the main program reports its screen
  ASSERT_EQ(connection->QueryInterface(&display), S_OK);
  ASSERT_EQ(display->SetScreen(1920, 1080, 120), S_OK);
  const CString expected = CString(u"Conn:FW|OS:") + GetOsVersionText(false) +
                           u"|kein SP|Dx:|Fnt:Large|Res:1920x1080|Sock:BSD sockets|Bind:844380|Perf:|DA:1|MW:6.8.2|App:7.1";
  EXPECT_EQ(connection->ClientInfoText(u"7.1"), expected);
  EXPECT_EQ(connection->m_OperationName, u"VOZOVOR");
}

// The rings' averages (a ring read up to its first free value), each only
// when above 0, and numbers with their sign.
TEST_F(SettingsTest, ClientInfoTextNamesTheAverageDurations) {
  WithIni("[INSTALL]\nDISABLEUPDATE=-7\n[ZAV]\nPERFLOG=3\n");
  connection->m_Hosts = {u"zav1.example:8443"};
  CComPtr<IZavClientDisplay> display;
  ASSERT_EQ(connection->QueryInterface(&display), S_OK);
  ASSERT_EQ(display->SetScreen(-1, 1080, 96), S_OK);
  const std::shared_ptr<CRegistry> rings = connection->PerfRegistry();
  ASSERT_TRUE(rings);
  struct Row {
    std::vector<LONG> login, search;
    const char16_t* perf;
  };
  // The value -1 marks a free slot. In the first row the login ring gives (2+4+9)/3 = 5, and the
  // search ring stops after 7, so 100 is not counted. In the second row the login ring is free
  // from the start, and (12+13)/2 is cut to 12. An average of 0 is left out like an empty ring.
  const Row rows[] = {
      {{2, 4, 9}, {7, -1, 100}, u"PL:5PN:7"},
      {{-1, 4, 9}, {12, 13, -1}, u"PN:12"},
      {{0, 0, 0}, {-1, -1, -1}, u""},
  };
  for (const Row& row : rows) {
    for (int i = 0; i < 3; ++i) {
      connection->PerfWriteValue(rings.get(), u"LOGIN", i, row.login[i]);
      connection->PerfWriteValue(rings.get(), u"VOZOVOR", i, row.search[i]);
    }
    EXPECT_EQ(connection->ClientInfoText(u"7.1"),
              CString(u"Conn:DIR|OS:") + GetOsVersionText(false) +
                  u"|kein SP|Dx:|Fnt:Small|Res:-1x1080|Sock:BSD sockets|Bind:8443|Perf:" + row.perf +
                  u"|DA:-7|MW:6.8.2|App:7.1");
  }
}

TEST_F(SettingsTest, ClientIpAddressIsDottedOrEmpty) {
  const std::string address = connection->ClientIpAddress().ToUtf8();
  if (!address.empty()) {
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
  }
}

TEST(VersionTextsTest, DottedSystemVersionComesFromTheRunningKernel) {
  utsname name{};
  ASSERT_EQ(uname(&name), 0);
  const std::string dotted = GetOsVersionText(true).ToUtf8();
  // "major.minor.patch", the numbers at the front of the kernel release.
  int major = -1, minor = -1, patch = -1;
  ASSERT_EQ(std::sscanf(dotted.c_str(), "%d.%d.%d", &major, &minor, &patch), 3) << dotted;
  // Limiting the search to position 0 makes it a starts-with test; the patch number is not
  // compared.
  EXPECT_EQ(std::string(name.release).rfind(std::to_string(major) + "." + std::to_string(minor), 0), 0u);
  EXPECT_NE(GetOsVersionText(false).ToUtf8().find("version "), std::string::npos);
  // Each 32-bit value holds two parts, high word first: 0x0004 and 0x0009 give 4.9, then 0x0000
  // and 0x0010 give 0.16.
  EXPECT_EQ(FormatDirectXVersion(0x00040009, 0x00000010), u"4.9.0.16");
  EXPECT_EQ(GetDirectXVersionText(), u"");
}

} // namespace
