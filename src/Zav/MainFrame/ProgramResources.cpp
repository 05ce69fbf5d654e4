/*
 * Holds the main window's menu, toolbars and accelerators as constant tables and hands them, with
 * the program's pictures, to the zui registry. Each table goes in under a number from the header,
 * and a menu, a toolbar and an accelerator table may share one, as 128 does, because each kind has
 * its own register call. The rows carry command ids, so the same command can sit in the menu, on
 * several toolbars and behind a key without the tables knowing of each other. A single function
 * does the whole registration, and repeated calls to it change nothing.
 */
#include "MainFrame/ProgramResources.h"

#include "View/CommandIds.h"
#include "uikit/Resources.h"

#include <QDir>

namespace {

using zui::MenuEntry;

// Menu texts have ids of their own; commands give their tips by their id.
constexpr MenuEntry kMainMenu[] = {
    {0, 0, 40100},  // &Datei
    {1, cmd::NewTab, 40101},
    {1, cmd::OpenNews, 40102},
    {1, cmd::OpenArchiv, 40103},
    {1, cmd::OpenTermin, 40104},
    {1, cmd::OpenAlarm, 40105},
    {1, cmd::OpenFieldGroups, 40106},
    {1, cmd::OpenInbox, 40107},
    {1, cmd::CloseTab, 40108},
    {1, 0, 0},
    {1, cmd::FileSave, 40109},
    {1, cmd::SaveResult, 40110},
    {1, cmd::SaveTemplate, 40111},
    {1, 0, 0},
    {1, cmd::PrintResult, 40112},
    {1, cmd::PrintDirect, 40113},
    {1, 0, 0},
    {1, cmd::StartNevo, 40114},
    {1, 0, 0},
    {1, cmd::AppExit, 40115},
    {0, 0, 40120},  // &Bearbeiten
    {1, cmd::EditCut, 40121},
    {1, cmd::EditCopy, 40122},
    {1, cmd::EditPaste, 40123},
    {1, 0, 0},
    {1, cmd::EditSelectAll, 40124},
    {1, cmd::EditFind, 40125},
    {0, 0, 40130},  // &Ansicht
    {1, 0, 40131},  // Symbolleisten
    {2, cmd::ToolbarStandard, 40132},
    {2, cmd::ToolbarDisplaySearch, 40133},
    {2, cmd::ToolbarSearch, 40134},
    {2, cmd::ToolbarExpert, 40135},
    {2, cmd::ToolbarPlugins, 40136},
    {2, 0, 0},
    {2, cmd::Customize, 35001},
    {1, cmd::StatusBar, 40137},
    {1, 0, 0},
    {1, cmd::FullScreen, 40138},
    {1, cmd::MaximizePane, 40139},
    {1, cmd::Home, 40140},
    {1, 0, 40141},  // Artikelansicht (the format popup, menu 202)
    {2, cmd::FormatRtf, 40142},
    {2, cmd::FormatStructured, 40143},
    {2, cmd::FormatHtml, 40144},
    {1, 0, 40145},  // the eighth entry: Layout Trefferliste / Volltext
    {2, cmd::ListTextHorizontal, 40146},
    {2, cmd::ListTextVertical, 40147},
    {2, cmd::ListTextOverlapping, 40148},
    {1, 0, 0},
    {1, cmd::NewestOnTop, 40149},
    {1, cmd::JumpToNewest, 40150},
    {1, cmd::SortByRelevance, 40151},
    {0, 0, 40160},  // &Verbindung
    {1, cmd::NewLogin, 40161},
    {1, cmd::ChangePassword, 40162},
    {1, cmd::Timeout, 40164},
    {1, cmd::Revert, 40163},
    {0, 0, 40170},  // &Nutzungsinformationen
    {1, cmd::Usage, 40171},
    {1, cmd::UsagePex, 40172},
    {1, cmd::CostCentres, 40173},
    {1, cmd::EmailAddress, 40174},
    {0, 0, 40180},  // Uvo-&Links
    {1, cmd::ZavwebLink, 40181},
    {1, cmd::PexLink, 40182},
    {0, 0, 40190},  // E&xtras
    {1, cmd::Options, 40191},
    {1, cmd::EditFolders, 40192},
    {1, cmd::EditTemplates, 40193},
    {1, cmd::StartConfiguration, 40194},
    {0, 0, 40200},  // &Profil
    {1, cmd::ProfileStandard, 40201},
    {1, cmd::ProfileEditorial, 40202},
    {1, cmd::ProfileUser, 40203},
    {1, 0, 0},
    {1, cmd::EditProfiles, 40204},
    {0, 0, 40210},  // &Hilfe
    {1, cmd::Help, 40211},
    {1, cmd::QuickGuide, 40212},
    {1, cmd::Feedback, 40213},
    {1, 0, 0},
    {1, cmd::KestoPrices, 40215},
    {1, cmd::KeywordList, 40216},
    {1, 0, 0},
    {1, cmd::CustomerCare, 40217},
    {1, cmd::AppAbout, 40214},
};

// Each button pairs a command with its picture's number in this toolbar. Rows with command 0 take
// no number, so the numbers run on across them: EditCut is the third row but has picture 1.
// Inserting a button with a picture in the middle therefore means renumbering the ones after it,
// or giving it the next free number, 18.
constexpr zui::ToolbarButton kStandard[] = {
    {cmd::FileSave, 0},   {0, -1},           {cmd::EditCut, 1},      {cmd::EditCopy, 2},   {cmd::CopyArticle, 3},
    {cmd::EditPaste, 4},  {0, -1},           {cmd::PrintResult, 5},  {cmd::PrintDirect, 6}, {0, -1},
    {cmd::AppAbout, 7},   {cmd::ContextHelp, 8}, {cmd::PexLink, 9},  {cmd::ZavwebLink, 10}, {cmd::ToolbarEntry, 11},
    {0, -1},              {33311, 12},       {cmd::StartNevo, 13},   {cmd::Home, 14},      {0, -1},
    {33119, 15},          {cmd::Back, 16},   {cmd::GermanLocale, 17}};
// The combo box is a real command without a picture, so -1 alone does not mark an empty row;
// command 0 does. The Go button's pictures therefore start at 0.
constexpr zui::ToolbarButton kDisplaySearch[] = {{cmd::DisplaySearchCombo, -1}, {cmd::DisplaySearchGo, 0}};
constexpr zui::ToolbarButton kExpert[] = {{cmd::ReadMarks, 0},     {cmd::HighlightNew, 1}, {cmd::JumpToNewest, 2},
                                          {cmd::SemanticLinks, 3}, {cmd::FullScreen, 4},   {cmd::ViewGallery, 5},
                                          {cmd::ViewFilm, 6},      {cmd::ViewTitle, 7}};
// These rows use plain command numbers. CDlgText handles two of them under names of its own: 32781
// opens the hit's properties and 33191 shows where the search terms were found. A change to such a
// number has to be made in both places.
constexpr zui::ToolbarButton kDetached[] = {{32781, 0}, {32780, 1}, {32783, 2}, {33122, 3}, {33292, 4},
                                            {33293, 5}, {33312, 6}, {33318, 7}, {33191, 8}, {33297, 9},
                                            {33299, 10}, {33298, 11}, {32778, 12}, {37375, 13}, {37376, 14}};
// Picture numbers count within one toolbar only: Back is picture 0 here but picture 16 in
// kStandard.
constexpr zui::ToolbarButton kSearch[] = {{cmd::Back, 0}, {cmd::StartSearch, 1}, {cmd::NextArticle, 2},
                                          {cmd::PreviousArticle, 3}};
constexpr zui::ToolbarButton kPlugins[] = {{cmd::Plugin1, 0}, {cmd::Plugin2, 1}, {cmd::Plugin3, 2}};

// A key with a modifier already yields a QKeyCombination through the | operator; a bare key such
// as F5 has to be wrapped in one by hand. A command may appear with several keys, as Back does
// with Alt+Left and the Back key, but no key combination occurs twice, and a new row needs a free
// one. The pane commands are consecutive ids from FocusPaneFirst, one below the digit pressed:
// Ctrl+6 gives FocusPaneFirst + 5.
constexpr zui::Accelerator kAccelerators[] = {
    {cmd::FileSave, Qt::CTRL | Qt::Key_S},         {cmd::OpenNews, QKeyCombination(Qt::Key_F5)},
    {cmd::OpenArchiv, QKeyCombination(Qt::Key_F6)}, {cmd::OpenTermin, QKeyCombination(Qt::Key_F7)},
    {cmd::OpenAlarm, QKeyCombination(Qt::Key_F8)},  {cmd::OpenInbox, QKeyCombination(Qt::Key_F10)},
    {cmd::NewTab, Qt::CTRL | Qt::Key_N},           {cmd::CloseTab, Qt::CTRL | Qt::Key_F4},
    {cmd::CloseTabW, Qt::CTRL | Qt::Key_W},        {cmd::ToggleStartPage, QKeyCombination(Qt::Key_F12)},
    {cmd::Back, Qt::ALT | Qt::Key_Left},           {cmd::Back, QKeyCombination(Qt::Key_Back)},
    {cmd::StartSearch, Qt::ALT | Qt::Key_Right},   {cmd::PrintResult, Qt::CTRL | Qt::Key_P},
    {cmd::PrintDirect, Qt::CTRL | Qt::SHIFT | Qt::Key_P}, {cmd::FullScreen, QKeyCombination(Qt::Key_F11)},
    {cmd::MaximizePane, Qt::ALT | Qt::Key_F11},    {cmd::CreateDump, Qt::CTRL | Qt::SHIFT | Qt::Key_D},
    {cmd::StartNevo, Qt::CTRL | Qt::SHIFT | Qt::Key_E}, {cmd::OpenPane, Qt::CTRL | Qt::Key_PageDown},
    {cmd::ClosePane, Qt::CTRL | Qt::Key_PageUp},   {cmd::NextArticle, Qt::ALT | Qt::Key_Up},
    {cmd::PreviousArticle, Qt::ALT | Qt::Key_Down}, {cmd::ViewTitle, Qt::CTRL | Qt::Key_L},
    {cmd::ViewFilm, Qt::CTRL | Qt::Key_M},         {cmd::ViewGallery, Qt::CTRL | Qt::Key_G},
    {cmd::Help, QKeyCombination(Qt::Key_F1)},      {cmd::DeleteTemplate, Qt::CTRL | Qt::Key_D},
    {cmd::FocusSearchTerm, Qt::ALT | Qt::Key_S},   {cmd::FocusStemSearch, Qt::ALT | Qt::Key_W},
    {cmd::FocusTemplates, Qt::ALT | Qt::Key_G},     {cmd::FocusToTime, Qt::ALT | Qt::Key_I},
    {cmd::FocusFromTime, Qt::ALT | Qt::Key_O},     {cmd::FocusTimeSlider, Qt::ALT | Qt::Key_N},
    {cmd::SourceShortcut, Qt::ALT | Qt::Key_R},         {cmd::QuerySources, Qt::CTRL | Qt::Key_Q},
    {cmd::FocusPaneFirst + 0, Qt::CTRL | Qt::Key_1}, {cmd::FocusPaneFirst + 1, Qt::CTRL | Qt::Key_2},
    {cmd::FocusPaneFirst + 2, Qt::CTRL | Qt::Key_3}, {cmd::FocusPaneFirst + 3, Qt::CTRL | Qt::Key_4},
    {cmd::FocusPaneFirst + 4, Qt::CTRL | Qt::Key_5}, {cmd::FocusPaneFirst + 5, Qt::CTRL | Qt::Key_6},
    {cmd::FocusPaneFirst + 6, Qt::CTRL | Qt::Key_7}, {cmd::FocusPaneFirst + 7, Qt::CTRL | Qt::Key_8},
    {cmd::Usage, Qt::CTRL | Qt::Key_U}};

} // namespace

void RegisterProgramResources() {
  // A plain flag stops repeated calls, not simultaneous ones, so the function belongs on a single
  // thread.
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a registration that is broken off by an exception is not tried
  // again.
  registered = true;
  // Makes the compiled-in picture files known to Qt, which a linker may otherwise drop when they
  // sit in a static library. It has to run before any ":/zav/" path is opened, and the macro works
  // only in a function outside every namespace, which is why this one is not in the unnamed
  // namespace above.
  Q_INIT_RESOURCE(zavimages);
  // The menu is a flat list whose first number is the depth, so row order decides what belongs
  // where: the depth 2 rows after 40131 form its submenu until the next depth 1 row, 40137. Rows
  // without command and text count as entries too; with the one after 40137, the layout popup
  // 40145 is the eighth entry of its menu.
  zui::registerMenu(IDR_MAINFRAME, kMainMenu);
  zui::registerToolbar(IDR_MAINFRAME, kStandard, QString());
  zui::registerToolbar(IDR_DISPLAYSEARCH, kDisplaySearch, QString());
  zui::registerToolbar(IDR_EXPERT, kExpert, QString());
  zui::registerToolbar(IDR_DETACHED, kDetached, QString());
  zui::registerToolbar(IDR_SEARCH, kSearch, QString());
  zui::registerToolbar(IDR_PLUGINS, kPlugins, QString());
  zui::registerAccelerators(IDR_MAINFRAME, kAccelerators);
  zui::registerImage(IDI_PROGRAM, QStringLiteral(":/zav/images/zav.svg"));
  zui::registerImage(IDB_LOGO, QStringLiteral(":/zav/images/logo.svg"));
  // The order is fixed by the ids: news becomes 979, archiv 980, termin 981, fieldgroups 982,
  // alarm 983 and ablage 984. The next number, 985, is IDB_LOGO, so a seventh product does not fit
  // into this range.
  const char* products[] = {"news", "archiv", "termin", "fieldgroups", "alarm", "ablage"};
  // The bound must equal the length of products, as a larger one would read past its end. For i =
  // 3 the loop registers 982 with product-fieldgroups.svg. The file names are put together at run
  // time, so the compiler does not notice a misspelt one.
  for (UINT i = 0; i < 6; ++i)
    zui::registerImage(IDB_PRODUCT_FIRST + i, QStringLiteral(":/zav/images/product-%1.svg").arg(QLatin1String(products[i])));
  zui::registerImage(IDB_PROGRESS_EMPTY, QStringLiteral(":/zav/images/progressempty.svg"));
  zui::registerImage(IDB_PROGRESS_FILLED, QStringLiteral(":/zav/images/progressfilled.svg"));
  zui::registerImage(IDI_GO_SEARCH, QStringLiteral(":/zav/images/go-search.svg"));
  // The resource cache's own ids of the pictures an installation may replace.
  zui::registerImage(880, QStringLiteral(":/zav/images/progressempty.svg"));
  // Ids 880 and 881 show the same files as 990 and 991, and 999 the same as IDI_PROGRAM; a renamed
  // file has to be changed at both of its registrations.
  zui::registerImage(881, QStringLiteral(":/zav/images/progressfilled.svg"));
  zui::registerImage(999, QStringLiteral(":/zav/images/zav.svg"));
  // The template administration's icon beside its delete button.
  zui::registerImage(912, QStringLiteral(":/zav/images/product-alarm.svg"));
}
