#pragma once
// The options of one drag: which formats the drag source means to give
// (option word), which picture format (picture-format word), what is dragged
// (mode) and the export mode. The option word shares its bit layout with the
// global format mask [ZAV] DDOPTIONS; bits marked "mask" count only there.
#include "platform/WinTypes.h"

#include <QString>

#include <set>

namespace dd {
constexpr DWORD kText = 0x1;               // plain text and the text drop file
constexpr DWORD kRtf = 0x2;                // RTF (with HTML beside it) and the RTF drop file
constexpr DWORD kXml = 0x4;                // the hit XML and the XML drop files
constexpr DWORD kPicture = 0x8;            // the picture and the picture drop files
constexpr DWORD kMetafile = 0x20;          // mask: a vector picture (no counterpart here)
constexpr DWORD kFileList = 0x10000;       // mask: files as a list of addresses
constexpr DWORD kVirtualFiles = 0x20000;   // mask: files without a path (no counterpart here)
constexpr DWORD kContent = 0x40000;        // mask: content formats only with this bit and their own
constexpr DWORD kListText = 0x10000000;    // text kind: the rows of the hit list
constexpr DWORD kFullText = 0x20000000;    // text kind: the full message texts
constexpr DWORD kTextKindMask = 0xF0000000;

// Picture-format word: pictures in bits 24-27, graphics in bits 20-23.
constexpr DWORD kThumbnail = 0x1000000;
constexpr DWORD kSnapshot = 0x2000000;
constexpr DWORD kFullPicture = 0x4000000;
constexpr DWORD kIllustrator = 0x8000000;
constexpr DWORD kPictureBits = 0x0F000000;
constexpr DWORD kPictureAndGraphicBits = 0x0FF00000;

enum Mode : int { kModeHitList = 1, kModePicture = 2, kModeGraphic = 3, kModeItems = 4, kModeMailItems = 5, kModeNone = 6 };
enum ExportMode : int { kExportNormal = 0, kExportXml = 1, kExportUrl = 2 };

// The settings of the drag: the user options word, the show options of the
// drag modes, and the drop files' name question.
constexpr int kOptionUserOptions = 75;
constexpr int kOptionShowTL = 76;
constexpr int kOptionShowPicture = 77;
constexpr int kOptionShowGraphic = 78;
constexpr int kOptionPictureOnly = 131;
constexpr int kOptionInputFilename = 132;
constexpr int kOptionRestoreFilename = 133;
constexpr int kOptionAllowBrowserDrop = 138;
constexpr int kStringOptionUserFileName = 46;

// The default of the user options word (option 75): full texts, snapshots, graphic thumbnails.
constexpr DWORD kDefaultUserOptions = 0x21100000;
} // namespace dd

struct CDDOptions {
  DWORD optionWord = 0;
  DWORD pictureFormat = 0;
  int mode = dd::kModeNone;
  int exportMode = dd::kExportNormal;
  std::set<QString> attachmentTypes;
};
