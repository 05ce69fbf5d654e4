#pragma once
// The application's settings store, edition and progress window behind the
// output's service interface (installed at start-up, removed when the
// application goes).
#include "Output/OutputServices.h"

#include <QString>

#include <functional>

class CParameterStore;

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
