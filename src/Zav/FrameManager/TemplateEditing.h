#pragma once
// Refining a stored template's term, sources, period and options in the
// search settings dialog, as the template administration asks for it. The
// dialog sits beside the administration, so the program installs the call;
// while none is installed the administration offers no editing.
#include "platform/com/Com.h"

#include <QString>
#include <functional>

class QWidget;

struct CTemplateEditing {
  // Runs the dialog on the template (edited in place) of that recherche;
  // true when the user confirmed it.
  std::function<bool(QWidget* parent, const QString& caption, IUnknown* recherche, IUnknown* suchvorlage)> edit;
};

// The call the program installed; empty while none is.
CTemplateEditing& TemplateEditing();
