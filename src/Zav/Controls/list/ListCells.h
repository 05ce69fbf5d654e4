#pragma once
// The typed cells of the typed-cell list: text, image, button, check box,
// HTML link and embedded dialog. A row's entry holds one cell per column;
// the list asks its cells to measure, draw, hit-test and react to the mouse,
// and cells report changes through their entry (WM_LISTCELL_CHANGED) and
// hovering (WM_LISTCELL_HOVER). Cells are shared: the last reference
// deletes the cell and the window it embeds.
#include "Controls/common/ControlTypes.h"
#include "Controls/list/CellText.h"
#include "Controls/pictures/ImageList.h"
#include "uikit/Dc.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class CZavListControl;
class CZavListEntry;
class CHTMLStatic;

// The drawing context handed to rows and cells.
struct ListDrawContext {
  CZavListControl* list = nullptr;
  zui::Rect rect;
  zui::Dc* dc = nullptr;
};

enum class ListCellKind { Text, Image, Button, Check, Html, Dialog };

class CZavListEntryItem {
 public:
  CZavListEntryItem(UINT cellId, const QString& text, COLORREF background = CLR_NONE, COLORREF hoverBackground = CLR_NONE);
  virtual ~CZavListEntryItem();
  CZavListEntryItem(const CZavListEntryItem&) = delete;
  CZavListEntryItem& operator=(const CZavListEntryItem&) = delete;

  virtual ListCellKind Kind() const { return ListCellKind::Text; }
  virtual int MeasureHeight(const ListDrawContext& context, bool measure);
  // Returns the width of the content.
  virtual int Draw(const ListDrawContext& context);
  virtual int MeasureWidth(zui::Dc& dc);
  virtual void DrawContent(const ListDrawContext& context);
  virtual bool OnLButtonDown(bool& keepCurrentRow);
  virtual bool OnLButtonUp(CZavListControl* list);
  virtual bool OnLButtonDblClk();
  virtual void SetMargins(int left, int top, int right, int bottom);
  virtual CZavListEntryItem* HitTest(zui::Point point, zui::Rect& rect);
  virtual void OnMouseEnter(UINT flags, zui::Point point);
  virtual void OnMouseLeave();
  virtual bool AdjustTipRect(zui::Dc& dc, zui::Rect& rect);
  virtual QString GetText() const { return m_text; }
  virtual bool IsEmpty() const { return m_text.isEmpty(); }
  virtual bool IsVisible() const { return m_visible; }
  virtual bool SizeTipToText() const { return true; }
  virtual void SetText(const QString& text) {
    m_text = text;
    m_textCache.width = -1;
  }
  virtual bool SetRect(const zui::Rect& rect);
  virtual bool GetRect(zui::Rect& rect) const;
  virtual void SetColors(COLORREF background, COLORREF hoverBackground);
  virtual void SetHovered(bool hovered);
  // The value the list sorts this cell's column by (the text unless set).
  virtual QVariant SortKey() const { return m_sortKey.isValid() ? m_sortKey : QVariant(m_text); }
  void SetSortKey(const QVariant& key) { m_sortKey = key; }

  zui::Rect GetMargins() const { return m_margins; }
  UINT GetCellId() const { return m_cellId; }
  bool IsCut() const { return m_cut; }
  bool IsHovered() const { return m_hovered; }
  void SetVisible(bool visible) { m_visible = visible; }
  COLORREF GetBackground() const { return m_background; }
  COLORREF GetHoverBackground() const { return m_hoverBackground; }
  CZavListEntry* GetOwnerEntry() const { return m_owner; }
  void SetOwnerEntry(CZavListEntry* entry) { m_owner = entry; }
  // The list window the cell is shown in, or null before it is stored.
  CZavListControl* GetList() const;

 protected:
  // Repaints the cell's rectangle in the list (without erasing).
  void InvalidateInList();
  void SendHover(bool entered);

  CZavListEntry* m_owner = nullptr;
  bool m_visible = true;
  zui::Rect m_rect;
  zui::Rect m_margins{2, 1, 2, 1};
  QString m_text;
  bool m_cut = true;
  UINT m_cellId;
  COLORREF m_background;
  COLORREF m_hoverBackground;
  bool m_hovered = false;
  QVariant m_sortKey;
  celltext::Cache m_textCache;
};

using CellRef = std::shared_ptr<CZavListEntryItem>;

// Alignment flags of image cells.
constexpr UINT kImageCenter = 1;
constexpr UINT kImageRight = 2;
constexpr UINT kImageVCenter = 4;
constexpr UINT kImageBottom = 8;

// Text with one image of an image list over it, chosen by the state.
class CZavListEntryItemImage : public CZavListEntryItem {
 public:
  CZavListEntryItemImage(UINT cellId, std::shared_ptr<const CImageList> images, UINT alignment);
  ListCellKind Kind() const override { return ListCellKind::Image; }
  int MeasureHeight(const ListDrawContext& context, bool measure) override;
  int Draw(const ListDrawContext& context) override;
  CZavListEntryItem* HitTest(zui::Point point, zui::Rect& rect) override;
  bool AdjustTipRect(zui::Dc& dc, zui::Rect& rect) override;
  bool IsEmpty() const override { return false; }
  QVariant SortKey() const override { return m_sortKey.isValid() ? m_sortKey : QVariant(m_state); }

  bool SetState(int state);
  int GetState() const { return m_state; }
  void SetImageList(std::shared_ptr<const CImageList> images);
  zui::Rect PlaceImage(const zui::Rect& area);
  zui::Rect GetImageRect() const { return m_imageRect; }
  UINT GetAlignment() const { return m_alignment; }

  bool m_notify = false; // report every state change to the owner

 protected:
  virtual bool IsDisabledState() const { return m_state == 3; }

  int m_state = 0;
  UINT m_alignment;
  std::shared_ptr<const CImageList> m_images;
  zui::Rect m_imageRect;
};

// Button states: 0 normal, 1 hot, 2 pushed, 3 disabled.
class CZavListEntryItemButton : public CZavListEntryItemImage {
 public:
  using CZavListEntryItemImage::CZavListEntryItemImage;
  ListCellKind Kind() const override { return ListCellKind::Button; }
  bool OnLButtonDown(bool& keepCurrentRow) override;
  bool OnLButtonUp(CZavListControl* list) override;
  bool OnLButtonDblClk() override { return IsVisible(); }
  void OnMouseEnter(UINT flags, zui::Point point) override;
  void OnMouseLeave() override;
  bool GetRect(zui::Rect& rect) const override;

  virtual bool SetNormal() { return SetState(0); }
  virtual bool SetHot() { return SetState(1); }
  virtual bool SetPushed() { return SetState(2); }
  virtual bool SetDisabled() { return SetState(3); }
};

// A check box: states 0-3 unmarked and 4-7 marked (normal, hot, pushed, disabled).
class CZavListEntryItemCheck : public CZavListEntryItemButton {
 public:
  CZavListEntryItemCheck(UINT cellId, std::shared_ptr<const CImageList> images, UINT alignment, bool marked);
  ListCellKind Kind() const override { return ListCellKind::Check; }
  bool OnLButtonDown(bool& keepCurrentRow) override;
  bool OnLButtonUp(CZavListControl* list) override;
  bool SetNormal() override { return SetState(Base() + 0); }
  bool SetHot() override { return SetState(Base() + 1); }
  bool SetPushed() override { return SetState(Base() + 2); }
  bool SetDisabled() override { return SetState(Base() + 3); }
  bool IsMarked() const { return m_state >= 4; }
  void SetMarked(bool marked) { SetState((marked ? 4 : 0) + m_state % 4); }

 protected:
  bool IsDisabledState() const override { return m_state == 3 || m_state == 7; }

 private:
  int Base() const { return m_state >= 4 ? 4 : 0; }
};

// A window a cell shows in its rectangle: a child of the list's viewport,
// known to the list (which hides it while its row is out of view) and
// destroyed with the cell.
class CellWindow {
 public:
  CellWindow() = default;
  CellWindow(CZavListEntryItem* cell, CZavListControl* list, std::unique_ptr<QWidget> window);
  ~CellWindow();
  CellWindow(const CellWindow&) = delete;
  CellWindow& operator=(const CellWindow&) = delete;
  QWidget* get() const { return m_window.data(); }
  CZavListControl* list() const;
  // Moves the window to rect when it is elsewhere and tells the list it was drawn.
  void Place(const zui::Rect& rect);

 private:
  CZavListEntryItem* m_cell = nullptr;
  QPointer<QWidget> m_window;
  QPointer<CZavListControl> m_list;
};

// An HTML label that shows the text as one link; a click reports the cell.
class CZavListEntryItemHTML : public CZavListEntryItem {
 public:
  CZavListEntryItemHTML(UINT cellId, CZavListControl* list, const QString& text, const QString& tooltip);
  ListCellKind Kind() const override { return ListCellKind::Html; }
  void DrawContent(const ListDrawContext& context) override;
  void SetColors(COLORREF background, COLORREF hoverBackground) override;
  void SetHovered(bool hovered) override;
  void SetHtml(const QString& html);
  void SetToolTip(const QString& text);

  // The number the label's link carries; the list finds the cell by it.
  long long GetLinkNumber() const { return m_linkNumber; }
  CHTMLStatic* GetLabel() const;

 private:
  long long m_linkNumber;
  CellWindow m_label;
};

// A child window embedded in the row (the alarm-settings and check-and-text
// dialogs derive from it). The window reports its changes by sending
// WM_LISTCELL_CHANGED with the cell to the list; the cell measures by the
// window's size and moves the window into its rectangle.
class CZavListEntryItemDialog : public CZavListEntryItem {
 public:
  CZavListEntryItemDialog(UINT cellId, CZavListControl* list, std::unique_ptr<QWidget> dialog);
  ListCellKind Kind() const override { return ListCellKind::Dialog; }
  int MeasureHeight(const ListDrawContext& context, bool measure) override;
  int MeasureWidth(zui::Dc& dc) override;
  int Draw(const ListDrawContext& context) override;
  QWidget* GetDialog() const { return m_dialog.get(); }

 private:
  zui::Size m_size;
  CellWindow m_dialog;
};
