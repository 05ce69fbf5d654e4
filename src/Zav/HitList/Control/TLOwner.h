#pragma once
// What the hit list's presentations, rows and cells ask of the dialog that
// owns them (CZavTrefferListeDlg): its paint manager and options, the hits
// of its search by hit index (translated into the search's own order) and
// the notifications it turns into messages to its pane.
#include "platform/com/Com.h"

#include <QImage>
#include <QPoint>
#include <QString>

struct IZavTreffer;
class CTLPaintManager;
class CTLTip;
class CTLTrefferItem;
class QWidget;

class ITLOwner {
 public:
  virtual ~ITLOwner() = default;

  virtual CTLPaintManager& GetPaintManager() = 0;
  // Options of commands 33154 (highlight new hits) and 33153 (read ticks).
  virtual bool GetHighlightNewHits() const = 0;
  virtual bool GetShowReadTicks() const = 0;
  // 8: the monitoring terminal (task colours), 6: the monitoring storage.
  virtual int GetRechercheType() = 0;
  // 7: the appointment list.
  virtual int GetDisplayMode() const = 0;
  virtual bool IsCellTipAllowed(const QString& key) const = 0;
  virtual bool IsLinkedTipAllowed(const QString& key) const = 0;

  // The hit of a hit index when the search holds it loaded; never waits.
  virtual CComPtr<IZavTreffer> GetTrefferFromSearch(int hitIndex) = 0;
  // The need-data request: the pane loads the hit and hands it back through
  // the dialog's SetItem, at once or when its block has arrived.
  virtual void NotifyTrefferSelected(int hitIndex) = 0;
  // Shows a hit (Enter, double-click, a step).
  virtual void NotifyTrefferAction(int hitIndex, int version, int show) = 0;
  // A selection by click or key with activation: true when the pane shows the hit.
  virtual bool ConfirmActivation(int hitIndex) = 0;
  virtual void NotifyDoubleClick() = 0;
  virtual void NotifySelectionChanged(int a, int b, int c) = 0;
  virtual void OnCurrentTrefferRemoved(int flag) = 0;
  virtual void OnListFocus() = 0;
  virtual void OnEscape() = 0;
  // Before and after each left button-down; non-zero before ends the handling.
  virtual int OnRowClick(int row, int keys, QPoint screen) = 0;
  // Shows the rows' context menu at the screen point; false when there is none.
  virtual bool ShowContextMenu(QPoint screen) = 0;
  virtual void ShowTrefferProperties(int hitIndex) = 0;
  // The chain of the hit (command 32780), as a new step of the tab.
  virtual void StartChainSearch(int hitIndex) = 0;
  virtual void ShowEditionsMenu(int hitIndex, QPoint screen) = 0;
  virtual void OpenAttachment(int hitIndex, int attachment, int flag) = 0;
  virtual void PrepareTip(CTLTip& tip, CTLTrefferItem* item) = 0;
  // Column sorting and header changes (0xA008 to the pane).
  virtual bool IsColumnSortable(const QString& key) = 0;
  virtual int ColumnSort(const QString& key, int direction) = 0;
  virtual void NotifyHeaderChange(int flag) = 0;
  // Ctrl+wheel: the list fonts one step larger or smaller.
  virtual void ZoomListFont(bool up, bool withHeader) = 0;
  // The mouse left the pressed row with the button held: the selected hits
  // are dragged out of the list (hitIndex: the row pressed).
  virtual void StartTrefferDrag(QWidget* /*source*/, int /*hitIndex*/) {}
  // The picture of a row's "Bild" cell as the row binds its hit; none by default.
  virtual QImage GetRowPicture(int hitIndex) {
    (void)hitIndex;
    return {};
  }
};
