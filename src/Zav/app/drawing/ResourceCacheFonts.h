#pragma once
// A resource cache's fonts as the output's formatters ask for them: by font
// id, style bits and the printer switch.
#include "Output/TripStringFormatter.h"

class CResourceCache;

class CResourceCacheFonts : public ITripFontSource {
 public:
  explicit CResourceCacheFonts(CResourceCache& cache) : m_cache(cache) {}
  const QFont* GetFont(const QPaintDevice* device, int fontId, int style, bool printer) override;

 private:
  CResourceCache& m_cache;
};
