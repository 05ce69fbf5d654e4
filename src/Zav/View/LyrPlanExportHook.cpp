#include "View/LyrPlanExportHook.h"

#include "Web/DlgLyrPlanExport.h"
#include "platform/com/Bstr.h"

#include <QPointer>
#include <QWidget>

LyrPlanKeys SplitLyrPlanKeys(const std::vector<CComPtr<IZavTreffer>>& hits) {
  LyrPlanKeys keys;
  for (const CComPtr<IZavTreffer>& hit : hits) {
    if (!hit) continue;
    KostenpflichtigTyp charge = KTEmpty;
    CComBSTR key;
    if (FAILED(hit->get_m_Kostenpflichtig(&charge)) || FAILED(hit->get_m_UniKey(&key))) continue;
    const QString text = key ? QString::fromUtf16(reinterpret_cast<const char16_t*>(static_cast<BSTR>(key))) : QString();
    (charge == KTEmpty ? keys.free : keys.charged) << text;
  }
  return keys;
}

void OpenLyrPlanExport(QWidget* owner, const std::vector<CComPtr<IZavTreffer>>& hits) {
  // One dialog, kept while its window lives; each showing opens the page
  // afresh with the keys of then. Window-modal without a loop of its own.
  static QPointer<CDlgLyrPlanExport> kept;
  QWidget* window = owner ? owner->window() : nullptr;
  if (!kept || kept->parentWidget() != window) {
    if (kept) kept->deleteLater();
    kept = new CDlgLyrPlanExport(window);
    kept->setWindowFlag(Qt::Window);
  }
  const LyrPlanKeys keys = SplitLyrPlanKeys(hits);
  kept->SetKeys(keys.free, keys.charged);
  kept->open();
}
