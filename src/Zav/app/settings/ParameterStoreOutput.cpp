// The settings store's save and print options and the file-name fields of
// saved attachments. Saving and printing share one table of numbers under
// "Save\" and "Print\"; the kind lists are one text each, shared by both.
#include "app/settings/ParameterStore.h"
#include "app/helpers/StringLists.h"
#include "uikit/Strings.h"

namespace {

// Ties a numeric id and a stored name to a member of COutputOptions. Through the member pointer
// one loop can load or store all the numbers without a line for each.
struct SaveOption {
  int id;
  const char16_t* name;
  DWORD def;
  DWORD COutputOptions::*member;
};

// Id 44, for example, is stored as Save\SPOption or Print\SPOption, has the default 2 and fills
// COutputOptions::SPOption. A new row is at once loaded, stored and deleted by the loops below.
constexpr SaveOption kSaveOptions[] = {
    {44, u"SPOption", 2, &COutputOptions::SPOption},
    {45, u"VisText", 1, &COutputOptions::VisText},
    {46, u"TextSelection", 0, &COutputOptions::TextSelection},
    {47, u"TLSelection", 1, &COutputOptions::TLSelection},
    {49, u"VisSize", 1024, &COutputOptions::VisSize},
    {50, u"Hilight", 1, &COutputOptions::Hilight},
    {51, u"Bold", 0, &COutputOptions::Bold},
    {58, u"RTFInsertPageBreak", 0, &COutputOptions::RTFInsertPageBreak},
    {59, u"Inhaltsverzeichnis", 0, &COutputOptions::Inhaltsverzeichnis},
    {60, u"OptionSaveState", 1, &COutputOptions::OptionSaveState},
    {121, u"MetaSection", 0, &COutputOptions::MetaSection},
    {136, u"SinglePicture", 0, &COutputOptions::SinglePicture},
};

// These ids must match the rows of kSaveOptions, because an id that is not found there is silently
// not written.
enum SaveOptionId : int {
  kSPOption = 44,
  kVisSize = 49,
  kOptionSaveState = 60,
};
// Ids for Get_String and Put_String. They do not belong to kSaveOptions and carry no kind, which
// is why both kinds share the texts.
enum SaveTextId : int {
  kTextAttachments = 9,
  kTextImages = 10,
  kTextVisType = 11,
  kTextAudio = 13,
  kTextEntityType = 24,
};
constexpr int kAttachFileNameSelected = 135;
constexpr int kFullTextFilePart = 1;
constexpr int kFileFieldCount = 7;
// Indexed by part number, 0 to 6, so its order must follow the numbering of the parts.
constexpr UINT kFileFieldNameIds[kFileFieldCount] = {212, 213, 214, 215, 216, 217, 218};

const SaveOption* FindSaveOption(int id) {
  for (const SaveOption& o : kSaveOptions)
    if (o.id == id) return &o;
  return nullptr;
}

// Kind 0 means saving; every other value is taken as printing.
CString SaveOptionName(int kind, const SaveOption& option) {
  return CString(kind == 0 ? u"Save\\" : u"Print\\") + option.name;
}

// Field 3 with the suffix Selected gives Save\Field3_Selected.
CString FieldName(int i, const char16_t* suffix) { return CString::Formatted(u"Save\\Field%d_", i) + suffix; }

// A part number outside 0 to 6 has no text of its own; it gets none.
CString FileFieldName(int part) {
  if (part < 0 || part >= kFileFieldCount) return CString();
  return zui::loadCString(kFileFieldNameIds[part]);
}

} // namespace

// An unknown id gives -1, which a caller cannot tell from a stored 0xFFFFFFFF.
LONG CParameterStore::Get_SaveOptionDWORD(int kind, int id, bool defaultOnly) {
  const SaveOption* option = FindSaveOption(id);
  if (!option) return -1;
  return static_cast<LONG>(ReadDword(SaveOptionName(kind, *option).c_str(), option->def, defaultOnly));
}

void CParameterStore::Put_SaveOptionDWORD(int kind, int id, DWORD value) {
  if (const SaveOption* option = FindSaveOption(id))
    WriteOrDelete(SaveOptionName(kind, *option).c_str(), value, option->def);
}

void CParameterStore::InvalidateOutputCaches() { m_outputCacheValid[0] = m_outputCacheValid[1] = false; }

// Serves the whole record from the cache once it has been loaded. Without settings the options
// stay as the caller passed them and nothing is marked as cached, so a later call tries again.
void CParameterStore::Get_SaveOptions(int kind, COutputOptions& options) {
  const int k = kind == 0 ? 0 : 1;
  if (m_outputCacheValid[k]) {
    // This replaces every member of the caller's record, including those that do not come from the
    // settings.
    options = m_outputCache[k];
    return;
  }
  if (!m_settings) return;
  for (const SaveOption& option : kSaveOptions)
    options.*option.member = static_cast<DWORD>(Get_SaveOptionDWORD(k, option.id));
  // The lists are single texts with a bar between the kinds, the same form that Put_SaveOptions
  // joins.
  TokenizeString(options.ImageKinds, Get_String(kTextImages), u"|");
  TokenizeString(options.AttachmentKinds, Get_String(kTextAttachments), u"|");
  options.VisType = Get_String(kTextVisType);
  options.EntityType = Get_String(kTextEntityType);
  if (k == 0) TokenizeString(options.AudioKinds, Get_String(kTextAudio), u"|");
  // Keeps the value as loaded, so a later change of SPOption can be told from it.
  options.LoadedSPOption = options.SPOption;
  // Members that were not read above enter the cache with the values the caller brought along.
  m_outputCache[k] = options;
  m_outputCacheValid[k] = true;
}

// The numbers are written on every call, but the shared texts only if the matching part is chosen
// in SPOption, so an unused part does not replace what was stored for it.
void CParameterStore::Put_SaveOptions(int kind, const COutputOptions& options) {
  const int k = kind == 0 ? 0 : 1;
  // The valid flag is left as it is: before a first load, the next Get_SaveOptions still reads the
  // settings.
  m_outputCache[k] = options;
  if (!m_settings) return;
  for (const SaveOption& option : kSaveOptions) {
    if (option.id == kVisSize) continue; // written with the visualisation only
    Put_SaveOptionDWORD(k, option.id, options.*option.member);
  }
  // SPOption is a set of bits. The value 9 is 8 + 1 and writes the lists and the visualisation but
  // no entity type; the default 2 writes none of the texts.
  const DWORD parts = options.SPOption;
  if (parts & (1u | 4u)) {
    Put_String(kTextImages, JoinStrings(options.ImageKinds, u"|"));
    Put_String(kTextAttachments, JoinStrings(options.AttachmentKinds, u"|"));
    if (k == 0) Put_String(kTextAudio, JoinStrings(options.AudioKinds, u"|"));
  }
  if (parts & 8u) {
    Put_SaveOptionDWORD(k, kVisSize, options.VisSize);
    Put_String(kTextVisType, options.VisType);
  }
  if (parts & 16u) Put_String(kTextEntityType, options.EntityType);
}

// Removes the numbers of one kind. The text lists stay, since the other kind uses them too.
void CParameterStore::DeleteSaveDefaults(int kind) {
  const int k = kind == 0 ? 0 : 1;
  m_outputCacheValid[k] = false;
  if (!m_settings) return;
  for (const SaveOption& option : kSaveOptions) m_settings->DeleteValue(SaveOptionName(k, option).c_str());
}

// Loads the cache as a side effect if needed. The local record is dropped; the answer is taken
// from the cache, which without settings still holds its earlier content.
DWORD CParameterStore::Get_SPOption(int kind) {
  const int k = kind == 0 ? 0 : 1;
  if (!m_outputCacheValid[k]) {
    COutputOptions loaded;
    Get_SaveOptions(k, loaded);
  }
  return m_outputCache[k].SPOption;
}

// The cached record keeps its "stored standard" flag: a dialog that reset the
// standard still runs with the options it shows until they are read again.
void CParameterStore::ResetSaveOptions(int kind, COutputOptions& options) {
  if (!m_settings) return;
  const int k = kind == 0 ? 0 : 1;
  // The store gets 0 while the cached record below gets 1, so the two differ until the cache is
  // invalidated and loaded again.
  Put_SaveOptionDWORD(k, kOptionSaveState, 0);
  m_outputCache[k].OptionSaveState = 1;
  if (k != 0) return;
  for (int i = 0; i < kFileFieldCount; ++i) {
    // Field 1 is stored as 0 here although it is selected in the options: its real state is kept
    // under kAttachFileNameSelected, set after the loop and preferred by Get_SaveFields.
    m_settings->WriteDWORD(FieldName(i, u"Selected").c_str(), 0);
    options.FileFields[static_cast<std::size_t>(i)].selected = i == 1 ? TRUE : FALSE;
  }
  Put_DWORD(kAttachFileNameSelected, 1);
}

// Changes the cached print record alone. Nothing is written, so the margins are lost when the
// record is replaced.
void CParameterStore::SetCachedPrintMargins(const ParameterRect& margins) {
  m_outputCache[1].Margins = {static_cast<int>(margins.left), static_cast<int>(margins.top),
                              static_cast<int>(margins.right), static_cast<int>(margins.bottom)};
}

void CParameterStore::ClearSaveItems() { m_outputCache[0].Entries.clear(); }

// Reads from the store on each call, past the output cache. Each field's name is made from its
// part number, not from the name that Put_SaveFields stores.
void CParameterStore::Get_SaveFields(COutputOptions& options) {
  if (!m_settings) return;
  options.AttTitleLength = static_cast<int>(ReadDword(u"Save\\AttTitleLength", 100, false));
  for (int i = 0; i < kFileFieldCount; ++i) {
    COutputFileField& field = options.FileFields[static_cast<std::size_t>(i)];
    // Without a stored order, field i shows part i.
    field.part = static_cast<int>(ReadDword(FieldName(i, u"Enum").c_str(), static_cast<DWORD>(i), false));
    field.name = FileFieldName(field.part);
    // The caller's current selection is the default here, so the record must be initialised before
    // the call.
    field.selected = static_cast<BOOL>(ReadDword(FieldName(i, u"Selected").c_str(), static_cast<DWORD>(field.selected), false));
    // For field 1 the separate number overrides the value just read.
    if (i == 1) field.selected = static_cast<BOOL>(Get_DWORD(kAttachFileNameSelected));
  }
}

// Only the full-text file name, or nothing, makes a useless file name: title
// and format are taken in its place.
void CParameterStore::Get_SaveFieldsEnsureSelection(COutputOptions& options) {
  if (!m_settings) return;
  Get_SaveFields(options);
  int selected = 0;
  // Has a meaning only while exactly one field is selected; with more it is just the last one
  // seen.
  int lastSelectedPart = -1;
  for (const COutputFileField& field : options.FileFields) {
    if (!field.selected) continue;
    ++selected;
    lastSelectedPart = field.part;
  }
  if (!(selected == 0 || (selected == 1 && lastSelectedPart == kFullTextFilePart))) return;
  // With part 1 alone selected, parts 0 and 6 are switched on and part 1 off. With parts 1 and 3
  // selected the count is 2 and this is not reached. The change affects the options, not the
  // store.
  for (COutputFileField& field : options.FileFields) {
    if (field.part == 0 || field.part == 6) field.selected = TRUE;
    else if (field.part == kFullTextFilePart) field.selected = FALSE;
  }
}

void CParameterStore::Put_SaveFields(const COutputOptions& options) {
  if (!m_settings) return;
  for (int i = 0; i < kFileFieldCount; ++i) {
    const COutputFileField& field = options.FileFields[static_cast<std::size_t>(i)];
    m_settings->WriteDWORD(FieldName(i, u"Enum").c_str(), static_cast<DWORD>(field.part));
    m_settings->WriteString(FieldName(i, u"Name").c_str(), field.name);
    m_settings->WriteDWORD(FieldName(i, u"Selected").c_str(), static_cast<DWORD>(field.selected));
    // Keeps the separate number in step with Field1_Selected; without it Get_SaveFields would
    // bring back the old selection of field 1.
    if (i == 1) Put_DWORD(kAttachFileNameSelected, static_cast<DWORD>(field.selected));
  }
  WriteOrDelete(u"Save\\AttTitleLength", static_cast<DWORD>(options.AttTitleLength), 100);
}
