#pragma once
// CTLPaintManager: what every row of a hit list shares — the image lists of
// the cells, the fourteen colour slots and the six text formatters (column
// cell, column title, cell, title, preview and the rich-text one no cell
// uses) — and the painting of a row's background with the choice of its
// colours. The program holds two for its lists; Init loads them on first use.
// A manager of the monitoring station's lists takes the station's own fonts.
#include "Controls/pictures/ImageList.h"
#include "HitList/Control/TLColors.h"
#include "Output/MarkupPainter.h"
#include "uikit/Geometry.h"

#include <array>
#include <map>
#include <vector>

class CTLTreffer;
class QPainter;

enum TLFormatterRole : int {
  kFormatterColumnCell = 0,
  kFormatterColumnTitle = 1,
  kFormatterCell = 2,
  kFormatterTitle = 3,
  kFormatterPreview = 4,
  kFormatterRichText = 5,
  kFormatterCount = 6,
};

// The fonts a zoom of a list changes (Ctrl+wheel): its column layout's two
// fonts (withHeader) or its block layout's title and cell fonts. A list of
// the station's own (stationFonts) zooms the station's fonts only: its column
// fonts are the station's counterparts (9 and 10), and its block fonts, which
// are the program's, are left as they are.
std::vector<int> ListZoomFontIds(bool withHeader, bool stationFonts);

// The font option of each formatter: the list-info and list-title fonts of
// the column layout, the header, title and preview fonts of the block layout.
int FormatterFontId(TLFormatterRole role);

class CTLPaintManager {
 public:
  explicit CTLPaintManager(bool stationFonts = false);
  virtual ~CTLPaintManager() = default;
  CTLPaintManager(const CTLPaintManager&) = delete;
  CTLPaintManager& operator=(const CTLPaintManager&) = delete;

  // Loads the image lists, sets the fonts and the colour defaults (once).
  virtual void Init(int context);
  bool IsInitialized() const { return m_initialized; }
  void ResetColors() { m_colors.ResetDefaults(); }
  // The formatters' fonts from the display fonts of the settings, or from
  // the station's font options for a manager of the station's lists.
  void ApplyFonts();
  bool UsesStationFonts() const { return m_stationFonts; }

  // The image list of a bitmap resource; an empty list for an unknown id.
  const CImageList& ImageList(UINT bitmapId) const;
  CTLColorSlots& Colors() { return m_colors; }
  const CTLColorSlots& Colors() const { return m_colors; }
  CMarkupPainter& Formatter(TLFormatterRole role) { return m_formatters[role]; }

  // Paints the row's background and sets the formatters' colours for its
  // cells; the background colour (255 without a painter).
  COLORREF PaintRow(QPainter* painter, const zui::Rect& rect, bool evenHitIndex, bool listFocus, bool previewArea,
                    bool selected, const CTLTreffer* entry, bool current, bool searchAnchor, int percent,
                    bool taskMode);
  // Two nested one-pixel frames in the current-row colour.
  void DrawCurrentFrame(QPainter& painter, const zui::Rect& rect) const;
  // The text colour of a row that is not selected follows its priority.
  virtual void GetTextColor(const CTLTreffer* entry, bool selected, COLORREF& color, bool taskMode) const;

 protected:
  void LoadImageList(UINT bitmapId);

 private:
  bool m_initialized = false;
  bool m_stationFonts = false;
  std::map<UINT, CImageList> m_imageLists;
  CTLColorSlots m_colors;
  std::array<CMarkupPainter, kFormatterCount> m_formatters;
};

// The monitoring lists' paint manager: also the note and category images.
class CNevoTLPaintManager : public CTLPaintManager {
 public:
  using CTLPaintManager::CTLPaintManager;
  void Init(int context) override;
  // In the task list (task mode) the monitoring rules colour the row, selected or not.
  void GetTextColor(const CTLTreffer* entry, bool selected, COLORREF& color, bool taskMode) const override;
};

// The program's two paint managers of its lists (index 0 and 1).
CTLPaintManager& TLPaintManager(int index);
// The one of the program's inbox lists: the monitoring rules with the program's fonts.
CTLPaintManager& NevoTLPaintManager();
// The one of the monitoring station's own lists: the monitoring rules with the station's fonts.
CTLPaintManager& StationTLPaintManager();
