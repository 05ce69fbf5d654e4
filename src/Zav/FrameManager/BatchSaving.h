#pragma once
// Saving search templates into a batch job file, as the search center asks
// for it. The batch dialogs sit beside the search center, so the program
// installs the calls; while they are not installed the commands say that they
// are not available.
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

struct CBatchSaving {
  // Appends the template (null: none, the user names the entry) to a job file the user picks.
  std::function<void(QWidget* parent, IUnknown* suchvorlage)> saveTemplate;
  // Appends every (name, template) pair under its own name.
  std::function<void(QWidget* parent, const std::vector<std::pair<QString, CComPtr<IUnknown>>>& results)> saveResults;
};

// The calls the program installed; empty members where none is.
CBatchSaving& BatchSaving();
