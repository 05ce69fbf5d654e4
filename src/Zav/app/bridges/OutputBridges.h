#pragma once
// The application's settings store, edition, progress window and resource
// caches behind the output's service and font interfaces (installed at
// start-up, removed when the application goes).
#include "Output/OutputServices.h"
#include "Output/TripStringFormatter.h"

#include <QString>

#include <functional>

class CParameterStore;
class CResourceCache;

class CAppOutputServices : public IOutputServices {
 public:
  CAppOutputServices(CParameterStore& store, QString edition, std::function<IOutputProgress*()> progress)
      : m_store(store), m_edition(std::move(edition)), m_progress(std::move(progress)) {}
  zui::Rect PrintMargins() override;
  bool AttachmentWarn() override;
  bool IsKivEdition() override;
  IOutputProgress* Progress() override { return m_progress ? m_progress() : nullptr; }

 private:
  CParameterStore& m_store;
  QString m_edition;
  std::function<IOutputProgress*()> m_progress;
};

// The fonts of a resource cache by font id and style.
class CResourceCacheFonts : public ITripFontSource {
 public:
  explicit CResourceCacheFonts(CResourceCache& cache) : m_cache(cache) {}
  const QFont* GetFont(const QPaintDevice* device, int fontId, int style, bool printer) override;

 private:
  CResourceCache& m_cache;
};
