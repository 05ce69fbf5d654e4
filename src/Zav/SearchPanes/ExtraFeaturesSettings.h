#pragma once
// What the extra-features pane keeps per recherche type (its expanded
// height and its last tab) and the connection it asks about automatic
// clustering. The application's store answers; without an application (the
// tests) the values live in memory.
#include "middleware/interfaces/IZavConnection.h"

#include <QString>

class IExtraFeaturesSettings {
 public:
  virtual ~IExtraFeaturesSettings() = default;
  virtual IZavConnection* Connection() = 0;
  // The expanded height; 0 when none is stored.
  virtual int GetHeight(int rechercheType) = 0;
  virtual void PutHeight(int rechercheType, int height) = 0;
  // Tab and sub-tab packed (tab + 256 × sub-tab); 0 deletes the value.
  virtual int GetTab(int rechercheType) = 0;
  virtual void PutTab(int rechercheType, int packed) = 0;
  virtual QString GetListLayout() = 0;
  virtual void PutListLayout(const QString& layout) = 0;
};

IExtraFeaturesSettings& ExtraFeaturesSettings();
// Installs settings (not owned); null returns to the application's.
void SetExtraFeaturesSettings(IExtraFeaturesSettings* settings);
