#pragma once
// The send flow's options as the signed-in user's settings give them: the
// edition, the station's rule for tasks solved on delete, and the task
// warning with its "do not show again" box, which turns the option off.
#include "Send/SendFlow.h"

class QWidget;

SendFlowOptions UserSendFlowOptions(int paneType, QWidget* warningOwner);
