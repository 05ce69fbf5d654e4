/*
 * Turns a format value and two flags into a format name, either fixed or looked up in the INI file
 * with a built-in default.
 */
#include "middleware/services/MessageFormats.h"

#include "utility/Registry.h"

namespace {

CString FullFormat() { return CRegistry::GetPrivateProfileStringEx(u"ZAV", u"VOLLFORMAT", u"ZAV_MELDUNGSTEXT"); }

} // namespace

CString MeldungsFormatToText(MeldungsFormat format, bool categoryF, bool plainText) {
  switch (format) {
  case StructVoll: return CRegistry::GetPrivateProfileStringEx(u"ZAV", u"VOLLTEXTSTRUCT", u"VOLLTEXTSTRUCT");
  case Fliesstext: return plainText ? CString(u"FLIESSTEXT") : FullFormat();
  case Tavex: return u"TAVEX";
  // Category F shares the VOLLFORMAT setting; other messages read the USERTYPE section, and both
  // fall back to ZAV_MELDUNGSTEXT.
  case MetaInfo:
    return categoryF ? FullFormat()
                     : CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"METAINFOFORMAT", u"ZAV_MELDUNGSTEXT");
  case TavexCustom: return CRegistry::GetPrivateProfileStringEx(u"ZAV", u"TAVEXCUSTOM", u"TAVEX");
  case VollFormatHTML: return CRegistry::GetPrivateProfileStringEx(u"ZAV", u"VOLLFORMATHTML", u"ZAV_VOLLTEXT_HTML");
  default: return FullFormat();
  }
}
