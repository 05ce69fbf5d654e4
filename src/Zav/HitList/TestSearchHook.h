#pragma once
// A search for the whole-program tests while the search center cannot run
// one yet: with the environment variable ZAV_TEST_SEARCH set to a term, the
// first news list shown after sign-in runs an agency search for that term
// over the whole stored time on a worker thread and shows its result.
#include "uikit/WinDefs.h"

class CDlgList;

#include "platform/com/Com.h"

constexpr UINT WM_TL_TESTSEARCH = 0xA2F1; // payload: TLFoundSearch
struct TLFoundSearch {
  CComPtr<IUnknown> search;
};

// Starts the search when asked and not started yet in this process.
void RunTestSearchIfAsked(CDlgList& pane);
