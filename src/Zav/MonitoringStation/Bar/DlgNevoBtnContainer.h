#pragma once
// CDlgNevoBtnContainer: the popup of a group button beside it, a frameless
// window with the group's members as a column of drop-only buttons. A
// member is used like a button of the bar: hits dropped on it or a click
// send the active pane's selection to its receiver; members are moved by
// dragging them. The popup fades in (where a compositor draws the window's
// opacity; without one it simply shows), refreshes its members' online
// states every 5 s, and closes a second after a drag left it for anywhere
// but its button.
#include "MonitoringStation/Bar/NevoButtonConfig.h"
#include "uikit/WinDefs.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

class CNevoButtonDrop;
class CNevoButtonDropOnly;
class CNevoDlgBar;
class CNevoXTPButtonTheme;

class CDlgNevoBtnContainer : public QWidget {
 public:
  static constexpr int kFadeMs = 50, kRefreshMs = 5000, kAutoHideMs = 1000;

  // owner: the group button; the popup is a window of its own.
  explicit CDlgNevoBtnContainer(CNevoButtonDrop* owner);
  ~CDlgNevoBtnContainer() override;

  void FadeIn();
  // Makes the member buttons from the owner's members, lays them out and
  // sizes the popup; enabled: as the owner.
  void LayoutMembers(bool enabled);
  void EnableMembers(bool enabled);
  // Off while a menu of the bar is open.
  void SetOnlineTimer(bool on);
  void StopAutoHide() { m_autoHide.stop(); }
  void SetBridge(const QRect& screenRect) { m_bridge = screenRect; }
  // The members as the configuration saves them, in display order.
  QList<NevoButtonConfigEntry> GetMemberEntries() const;
  // The owner's members changed: the buttons are made again at the next layout.
  void SyncMembers();
  // Closes: the bar forgets the open popup.
  void ClosePopup();

  // What tests and the bar look at.
  const std::vector<CNevoButtonDropOnly*>& Members() const { return m_members; }
  CNevoButtonDrop* Owner() const { return m_owner; }
  const QRect& InsertionMark() const { return m_insertionMark; }
  // The fade's alpha (0..255) as last set.
  int Alpha() const { return m_alpha; }
  bool AutoHidePending() const { return m_autoHide.isActive(); }
  bool RefreshRunning() const { return m_refresh.isActive(); }
  // A timer's tick, for the tests.
  void RefreshOnline();
  void FadeTick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  CNevoDlgBar* Bar() const;
  void Arrange();
  void OnMemberClick(CNevoButtonDropOnly* member, bool ctrl);
  bool HandleMemberDrop(CNevoButtonDropOnly* member, QEvent* event);
  // Where a member dragged to this centre would land: the member before
  // which it goes, null at the end; sets the insertion mark.
  CNevoButtonDropOnly* DragOver(const QRect& moving, const CNevoButtonDropOnly* member);
  void DropMember(CNevoButtonDropOnly* moved, CNevoButtonDropOnly* before);
  // A drag that left: the popup stays while the cursor is over it or its button's strip.
  bool KeepsOpenAt(const QPoint& global) const;

  QPointer<CNevoButtonDrop> m_owner;
  std::vector<CNevoButtonDropOnly*> m_members;
  bool m_stale = true;
  QRect m_insertionMark;
  QRect m_bridge;
  int m_fadeStep = 0;
  int m_alpha = 255;
  QTimer m_fade, m_refresh, m_autoHide;
  // A press on a member that may become a move.
  QPointer<CNevoButtonDropOnly> m_pressed;
  QPoint m_pressPos;
  bool m_moving = false;
  Qt::KeyboardModifiers m_clickModifiers;
};
