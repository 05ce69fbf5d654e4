#pragma once
// The text colour of a row in the monitoring task list: the task colour for
// tasks, the e-mail colour for mails, else the colour of the first source
// group that names the row's source (in the Kiv edition the priority's
// colour). The settings come from the monitoring station's user settings.
#include "uikit/WinDefs.h"

#include <QString>

#include <array>
#include <optional>

struct NevoColorSettings {
  bool present = false;       // the monitoring station's settings are there
  bool showTaskColor = false; // [NEVO] OPTIONSSHOWTASKCOLOR
  COLORREF taskColor = 0;
  bool mailColorOn = false;
  COLORREF mailColor = 0;
  std::array<QString, 3> groupSources; // "|"-separated source names
  std::array<COLORREF, 3> groupColors{};
  std::array<COLORREF, 6> prioColors{}; // priorities 1 … 6
  COLORREF windowText = 0;              // outside the priorities
};

// The row's colour, or nullopt when none of the rules gives one (the list's
// own colour stays). typ: the hit's type letter; source: its source name.
std::optional<COLORREF> NevoRowTextColor(const NevoColorSettings& settings, char typ, const QString& source, bool kiv,
                                         int priority);
