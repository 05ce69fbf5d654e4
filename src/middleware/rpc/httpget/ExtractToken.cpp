#include "middleware/rpc/httpget/ExtractToken.h"

CString ExtractToken(CString& source, std::u16string_view separator) {
  const int at = separator.empty() ? -1 : source.Find(separator);
  if (at < 0) {
    CString all = source;
    source.Empty();
    return all;
  }
  CString token = source.Left(at);
  source = source.Mid(at + static_cast<int>(separator.size()));
  return token;
}

CString ExtractTokenAnyOf(CString& source, std::u16string_view separators) {
  const int at = separators.empty() ? -1 : source.FindOneOf(separators);
  if (at < 0) {
    CString all = source;
    source.Empty();
    return all;
  }
  CString token = source.Left(at);
  source = source.Mid(at + 1);
  source.Trim(separators);
  return token;
}
