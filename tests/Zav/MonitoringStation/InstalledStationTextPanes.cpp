// The station's message text maker installed for the whole suite, as the
// program installs it at start: a station page makes its text through it.
#include "Message/StationTextPanes.h"

namespace {
const CStationTextPanes kStationSuiteTextPanes;
}
