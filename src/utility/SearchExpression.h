#pragma once
// Value lists joined by "|" and the building of search expressions
// ("Suchbegriff") one condition at a time, with the positions of fuzziness
// markers (Unschärfe) kept in step.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <vector>


ZAV_EXPORT CString GetTokenSeperator();

ZAV_EXPORT CString TokenizeValue(const std::vector<CString>& items, const CString& sep);
ZAV_EXPORT CString TokenizeValue(const std::vector<CString>& items);
ZAV_EXPORT CString TokenizeValue(const CString& a, const CString& b);

// Splits at every character of `sep`. A trailing separator always gives an
// empty last item, a leading one only with keepEmpty.
ZAV_EXPORT std::vector<CString> DeTokenizeValue(const CString& s, const CString& sep, bool trim, bool keepEmpty);
ZAV_EXPORT std::vector<CString> DeTokenizeValue(const CString& s);
// Both outputs are set only when the value holds exactly two items.
ZAV_EXPORT void DeTokenizeValue(const CString& s, CString& first, CString& second);

// Appends one condition ("RANGE", "CHOICE", "NICHT" or an operator such as "=").
ZAV_EXPORT void AddFieldToSuchbegriff(CString& expr, const CString& field, const CString& type, const CString& value,
                                      std::vector<long>& exprPositions, std::vector<long>& valuePositions,
                                      std::vector<CString>* ressortSuffixes);
ZAV_EXPORT void AddFieldToSuchbegriff(CString& expr, const CString& field, const CString& type, const CString& value,
                                      std::vector<CString>* ressortSuffixes);

// "PI|WA" becomes "P|W|_INLAND|_AUSLAND".
ZAV_EXPORT void ConvertRessortsChoiceToVirtualRessorts(CString& choice);

ZAV_EXPORT void OffsetFuzzyPos(long offset, std::vector<long>& positions);
ZAV_EXPORT void OffsetFuzzyPos(long after, long offset, std::vector<long>& positions);
ZAV_EXPORT void RemoveUnschaerfe(CString& text, std::vector<long>& positions);

ZAV_EXPORT CString GetVersionString(HINSTANCE instance);
