#pragma once
// The two editions of the program differ only in the names they show. Texts
// are written with the standard edition's words; the branding swaps five
// word pairs (product name, short name, monitoring station, its day and
// night modes) in loaded strings and window texts, in both directions, so
// the Kiv edition shows its own words and the standard edition never shows
// the Kiv ones.
#include "uikit/WinDefs.h"

#include <QString>

class QWidget;

class CBranding {
 public:
  // Evaluates the edition from the session type and loads the word pairs;
  // every construction refreshes the shared state.
  CBranding();
  virtual ~CBranding() = default;

  static bool IsKivEdition();
  // The product name of the edition (the main window's class name).
  static QString GetProductName();
};

// Loads the word pairs again in the current language (after a language switch).
void ReloadBrandingWords();
// The text with the edition's words.
QString ApplyBranding(const QString& text);
// A string of the string table with the edition's words.
QString LoadBrandedString(UINT id);
// Brands the window's own text and that of every descendant; always true.
bool ApplyBrandingToWindow(QWidget* window);
