// The program may hold a search session and its result past the sign-out
// that released their connection (a posted result still on its way to a
// window): letting them go afterwards must touch nothing of the freed
// connection.
#include "SearchSessionFixture.h"

#include "middleware/interfaces/IZavRechercheAblage.h"

namespace {

using namespace searchtest;

class SessionOutlivesConnectionTest : public CSearchSessionTest {
 protected:
  void ReleaseConnection() {
    ErrorLevel level = None;
    connection().DisConnect(&level);
    signIn.connection.Release();
  }
};

TEST_F(SessionOutlivesConnectionTest, AStorageFolderAndItsListGoAfterTheirConnection) {
  CComPtr<IZavRechercheAblage> folder;
  LONG hidden = 0;
  CComBSTR note;
  ASSERT_EQ(connection().CreateRechercheAblage(CComBSTR(u"Ordner"), CComBSTR(u"4711"), &hidden, &note, &folder), S_OK);
  ASSERT_TRUE(folder);
  CComPtr<IZavSuche> list;
  ASSERT_EQ(folder->DoSuche(1, &list), S_OK);
  ASSERT_TRUE(list);
  ReleaseConnection();
  LONG count = -1;
  list->get_m_NrOfTreffer(&count);
  folder.Release();
  list.Release();
}

TEST_F(SessionOutlivesConnectionTest, AnAgencySessionAndItsResultGoAfterTheirConnection) {
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  CComPtr<IZavSuchvorlageAgentur> t = Template(session, u"Bahn");
  ASSERT_TRUE(t);
  CComPtr<IZavSuche> suche = Search(session, t);
  ASSERT_TRUE(suche);
  ReleaseConnection();
  // The session left alone goes first, then the result that held it.
  session.Release();
  t.Release();
  suche.Release();
}

} // namespace
