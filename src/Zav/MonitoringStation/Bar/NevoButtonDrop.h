#pragma once
// CNevoButtonDrop: one send button of the station's bar, bound to a
// receiver (a station, a colleague, an e-mail address, an editorial
// receiver) or to a group of them, or a free place of the bar's pool. Its
// caption is the receiver's short name, its tip the display name; a polled
// receiver tints it green while online and red while offline.
// CNevoXTPButtonTheme draws that tint over the style's own button.
#include "MonitoringStation/Bar/NevoBarRules.h"
#include "MonitoringStation/Bar/NevoButtonConfig.h"
#include "MonitoringStation/Editorial/DlgZorbFolders.h"

#include "uikit/WinDefs.h"

#include <QIcon>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>

#include <functional>

class CDlgNevoBtnContainer;
class CDlgZorbFoldersPopup;
class CNevoDlgBar;

class CNevoButtonDrop : public QPushButton {
  Q_OBJECT
 public:
  CNevoButtonDrop(QWidget* parent, UINT id);
  ~CNevoButtonDrop() override;

  // The pictures of the receiver kinds: a picture id and a cache index (10: none).
  static constexpr int kNoImageIndex = 10;
  static constexpr int kBitmapUserOffline = 1060, kBitmapUserOnline = 1052, kBitmapEMail = 1053,
                       kBitmapZorb = 1054, kBitmapGroup = 1044;
  static constexpr int kIndexStationOnline = 6, kIndexStationOffline = 7;
  struct Image {
    int bitmap = 0;
    int index = kNoImageIndex;
    bool operator==(const Image&) const = default;
  };
  // The offline picture of a receiver kind (a group's is set by the bar).
  static Image GetImageForType(int type);
  // Bitmap 0 with index 10 changes nothing.
  void SetImage(int bitmap, int index);
  Image CurrentImage() const { return {m_nBitmap, m_nImageIndex}; }

  UINT m_nId;
  NevoReceiver m_Receiver;
  int m_nType = 0;
  int m_nFunction = nevo_bar::kFreeFunction;
  bool m_bGroup = false;
  QList<NevoButtonConfigEntry> m_Members;
  bool m_bPolled = false;
  LONG m_nOnline = 0;
  // Whether the picture shows the state already (a poll that changes nothing draws nothing).
  bool m_bStateImage = false;
  int m_nPosition = 0, m_nOnlineOrder = 0, m_nOfflineOrder = 0;
  // The release that ended a move by drag is no click.
  bool m_bSwallowClick = false;
  // The fixed buttons of the bar: their function is their action.
  bool m_bFixed = false;
  // The colour tints' alpha, 0..255.
  int m_onlineAlpha = 45, m_offlineAlpha = 55;
  // A configured send button or a group's member: its tip names where it sends.
  bool m_bSendButton = false;
  // A member of a group's popup.
  bool m_bMember = false;
  bool m_bHasPopup = false;
  bool m_bPopupShown = false;
  // Takes a drop although it has a popup (the editorial button).
  bool m_bAcceptsDropWithPopup = false;
  int m_nBitmap = 0, m_nImageIndex = kNoImageIndex;
  // The button's screen rectangle when its popup opened, widened; the
  // popup leaves its frame open there.
  QRect m_rectBridge;
  // The bar the button belongs to (a member's too); null outside a bar.
  QPointer<CNevoDlgBar> m_bar;

  bool IsConfigured() const { return m_nFunction == 0 && (m_bGroup || !m_Receiver.IsEmpty()); }
  void UpdateCaption();
  void UpdateToolTip(bool kivEdition);
  // True when the state changed.
  bool SetOnline(LONG online);
  nevo_bar::OrderKey OrderKey() const;
  // The entry the configuration saves.
  NevoButtonConfigEntry ConfigEntry() const;
  // Becomes a free place again.
  void Free();

  // A group's popup of its members beside the button.
  virtual void ShowPopup();
  virtual void HidePopup();
  void TogglePopup();
  CDlgNevoBtnContainer* Popup() const { return m_popup; }
  // The popup goes before the theme its members paint with.
  void DeletePopup();
  // Becomes a group of these members (or stops being one).
  void SetGroup(const QList<NevoButtonConfigEntry>& members);

 private:
  CDlgNevoBtnContainer* m_popup = nullptr; // a child window of the button
};

// A member of a group's popup, and the bar's fixed buttons: takes drops,
// opens nothing.
class CNevoButtonDropOnly : public CNevoButtonDrop {
  Q_OBJECT
 public:
  using CNevoButtonDrop::CNevoButtonDrop;
  void ShowPopup() override {}
  void HidePopup() override {}
};

// The bar's editorial button: a split button whose arrow opens the folder
// list (the recent editorial folders above the folder tree) under it; a
// drag over the arrow opens it too. Double clicks do nothing.
class CNevoButtonDropDown : public CNevoButtonDrop {
  Q_OBJECT
 public:
  static constexpr int kArrowWidth = 16;
  CNevoButtonDropDown(QWidget* parent, UINT id);
  ~CNevoButtonDropDown() override;
  // On the arrow part (the right-most 16 pixels).
  bool IsOnArrow(const QPoint& pos) const { return pos.x() >= width() - kArrowWidth && rect().contains(pos); }
  void RememberFolder(const QString& id) { nevo_bar::RememberFolder(m_recentFolders, id); }
  const std::vector<QString>& RecentFolders() const { return m_recentFolders; }
  void SetRecentFolders(std::vector<QString> ids) { m_recentFolders = std::move(ids); }
  // Opens the folder list while the cursor is on the arrow (a drag over the button).
  void ShowPopup() override;
  void HidePopup() override;
  // toggle: a click on the arrow closes an open list; a drag leaves it open.
  void ShowFolderList(bool toggle);
  CDlgZorbFoldersPopup* FolderPopup() const { return m_folderPopup; }
  // The folder of an index the list reported (null when unknown).
  const ZorbFolderEntry* GetFolder(int index) const;
  // How the list loads its tree and where its choice goes (set by the bar).
  ZorbFolderLoader m_loader;
  std::function<void(int index)> m_onFolder;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void PlaceFolderList();
  std::vector<QString> m_recentFolders;
  CDlgZorbFoldersPopup* m_folderPopup = nullptr; // a window of the bar, made on first use
};

// The picture of a button: the resource cache's where it has one, else
// drawn, 36 x 36 pixels.
QIcon NevoButtonIcon(int bitmap, int index);
// A receiver's picture by its kind; an address a region is configured with
// shows the region's picture (regionPicture: the address's, 0 for none).
CNevoButtonDrop::Image NevoReceiverImage(int type, const NevoReceiver& receiver,
                                         const std::function<int(const QString& address)>& regionPicture);

// The station buttons' theme: the style's button, the online or offline
// tint of a polled send button, and the caption 10 pixels up when the
// button shows a picture above it.
class CNevoXTPButtonTheme : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  static const QColor kOnline, kOffline;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};
