#pragma once
// The shown message of a middleware hit: its text (fetched from the server
// on first use), title, key and source, and the chain count that the display's
// worker asks of the hit.
#include "Message/ShownMessage.h"

#include <memory>

struct IUnknown;

// Null for a null object or one that is no hit. messageFormat: the format
// the pane asks the text in (option "Prefs\MessageFormat").
std::shared_ptr<CShownMessage> ShownMessageFromHit(IUnknown* object, int messageFormat);
