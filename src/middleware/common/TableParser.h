#pragma once
// CTableParser: finds tables in plain message texts (columns laid out with
// blanks and frame characters such as "|", "-" or "=") and marks them, so a
// text can be shown with its tables in a fixed layout: the message markup's
// line break "¿BR", table start "¿T1" and table end "¿T0", or other markers
// on request. Ordinary lines wrapped by the sender are joined into paragraphs.
#include "platform/CString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CTableParser {
 public:
  // Line classes.
  static constexpr int kOrdinary = 0, kTable = 1, kRule = 4, kExcluded = 8;
  static constexpr int kColumns = 79;

  CTableParser() = default;
  // Marks the text in place (default markers, joined paragraphs).
  explicit CTableParser(CString& text);
  // The text marked with the given table markers into out, lines ending in "\n", nothing joined.
  CTableParser(const CString& text, CString& out, const CString& tableStart, const CString& tableEnd);
  // The file marked into the output file (input path + ".output" when the
  // output path is empty or the input's own).
  CTableParser(const std::string& inputPath, const std::string& outputPath);

  // Splits the text; with detect, finds the tables of a text that marks none
  // and has at least 6 lines; the text becomes the marked output.
  void Parse(CString& text, bool detect);
  void BuildOutput(CString& out, const CString& tableStart, const CString& tableEnd, const CString& separator) const;
  // Each returns the previous value; a negative count stands for 3.
  int SetHeadCount(int count);
  int SetTailCount(int count);
  CString SetTableStartMarker(const CString& marker);
  CString SetTableEndMarker(const CString& marker);
  void SetJoin(bool join) { m_Join = join; }
  // Per line: the last digit of each non-zero cell, else the line's character or a blank.
  void GridDump(CString& out) const;

  const std::vector<CString>& Lines() const { return m_Lines; }
  const std::vector<int>& Classes() const { return m_Classes; }

 private:
  void Split(const CString& text);
  void Detect();
  void GrowBlock(std::size_t line, int column, std::optional<std::size_t>& previousEnd);
  void MarkHeadAndTail();
  bool Joins(std::size_t line) const;
  static std::string OutputPath(const std::string& input, const std::string& output);

  std::vector<CString> m_Lines;
  std::vector<int> m_Classes;
  std::vector<std::array<std::uint16_t, kColumns>> m_Grid;
  std::vector<std::array<bool, kColumns>> m_Tried;
  CString m_LineBreak{u"\u00BFBR"};
  CString m_TableStart{u"\u00BFT1"};
  CString m_TableEnd{u"\u00BFT0"};
  CString m_KeepBreak{u"\u00BFF1"};
  bool m_Join = true;
  int m_HeadCount = 3;
  int m_TailCount = 3;
  bool m_NoMarkers = true;
  bool m_TildeMarked = false;
};
