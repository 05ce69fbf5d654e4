#pragma once
// CNevoDlgBar: the station's button bar, a column beside its folder pages.
// On top the fixed buttons (delete, note, open in Zorb, Nevo station,
// e-mail), then the send buttons the station has stored, then print and the
// second delete at the foot. A click on a send button, hits dropped on it,
// or Ctrl with the digit shown beside it send the active pane's selection to
// its receiver. Polled receivers are tinted by their online state, which
// the bar reads every 5 s from the middleware's cache; the buttons can be
// dragged to a new place, and the order is written back to the settings.
//
// The hit lists and the message display reach the bar through INevoBar
// while the station's window is open.
#include "FrameManager/ProgramPanes.h"
#include "MonitoringStation/Bar/NevoBarRules.h"
#include "MonitoringStation/Bar/NevoButtonConfig.h"
#include "MonitoringStation/Bar/NevoButtonMenu.h"
#include "MonitoringStation/Editorial/DlgZorbFolders.h"
#include "uikit/WinDefs.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CNevoButtonDrop;
class CNevoButtonDropDown;
class CNevoXTPButtonTheme;

// What the bar needs of the station's window.
struct NevoBarHost {
  // The selection of the active pane.
  std::function<nevo_bar::Selection()> selection;
  std::function<void(const QString&)> showStatus;
  // Sends the active pane's selection to the receiver (the window's send
  // of the active pane); ctrl: Ctrl was held, the send dialog opens first.
  std::function<void(const NevoReceiver& receiver, int type, bool ctrl)> send;
  // "Versenden" to a station (the Nevo button); unset: the button stays off.
  std::function<void()> openSendDialog;
  // The active pane's selection to the editorial program (the Zorb button
  // and a drop on it); unset: the button stays off.
  std::function<void()> exportToZorb;
  // The editorial folder tree for the button's folder list, read on the
  // station's runner; unset: the list stays empty.
  ZorbFolderLoader loadZorbFolders;
  // The active pane's selection into an editorial folder (by its id).
  std::function<void(const QString& folderId)> sendToZorbFolder;
  // Whether a window is (inside) one of the station's own lists: a list
  // that leaves a dropped request to the bar means its selection by it.
  // Unset: no window is, and such drops are refused.
  std::function<bool(HWND window)> isStationList;
  // The send dialog for e-mail through the station's mail account (the
  // e-mail button); unset: the button stays off.
  std::function<void()> openEmailDialog;
  // A command of the active list (delete, note, print) and whether it acts.
  std::function<bool(UINT id)> runListCommand;
  std::function<bool(UINT id)> listCommandEnabled;
  // The monitoring connection's online polling; online reads its cache.
  std::function<void()> clearPolling;
  std::function<void(const QString& key, int editorType)> addPolling;
  std::function<void(const QString& key, int editorType)> removePolling;
  std::function<LONG(const QString& key, int editorType)> userOnline;
  // The user's monitoring options (13, 14, 24, 25, 26, 32, 33, 39).
  std::function<LONG(int id)> option;
  // Prefs\NevoBtnFontSize.
  std::function<int()> fontSize;
  // The picture of an e-mail address's region (1029 … 1038), 0 for none.
  std::function<int(const QString& address)> regionPicture;
  // Where the buttons are stored; the writes update the store's cache at
  // once and reach the server in order.
  NevoButtonStores stores;
  bool kivEdition = false;
  // [NEVO] UNIQUE_BUTTONS: one button per receiver.
  bool uniqueButtons = true;
  // What the buttons' context menus open.
  nevo_menu::MenuHost menus;
};

class CNevoDlgBar : public QWidget, public INevoBar {
 public:
  static constexpr UINT ID_SEND_TO = 34257;
  static constexpr UINT IDS_SELECTED = 6;
  static constexpr UINT IDS_SEND_TO_KEY = 28;
  static constexpr UINT IDS_BUTTON_EXISTS = 81;
  static constexpr UINT kFirstButtonId = 34258, kLastButtonId = 36258;
  enum : UINT { ID_DELETE = 1617, ID_NOTE = 1618, ID_PRINT = 1619, ID_DELETE2 = 1620, ID_EMAIL = 1621, ID_ZORB = 1622, ID_NEVO = 1818 };
  static constexpr int kWidth = 65, kHeight = 150;
  static constexpr int kOnlineTimerMs = 5000;
  static constexpr int kMoveThreshold = 13;

  CNevoDlgBar(QWidget* parent, NevoBarHost host);
  ~CNevoDlgBar() override;

  // The fixed buttons and the pool of 100 from the stored configuration.
  void CreateButtons();
  void DestroyButtons();
  // Lays the column out; sort: order the send buttons first.
  void RefreshButtons(bool sort);
  // Polls the online states of the polled buttons; true when one changed.
  bool UpdateOnlineStates();
  void AddSendButtonItems(QMenu& menu) override;
  // The buttons follow the active pane's selection: one pass per turn of the
  // event loop however many panes report. Answers the last pass's result.
  bool UpdateButtonStates() override;
  // The pass itself.
  bool ApplyButtonStates();
  void OnSendButton(UINT id, bool ctrl = false);
  // The folder at index id - 36368 of the editorial button's folder list:
  // the selection goes into it; a read-only or unknown folder does nothing.
  static constexpr UINT kFirstZorbFolderId = 36368, kLastZorbFolderId = 37368;
  void OnZorbFolder(UINT id);
  // After a drop's source left the request unanswered: true when the source
  // is a station list, whose dragged hits are its selection; otherwise the
  // user is told that nothing was handed over.
  bool SelectionStandsForDrop(HWND source);
  CNevoButtonDropDown* ZorbButton() const;
  void ApplyAccelerator(QChar key);
  void ApplyAcceleratorIndex(int index);
  // The button the user is configuring is told apart from an older one of
  // the same receiver: the newer goes, with string 81 on the status bar.
  void RemoveDuplicateButtons(CNevoButtonDrop* newButton);
  // Posted: the button goes once its own code has returned.
  void RemoveButton(CNevoButtonDrop* button);
  // Moves a send button before another (null: behind the last configured one).
  void MoveButton(CNevoButtonDrop* moved, CNevoButtonDrop* before);
  void SaveButtonConfig();
  // Configures a free place of the pool (or the given button) with a receiver; the new button.
  CNevoButtonDrop* AssignReceiver(CNevoButtonDrop* button, const NevoReceiver& receiver, int type);
  void SetShowDigits(bool show);
  // The context menu of a send button or of a group's member (its index in
  // the group's members, -1 for the button itself), built as it opens now;
  // its commands act on that button.
  std::vector<nevo_menu::Item> ButtonMenu(const CNevoButtonDrop* button, int member) const;
  void OpenButtonMenu(CNevoButtonDrop* button, int member, const QPoint& screen);
  void RunButtonCommand(CNevoButtonDrop* button, int member, UINT id);
  // Whether a button or member other than this one (member -1: the button's
  // own receiver) still polls the receiver.
  bool IsReceiverPolledElsewhere(const QString& key, int type, const CNevoButtonDrop* button, int member) const;
  NevoButtonConfigList& History() { return m_history; }
  void StopTimer() { m_timer.stop(); }
  // The online timer's pass: the states read from the cache, the column
  // sorted again when one changed; only the buttons whose look changed repaint.
  void OnOnlineTimer();

  // What a group's popup reads of the bar.
  const NevoBarHost& Host() const { return m_host; }
  CNevoXTPButtonTheme* Theme() const { return m_theme.get(); }
  nevo_bar::SortOptions MemberSortOptions() const { return SortOptions(); }
  UINT NextMemberId() { return m_nextId++; }
  // A popup reordered its members: the configuration is written.
  void ButtonsChanged() {
    m_dirty = true;
    SaveButtonConfig();
  }

  // What tests and the window look at.
  const std::vector<CNevoButtonDrop*>& SendButtons() const { return m_send; }
  const std::vector<CNevoButtonDrop*>& FixedButtons() const { return m_fixed; }
  CNevoButtonDrop* FindButton(UINT id) const;
  int ConfiguredSendButtons() const;
  const nevo_bar::Geometry& Geometry() const { return m_geometry; }
  const std::vector<QPoint>& DigitPoints() const { return m_digitPoints; }
  bool DigitsShown() const { return m_showDigits; }
  int StatePasses() const { return m_statePasses; }
  // The send buttons visible now, in display order.
  std::vector<CNevoButtonDrop*> VisibleSendButtons() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A disabled button gets no drag events: they come to the bar.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  enum class Kind { Send, DropOnly, DropDown };
  CNevoButtonDrop* MakeButton(UINT id, bool sendButton, Kind kind = Kind::Send);
  CNevoButtonDrop* MakeFixed(UINT id, UINT caption, int function);
  void AddPoolButton();
  void ResetPositions();
  void RenumberOrders();
  void PollReceiver(CNevoButtonDrop* button, bool add);
  nevo_bar::SortOptions SortOptions() const;
  LONG Option(int id) const { return m_host.option ? m_host.option(id) : 0; }
  void OnFixedButton(UINT id);
  void ApplyPollChange(const nevo_menu::PollChange& change);
  void ChangeMember(CNevoButtonDrop* button, int member, const NevoReceiver& receiver, int type);
  void AddMember(CNevoButtonDrop* button, const NevoReceiver& receiver, int type, bool fromHistory);
  void DeleteMember(CNevoButtonDrop* button, const QString& shortName);
  void DeleteRecipient(CNevoButtonDrop* button);
  void RenameButton(CNevoButtonDrop* button, int member, bool group);
  void RememberAssignment(int type, const NevoReceiver& receiver);
  long Setting(int id, long fallback) const;
  bool HandleButtonDrop(CNevoButtonDrop* button, QEvent* event);
  bool HandleZorbDrop(CNevoButtonDrop* button, QEvent* event);
  // A drag over a disabled button: the editorial button takes it as an
  // enabled one would, any other refuses it with the no-drop cursor (the
  // window's dock under the bar would take it and do nothing). Elsewhere on
  // the bar it goes on to the dock.
  void HandleDragOnDisabled(QEvent* event);
  QPointer<CNevoButtonDrop> m_dragOnDisabled; // the disabled button a drag entered last
  // Hits dropped on a fixed button: its command on them (delete, note,
  // print, e-mail, the send dialog).
  bool HandleFixedDrop(CNevoButtonDrop* button, QEvent* event);
  void HandleGroupDragLeave(CNevoButtonDrop* button);
  int InsertionIndex(int centreY, const CNevoButtonDrop* moving) const;

  NevoBarHost m_host;
  std::unique_ptr<CNevoXTPButtonTheme> m_theme;
  NevoButtonConfigList m_history;
  std::vector<CNevoButtonDrop*> m_fixed; // display order
  std::vector<CNevoButtonDrop*> m_send;  // the pool, in display order
  std::map<UINT, CNevoButtonDrop*> m_byId;
  UINT m_nextId = kFirstButtonId;
  nevo_bar::Geometry m_geometry;
  std::vector<QPoint> m_digitPoints;
  bool m_showDigits = false;
  QRect m_insertionMark;
  QTimer m_timer;
  bool m_statesPending = false;
  bool m_lastResult = false;
  int m_statePasses = 0;
  bool m_dirty = false;
  // A press on a send button that may become a move.
  QPointer<CNevoButtonDrop> m_pressed;
  QPoint m_pressPos;
  bool m_moving = false;
  Qt::KeyboardModifiers m_clickModifiers;
};
