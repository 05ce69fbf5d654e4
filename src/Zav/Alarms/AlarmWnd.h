#pragma once
// CAlarmWnd: the window that lists newly arrived alarm hits when a manager
// shows alarms in a window (mode 0, and the tray modes where the desktop
// has no notification area). It hosts a hit list of the watched search from
// a moving first index on: row i is the hit first + i. Its caption names
// the alarm of the current row; "Anzeigen" shows the chosen hit in the
// program, closing hides the window and moves the first index past the rows
// shown, so alarms listed once are not listed again.
#include "FrameManager/ListDialog.h"
#include "FrameManager/TrefferListeHost.h"
#include "uikit/AppMessage.h"

#include <QDialog>

#include <functional>
#include <memory>

class CZavTrefferListeDlg;
class QLabel;
class QPushButton;

class CAlarmWnd : public QDialog, public ITrefferListeHost, public zui::AppMessageHandler {
 public:
  explicit CAlarmWnd(QWidget* parent = nullptr);
  ~CAlarmWnd() override;

  // Shows the window with one row more for the newest hit, named after the alarm.
  void AddAlarm(const QString& name);
  void SetFirstTrefferIndex(int index) { m_nFirstTreffer = index; }
  int FirstTrefferIndex() const { return m_nFirstTreffer; }
  int RowCount() const { return static_cast<int>(m_aAlarmNames.size()); }
  QString Caption() const;
  void CloseWindow();
  void ShowSelected();
  // Hides the window unless it is minimised.
  void HideUnlessMinimised();
  // The list as the hit-list area's dialog class, for code that knows it.
  template <class Dialog = CZavTrefferListeDlg>
  Dialog& List() {
    return dynamic_cast<Dialog&>(m_dlgTrefferListe->Widget());
  }
  // The user's list options, again after they changed.
  bool ApplyListOptions();
  // The link to the template administration shows only where it can open.
  void SetEditTemplatesOffered(bool offered);

  // What the window asks of its manager: the search's count and hits, the program's hit.
  std::function<int()> trefferCount;
  std::function<CComPtr<IZavTreffer>(int index)> treffer;
  std::function<void(int index)> showTreffer;
  std::function<void()> editTemplates;

  // ----- ITrefferListeHost -----
  int HostRechercheTyp() override { return 4; }
  int HostTrefferCount() override { return RowCount(); }
  CComPtr<IZavTreffer> HostLoadedTreffer(int row) override;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateCaption();
  // The first index moves past the rows shown, and never beyond the search.
  void AdvanceFirst();

  std::unique_ptr<IListDialog> m_dlgTrefferListe; // null while no maker is installed
  QLabel* m_caption = nullptr;       // child
  QWidget* m_listFrame = nullptr;    // child: where the list goes
  QPushButton* m_display = nullptr;  // child
  QPushButton* m_close = nullptr;    // child
  QLabel* m_manage = nullptr;        // child
  QString m_strCaptionFormat;
  std::vector<QString> m_aAlarmNames;
  int m_nFirstTreffer = 0;
};
