/*
 * Computes what the alarm displays show, from values alone and without keeping state between
 * calls. For a popup, hit texts are first reduced by PopupLine and PopupNote, and PopupItems then
 * lays out the finished content in the height that PopupHeight gives. The remaining functions
 * decide about batches, sounds, tooltips and the ticker independently of each other.
 */
#include "Alarms/AlarmRules.h"

#include "Alarms/AlarmStrings.h"
#include "Output/TripString.h"
#include "uikit/Strings.h"

#include <QStringList>

namespace alarms {

bool ShowBatchSingly(long count, long intervalSeconds) {
  // With a polling interval of 60 s, 7 hits need 56000 ms and are shown singly; 8 would need 64000
  // ms and are summarised. A single hit passes whatever the interval is.
  return count == 1 || count * kMillisecondsPerPopup <= intervalSeconds * 1000;
}

int SoundFromStored(std::optional<long> stored) { return stored ? static_cast<int>(*stored) - 2 : kSoundSimpleBeep; }

QString TrayTooltip(int kind, int count) {
  using namespace alarmstrings;
  // Only 1 has a text of its own; 0 takes the plural one.
  if (count == 1) return zui::loadString(kind == kInbox ? kOneInbox : kOneAlarm);
  return zui::loadString(kind == kInbox ? kInboxes : kAlarms).replace(u"%ld"_qs, QString::number(count));
}

QString PlainText(const QString& markup, int flags) {
  CTripString parsed;
  parsed.Parse(CString(markup.toStdU16String()), nullptr);
  return QString::fromStdU16String(parsed.ToPlainText(flags).str());
}

QString PopupLine(const QString& markup) {
  QString plain = PlainText(markup, TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF);
  // Pairs must go before single line ends become blanks, or none would be left to find: three line
  // ends in a row end up as one blank.
  plain.remove(u"\n\n"_qs);
  plain.replace(u'\n', u' ');
  return plain;
}

QString PopupNote(const QString& note) {
  QString text = note;
  text.replace(u'\t', u' ');
  // Only CR LF separates lines here. Three lines a, b and c come out as a, b and " ...".
  const QStringList lines = text.split(u"\r\n"_qs);
  if (text.isEmpty()) return {};
  QString shown = lines.value(0);
  if (lines.size() > 1) shown += u"\r\n"_qs + lines[1];
  if (lines.size() > 2) shown += u"\r\n ..."_qs;
  return shown;
}

int PopupHeight(const PopupContent& content) {
  return kPopupHeight + (content.kind == kInbox && !content.note.isEmpty() ? kNoteExtra : 0);
}

std::vector<PopupItem> PopupItems(const PopupContent& content) {
  using T = PopupItem::Type;
  const bool inbox = content.kind == kInbox;
  // The extra height, 34 for an inbox popup with a note and otherwise 0, stretches the frame and
  // the panel; the items above the note stay where they are.
  const int e = PopupHeight(content) - kPopupHeight;
  std::vector<PopupItem> items;
  // Rectangles as left, top, right, bottom with the right and bottom outside.
  auto add = [&](T type, int l, int t, int r, int b) -> PopupItem& {
    // The reference holds only until the next add, which may move the vector's storage, so each
    // item is filled in completely before another is added.
    PopupItem& item = items.emplace_back();
    item.type = type;
    // QRect counts its corner points as inside, hence the 1 taken off: 310 to 326 gives a width of
    // 16.
    item.rect = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    return item;
  };
  auto colours = [](PopupItem& item, COLORREF background, COLORREF border) {
    item.background = background;
    item.border = border;
  };
  colours(add(T::Frame, 0, 0, kPopupWidth, kPopupHeight + e), inbox ? RGB(230, 216, 195) : RGB(211, 211, 211),
          inbox ? RGB(0, 0, 255) : RGB(255, 0, 0));
  colours(add(T::Bar, 0, 0, kPopupWidth, 10), RGB(255, 0, 0), RGB(255, 0, 0));
  add(T::Picture, 150, 3, 200, 8).picture = u"top"_qs;
  colours(add(T::Panel, 5, 35, 345, 145 + e), inbox ? RGB(255, 247, 235) : RGB(239, 239, 239), RGB(119, 119, 119));
  add(T::Picture, 15, 45, 27, 57).picture = inbox ? u"inbox"_qs : u"alarm"_qs;
  PopupItem& caption = add(T::Text, 5, 15, 345, 100);
  caption.textColour = inbox ? RGB(0, 0, 0) : RGB(255, 0, 0);
  caption.text = zui::loadString(inbox ? alarmstrings::kInboxTitle : alarmstrings::kAlarmTitle);
  caption.bold = true;
  PopupItem& title = add(T::Text, 80, 45, 345, 80);
  title.text = content.title;
  title.id = kPopupOpenId;
  title.link = title.bold = true;
  PopupItem& preview = add(T::Text, 80, 80, 325, 140);
  preview.text = content.preview;
  preview.id = kPopupOpenId;
  preview.link = true;
  if (!inbox) {
    PopupItem& menu = add(T::Button, 310, 15, 326, 31);
    menu.id = kPopupMenuId;
    menu.picture = u"menu"_qs;
  }
  PopupItem& close = add(T::Button, 329, 15, 345, 31);
  close.id = kPopupCloseId;
  close.picture = u"close"_qs;
  if (inbox && !content.note.isEmpty()) {
    add(T::Text, 25, 140, 345, 160).text = zui::loadString(alarmstrings::kNote) + u':';
    add(T::Text, 80, 140, 325, 140 + e).text = content.note;
  }
  return items;
}

double Lightness(COLORREF colour) {
  return 0.3 * GetRValue(colour) + 0.5 * GetGValue(colour) + 0.2 * GetBValue(colour);
}

COLORREF TickerBackground(COLORREF colour11, COLORREF colour12) {
  return Lightness(colour12) > Lightness(colour11) ? colour12 : colour11;
}

int TickerSizedHeight(int lineHeight, int currentHeight, int proposedHeight) {
  const int h = lineHeight;
  // With a line height of 16 the height is 30 or 46 and the threshold 22. From 30, a drag to 52
  // changes nothing, while one to 53 gives 46; from 46, a drag to 23 goes back to 30. One call
  // moves by one line at most.
  int a = std::max(currentHeight, h + 14);
  if (h <= 0) return a;
  if (std::abs(proposedHeight - a) > h / 2 + 14) {
    if (proposedHeight < a && a - h >= h + 14) a -= h;
    else if (proposedHeight > a && a <= 2 * h + 14 - h) a += h;
  }
  return a;
}

} // namespace alarms
