#pragma once
// Installed software the program can use: the office suite that converts
// documents into DOCX, late-bound calls on automation objects, the video
// decoders of the media framework and the device handles of a printer.
#include "Controls/common/EnumPrinters.h"
#include "platform/CString.h"
#include "platform/com/OleAuto.h"

#include <chrono>
#include <memory>

// The converter program: [USERTYPE] DOCUMENTCONVERTERPATH of the local INI,
// "soffice" (looked up on PATH) when not set.
inline constexpr char16_t kConverterSection[] = u"USERTYPE";
inline constexpr char16_t kConverterKey[] = u"DOCUMENTCONVERTERPATH";
inline constexpr char16_t kDefaultConverter[] = u"soffice";
// How long one conversion may take before the converter is stopped.
inline constexpr std::chrono::seconds kConversionTimeLimit{180};

// True when the document converter can be found and run.
bool IsWordInstalled();
// Converts the source document into DOCX at the target path (replacing a file
// there). S_OK, or the failing step's code: REGDB_E_CLASSNOTREG without a
// converter, the system error of a missing source or a failed move, the
// time-out code when the converter ran too long, E_FAIL when it reported a
// failure or wrote nothing. A failure leaves the target path as it was.
HRESULT ConvertDocumentWithWord(const CString& source, const CString& target,
                                std::chrono::milliseconds limit = kConversionTimeLimit);

// A late-bound call of `member` on the object: the arguments as given (last
// first), the one argument of a property put passed as DISPID_PROPERTYPUT.
// E_FAIL without an object, else the look-up's or the call's result.
HRESULT InvokeAutomation(WORD kind, VARIANT* result, IDispatch* dispatch, const char16_t* member, UINT count,
                         VARIANT* args);

// The decoders of the media framework: the names of the video codecs it can
// decode (such as "MPEG-2 Video"), each followed by "; ".
inline constexpr CLSID CLSID_LegacyAmFilterCategory = zav::com::MakeGuid(u"{083863F1-70DE-11D0-BD40-00A0C911CE86}");
// The friendly names of the decoders of the category, each followed by "; ";
// a category without decoders leaves the text empty.
HRESULT GetFilterFriendlyNames(REFCLSID category, CString& names);
// True when an item of [USERTYPE] MPEG2DECODERS (split at ";") occurs in the
// decoder names, ignoring case.
bool IsMpeg2DecoderInstalled();
// The same test on given texts.
bool DecoderListMatches(const CString& wantedList, const CString& friendlyNames);

// The printer's device names (driver, printer, its queue as the port) and
// its device mode, owned by the caller. False for a missing output or a
// printer the print system does not know or cannot open.
bool GetPrinterDevHandles(const QString& printer, std::unique_ptr<DevNames>* devNames,
                          std::unique_ptr<DevMode>* devMode);
