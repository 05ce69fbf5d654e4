#include "WebTestEnvironment.h"

#include "Web/WebPane.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

// Before the application object, so before the engine reads it. Only this
// executable shows web pages, as the program does: the other UI executables
// never start the engine.
const bool kNoSandbox = [] {
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox", 0);
  AllowWebPanes(true);
  return true;
}();

} // namespace

namespace webtest {

const zavtest::TempHome& WebHome() {
  static const zavtest::TempHome home; // as long as the engine's profiles
  (void)kNoSandbox;
  return home;
}

zavtest::HttpAnswer Html(std::string body) {
  zavtest::HttpAnswer answer = zavtest::HttpAnswer::Ok(std::move(body));
  answer.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
  return answer;
}

} // namespace webtest
