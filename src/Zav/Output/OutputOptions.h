#pragma once
// The record of one save, print or export run of hits: which area and which
// part of it is written, which attachment formats go along, how the text is
// formatted, under which names the files are written, the catalogue of the
// attachment kinds met in the run's hits and the run's errors. Callers keep
// one record per role: the user's choice (from the settings), the offer of
// the calling window, and the run itself (inside the output target).
#ifndef Q_MOC_RUN // C++20 that moc cannot read; moc needs nothing of it
#include "platform/CString.h"
#include "platform/com/ComPtr.h"
#endif
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class COutputRun;
class IOutputHit;

// Output parts (areas), shared by printing and saving.
constexpr DWORD kPartMessage = 1;
constexpr DWORD kPartTitleList = 2;
constexpr DWORD kPartHitMessages = 4;
constexpr DWORD kPartVisualisation = 8;
constexpr DWORD kPartEntities = 16;

// Output formats of the options pane.
enum OutputFormat : int { kFormatRtf = 1, kFormatTxt = 2, kFormatHtml = 3, kFormatDocx = 4, kFormatNone = 5 };

// One position of a saved attachment's file name: what goes there (0 title,
// 1 full-text file name, 2 source, 3 date, 4 time, 5 message number, 6 format).
struct COutputFileField {
  CString name;
  int part = 0;
  BOOL selected = FALSE;
};

// A hit handed to a save or print run, with its text.
struct COutputEntry {
  CComPtr<IUnknown> item;
  CString text;
};

// One attachment kind met in the hits of a run.
struct CSPAttachment {
  CString code;
  int nameId = 0;    // the kind's display name in the format table; 0 for none
  int sourceMarks = 0;
  long size = 0;     // -1 when attachments of the kind differ in size
  int count = 0;
  CString label;
};

// Kind code → entry, in the order met; copies of a record share the entries.
class CAttachmentCatalogue {
 public:
  std::shared_ptr<CSPAttachment> Find(const CString& code) const;
  void Append(std::shared_ptr<CSPAttachment> entry) { m_entries.push_back(std::move(entry)); }
  const std::vector<std::shared_ptr<CSPAttachment>>& Entries() const { return m_entries; }
  bool IsEmpty() const { return m_entries.empty(); }

 private:
  std::vector<std::shared_ptr<CSPAttachment>> m_entries;
};

// Text that a copy of its record does not take along (the header and footer
// templates stay with the record that was given them).
class CRecordOwnText {
 public:
  CRecordOwnText() = default;
  CRecordOwnText(const CRecordOwnText&) {}
  CRecordOwnText& operator=(const CRecordOwnText&) { return *this; }
  CString value;
};

// The texts of one header or footer line.
struct HeaderFooterTexts {
  CString left, centre, right;
};

// Attachment format codes and their display names.
int FormatCodeToStringId(const CString& code);
CString StringIdToFormatCode(int id);

// The placeholders of header and footer templates.
int GetPlaceholderStringId(int index);
CString GetPlaceholderCode(int stringId);
CString GetPlaceholderCodeAt(int index);
QString GetPlaceholderLabelAt(int index);

struct COutputOptions {
  COutputOptions();

  // ----- the run -----
  int printRun = 0;
  DWORD parts = kPartTitleList; // the areas this record stands for in the run (bit set)
  QStringList formats;          // in a run: one of "rtf", "txt", "doc", "docx", "bmp"; empty: "txt"
  QString targetPath;           // the main output file
  QStringList texts;
  CRecordOwnText headerTemplate, footerTemplate;
  CString userName, searchTitle, templateTitle;
  std::vector<CString> kindsSeen;
  std::vector<CString> errorOperations, errorFiles, errorTexts;
  int sourceMark = 0; // 1 selected hits, 2 pinned hits, while collecting
  // What the parts of a save run share (copies share it); none: each
  // output target keeps a run of its own.
  std::shared_ptr<COutputRun> run;

  // ----- the choice (what the settings store keeps) -----
  DWORD SPOption = 2;       // the area: 1 message, 2 titles, 4 full texts, 8 visualisation, 16 entities
  DWORD LoadedSPOption = 2; // SPOption as the stored options had it
  zui::Rect Margins{};      // hundredths of a millimetre
  DWORD VisText = 1;
  DWORD TextSelection = 0;
  DWORD TLSelection = 1;
  DWORD VisSize = 1024;
  DWORD Hilight = 0;
  DWORD Bold = 0;
  DWORD RTFInsertPageBreak = 0;
  DWORD Inhaltsverzeichnis = 1;
  DWORD OptionSaveState = 1;
  DWORD MetaSection = 0;
  DWORD SinglePicture = 0;
  std::vector<CString> ImageKinds;      // the chosen picture formats
  std::vector<CString> AttachmentKinds; // the chosen further attachments
  std::vector<CString> AudioKinds;      // the chosen audio formats
  CString VisType;
  CString EntityType;
  std::vector<COutputEntry> Entries;
  std::array<COutputFileField, 7> FileFields{};
  int AttTitleLength = 30;

  // ----- the catalogues -----
  CAttachmentCatalogue pictureKindsMessage, pictureKindsList;
  CAttachmentCatalogue audioKindsMessage, audioKindsList;
  CAttachmentCatalogue otherKindsMessage, otherKindsList;
  std::map<CString, CString> hitsWithPictures;
  std::array<CString, 6> fileNames;
  std::vector<CString> visTypes;
  std::vector<std::vector<std::pair<int, int>>> visSizes;
  std::vector<std::pair<CString, int>> areaNameIndexes;

  // ----- the offer of the calling window -----
  int hitCountAll = 0, hitCountSelected = 0, hitCountPinned = 0;
  BOOL fixedName = FALSE;           // the caller names the file: no name is proposed
  BOOL alternativePictures = FALSE; // the options pane's second set of area pictures
  QStringList fileList;
  std::vector<std::pair<CString, int>> entityTypes; // name and kind: persons, locations

  // Takes the choices (parts and formats) of another record.
  void CopyChoicesFrom(const COutputOptions& other) {
    parts = other.parts;
    formats = other.formats;
  }

  // The catalogues of the run areas (bit 1 the message's, else bit 4 the
  // hit list's); null when the run areas select none.
  CAttachmentCatalogue* GetPictureKinds();
  CAttachmentCatalogue* GetAudioKinds();
  CAttachmentCatalogue* GetOtherKinds();
  void AddPictureAttachment(const CString& code, long size, const CString& messageKey);
  void AddAudioAttachment(const CString& code, long size);
  void AddOtherAttachment(const CString& code, long size, const CString& label);
  void AddAttachmentKind(CAttachmentCatalogue* catalogue, const CString& code, long size, const CString& label);
  // Records the kinds of the hit's attachments.
  void CollectHitKinds(IOutputHit& hit);
  // Restricts this choice to what the offer can deliver.
  void RestrictTo(const COutputOptions& offer);

  static void UpdateNameList(std::vector<CString>& list, const CString& name, bool on);
  void SetListEntry(const CString& name, bool on) { UpdateNameList(ImageKinds, name, on); }
  void SetAudioListEntry(const CString& name, bool on) { UpdateNameList(AudioKinds, name, on); }
  void SetAttachmentListEntry(const CString& name, bool on) { UpdateNameList(AttachmentKinds, name, on); }

  // ----- file names -----
  // An index outside 0 … 5 throws std::invalid_argument.
  void SetFileName(int index, const CString& name);
  // Index 6 is empty; outside 0 … 6 throws std::invalid_argument.
  CString GetFileName(int index) const;
  CString GetFileNameForArea(DWORD area, const CString& visType, const CString& entityType) const;
  CString GetTargetFileName() const { return CString(targetPath.toStdU16String()); }

  // ----- header and footer lines -----
  // page: the current page; lastPage: the print's last page.
  void ExpandHeaderFooter(const CString& pattern, int page, int lastPage, HeaderFooterTexts& texts) const;
  void GetHeaderLines(int page, int lastPage, HeaderFooterTexts& texts) const;
  void GetFooterLines(int page, int lastPage, HeaderFooterTexts& texts, int documentNumber) const;
  CString ExpandPlaceholders(const CString& text, int page, int lastPage) const;

  // The error lists as a report: one line per error.
  QString ErrorReport() const;
};
