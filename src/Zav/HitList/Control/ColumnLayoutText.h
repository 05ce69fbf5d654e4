#pragma once
// The stored column layout of a hit list. A column list names the columns a
// list offers as "key;minimum;width;" triples (a width above 4047 marks the
// column that takes the rest of the row); a layout names the visible columns
// in display order as "key;width;" pairs (a negative width marks that
// stretching column when written). Reading and writing are pure and work on
// the columns' descriptions, which the header then applies.
#include <QString>

#include <vector>

struct TLColumnSpec {
  QString key;
  bool visible = true;
  bool shrinkable = true;
  bool stretch = false;
  int minWidth = 20;
  int width = 20;
  int initialWidth = 20;
  int icon = -1; // index into the header's column icons, -1: the caption shows
};

struct TLColumnLayout {
  std::vector<TLColumnSpec> columns; // in the order they were added (the column number)
  std::vector<int> order;            // display position -> column number
};

// The icon of a column key ("Status" 0 … "Video" 7), -1 for the others.
int ColumnIconOfKey(const QString& key);
// The columns of a column list: width 20, shrinkable, visible, the icon of the key.
TLColumnLayout ParseColumnList(const QString& columnList);
// Shows the columns of a layout in its order and widths (each at least its
// minimum) and hides the rest; the stretching title is added when the layout
// lacks it ("Termin-Text" for the appointment list). An empty layout leaves
// every column visible.
void ApplyLayoutText(TLColumnLayout& layout, const QString& layoutText, bool appointmentList);
// "key;width;" for the visible columns in display order, the stretching one negative.
QString WriteLayoutText(const TLColumnLayout& layout);
