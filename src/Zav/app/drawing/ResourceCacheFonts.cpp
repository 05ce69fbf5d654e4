#include "app/drawing/ResourceCacheFonts.h"

#include "app/drawing/ResourceCache.h"

const QFont* CResourceCacheFonts::GetFont(const QPaintDevice* device, int fontId, int style, bool printer) {
  // The cache's flags are the style's bold, italic and fixed bits.
  return m_cache.GetFont(device, fontId, style & (kFontFlagBold | kFontFlagItalic | kFontFlagListKind), printer);
}
