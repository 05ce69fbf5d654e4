/*
 * Answers the lists' questions about options from one of three sources: settings installed by a
 * caller, the application's store, or defaults in memory. HitListSettings makes that choice anew
 * at each call, so the answers can move from one source to another while the program runs. The
 * store adapter keeps no values of its own and converts strings and argument order on the way; the
 * defaults object keeps what is put into it and otherwise falls back to fixed answers.
 */
#include "HitList/Control/HitListSettings.h"

#include "app/settings/ParameterStore.h"
#include "app/settings/UserSettingsStore.h"
#include "app/bridges/AppCore.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "app/settings/StartupSettings.h"
#include "app/settings/NevoColorStore.h"
#include "uikit/Color.h"
#include "utility/Registry.h"

namespace {

// Text modes share one layout, the film view has its own, others have none.
int LayoutSlot(DWORD presentation) {
  // Slot 0 means that no layout is kept. A layout saved in presentation 6 is the one read back in
  // 1 and 7.
  if (presentation == 1 || presentation == 6 || presentation == 7) return 1;
  if (presentation == 2) return 2;
  return 0;
}

// The application's store behind the lists' options.
class CStoreHitListSettings : public IHitListSettings {
 public:
  explicit CStoreHitListSettings(IAppCore& app) : m_app(app) {}
  CParameterStore& Store() { return m_app.Parameters(); }
  DWORD GetListView(int type) override { return Store().Get_TrefferListenView(type); }
  // The store takes the view before the type, the reverse of this interface; both are whole
  // numbers, so a swap would still compile.
  void PutListView(int type, DWORD view) override { Store().Put_TrefferListenView(view, type); }
  DWORD GetMessageListType(int type) override { return Store().Get_MessageListType(type); }
  DWORD GetLineHeight(int type) override { return Store().Get_LineHeight(type); }
  QString GetListLayout(int type, DWORD presentation) override {
    return QString::fromStdU16String(Store().Get_ListLayout(type, presentation).str());
  }
  void PutListLayout(int type, DWORD presentation, const QString& layout) override {
    Store().Put_ListLayout(type, presentation, CString(layout.toStdU16String()));
  }
  DWORD GetOption(int optionId) override { return Store().Get_DWORD(optionId); }
  void PutOption(int optionId, DWORD value) override { Store().Put_DWORD(optionId, value); }
  QString GetStringOption(int optionId) override { return QString::fromStdU16String(Store().Get_String(optionId).str()); }
  void PutStringOption(int optionId, const QString& value) override {
    Store().Put_String(optionId, CString(value.toStdU16String()));
  }
  COLORREF GetColor(int colorId) override { return Store().Get_Color(colorId); }
  bool IsKiv() override { return m_app.Edition().kiv; }
  bool HasZorbLink() override { return m_app.Edition().zorbLink; }
  bool HasFtpTransfer() override { return m_app.Edition().ftpTransfer; }
  NevoColorSettings GetNevoColors() override {
    NevoColorSettings colors;
    // Set before the early return, so that this colour is filled in even with no station signed
    // in.
    colors.windowText = zui::GetSysColor(zui::COLOR_WINDOWTEXT);
    // While a station is signed in, wherever the focus is.
    colors.present = m_app.NevoConnection() != nullptr;
    if (!colors.present) return colors;
    CNevoColorStore& store = m_app.NevoColors();
    for (int g = 0; g < 3; ++g) {
      // The store counts groups and priorities from 1, the arrays from 0: priorities 1 to 6 land
      // in entries 0 to 5.
      colors.groupSources[static_cast<std::size_t>(g)] = QString::fromStdU16String(store.GetSourceGroup(g + 1).str());
      colors.groupColors[static_cast<std::size_t>(g)] = store.GetSourceGroupColor(g + 1);
    }
    for (int p = 0; p < 6; ++p) colors.prioColors[static_cast<std::size_t>(p)] = store.GetPrioColor(p + 1);
    // Read after the groups: a read that loads sets them too.
    colors.showTaskColor = store.ShowTaskColor();
    colors.taskColor = store.GetTaskColor();
    colors.mailColorOn = store.IsEmailColorEnabled();
    colors.mailColor = store.GetEmailColor();
    return colors;
  }

 private:
  IAppCore& m_app;
};

// Not owned: whoever installs settings keeps them alive until another call replaces them or passes
// null.
IHitListSettings* g_installed = nullptr;

} // namespace

DWORD CDefaultHitListSettings::GetListView(int type) {
  const auto it = m_views.find(type);
  return it == m_views.end() ? 1 : it->second;
}

QString CDefaultHitListSettings::GetListLayout(int type, DWORD presentation) {
  const auto it = m_layouts.find({type, LayoutSlot(presentation)});
  return it == m_layouts.end() || LayoutSlot(presentation) == 0 ? QString() : it->second;
}

void CDefaultHitListSettings::PutListLayout(int type, DWORD presentation, const QString& layout) {
  // Both directions go through the slot; a layout for slot 0 is dropped without notice, and
  // GetListLayout answers it with an empty string.
  if (LayoutSlot(presentation) != 0) m_layouts[{type, LayoutSlot(presentation)}] = layout;
}

DWORD CDefaultHitListSettings::GetOption(int optionId) {
  // A value that was put wins even when it is 0, so a default of 1 can be switched off.
  if (const auto it = m_options.find(optionId); it != m_options.end()) return it->second;
  switch (optionId) {
    case kOptionListFocus:
    case kOptionNewMessageOnTop:
    case kOptionReadTicks:
    case kOptionMarkNewMessages:
    case kOptionLayoutViewInAttachment:
    case kOptionShowLayoutInAttachment:
    case kOptionStoreListView:
    case kOptionOpenFolderTab:
    case kOptionEditionChoice:
    case kOptionEditions:
    case kOptionNevoAnimateRows: return 1;
    case kOptionPreviewKind: return 3;
    case kOptionTooltipPreview: return 10;
    case 27: return 60; // "Prefs\OutlookDuration": an event taken into the calendar lasts an hour
    case 28: return 1;  // "Prefs\OutlookBusyStatus": tentative
    default: return 0;
  }
}

QString CDefaultHitListSettings::GetStringOption(int optionId) {
  const auto it = m_strings.find(optionId);
  return it == m_strings.end() ? QString() : it->second;
}

IHitListSettings& HitListSettings() {
  if (g_installed) return *g_installed;
  if (IAppCore* app = AppCore()) {
    static CStoreHitListSettings store(*app);
    return store;
  }
  // Values put into the defaults before the application core exists stay there; they are not
  // carried over to the store.
  static CDefaultHitListSettings defaults;
  return defaults;
}

void SetHitListSettings(IHitListSettings* settings) { g_installed = settings; }

LONG IHitListSettings::GetIniLong(const QString& section, const QString& key, LONG defaultValue) {
  // Neither class here overrides this, so the defaults too read the real INI file.
  return CRegistry::GetPrivateProfileLong(CString(section.toStdU16String()), CString(key.toStdU16String()), defaultValue);
}
