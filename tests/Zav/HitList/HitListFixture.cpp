#include "HitListFixture.h"

#include "HitList/Control/DefaultColumns.h"
#include "HitList/Control/TLHeader.h"

namespace hitlisttest {

CComPtr<IZavTreffer> CFakeTreffer::Make(const QString& title) {
  CComPtr<CComObject<CFakeTreffer>> hit;
  zav::com::MakeObject<CFakeTreffer>(hit);
  hit->title = title;
  return CComPtr<IZavTreffer>(hit.get());
}

void CFakeOwner::MakeHits(int count) {
  hits.clear();
  for (int i = 0; i < count; ++i) hits.push_back(CFakeTreffer::Make(QStringLiteral("Meldung %1").arg(i)));
}

void UseNewsColumns(CTLControl& list) {
  const TLDefaultColumns columns = DefaultColumns(0, 1, false, false);
  list.GetHeader()->ReadColumnLayout(columns.columnSet, columns.layout, false);
}

void UseBlockColumns(CTLControl& list) { AddBlockLayoutColumns(*list.GetHeader()); }

} // namespace hitlisttest
