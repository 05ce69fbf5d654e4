/*
 * Compile-time numbers only, with no text or lookup here: a value has to match the id its text is
 * stored under, so renumbering one side alone brings up a wrong text or none. Each group of names
 * has its main run between 9701 and 9768, and some entries sit far outside it.
 */
#pragma once
// The exports' string ids (resources/exports.tsv).
#include "uikit/WinDefs.h"

namespace exportstrings {
constexpr UINT kAppointmentTaken = 9701;
constexpr UINT kAllDayTaken = 9702;
constexpr UINT kTimedTaken = 9703;
constexpr UINT kInvalidFormat = 9704;
constexpr UINT kAskAgain = 9705;
constexpr UINT kAlreadyThere = 9706;
constexpr UINT kCalendarExportFailed = 9707;
constexpr UINT kCalendarExportCaption = 9708;
// Lies outside its neighbours' run of 9701 to 9708, so a range test over that run misses it.
constexpr UINT kCalendarNotWritten = 22170;
constexpr UINT kKeyDialogCaption = 9720;
constexpr UINT kKeyFromLabel = 9721;
constexpr UINT kKeyToLabel = 9722;
constexpr UINT kKeyFileLabel = 9723;
constexpr UINT kKeyBrowse = 9724;
constexpr UINT kKeySave = 9725;
constexpr UINT kKeyCancel = 9726;
constexpr UINT kKeyFileFilter = 9727;
constexpr UINT kKeyTimeRefused = 9728;
constexpr UINT kKeyProgress = 9729;
constexpr UINT kKeyFileFailed = 9730;
constexpr UINT kKeyNoStation = 9731;
constexpr UINT kPluginFileFailed = 653;
constexpr UINT kPluginAttachmentNotSaved = 704;
constexpr UINT kPluginNotInstalled = 740;
constexpr UINT kPluginCaption = 9760;
// The steps are consecutive: kPluginStep1 + 2 equals kPluginStep3, which an id inserted between
// them would end.
constexpr UINT kPluginStep1 = 9761;
constexpr UINT kPluginStep2 = 9762;
constexpr UINT kPluginStep3 = 9763;
constexpr UINT kPluginNoAttachment = 9764;
constexpr UINT kPluginNoFolder = 9765;
constexpr UINT kPluginFailed = 9766;
constexpr UINT kPluginNotStarted = 9767;
constexpr UINT kPluginStillInUse = 9768;
// This group has two ranges, 271 to 476 with gaps and 9740 to 9756 without; after 9756 only 9757
// to 9759 are unused here before kPluginCaption.
constexpr UINT kDamXmlCorrupt = 271;
constexpr UINT kDamFileUnreadable = 272;
constexpr UINT kDamDone = 276;
constexpr UINT kDamFailed = 277;
constexpr UINT kDamNoSelection = 476;
constexpr UINT kDamCaption = 9740;
constexpr UINT kDamReceiversLabel = 9741;
constexpr UINT kDamProduction = 9742;
constexpr UINT kDamCommentLabel = 9743;
constexpr UINT kDamUsageLabel = 9744;
constexpr UINT kDamInformationLabel = 9745;
constexpr UINT kDamPictures = 9746;
constexpr UINT kDamExportBox = 9747;
constexpr UINT kDamEdit = 9748;
constexpr UINT kDamExportButton = 9749;
constexpr UINT kDamSkip = 9750;
constexpr UINT kDamCancel = 9751;
constexpr UINT kDamPicCaption = 9752;
constexpr UINT kDamPicCrop = 9753;
constexpr UINT kDamPicWarning = 9754;
constexpr UINT kDamPicOk = 9755;
constexpr UINT kDamPicNotLoaded = 9756;
} // namespace exportstrings
