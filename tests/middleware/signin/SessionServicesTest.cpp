// The connection's small services against zavserver: caches, memory log,
// interface version, poller intervals, cancel, the workstation of the last
// sign-in, cleanup, top terms, external providers and the alarm definition;
// and none of them answers "not implemented" any more.
#include "SignInTestSupport.h"

#include "middleware/search/RechercheAgentur.h"
#include "middleware/valuelists/ValueListHost.h"

#include <filesystem>

using namespace signintest;
using zavtest::CTestServer;

namespace {

// Describes a fault for one procedure; it has no effect until handed to Faults().Set. The text is
// filled in just for a nonzero code, so a Status fault with the default code 0 carries none.
zav::server::FaultSwitch Fault(zav::server::FaultKind kind, const char* procedure, std::uint16_t code = 0) {
  zav::server::FaultSwitch fault;
  fault.kind = kind;
  fault.procedure = procedure;
  fault.code = code;
  fault.text = code ? "Fehler" : "";
  return fault;
}

// Calls a method with a single LONG out parameter. The start value -7 is no result expected in
// these tests, so a method that returns without writing its result is noticed.
LONG Long(HRESULT (CZavConnection::*member)(LONG*), CZavConnection& c, HRESULT expected = S_OK) {
  LONG value = -7;
  EXPECT_EQ((c.*member)(&value), expected);
  return value;
}

TEST(SessionServicesTest, EveryServiceAnswersBeforeSignInWithoutCallingTheServer) {
  CTestServer server;
  CSignIn s(server);
  CZavConnection& c = *s.connection;
  // Clearing here makes the zero counts at the end speak for the calls in this test alone.
  server.Core().Counters().Clear();
  EXPECT_EQ(Long(&CZavConnection::EmptyCache, c), 0);
  EXPECT_EQ(Long(&CZavConnection::get_m_GeoCodingActive, c), 1);
  EXPECT_EQ(Long(&CZavConnection::SameIpLastLogin, c), 1);
  LONG n = -7;
  EXPECT_EQ(c.GetPollerTimeIntervall(PollingEventCheck, &n), S_OK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(c.CancelRecherche(nullptr), S_OK);
  EXPECT_EQ(c.Cleanup(7), S_OK);
  CComBSTR version;
  EXPECT_EQ(c.get_m_IDLVersion(&version), S_OK);
  EXPECT_EQ(std::u16string(zav::com::BstrView(version)), u"Login 6.8.2; Reche 6.8.2");
  EXPECT_EQ(c.get_m_NrOfTopBegriffe(TBThema, &n), E_INVALIDARG);
  EXPECT_EQ(n, 0);
  CComPtr<IZavTopBegriff> term;
  EXPECT_EQ(c.get_m_TopBegriffe(TBThema, 0, &term), E_INVALIDARG);
  EXPECT_EQ(c.get_m_NrOfExternProviders(&n), E_FAIL);
  IZavDefinitionAlarm* definition = nullptr;
  // The out pointer is valid, so this E_POINTER is not about a null argument, unlike those below.
  EXPECT_EQ(c.CreateDefinitionAlarm(&definition), E_POINTER);
  using Getter = HRESULT (CZavConnection::*)(LONG*);
  // get_m_NrOfExternProviders gave E_FAIL above with a valid pointer and gives E_POINTER here, so
  // the null check has to come before the check for a session.
  for (Getter getter : {&CZavConnection::EmptyCache, &CZavConnection::get_m_GeoCodingActive,
                       &CZavConnection::SameIpLastLogin, &CZavConnection::get_m_NrOfExternProviders})
    EXPECT_EQ((c.*getter)(nullptr), E_POINTER);
  EXPECT_EQ(c.get_m_IDLVersion(nullptr), E_POINTER);
  EXPECT_EQ(c.DumpMemoryLogFile(CComBSTR(u"x"), nullptr), E_POINTER);
  EXPECT_EQ(c.PrepareTopBegriffe(CComBSTR(u"demo"), nullptr), E_POINTER);
  for (const char* procedure : {"r_Cancel", "r_NevoCleanup", "r_GetBenutzerInfo", "r_GetExternProviders"})
    EXPECT_EQ(server.Core().Counters().Calls(procedure), 0) << procedure;
}

TEST(SessionServicesTest, CachesAreEmptiedAndTheMemoryLogIsDumped) {
  CTestServer server;
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  CZavConnection& c = *s.connection;
  CComPtr<IZavRechercheAgentur> session;
  ASSERT_EQ(c.CreateRechercheAgentur(CComBSTR(u""), &session), S_OK); // writes the value-list files
  const std::filesystem::path folder = c.m_ValueListHost->CacheFolder();
  // Counts the value-list files by their extension, so other files in the folder don't disturb the
  // comparison.
  auto valueListFiles = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      count += entry.path().extension() == ".zav" ? 1 : 0;
    return count;
  };
  // Without files to begin with, the zero after EmptyCache would prove nothing.
  ASSERT_GT(valueListFiles(), 0);
  // A foreign file in the cache folder must survive: emptying goes by kind of file and must not
  // clear the whole folder.
  const std::filesystem::path keep = folder / "notes.txt";
  zavtest::WriteFile(keep, "mine");
  // The result is 1 now that there is a signed-in cache to empty; before sign-in the same call
  // gives 0.
  EXPECT_EQ(Long(&CZavConnection::EmptyCache, c), 1);
  EXPECT_EQ(valueListFiles(), 0);
  EXPECT_TRUE(std::filesystem::exists(keep));

  const std::string dump = s.sandbox / "memory.log";
  LONG dumped = 0;
  EXPECT_EQ(c.DumpMemoryLogFile(CComBSTR(CString::FromUtf8(dump).c_str()), &dumped), S_OK);
  EXPECT_EQ(dumped, 1);
  // CSignIn turns memory logging on in its INI, so the login call made by Connect must appear in
  // the dumped file.
  EXPECT_NE(zavtest::ReadFile(dump).find("r_DoLogin"), std::string::npos);
}

TEST(SessionServicesTest, PollerIntervalCancelCleanupAndTheLastSignInsWorkstation) {
  CTestServer server;
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  CZavConnection& c = *s.connection;
  LONG seconds = 0;
  EXPECT_EQ(c.GetPollerTimeIntervall(PollingEventCheck, &seconds), S_OK);
  EXPECT_EQ(seconds, server.Core().Settings().pollingIntervalSeconds);

  CComPtr<IZavRechercheAgentur> session;
  ASSERT_EQ(c.CreateRechercheAgentur(CComBSTR(u""), &session), S_OK);
  // Cleared after the session is created, so the count of 1 below belongs to CancelRecherche. With
  // a null session the method also returns S_OK, but sends nothing.
  server.Core().Counters().Clear();
  EXPECT_EQ(c.CancelRecherche(session), S_OK);
  EXPECT_EQ(server.Core().Counters().Calls("r_Cancel"), 1);
  // Without the right to receive monitoring folders nothing is sent.
  EXPECT_EQ(c.Cleanup(3), S_OK);
  EXPECT_EQ(server.Core().Counters().Calls("r_NevoCleanup"), 0);

  // The server remembers the address the client named at its sign-in.
  EXPECT_EQ(Long(&CZavConnection::SameIpLastLogin, c), 1);
  // Another address signed in last: somebody else may use the account.
  server.Core().NoteClientAddress("demo", "192.0.2.7");
  // 1 means nothing speaks against the user, 0 that the account may be in use elsewhere. The
  // address noted above differs from the one this client named, hence 0.
  EXPECT_EQ(Long(&CZavConnection::SameIpLastLogin, c), 0);
  // A server that knows of no sign-in (it was restarted) says nothing against the user.
  server.Core().NoteClientAddress("demo", "");
  EXPECT_EQ(Long(&CZavConnection::SameIpLastLogin, c), 1);
  // A call that fails is not held against the user; a refused one is.
  server.Core().Faults().Set(Fault(zav::server::FaultKind::Http500, "r_GetBenutzerInfo"));
  // HTTP 500 means no usable answer came, so the result stays 1; the Status fault below is an
  // answer that refuses, and gives 0.
  EXPECT_EQ(Long(&CZavConnection::SameIpLastLogin, c), 1);
  server.Core().Faults().Clear();
  server.Core().Faults().Set(Fault(zav::server::FaultKind::Status, "r_GetBenutzerInfo"));
  EXPECT_EQ(Long(&CZavConnection::SameIpLastLogin, c), 0);
  server.Core().Faults().Clear();
  // The account information asks for the password like a sign-in.
  c.m_User->SetLoginData(u"demo", u"falsch");
  // The session itself is still signed in; changing the locally held password is enough for the
  // server to refuse the call, which counts like any refusal.
  EXPECT_EQ(Long(&CZavConnection::SameIpLastLogin, c), 0);
}

TEST(SessionServicesTest, TopTermsComeFromTheStoreByWeight) {
  CTestServer server;
  CSignIn s(server);
  CZavConnection& c = *s.connection;
  // Before any sign-in: the start page shows them.
  c.ReadSettings();
  // Order matters: the settings supply the hosts, a host must be chosen and open, and then the
  // globals client can be opened. No Connect is needed for the top terms.
  ASSERT_GE(c.ChooseAndOpenHost(), 0);
  ASSERT_TRUE(c.OpenGlobalsClient());
  LONG count = -1;
  EXPECT_EQ(c.PrepareTopBegriffe(CComBSTR(u"demo"), &count), S_OK);
  ASSERT_GT(count, 0);
  EXPECT_LE(count, 20);
  LONG topics = 0, persons = -1;
  EXPECT_EQ(c.get_m_NrOfTopBegriffe(TBThema, &topics), S_OK);
  EXPECT_EQ(c.get_m_NrOfTopBegriffe(TBPerson, &persons), S_OK);
  // The total covers both kinds, so topics and persons must add up to it.
  EXPECT_EQ(topics + persons, count);
  // Starts high enough for the first weight to pass; from then on each weight may equal the one
  // before but not exceed it.
  LONG previous = 65536;
  for (LONG i = 0; i < topics; ++i) {
    CComPtr<IZavTopBegriff> term;
    ASSERT_EQ(c.get_m_TopBegriffe(TBThema, i, &term), S_OK);
    LONG weight = 0;
    CComBSTR name;
    term->get_m_Gewichtung(&weight);
    term->get_m_Name(&name);
    EXPECT_LE(weight, previous);
    previous = weight;
    const std::u16string text(zav::com::BstrView(name));
    EXPECT_GE(text.size(), 4u);
    // "nicht" has five letters and would pass the length check of four, so common words must be
    // filtered out separately.
    EXPECT_NE(text, u"nicht");
  }
  CComPtr<IZavTopBegriff> none;
  // Valid indexes run from 0 to topics - 1; the two nearest values outside are refused and leave
  // the pointer empty.
  EXPECT_EQ(c.get_m_TopBegriffe(TBThema, topics, &none), E_INVALIDARG);
  EXPECT_EQ(c.get_m_TopBegriffe(TBThema, -1, &none), E_INVALIDARG);
  EXPECT_FALSE(none);
  // A failed preparation keeps the terms of the last one.
  server.Core().Faults().Set(Fault(zav::server::FaultKind::Status, "r_GetTopBegriffe", 3));
  LONG untouched = -5;
  // The failure does not show in the HRESULT: the call still returns S_OK and leaves the count
  // alone, so a caller notices it by the unchanged -5.
  EXPECT_EQ(c.PrepareTopBegriffe(CComBSTR(u"demo"), &untouched), S_OK);
  EXPECT_EQ(untouched, -5);
  EXPECT_EQ(c.get_m_NrOfTopBegriffe(TBThema, &topics), S_OK);
  EXPECT_EQ(topics + persons, count);
}

TEST(SessionServicesTest, ExternalProvidersAreSortedAndAnEmptyListIsAnAnswer) {
  // Each pass has its own server and sign-in, so the call counter starts afresh for the empty and
  // the filled list.
  for (const bool withProviders : {false, true}) {
    CTestServer server(false, [&](zav::server::ServerOptions& o) {
      if (withProviders) o.protocol.externProviders = {{"ZDF", "Zett"}, {"ARD", "Erstes"}, {"BR", "Bayern"}};
    });
    CSignIn s(server);
    ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
    CZavConnection& c = *s.connection;
    LONG count = -1;
    EXPECT_EQ(c.get_m_NrOfExternProviders(&count), S_OK);
    EXPECT_EQ(count, withProviders ? 3 : 0);
    std::vector<std::u16string> codes;
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavQuelle> provider;
      ASSERT_EQ(c.get_m_ExternProvider(i, &provider), S_OK);
      CComBSTR code;
      provider->get_m_Kuerzel(&code);
      codes.emplace_back(zav::com::BstrView(code));
    }
    if (withProviders) {
      // The server is given ZDF, ARD, BR; the client must hand them out ordered by code.
      EXPECT_EQ(codes, (std::vector<std::u16string>{u"ARD", u"BR", u"ZDF"}));
    }
    CComPtr<IZavQuelle> beyond;
    // An index past the end gives S_OK with an empty pointer, whereas get_m_TopBegriffe answers
    // E_INVALIDARG; callers have to test the pointer.
    EXPECT_EQ(c.get_m_ExternProvider(count, &beyond), S_OK);
    EXPECT_FALSE(beyond);
    // Fetched once per sign-in.
    EXPECT_EQ(c.get_m_NrOfExternProviders(&count), S_OK);
    // One call must cover both counts and every provider read. In the empty pass this also shows
    // that a fetched empty list is remembered and not taken for one still to be fetched.
    EXPECT_EQ(server.Core().Counters().Calls("r_GetExternProviders"), 1);
  }
}

} // namespace
