#pragma once
// The command ids of the hit-list dialog, its right-hand tool bar and its
// submenus. They sit beside the dialog's interface (ListDialog.h) because
// the windows that host the dialog route and send them as well.
#include "uikit/WinDefs.h"

namespace tlcmd {
constexpr UINT ToolbarId = 196;

constexpr UINT AddToFolderMenu = 283;
constexpr UINT Logbook = 773;
constexpr UINT CopyArticle = 32772;
constexpr UINT TitleView = 32773;
constexpr UINT FilmView = 32774;
constexpr UINT GalleryView = 32775;
constexpr UINT LinkedArticles = 32780;
constexpr UINT Properties = 32781;
constexpr UINT ClearSelection = 32782;
constexpr UINT OutlookEvent = 32783;
constexpr UINT Print = 32793;
constexpr UINT PreviousPicture = 32841;
constexpr UINT NextPicture = 32842;
constexpr UINT ResetView = 32843;
constexpr UINT RotateLeft = 32844;
constexpr UINT RotateRight = 32845;
constexpr UINT SavePicture = 32846;
constexpr UINT SendPicture = 32847;
constexpr UINT PinnedOnly = 32873;
constexpr UINT FtpUpload = 32874;
constexpr UINT EditionsMenu = 32875;
constexpr UINT Edition = 32896;
constexpr UINT JumpToNewest = 33109;
constexpr UINT SimilarDocuments = 33122;
constexpr UINT ScrollTop = 33123;
constexpr UINT ScrollEnd = 33124;
constexpr UINT ShowRead = 33153;
constexpr UINT MarkNew = 33154;
constexpr UINT Back = 33183;
constexpr UINT Folder = 33292;
constexpr UINT RemoveFromFolder = 33293;
constexpr UINT DeleteArticle = 33297;
constexpr UINT SendArticle = 33298;
constexpr UINT SendFolder = 33312;
constexpr UINT SendByMail = 33318;
constexpr UINT SaveResult = 33320;
constexpr UINT AttachmentPictures = 33322;
constexpr UINT FirstFolder = 33350;
constexpr UINT LastFolder = 33550;
constexpr UINT FirstStation = 33800; // the stations a hit can be sent on to
constexpr UINT LastStation = 34000;
constexpr UINT NewFolder = 33551;
constexpr UINT FirstEdition = 37403;
constexpr UINT LastEdition = 37502;
constexpr UINT LinkedOfSelected = 37402;
constexpr UINT Save = 57603;
constexpr UINT Copy = 57634;
constexpr UINT SelectAll = 57642;

// The row menu's commands of the editorial system, the planning export,
// the monitoring list and the export plug-in.
constexpr UINT ZorbOpenCopy = 1622;
constexpr UINT ZorbMerge = 1623;
constexpr UINT ZorbCorrect = 1624;
constexpr UINT ZorbMetadata = 1625;
constexpr UINT LyrPlanExport = 1626;
constexpr UINT ZorbUpdate = 1845;
constexpr UINT ZorbAdd = 32778;
constexpr UINT ZorbCloseTask = 33300;
constexpr UINT NoteOnArticle = 1618;
constexpr UINT RestoreToInbox = 33299;
constexpr UINT MoveToMonitoringFolder = 952; // the submenu's caption
constexpr UINT SendTo = 34257;
constexpr UINT EditorialKeysWithSource = 32779; // the editorial export's copy
constexpr UINT EditorialUniKeys = 32798;
constexpr UINT DamExport = 32796;
constexpr UINT TavexExport1 = 32776;
constexpr UINT TavexExport2 = 32777;
constexpr UINT FirstMonitoringBarCommand = 34258; // passed to the main frame's monitoring bar
constexpr UINT LastMonitoringBarCommand = 36258;
constexpr UINT FirstPluginCommand = 33600;
constexpr UINT LastPluginCommand = 33799;

// Folder and station lists are cut at this many entries.
constexpr int kMaxNames = 199;
} // namespace tlcmd
