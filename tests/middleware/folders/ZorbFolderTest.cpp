// The editorial system's folder tree, fetched over a monitoring connection's
// stand-in (the signed-in connection's session and research client) from
// zavserver: root, paths, order, the id map; and the tree built from nodes.
#include "FolderTestSupport.h"

#include "middleware/recipients/ZorbFolder.h"

namespace {

using namespace foldertest;

// The monitoring connection as the tree sees it, played by a signed-in connection.
class CStandInMonitoring : public IZorbFolderConnection {
 public:
  explicit CStandInMonitoring(CZavConnection& c, CString station) : m_c(c), m_station(std::move(station)) {}
  ULONG SessionId() override { return m_c.m_SessionId; }
  CString StationUserName() override { return m_station; }
  COvRecheClient* RecheClient() override { return m_c.Reche(); }
  std::unique_lock<std::mutex> HoldRecheClient() override { return m_c.HoldClient(m_c.Reche()); }
  zav::trace::TraceTarget Trace() override { return {&m_c, m_c.m_Log, static_cast<DWORD>(RpcClientRecherche)}; }
  bool CheckError(int rc, const RpcErrorStatus& status, UINT stringId) override {
    return m_c.CheckError(rc, &status, stringId, true, None);
  }

 private:
  CZavConnection& m_c;
  CString m_station;
};

CString Got(IZavZorbFolder* folder, LONG completePath = -1) {
  CComBSTR text;
  if (completePath < 0) folder->get_m_Name(&text);
  else folder->get_m_Path(completePath, &text);
  return Text(text);
}

CComPtr<IZavZorbFolder> Child(IZavZorbFolder* folder, LONG index) {
  CComPtr<IZavZorbFolder> child;
  EXPECT_EQ(folder->get_m_ChildFolder(index, &child), S_OK);
  return child;
}

class ZorbFolderTest : public FolderTest {
 protected:
  ZorbFolderTest() { EXPECT_EQ(SignIn(), None); }

  CComPtr<CComObject<CZorbFolder>> Load(const char16_t* station) {
    CComPtr<CComObject<CZorbFolder>> root;
    EXPECT_EQ(zav::com::MakeObject(root), S_OK);
    CStandInMonitoring monitoring(connection(), station);
    root->Load(&monitoring, &connection(), &map);
    return root;
  }

  ZorbFolderMap map;
};

TEST_F(ZorbFolderTest, TreeIsBuiltPathedAndSorted) {
  Store().PutEditorialFolder({"1", "", "b", false, "4711"});
  Store().PutEditorialFolder({"2", "", "A", false, "4711"});
  Store().PutEditorialFolder({"3", "", "a", false, "4711"});
  Store().PutEditorialFolder({"4", "2", "Unter", true, "4711"});
  Store().PutEditorialFolder({"5", "4", "Tief", false, "4711"});
  auto root = Load(u"station");
  CComBSTR id;
  root->get_m_Id(&id);
  EXPECT_EQ(id.view(), u"-1");
  EXPECT_EQ(Got(root), u"ROOT");
  EXPECT_EQ(Got(root, 1), u"ROOT");
  LONG count = 0;
  root->get_m_NrOfChildFolders(&count);
  ASSERT_EQ(count, 3);
  // The run time's collation (the tests run in the C locale).
  EXPECT_EQ(Got(Child(root, 0)), u"A");
  EXPECT_EQ(Got(Child(root, 1)), u"a");
  EXPECT_EQ(Got(Child(root, 2)), u"b");
  CComPtr<IZavZorbFolder> top = Child(root, 0);
  EXPECT_EQ(Got(top, 0), u"") << "directly under the root: no path";
  EXPECT_EQ(Got(top, 1), u"A");
  CComPtr<IZavZorbFolder> under = Child(top, 0);
  EXPECT_EQ(Got(under, 0), u"A");
  LONG readOnly = 0;
  under->get_m_ReadOnly(&readOnly);
  EXPECT_EQ(readOnly, 1);
  CComPtr<IZavZorbFolder> deep = Child(under, 0);
  EXPECT_EQ(Got(deep, 1), u"A\\Unter\\Tief");
  CComPtr<IZavZorbFolder> none;
  EXPECT_EQ(deep->get_m_ChildFolder(0, &none), S_FALSE);
  EXPECT_EQ(root->get_m_ChildFolder(3, &none), S_FALSE);
  EXPECT_FALSE(none);
  EXPECT_EQ(map.size(), 5u);
  EXPECT_EQ(map[u"5"]->Path(), u"A\\Unter");
}

TEST_F(ZorbFolderTest, EmptyOrRefusedReplyLeavesTheRootAsItWas) {
  auto empty = Load(u"station");
  CComBSTR id;
  empty->get_m_Id(&id);
  EXPECT_EQ(id.view(), u"") << "no folders: not even the root's id";
  LONG count = -1;
  empty->get_m_NrOfChildFolders(&count);
  EXPECT_EQ(count, 0);

  // The tree belongs to the signed-in user or the station's user: another pair is refused.
  Store().PutEditorialFolder({"1", "", "Depot", false, "4711"});
  CComPtr<CComObject<CZorbFolder>> root;
  ASSERT_EQ(zav::com::MakeObject(root), S_OK);
  CStandInMonitoring monitoring(connection(), u"fremd");
  connection().m_RealUsername = u"fremd";
  root->Load(&monitoring, &connection(), &map);
  root->get_m_NrOfChildFolders(&count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(signIn.Saw(u"Die Ordner stehen nur dem angemeldeten Benutzer zur Verfügung."));
}

TEST(ZorbFolderTreeTest, LaterFolderOfTheSameIdWinsTheMap) {
  zav::wire::_CZorbFolder second{}, first{};
  first.Id = second.Id = const_cast<char16_t*>(u"7");
  first.Name = const_cast<char16_t*>(u"Erster");
  second.Name = const_cast<char16_t*>(u"Zweiter");
  first.pNext = &second;
  CComPtr<CComObject<CZorbFolder>> root;
  ASSERT_EQ(zav::com::MakeObject(root), S_OK);
  ZorbFolderMap map;
  root->BuildFromList(&first, CString(), &map, true);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map[u"7"]->Name(), u"Zweiter");
  root->BuildFromList(nullptr, CString(), &map, true);
  LONG count = 0;
  root->get_m_NrOfChildFolders(&count);
  EXPECT_EQ(count, 2) << "an empty list changes nothing";
}

} // namespace
