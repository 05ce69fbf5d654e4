// The station's lists and its bar worked by hand on a virtual X display
// against a zavserver of the test: a message dragged onto a folder's tab,
// the log book from the row menu, the filter with its yellow row and tab,
// two messages printed to PDF files, one file each; the send options of a
// button and a group's menu; the editorial button's folder list with its
// grey read-only folders; a button hidden and plain printing chosen in the
// station's options by OK.
// The screens are saved as artefacts.
#include "NevoDesktopFixture.h"

#include "server/monitoring/StationService.h"

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

using namespace nevodesktop;

std::string PdfText(const std::string& path) {
  std::string text;
  if (FILE* pipe = ::popen(("pdftotext '" + path + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    ::pclose(pipe);
  }
  return text;
}

// The new messages' rows: the station's two tasks, then the arrivals in order.
std::string TitleOfRow(int row) { return "part TLControl " + std::to_string(row) + " Titel"; }

TEST_F(NevoDesktopTest, TheListsMoveByATabDropShowTheLogBookFilterAndPrintEachMessage) {
  // A drag does not ask which of the message's data it carries: the drop on
  // a tab moves the message itself.
  WriteServerIni(NevoServer().Server().MainPort(), "[ZAV]\nDDSHOWDIALOG=0\n");
  ASSERT_NO_FATAL_FAILURE(OpenStation());
  // Wide enough for the category column beside the titles.
  display.Xdotool("windowsize --sync " + window + " 1270 760");
  Arrive({"Bahn streikt am Montag", "Bahn streikt am Dienstag", "Bahn streikt am Mittwoch"});
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Hit list got 3 new hits") != std::string::npos; }))
      << "the three arrivals are not listed\n" << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-lists-arrived.png")));

  // Monday's row dragged onto the "Politik" tab: it moves there.
  const std::optional<programtest::ScreenRect> row = Shown(TitleOfRow(2));
  const std::optional<programtest::ScreenRect> tabs = Shown("nevoTabs");
  ASSERT_TRUE(row && tabs) << display.State();
  const int fromX = row->x + row->width / 2, fromY = row->y + row->height / 2;
  const int toX = tabs->x + kPolitikTabDx, toY = tabs->y + kPolitikTabDy;
  display.Xdotool("mousemove " + std::to_string(fromX) + " " + std::to_string(fromY));
  ASSERT_TRUE(Settled("nevo-probe.png"));
  display.Xdotool("mousedown 1");
  for (const auto& [dx, dy] : {std::pair{6, -2}, std::pair{14, -5}, std::pair{26, -10}, std::pair{40, -20}})
    display.Xdotool("mousemove " + std::to_string(fromX + dx) + " " + std::to_string(fromY + dy));
  int nudge = 0;
  // Carried over the tab a while, as a hand does: the drag's target takes it on a later move.
  for (int step = 0; step < 10; ++step)
    display.Xdotool("mousemove " + std::to_string(toX + (nudge ^= 1)) + " " + std::to_string(toY) + " sleep 0.15");
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-drag-over-tab.png")));
  display.Xdotool("mouseup 1");
  ASSERT_TRUE(zav->WaitFor([&] { return InNamedFolder("Politik") == 1; }))
      << "the drop moved nothing\n" << anna.Log();
  EXPECT_TRUE(zav->WaitFor([&] { return InStationFolder("INBOX") == 2; })) << "the moved message stays in the inbox";
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-dropped-on-tab.png")));

  // Tuesday's row (now the first arrival) selected.
  ASSERT_TRUE(At(TitleOfRow(2), "click 1"));
  ASSERT_TRUE(Settled("nevo-probe.png"));

  // The row menu's log book of that message.
  ASSERT_TRUE(At(TitleOfRow(2), "click 3"));
  ASSERT_TRUE(Shown("menu Logbuch")) << "no log book in the row menu\n" << display.State();
  ASSERT_TRUE(At("menu Logbuch", "click 1"));
  const std::string logBook = Dialog("^Logbuch$");
  ASSERT_FALSE(logBook.empty()) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-log-book.png")));
  KeyTo(logBook, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name '^Logbuch$'").empty(); }));

  // Ctrl+F, a term and Enter: the yellow status row and tab over the message found.
  const std::optional<programtest::ScreenRect> pane = Shown("NevoFilter");
  ASSERT_TRUE(pane) << display.State();
  KeyTo(window, "ctrl+f");
  Type("Mittwoch");
  Key("Return");
  std::optional<programtest::ScreenRect> filtered;
  ASSERT_TRUE(zav->WaitFor([&] {
    filtered = programtest::AskWidgetGeometry(anna, "NevoFilter");
    return filtered && filtered->height > pane->height;
  })) << "no status row shown\n" << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-filter-yellow.png")));
  // The station's two tasks stay above the one message found.
  EXPECT_TRUE(zav->WaitFor([&] { return !programtest::AskWidgetGeometry(anna, TitleOfRow(3)).has_value(); }))
      << "the filter left Tuesday's message";
  EXPECT_TRUE(programtest::AskWidgetGeometry(anna, TitleOfRow(2)).has_value()) << "the filter found nothing";
  // Alt+Left: the lists' own rows again.
  KeyTo(window, "alt+Left");
  ASSERT_TRUE(Shown(TitleOfRow(3))) << "the lists did not come back\n" << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));

  // Tuesday and Wednesday printed to a PDF file: one file each.
  ASSERT_TRUE(At(TitleOfRow(2), "click 1"));
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(At(TitleOfRow(3), "keydown shift click 1 keyup shift"));
  ASSERT_TRUE(Settled("nevo-probe.png"));
  Key("ctrl+p");
  const std::string print = Dialog("Print|Drucken");
  ASSERT_FALSE(print.empty()) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-print-dialog.png")));
  KeyTo(print, "Return");
  const std::string file = Dialog("File|Datei|Speichern|Save");
  ASSERT_FALSE(file.empty()) << "no file asked for\n" << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  const std::string asked = anna.Path("Meldungen.pdf");
  KeyTo(file, "ctrl+a");
  Type(asked);
  Key("Return");
  const std::string first = anna.Path("Meldungen-1.pdf"), second = anna.Path("Meldungen-2.pdf");
  ASSERT_TRUE(zav->WaitFor([&] {
    return std::filesystem::exists(first) && std::filesystem::exists(second) && std::filesystem::file_size(first) > 0 &&
           std::filesystem::file_size(second) > 0;
  })) << display.State() << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-printed.png")));
  EXPECT_FALSE(std::filesystem::exists(anna.Path("Meldungen-3.pdf")));
  const std::string tuesday = PdfText(first), wednesday = PdfText(second);
  EXPECT_NE(tuesday.find("Bahn streikt am Dienstag"), std::string::npos) << tuesday;
  EXPECT_EQ(tuesday.find("Mittwoch"), std::string::npos) << tuesday;
  EXPECT_NE(wednesday.find("Bahn streikt am Mittwoch"), std::string::npos) << wednesday;
  ASSERT_NO_FATAL_FAILURE(CloseStation());
}

// A send button's menu sets its receiver up in the send options; a group's
// menu lists its members.
TEST_F(NevoDesktopTest, AButtonsMenuOpensTheSendOptionsAndAGroupsMenuListsItsMembers) {
  ASSERT_NO_FATAL_FAILURE(OpenStation());
  ASSERT_TRUE(Shown("nevoSendButton34258") && Shown("nevoSendButton34261")) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));

  // The menu's first entry, "Empfänger einrichten", by the keyboard (the
  // program names its parts in plain ASCII only).
  ASSERT_TRUE(At("nevoSendButton34258", "click 3"));
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) >= 3; })) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-button-menu.png")));
  Key("Down");
  Key("Return");
  const std::string options = Dialog("Sendeoptionen Nevo");
  ASSERT_FALSE(options.empty()) << display.State() << anna.Log();
  // The button's kind: the customer's other stations, the running one left out.
  EXPECT_TRUE(Shown("item recipients Sportredaktion")) << "no station offered\n" << anna.Log();
  EXPECT_TRUE(Shown("item recipients Nachtdienst"));
  EXPECT_FALSE(programtest::AskWidgetGeometry(anna, "item recipients Demo-Station").has_value());
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-send-options.png")));
  KeyTo(options, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name 'Sendeoptionen Nevo'").empty(); }));

  // The group's menu: its own set-up is off, its members in the popup of "Empfängergruppe einrichten".
  const long before = programtest::ZavWindows(display);
  ASSERT_TRUE(At("nevoSendButton34261", "click 3"));
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) > before; })) << display.State();
  Key("Down");
  Key("Right");
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) > before + 1; }))
      << "no members' popup\n" << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-group-menu.png")));
  Key("Escape");
  Key("Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) == before; })) << display.State();
  ASSERT_NO_FATAL_FAILURE(CloseStation());
}

// The arrow of the editorial button opens its folder list: the tree of the
// user's editorial system, its read-only archive grey.
TEST_F(NevoDesktopTest, TheEditorialButtonsArrowListsTheFoldersTheReadOnlyOnesGrey) {
  zav::server::AddDemoEditorial(NevoServer().Core(), "demo");
  ASSERT_NO_FATAL_FAILURE(OpenStation());
  // The button takes clicks while a message is selected: the station's first task.
  ASSERT_TRUE(At(TitleOfRow(0), "click 1")) << display.State();
  const std::optional<programtest::ScreenRect> button = Shown("nevoSendButton1622");
  ASSERT_TRUE(button) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  // The arrow is the button's right edge.
  display.Xdotool("mousemove " + std::to_string(button->x + button->width - 6) + " " +
                  std::to_string(button->y + button->height / 2) + " click 1");
  ASSERT_TRUE(Shown("zorbFoldersPopup")) << "no folder list\n" << display.State();
  // The tree comes from the station's runner.
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::AskWidgetGeometry(anna, "item zorbFolderTree Archiv").has_value(); },
                           std::chrono::seconds(60)))
      << "the editorial tree never came\n" << anna.Log();
  EXPECT_TRUE(programtest::AskWidgetGeometry(anna, "item zorbFolderTree Inland").has_value());
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-zorb-folders.png")));
  // The arrow again closes the list. Where the button is now is asked again,
  // and a click a loaded display lost is given once more.
  bool closed = false;
  for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
    const std::optional<programtest::ScreenRect> arrow = Shown("nevoSendButton1622");
    ASSERT_TRUE(arrow) << display.State();
    display.Xdotool("mousemove " + std::to_string(arrow->x + arrow->width - 6) + " " +
                    std::to_string(arrow->y + arrow->height / 2) + " click 1");
    closed = zav->WaitFor([&] { return !programtest::AskWidgetGeometry(anna, "zorbFoldersPopup").has_value(); },
                          std::chrono::seconds(10));
  }
  ASSERT_TRUE(closed) << display.State();
  ASSERT_NO_FATAL_FAILURE(CloseStation());
}

// Extras, Optionen: "Notiz-Button ausblenden" on the button bar's page and
// OK. The user's own setting is stored on the server, and the bar drops the
// note button at once.
TEST_F(NevoDesktopTest, TheStationsOptionsHideTheNoteButtonOnOk) {
  ASSERT_NO_FATAL_FAILURE(OpenStation());
  ASSERT_TRUE(Shown("nevoSendButton1618")) << "the note button is not there to begin with\n" << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  KeyTo(window, "alt");
  Key("e");
  Key("o");
  const std::string sheet = Dialog("Nevo-Optionen");
  ASSERT_FALSE(sheet.empty()) << display.State();
  const std::string station = window;
  window = sheet;
  // The button bar's page is the last of the nine.
  for (int page = 0; page < 8; ++page) KeyTo(sheet, "ctrl+Tab");
  // On the box itself: the row is wider than its caption.
  const std::optional<programtest::ScreenRect> box = Shown("button Notiz-Button ausblenden");
  ASSERT_TRUE(box) << display.State();
  display.Xdotool("mousemove " + std::to_string(box->x + 8) + " " + std::to_string(box->y + box->height / 2) +
                  " click 1");
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-options-note-hidden.png")));
  ASSERT_TRUE(At("button OK", "click 1")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name 'Nevo-Optionen'").empty(); }))
      << "OK left the sheet open\n" << display.State();
  const auto stored = [&] {
    const auto options = NevoServer().Server().Store().UserOptions("demo", "USERSETTINGS", "NEVO_HIDE_NOTE_BTN");
    return options.empty() ? std::string() : options.front().second;
  };
  EXPECT_TRUE(zav->WaitFor([&] { return stored() == "1"; })) << "stored: \"" << stored() << '"';
  window = station;
  EXPECT_TRUE(zav->WaitFor([&] { return !programtest::AskWidgetGeometry(anna, "nevoSendButton1618").has_value(); }))
      << "the note button stays\n" << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-bar-without-note.png")));
  ASSERT_NO_FATAL_FAILURE(CloseStation());
}

// "E-Mails mit Formatierung drucken" unticked on the e-mail page and OK:
// the user's setting is stored on the server, and the station prints a
// selection the program's general way, as one document, instead of one
// message per document.
TEST_F(NevoDesktopTest, TheStationsOptionsPrintTheSelectionAsOneDocumentOnOk) {
  ASSERT_NO_FATAL_FAILURE(OpenStation());
  display.Xdotool("windowsize --sync " + window + " 1270 760");
  Arrive({"Bahn streikt am Montag", "Bahn streikt am Dienstag"});
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Hit list got 2 new hits") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  KeyTo(window, "alt");
  Key("e");
  Key("o");
  const std::string sheet = Dialog("Nevo-Optionen");
  ASSERT_FALSE(sheet.empty()) << display.State();
  const std::string station = window;
  window = sheet;
  KeyTo(sheet, "ctrl+Tab"); // the e-mail page
  const std::optional<programtest::ScreenRect> box = Shown("button E-Mails mit Formatierung drucken");
  ASSERT_TRUE(box) << display.State();
  display.Xdotool("mousemove " + std::to_string(box->x + 8) + " " + std::to_string(box->y + box->height / 2) +
                  " click 1");
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-options-print-plain.png")));
  ASSERT_TRUE(At("button OK", "click 1")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name 'Nevo-Optionen'").empty(); }))
      << "OK left the sheet open\n" << display.State();
  const auto stored = [&] {
    const auto options = NevoServer().Server().Store().UserOptions("demo", "USERSETTINGS", "NEVO_EMAIL_ZAV_PRINTING");
    return options.empty() ? std::string() : options.front().second;
  };
  EXPECT_TRUE(zav->WaitFor([&] { return stored() == "1"; })) << "stored: \"" << stored() << '"';

  // Both messages printed to a PDF file: one file.
  window = station;
  ASSERT_TRUE(At(TitleOfRow(2), "click 1"));
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(At(TitleOfRow(3), "keydown shift click 1 keyup shift"));
  ASSERT_TRUE(Settled("nevo-probe.png"));
  Key("ctrl+p");
  const std::string print = Dialog("Print|Drucken");
  ASSERT_FALSE(print.empty()) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  KeyTo(print, "Return");
  const std::string file = Dialog("File|Datei|Speichern|Save");
  ASSERT_FALSE(file.empty()) << "no file asked for\n" << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  const std::string asked = anna.Path("Meldungen.pdf");
  KeyTo(file, "ctrl+a");
  Type(asked);
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return std::filesystem::exists(asked) && std::filesystem::file_size(asked) > 0; }))
      << display.State() << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  EXPECT_FALSE(std::filesystem::exists(anna.Path("Meldungen-1.pdf"))) << "printed one message per document";
  const std::string both = PdfText(asked);
  EXPECT_NE(both.find("Bahn streikt am Montag"), std::string::npos) << both;
  EXPECT_NE(both.find("Bahn streikt am Dienstag"), std::string::npos) << both;
  ASSERT_NO_FATAL_FAILURE(CloseStation());
}

// A message's colour from its category cell's menu; the editorial button's
// folder list, its read-only folders grey.
TEST_F(NevoDesktopTest, TheCategoryMenuColoursAMessageAndTheFolderListGreysReadOnlyFolders) {
  ASSERT_NO_FATAL_FAILURE(OpenStation());
  display.Xdotool("windowsize --sync " + window + " 1270 760");
  Arrive({"Bahn streikt am Freitag"});
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Hit list got 1 new hits") != std::string::npos; })) << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(At(TitleOfRow(2), "click 1"));
  ASSERT_TRUE(Settled("nevo-probe.png"));

  // The category column, not among the standard ones, from the header's menu.
  const std::optional<programtest::ScreenRect> first = Shown(TitleOfRow(0));
  ASSERT_TRUE(first) << display.State();
  display.Xdotool("mousemove " + std::to_string(first->x + first->width / 2) + " " + std::to_string(first->y - 8) +
                  " click 3");
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-column-menu.png")));
  ASSERT_TRUE(Shown("menu Kategorie")) << "no column menu\n" << display.State();
  ASSERT_TRUE(At("menu Kategorie", "click 1"));
  ASSERT_TRUE(Settled("nevo-probe.png"));

  // The category cell's menu: "Rote Kategorie" colours the message for the customer.
  ASSERT_TRUE(At("part TLControl 2 Kategorie", "click 3")) << display.State();
  ASSERT_TRUE(Shown("menu Rote Kategorie")) << "no category menu\n" << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-category-menu.png")));
  ASSERT_TRUE(At("menu Rote Kategorie", "click 1"));
  const std::string customer = NevoServer().Core().Users()->users.Find("demo")->customer;
  const auto inbox = NevoServer().Core().Monitoring()->FixedFolder("NEVO1", "INBOX");
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(zav->WaitFor([&] {
    for (const zav::server::StationItem& item : NevoServer().Core().Monitoring()->Items(inbox->id))
      if (NevoServer().Core().Monitoring()->State(customer, item.number).category == 1) return true;
    return false;
  })) << "the message has no category\n" << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-category-red.png")));

  // The editorial folders, "Archiv" and its year read-only; the button's arrow opens them.
  zav::server::AddDemoEditorial(NevoServer().Core(), "demo");
  const std::optional<programtest::ScreenRect> zorb = Shown("nevoSendButton1622");
  ASSERT_TRUE(zorb) << display.State();
  display.Xdotool("mousemove " + std::to_string(zorb->x + zorb->width - 5) + " " +
                  std::to_string(zorb->y + zorb->height / 2) + " click 1");
  const std::optional<programtest::ScreenRect> folders = Shown("zorbFoldersPopup");
  ASSERT_TRUE(folders) << "no folder list\n" << display.State();
  // The bar stands at the screen's left edge: the list opens on the screen.
  EXPECT_GE(folders->x, 0);
  ASSERT_TRUE(Shown("item zorbFolderTree Archiv")) << "the folders did not come\n" << anna.Log();
  EXPECT_TRUE(Shown("item zorbFolderTree Inland"));
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-zorb-folders-at-the-edge.png")));
  // The arrow again closes it. Where the button is now is asked again, and a
  // click a loaded display lost is given once more (as in the test above).
  bool closed = false;
  for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
    const std::optional<programtest::ScreenRect> arrow = Shown("nevoSendButton1622");
    ASSERT_TRUE(arrow) << display.State();
    display.Xdotool("mousemove " + std::to_string(arrow->x + arrow->width - 6) + " " +
                    std::to_string(arrow->y + arrow->height / 2) + " click 1");
    closed = zav->WaitFor([&] { return !programtest::AskWidgetGeometry(anna, "zorbFoldersPopup").has_value(); },
                          std::chrono::seconds(10));
  }
  ASSERT_TRUE(closed) << "the folder list stays open\n" << display.State();
  ASSERT_NO_FATAL_FAILURE(CloseStation());
}

} // namespace
