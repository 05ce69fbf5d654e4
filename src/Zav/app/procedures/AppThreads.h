#pragma once
// The main program's worker threads: the table type, the start barrier and
// the keys that say what a thread does.
#include "platform/Mutex.h"
#include "platform/Semaphore.h"
#include "platform/ThreadHandler.h"
#include "utility/FuncPtr.h"

using CAppThreadHandler = CThreadHandler<int, CSemaphore, CFuncPtr>;

enum AppThreadKey : int {
  kThreadSemanticSearch = 4,
  kThreadSearch = 5,          // searches and display searches of the search center, external templates, batch runs
  kThreadSimilarSearch = 6,   // similar-document and image searches of their dialogs
  kThreadQueryExpand = 7,
  kThreadExtAttachments = 10, // the attachment fetch loop (its own table)
  kThreadChainSearch = 12,
  kThreadDownloadAttachment = 13,
  kThreadHitBlocks = 14,      // the blocks of hits a hit list asks for
  kThreadHitBulkLoad = 15,    // every hit a sort, a find or a follow-up of a hit list needs
  kThreadHitPictures = 16,    // the pictures a hit list's gallery and film rows fetch
  kThreadHitOutput = 17,      // the texts a hit list's HTML save or copy reads, and the page it writes
  kThreadDragDownload = 18,   // an attachment a drag writes into its drop file
  kThreadFolderNames = 19,    // the storage folders' names a window's menus read
};
