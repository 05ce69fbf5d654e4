/*
 * Hands out one shared services object, built on the first call.
 */
#include "HitList/ListPaneServices.h"

CListPaneServices& ListPaneServices() {
  static CListPaneServices services;
  return services;
}
