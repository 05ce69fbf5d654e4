#pragma once
// CTLControlBase: the presentation interface of a search's hits, shared by
// the row list, the picture list and the full-screen view. The hit-list
// dialog drives the active presentation only through it. Rows are addressed
// by row index; a hit is a counted IZavTreffer reference. It also holds the
// redraw lock that batches a run of changes into one redraw.
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"
#include "uikit/Commands.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

class CTLControlBase {
 public:
  virtual ~CTLControlBase() = default;

  // The counting redraw lock: a redraw asked for meanwhile happens once, at the outermost unlock.
  void LockRedraw() { ++m_redrawLock; }
  void UnlockRedraw();
  bool IsRedrawLocked() const { return m_redrawLock > 0; }
  int RedrawLockCount() const { return m_redrawLock; }
  void SetRedrawPending() { m_redrawPending = true; }

  virtual void Redraw() {}
  virtual void SetTrefferCount(int count) = 0;
  virtual int GetTrefferCount() = 0;
  virtual void SetCurSel(int row, bool scroll) { (void)row; (void)scroll; }
  virtual void ResetCurSel(bool redraw) { (void)redraw; }
  virtual int GetCurSel() { return -1; }
  virtual void RemoveRowStyle(int bits) = 0;
  virtual void OnUpdateCmdUI(zui::CmdUI& ui) = 0;
  virtual int GetFocusTrefferIndex() { return -1; }
  virtual int GetTrefferIndex(int row) { (void)row; return -1; }
  virtual int SetFocusIndex(int row) { (void)row; return -1; }
  virtual CComPtr<IZavTreffer> GetSelectedTreffer(int n, bool restart, bool fetch, int* row) = 0;
  virtual int GetSelectedIndex(int n, bool restart) = 0;
  virtual CComPtr<IZavTreffer> GetFocusTreffer() = 0;
  virtual CComPtr<IZavTreffer> GetTreffer(int row, bool fetch) = 0;
  // mode 1: held hits first, then fetching; 2: held only; 0: fetching only.
  virtual int FindTrefferIndex(IZavTreffer* hit, int mode) = 0;
  virtual int GetCurAttachmentIndex() { return -1; }
  virtual bool HasCurPictureMark() { return false; }
  virtual bool IsSelectionEmpty() { return false; }
  virtual bool HasSelection() { return false; }
  virtual int GetSelectedCount() { return 0; }
  virtual int InsertTreffer(bool atTop) { (void)atTop; return 0; }
  // count new hits at once (one poll's arrivals); the row of the last, as InsertTreffer gives it.
  virtual int InsertTreffers(bool atTop, int count) {
    int row = -1;
    for (int i = 0; i < count; ++i) row = InsertTreffer(atTop);
    return row;
  }
  virtual bool RemoveTreffer(IZavTreffer* hit, int* row) {
    (void)hit;
    if (row) *row = -1;
    return false;
  }
  virtual int AnimateRow(int row, int mode) { (void)row; (void)mode; return 0; }
  virtual void RefreshVisibleReadState() {}
  virtual void InvalidateTrefferData() {}
  virtual bool CopyPictureToClipboard() { return true; }
  virtual int QueryFlag(int) { return 0; }
  virtual QWidget* GetWnd() = 0;
  virtual int GetTopIndex() { return 0; }
  virtual void SetTopIndex(int row) { (void)row; }
  virtual bool SetRedraw(bool on) { return std::exchange(m_redrawEnabled, on); }
  virtual void SetMultiSelect(bool on) { m_multiSelect = on; }
  virtual void SelectAll(bool select) { (void)select; }
  virtual QStringList GetSelectedPictureFiles() { return {}; }
  // The loading animation while a worker of the owner fetches: the
  // presentation shows its waiting indicator until the worker sets event,
  // then tells notify (when given and still there) with message 0xA29A.
  // Stopping forgets the window to tell.
  virtual void StartAnimation(std::shared_ptr<const std::atomic_bool> event, QWidget* notify) {
    m_animationEvent = std::move(event);
    m_animationNotify = notify;
  }
  virtual void StopAnimation() { m_animationNotify = nullptr; }

 protected:
  bool RedrawEnabled() const { return m_redrawEnabled; }
  bool MultiSelect() const { return m_multiSelect; }
  bool m_redrawPending = false;
  std::shared_ptr<const std::atomic_bool> m_animationEvent;
  QPointer<QWidget> m_animationNotify;

 private:
  int m_redrawLock = 0;
  bool m_redrawEnabled = true;
  bool m_multiSelect = true;
};
