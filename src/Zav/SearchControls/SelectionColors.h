#pragma once
// The selection colours live in the vocabulary layer, shared with the views.
#include "uikit/SelectionColors.h"
