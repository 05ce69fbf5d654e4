#pragma once
// What the station window's sources share: the string and option ids, the
// fixed folders, and the text conversions and counts of the folder calls.
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"

#include <QString>

namespace nevo_frame {

constexpr UINT WM_NEVO_MODE_SET = 0xA620; // payload StationResult<int>: the mode now set
constexpr UINT IDS_TITLE = 840, IDS_TITLE_KIV = 971, IDS_DAY = 866, IDS_NIGHT = 867;
constexpr UINT IDS_MONITORED = 63, IDS_START_QUESTION = 869, IDS_CLOSE_QUESTION = 870, IDS_SWITCH = 871;
constexpr UINT IDS_RENAME = 51, IDS_NEW_FOLDER = 285, IDS_INVALID_FOLDER_NAME = 583,
             IDS_NOT_EMPTY = 845, IDS_FOLDER_EXISTS = 872, IDS_NOT_POSSIBLE = 26490;
// The list commands the window's menu hands to the list on view.
constexpr UINT ID_COPY = 57634, ID_SELECT_ALL = 57642;
// Ctrl+J and Ctrl+Shift+U: the selected hits' message keys to the clipboard,
// with their source letters and as unique keys.
constexpr UINT ID_COPY_KEYS_WITH_SOURCE = 32779, ID_COPY_UNIKEYS = 32798;
// Ctrl+H: the shown message text's hit added to the editorial system.
constexpr UINT ID_ZORB_ADD = 32778;
constexpr LONG kNewMessagesFolder = 0, kCompletedFolder = 2, kFirstNamedFolder = 3;
constexpr UINT WM_NEVO_OLD_UPDATES = 0xA62A; // payload StationResult<int>: a walk that failed
constexpr int kOptOverlayMode = 140;
constexpr int kOptLayoutMode = 92; // 0 "Redaktion", 1 "Standard"
constexpr int kOptMessageFormat = 93; // the texts' format: 5 flowing text, 9 HTML (Kiv)
constexpr int kListMinHeight = 100;
constexpr int kOptAlarmSound = 6, kOptAlarmVisual = 7, kOptAlarmDuration = 8, kOptKeepVisual = 41;
constexpr int kBeepTone = 0x10; // 440 Hz
constexpr int kOptFrameState = 94, kOptStartCheck = 103, kOptCloseCheck = 104,
              kOptStartSwitch = 105, kOptCloseSwitch = 106, kOptForceCheck = 111;

inline QString FolderText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

inline CComBSTR FolderBstr(const QString& text) {
  return CComBSTR(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

inline void CheckFolderCall(HRESULT hr) {
  if (FAILED(hr)) throw _com_error(hr);
}

// Reads a folder's list and its count on the runner, so that a new folder
// initialises there and never later on the user-interface thread.
inline LONG CountOnRunner(IZavNevoConnection* connection, LONG index) {
  CComPtr<IZavRechercheNevo> folder;
  CComPtr<IZavSuche> list;
  LONG hits = 0;
  if (index >= 0 && SUCCEEDED(connection->get_m_RechercheNevo(index, &folder)) && folder &&
      SUCCEEDED(folder->get_m_Suche(&list)) && list)
    list->get_m_NrOfTreffer(&hits);
  return hits;
}


} // namespace nevo_frame
