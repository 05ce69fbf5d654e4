/*
 * Names the numbers that tell the main window's commands apart, grouped by use and not by value. A
 * gap inside one group may be taken in another: 33114 and 33115, between JumpToNewest and Timeout,
 * belong to AfterLogin and NewLogin. Look through the whole list before giving out a new number.
 */
#pragma once
// Command ids of the main window's menus, toolbars and accelerators.
#include "uikit/WinDefs.h"

namespace cmd {
// Framework commands with their usual numbers.
constexpr UINT FileSave = 57603, PageSetup = 57605, Print = 57607, PrintDirect = 57608, PrintPreview = 57609;
constexpr UINT EditCopy = 57634, EditCut = 57635, EditFind = 57636, EditPaste = 57637, EditRepeat = 57640,
               EditSelectAll = 57642, EditUndo = 57643;
constexpr UINT AppAbout = 57664, AppExit = 57665, HelpFinder = 57667, ContextHelp = 57669, Help = 57670,
               DefaultHelp = 57671;
// The view's commands.
constexpr UINT Back = 129, StartSearch = 130, PdfChain = 729, StartNevo = 1605;
constexpr UINT DeleteTemplate = 32771, CopyArticle = 32772, ViewTitle = 32773, ViewFilm = 32774, ViewGallery = 32775;
// SourceShortcut, 32786, lies among the numbers of the search center's field shortcuts below, not
// beside its neighbours here.
constexpr UINT PrintResult = 32793, SourceShortcut = 32786, QuerySources = 32794;
// The search center's field shortcuts (Alt+S the search term, Alt+W word stem, Alt+G the templates,
// Alt+O and Alt+I the time band's from and to fields, Alt+N its first handle).
constexpr UINT FocusSearchTerm = 32787, FocusStemSearch = 32789, FocusTemplates = 32791;
// The to field has the lower number of the two, so the ids do not follow the order of the fields.
constexpr UINT FocusToTime = 32784, FocusFromTime = 32785, FocusTimeSlider = 32788;
// BackFirstEntry to BackLastEntry is a range of 19 ids with both ends included; id minus 32802
// gives a position from 0 to 18. BackToSearchCenter lies just below it.
constexpr UINT BackToSearchCenter = 32801, BackFirstEntry = 32802, BackLastEntry = 32820;
// FormatHtml stands apart from the run 33100 to 33102, so a range test over that run misses it.
constexpr UINT FormatRtf = 33100, FormatPlain = 33101, FormatStructured = 33102, FormatHtml = 37373, Abstract = 33196;
constexpr UINT JumpToNewest = 33109, NewestOnTop = 33151, ReadMarks = 33153, HighlightNew = 33154, SemanticLinks = 33155,
               SortByRelevance = 33156;
constexpr UINT Timeout = 33116, NextArticle = 33120, PreviousArticle = 33121, GoToStart = 33123, GoToEnd = 33124;
constexpr UINT NewTab = 33136, CostCentres = 33137, Usage = 33138, UsagePex = 33139, EmailAddress = 33140,
               Options = 33141, ChangePassword = 33142, PexLink = 33143;
// The three ids are consecutive, but 33151 is NewestOnTop, so a fourth cannot simply continue the
// run.
constexpr UINT ListTextHorizontal = 33148, ListTextVertical = 33149, ListTextOverlapping = 33150;
constexpr UINT ToolbarStandard = 33157, ToolbarDisplaySearch = 33158, ToolbarExpert = 33159, ToolbarSearch = 33184,
               ToolbarPlugins = 33224, StatusBar = 33160, FocusLayout = 33161, FullScreen = 33162, MaximizePane = 33163;
constexpr UINT OpenNews = 33168, OpenArchiv = 33169, OpenTermin = 33170, OpenAlarm = 33171, OpenFieldGroups = 33314,
               OpenInbox = 34251;
// The focus range covers eight ids, 33174 to 33181 inclusive.
constexpr UINT OpenPane = 33172, ClosePane = 33173, FocusPaneFirst = 33174, FocusPaneLast = 33181;
constexpr UINT CloseTab = 33187, CloseTabW = 33316, ShowWhereFound = 33191;
constexpr UINT ProfileStandard = 33198, ProfileEditorial = 33199, ProfileUser = 33200, EditProfiles = 33201;
constexpr UINT Revert = 33203, Lines1 = 33204, Lines3 = 33205, Lines5 = 33206, OneLineWithList = 33209;
constexpr UINT StartConfiguration = 33211, EditTemplates = 33212, EditFolders = 33258, SendArticle = 33298,
               Home = 33309, SaveResult = 33320, SaveTemplate = 33321, ToggleStartPage = 33553;
constexpr UINT Feedback = 34254, DeletedInbox = 36361, ZoomIn = 37375, ZoomOut = 37376, GermanLocale = 37510;
// The main frame's commands.
constexpr UINT StatusPane1 = 33103, StatusPane2 = 33104, StatusPane3 = 33105;
// AfterLogin is what the web start page host posts to the main frame's window after a sign-on.
constexpr UINT DisplaySearchCombo = 33107, DisplaySearchGo = 33108, AfterLogin = 33114, NewLogin = 33115;
constexpr UINT WaitDialog = 33129, CreateDump = 33130, UpdateStatusBar = 33134;
constexpr UINT QuickGuide = 33319, KestoPrices = 33229, KeywordList = 33296, CustomerCare = 33226;
// Two adjoining ranges of ten: 37516 to 37525 and 37526 to 37535. The first cannot grow upwards
// without running into the link items, and ToolbarEntry, 37515, is outside it.
constexpr UINT Customize = 35001, ZavwebLink = 37513, ToolbarEntry = 37515, ToolbarEntryFirst = 37516,
               ToolbarEntryLast = 37525, LinkItemFirst = 37526, LinkItemLast = 37535;
constexpr UINT Plugin1 = 33213, Plugin2 = 33214, Plugin3 = 33215;
constexpr UINT StartBatch = 33146, SaveBatchTemplate = 33147, SaveBatchResults = 33152;
} // namespace cmd
