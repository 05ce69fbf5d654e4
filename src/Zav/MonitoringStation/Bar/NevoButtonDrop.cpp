/*
 * Runs the send buttons: it binds a button to a receiver or group, draws its picture, caption and
 * tint, and opens the popup or folder list beside it. A button carries its state in public fields,
 * which are set from outside as well as by SetGroup, SetOnline and Free; the theme reads the
 * polled flag, online value and alphas from the same fields at each paint. SetImage and SetOnline
 * share m_bStateImage, which tells whether the picture already shows the online state. Popups are
 * made on first use, reused after hiding and deleted by their button.
 */
#include "MonitoringStation/Bar/NevoButtonDrop.h"

#include "MonitoringStation/Bar/DlgNevoBtnContainer.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/Editorial/DlgZorbFoldersPopup.h"
#include "app/drawing/ResourceCache.h"
#include "app/bridges/AppCore.h"
#include "uikit/Strings.h"

#include <QCursor>
#include <algorithm>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleOptionButton>

namespace {
constexpr UINT IDS_SEND_TO_PREFIX = 915, IDS_SEND_INTO_PREFIX = 37503;
} // namespace

// Full-strength colours; drawControl thins them with the button's own alpha, so 45 of 255 lets the
// style's bevel show through at about 82 percent.
const QColor CNevoXTPButtonTheme::kOnline = QColor(115, 225, 40);
const QColor CNevoXTPButtonTheme::kOffline = QColor(244, 130, 130);

CNevoButtonDrop::CNevoButtonDrop(QWidget* parent, UINT id) : QPushButton(parent), m_nId(id) {
  setObjectName(QStringLiteral("nevoSendButton%1").arg(id));
  setFocusPolicy(Qt::NoFocus);
}

// The popup is deleted here, while the button's members still exist, rather than later by
// QWidget's clean-up of child widgets.
CNevoButtonDrop::~CNevoButtonDrop() { DeletePopup(); }

// Clearing the pointer lets ShowPopup build a new popup afterwards and makes a second call
// harmless, since deleting null does nothing.
void CNevoButtonDrop::DeletePopup() {
  delete m_popup;
  m_popup = nullptr;
}

// Stations are named by cache index and the other kinds by picture id, with the unused half set to
// its "none" value. A type without a case of its own gets the station's online picture.
CNevoButtonDrop::Image CNevoButtonDrop::GetImageForType(int type) {
  switch (type) {
    case nevo_bar::kTypeStation: return {0, kIndexStationOffline};
    case nevo_bar::kTypeUser: return {kBitmapUserOffline, kNoImageIndex};
    case nevo_bar::kTypeEMail: return {kBitmapEMail, kNoImageIndex};
    case nevo_bar::kTypeZorb: return {kBitmapZorb, kNoImageIndex};
    default: return {0, kIndexStationOnline};
  }
}

CNevoButtonDrop::Image NevoReceiverImage(int type, const NevoReceiver& receiver,
                                         const std::function<int(const QString& address)>& regionPicture) {
  CNevoButtonDrop::Image image = CNevoButtonDrop::GetImageForType(type);
  // An address without a region (0) keeps the plain letter picture.
  if (type == nevo_bar::kTypeEMail && regionPicture)
    if (const int region = regionPicture(receiver.m_strEMail)) image.bitmap = region;
  return image;
}

void CNevoButtonDrop::SetImage(int bitmap, int index) {
  if (bitmap == 0 && index == kNoImageIndex) return;
  // A new picture counts as not yet showing the state, so the next SetOnline on a polled button
  // draws the state's picture even if the state itself is the same. SetOnline sets the flag again
  // after its own calls to this method.
  m_bStateImage = false;
  m_nBitmap = bitmap;
  m_nImageIndex = index;
  setIcon(NevoButtonIcon(bitmap, index));
  setIconSize(QSize(36, 36));
}

// An empty list clears the group flags and hides the popup, but leaves the type, polled flag and
// picture as they were, so whoever dissolves a group has to set those for the new receiver.
void CNevoButtonDrop::SetGroup(const QList<NevoButtonConfigEntry>& members) {
  m_bGroup = !members.isEmpty();
  m_bHasPopup = m_bGroup;
  m_Members = members;
  if (m_bGroup) {
    m_nType = nevo_buttons::kGroupType;
    // Being polled gives the group its tint; its picture stays, because SetOnline leaves the
    // picture of a button with a popup alone.
    m_bPolled = true;
    SetImage(kBitmapGroup, kNoImageIndex);
  } else {
    HidePopup();
  }
  // A popup that already exists is kept over the change, so it has to be brought in line with the
  // new m_Members.
  if (m_popup) m_popup->SyncMembers();
}

void CNevoButtonDrop::ShowPopup() {
  if (!m_bHasPopup || !isVisible()) return;
  // Asking again while the popup is open only keeps it from hiding itself; it is neither laid out
  // nor moved nor faded in a second time.
  if (m_bPopupShown && m_popup && m_popup->isVisible()) {
    m_popup->StopAutoHide();
    return;
  }
  if (!m_popup) m_popup = new CDlgNevoBtnContainer(this);
  // Layout comes before placement, because PopupPlacement works from the popup's size.
  m_popup->LayoutMembers(isEnabled());
  const QRect button(mapToGlobal(QPoint(0, 0)), size());
  std::vector<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->geometry());
  const QRect place = nevo_bar::PopupPlacement(m_popup->size(), button, screens);
  // The bridge is handed over before the popup is shown, so its first paint already knows where
  // the frame stays open.
  m_rectBridge = nevo_bar::PopupBridge(button);
  m_popup->SetBridge(m_rectBridge);
  m_popup->move(place.topLeft());
  m_popup->show();
  m_popup->raise();
  m_popup->FadeIn();
  m_bPopupShown = true;
}

void CNevoButtonDrop::HidePopup() {
  if (m_popup) m_popup->hide();
  m_bPopupShown = false;
}

void CNevoButtonDrop::TogglePopup() {
  // The flag alone is not enough: if the popup was hidden by something other than HidePopup, the
  // flag is still set, and the visibility test makes the next toggle open it again.
  if (m_bPopupShown && m_popup && m_popup->isVisible()) HidePopup();
  else ShowPopup();
}

CNevoButtonDropDown::CNevoButtonDropDown(QWidget* parent, UINT id) : CNevoButtonDrop(parent, id) {
  // Having a popup also keeps SetOnline from changing this button's picture.
  m_bHasPopup = true;
  m_bAcceptsDropWithPopup = true;
}

// The list's parent is the bar or the button's parent widget, so it would not go with the button;
// its callbacks capture this button and must not outlive it.
CNevoButtonDropDown::~CNevoButtonDropDown() { delete m_folderPopup; }

// Qt's default passes a double click on to mousePressEvent, so without this the second press on
// the arrow would toggle the list again.
void CNevoButtonDropDown::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CNevoButtonDropDown::mousePressEvent(QMouseEvent* event) {
  // The arrow opens the folder list; it is no click on the button.
  if (event->button() == Qt::LeftButton && IsOnArrow(event->position().toPoint())) {
    ShowFolderList(true);
    event->accept();
    return;
  }
  CNevoButtonDrop::mousePressEvent(event);
}

void CNevoButtonDropDown::ShowPopup() {
  // Nothing tells this method where the drag is, so it asks for the cursor's position; away from
  // the arrow it does nothing.
  if (IsOnArrow(mapFromGlobal(QCursor::pos()))) ShowFolderList(false);
}

void CNevoButtonDropDown::HidePopup() {
  if (m_folderPopup) m_folderPopup->hide();
  m_bPopupShown = false;
}

const ZorbFolderEntry* CNevoButtonDropDown::GetFolder(int index) const {
  // The index belongs to the list's loaded tree, so before the list was first opened there is no
  // folder to return.
  return m_folderPopup ? m_folderPopup->Folders().Folder(index) : nullptr;
}

void CNevoButtonDropDown::ShowFolderList(bool toggle) {
  if (!m_folderPopup) {
    // The bar is preferred as parent; outside a bar the button's parent widget takes its place.
    QWidget* owner = m_bar ? static_cast<QWidget*>(m_bar.data()) : parentWidget();
    m_folderPopup = new CDlgZorbFoldersPopup(owner, m_loader);
    m_folderPopup->onFolderSelected = [this](int index) {
      if (m_onFolder) m_onFolder(index);
    };
    // The recent list needs the tree: it is filled again once the tree comes.
    m_folderPopup->onLoaded = [this] {
      // SetRecent returns ids that are then dropped from the remembered list, so they are not
      // offered again at the next opening.
      for (const QString& id : m_folderPopup->SetRecent(m_recentFolders))
        m_recentFolders.erase(std::remove(m_recentFolders.begin(), m_recentFolders.end(), id), m_recentFolders.end());
      PlaceFolderList();
    };
    // Both callbacks are set before loading starts, so a tree that arrives at once is handled too.
    m_folderPopup->Load(false);
  }
  if (m_folderPopup->isVisible()) {
    if (toggle) HidePopup();
    return;
  }
  // Before the first tree has come, the recent ids stay as they are.
  if (m_folderPopup->Folders().HasFolders()) {
    for (const QString& id : m_folderPopup->SetRecent(m_recentFolders))
      m_recentFolders.erase(std::remove(m_recentFolders.begin(), m_recentFolders.end(), id), m_recentFolders.end());
  }
  // The list has to be visible before PlaceFolderList runs, since that returns early for a hidden
  // one. The same check lets onLoaded call it after the user has closed the list.
  m_folderPopup->show();
  m_folderPopup->raise();
  m_bPopupShown = true;
  PlaceFolderList();
}

void CNevoButtonDropDown::PlaceFolderList() {
  if (!m_folderPopup || !m_folderPopup->isVisible()) return;
  // Under the button, right-aligned with it, on its screen; it shrinks to a tree that fits.
  const QRect button(mapToGlobal(QPoint(0, 0)), size());
  QSize size(m_folderPopup->width(), CDlgZorbFoldersPopup::kDefaultHeight);
  // The overflow is measured at the default height, so a list shrunk for a small tree can grow
  // again for a larger one. A negative overflow is unused height: -80 makes the list 80 pixels
  // shorter, but it keeps at least 24 pixels below the tree's top.
  m_folderPopup->resize(size);
  const int overflow = m_folderPopup->GetTreeOverflow();
  if (overflow < 0) size.setHeight(std::max(CDlgZorbFoldersPopup::kTreeTop + 24, size.height() + overflow));
  std::vector<QRect> screens;
  // Available geometry leaves out taskbars and the like, whereas ShowPopup places a group's popup
  // against the whole screens.
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
  m_folderPopup->setGeometry(nevo_bar::FolderListPlacement(size, button, screens));
}

void CNevoButtonDrop::UpdateCaption() {
  // A caption wraps at its blanks rather than being cut off by the narrow column.
  QString caption = m_Receiver.GetShortName();
  // A fixed button has its label in the full name, so the short name is not used for it.
  if (m_bFixed) caption = m_Receiver.m_strFullName;
  setText(caption);
}

void CNevoButtonDrop::UpdateToolTip(bool kivEdition) {
  QString tip = m_bFixed ? m_Receiver.m_strFullName : m_Receiver.GetDisplayName(kivEdition);
  // A group member with an e-mail address shows the address itself; this comes before the prefix
  // is added, so the tip still says that it sends there.
  if (m_bMember && m_nType == nevo_bar::kTypeEMail && !m_Receiver.m_strEMail.isEmpty()) tip = m_Receiver.m_strEMail;
  if (m_bSendButton && !tip.isEmpty()) {
    const bool into = kivEdition && m_nType == nevo_bar::kTypeZorb;
    tip = zui::loadString(into ? IDS_SEND_INTO_PREFIX : IDS_SEND_TO_PREFIX) + tip;
  }
  // The tip wraps at 500 pixels: rich text lets it.
  setToolTip(tip.isEmpty() ? QString()
                           : QStringLiteral("<p style='white-space:pre-wrap; max-width:500px'>%1</p>").arg(tip.toHtmlEscaped()));
}

bool CNevoButtonDrop::SetOnline(LONG online) {
  // Only zero against non-zero counts as a change: going from 1 to 2 stores the 2 but returns
  // false.
  const bool changed = (m_nOnline != 0) != (online != 0);
  m_nOnline = online;
  // The second condition covers a button that was just given a receiver: its state may be
  // unchanged, yet its picture is still the general one for the kind.
  if (m_bPolled && !m_bHasPopup && (changed || !m_bStateImage)) {
    // The picture follows the state; other receivers keep theirs.
    if (m_nType == nevo_bar::kTypeUser) SetImage(online ? kBitmapUserOnline : kBitmapUserOffline, kNoImageIndex);
    else if (m_nType == nevo_bar::kTypeStation) SetImage(0, online ? kIndexStationOnline : kIndexStationOffline);
    m_bStateImage = true;
  }
  if (changed) update();
  return changed;
}

nevo_bar::OrderKey CNevoButtonDrop::OrderKey() const {
  // A group is ordered under its own kind, whatever m_nType holds.
  return {m_nFunction, m_bGroup ? nevo_bar::kTypeGroup : m_nType, m_nOnline != 0, m_nOnlineOrder, m_nOfflineOrder,
          m_nPosition, m_Receiver.GetShortName()};
}

NevoButtonConfigEntry CNevoButtonDrop::ConfigEntry() const {
  // The saved function is the constant 0, the value IsConfigured asks for in a send button.
  return {m_bGroup ? nevo_buttons::kGroupType : m_nType, 0, m_Members, m_nPosition, m_Receiver};
}

// The id, the bar and the position and order numbers stay, so the place can be assigned again. The
// popup is hidden, not deleted.
void CNevoButtonDrop::Free() {
  m_Receiver = NevoReceiver{};
  m_nType = 0;
  m_nFunction = nevo_bar::kFreeFunction;
  m_bGroup = false;
  m_Members.clear();
  m_bPolled = false;
  m_bHasPopup = false;
  m_bSendButton = false;
  m_nOnline = 0;
  m_bStateImage = false;
  // The picture is cleared by hand, because SetImage returns early for exactly this pair of "none"
  // values.
  m_nBitmap = 0;
  m_nImageIndex = kNoImageIndex;
  setIcon(QIcon());
  HidePopup();
  setText(QString());
  setToolTip(QString());
}

QIcon NevoButtonIcon(int bitmap, int index) {
  // Only a cache index is looked up; a picture given by id alone, or one the cache lacks, is drawn
  // below.
  if (index != CNevoButtonDrop::kNoImageIndex) {
    if (IAppCore* app = AppCore()) {
      const QImage cached = app->NevoResourceCache().GetBitmapHandle(index);
      if (!cached.isNull()) return QIcon(QPixmap::fromImage(cached.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
  }
  // Drawn pictures: a screen for a station, a head for a colleague, a letter
  // for an address (a region's with its colour band), a folder for the
  // editorial system, two heads for a group; green online, grey offline.
  QPixmap pixmap(36, 36);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const bool online = bitmap == CNevoButtonDrop::kBitmapUserOnline || index == CNevoButtonDrop::kIndexStationOnline;
  const QColor ink = online ? QColor(40, 140, 40) : QColor(110, 110, 120);
  p.setPen(QPen(ink, 2));
  const auto head = [&p, &ink](QPointF at, double r) {
    p.setBrush(ink.lighter(160));
    p.drawEllipse(at, r, r);
    QPainterPath body;
    body.moveTo(at.x() - r * 1.8, at.y() + r * 3.2);
    body.quadTo(at.x(), at.y() + r * 0.6, at.x() + r * 1.8, at.y() + r * 3.2);
    p.drawPath(body);
  };
  if (bitmap == CNevoButtonDrop::kBitmapGroup) {
    head(QPointF(12, 11), 5);
    head(QPointF(24, 13), 5);
  } else if (bitmap == CNevoButtonDrop::kBitmapUserOnline || bitmap == CNevoButtonDrop::kBitmapUserOffline) {
    head(QPointF(18, 11), 6);
  } else if (bitmap == CNevoButtonDrop::kBitmapEMail || (bitmap >= 1029 && bitmap <= 1038)) {
    p.setBrush(QColor(250, 250, 240));
    p.drawRect(QRectF(4, 9, 28, 19));
    p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(18, 20), QPointF(32, 9)}));
    if (bitmap != CNevoButtonDrop::kBitmapEMail) {
      p.setPen(Qt::NoPen);
      // Ten region ids are spread evenly over the hue circle: 1029 gives hue 0, 1030 gives 36 and
      // 1038 gives 324.
      p.setBrush(QColor::fromHsv((bitmap - 1029) * 36, 160, 220));
      p.drawRect(QRectF(4, 29, 28, 4));
    }
  } else if (bitmap == CNevoButtonDrop::kBitmapZorb) {
    p.setBrush(QColor(240, 200, 90));
    p.drawPolygon(QPolygonF({QPointF(4, 10), QPointF(14, 10), QPointF(17, 13), QPointF(32, 13), QPointF(32, 29), QPointF(4, 29)}));
  } else {
    p.setBrush(online ? QColor(200, 240, 200) : QColor(225, 225, 230));
    p.drawRect(QRectF(5, 6, 26, 18));
    p.drawLine(QPointF(18, 24), QPointF(18, 29));
    p.drawLine(QPointF(11, 30), QPointF(25, 30));
  }
  // Painting has to end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pixmap);
}

void CNevoXTPButtonTheme::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
  const auto* button = qobject_cast<const CNevoButtonDrop*>(widget);
  const auto* buttonOption = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (element != CE_PushButton || !button || !buttonOption) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // Bevel and label are drawn separately so that the tint lies over the button's surface but under
  // its caption; drawing CE_PushButton in one go would leave no room between them.
  QProxyStyle::drawControl(CE_PushButtonBevel, option, painter, widget);
  if (button->m_bPolled) {
    const bool online = button->m_nOnline != 0;
    painter->save();
    painter->setOpacity(std::clamp(online ? button->m_onlineAlpha : button->m_offlineAlpha, 0, 255) / 255.0);
    painter->fillRect(option->rect.adjusted(2, 2, -2, -2), online ? kOnline : kOffline);
    painter->restore();
  }
  QStyleOptionButton label = *buttonOption;
  const auto* split = qobject_cast<const CNevoButtonDropDown*>(widget);
  if (split) {
    // The arrow part at the right edge, set off by a line.
    QRect arrow = option->rect;
    // The right edge is inclusive, hence the +1: in a button 100 wide the arrow covers 84 to 99,
    // the same pixels that IsOnArrow accepts.
    arrow.setLeft(arrow.right() - CNevoButtonDropDown::kArrowWidth + 1);
    painter->save();
    painter->setPen(option->palette.color(QPalette::Mid));
    painter->drawLine(arrow.topLeft() + QPoint(0, 4), arrow.bottomLeft() - QPoint(0, 4));
    painter->restore();
    QStyleOption arrowOption = *option;
    arrowOption.rect = arrow.adjusted(3, 0, -3, 0);
    arrowOption.rect.setHeight(8);
    arrowOption.rect.moveCenter(arrow.center());
    proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrowOption, painter, widget);
    // The caption is wrapped and centred in what is left of the arrow.
    label.rect.setRight(arrow.left() - 1);
  }
  int captionLines = 0;
  const QFontMetrics metrics = label.fontMetrics;
  const int lineSpacing = std::max(1, metrics.lineSpacing());
  if (!label.text.isEmpty()) {
    // The narrow column breaks a caption, even one long word, into the
    // lines the button has room for.
    const QStringList lines =
        nevo_bar::CaptionLines(label.text, label.rect.width() - 6, std::max(1, (label.rect.height() - 4) / lineSpacing),
                               [&metrics](const QString& part) { return metrics.horizontalAdvance(part); });
    captionLines = static_cast<int>(lines.size());
    label.text = lines.join(u'\n');
  }
  if (!label.icon.isNull() && !label.text.isEmpty()) {
    // The picture under the caption, the caption 10 pixels up, as far as
    // its lines stay inside the button.
    const QSize iconSize = label.iconSize.boundedTo(label.rect.size());
    QRect iconRect(QPoint(), iconSize);
    iconRect.moveCenter(label.rect.center());
    painter->save();
    painter->setOpacity(option->state & State_Enabled ? 0.55 : 0.3);
    label.icon.paint(painter, iconRect);
    painter->restore();
    // The picture is already painted, so the style must not draw it again beside the text.
    label.icon = QIcon();
    // The shift is limited to the free space above the text: at height 60 and spacing 16, two
    // lines leave 13 and move up by the full 10, while three lines leave 5 and move up by 5.
    const int room = (label.rect.height() - captionLines * lineSpacing) / 2 - 1;
    label.rect.translate(0, -std::clamp(room, 0, 10));
  }
  QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
}
