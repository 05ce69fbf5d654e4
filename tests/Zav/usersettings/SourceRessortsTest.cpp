// The departments of sources gathered into a list, on the sources a zavserver
// of the test offers: agencies with five departments (one with service
// messages), newspapers with three and two editions.
#include "ServerSession.h"
#include "app/helpers/SourceRessorts.h"
#include "platform/com/ComError.h"

#include <gtest/gtest.h>

namespace {

struct SourceRessortsTest : ::testing::Test {
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works with a missing
    // session.
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &agencies), S_OK);
    ASSERT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u"4711"), &archive), S_OK);
  }
  // Walks the session's sources by index and compares codes exactly. A missing code fails the test
  // without stopping it and gives null, so the caller asserts the pointer before use.
  static CComPtr<IZavQuelle> Source(IZavRecherche* session, const char16_t* kuerzel) {
    LONG n = 0;
    EXPECT_EQ(session->get_m_NrOfQuellen(&n), S_OK);
    for (LONG i = 0; i < n; ++i) {
      CComPtr<IZavQuelle> source;
      CComBSTR code;
      if (SUCCEEDED(session->get_m_Quelle(i, &source)) && source && SUCCEEDED(source->get_m_Kuerzel(&code)) &&
          code.ToString() == kuerzel)
        return source;
    }
    ADD_FAILURE() << "no source " << CString(kuerzel).ToUtf8();
    return nullptr;
  }
  static std::vector<CString> Keys(const DBEntryList& list) {
    std::vector<CString> keys;
    for (const CComPtr<IZavDBEntry>& entry : list) {
      CComBSTR key;
      EXPECT_EQ(entry->get_m_Kuerzel(&key), S_OK);
      keys.push_back(key.ToString());
    }
    return keys;
  }

  // Declared before the two search sessions, so they are released first and the server goes last.
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> agencies;
  CComPtr<IZavRechercheCross> archive;
};

TEST_F(SourceRessortsTest, AddingKeepsOneOfEachKeyUnlessDuplicatesAreAllowedAndRemovingNarrows) {
  const CComPtr<IZavQuelle> dpa = Source(agencies, u"DPA");
  const CComPtr<IZavQuelle> paper = Source(archive, u"FTB");
  ASSERT_TRUE(dpa && paper);
  const std::vector<CString> agencyKeys{u"POL", u"WI", u"SPO", u"KUL", u"VM"};

  DBEntryList list;
  GetQuelleRessorts(dpa, list, false, kRessortsAdd);
  EXPECT_EQ(Keys(list), agencyKeys);
  GetQuelleRessorts(dpa, list, false, kRessortsAdd);
  EXPECT_EQ(Keys(list), agencyKeys) << "a second add of the same source does not grow the list";
  GetQuelleRessorts(paper, list, false, kRessortsAdd);
  // The paper has POL, SPO and FEU; only FEU is new, so five keys become six.
  EXPECT_EQ(Keys(list), (std::vector<CString>{u"POL", u"WI", u"SPO", u"KUL", u"VM", u"FEU"}));
  GetQuelleRessorts(paper, list, false, kRessortsAdd | kRessortsDuplicates);
  // With duplicates allowed all three are appended again: 6 + 3 = 9.
  EXPECT_EQ(list.size(), 9u);

  GetQuelleRessorts(paper, list, false, kRessortsRemove);
  // Removing drops the entries whose key the source lacks, here WI, KUL and VM, and keeps the
  // shared ones. Duplicates survive, so 9 - 3 = 6 remain in their old order.
  EXPECT_EQ(Keys(list), (std::vector<CString>{u"POL", u"SPO", u"FEU", u"POL", u"SPO", u"FEU"}));
  GetQuelleRessorts(dpa, list, false, 0x02);
  EXPECT_EQ(list.size(), 6u) << "other flags do nothing";

  DBEntryList editions, service;
  GetQuelleRessorts(paper, editions, true, kRessortsAdd);
  EXPECT_EQ(Keys(editions), (std::vector<CString>{u"STADT", u"LAND"}));
  GetQuelleServiceRessorts(dpa, service, kRessortsAdd);
  EXPECT_EQ(Keys(service), std::vector<CString>{u"SRV"});
  // SRV is not among the paper's service departments, so the narrowing leaves nothing.
  GetQuelleServiceRessorts(paper, service, kRessortsRemove);
  EXPECT_TRUE(service.empty());

  // A null source raises an exception instead of leaving the list as it is.
  EXPECT_THROW(GetQuelleMetaRessorts(nullptr, list, kRessortsAdd), _com_error);
}

} // namespace
