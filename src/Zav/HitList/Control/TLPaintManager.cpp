/*
 * Keeps the images, fonts and colours that the rows of a hit list share, and colours a row before
 * its cells are drawn. Four managers sit in one static array; an accessor registers their release,
 * creates its manager on first use and calls Init, which returns at once on later calls. PaintRow
 * picks the row's colours, loads them into the shared formatters and fills the background. Cells
 * drawn afterwards rely on those formatter colours, so a row's cells must be drawn before PaintRow
 * runs for another row.
 */
#include "HitList/Control/TLPaintManager.h"

#include "FrameSupport/DisplayFonts.h"
#include "HitList/Control/HitListBitmaps.h"
#include "HitList/Control/HitListSettings.h"
#include "app/drawing/DrawingHelpers.h"
#include "HitList/Control/TLTreffer.h"
#include "uikit/Color.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

constexpr UINT kImageLists[] = {272, 256, 257, 258, 259, 260, 268, 264, 261, 1842, 262, 263, 248, 238, 703, 702, 1718};

} // namespace

// For a station list, an id that MapNevoFontId returns unchanged has no station counterpart and is
// dropped. The result can therefore be empty, which means there is nothing to zoom.
std::vector<int> ListZoomFontIds(bool withHeader, bool stationFonts) {
  const std::vector<int> program = withHeader ? std::vector<int>{7, 6} : std::vector<int>{3, 5};
  if (!stationFonts) return program;
  std::vector<int> station;
  for (int id : program)
    if (MapNevoFontId(id) != id) station.push_back(MapNevoFontId(id));
  return station;
}

// The table is indexed by the role's number, so a change to the order of TLFormatterRole must be
// made here too. The column title (role 1) gets font 7 and the preview (role 4) font 4.
int FormatterFontId(TLFormatterRole role) {
  static constexpr int kIds[kFormatterCount] = {6, 7, 5, 3, 4, 1};
  return kIds[role];
}

CTLPaintManager::CTLPaintManager(bool stationFonts) : m_stationFonts(stationFonts) {}

// Because repeated calls return early, colours changed through Colors() are not reset when an
// accessor is called again.
void CTLPaintManager::Init(int) {
  if (m_initialized) return;
  m_initialized = true;
  for (UINT id : kImageLists) LoadImageList(id);
  ApplyFonts();
  m_colors.ResetDefaults();
}

// An id without bitmap information is skipped silently; ImageList then answers with its empty
// list.
void CTLPaintManager::LoadImageList(UINT bitmapId) {
  const TLBitmapInfo* info = HitListBitmapInfo(bitmapId);
  if (!info || m_imageLists.count(bitmapId)) return;
  CImageList list(info->width, info->height);
  list.Add(HitListBitmap(bitmapId), RGB(255, 0, 255));
  m_imageLists.emplace(bitmapId, std::move(list));
}

void CNevoTLPaintManager::Init(int context) {
  if (IsInitialized()) return;
  LoadImageList(1672);
  LoadImageList(1689);
  CTLPaintManager::Init(context);
}

// Where the monitoring rules give no colour, the colour passed in stays as it is: task mode does
// not fall back to the priority colour.
void CNevoTLPaintManager::GetTextColor(const CTLTreffer* entry, bool selected, COLORREF& color, bool taskMode) const {
  if (!taskMode || !entry) {
    CTLPaintManager::GetTextColor(entry, selected, color, taskMode);
    return;
  }
  IHitListSettings& settings = HitListSettings();
  if (const auto chosen = NevoRowTextColor(settings.GetNevoColors(), entry->GetTyp(), entry->CategoryName(),
                                           settings.IsKiv(), entry->GetPriority()))
    color = *chosen;
}

// Replaces fonts only. Rows measured with the earlier fonts keep their heights until they are
// measured again.
void CTLPaintManager::ApplyFonts() {
  for (int role = 0; role < kFormatterCount; ++role) {
    const LOGFONT font = GetDisplayFont(FormatterFontId(static_cast<TLFormatterRole>(role)), false, m_stationFonts);
    m_formatters[role].SetFont(zui::toQFont(font));
  }
}

const CImageList& CTLPaintManager::ImageList(UINT bitmapId) const {
  static const CImageList kEmpty;
  const auto it = m_imageLists.find(bitmapId);
  return it == m_imageLists.end() ? kEmpty : it->second;
}

COLORREF CTLPaintManager::PaintRow(QPainter* painter, const zui::Rect& rect, bool evenHitIndex, bool listFocus,
                                   bool previewArea, bool selected, const CTLTreffer* entry, bool current,
                                   bool searchAnchor, int percent, bool taskMode) {
  if (!painter) return 255;
  const TLRowColors chosen =
      ChooseRowColors(m_colors, {evenHitIndex, listFocus, previewArea, selected, current, searchAnchor});
  // The cell and preview formatters take the row's plain text colour, before priority and percent
  // change it for the column and title formatters below.
  m_formatters[kFormatterCell].SetColors(chosen.text, chosen.background);
  m_formatters[kFormatterPreview].SetColors(chosen.text, chosen.background);
  COLORREF text = chosen.text;
  GetTextColor(entry, selected, text, taskMode);
  if (percent < 100) BlendColor(chosen.background, text, percent);
  for (TLFormatterRole role : {kFormatterColumnCell, kFormatterColumnTitle, kFormatterTitle})
    m_formatters[role].SetColors(text, chosen.background);
  const COLORREF highlightText =
      chosen.highlightText == kNoColor ? zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT) : chosen.highlightText;
  const COLORREF highlightBack =
      chosen.highlightBack == kNoColor ? zui::GetSysColor(zui::COLOR_HIGHLIGHT) : chosen.highlightBack;
  // The loop ends before the rich-text role, so that formatter gets neither row colours nor
  // highlight colours here.
  for (int role = 0; role < kFormatterRichText; ++role)
    m_formatters[role].SetHighlight(highlightText, highlightBack, zui::GetSysColor(zui::COLOR_BTNTEXT),
                                    zui::GetSysColor(zui::COLOR_BTNFACE));
  painter->fillRect(rect.toQRect(), zui::toQColor(chosen.background));
  return chosen.background;
}

void CTLPaintManager::DrawCurrentFrame(QPainter& painter, const zui::Rect& rect) const {
  painter.save();
  painter.setPen(zui::toQColor(m_colors.Get(kSlotCurrentFrame)));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen makes drawRect cover one pixel more than the size given. For a 100 x 20 row at
  // 0,0 the outer frame covers x 0 to 99 and the inner one x 1 to 98.
  painter.drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
  painter.drawRect(rect.left + 1, rect.top + 1, rect.Width() - 3, rect.Height() - 3);
  painter.restore();
}

void CTLPaintManager::GetTextColor(const CTLTreffer* entry, bool selected, COLORREF& color, bool) const {
  if (selected || !entry) return;
  color = PriorityTextColor(m_colors, entry->GetPriority());
}

namespace {

// Created on first use; they go with the application object, before the fonts they hold would outlive it.
// Index 2 is the inbox lists' one, 3 the station lists' one.
std::array<std::unique_ptr<CTLPaintManager>, 4>& Managers() {
  static std::array<std::unique_ptr<CTLPaintManager>, 4> managers;
  return managers;
}

// Runs as the application object is destroyed. References obtained earlier from the accessors are
// dangling after this.
void ReleaseManagers() {
  for (auto& manager : Managers()) manager.reset();
}

// Once for each application object: after a release all are empty again.
void RegisterRelease() {
  // Must run before the caller fills its slot: with one manager already present the routine would
  // not be registered.
  const auto& managers = Managers();
  if (std::none_of(managers.begin(), managers.end(), [](const auto& manager) { return manager != nullptr; }))
    qAddPostRoutine(ReleaseManagers);
}

} // namespace

CTLPaintManager& NevoTLPaintManager() {
  RegisterRelease();
  std::unique_ptr<CTLPaintManager>& manager = Managers()[2];
  if (!manager) manager = std::make_unique<CNevoTLPaintManager>();
  manager->Init(0);
  return *manager;
}

CTLPaintManager& StationTLPaintManager() {
  RegisterRelease();
  std::unique_ptr<CTLPaintManager>& manager = Managers()[3];
  if (!manager) manager = std::make_unique<CNevoTLPaintManager>(true);
  manager->Init(0);
  return *manager;
}

// An index other than 1 gives manager 0, so the monitoring managers in slots 2 and 3 cannot be
// reached from here.
CTLPaintManager& TLPaintManager(int index) {
  auto& managers = Managers();
  RegisterRelease();
  std::unique_ptr<CTLPaintManager>& manager = managers[index == 1 ? 1 : 0];
  if (!manager) manager = std::make_unique<CTLPaintManager>();
  manager->Init(0);
  return *manager;
}
