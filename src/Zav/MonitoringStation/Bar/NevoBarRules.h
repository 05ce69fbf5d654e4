#pragma once
// The rules of the station's button bar that need no window: the order of
// the send buttons, the bar's geometry and which buttons a selection
// enables. The bar and the group popup apply them; tests read them directly.
#include <QRect>
#include <QSize>
#include <QString>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace nevo_bar {

constexpr int kPoolSize = 100;
constexpr int kFreeFunction = 10; // a free place of the pool
constexpr int kTypeStation = 0, kTypeUser = 1, kTypeEMail = 2, kTypeZorb = 3, kTypeGroup = -1;

// What the order of two send buttons reads of them.
struct OrderKey {
  int function = kFreeFunction;
  int type = 0;
  bool online = false;
  int onlineOrder = 0, offlineOrder = 0, position = 0;
  QString shortName;
};

// NEVO_BUTTON_SORTING and NEVO_EMAIL_BTN_SORTING_TOP.
struct SortOptions {
  bool sorting = false;
  bool emailTop = false;
};

// Whether the bar reads an option from the user's own settings: which fixed
// buttons are hidden and how the send buttons are arranged. The others (the
// buttons' saturation) are the station's.
bool IsUserBarOption(int id);

// True when a goes before b; a strict weak order.
bool CompareSendButtons(const OrderKey& a, const OrderKey& b, const SortOptions& options);

// The online order of a button that has just come online, from the other
// online buttons (their type, short name and online order).
int OnlineOrderOnArrival(const OrderKey& button, const std::vector<OrderKey>& otherOnline);

struct Geometry {
  int buttonWidth = 65, buttonHeight = 50;
  int visibleSendButtons = 0;
  // The place of the i-th button of the column.
  QRect ButtonRect(int index) const {
    return {10, 10 + index * buttonHeight, buttonWidth - 20, buttonHeight - 10};
  }
};

// fontSize: Prefs\NevoBtnFontSize; fixedButtons: the fixed buttons shown.
Geometry ComputeGeometry(int fontSize, int barHeight, int fixedButtons);

// Ctrl with a key: '1'..'9' name the send buttons 0..8, '0' the tenth; -1 for any other key.
int AcceleratorIndex(QChar key);

// The selection of the station's active pane.
struct Selection {
  enum Pane { kNone, kList, kText } pane = kNone;
  int count = 0;             // the text pane: 1 with a hit, else 0
  bool taskSelected = false; // an editorial task is among it
  bool completeList = false; // the view shows the complete list (folder index 2)
  bool canOpenInZorb = false; // the list pane's answer
};

struct States {
  bool note = false, email = false, nevo = false, remove = false, print = false, zorb = false;
  bool zorbLocked = false; // the editorial button's folder list stays shut
  bool anySelected = false;
  bool taskSelected = false;
  // A send button of that receiver type.
  bool SendButton(int type) const { return anySelected && !(type == kTypeUser && taskSelected); }
};

States ComputeStates(const Selection& selection);

// ---- a group's popup beside its button ----

// Where the popup of the given size opens beside the button (screen
// rectangles): its right edge on the button's left edge, centred on the
// button's height, then moved onto the screen nearest the button (its whole
// rectangle, not the work area): right, left, top and bottom overhangs in
// that order.
QRect PopupPlacement(QSize popup, const QRect& button, const std::vector<QRect>& screens);
// Where the editorial button's folder list of the given size opens (the
// screens' usable rectangles): under the button, its right edge on the
// button's, then moved onto the screen nearest the button: right and left
// overhangs; a list that would hang below the screen opens above the button.
// A bar at the screen's left edge would otherwise open the list beyond it.
QRect FolderListPlacement(QSize list, const QRect& button, const std::vector<QRect>& screens);
// The strip of the button the popup leaves open in its frame: the button
// widened by 2 pixels to the left, 3 up and 2 down.
QRect PopupBridge(const QRect& button);
// The screen of the list nearest to a rectangle (its index; -1 for none).
int NearestScreen(const QRect& rect, const std::vector<QRect>& screens);

// The popup's column: member n and the popup's size for n members, with
// the bar's button width and height.
inline QRect MemberRect(int index, int buttonWidth, int buttonHeight) {
  return {10, 10 + index * buttonHeight, buttonWidth - 20, buttonHeight - 10};
}
inline QSize PopupSize(int members, int buttonWidth, int buttonHeight) {
  return {buttonWidth, std::max(members, 0) * buttonHeight + 13};
}
// The fade-in's steps: the alpha of each 50 ms tick, 255 when done.
std::vector<int> FadeInAlphas();

// The editorial button's recent folders: at most five ids, oldest first; an
// id already present stays where it is.
void RememberFolder(std::vector<QString>& recent, const QString& id);

// The lines of a caption in a button of the given width: the words as they
// fit, a word wider than the button broken where it no longer fits, and at
// most maxLines lines, the last one ended by "…" when text is left over.
// width measures a text in pixels (the button's font).
QStringList CaptionLines(const QString& caption, int width, int maxLines,
                         const std::function<int(const QString&)>& textWidth);

} // namespace nevo_bar
