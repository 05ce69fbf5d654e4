#pragma once
// The settings a drag reads: the global format mask and the rules of the
// INI file, the user's drag options and the file-name prefix. Loaded at a
// drag's start; tests give their own.
#include "DragDrop/DDOptions.h"
#include "DragDrop/DDUserOptions.h"

#include <QString>

struct DDSettings {
  DWORD ddOptions = 0;                         // [ZAV] DDOPTIONS, hexadecimal
  bool pictureOnly = false;                    // option 131, else [ZAV] DROP_ONLY_PIC
  bool exportModeFromStore = false;            // [USERTYPE] EXPORTMODE = 1
  int storedExportMode = 0;                    // the export mode of the settings store
  DWORD userOptions = dd::kDefaultUserOptions; // option 75
  QString prefix = QStringLiteral("UVO");      // [USERTYPE] DDPREFIX ("KIV-VUQ" for that edition)
  DDShowOptions show;                          // options 76-78 and [ZAV] DDSHOWDIALOG
  bool inputFilename = false;                  // option 132: the user names the drop files
  bool restoreFilename = false;                // option 133: the name entered last is offered again
  QString userFileName;                        // string option 46: that name
  bool allowBrowserDrop = true;                // option 138: attachments written before the drop
};

// The hexadecimal mask text; 0 when empty or no number.
DWORD ParseDDOptions(const QString& text);
DDSettings LoadDDSettings();
// Counts the changes of the drag's settings in this program: a holder of
// loaded settings reads them again only when the count has moved on.
unsigned DDSettingsGeneration();
void DDSettingsChanged();
// Writes one option of the drag (the user options word, the show options)
// into the user's settings.
void PutDDOption(int id, DWORD value);
void PutDDUserFileName(const QString& name);
