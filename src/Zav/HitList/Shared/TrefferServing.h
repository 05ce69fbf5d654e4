#pragma once
// How a list pane serves its list dialog's rows from a hit source: a hit the
// search holds is handed over at once, any other is asked for with its block
// and handed over when the block's message arrives, so that a row never
// waits on the server on the user-interface thread.
#ifndef Q_MOC_RUN
#include "HitList/Shared/TrefferSource.h"
#endif

class CZavTrefferListeDlg;

// The hit at a search index when the search holds it loaded; null otherwise.
CComPtr<IZavTreffer> LoadedTrefferOf(const CTrefferSource& source, int searchIndex);
// A row needs the hit of a search index (0xA001); true when the search held
// it and the row has it now.
bool ServeTreffer(CTrefferSource& source, CZavTrefferListeDlg& dialog, int searchIndex);
// A requested block has arrived: its rows get their hits with one repaint.
void ServeBlock(CTrefferSource& source, CZavTrefferListeDlg& dialog, const TLBlockLoaded& block);
