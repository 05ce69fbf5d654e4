/*
 * Keeps the one services object, made empty on the first call and shared by reference.
 */
#include "HitList/Shared/ListPaneServices.h"

CListPaneServices& ListPaneServices() {
  static CListPaneServices services;
  return services;
}
