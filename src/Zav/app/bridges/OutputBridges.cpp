/*
 * Answers the output's questions from the parameter store and from the edition text given at
 * construction.
 */
#include "app/bridges/OutputBridges.h"

#include "app/settings/ParameterStore.h"

namespace {
constexpr int kRectPrintMargin = 0;
constexpr int kOptionAttachmentWarn = 137;
} // namespace

zui::Rect CAppOutputServices::PrintMargins() {
  const ParameterRect margins = m_store.Get_Rect(kRectPrintMargin);
  return {static_cast<int>(margins.left), static_cast<int>(margins.top), static_cast<int>(margins.right),
          static_cast<int>(margins.bottom)};
}

bool CAppOutputServices::AttachmentWarn() { return m_store.Get_BOOL(kOptionAttachmentWarn) != 0; }

// Case is ignored, so "kiv" and "Kiv" count as this edition too.
bool CAppOutputServices::IsKivEdition() { return m_edition.compare(QLatin1String("KIV"), Qt::CaseInsensitive) == 0; }
