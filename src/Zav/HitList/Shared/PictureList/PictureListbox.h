#pragma once
// CPictureListbox: the gallery presentation of a search. Instead of one row
// per hit it shows the hits' pictures as square thumbnails with a two-line
// caption, several to a row. Entries are created cheaply for every hit,
// filled when the hit's data arrive and laid out lazily: rows are evened out
// to N pictures only when they are about to be drawn, in the direction the
// user scrolls, and hits without a picture to show are dropped on the way.
// Display mode 3 shows the attachments of hit 0 alone.
#include "HitList/Shared/PictureList/ImageStripAnimation.h"
#include "HitList/Control/PageGeometry.h"
#include "HitList/Shared/PictureList/PictureListGeometry.h"
#include "HitList/Shared/PictureList/PictureListOwner.h"
#include "HitList/Shared/PictureList/PictureRowModel.h"
#include "HitList/Control/TLControlBase.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QImage>

#include "uikit/AppMessage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPainter;

class CDDRender;

class CPictureListbox : public QAbstractScrollArea,
                        public CTLControlBase,
                        public zui::CommandTarget,
                        public zui::AppMessageHandler {
  Q_OBJECT
 public:
  using CAttachment = picturelist::CAttachment;
  using CRowItem = picturelist::CRowItem;
  using CTreffer = picturelist::CTreffer;

  // The vertical scroll codes the list answers (those of a list box).
  enum ScrollCode { kLineUp, kLineDown, kPageUp, kPageDown, kThumbPosition, kThumbTrack, kTop, kBottom };

  explicit CPictureListbox(QWidget* parent = nullptr);
  ~CPictureListbox() override;

  void SetOwner(IPictureListOwner* owner);
  IPictureListOwner* GetOwnerDlg() const { return m_owner; }
  // The renderer of the pictures' drag (tests answer its questions).
  CDDRender& DragRenderer() { return *m_render; }
  // Runs a started drag's loop (tests look at the prepared renderer instead); by default the renderer's own.
  std::function<void(CDDRender&)> dragExec;

  // ----- the presentation interface; hit indexes stand for rows -----
  void Redraw() override;
  void SetTrefferCount(int count) override;
  int GetTrefferCount() override { return m_trefferCount; }
  void SetCurSel(int hitIndex, bool scroll) override;
  int GetCurSel() override { return m_curTreffer; }
  void RemoveRowStyle(int) override {}
  void OnUpdateCmdUI(zui::CmdUI& ui) override;
  int GetFocusTrefferIndex() override;
  int GetTrefferIndex(int index) override;
  int SetFocusIndex(int hitIndex) override;
  CComPtr<IZavTreffer> GetSelectedTreffer(int n, bool restart, bool fetch, int* row) override;
  int GetSelectedIndex(int n, bool restart) override;
  CComPtr<IZavTreffer> GetFocusTreffer() override;
  CComPtr<IZavTreffer> GetTreffer(int hitIndex, bool fetch) override;
  int FindTrefferIndex(IZavTreffer* hit, int mode) override;
  int GetCurAttachmentIndex() override;
  bool HasCurPictureMark() override;
  bool IsSelectionEmpty() override { return !GetFocusTreffer(); }
  bool HasSelection() override { return !IsSelectionEmpty(); }
  int GetSelectedCount() override;
  int InsertTreffer(bool atTop) override;
  // The focus picture's thumbnail at once; a PDF, text, video or HTML
  // attachment also as its file, written on a worker and put on the
  // clipboard when it has come (a failure is told with the file's name).
  bool CopyPictureToClipboard() override;
  // A copied attachment's file is being written.
  bool IsCopyingFile() const { return m_copyPending; }
  LRESULT onAppMessage(zui::AppMessage& message) override;
  // Tells the user of a file that could not be written (tests record it; a message box otherwise).
  std::function<void(const QString& text)> notify;
  QWidget* GetWnd() override { return this; }
  int GetTopIndex() override;
  void SetTopIndex(int index) override;
  void SelectAll(bool select) override;
  QStringList GetSelectedPictureFiles() override;
  // The animation runs until the worker sets the event (polled every 90 ms),
  // then notify (when given) gets kPictureListAnimationDone.
  void StartAnimation(std::shared_ptr<const std::atomic_bool> event, QWidget* notify) override;
  void StopAnimation() override;

  // ----- what the dialog calls directly -----
  void LoadTreffer(int hitIndex, IZavTreffer* hit);
  // The owner's fetch of count hits' pictures from hitIndex is done: the
  // entries waiting for theirs read them again from what is at hand.
  void PicturesArrived(int hitIndex, int count);
  // A fetch asked for these hits' pictures is not coming: asked again when drawn.
  void PicturesNotFetched(int hitIndex, int count);
  // The owner dropped its fetches (the hits changed): what is still wanted is asked again.
  void ForgetPictureRequests();
  bool RemoveTrefferAt(int hitIndex);
  void ScrollToTreffer(int hitIndex, int attachment);
  CAttachment* FocusTreffer(int index, int position);
  int GetCurPictureIndex() const;
  // hit (when asked for) receives a counted reference or null.
  bool NavigateTreffer(int mode, int step, bool select, IZavTreffer** hit, int* position);

  // ----- the vertical scroll codes and the layout -----
  void VScroll(ScrollCode code);
  int ItemCount() const { return static_cast<int>(m_rows.size()); }
  int PicturesPerRow() const { return m_perRow; }
  int CellSize() const { return m_cellSize; }
  int VisibleRowCount() const;
  int TopRow() const { return m_topRow; }
  CRowItem* Row(int r) const;
  CAttachment* FocusPicture() const { return m_focus; }
  CAttachment* HoverPicture() const { return m_hover; }
  CAttachment* OpenedPicture() const { return m_opened; }
  CTreffer* FindTreffer(int hitIndex) const;
  int TrefferMapCount() const { return static_cast<int>(m_hits.size()); }
  bool IsAnimationActive() const { return m_animation.m_bShow; }
  const CImageStripAnimation& Animation() const { return m_animation; }
  // The cell of a picture in viewport coordinates; empty when not in view.
  zui::Rect CellRect(const CAttachment* entry) const;
  // The picture at a viewport point; null on the background.
  CAttachment* PictureAt(QPoint point, int* row = nullptr) const;
  // The tooltip text of a picture: title, number, date and time, caption.
  QString BuildToolTipText(const CAttachment* entry) const;

  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& ui) override;
  // The hit of the current picture; null without one.
  IZavTreffer* FocusHit() const;

  static constexpr UINT kCmdCopyFullText = 32772;
  static constexpr UINT kCmdChain = 32780;
  static constexpr UINT kCmdProperties = 32781;
  static constexpr UINT kCmdDamExport = 32796;
  static constexpr UINT kCmdGoToStart = 33123;
  static constexpr UINT kCmdGoToEnd = 33124;
  static constexpr UINT kCmdFolder = 33292;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  friend class PictureListTestAccess;

  // ----- the model (PictureListbox.cpp) -----
  void RemoveAllRows();
  int AddTreffer(std::unique_ptr<CTreffer> treffer);
  int InsertRow(int position);
  void DeleteRow(int r);
  int PrepareRow(int r, QPainter* painter, bool screenBackground);
  bool ReflowRows(int r, int limit);
  void DropEntry(CAttachment* entry);
  CTreffer* NearestTreffer(int hitIndex) const;
  int RowOfTreffer(int hitIndex, int attachment, bool anyAttachment) const;
  bool ScrollToRow(int& row);
  bool EnsureRowVisible(int& row);
  void SyncScrollBar();
  QString CaptionOf(IZavTreffer* hit, int attachment) const;
  // Every picture in reading order until visit answers false.
  template <class F>
  void ForEachPicture(F&& visit) const {
    for (const auto& row : m_rows)
      for (int k = 0; k < row->GetCount(); ++k)
        if (CAttachment* e = row->GetAt(k); e && !visit(e)) return;
  }

  // ----- painting (PictureListPaint.cpp) -----
  void DrawCell(CAttachment* entry, QPainter* painter, const zui::Rect& cell);
  void InvalidateEntry(const CAttachment* entry);
  void PaintEmpty(QPainter& painter);
  void DrawAnimationFrame(QPainter& painter);
  // Asks the owner for the thumbnails of the row that are not at hand yet.
  void RequestWantedPictures(CRowItem* row);
  zui::Rect ItemRect(int r) const;

  // ----- input (PictureListInput.cpp) -----
  void SetFocusPicture(CAttachment* entry, bool select);
  void SelectRange(const CAttachment* from, const CAttachment* to);
  void SelectRange(int fromRow, int fromPos, int toRow, int toPos);
  void DeselectAll();
  void EnterAction();
  bool OpenWithHit(CAttachment* entry);
  bool CopyAttachmentFile(CAttachment* entry);
  void ArmDrag(QPoint press);
  // The drag's items, options and settings, gathered as it starts.
  void PrepareDrag();
  void DisarmDrag();
  void StartDrag();

  IPictureListOwner* m_owner = nullptr;
  std::map<int, std::unique_ptr<CTreffer>> m_hits; // by hit index, kept in hit order
  // Moves on whenever pictures are freed: a handler that told the owner
  // touches the picture it had in hand only while the count is the same.
  std::uint64_t m_picturesGeneration = 0;
  std::vector<std::unique_ptr<CRowItem>> m_rows;
  CAttachment* m_focus = nullptr;
  CAttachment* m_opened = nullptr;
  CAttachment* m_hover = nullptr;
  QImage m_hint;
  QImage m_playMark;
  int m_perRow = 6;
  int m_trefferCount = 0;
  int m_wheelFactor = 1;
  int m_cellSize = picturelist::kMaxCellSize;
  bool m_relayoutNeeded = true;
  int m_preparedRow = 0;
  int m_mouseRow = -1;
  int m_topRow = 0;
  bool m_forward = true;
  zui::Rect m_focusFrame;
  int m_curTreffer = -1;
  bool m_thumbTracking = false;
  bool m_filling = false;
  bool m_updateNow = false;
  bool m_painting = false;
  bool m_syncingScrollBar = false;
  // The loading animation: a strip of 48 x 48 frames over the centre.
  CImageStripAnimation m_animation;
  QBasicTimer m_animationTimer;
  QBasicTimer m_clickTimer;
  TLWheelState m_wheel;
  int m_wheelDelta = 120;
  bool m_reduceOnRelease = false;
  int m_shiftAnchorPos = -1, m_shiftAnchorRow = -1;
  // The drag of the selection: armed on a press, started outside the 10 x 10 box.
  QPoint m_mouseDown{-1, -1};
  bool m_dragArmed = false;
  CTreffer* m_dragTreffer = nullptr;
  // The drag goes through the renderer, as the hit list's does: the user's
  // format mask and picture size, the drop menu, the private formats, and
  // files written only when a target asks for the drop.
  std::unique_ptr<CDDRender> m_render;
  unsigned m_ddSettingsGeneration = 0; // of the settings the renderer holds
  // The copy's file on its way: only the answer of the latest copy counts.
  unsigned m_copyGeneration = 0;
  bool m_copyPending = false;
  QImage m_copyThumbnail;
};

