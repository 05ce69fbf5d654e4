#pragma once
// The general page: confirmations and warnings, search-centre habits, the
// related terms' form, removal of deselected sources, the warning for a
// search without term, new messages on the taskbar, the searchable special
// characters and the active template group (both on the server, only while
// connected), the sheet's reset and the cache's clearing (at once).
#include "Options/OptionPageBase.h"

#include <vector>

class COptGeneral : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_CLOSE_CONFIRM = 1193, IDC_NO_RESULT = 1195, IDC_DOWNLOAD_CLOSE = 1198, IDC_TOOLBAR_FADE = 1196,
    IDC_BRACKETS = 1197, IDC_SCROLL = 1356, IDC_NO_META = 1440, IDC_DIGEST_TAB = 1357, IDC_STERM_AUTO = 1817,
    IDC_EMPTY_SEARCHES = 1842, IDC_SPECIAL_CHARS = 1841, IDC_RELATED = 1165, IDC_PURGE = 1299,
    IDC_WARNING_GROUP = 1484, IDC_WARNING = 1483, IDC_SOURCES_LABEL = 1525, IDC_SOURCES = 1482, IDC_TASKBAR = 1167,
    IDC_GROUP_LABEL = 1688, IDC_GROUP = 1166, IDC_RESET = 1192, IDC_CLEAR_CACHE = 1187,
    IDC_RELATED_LABEL = 1166 + 10000, IDC_PURGE_LABEL = 1299 + 10000, IDC_TASKBAR_LABEL = 1167 + 10000,
  };
  explicit COptGeneral(const COptionsContext& context);

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;
  void UpdateEnabling() override;
  QString RangeError() override;

 private:
  void FillGroups();
  void OnReset();

  int m_closeConfirm = 0, m_noResult = 1, m_downloadClose = 0, m_toolbarFade = 0, m_brackets = 0, m_scroll = 0,
      m_noMeta = 1, m_digestTab = 1, m_stermAuto = 1, m_emptySearches = 0, m_specialChars = 0;
  int m_related = 1, m_purge = 1, m_warning = 1, m_sourceCount = 10, m_taskbar = 0;
  QString m_activeGroup; // before the page was shown
};
