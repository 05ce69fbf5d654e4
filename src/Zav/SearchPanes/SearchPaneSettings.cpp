/*
 * Answers the panes' settings from one of three places, chosen anew on each call to
 * SearchPaneSettings: an installed object, else the application's parameter store, else values
 * kept in memory. The store class keeps no values and passes each call to the application,
 * converting strings and number types on the way. The memory class mirrors the rule that 0 stands
 * for a value that is not stored.
 */
#include "SearchPanes/SearchPaneSettings.h"

#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "app/helpers/MiddlewareInterfaces.h"

#include <map>

namespace {

constexpr const char16_t* kPane = u"DlgExtraFeatures";
constexpr int kStringListLayout = 5;      // "Visualisation\List"
constexpr int kStringDefaultProvider = 39; // "Save\ExternSearchDefaultProvider"

class CStoreSearchPaneSettings : public ISearchPaneSettings {
 public:
  // Keeps a plain reference, so the application object must outlive every use of this store.
  explicit CStoreSearchPaneSettings(IAppCore& app) : m_app(app) {}
  IZavConnection* Connection() override { return m_app.Connection(); }
  QString CostCentre() override { return QString::fromStdU16String(m_app.GetKostenstelle().str()); }
  int GetHeight(int type) override {
    return static_cast<int>(m_app.Parameters().Get_DlgPlacementValue(type, kPane, u"Height"));
  }
  void PutHeight(int type, int height) override {
    m_app.Parameters().Put_DlgPlacementValue(type, kPane, u"Height", static_cast<DWORD>(height));
  }
  int GetTab(int type) override {
    WORD tab = 0, sub = 0;
    // The packed return value is what callers get; the two separate out values are required by the
    // call and dropped.
    return static_cast<int>(m_app.Parameters().Get_ExtraFeaturesType(type, tab, sub));
  }
  void PutTab(int type, int packed) override {
    // Undoes the packing of tab + 256 * sub-tab: 515 gives tab 3 and sub-tab 2. Bits above the
    // lowest sixteen are lost.
    m_app.Parameters().Put_ExtraFeaturesType(type, static_cast<WORD>(packed & 0xFF), static_cast<WORD>((packed >> 8) & 0xFF));
  }
  int GetVisType(int type) override { return static_cast<int>(m_app.Parameters().Get_VisType(type)); }
  void PutVisType(int type, int tab) override { m_app.Parameters().Put_VisType(type, static_cast<DWORD>(tab)); }
  QString GetListLayout() override {
    return QString::fromStdU16String(m_app.Parameters().Get_String(kStringListLayout).str());
  }
  void PutListLayout(const QString& layout) override {
    m_app.Parameters().Put_String(kStringListLayout, CString(layout.toStdU16String()));
  }
  QString GetDefaultProvider() override {
    return QString::fromStdU16String(m_app.Parameters().Get_String(kStringDefaultProvider).str());
  }
  void PutDefaultProvider(const QString& code) override {
    m_app.Parameters().Put_String(kStringDefaultProvider, CString(code.toStdU16String()));
  }

 private:
  IAppCore& m_app;
};

class CMemorySearchPaneSettings : public ISearchPaneSettings {
 public:
  // Callers have to cope with null here, as no server stands behind the memory values.
  IZavConnection* Connection() override { return nullptr; }
  int GetHeight(int type) override { return Value(m_heights, type); }
  void PutHeight(int type, int height) override { m_heights[type] = height; }
  int GetTab(int type) override { return Value(m_tabs, type); }
  void PutTab(int type, int packed) override {
    // Erasing has the same effect for a reader as storing 0, since Value answers 0 for a missing
    // type.
    if (packed == 0) m_tabs.erase(type);
    else m_tabs[type] = packed;
  }
  int GetVisType(int type) override { return Value(m_visTypes, type); }
  void PutVisType(int type, int tab) override {
    if (tab == 0) m_visTypes.erase(type);
    else m_visTypes[type] = tab;
  }
  QString GetListLayout() override { return m_layout; }
  void PutListLayout(const QString& layout) override { m_layout = layout; }
  QString GetDefaultProvider() override { return m_provider; }
  void PutDefaultProvider(const QString& code) override { m_provider = code; }

 private:
  // Uses find because operator[] would insert an entry on a mere read and is not available on a
  // const map.
  static int Value(const std::map<int, int>& values, int type) {
    const auto it = values.find(type);
    return it == values.end() ? 0 : it->second;
  }
  std::map<int, int> m_heights;
  std::map<int, int> m_tabs;
  std::map<int, int> m_visTypes;
  QString m_layout = QStringLiteral("0;400;1;70;3;-300;");
  QString m_provider;
};

// Not owned: whoever installs an object must install null or another one before destroying it, or
// the next call would use a dangling pointer.
ISearchPaneSettings* g_installed = nullptr;

} // namespace

ISearchPaneSettings& SearchPaneSettings() {
  // Tested first, so an installed object wins even when an application exists. A reference fetched
  // earlier still points to the previous settings.
  if (g_installed) return *g_installed;
  if (IAppCore* app = AppCore()) {
    // Built once, on the first call that finds an application, and bound to that one from then on.
    static CStoreSearchPaneSettings store(*app);
    return store;
  }
  // Static, so values put by one call are there for the next. They are not carried over if an
  // application appears later and the store takes over.
  static CMemorySearchPaneSettings memory;
  return memory;
}

void SetSearchPaneSettings(ISearchPaneSettings* settings) { g_installed = settings; }
