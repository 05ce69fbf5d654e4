#pragma once
// Cells that hold cells: CTLTrefferItemContainer lays its children out in a
// grid of equal columns that wraps into more rows when the columns would get
// narrower than its minimum; a child spans the following columns of its row
// while they stay empty. CTLTrefferItemTitle draws the hit's title below the
// grid of its children (the block layout's header fields), with at most the
// list's title lines; CTLTrefferItemTitleOld is the column layout's title.
#include "HitList/Control/TLTrefferItem.h"

#include <vector>

class CTLTrefferItemContainer : public CTLTrefferItem {
 public:
  CTLTrefferItemContainer(QString name, ITLOwner* owner);

  bool AddChild(TLItemPtr child);
  void RemoveAllChildren();
  bool SetColumnRange(int minimum, int maximum);
  const std::vector<TLItemPtr>& Children() const { return m_children; }
  const std::vector<TLItemPtr>* ChildItems() const override { return &m_children; }
  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }
  // Where child i is drawn within the container's rectangle; false for an empty child.
  bool ChildRect(int index, const zui::Rect& container, zui::Rect& out) const;

  int GetHeight(TLDrawContext& context, bool remeasure) override;
  int Draw(TLDrawContext& context) override;
  CTLTrefferItem* HitTest(zui::Point point, zui::Rect& rect) override;

 protected:
  // Lays the grid out for the context's width and measures every child.
  int MeasureGrid(TLDrawContext& context);
  int GridHeight() const;
  void DrawChildren(TLDrawContext& context, const zui::Rect& container);
  CTLTrefferItem* HitChildren(zui::Point point, zui::Rect& rect);

  std::vector<TLItemPtr> m_children;
  std::vector<int> m_rowHeights;
  int m_columns = 0;
  int m_rows = 0;
  int m_minColumns = 0;
  int m_maxColumns = 0;
  int m_minColumnWidth = 23;
};

class CTLTrefferItemTitle : public CTLTrefferItemContainer {
 public:
  CTLTrefferItemTitle(QString name, ITLOwner* owner);

  CMarkupPainter& GetFormatter() const override;
  int GetHeight(TLDrawContext& context, bool remeasure) override;
  int Draw(TLDrawContext& context) override;
  void DrawText(TLDrawContext& context) override;
  CTLTrefferItem* HitTest(zui::Point point, zui::Rect& rect) override;
  void AddTextOffset(zui::Point& position) const override;
  bool IsSingleLineTip() const override { return false; }

 protected:
  int TitleLines() const;
};

class CTLTrefferItemTitleOld : public CTLTrefferItemTitle {
 public:
  using CTLTrefferItemTitle::CTLTrefferItemTitle;
  CMarkupPainter& GetFormatter() const override;
};

// Whether a cell is one of the title cells.
bool IsTitleItem(const CTLTrefferItem* item);
