#pragma once
// Control services that record the help a window opens and the log lines it
// writes, with [DEBUG] HELP set so the call is shown and logged first.
#include "Controls/common/ControlServices.h"

#include <QStringList>

#include <vector>

namespace zuitest {

struct CHelpRecordingServices : CDefaultControlServices {
  long GetProfileLong(const QString& section, const QString& key, long defaultValue) override {
    return section == u"DEBUG" && key == u"HELP" ? 1 : defaultValue;
  }
  void OpenHelp(DWORD context) override { contexts.push_back(context); }
  void WriteLog(const QString& line) override { logged << line; }
  std::vector<DWORD> contexts;
  QStringList logged;
};

} // namespace zuitest
