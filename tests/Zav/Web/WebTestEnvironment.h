#pragma once
// What every web test shares: the engine runs without its sandbox (the tests
// run as root, where Chromium refuses it), and the profiles live in one
// private home for the whole binary (the engine keeps a profile's folder for
// the process).
#include "support/LoopbackHttpServer.h"
#include "support/TempHome.h"

#include <memory>
#include <string>

namespace webtest {

// Made at the first call, kept until the binary ends.
const zavtest::TempHome& WebHome();
// A 200 answer with an HTML page.
zavtest::HttpAnswer Html(std::string body);

} // namespace webtest
