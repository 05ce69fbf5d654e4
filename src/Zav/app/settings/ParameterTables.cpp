/*
 * Holds the built-in options as four constant tables of numbers, texts, colours and rectangles,
 * and finds a record by its id. A lookup takes a span over a table, scans it from the top and
 * returns a pointer into the table itself, or null. Colours take one further step:
 * ColorOptionDefault turns a record into a colour, either the fixed one stored in it or a system
 * colour. FillColorTable copies those system colours into a snapshot with one slot for each table
 * row, and a flag tells whether the snapshot may be used. Nothing else here changes at run time.
 */
#include "app/settings/ParameterTables.h"

#include "uikit/Color.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

// The value names of 68 (a trailing blank) and 141 (the name twice) are as
// stored by every earlier version, so they must stay exactly so.
constexpr DwordOption kDwordOptions[] = {
    {0, u"ZavList\\Focus", 1},
    {1, u"ZavList\\Haekchen", 1},
    {2, u"ZavList\\Jump2NewMessage", 1},
    {3, u"ZavList\\NewMessageOnTop", 1},
    {4, u"ZavList\\MarkNewMessages", 1},
    {5, u"ZavList\\TrefferVorschau", 3},
    {6, u"Prefs\\LastRechercheType", 0},
    {7, u"Prefs\\InitialRechercheType", 7},
    {8, u"Prefs\\LinkUnderline", 1},
    {9, u"Prefs\\MouseLinkUnderline", 1},
    {10, u"Prefs\\TitleTextBoldWhenMax", 0},
    {12, u"Prefs\\FullWindowWorkflow", 0},
    {13, u"Prefs\\LayoutViewInAttachment", 1},
    {14, u"Prefs\\ShowLayoutInAttachment", 1},
    {15, u"Prefs\\AutomaticZavClose", 0},
    {16, u"Prefs\\AutomaticBannerClose", 0},
    {17, u"Prefs\\AutomaticDownloadClose", 0},
    {18, u"Prefs\\ShowStatusBar", 1},
    {19, u"Print\\PrinterUsesDisplayFonts", 1},
    {20, u"Prefs\\Tooltips", 0},
    {21, u"Prefs\\ShowSemanticDesc", 1},
    {22, u"Prefs\\DrawEditboxFrame", 1},
    {23, u"Visualisation\\HardwareMode", 1},
    {24, u"Prefs\\UseRelatedBubble", 1},
    {25, u"Prefs\\UserFirstLogin6.8", 1},
    {26, u"Prefs\\EmailCancel", 0},
    {27, u"Prefs\\OutlookDuration", 60},
    {28, u"Prefs\\OutlookBusyStatus", 1},
    {29, u"Alarm\\AlarmPosition", 3},
    {30, u"Alarm\\AlarmHeight", 0},
    {31, u"Prefs\\AlarmNamelesAutoClose", 0},
    {32, u"Prefs\\LastProperty", 0},
    {33, u"DlgPlacement\\RELATED_DLG_WIDTH", 360},
    {34, u"DlgPlacement\\RELATED_DLG_HEIGHT", 240},
    {35, u"DlgPlacement\\RELATED_DLG_COMBO", 0},
    {36, u"Prefs\\SortCriteria", 1},
    {37, u"Prefs\\MessageFormat", 5},
    {38, u"Print\\ZAVDefaultPrinter", 1},
    {39, u"Print\\Landscape", 1},
    {40, u"Prefs\\SBLineCount", 1},
    {41, u"Prefs\\SBSearchResultLineCount1", 0},
    {42, u"Prefs\\PurgeQuellen", 1},
    {43, u"Prefs\\MsgNoResult", 1},
    {52, u"Prefs\\ScrollFollowsMousePos", 0},
    {53, u"Prefs\\Language", 0},
    {54, u"Prefs\\ToolbarFadeout", 0},
    {55, u"Prefs\\SearchBrackets", 0},
    {56, u"ZavList\\StoreMessageListDisplayMode", 1},
    {57, u"Prefs\\AbstractLineCount", 0},
    {61, u"Prefs\\SingleLineTabs", 1},
    {64, u"Prefs\\ExpandedLevels", 4},
    {65, u"Prefs\\SSShowCurrentSettings", 1},
    {68, u"Prefs\\SearchWarning ", 1},
    {69, u"Prefs\\SearchWarningSourceCount", 10},
    {70, u"DisplayProduct", 1},
    {71, u"NrOfRecherche", 1},
    {72, u"AutomaticExectution", 0},
    {73, u"Prefs\\Connect-Time", 0},
    {80, u"NrOfSendUsers", 0},
    {82, u"Prefs\\PdfViewerSkipIdenticalPdf", 0},
    {83, u"Prefs\\AutomaticAblageOpen", 1},
    {84, u"Prefs\\MutationShowOptions", 1},
    {85, u"Prefs\\MutationAll", 1},
    {86, u"Prefs\\ShowPdfInZAV", 1},
    {88, u"LastOpenedSearches", 1},
    {89, u"LastOpenedSearchesList", 0},
    {79, u"Prefs\\AblageTreffersDelete", 0},
    {90, u"Prefs\\AblageShowTabDelete", 1},
    {91, u"Prefs\\AblageDelete", 1},
    {92, u"Prefs\\NevoLayout", 0},
    {93, u"Prefs\\NevoMessageFormat", 5},
    {94, u"Prefs\\NevoFrameState", 0},
    {95, u"Prefs\\NevoTooltipPreview", 10},
    {96, u"Prefs\\NevoImmediateStart", 0},
    {97, u"Prefs\\InternetSyntax", 0},
    {98, u"Prefs\\NevoAlwaysAskStation", 1},
    {99, u"Prefs\\NevoTrefferlisteAnimate", 1},
    {100, u"Prefs\\NevoSendDlgOption", 0},
    {101, u"Prefs\\NevoCheckStationsHandled", 1},
    {102, u"Prefs\\AutoNevoClose", 0},
    {105, u"Prefs\\NevoStartModeSwitch", 1},
    {106, u"Prefs\\NevoCloseModeSwitch", 1},
    {107, u"Prefs\\NevoMarkNewMessages", 0},
    {108, u"Prefs\\NevoGelesenHaekchen", 1},
    {109, u"Prefs\\FoundEndOfDocumentSound", 1},
    {110, u"Prefs\\AutoImageChain", 1},
    {112, u"Prefs\\NevoTooltipPreviewMode", 1},
    {113, u"Prefs\\NevoAutoOpenNext", 1},
    {114, u"Prefs\\NevoEMailAutoOpen", 1},
    {115, u"Prefs\\NevoEMailSetRead", 1},
    {116, u"Prefs\\NevoPrintMove2Complete", 0},
    {117, u"Prefs\\NevoHistoryBtnCfgCount", 5},
    {118, u"Prefs\\NevoLastUsedRecipientType", 1},
    {120, u"Prefs\\NevoBtnFontSize", 12},
    {122, u"Prefs\\HtmlZoomFactor", 100},
    {123, u"Prefs\\NevoTaskWarning", 1},
    {124, u"Prefs\\NevoLastUsedRecipientTypeQSend", -1},
    {125, u"Prefs\\NoMetaSearchMessage", 1},
    {126, u"Prefs\\NevoCheckTasksOwned", 1},
    {127, u"Prefs\\InboxDeleteOnSend", 0},
    {128, u"Prefs\\DigestReuseTab", 1},
    {129, u"Prefs\\HtmlOpen", 0},
    {130, u"Prefs\\STermAuto", 1},
    {131, u"Prefs\\DDPictureOnly", 0},
    {132, u"Prefs\\DDInputFilename", 0},
    {133, u"Prefs\\DDRestoreFilename", 0},
    {134, u"Prefs\\UQCopyCSV", 0},
    {135, u"Prefs\\AttachFileNameSelected", 1},
    {137, u"Prefs\\AttachmentWarn", 1},
    {138, u"Prefs\\DDAllowBrowserDrop", 2},
    {139, u"Prefs\\ShowEmptySearches", 0},
    {140, u"Prefs\\OverlayMode", 0},
    {141, u"Prefs\\NevoEMailOptimalMessageStoreNevoEMailOptimalMessageStore", 0},
};
// The count is checked at build time, so a row lost or added by accident stops the build; whoever
// adds a row raises the number with it. It does not notice a changed id, name or default, nor one
// row lost while another is added. The ids cannot serve as a count: the table skips 11 and 44 to
// 51, and the highest id, 141, is well above the 113 rows.
static_assert(std::size(kDwordOptions) == 113);

// Text defaults keep what a number would lose, such as the two leading zeros of id 0. The rows are
// not in id order, with 9, 10, 13 and 11 standing before 5, so a row's position says nothing about
// its id. Ids 4 and 12 have no row, and looking them up gives null.
constexpr StringOption kStringOptions[] = {
    {0, u"Prefs\\SMSAddress", u"0043"},
    {1, u"Print\\PrinterName", u""},
    {2, u"Print\\Spooler", u""},
    {3, u"Print\\Port", u""},
    {9, u"Save\\Attachments", u""},
    {10, u"Save\\Images", u"RMINP"},
    {13, u"Save\\Audio", u"ALOW"},
    {11, u"Save\\VisType", u""},
    {5, u"Visualisation\\List", u"0;400;1;70;3;-300;"},
    {6, u"Visualisation\\PersonsList", u"4;300;1;150;"},
    {7, u"Visualisation\\PlacesList", u"4;300;1;150;"},
    {8, u"Prefs\\TabGroups", u""},
    {14, u"Print\\Header", u"Uvo-Zavdesk&b&d"},
    {15, u"Print\\Footer", u"&s&bSeite &p von &P"},
    {16, u"Prefs\\BatchFile", u""},
    {17, u"Save\\SaveFileExt", u""},
    {18, u"Prefs\\FTPServer", u""},
    {19, u"Prefs\\FTPUser", u""},
    {20, u"Prefs\\FTPPass", u""},
    {21, u"Prefs\\FTPDir", u""},
    {22, u"SVName", u""},
    {23, u"SVUser", u""},
    {24, u"Save\\EntityType", u""},
    {25, u"DAM\\DAMLUReceiver", u""},
    {26, u"DAM\\DAMLUComment", u""},
    {27, u"DAM\\DAMLUUsageRemarks", u""},
    {28, u"DAM\\DAMLUReceiverInformation", u""},
    {29, u"Save\\DirLastSaved", u""},
    {30, u"Save\\LastSelNevoStation", u""},
    {31, u"Save\\EmailConnection", u""},
    {32, u"Save\\NevoOutlookProfile", u""},
    {33, u"Save\\NevoOutlookMessageStore", u""},
    {34, u"Save\\NevoImapMailbox", u""},
    {35, u"Save\\NevoImapServer", u""},
    {36, u"Save\\NevoImapUser", u""},
    {37, u"Save\\NevoImapPassword", u""},
    {38, u"Save\\NevoImapFromAddress", u""},
    {39, u"Save\\ExternSearchDefaultProvider", u""},
    {40, u"Save\\NevoSimilarSearchQuellen", u"UVO"},
    {41, u"Save\\NevoSimilarSearchTo", u""},
    {42, u"Save\\NevoSimilarSearchFrom", u""},
    {43, u"Save\\PdfResolution", u""},
    {44, u"Prefs\\MeldungskeysFile", u""},
    {45, u"Prefs\\StandardMutation", u""},
    {46, u"Prefs\\DDUserFileName", u""},
};
// Ids run from 0 to 46, which would be 47 rows, less the two unused ids.
static_assert(std::size(kStringOptions) == 45);

// A def is a COLORREF, whose bytes run blue, green, red from the high end: 0xC6D6EF is red 0xEF,
// green 0xD6 and blue 0xC6, and 0x0000C8 is a plain red. A value copied from a web-style RRGGBB
// notation would come out with red and blue exchanged. Rows that name a system colour carry 0 in
// def, which ColorOptionDefault does not read for them.
constexpr ColorOption kColorOptions[] = {
    {0, u"ColorFore", 0, zui::COLOR_WINDOWTEXT},
    {1, u"ColorSelBg", 0xC6D6EF, kFixedColor},
    {2, u"ColorSelText", 0x000000, kFixedColor},
    {3, u"ColorVisBack", 0xF7F3BB, kFixedColor},
    {4, u"ColorVisFillBack", 0xB56635, kFixedColor},
    {5, u"ColorVisFillBackNoFocus", 0xCE8559, kFixedColor},
    {6, u"ColorVisSelBack", 0xDAA035, kFixedColor},
    {7, u"ColorVisLine", 0x261806, kFixedColor},
    {8, u"ColorVisSolid", 0xDBBC27, kFixedColor},
    {9, u"ColorVisMountainBase", 0x91360F, kFixedColor},
    {10, u"ColorVisMountainPeak", 0xFFFAF0, kFixedColor},
    {11, u"ColorEvenLine", 0xD3D3D3, kFixedColor},
    {12, u"ColorOddLine", 0xE7ECEE, kFixedColor},
    {13, u"ColorPreviewEvenLine", 0xFFFFFF, kFixedColor},
    {14, u"ColorPreviewOddLine", 0xFFFFFF, kFixedColor},
    {15, u"ColorMarker", 0x000080, kFixedColor},
    {16, u"ColorMsgPrio12", 0x0000C8, kFixedColor},
    {18, u"ColorMsgPrio5up", 0x000000, kFixedColor},
    {19, u"ColorFrmMgrSplitter", 0xF2F5F5, kFixedColor},
    {20, u"ColorFrmMgrEdge", 0xC2CACD, kFixedColor},
    {21, u"ColorDlgHeader", 0xFFFFFF, kFixedColor},
    {22, u"ColorDlgSearchCenter", 0xDEE6E9, kFixedColor},
    {23, u"ColorTitleDlgSearchCenter", 0xB9C2C5, kFixedColor},
    {24, u"ColorTitleTextDlgSearchCenter", 0x4E4D4D, kFixedColor},
    {25, u"ColorDlgSourceSelection", 0xF1F4F5, kFixedColor},
    {26, u"ColorTitleDlgSourceSelection", 0xB9C2C5, kFixedColor},
    {27, u"ColorTitleTextDlgSourceSelection", 0x4E4D4D, kFixedColor},
    {28, u"ColorDlgExpertSearch", 0xDEE6E9, kFixedColor},
    {29, u"ColorTitleDlgExpertSearch", 0xB9C2C5, kFixedColor},
    {30, u"ColorTitleTextDlgExpertSearch", 0x4E4D4D, kFixedColor},
    {31, u"ColorDlgVisualisation", 0xDEE6E9, kFixedColor},
    {32, u"ColorTitleDlgVisualisation", 0xB9C2C5, kFixedColor},
    {33, u"ColorTitleTextDlgVisualisation", 0x4E4D4D, kFixedColor},
    {34, u"ColorDlgSearchSettings", 0xAEB7C0, kFixedColor},
    {35, u"ColorDlgStatistics", 0xDEE6E9, kFixedColor},
    {36, u"ColorTitleDlgStatistics", 0xCEDADF, kFixedColor},
    {37, u"ColorTitleTextDlgStatistics", 0x4E4D4D, kFixedColor},
    {38, u"ColorTitleDlgList", 0xB9C2C5, kFixedColor},
    {39, u"ColorTitleTextDlgList", 0x4E4D4D, kFixedColor},
    {40, u"ColorTitleDlgText", 0xB9C2C5, kFixedColor},
    {41, u"ColorTitleTextDlgText", 0x4E4D4D, kFixedColor},
    {42, u"ColorTabNews", 0x7578FF, kFixedColor},
    {43, u"ColorTabArchiv", 0xDCADDB, kFixedColor},
    {44, u"ColorTabTermin", 0x7A9585, kFixedColor},
    {45, u"ColorTabAlarm", 0x7768CE, kFixedColor},
    {46, u"ColorTabNewTab", 0x808080, kFixedColor},
    {47, u"ColorLink", 0x000080, kFixedColor},
    {48, u"ColorMouseOverLink", 0x4E4D4D, kFixedColor},
    {49, u"ColorMouseOverLabel", 0xA00000, kFixedColor},
    {50, u"ColorSelBgNoFocus", 0, zui::COLOR_BTNFACE},
    {51, u"ColorFrame", 0x0000FF, kFixedColor},
    {52, u"ColorSelTextNoFocus", 0, zui::COLOR_BTNTEXT},
    {53, u"ColorFrameSVSearchcenter", 0xB9C2C5, kFixedColor},
    {54, u"ColorEntityEvenColumnEvenLine", 0xFAF6A3, kFixedColor},
    {55, u"ColorEntityEvenColumnOddLine", 0xF7F383, kFixedColor},
    {56, u"ColorEntityOddColumnEvenLine", 0xFBF9D6, kFixedColor},
    {57, u"ColorEntityOddColumnOddLine", 0xF9F9C9, kFixedColor},
    {58, u"ColorSSEvenLine", 0xD8DFE2, kFixedColor},
    {59, u"ColorSSOddLine", 0xE8EEF3, kFixedColor},
    {60, u"ColorSSShowBackground", 0xD8DFE2, kFixedColor},
    {61, u"ColorSSChangeBackground", 0xD8DFE2, kFixedColor},
    {62, u"ColorSSFocusBackground", 0xCCD2D7, kFixedColor},
    {63, u"ColorSSPicBorder", 0xFFFFFF, kFixedColor},
    {64, u"ColorTabAblage", 0x87969F, kFixedColor},
    {65, u"ColorTabFieldGroups", 0xADA893, kFixedColor},
    {74, u"ColorTabZavNevo", 0x0047B3, kFixedColor},
    {66, u"ColorExtSearchSelText", 0x000000, kFixedColor},
    {67, u"ColorExtSearchSelBg", 0xC6D6EF, kFixedColor},
    {68, u"ColorExtSearchSelTextNoFocus", 0, zui::COLOR_BTNTEXT},
    {69, u"ColorExtSearchSelBgNoFocus", 0, zui::COLOR_BTNFACE},
    {70, u"ColorExtSearchOddLine", 0xE7ECEE, kFixedColor},
    {71, u"ColorExtSearchEvenLine", 0xD3D3D3, kFixedColor},
    {73, u"ColorExtSearchMsgPrio12", 0x0000C8, kFixedColor},
};
// The snapshot below takes its size from the same table, so it follows a new row by itself. Ids 0
// to 74 without 17 and 72 make the 73 rows.
static_assert(std::size(kColorOptions) == 73);

// The four numbers are left, top, right and bottom, in the order of the struct's fields. Id 0 is
// the one record, so another id gives null.
constexpr RectOption kRectOptions[] = {
    {0, u"Print\\Margin", 1000, 1000, 1000, 1000},
};

// The system colours at start-up, by table position (filled once).
std::array<COLORREF, std::size(kColorOptions)> g_colorSnapshot{};
// Set after the snapshot is complete and tested before it is used. As an atomic with the default
// ordering, it makes sure that a thread which sees true also sees the colours written before it.
std::atomic<bool> g_colorTableFilled{false};

// Shared by the four lookups below. Record is deduced from the span's element type, which is why
// they pass DwordOptions() and its siblings: from a bare array such as kDwordOptions the compiler
// could not deduce it.
template <typename Record>
const Record* Find(std::span<const Record> table, int id) {
  // A binary search would miss rows here, since 79 stands after 89 among the numbers and 74 before
  // 66 among the colours.
  auto it = std::find_if(table.begin(), table.end(), [id](const Record& r) { return r.id == id; });
  // The address is that of the row in the table and not of a copy. It therefore stays valid for
  // the whole run, and ColorOptionDefault can work out the row's position from it.
  return it == table.end() ? nullptr : &*it;
}

} // namespace

// The spans refer to the constant arrays and own nothing, so they are cheap to return by value and
// may be kept for as long as the program runs.
std::span<const DwordOption> DwordOptions() { return kDwordOptions; }
std::span<const StringOption> StringOptions() { return kStringOptions; }
std::span<const ColorOption> ColorOptions() { return kColorOptions; }
std::span<const RectOption> RectOptions() { return kRectOptions; }

// Null stands for an unknown id, such as 11, and has to be tested before the default is read. A
// special default could not play that part, because -1 is a real one: id 124 has it.
const DwordOption* FindDwordOption(int id) { return Find(DwordOptions(), id); }
const StringOption* FindStringOption(int id) { return Find(StringOptions(), id); }
// For a colour the record is not yet the answer. Id 50 has 0 in def although its default is the
// system's button face, so pass the record to ColorOptionDefault instead of reading def.
const ColorOption* FindColorOption(int id) { return Find(ColorOptions(), id); }
const RectOption* FindRectOption(int id) { return Find(RectOptions(), id); }

// Slots of rows with a fixed colour keep their initial 0. They are not read, because
// ColorOptionDefault returns the def of such a row before it looks at the snapshot.
void FillColorTable() {
  // The index is the row's position and not its id. ColorSelBgNoFocus has id 50, but as id 17 is
  // missing it sits in row 49 and fills slot 49. Ids 73 and 74 would even lie past the last slot,
  // 72.
  for (std::size_t i = 0; i < std::size(kColorOptions); ++i)
    if (kColorOptions[i].sysColor != kFixedColor) g_colorSnapshot[i] = zui::GetSysColor(kColorOptions[i].sysColor);
  // This has to come last. Raised before the loop, it would let another thread read a slot that is
  // still 0 and take it for black.
  g_colorTableFilled = true;
}

// The argument must be a row of kColorOptions itself, as FindColorOption and ColorOptions give it.
// The last step subtracts addresses, and a copied record would yield a meaningless position.
COLORREF ColorOptionDefault(const ColorOption& option) {
  if (option.sysColor == kFixedColor) return option.def;
  // An early caller gets the live colour, which can differ between two calls if the palette
  // changes in between. Once the snapshot is filled the answer comes from there.
  if (!g_colorTableFilled) return zui::GetSysColor(option.sysColor);
  // The difference of the two pointers counts rows, so the record with id 50 yields 49, the slot
  // that FillColorTable wrote for it.
  return g_colorSnapshot[static_cast<std::size_t>(&option - kColorOptions)];
}
