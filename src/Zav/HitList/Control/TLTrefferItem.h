#pragma once
// CTLTrefferItem: the base of every cell of a hit row. A cell has a name, a
// formatted text and tip text (the message markup parsed away), a rectangle
// and margins, and the operations through which its row measures, draws and
// hit-tests it, the list passes mouse events and chooses its tooltip, and the
// hit entry fills it. Texts are drawn by one of the paint manager's
// formatters. CTLTrefferItemOld is the plain text cell of the column layout.
#include "HitList/Control/TLPaintManager.h"
#include "Output/TripString.h"
#include "uikit/Geometry.h"

#include <QString>

#include <memory>
#include <vector>

class CTLControl;
class CTLTreffer;
class ITLOwner;
class QPainter;
class QPaintDevice;

// Where a row measures or draws one cell.
struct TLDrawContext {
  CTLControl* list = nullptr;
  zui::Rect rect;
  QPainter* painter = nullptr;          // null while only measuring
  const QPaintDevice* device = nullptr; // the device measured on
  int percent = 100;                    // the row's opacity during its animation
  COLORREF background = 0xFFFFFF;       // the row's background as its painter last filled it
};

class CTLTrefferItem {
 public:
  CTLTrefferItem(QString name, ITLOwner* owner, const QString& text = {});
  virtual ~CTLTrefferItem();
  CTLTrefferItem(const CTLTrefferItem&) = delete;
  CTLTrefferItem& operator=(const CTLTrefferItem&) = delete;

  // The cells a container holds; null for a plain cell (asked for every cell looked up).
  virtual const std::vector<std::shared_ptr<CTLTrefferItem>>* ChildItems() const { return nullptr; }

  virtual CMarkupPainter& GetFormatter() const;
  virtual int GetHeight(TLDrawContext& context, bool remeasure);
  virtual int Draw(TLDrawContext& context);
  virtual int GetOptimalWidth(const QPaintDevice* device);
  virtual void DrawText(TLDrawContext& context);
  // Whether the cell takes the button-down; keepSelection: the row's selection stays.
  virtual bool OnLButtonDown(bool& keepSelection);
  virtual bool OnLButtonUp(CTLControl* list);
  virtual bool TakesDoubleClick() const { return false; }
  virtual CTLTrefferItem* HitTest(zui::Point point, zui::Rect& rect);
  virtual void OnMouseMove(int keys, zui::Point point);
  virtual void OnMouseLeave();
  virtual void AddTextOffset(zui::Point& position) const;
  // True: the tip covers the cell's rectangle; false: it goes below the mouse.
  virtual bool PlaceTip(zui::Rect& rect);
  virtual QString GetText() const;
  virtual bool HasTip() const;
  virtual bool HasLinkedTip() const;
  virtual QString GetTipText() const;
  virtual void OnShowTip() {}
  virtual bool IsDetached() const { return false; }
  virtual bool IsEmpty() const;
  virtual bool IsVisible() const { return m_visible; }
  virtual bool IsSingleLineTip() const { return true; }
  virtual void SetText(const QString& text);
  virtual void SetTipText(const QString& text);
  virtual bool SetRect(const zui::Rect& rect);
  virtual bool GetRect(zui::Rect& rect) const;

  void SetOwnerEntry(CTLTreffer* entry) { m_ownerEntry = entry; }
  CTLTreffer* GetOwnerEntry() const { return m_ownerEntry; }
  ITLOwner* GetOwner() const { return m_owner; }
  const zui::Rect& GetMargins() const { return m_margins; }
  const QString& GetName() const { return m_name; }
  const CTripString& GetFormattedText() const { return m_text; }
  const CTripString& GetFormattedTipText() const { return m_tipText; }
  bool IsTruncated() const { return m_truncated; }
  void SetLinkedItem(CTLTrefferItem* item) { m_linked = item; }
  CTLTrefferItem* GetLinkedItem() const { return m_linked; }
  void SetVisible(bool visible) { m_visible = visible; }
  int m_index = -1; // the attachment a button opens, the count of an attachment icon

 protected:
  CTLPaintManager& PaintManager() const;
  const zui::Rect& StoredRect() const { return m_rect; }
  // The key under which the owner entry stores this cell ("" inside a container).
  QString OwnKey() const;

  ITLOwner* m_owner;
  CTLTreffer* m_ownerEntry = nullptr;
  zui::Rect m_rect;
  zui::Rect m_margins{2, 0, 2, 1};
  CTripString m_text;
  CMarkupLayoutCache m_layout; // of m_text as last drawn or measured
  CTripString m_tipText;
  bool m_truncated = true;
  bool m_visible = true;

 private:
  QString m_name;
  CTLTrefferItem* m_linked = nullptr;
};

using TLItemPtr = std::shared_ptr<CTLTrefferItem>;

// The plain text cell of the column layout (the column cell formatter).
class CTLTrefferItemOld : public CTLTrefferItem {
 public:
  using CTLTrefferItem::CTLTrefferItem;
  CMarkupPainter& GetFormatter() const override;
};

// A text as the cells take it: markup parsed, tabs as blanks, trimmed.
CTripString ParseCellText(const QString& text);
QString PlainCellText(const CTripString& text);
