#pragma once
// The pictures, icons, fonts and check-box image lists many windows draw
// with, each made once per run and shared. Pictures and icons are looked up
// first as files beside the program, in the caller's folder ("res" when
// empty), a language-specific file before the plain one, and only then taken
// from the program's own resources, so an installation can replace any of
// them. Everything handed out is borrowed: the cache owns it until it dies.
// User-interface thread only.
#include "Controls/pictures/ImageList.h"
#include "app/drawing/ResourceDib.h"
#include "platform/CString.h"

#include <QFont>
#include <QIcon>
#include <QImage>

#include <map>
#include <memory>
#include <vector>

class QPaintDevice;
class QWidget;

struct ResourceImageEntry {
  int index;
  const char16_t* baseName;
  UINT resourceId;
};
struct ResourceIconEntry {
  int index;
  const char16_t* baseName;
  UINT resourceId;
  int width;
  int height;
};
struct ResourcePluginEntry {
  int slot;
  const char16_t* baseName;
  UINT textId;
};

constexpr int kResourceBitmapCount = 10;
constexpr int kResourceIconCount = 3;
constexpr int kResourcePluginCount = 3;
constexpr UINT kPluginDefaultTextId = 257;
constexpr UINT kPluginBitmapFirstId = 914;
constexpr UINT kCheckBoxBitmapId = 907;
// GetFont flags: bold, italic, and "the hit-list font" which moves kind 1 to 2.
constexpr int kFontFlagBold = 0x1;
constexpr int kFontFlagItalic = 0x2;
constexpr int kFontFlagListKind = 0x40;

extern const ResourceImageEntry g_ImageTable[kResourceBitmapCount];
extern const ResourceIconEntry g_IconTable[kResourceIconCount];
extern const ResourcePluginEntry g_PluginTable[kResourcePluginCount];

class CResourceCache {
 public:
  // programFolder: where the image folders and the plugin folder lie (the
  // program's own folder when empty).
  explicit CResourceCache(CString programFolder = {});
  ~CResourceCache();
  CResourceCache(const CResourceCache&) = delete;
  CResourceCache& operator=(const CResourceCache&) = delete;

  // The language whose files are tried first ("de" until set).
  void SetLanguageCode(const CString& code) { m_languageCode = code; }
  // 1 in the monitoring station's cache: its fonts follow the station's settings.
  void SetMonitoringMode(bool monitoring) { m_bNevoMode = monitoring; }
  bool IsMonitoringMode() const { return m_bNevoMode; }

  // ---- pictures by table index (0-9) ----
  CDIBitmap* GetBitmap(int index, const CString& folder = {});
  QImage GetBitmapHandle(int index, const CString& folder = {});
  QImage GetBitmapHandleByResourceId(UINT resourceId, const CString& folder = {});
  bool IsBitmapFromFile(int index, const CString& folder = {});
  static UINT GetBitmapResourceId(int index);
  CString GetBitmapFileName(int index, bool withLanguage) const;

  // ---- icons by table index (0-2) ----
  QIcon GetIcon(int index, const CString& folder = {});
  bool IsIconFromFile(int index, const CString& folder = {});
  static QSize GetIconSize(int index);
  static UINT GetIconResourceId(int index);
  CString GetIconFileName(int index, bool withLanguage) const;

  // ---- plug-in buttons (slots 0-2) ----
  CString GetPluginText(int slot);
  // Read again at every call; null when neither file nor resource exists.
  const QImage* GetPluginBitmap(int slot);
  static CString GetPluginName(int slot);
  static UINT GetPluginTextId(int slot);

  // ---- fonts ----
  // A font of a settings font kind with style flags; device: the printer's
  // or null for the screen.
  const QFont* GetFont(const QPaintDevice* device, int kind, int flags = 0, bool printer = false);
  // The LOGFONT height of the plain screen font of the kind.
  int GetFontHeight(int kind);
  const QFont* GetArialFont(int height);
  void ResetFonts();
  void ResetPrinterFonts();
  const QFont& GetDefaultFont() const { return m_defaultFont; }

  // ---- image lists ----
  const CImageList* GetCheckImageList(const QWidget* window, bool threeState, int leadingBlanks, int minHeight);
  const CImageList* GetStateImageList(const QWidget* window);
  const CImageList* GetRadioImageList(const QWidget* window);
  const CImageList* GetCheckBoxImageList();
  // True for every image list this cache made: a control never destroys one.
  bool IsSharedImageList(const CImageList* list) const;

 private:
  struct BitmapSlot {
    DibPtr dib;
    QImage handle;
    bool fromFile = false;
  };
  struct IconSlot {
    QIcon icon;
    bool fromFile = false;
  };
  struct PluginSlot {
    int nr = 0;
    CString text;
    std::unique_ptr<QImage> bitmap;
  };
  using FontMap = std::map<int, std::map<int, std::unique_ptr<QFont>>>;
  using CheckListMap = std::map<int, std::map<int, std::shared_ptr<CImageList>>>;

  CString FilePath(const CString& folder, const CString& fileName) const;
  // base name, "_" and the language code when asked, extension
  CString FileName(const char16_t* baseName, bool withLanguage, const char16_t* extension) const;
  const CImageList* Share(std::shared_ptr<CImageList> list);

  CString m_programFolder;
  CString m_languageCode = u"de";
  std::vector<std::shared_ptr<CImageList>> m_sharedImageLists;
  CheckListMap m_checkLists;
  CheckListMap m_triStateCheckLists;
  const CImageList* m_pStateImageList = nullptr;
  const CImageList* m_pRadioImageList = nullptr;
  const CImageList* m_pCheckBoxImageList = nullptr;
  QFont m_defaultFont;
  BitmapSlot m_bitmaps[kResourceBitmapCount];
  IconSlot m_icons[kResourceIconCount];
  PluginSlot m_plugins[kResourcePluginCount];
  bool m_bNevoMode = false;
  FontMap m_displayFonts;
  FontMap m_printerFonts;
  std::map<int, std::unique_ptr<QFont>> m_arialFonts;
};
