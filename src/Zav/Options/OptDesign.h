#pragma once
// The design page (with [DESIGN] OPTIONS): a grid of the program's frame,
// tab, visualisation, pane and hyperlink colours, a few yes/no switches and
// the window-title font, each row with its own editor. The grid shows the
// stored values when the page is first shown; a reset leaves it as it is.
#include "Options/OptColors.h"
#include "Options/OptionPageBase.h"
#include "uikit/Font.h"

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class COptDesign : public COptionPageBase {
  Q_OBJECT
 public:
  static constexpr UINT IDC_GRID = 1052;
  enum class Kind { Colour, Bool, Font };
  explicit COptDesign(const COptionsContext& context, COptColors::Chooser chooser = COptColors::ChooseWithDialog);

  QTreeWidget* Grid() const { return m_grid; }
  // The row of a caption, or null.
  QTreeWidgetItem* Row(const QString& caption) const;
  QWidget* Editor(const QString& caption) const;
  // The values as the grid holds them.
  COLORREF ColourOf(const QString& caption) const;

 protected:
  void InitDialog() override;
  void Load(bool) override {}
  void ToControls() override {}
  void FromControls() override {}
  bool Write() override;
  bool SaveUnloaded() override { return true; }

 private:
  struct GridRow {
    const char* caption;
    Kind kind;
    int option;
    QTreeWidgetItem* item = nullptr;
    COLORREF colour = 0;
    LOGFONT font;
  };
  void ShowColour(GridRow& row);
  COptColors::Chooser m_chooser;
  COptColors::CustomColors m_custom{};
  QTreeWidget* m_grid = nullptr;
  std::vector<GridRow> m_rows;
};
