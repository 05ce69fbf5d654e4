#include "../../utility/SettingsSandbox.h"
#include "../connection/ConnectionEventSink.h"
#include "ZavnetLibrary.h"

#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/ZavnetClasses.h"

#include <filesystem>

namespace {

// The main program's way: by ProgID, then OleRun, then the interface.
class ZavConnectionActivationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(library.Register(), S_OK); }
  SettingsSandbox sandbox;
  ZavnetLibrary library;
};

TEST_F(ZavConnectionActivationTest, CreatedByProgIdReadsItsSettingsAndAnswersWithoutASession) {
  const std::string userDir = sandbox / "benutzer";
  sandbox.WriteIni("[NETINI]\nUSERDIR=" + userDir + "\n");
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  CComPtr<IUnknown> object;
  {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Zavnet.ZavConnection", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_ZavConnection);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK);
  }
  ASSERT_EQ(OleRun(object), S_OK);
  CComQIPtr<IZavConnection> connection(object);
  ASSERT_TRUE(connection);
  // The settings came from the test's INI: the resources live below its user folder.
  EXPECT_TRUE(std::filesystem::is_directory(userDir + "/resources"));

  CComPtr<CComObject<conntest::CEventSink>> sink;
  ASSERT_EQ(zav::com::MakeObject<conntest::CEventSink>(sink), S_OK);
  CComQIPtr<IConnectionPointContainer> container(object);
  ASSERT_TRUE(container);
  CComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(iid_of<IZavConnectionEvents>(), &point), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IZavConnectionEvents*>(sink.get()), &cookie), S_OK);

  ConnectionState state = Working;
  EXPECT_EQ(connection->get_m_State(&state), S_OK);
  EXPECT_EQ(state, NotConnected);
  LONG value = -1;
  EXPECT_EQ(connection->get_m_Complete(&value), S_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(connection->get_m_NevoErlaubt(&value), S_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(connection->get_m_AblageDayCount(&value), S_OK);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(connection->get_m_State(nullptr), E_POINTER);
  BSTR text = nullptr;
  EXPECT_EQ(connection->get_m_Error(&text, nullptr), E_POINTER);
  // Without a session the call ends at the COM boundary: S_OK, no success, no server call.
  LONG success = 7;
  EXPECT_EQ(connection->SendBestellung(CComBSTR(u"Bestellung"), &success), S_OK);
  EXPECT_EQ(success, 0);
  EXPECT_TRUE(sink->dual.empty());
  EXPECT_EQ(point->Unadvise(cookie), S_OK);

  point.Release();
  container.Release();
  connection.Release();
  object.Release();
  EXPECT_EQ(library.CanUnloadNow(), S_OK);
  CoUninitialize();
}

} // namespace
