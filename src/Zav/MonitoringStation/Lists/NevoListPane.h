#pragma once
// A monitoring folder's hit list: the program's own hit-list pane, shown as
// a monitoring list (its delete moves the hits into the station's completed
// folder). The station's window reaches it only through the list pane's
// interface and the list's command target, so a test can give it another.
#include "FrameManager/ProgramPanes.h"
#include "uikit/Commands.h"

#include <QWidget>

#include "uikit/WinDefs.h"

#include <functional>

class CStationJobs;
struct IZavNevoConnection;

struct NevoListPane {
  QWidget* widget = nullptr;               // a child of the parent it was made for
  IListPane* pane = nullptr;               // takes the folder's list
  zui::CommandTarget* commands = nullptr;  // the list's own commands (copy, select all, ...); may be null
};

// jobs: the station's worker, which binds the list's search.
using NevoListFactory = std::function<NevoListPane(QWidget* parent, IZavNevoConnection* station, CStationJobs* jobs)>;

// The station's list pane for a folder: the new messages' own pane
// (CDlgNevoListNew) for folder 0, the main list pane for every other.
NevoListPane MakeNevoHitList(QWidget* parent, IZavNevoConnection* station, CStationJobs* jobs, LONG folder = 1);
