#pragma once
// The user's file-name rules file ([USERTYPE] FILENAMETRANSFORM_XMLFILE): an
// XML document whose StringTransforms replace character sequences in file
// names and whose LengthRestrictions limit the parts of attachment names.
// The file is read again by every operation that needs it.
#include "platform/CString.h"

#include <memory>

// A text made usable as a file name: characters no file name may hold, the
// inline markup of message texts and % / { } removed, then the replacements
// of the rules file (a broken rules file is reported and replaces nothing).
CString TransformFileName(const CString& text);

// The rules file loaded for one operation; without a file (or with one that
// cannot be read) no rule applies.
class CFileNameRules {
 public:
  // Reads the file the INI names; quiet about a broken file.
  static CFileNameRules Load();
  // From a given file (tests, tools).
  static CFileNameRules LoadFile(const CString& path);
  CFileNameRules();
  ~CFileNameRules();
  CFileNameRules(CFileNameRules&&) noexcept;
  CFileNameRules& operator=(CFileNameRules&&) noexcept;

  bool IsLoaded() const;
  // Cuts text to the maxLength of LengthRestrictions/<element>; the rule's
  // length, or -1 when the text is empty, the rule missing or below 1.
  int ApplyLengthRule(CString& text, const char16_t* element) const;

 private:
  struct Document;
  std::unique_ptr<Document> m_document;
};
