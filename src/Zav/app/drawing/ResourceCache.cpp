/*
 * Loads pictures, icons, plug-in texts, fonts and image lists on request and hands out what it
 * keeps. Pictures and icons are looked for in a file with the language code in its name, then in
 * one without, then in the program's resources; the tables supply base names, resource ids and
 * icon sizes. Where a getter returns a pointer, the cache stays the owner. A folder, window or
 * device argument counts only while an entry is being made, because it is not part of the key
 * under which the entry is kept.
 */
#include "app/drawing/ResourceCache.h"

#include "Controls/buttons/CheckImages.h"
#include "FrameSupport/DisplayFonts.h"
#include "platform/Utf.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"
#include "utility/Paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>

const ResourceImageEntry g_ImageTable[kResourceBitmapCount] = {
    {0, u"underline", 225},
    {1, u"productlogo", 884},
    {2, u"companylogo", 883},
    {3, u"progressempty", 880},
    {4, u"progressfilled", 881},
    {5, u"nevo", 1108},
    {6, u"nevo_station_online", 1027},
    {7, u"nevo_station_offline", 1061},
    {8, u"alarm_inbox", 1071},
    {9, u"suchvorlage_general", 237},
};

// The first two entries share a file and a resource and differ only in size, so one .ico can serve
// both.
const ResourceIconEntry g_IconTable[kResourceIconCount] = {
    {0, u"nevo", 999, 16, 16},
    {1, u"nevo", 999, 48, 48},
    {2, u"tbna_inbox", 225, 16, 16},
};

const ResourcePluginEntry g_PluginTable[kResourcePluginCount] = {
    {0, u"plugin0", kPluginDefaultTextId},
    {1, u"plugin1", kPluginDefaultTextId},
    {2, u"plugin2", kPluginDefaultTextId},
};

namespace {

// Matches the index stored in the entry, not its position in the table. An unknown index gives
// null, which the callers turn into 0 or an empty name or size.
template <class Entry, std::size_t N>
const Entry* FindEntry(const Entry (&table)[N], int index) {
  for (const Entry& entry : table)
    if (entry.index == index) return &entry;
  return nullptr;
}

const ResourcePluginEntry* FindPlugin(int slot) {
  for (const ResourcePluginEntry& entry : g_PluginTable)
    if (entry.slot == slot) return &entry;
  return nullptr;
}

QString ToQ(const CString& text) { return QString::fromStdU16String(std::u16string(text.str())); }
CString FromQ(const QString& text) { return CString(text.toStdU16String()); }

// An icon file at the given size; null when it cannot be read.
QIcon IconFromFile(const QString& path, QSize size) {
  QImageReader reader(path);
  QImage best;
  // An .ico holds several sizes: take the one nearest to the wanted size.
  do {
    // An unreadable frame ends the search but keeps the best one found so far.
    QImage frame = reader.read();
    if (frame.isNull()) break;
    // Only a strictly smaller distance replaces the choice, so the first of two equals stays: for
    // a width of 48, frames of 16, 32 and 64 have distances 32, 16 and 16, and the 32 is taken and
    // scaled up.
    if (best.isNull() || std::abs(frame.width() - size.width()) < std::abs(best.width() - size.width())) best = frame;
  } while (reader.jumpToNextImage());
  if (best.isNull()) return {};
  if (size.isValid() && !size.isEmpty() && best.size() != size)
    best = best.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return QIcon(QPixmap::fromImage(best));
}

QFont PointFont(const LOGFONT& font, int tenthsOfPoint, const QPaintDevice* device) {
  QFont qfont = zui::toQFont(font, device);
  // This replaces the size that came from the LOGFONT height: 90 tenths give 9.0 points.
  qfont.setPointSizeF(tenthsOfPoint / 10.0);
  return qfont;
}

} // namespace

// An empty folder stands for the program's own path. The default font is read once here, so a
// later change of the application font does not reach m_defaultFont.
CResourceCache::CResourceCache(CString programFolder)
    : m_programFolder(programFolder.IsEmpty() ? GetAppPath(nullptr) : std::move(programFolder)),
      m_defaultFont(QGuiApplication::font()) {
  for (int i = 0; i < kResourcePluginCount; ++i) m_plugins[i].nr = i;
}

CResourceCache::~CResourceCache() = default;

// With the language code "en", the base name "nevo" gives "nevo_en.bmp", or "nevo.bmp" without the
// language.
CString CResourceCache::FileName(const char16_t* baseName, bool withLanguage, const char16_t* extension) const {
  CString name(baseName);
  if (withLanguage) name += CString(u"_") + m_languageCode;
  return name + extension;
}

CString CResourceCache::FilePath(const CString& folder, const CString& fileName) const {
  CString path = m_programFolder;
  // The slash is added only where it is missing, so "/app" and "/app/" both lead to
  // "/app/res/nevo.bmp" when no folder is given.
  if (!path.IsEmpty() && path[path.GetLength() - 1] != u'/') path += u"/";
  path += folder.IsEmpty() ? CString(u"res") : folder;
  path += u"/";
  path += fileName;
  return path;
}

// ---- pictures ----

CDIBitmap* CResourceCache::GetBitmap(int index, const CString& folder) {
  BitmapSlot& slot = m_bitmaps[index];
  // The first valid picture stays for good: a later call with another folder still gets this one.
  if (DibIsValid(slot.dib.get())) return slot.dib.get();
  for (bool withLanguage : {true, false}) {
    if (DibIsValid(slot.dib.get())) break;
    const CString name = GetBitmapFileName(index, withLanguage);
    if (name.IsEmpty()) continue;
    const CString path = FilePath(folder, name);
    slot.dib = LoadDibFile(path.c_str());
    // The QImage is read from the very file that gave a valid DIB, so that both forms show the
    // same picture.
    if (DibIsValid(slot.dib.get())) slot.handle = QImage(ToQ(path));
  }
  if (!DibIsValid(slot.dib.get())) slot.dib = DibFromImage(zui::loadBitmap(GetBitmapResourceId(index)));
  // A file may load as a DIB and still not as a QImage; the handle then comes from the resource,
  // and fromFile describes the handle.
  if (slot.handle.isNull()) {
    slot.handle = zui::loadBitmap(GetBitmapResourceId(index));
    slot.fromFile = false;
  } else {
    slot.fromFile = true;
  }
  return slot.dib.get();
}

QImage CResourceCache::GetBitmapHandle(int index, const CString& folder) {
  // Called for its side effect: it fills the slot whose handle is returned next.
  GetBitmap(index, folder);
  return m_bitmaps[index].handle;
}

QImage CResourceCache::GetBitmapHandleByResourceId(UINT resourceId, const CString& folder) {
  // The id only serves to find the index, so a file can still take the place of the resource: 1108
  // leads to index 5 and the base name "nevo". An id outside the table gives a null picture.
  for (const ResourceImageEntry& entry : g_ImageTable)
    if (entry.resourceId == resourceId) return GetBitmapHandle(entry.index, folder);
  return {};
}

bool CResourceCache::IsBitmapFromFile(int index, const CString& folder) {
  GetBitmap(index, folder);
  return m_bitmaps[index].fromFile;
}

UINT CResourceCache::GetBitmapResourceId(int index) {
  const ResourceImageEntry* entry = FindEntry(g_ImageTable, index);
  return entry ? entry->resourceId : 0;
}

CString CResourceCache::GetBitmapFileName(int index, bool withLanguage) const {
  const ResourceImageEntry* entry = FindEntry(g_ImageTable, index);
  return entry ? FileName(entry->baseName, withLanguage, u".bmp") : CString();
}

// ---- icons ----

QIcon CResourceCache::GetIcon(int index, const CString& folder) {
  IconSlot& slot = m_icons[index];
  // A null icon is not remembered as a failure, so files and resource are tried again on the next
  // call.
  if (!slot.icon.isNull()) return slot.icon;
  const QSize size = GetIconSize(index);
  for (bool withLanguage : {true, false}) {
    const CString name = GetIconFileName(index, withLanguage);
    if (name.IsEmpty()) continue;
    slot.icon = IconFromFile(ToQ(FilePath(folder, name)), size);
    if (!slot.icon.isNull()) {
      slot.fromFile = true;
      return slot.icon;
    }
  }
  const QIcon resource = zui::loadIcon(GetIconResourceId(index));
  // Without a table size the resource icon is kept with all its sizes; otherwise it is reduced to
  // a pixmap requested at that size.
  if (!resource.isNull()) slot.icon = size.isEmpty() ? resource : QIcon(resource.pixmap(size));
  slot.fromFile = false;
  return slot.icon;
}

bool CResourceCache::IsIconFromFile(int index, const CString& folder) {
  // fromFile means something only after a load, so the icon is fetched first.
  GetIcon(index, folder);
  return m_icons[index].fromFile;
}

QSize CResourceCache::GetIconSize(int index) {
  const ResourceIconEntry* entry = FindEntry(g_IconTable, index);
  return entry ? QSize(entry->width, entry->height) : QSize(0, 0);
}

UINT CResourceCache::GetIconResourceId(int index) {
  const ResourceIconEntry* entry = FindEntry(g_IconTable, index);
  return entry ? entry->resourceId : 0;
}

CString CResourceCache::GetIconFileName(int index, bool withLanguage) const {
  const ResourceIconEntry* entry = FindEntry(g_IconTable, index);
  return entry ? FileName(entry->baseName, withLanguage, u".ico") : CString();
}

// ---- plug-ins ----

CString CResourceCache::GetPluginText(int slot) {
  const ResourcePluginEntry* entry = FindPlugin(slot);
  // The slot is checked against the table before it is used as an index into m_plugins.
  if (!entry) return {};
  // A reference, so the text found below is stored in the slot and the file is read only once.
  CString& text = m_plugins[slot].text;
  if (text.IsEmpty()) {
    // The installation's own text, in the system's 8-bit code page.
    QFile file(ToQ(FilePath(u"plugin", CString(entry->baseName) + u".txt")));
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      text = CString(zav::Cp1252ToUtf16(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    }
  }
  // Reached with a missing, unreadable or empty file alike; the string resource then fills the
  // slot.
  if (text.IsEmpty()) text = FromQ(zui::loadString(entry->textId));
  return text;
}

const QImage* CResourceCache::GetPluginBitmap(int slot) {
  const ResourcePluginEntry* entry = FindPlugin(slot);
  if (!entry) return nullptr;
  PluginSlot& plugin = m_plugins[slot];
  // Unlike the text, the picture is loaded anew on each call. The old one is destroyed here, so a
  // pointer from an earlier call for this slot must no longer be used, even when loading fails.
  plugin.bitmap.reset();
  QImage picture(ToQ(FilePath(u"plugin", CString(entry->baseName) + u".bmp")));
  // The resource ids follow the slots: slot 2 uses kPluginBitmapFirstId + 2.
  if (picture.isNull()) picture = zui::loadBitmap(kPluginBitmapFirstId + static_cast<UINT>(slot));
  if (picture.isNull()) return nullptr;
  plugin.bitmap = std::make_unique<QImage>(std::move(picture));
  return plugin.bitmap.get();
}

CString CResourceCache::GetPluginName(int slot) {
  const ResourcePluginEntry* entry = FindPlugin(slot);
  return entry ? CString(entry->baseName) : CString();
}

UINT CResourceCache::GetPluginTextId(int slot) {
  const ResourcePluginEntry* entry = FindPlugin(slot);
  return entry ? entry->textId : 0;
}

// ---- fonts ----

const QFont* CResourceCache::GetFont(const QPaintDevice* device, int kind, int flags, bool printer) {
  // The list flag swaps kind 1 for kind 2 before the lookup, so both ways of asking share the
  // fonts of kind 2. The flag itself stays part of the style key.
  if ((flags & kFontFlagListKind) && kind == 1) kind = 2;
  FontMap& map = printer ? m_printerFonts : m_displayFonts;
  auto& styles = map[kind];
  auto found = styles.find(flags);
  // Lists and headers ask on every paint: the settings are read only to make a font.
  if (found != styles.end()) return found->second ? found->second.get() : &m_defaultFont;
  const bool printerVariant = printer && !PrinterUsesDisplayFonts(m_bNevoMode);
  const LOGFONT base = GetDisplayFont(kind, printerVariant, m_bNevoMode);
  const int tenths = FontHeightToPoints(base.lfHeight, nullptr) * 10;
  // The plain font is made first for each kind and kept under 0. For flags 0 that is already the
  // answer, which the second lookup finds; for bold it misses, and the styled font is added beside
  // the plain one.
  if (styles.empty()) styles[0] = std::make_unique<QFont>(PointFont(base, tenths, device));
  found = styles.find(flags);
  if (found == styles.end()) {
    LOGFONT styled = base;
    // Bold means at least bold: or-ing the weights (400 | 700) would ask for black.
    if (flags & kFontFlagBold) styled.lfWeight = std::max<LONG>(styled.lfWeight, FW_BOLD);
    if (flags & kFontFlagItalic) styled.lfItalic = 1;
    found = styles.emplace(flags, std::make_unique<QFont>(PointFont(styled, tenths, device))).first;
  }
  return found->second ? found->second.get() : &m_defaultFont;
}

int CResourceCache::GetFontHeight(int kind) {
  const LOGFONT base = GetDisplayFont(kind, false, m_bNevoMode);
  // The trip to points and back applies the same rounding to points that GetFont uses for its
  // sizes. The printer variant is never asked for here.
  return PointsToFontHeight(FontHeightToPoints(base.lfHeight, nullptr), nullptr);
}

const QFont* CResourceCache::GetArialFont(int height) {
  // The height is the key with its sign, so 12 and -12 are two fonts. ResetFonts leaves them
  // alone, since they depend on no setting.
  auto& font = m_arialFonts[height];
  if (!font) {
    LOGFONT arial;
    arial.lfHeight = height;
    arial.lfWeight = FW_NORMAL;
    arial.lfCharSet = 0; // ANSI_CHARSET
    arial.lfPitchAndFamily = 0x20; // FF_SWISS | DEFAULT_PITCH
    arial.SetFaceName(u"Arial");
    font = std::make_unique<QFont>(zui::toQFont(arial));
  }
  return font.get();
}

// Destroys the fonts, so pointers from GetFont end here and must be fetched again. Changed font
// settings or a changed m_bNevoMode show only after this, because neither is part of the key.
void CResourceCache::ResetFonts() {
  m_displayFonts.clear();
  m_printerFonts.clear();
}

void CResourceCache::ResetPrinterFonts() { m_printerFonts.clear(); }

// ---- image lists ----

const CImageList* CResourceCache::Share(std::shared_ptr<CImageList> list) {
  if (!list) return nullptr;
  // The vector's share keeps the list alive. The returned address is that of the list, not of the
  // vector's element, so it stays valid when the vector grows.
  m_sharedImageLists.push_back(std::move(list));
  return m_sharedImageLists.back().get();
}

const CImageList* CResourceCache::GetCheckImageList(const QWidget* window, bool threeState, int leadingBlanks,
                                                    int minHeight) {
  auto& byHeight = (threeState ? m_triStateCheckLists : m_checkLists)[leadingBlanks];
  auto& list = byHeight[minHeight];
  if (!list) {
    list = CreateCheckImages(window, threeState, leadingBlanks, minHeight, false, false);
    // The map already owns the list; sharing it as well lets IsSharedImageList recognise it.
    Share(list);
  }
  return list.get();
}

const CImageList* CResourceCache::GetStateImageList(const QWidget* window) {
  // The member is a plain pointer; ownership lies in m_sharedImageLists. If no list could be made
  // it stays null and the next call tries again.
  if (!m_pStateImageList) m_pStateImageList = Share(CreateCheckImages(window, false, 0, 0, true, false));
  return m_pStateImageList;
}

const CImageList* CResourceCache::GetRadioImageList(const QWidget* window) {
  if (!m_pRadioImageList) m_pRadioImageList = Share(CreateCheckImages(window, false, 0, 0, false, true));
  return m_pRadioImageList;
}

const CImageList* CResourceCache::GetCheckBoxImageList() {
  if (!m_pCheckBoxImageList) {
    // Four images side by side, magenta transparent.
    const QImage strip = zui::loadBitmap(kCheckBoxBitmapId);
    // A strip 64 wide gives four images of 16. Without the bitmap an empty list is shared all the
    // same, so the load is not repeated.
    auto list = std::make_shared<CImageList>(strip.width() / 4, strip.height());
    if (!strip.isNull()) list->Add(strip, 0xFF00FF);
    m_pCheckBoxImageList = Share(std::move(list));
  }
  return m_pCheckBoxImageList;
}

bool CResourceCache::IsSharedImageList(const CImageList* list) const {
  // Compares addresses, not contents: an equal list made elsewhere is not a shared one, and null
  // never is.
  return list && std::any_of(m_sharedImageLists.begin(), m_sharedImageLists.end(),
                             [list](const std::shared_ptr<CImageList>& shared) { return shared.get() == list; });
}
