#pragma once
// Before a station takes on messages (hands them to the editorial system),
// it asks when other monitoring stations have already worked on them. The
// server is asked on a worker (the station's runner): the hits go onto the
// search's bulk selection, the stations are read and the selection is
// cleared again. The question itself is asked on the user-interface thread
// with the answer; its check box turns the check off for good.
#include "platform/com/Com.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;
struct IZavSuche;
struct IZavTreffer;

// Prefs\NevoCheckStationsHandled: ask before taking on what others handled.
constexpr int kOptionCheckStationsHandled = 101;

struct StationsHandled {
  QStringList stations; // the other stations, each once
  int selected = 0;     // how many hits were asked about
};

// Worker only: it talks to the server and uses the search's one bulk
// selection. A failed read answers no station: the question is left out
// rather than the hand-over refused.
StationsHandled ReadStationsHandled(IZavSuche* search, const std::vector<IZavTreffer*>& hits);

// The question for what was read; empty when there is nothing to ask.
QString StationsHandledQuestion(const StationsHandled& handled);

// Asks the question (user-interface thread): IDOK when there was nothing to
// ask or the user agreed. A ticked check box calls switchOff.
int ConfirmHandledByStations(const StationsHandled& handled, QWidget* owner, const std::function<void()>& switchOff);
