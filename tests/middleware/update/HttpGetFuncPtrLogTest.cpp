/*
 * Downloads a file from a local test server through CHttpGetRequest, lets CHttpGetFuncPtrLog write
 * to a real log file, and checks which entries appear for three settings of the two switches.
 * Timing steps and protocol text must be switchable independently of each other.
 */
#include "middleware/HttpGetFuncPtrLog.h"
#include "middleware/rpc/httpget/HttpGetRequest.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Switches {
  DWORD timestamp, httpLog;
};

// Fetches one file through the log writer with the given switches and returns the log's bytes.
std::string LogOfOneDownload(Switches switches) {
  zavtest::TempHome home;
  CFuncPtrCache cache;
  cache.m_cstrLogFile = CString::FromUtf8((home.Root() / "zav.log").string());
  cache.m_dwWriteLog = 1;
  cache.m_dwTimestamp = switches.timestamp;
  cache.m_dwHttpLog = switches.httpLog;
  {
    // The inner scope ends the writer, the request and the server before the log file is read; the
    // temporary directory lives on until the function returns.
    CFuncPtr writer(u"LOGFILE", &cache);
    CHttpGetFuncPtrLog log(writer);
    zavtest::LoopbackHttpServer server([](const auto&) { return zavtest::HttpAnswer::Ok("100% %s bytes"); });
    CHttpGetRequest request(u"HTTPDoUpdate", &log, 2);
    EXPECT_TRUE(request.SetUrl(u"/update/setup.exe"));
    request.AddConnectionClose();
    CHttpGetResponse* response = request.Send(u"127.0.0.1", server.Port());
    // The loop ends at full progress or when Receive has no more to give, so completeness is
    // checked separately afterwards.
    while (response->GetProgress() < 100.0 && response->Receive()) {
    }
    EXPECT_TRUE(response->IsComplete());
  }
  return zavtest::ReadFile(home.Root() / "zav.log");
}

} // namespace

TEST(HttpGetFuncPtrLog, StepsAndProtocolTextFollowTheLogSwitches) {
  const std::string both = LogOfOneDownload({1, 1});
  EXPECT_NE(both.find("TIME:  start HTTP-Request (HTTPDoUpdate)"), std::string::npos);
  EXPECT_NE(both.find("TIME:  stop HTTP-Response (HTTPDoUpdate)"), std::string::npos);
  // Appended, not concatenated: GCC 12 takes the temporary of "+" for an
  // overflowing copy once this is inlined (-Warray-bounds).
  std::string request(61, '-');
  // The request text must follow directly after a rule of at least 61 dashes, and its Connection
  // header comes from AddConnectionClose.
  request += "\r\nGET /update/setup.exe HTTP/1.0\r\nConnection: close\r\n";
  EXPECT_NE(both.find(request), std::string::npos);

  const std::string stepsOnly = LogOfOneDownload({1, 0});
  EXPECT_NE(stepsOnly.find("TIME:  start HTTP-Request (HTTPDoUpdate)"), std::string::npos);
  EXPECT_EQ(stepsOnly.find("GET /update"), std::string::npos);

  const std::string textOnly = LogOfOneDownload({0, 1});
  EXPECT_EQ(textOnly.find("TIME:"), std::string::npos);
  EXPECT_NE(textOnly.find("GET /update/setup.exe"), std::string::npos);
}
