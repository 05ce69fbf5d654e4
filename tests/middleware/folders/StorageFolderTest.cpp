// Storage folders through the connection against zavserver: the names cache,
// the storage-folder session with the hits put into its folder, renaming,
// sending to a colleague who approves it, deletion; and the members' answers
// when the server refuses.
#include "FolderTestSupport.h"
#include "../search/ListTestSupport.h"
#include "../templates/TemplateTestSupport.h"

#include "middleware/connection/TracedCall.h"
#include "middleware/search/RechercheAblage.h"
#include "middleware/search/RechercheAgentur.h"
#include "middleware/interfaces/IZavRechercheNevo.h"

namespace {

using namespace foldertest;

class StorageFolderTest : public FolderTest {
 protected:
  StorageFolderTest() { EXPECT_EQ(SignIn(), None); }

  CComPtr<IZavRechercheAblage> Open(const char16_t* name, LONG* nichtBerechtigt = nullptr, BSTR* note = nullptr) {
    CComPtr<IZavRechercheAblage> session;
    EXPECT_EQ(connection().CreateRechercheAblage(CComBSTR(name), CComBSTR(u"4711"), nichtBerechtigt, note, &session),
              S_OK);
    return session;
  }

  static std::vector<CString> Names(CZavConnection& c) {
    LONG count = 0;
    EXPECT_EQ(c.get_m_NrOfAblageNamen(&count), S_OK);
    std::vector<CString> names;
    for (LONG i = 0; i < count; ++i) {
      CComBSTR name;
      EXPECT_EQ(c.get_m_AblageNamen(i, &name), S_OK);
      names.push_back(Text(name));
    }
    return names;
  }

  // Runs an agency search and puts its first `count` hits into the folder.
  void PutHits(const char16_t* folder, int count) {
    CComPtr<IZavRechercheAgentur> agency;
    ASSERT_EQ(connection().CreateRechercheAgentur(CComBSTR(u""), &agency), S_OK);
    ASSERT_TRUE(agency);
    CComPtr<IZavSuchvorlageAgentur> t;
    ASSERT_EQ(agency->MakeSuchvorlage(&t), S_OK);
    auto* core = dynamic_cast<CSuchvorlageAgentur*>(t.get());
    core->m_Suchbegriff = u"Bahn";
    core->putref_m_SuchzeitVon(templatetest::Relative(u"BEGIN"));
    core->putref_m_SuchzeitBis(templatetest::Relative(u"JETZT"));
    CComPtr<IZavSuche> suche;
    USHORT errorPos = 0;
    ASSERT_EQ(agency->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
    LONG hits = 0;
    ASSERT_TRUE(suche);
    suche->get_m_NrOfTreffer(&hits);
    ASSERT_GE(hits, count);
    USHORT id = 0;
    agency->get_m_RechercheId(&id);
    std::vector<zav::wire::_CTrefferMutIndexListe> list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      list[static_cast<std::size_t>(i)].Number = static_cast<DWORD>(i);
      if (i + 1 < count) list[static_cast<std::size_t>(i)].pNext = &list[static_cast<std::size_t>(i) + 1];
    }
    const CallOutcome outcome = HeldCall(
        connection(), connection().Reche(), RpcClientRecherche, {},
        [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
          return zav::trace::Traced_r_AddTrefferToAblage(target, client, connection().m_SessionId, id, list.data(),
                                                         folder, u"", status);
        });
    ASSERT_TRUE(outcome.Succeeded()) << CString(outcome.status.text).ToUtf8();
  }

  static LONG HitCount(IZavRechercheAblage* session) {
    CComPtr<IZavSuche> suche;
    EXPECT_EQ(session->DoSuche(1, &suche), S_OK);
    LONG count = -1;
    if (suche) suche->get_m_NrOfTreffer(&count);
    return count;
  }
};

TEST_F(StorageFolderTest, FolderGoesThroughItsWholeLife) {
  EXPECT_TRUE(Names(connection()).empty());
  CComBSTR note;
  LONG nichtBerechtigt = -1;
  CComPtr<IZavRechercheAblage> session = Open(u"  Mappe ", &nichtBerechtigt, &note);
  ASSERT_TRUE(session);
  EXPECT_EQ(nichtBerechtigt, 0);
  EXPECT_EQ(Calls("r_CreateAblage"), 1) << "a folder the names did not hold is created first";
  EXPECT_EQ(Names(connection()), std::vector<CString>{u"Mappe"}) << "the names are fetched again";
  EXPECT_EQ(HitCount(session), 0);

  // The same trimmed name gives the same session without a call; another letter case a new one.
  const auto opened = Calls("r_CreateRechercheAblage");
  EXPECT_EQ(Open(u"Mappe").get(), session.get());
  EXPECT_EQ(Calls("r_CreateRechercheAblage"), opened);
  CComPtr<IZavRechercheAblage> other = Open(u"mappe");
  EXPECT_NE(other.get(), session.get());
  EXPECT_EQ(connection().m_AblageRecherchen.size(), 2u);

  PutHits(u"Mappe", 3);
  auto* ablage = dynamic_cast<CRechercheAblage*>(session.get());
  ASSERT_NE(ablage->CreateServerRecherche(0), 0) << "the folder is opened again with its hits";
  ASSERT_EQ(HitCount(session), 3);
  CComPtr<IZavSuche> suche;
  session->DoSuche(0, &suche);
  const std::vector<CString> hit = HitFields(suche.get(), 2);
  ASSERT_FALSE(hit.empty());
  EXPECT_EQ(hit[0].Left(6), u"TITEL=");

  EXPECT_EQ(connection().RenameAblage(CComBSTR(u" Mappe"), CComBSTR(u"Akte ")), S_OK);
  EXPECT_EQ(ablage->GetAblageName(), u"Akte");
  EXPECT_EQ(Names(connection()), (std::vector<CString>{u"Akte", u"mappe"}));

  // Sent to a colleague, who sees it, opens it with its note and takes it under a name of his own.
  EXPECT_EQ(connection().SendAblage(CComBSTR(u"Akte"), CComBSTR(u"kollege"), CComBSTR(u"Bitte lesen"), 0x10001), S_OK);
  auto colleague = Colleague();
  EXPECT_EQ(Names(*colleague), std::vector<CString>{u"Akte"});
  CComPtr<IZavRechercheAblage> received;
  BSTR receivedNote = nullptr;
  ASSERT_EQ(colleague->CreateRechercheAblage(CComBSTR(u"Akte"), CComBSTR(u""), nullptr, &receivedNote, &received), S_OK);
  ASSERT_TRUE(received);
  EXPECT_EQ(CComBSTR(receivedNote).view(), u"Bitte lesen");
  SysFreeString(receivedNote);
  CComBSTR kept;
  EXPECT_EQ(received->get_m_Note(&kept), S_OK);
  EXPECT_EQ(kept.view(), u"Bitte lesen");
  EXPECT_EQ(HitCount(received), 3);
  EXPECT_EQ(colleague->ApproveAblage(1, CComBSTR(u"Akte"), CComBSTR(u"Akte von demo")), S_OK);
  EXPECT_EQ(Names(*colleague), std::vector<CString>{u"Akte von demo"});

  EXPECT_EQ(connection().DeleteAblage(CComBSTR(u" Akte ")), S_OK);
  EXPECT_EQ(Names(connection()), std::vector<CString>{u"mappe"});
  ASSERT_EQ(connection().m_AblageRecherchen.size(), 1u) << "the deleted folder's session leaves the list";
  EXPECT_EQ(connection().m_AblageRecherchen.front()->SessionName(), u"mappe");
  EXPECT_EQ(Names(*colleague), std::vector<CString>{u"Akte von demo"}) << "the colleague's copy stays";

  // A session of the list by index; outside it none.
  CComPtr<IZavRechercheAblage> first, none;
  EXPECT_EQ(connection().GetRechercheAblage(0, &first), S_OK);
  EXPECT_EQ(first.get(), other.get());
  EXPECT_EQ(connection().GetRechercheAblage(1, &none), S_OK);
  EXPECT_FALSE(none);
}

TEST_F(StorageFolderTest, RefusedChangesAnswerAsTheirMembersDo) {
  Open(u"Mappe");
  Open(u"Akte");
  // Renaming onto a name in use is refused: S_FALSE, nothing renamed.
  EXPECT_EQ(connection().RenameAblage(CComBSTR(u"Mappe"), CComBSTR(u"Akte")), S_FALSE);
  // A refused deletion says so (S_FALSE, the check has reported why): a caller
  // that takes S_OK for done would drop the tab of a folder still there.
  server.Core().Faults().Set(zav::server::FaultSwitch{zav::server::FaultKind::Status, "r_DeleteAblage", 1, "Gesperrt"});
  EXPECT_EQ(connection().DeleteAblage(CComBSTR(u"Akte")), S_FALSE);
  server.Core().Faults().Clear();
  EXPECT_EQ(connection().DeleteAblage(CComBSTR(u"Unbekannt")), S_FALSE) << "the server knows no such folder";
  EXPECT_EQ(connection().SendAblage(CComBSTR(u"Mappe"), CComBSTR(u"niemand"), CComBSTR(u""), 0), S_OK);
  // So does a refused approval: a caller taking S_OK for done would open a tab of a folder that never came.
  EXPECT_EQ(connection().ApproveAblage(1, CComBSTR(u"Mappe"), CComBSTR(u"")), S_FALSE) << "not sent to the user";
  EXPECT_EQ(Names(connection()), (std::vector<CString>{u"Akte", u"Mappe"}));

  CComBSTR before(u"vorher");
  BSTR untouched = before.m_str;
  EXPECT_EQ(connection().get_m_AblageNamen(2, &untouched), S_OK);
  EXPECT_EQ(untouched, before.m_str) << "an index past the list leaves the value";

  // A refused fetch stays a failure and is kept nowhere: stored as "no
  // folders" it would answer every later read from the store until a folder
  // changed, so the next read asks the server again.
  connection().InvalidateAblageNamen();
  server.Core().Faults().Set(zav::server::FaultSwitch{zav::server::FaultKind::Status, "r_GetAblageNamen", 1, "Fehler"});
  const auto asked = Calls("r_GetAblageNamen");
  LONG count = 7;
  EXPECT_EQ(connection().get_m_NrOfAblageNamen(&count), E_FAIL);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(connection().get_m_AblageNamen(0, &untouched), E_FAIL);
  EXPECT_EQ(Calls("r_GetAblageNamen"), asked + 2) << "each read asked the server";
  server.Core().Faults().Clear();
  EXPECT_EQ(Names(connection()), (std::vector<CString>{u"Akte", u"Mappe"}));
}

TEST_F(StorageFolderTest, TemplatesFindTheFirstSessionOfTheirProduct) {
  auto idOf = [](IZavRecherche* session) {
    USHORT id = 0;
    EXPECT_EQ(session->get_m_RechercheId(&id), S_OK);
    return id;
  };
  CComPtr<IZavRechercheAblage> folder = Open(u"Akte");
  ASSERT_TRUE(folder);
  EXPECT_EQ(connection().GetFirstRechercheId(Ablage), 0) << "storage folders have no templates";
  CComPtr<IZavRechercheAgentur> first, second;
  ASSERT_EQ(connection().CreateRechercheAgentur(CComBSTR(u""), &first), S_OK);
  ASSERT_EQ(connection().CreateRechercheAgentur(CComBSTR(u""), &second), S_OK);
  EXPECT_EQ(connection().GetFirstRechercheId(Agenturen), idOf(first));

  // The monitoring storages count once they are loaded: the inbox first.
  connection().m_Permission[kReceiveNevoAblagen] = 1;
  EXPECT_EQ(connection().GetFirstRechercheId(Nevo), 0);
  LONG storages = 0;
  ASSERT_EQ(connection().get_m_NrOfRechercheNevo(&storages), S_OK);
  ASSERT_GT(storages, 0);
  CComPtr<IZavRechercheNevo> inbox;
  ASSERT_EQ(connection().get_m_RechercheNevo(0, &inbox), S_OK);
  ASSERT_TRUE(inbox);
  EXPECT_NE(idOf(inbox), 0);
  EXPECT_EQ(connection().GetFirstRechercheId(Nevo), idOf(inbox));
}

TEST_F(StorageFolderTest, WithoutSessionTheMembersRefuse) {
  ErrorLevel level = None;
  connection().DisConnect(&level);
  LONG count = 0;
  CComBSTR name;
  CComPtr<IZavRechercheAblage> session;
  EXPECT_EQ(connection().get_m_NrOfAblageNamen(&count), E_FAIL);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(connection().get_m_AblageNamen(0, &name), E_FAIL);
  EXPECT_EQ(connection().SendAblage(CComBSTR(u"a"), CComBSTR(u"b"), CComBSTR(u""), 0), E_ABORT);
  EXPECT_EQ(connection().ApproveAblage(1, CComBSTR(u"a"), CComBSTR(u"")), E_ABORT);
  EXPECT_EQ(connection().DeleteAblage(CComBSTR(u"a")), E_POINTER);
  EXPECT_EQ(connection().RenameAblage(CComBSTR(u"a"), CComBSTR(u"b")), E_POINTER);
  EXPECT_EQ(connection().CreateRechercheAblage(CComBSTR(u"a"), CComBSTR(u""), nullptr, nullptr, &session), E_POINTER);
  EXPECT_EQ(connection().get_m_NrOfAblageNamen(nullptr), E_POINTER);
}

} // namespace
