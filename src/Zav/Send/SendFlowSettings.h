#pragma once
// The send flow's options as the signed-in user's settings give them: the
// edition, the station's rule for tasks solved on delete, and the task
// warning with its "do not show again" box, which turns the option off.
// The text pane's send and the hit list's send both take them from here.
#include "Send/SendFlow.h"

class QWidget;

SendFlowOptions UserSendFlowOptions(int paneType, QWidget* warningOwner);

// Whether the signed-in user's moves out of a monitoring list close the
// editorial tasks they move: the user's own monitoring option, read from
// the user's settings (not the station's), as every list and the send ask it.
bool ClosesTasksOnMove();
