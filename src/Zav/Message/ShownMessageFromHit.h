#pragma once
// The shown message of a middleware hit: its text in the pane's format
// (fetched from the server on first use), title, key, number, source, chain
// kind, type and mail id, and the abstract and chain count that the display
// asks of the hit. Reading may wait on the server: the pane reads on a worker.
#include "Message/ShownMessage.h"

#include <memory>

struct IUnknown;
struct IZavConnection;

// Null for a null object or one that is no hit. messageFormat: the format
// the pane asks the text in (option "Prefs\MessageFormat"); connection, when
// given, supplies the service's page a message in the HTML format goes into.
std::shared_ptr<CShownMessage> ShownMessageFromHit(IUnknown* object, int messageFormat,
                                                   IZavConnection* connection = nullptr);
