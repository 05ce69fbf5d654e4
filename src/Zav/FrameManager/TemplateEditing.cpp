/*
 * Gives installer and callers one shared object, built on the first call.
 */
#include "FrameManager/TemplateEditing.h"

CTemplateEditing& TemplateEditing() {
  static CTemplateEditing editing;
  return editing;
}
