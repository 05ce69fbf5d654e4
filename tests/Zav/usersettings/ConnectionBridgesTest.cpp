// The cost-centre dialog's and the recipient fields' sources bridged to a
// signed-in connection on zavserver over loopback.
#include "ServerSession.h"
#include "app/bridges/ConnectionBridges.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "platform/com/ComError.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionBridgesTest, CostCentresAndRecipientsReachTheDialogs) {
  const auto session = CServerSession::Start();
  ASSERT_TRUE(session->SignedIn());
  auto costCentres = MakeConnectionCostCentres(session->Connection());
  // Starting from an empty list makes the indexes below predictable.
  ASSERT_EQ(costCentres->GetCount(), 0);
  EXPECT_EQ(costCentres->Add(QStringLiteral("Sport")), 0);
  // The euro sign lies outside Latin-1, so it shows whether the name crosses the connection as
  // Unicode in both directions.
  EXPECT_EQ(costCentres->Add(QStringLiteral("Politik \u20AC")), 0);
  ASSERT_EQ(costCentres->GetCount(), 2);
  EXPECT_EQ(costCentres->GetName(1), QStringLiteral("Politik \u20AC"));
  EXPECT_EQ(costCentres->Delete(0), 0);
  // Indexes close up after a deletion: the entry that was at 1 is now at 0.
  EXPECT_EQ(costCentres->GetName(0), QStringLiteral("Politik \u20AC"));
  EXPECT_EQ(costCentres->Delete(5), 0) << "an index outside the list deletes nothing and is no failure";
  EXPECT_EQ(costCentres->GetCount(), 1);

  CComPtr<IZavRecipientUser> own;
  ASSERT_EQ(session->Connection()->GetRecipientUser(CComBSTR(u"demo"), &own), S_OK);
  ASSERT_TRUE(own);
  auto reader = MakeRecipientUserReader(own);
  // The data object gets a bare pointer; the reader stays owned by the test and outlives it.
  const CRecipientUserData data(reader.get());
  EXPECT_EQ(data.m_benutzername, QStringLiteral("demo"));
  EXPECT_EQ(data.m_vorname, QStringLiteral("Demo"));
  EXPECT_EQ(data.m_nachname, QStringLiteral("Nutzerin"));
  // The whole expression is watched, so the exception may come from making the reader or from
  // asking it for the address.
  EXPECT_THROW(MakeRecipientUserReader(nullptr)->Email(), _com_error);
}

} // namespace
