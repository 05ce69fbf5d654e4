#pragma once
// The ids of the texts the template dialogs share (resources/templates.tsv).
#include "uikit/WinDefs.h"

namespace tplstr {
constexpr UINT kSave = 24606, kCancel = 24607, kAlertSettings = 24611;
constexpr UINT kNameEmpty = 624, kNameTooLong = 625, kBadEmail = 626, kBadSms = 627;
constexpr UINT kAskSaveChanges = 578, kSourceDisablesAlarm = 735, kSaveFailed = 747;
constexpr UINT kNameTaken = 26360, kOldNameKept = 26361, kDeleteRefused = 26362, kSaveRefused = 26363;
} // namespace tplstr
