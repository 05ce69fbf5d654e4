#pragma once
// The message text beside a monitoring station's lists, as the station makes
// and drives it: made through the maker the program installs at start, in the
// station's own message format, and driven through IStationTextPane and the
// pane interfaces of FrameManager/ProgramPanes.h (ITextPane). The station
// sits above the message pane and knows it only through these.
#include "FrameManager/ProgramPanes.h"
#include "platform/WinTypes.h"

#include <QString>

#include <functional>

class CSendData;
class CZavDialogBase;
class QWidget;
struct IZavTreffer;

// What the text asks of the station around it.
struct StationTextHooks {
  // The text's send: the station's send dialog, whose OK sends the message the text shows then.
  std::function<bool(CSendData& record, bool extended, int displayMode)> runSendDialog;
  // The button bar's editorial command, and whether it can run now.
  std::function<void()> barZorbExport;
  std::function<bool()> barZorbEnabled;
  // Hands the shown hit to the editorial system in an export kind.
  std::function<bool(IZavTreffer* hit, int kind, bool monitoring)> zorbExport;
  // Adds the shown hit to the editorial system off this thread; added runs on this thread once it went.
  std::function<bool(IZavTreffer* hit, std::function<void(const QString& station)> added)> stationZorbAdd;
};

// The station's own commands on the message the text shows, each done by
// the list beside it that holds the message.
class IStationTextPane {
 public:
  virtual ~IStationTextPane() = default;
  // Mails the shown hit to the record's e-mail recipients; false when no mail started.
  virtual bool MailShownTreffer(const CSendData& record, LONG solveTaskOnDel) = 0;
  // Into the completed folder, with a status and its recipient when status >= 0; false when no list took it.
  virtual bool DeleteMessage(LONG status = -1, const QString& recipient = {}) = 0;
  // Prints with the set-up given (null: the print dialog asks); false when no run started.
  virtual bool PrintWithSetup(const NevoPrintSetup* setup) = 0;
  // Back to the inbox, offered while the list beside it shows the completed folder and holds the message.
  virtual bool RestoreToInbox() = 0;
  virtual bool CanRestoreToInbox() = 0;
};

class IStationTextPanes {
 public:
  virtual ~IStationTextPanes() = default;
  // A new text pane, created as a child of parent, in the station's message
  // format and display mode; the station places it in its frame set.
  virtual CZavDialogBase* MakeTextPane(QWidget* parent, StationTextHooks hooks) = 0;
};

// The maker the program installed; null before it did (a station then shows no text).
IStationTextPanes* StationTextPanes();
void SetStationTextPanes(IStationTextPanes* panes);
