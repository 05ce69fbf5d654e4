// Storage folders through result lists against zavserver: the selected hits
// of an agency list (or one of its hits) written into a folder appear in the
// folder's open list, announced once on each interface; the folder's own list
// takes hits out of the folder and out of itself at once; the selection
// behaves as the bulk operations expect; another user's folder is refused.
#include "ResultListFixture.h"

#include "middleware/interfaces/IZavRechercheAblage.h"

namespace {

using namespace resulttest;

CString Key(IZavSuche* list, LONG index) {
  CComPtr<IZavTreffer> hit;
  EXPECT_EQ(list->get_m_Treffer(index, 0, &hit), S_OK);
  if (!hit) return CString();
  CComBSTR key;
  EXPECT_EQ(hit->get_m_MeldungsKey(&key), S_OK);
  return CString(std::u16string(zav::com::BstrView(key)));
}

LONG Selected(IZavSuche* list) {
  LONG n = -1;
  EXPECT_EQ(list->get_m_NrOfSelectedTL(&n), S_OK);
  return n;
}

class StorageFolderListTest : public CResultListTest {
 protected:
  CComPtr<IZavRechercheAblage> Folder(const char16_t* name) {
    CComPtr<IZavRechercheAblage> folder;
    LONG hidden = 0;
    CComBSTR note;
    EXPECT_EQ(connection().CreateRechercheAblage(CComBSTR(name), CComBSTR(u"4711"), &hidden, &note, &folder), S_OK);
    return folder;
  }
  static CComPtr<IZavSuche> ListOf(IZavRechercheAblage* folder) {
    CComPtr<IZavSuche> list;
    EXPECT_EQ(folder->DoSuche(1, &list), S_OK);
    return list;
  }
  std::size_t HeldOnServer(const char* name) {
    const auto folder = server.Server().UserData().Folder("demo", name);
    return folder ? server.Server().UserData().Hits(folder->id).size() : 0;
  }
  static USHORT IdOf(IZavSuche* list) {
    USHORT id = 0;
    EXPECT_EQ(list->get_m_RechercheId(&id), S_OK);
    return id;
  }

  CComPtr<IZavRechercheAgentur> session;
};

TEST_F(StorageFolderListTest, WrittenHitsAppearInTheOpenListOfTheFolderAndItsOwnListTakesThemOut) {
  CComPtr<IZavSuche> agency = SearchAll(session);
  ASSERT_TRUE(agency);
  CComPtr<IZavRechercheAblage> folder = Folder(u"Ordner");
  ASSERT_TRUE(folder);
  CComPtr<IZavSuche> list = ListOf(folder);
  ASSERT_TRUE(list);
  ASSERT_EQ(Hits(list), 0);
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(list, sink);

  // The selection in one call; the list of the folder is told of three new hits.
  ASSERT_EQ(agency->AddSelectedTL(4, 6), S_OK);
  const std::int64_t writes = Calls("r_AddTrefferToAblage");
  EXPECT_EQ(agency->DoSaveAblageTrefferList(CComBSTR(u"Ordner")), S_OK);
  EXPECT_EQ(Calls("r_AddTrefferToAblage"), writes + 1);
  std::vector<Heard> heard = sink->Take();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (Heard{'I', u"NewTreffer", IdOf(list), 3, heard[0].eventId, {}}));
  EXPECT_EQ(heard[1], (Heard{'D', u"NewTreffer", IdOf(list), 3, heard[0].eventId, {}}));
  EXPECT_EQ(Selected(agency), 3) << "the selection stays as it was";
  // One hit by itself.
  CComPtr<IZavTreffer> seventh;
  ASSERT_EQ(agency->get_m_Treffer(7, 0, &seventh), S_OK);
  EXPECT_EQ(agency->AddTrefferToAblage(seventh, CComBSTR(u"Ordner")), S_OK);
  ASSERT_EQ(Hits(list), 4);
  for (const auto& [mine, theirs] : std::vector<std::pair<LONG, LONG>>{{0, 4}, {1, 5}, {2, 6}, {3, 7}})
    EXPECT_EQ(Key(list, mine), Key(agency, theirs)) << mine;
  EXPECT_EQ(HeldOnServer("Ordner"), 4u);
  sink->Take();

  // Out of the folder: selected in any order, taken out ascending, announced as ranges.
  ASSERT_EQ(list->AddSelectedTL(3, 3), S_OK);
  ASSERT_EQ(list->AddSelectedTL(0, 0), S_OK);
  EXPECT_EQ(list->RemoveSelectedTLFromAblage(), S_OK);
  heard = sink->Take();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (Heard{'I', u"RemoveTreffer", IdOf(list), 0, 0, {{0, 0}, {3, 3}}}));
  EXPECT_EQ(heard[1].face, 'D');
  EXPECT_EQ(heard[1].ranges, heard[0].ranges);
  EXPECT_EQ(Selected(list), 0);
  ASSERT_EQ(Hits(list), 2);
  EXPECT_EQ(Key(list, 0), Key(agency, 5));
  EXPECT_EQ(Key(list, 1), Key(agency, 6));
  EXPECT_EQ(HeldOnServer("Ordner"), 2u);
  CComPtr<IZavTreffer> first;
  ASSERT_EQ(list->get_m_Treffer(0, 0, &first), S_OK);
  EXPECT_EQ(list->RemoveTrefferFromAblage(first), S_OK);
  EXPECT_EQ(Hits(list), 1);
  EXPECT_EQ(Key(list, 0), Key(agency, 6));

  // Opened anew, the folder shows what the list showed.
  const CString kept = Key(list, 0);
  list.Release();
  folder.Release();
  SignInAgain();
  folder = Folder(u"Ordner");
  ASSERT_TRUE(folder);
  list = ListOf(folder);
  ASSERT_EQ(Hits(list), 1);
  EXPECT_EQ(Key(list, 0), kept);
}

TEST_F(StorageFolderListTest, TheSelectionKeepsItsOrderAndDuplicatesAndRefusesWhatTheListDoesNotHold) {
  CComPtr<IZavSuche> agency = SearchAll(session);
  ASSERT_TRUE(agency);
  const LONG h = Hits(agency);
  ASSERT_GT(h, 10);
  struct Case {
    LONG from, to;
    HRESULT result;
    LONG selected; // afterwards
  };
  const Case cases[] = {{3, 3, S_OK, 1}, {3, 3, S_OK, 2}, {2, 5, S_OK, 6}, {5, 2, E_INVALIDARG, 6},
                        {-1, 2, E_INVALIDARG, 6}, {0, h, E_INVALIDARG, 6}, {h - 1, h - 1, S_OK, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(agency->AddSelectedTL(c.from, c.to), c.result) << c.from << ".." << c.to;
    EXPECT_EQ(Selected(agency), c.selected) << c.from << ".." << c.to;
  }
  EXPECT_EQ(agency->ClearSelectedTL(), S_OK);
  EXPECT_EQ(agency->ClearSelectedTL(), S_OK);
  EXPECT_EQ(Selected(agency), 0);
  EXPECT_EQ(agency->AddSelectedTL(0, h - 1), S_OK);
  EXPECT_EQ(Selected(agency), h);
  agency->ClearSelectedTL();

  // A hit selects itself in its own list only.
  CComPtr<IZavRechercheAblage> folder = Folder(u"Ablage");
  CComPtr<IZavSuche> list = ListOf(folder);
  CComPtr<IZavTreffer> seventh;
  ASSERT_EQ(agency->get_m_Treffer(7, 0, &seventh), S_OK);
  EXPECT_EQ(agency->AddTrefferSelectedTL(nullptr), E_INVALIDARG);
  EXPECT_EQ(list->AddTrefferSelectedTL(seventh), S_OK);
  EXPECT_EQ(Selected(list), 0);
  EXPECT_EQ(agency->AddTrefferSelectedTL(seventh), S_OK);
  EXPECT_EQ(agency->AddTrefferSelectedTL(seventh), S_OK);
  EXPECT_EQ(Selected(agency), 2);
  // An index selected twice is written twice and announced as two new hits.
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(list, sink);
  EXPECT_EQ(agency->DoSaveAblageTrefferList(CComBSTR(u"Ablage")), S_OK);
  ASSERT_EQ(Hits(list), 2);
  EXPECT_EQ(Key(list, 0), Key(agency, 7));
  EXPECT_EQ(Key(list, 1), Key(agency, 7));
  EXPECT_EQ(sink->Take().at(0).count, 2u);
}

TEST_F(StorageFolderListTest, OtherListsAndBadArgumentsAreRefusedAndAnotherUsersFolderIsUnknown) {
  CComPtr<IZavSuche> agency = SearchAll(session);
  ASSERT_TRUE(agency);
  CComPtr<IZavRechercheAblage> folder = Folder(u"Ordner");
  CComPtr<IZavSuche> list = ListOf(folder);
  ASSERT_TRUE(list);
  ASSERT_EQ(agency->AddSelectedTL(1, 2), S_OK);
  EXPECT_EQ(agency->DoSaveAblageTrefferList(CComBSTR(u"Ordner")), S_OK);
  ASSERT_EQ(Hits(list), 2);
  CComPtr<IZavTreffer> ofAgency, ofFolder;
  ASSERT_EQ(agency->get_m_Treffer(0, 0, &ofAgency), S_OK);
  ASSERT_EQ(list->get_m_Treffer(0, 0, &ofFolder), S_OK);

  const std::int64_t writes = Calls("r_AddTrefferToAblage"), removals = Calls("r_DeleteTrefferFromAblage");
  // Only the folder's own list removes, and only its own hits.
  EXPECT_EQ(agency->RemoveSelectedTLFromAblage(), E_INVALIDARG);
  EXPECT_EQ(agency->RemoveTrefferFromAblage(nullptr), E_INVALIDARG);
  EXPECT_EQ(agency->RemoveTrefferFromAblage(ofAgency), E_INVALIDARG);
  EXPECT_EQ(Selected(agency), 2);
  EXPECT_EQ(list->RemoveTrefferFromAblage(nullptr), E_POINTER);
  EXPECT_EQ(list->RemoveTrefferFromAblage(ofAgency), S_OK);
  EXPECT_EQ(list->RemoveSelectedTLFromAblage(), S_OK) << "nothing selected";
  // Writing: a missing hit, another list's hit, an empty selection.
  EXPECT_EQ(agency->AddTrefferToAblage(nullptr, CComBSTR(u"Ordner")), E_POINTER);
  EXPECT_EQ(agency->AddTrefferToAblage(ofFolder, CComBSTR(u"Ordner")), S_FALSE) << "nothing is sent, and the caller can tell";
  EXPECT_EQ(list->DoSaveAblageTrefferList(CComBSTR(u"Ordner")), S_OK);
  EXPECT_EQ(Calls("r_AddTrefferToAblage"), writes);
  EXPECT_EQ(Calls("r_DeleteTrefferFromAblage"), removals);
  EXPECT_EQ(Hits(list), 2);

  // Another user's folder is unknown to this one: refused and reported, nothing announced.
  ASSERT_TRUE(server.Server().UserData().CreateFolder("fremd", "Fremd"));
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(list, sink);
  EXPECT_EQ(agency->AddTrefferToAblage(ofAgency, CComBSTR(u"Fremd")), kZavRefusedTold) << "nothing was filed: the caller opens no tab";
  EXPECT_TRUE(signIn.Saw(u"Die Ablage ist nicht bekannt."));
  const auto theirs = server.Server().UserData().Folder("fremd", "Fremd");
  ASSERT_TRUE(theirs);
  EXPECT_TRUE(server.Server().UserData().Hits(theirs->id).empty());

  // A removal the server refuses leaves the list as it was and spends the selection.
  core().Faults().Set({zav::server::FaultKind::Status, "r_DeleteTrefferFromAblage", 1, "Abgelehnt", 0});
  ASSERT_EQ(list->AddSelectedTL(0, 1), S_OK);
  EXPECT_EQ(list->RemoveSelectedTLFromAblage(), S_OK);
  EXPECT_TRUE(signIn.Saw(u"Abgelehnt"));
  EXPECT_EQ(Selected(list), 0);
  EXPECT_EQ(Hits(list), 2);
  EXPECT_EQ(sink->Count(), 0u);
  EXPECT_EQ(HeldOnServer("Ordner"), 2u);
}

} // namespace
