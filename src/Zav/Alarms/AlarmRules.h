#pragma once
// The rules of the alarm displays that need no window: when a batch is
// shown hit by hit, the sound a stored setting means, the tray's tooltip,
// the texts and items of a popup, the ticker's colour and height.
#include "uikit/WinDefs.h"

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace alarms {

// The two managers: alarm hits and the monitoring inbox.
enum Kind : int { kAlarm = 0, kInbox = 1 };

// Notification modes.
enum Mode : int { kModeWindow = 0, kModeTickerBlink = 1, kModeTicker = 2, kModeTray = 3, kModeTrayPopups = 4 };

// Sound values as the manager keeps them: the stored value less 2.
constexpr int kSoundSilent = -2;     // stored 0
constexpr int kSoundSimpleBeep = -1; // nothing stored

// Every popup is given this long, so a batch whose popups would outlast the
// polling interval is summarised.
constexpr long kMillisecondsPerPopup = 8000;
// The queue of hits waiting for display.
constexpr std::size_t kMaxQueued = 100;
constexpr int kPopupDisplayMs = 7000;
constexpr int kPopupAnimationMs = 500;
constexpr int kNextAfterPopupMs = 500;
constexpr int kTickerEntryMs = 3000;
constexpr int kPopupWidth = 350;
constexpr int kPopupHeight = 150;
constexpr int kNoteExtra = 34;
constexpr int kPopupAlpha = 240;

// A batch of `count` hits is shown one by one when it is a single hit or
// when all its popups fit into the polling interval.
bool ShowBatchSingly(long count, long intervalSeconds);

// The sound of a stored value (the beep type plus 2); none stored is the simple beep.
int SoundFromStored(std::optional<long> stored);

// The tray icon's tooltip after `count` hits.
QString TrayTooltip(int kind, int count);
// The summary line of a batch of `count` hits (the same texts).
inline QString SummaryText(int kind, int count) { return TrayTooltip(kind, count); }

// Message markup as plain text (flags of CTripString::ToPlainText).
QString PlainText(const QString& markup, int flags);
// A popup line from a hit's text: message markup as plain text, blank lines
// dropped and the remaining line ends as blanks.
QString PopupLine(const QString& markup);
// The note an inbox popup shows: its first two lines, " ..." when there are more.
QString PopupNote(const QString& note);

// An item that draws no background or border.
constexpr COLORREF kNoColour = 0xFFFFFFFF;

// One item of a popup, as the popup draws it.
struct PopupItem {
  enum Type { Frame, Bar, Picture, Panel, Text, Button };
  Type type = Frame;
  QRect rect;
  COLORREF background = kNoColour;
  COLORREF border = kNoColour;
  COLORREF textColour = RGB(0, 0, 0);
  QString text;
  int id = 0;     // the id a click reports (0: not clickable)
  bool link = false;
  bool bold = false;
  QString picture; // the picture's name
};

// What one popup shows.
struct PopupContent {
  int kind = kAlarm;
  QString title;   // item 7
  QString preview; // item 8
  QString note;    // inbox only, already cut to its lines
};

constexpr int kPopupOpenId = 33145;
constexpr int kPopupCloseId = -1;
constexpr int kPopupMenuId = 127;

// The popup's height and its items in drawing order.
int PopupHeight(const PopupContent& content);
std::vector<PopupItem> PopupItems(const PopupContent& content);

// The ticker's background: the lighter of two colours (the second only when
// strictly lighter), lightness 0.3 red + 0.5 green + 0.2 blue.
double Lightness(COLORREF colour);
COLORREF TickerBackground(COLORREF colour11, COLORREF colour12);

// The ticker's height after a sizing drag: whole text lines of `lineHeight`
// plus 14 pixels, one or two lines, changing by a line only when the drag
// went further than half a line plus 14 pixels.
int TickerSizedHeight(int lineHeight, int currentHeight, int proposedHeight);

} // namespace alarms
