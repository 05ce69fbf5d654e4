#pragma once
// The frame set once the viewer beside the search took a PDF of the
// attachment pane: the viewer opens with its bar and takes the place of the
// search center and of the extra-features splitter, which holds the list
// and the text; in the field-groups screen the list-and-text splitter goes
// as well. In the compact tabs (alarms, folders, the station) the viewer's
// splitter itself lets the viewer or the list and text show, never both.
// The view is recorded in the active tab's history (once, however many PDFs
// it shows), so that Back, and Esc in the viewer, return to the list.
class CZavDoc;
class CZavFrameSetInfo;

constexpr int kRechercheTypeFieldGroups = 3;

// false when the frame set has no PDF viewer.
bool ShowPdfViewerArrangement(CZavFrameSetInfo& frameSet, int rechercheType, CZavDoc* document);
