#pragma once
// What a similar-documents window needs of the program, the same for every
// pane that hosts one: the cross search from the pane's document with the
// search center's cost centre, the search thread, the related list, the
// template editor, the preview option and the server's cancel.
#include "SearchPanes/SimilarDocumentsDlg.h"

class CZavDialogBase;

// pane: outlives the window the services are given to. workerName names the
// search thread's work in the trace.
CSimilarDocumentsDlg::Services SimilarDocumentsServices(CZavDialogBase& pane, const char16_t* workerName);
