#include "middleware/templates/SuchvorlageKinds.h"

CComPtr<CComObject<CSuchvorlageAblage>> CSuchvorlageAblage::Make(ITemplateHost* host) {
  CComPtr<CComObject<CSuchvorlageAblage>> made;
  if (SUCCEEDED(zav::com::MakeObject(made))) made->InitForUser(host);
  return made;
}
