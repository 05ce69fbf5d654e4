/*
 * Cuts and counts text, copies it into wire memory and back, maps single letters to enumeration
 * values, and works with files and errno texts. The functions stand alone and share no state.
 * Those that fill a caller's vector differ: SplitTokens and ListFiles empty it first,
 * TextListToArray appends. The letter mappings are case-sensitive and give a fallback for every
 * letter they do not list, so unknown input is not reported.
 */
#include "middleware/common/ModuleUtilities.h"

#include "middleware/resources/StringTable.h"
#include "middleware/wrappers/WireMemory.h"
#include "platform/Utf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace zavnet {

// Clears tokens before reading text, so text must not be an element of that vector. "a;;b" with
// ";" gives "a" and "b", count 2; text made only of delimiters gives 0.
int SplitTokens(std::vector<CString>& tokens, const CString& text, std::u16string_view delimiters) {
  tokens.clear();
  const std::u16string_view t = text.str();
  std::size_t at = 0;
  while (at < t.size()) {
    const std::size_t start = t.find_first_not_of(delimiters, at);
    if (start == std::u16string_view::npos) break;
    const std::size_t end = t.find_first_of(delimiters, start);
    tokens.emplace_back(t.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
    at = end == std::u16string_view::npos ? t.size() : end;
  }
  return static_cast<int>(tokens.size());
}

int CountOccurrences(const CString& text, const CString& part) {
  // An empty part would match at every position, so it counts as 0.
  if (part.IsEmpty()) return 0;
  int count = 0;
  // Going on one character after each hit, not one part length, finds "aa" twice in "aaa".
  for (std::size_t at = text.str().find(part.str()); at != std::u16string::npos; at = text.str().find(part.str(), at + 1))
    ++count;
  return count;
}

void CStringToWireText(char16_t** out, const CString& text, CMemPool* arena) {
  if (out) *out = WireDupText(text, arena);
}

// count includes the terminator and is cut to the destination's size in characters. With count 5,
// "ab" is written as a, b and three zeros; with count 4, "abcdef" becomes "abc". A null source
// writes only zeros.
char16_t* CopyLimited(char16_t* destination, std::size_t destinationSize, const char16_t* source, std::size_t count) {
  if (!destination || count == 0 || destinationSize == 0) return destination;
  count = std::min(count, destinationSize);
  std::size_t i = 0;
  for (; source && i + 1 < count && source[i]; ++i) destination[i] = source[i];
  for (; i + 1 < count; ++i) destination[i] = 0;
  destination[count - 1] = 0;
  return destination;
}

zav::wire::_CTextList* VectorToWireTextList(const std::vector<CString>& texts, CMemPool* arena) {
  zav::wire::_CTextList* head = nullptr;
  // link points at the pointer to fill next, first head and then the last node's pNext, which
  // keeps the order and gives null for an empty vector.
  zav::wire::_CTextList** link = &head;
  for (const CString& text : texts) {
    auto* node = WireAllocRecord<zav::wire::_CTextList>(arena);
    node->Text = WireDupText(text, arena);
    *link = node;
    link = &node->pNext;
  }
  return head;
}

void TextListToArray(const zav::wire::_CTextList* first, std::vector<CString>& texts) {
  for (const auto* node = first; node; node = node->pNext) texts.emplace_back(node->Text);
}

char ProductGroupOfSourceTyp(char16_t letter) {
  switch (letter) {
    case u'A': case u'F': case u'K': case u'S': case u'Z': return 'Z';
    case u'B': case u'D': case u'E': case u'I': case u'O': return 'A';
    case u'Q': return 'F';
    case u'R': case u'T': case u'V': return 'T';
    default: return 0;
  }
}

PrioLevel PrioLevelFromText(char16_t letter) {
  switch (letter) {
    case u'1': case u'B': return Blitz;
    case u'2': case u'V': return Vorrang;
    case u'3': case u'E': return Eilt;
    case u'4': case u'A': return Alarm;
    case u'6': return OxaNormal;
    default: return Normal;
  }
}

trefferTyp TrefferTypFromLetter(char16_t letter) {
  switch (letter) {
    case u'A': return Audio;
    case u'B': return Bild;
    case u'G': return Grafik;
    case u'I': return ZorbTaskInfo;
    case u'R': return ZorbTaskResponsible;
    case u'X': return Multimedia;
    default: return text;
  }
}

DigestSuchintervall DigestIntervalFromLetter(char16_t letter) {
  return letter == u'M' ? DigestMonthly : letter == u'W' ? DigestWeekly : DigestDaily;
}

CString NevoRecipientTypToText(NevoRecipientTyp type) {
  switch (type) {
    case ERTNevo: return u"NEVO";
    case ERTZav: return u"ZAV";
    case ERTEmail: return u"EMAIL";
    case ERTZorb: return u"ZORB";
  }
  return {};
}

CString GetConceptContext(const std::vector<CString>& contexts, int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < contexts.size() && !contexts[static_cast<std::size_t>(index)].IsEmpty())
    return contexts[static_cast<std::size_t>(index)];
  return u"UVO";
}

void ConvertToBRText(const char16_t* text, const CString& added, CString& out, LONG format) {
  if (!text) return;
  constexpr LONG kFullHtml = 9;
  out = CString(text);
  // Format 9 spares only the message itself: the added text and its divider get the break mark in
  // every format.
  if (format != kFullHtml) out.Replace(u"\n", kBreakMark);
  if (added.IsEmpty()) return;
  CString extra = added;
  extra.Replace(u"\n", kBreakMark);
  out += kAddedTextDivider;
  out += extra;
}

void AppendTextToLogFile(const std::string& path, const CString& text) {
  std::FILE* file = std::fopen(path.c_str(), "a+");
  if (!file) return;
  const std::string bytes = text.ToUtf8();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fflush(file);
  std::fclose(file);
}

void ListFiles(const std::string& pattern, std::vector<std::string>& files) {
  files.clear();
  const std::size_t slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash);
  const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  // For "/x*" the folder part is empty: opendir needs "/", while folder + "/" + file below still
  // gives "/x1".
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string file = entry->d_name;
    // FNM_PERIOD keeps names with a leading dot out unless the pattern spells the dot.
    if (file == "." || file == ".." || ::fnmatch(name.c_str(), file.c_str(), FNM_PERIOD) != 0) continue;
    const std::string full = folder + "/" + file;
    struct stat info {};
    // stat follows links, so a link to a folder is skipped like a folder, and one without a target
    // because stat fails.
    if (::stat(full.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    files.push_back(full);
  }
  ::closedir(dir);
}

CString FormatLastError(const CString& format) {
  // errno is saved first because the calls below may change it.
  const int error = errno;
  return CString::Formatted(format.str(), error, CString::FromUtf8(std::strerror(error)));
}

CString FormatLastErrorById(UINT stringId) { return FormatLastError(LoadResString(stringId)); }

} // namespace zavnet
