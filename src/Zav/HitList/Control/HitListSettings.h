#pragma once
// The options the hit lists read and keep, by the recherche type of their
// pane: the presentation, the kind of list (with or without header), the
// text lines of a row, the stored column layouts, the list options and the
// user's colours. The application's settings store answers them; without it
// (tests, a store not open yet) an in-memory set of the defaults does.
#include "HitList/Control/NevoRowColors.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <map>
#include <utility>

// Option ids of the settings store that the lists read.
enum HitListOption : int {
  kOptionListFocus = 0,          // ZavList\Focus
  kOptionReadTicks = 1,          // ZavList\Haekchen
  kOptionJumpToNewMessage = 2,   // ZavList\Jump2NewMessage
  kOptionNewMessageOnTop = 3,    // ZavList\NewMessageOnTop
  kOptionMarkNewMessages = 4,    // ZavList\MarkNewMessages
  kOptionPreviewKind = 5,        // ZavList\TrefferVorschau
  kOptionLayoutViewInAttachment = 13, // Prefs\LayoutViewInAttachment
  kOptionShowLayoutInAttachment = 14, // Prefs\ShowLayoutInAttachment
  kOptionHitMessageFormat = 37,  // Prefs\MessageFormat: 9 reads messages as HTML (Kiv)
  kOptionStoreListView = 56,     // ZavList\StoreMessageListDisplayMode
  kOptionAskFolderRemoval = 79,  // Prefs\AblageTreffersDelete
  kOptionOpenFolderTab = 83,     // Prefs\AutomaticAblageOpen
  kOptionEditionChoice = 84,     // Prefs\MutationShowOptions
  kOptionEditions = 85,          // Prefs\MutationAll
  kOptionTooltipPreview = 95,    // Prefs\NevoTooltipPreview: seconds a monitoring title's tip stays
  kOptionNevoAnimateRows = 99,   // Prefs\NevoTrefferlisteAnimate: a station list fades its new rows in
};

// Text options of the settings store that the lists read.
enum HitListStringOption : int {
  kStringOptionStandardEdition = 45, // Prefs\StandardMutation
};

class IHitListSettings {
 public:
  virtual ~IHitListSettings() = default;
  virtual DWORD GetListView(int rechercheType) = 0;
  virtual void PutListView(int rechercheType, DWORD view) = 0;
  virtual DWORD GetMessageListType(int rechercheType) = 0;
  virtual DWORD GetLineHeight(int rechercheType) = 0;
  virtual QString GetListLayout(int rechercheType, DWORD presentation) = 0;
  virtual void PutListLayout(int rechercheType, DWORD presentation, const QString& layout) = 0;
  virtual DWORD GetOption(int optionId) = 0;
  virtual void PutOption(int optionId, DWORD value) = 0;
  virtual QString GetStringOption(int optionId) = 0;
  virtual void PutStringOption(int optionId, const QString& value) = 0;
  // A colour option; -1 stands for the matching system colour.
  virtual COLORREF GetColor(int colorId) = 0;
  virtual bool IsKiv() = 0;
  // The edition's Zorb switch (its link to the editorial system) and its
  // second switch (the full view's upload).
  virtual bool HasZorbLink() { return false; }
  virtual bool HasFtpTransfer() { return false; }
  // A number of the installation's INI file (the export limits).
  virtual LONG GetIniLong(const QString& section, const QString& key, LONG defaultValue);
  // The monitoring station's row colours; not present without monitoring.
  virtual NevoColorSettings GetNevoColors() { return {}; }
};

// The application's settings store, or the defaults without it.
IHitListSettings& HitListSettings();
// Installs settings for the lists (tests; null: back to the application's).
void SetHitListSettings(IHitListSettings* settings);

// The defaults, kept in memory.
class CDefaultHitListSettings : public IHitListSettings {
 public:
  DWORD GetListView(int type) override;
  void PutListView(int type, DWORD view) override { m_views[type] = view; }
  DWORD GetMessageListType(int type) override { return type >= 1 && type <= 3 ? 2 : 1; }
  DWORD GetLineHeight(int type) override { return type == 2 ? 5 : 2; }
  QString GetListLayout(int type, DWORD presentation) override;
  void PutListLayout(int type, DWORD presentation, const QString& layout) override;
  DWORD GetOption(int optionId) override;
  void PutOption(int optionId, DWORD value) override { m_options[optionId] = value; }
  QString GetStringOption(int optionId) override;
  void PutStringOption(int optionId, const QString& value) override { m_strings[optionId] = value; }
  COLORREF GetColor(int) override { return static_cast<COLORREF>(-1); }
  bool IsKiv() override { return false; }

  void SetOption(int optionId, DWORD value) { m_options[optionId] = value; }

 private:
  std::map<int, DWORD> m_views;
  std::map<std::pair<int, int>, QString> m_layouts;
  std::map<int, DWORD> m_options;
  std::map<int, QString> m_strings;
};
