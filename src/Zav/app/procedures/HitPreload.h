#pragma once
// Reads the first (or last) hit of a new search once on the worker thread
// that made it, so that its first block of hits is loaded before a list
// shows it.
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavRecherche.h"

// Does nothing without a search or hits. With parallel set the search loads
// in parallel mode meanwhile; its mode is restored on every way out. A failed
// middleware call raises _com_error.
void PreloadTreffer(IZavSuche* suche, bool last, bool parallel);
