#pragma once
// Free helpers of the middleware: tokens, the server's letters and numbers as
// the interface's enumerations, text lists between the wire and containers,
// message texts with the markup's line-break mark, files and system texts,
// and the release of tables of interface pointers. None keeps state.
#include "middleware/interfaces/ValueListTypes.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"
#include "platform/com/Com.h"
#include "utility/MemPool.h"

#include <string>
#include <vector>

namespace zavnet {

// The line-break mark of the message markup and the divider before an added text.
inline constexpr std::u16string_view kBreakMark = u"\u00BFBR";
inline constexpr std::u16string_view kAddedTextDivider = u"\u00BFBR---------------------------\u00BFBR";

// The tokens of text: maximal runs of characters outside delimiters (no empty tokens).
int SplitTokens(std::vector<CString>& tokens, const CString& text, std::u16string_view delimiters);
// Positions at which part occurs; overlapping occurrences count.
int CountOccurrences(const CString& text, const CString& part);

// Null for an empty text, else a terminated copy in the arena (the heap without one).
void CStringToWireText(char16_t** out, const CString& text, CMemPool* arena);
inline void CStringToWireText(zav::wire::CWireText* out, const CString& text, CMemPool* arena) {
  char16_t* copy = nullptr;
  CStringToWireText(&copy, text, arena);
  *out = copy;
}
// At most count - 1 characters, the terminator always at count - 1.
char16_t* CopyLimited(char16_t* destination, std::size_t destinationSize, const char16_t* source, std::size_t count);
zav::wire::_CTextList* VectorToWireTextList(const std::vector<CString>& texts, CMemPool* arena);
void TextListToArray(const zav::wire::_CTextList* first, std::vector<CString>& texts);

// 'Z' newspapers, 'A' agencies, 'F' companies, 'T' event calendar, 0 none.
char ProductGroupOfSourceTyp(char16_t letter);
PrioLevel PrioLevelFromText(char16_t letter);
trefferTyp TrefferTypFromLetter(char16_t letter);
DigestSuchintervall DigestIntervalFromLetter(char16_t letter);
CString NevoRecipientTypToText(NevoRecipientTyp type);
// The context name at index when it exists and is not empty, else "UVO".
CString GetConceptContext(const std::vector<CString>& contexts, int index);

// Message text with line feeds as the break mark (not for full HTML, format
// 9), and an added text behind the divider. A null text leaves out unchanged.
void ConvertToBRText(const char16_t* text, const CString& added, CString& out, LONG format);

// Appends the formatted text to the file; nothing happens when it cannot be opened.
void AppendTextToLogFile(const std::string& path, const CString& text);
template <class... Args>
void AppendToLogFile(const std::string& path, std::u16string_view format, const Args&... args) {
  AppendTextToLogFile(path, CString::Formatted(format, args...));
}
// Full paths of the files (not folders, not "." or "..") matching a pattern
// whose last component may hold * and ?; in the order the folder gives them.
void ListFiles(const std::string& pattern, std::vector<std::string>& files);
// The format filled with the calling thread's last error number and its text.
CString FormatLastError(const CString& format);
CString FormatLastErrorById(UINT stringId);

// Tables of interface pointers, each holding one reference.
template <class Row>
void ReleaseAndResizeTable(std::vector<Row>& table, const Row& emptyRow, std::size_t rows) {
  for (Row& row : table) {
    for (auto*& pointer : row)
      if (pointer) pointer->Release();
    row = emptyRow;
  }
  table.resize(rows, emptyRow);
}

template <class Row>
void ReleaseAllAndClearTable(std::vector<Row>& table) {
  for (Row& row : table)
    for (auto*& pointer : row)
      if (pointer) pointer->Release();
  table.clear();
}

} // namespace zavnet
