#include "app/desktop/InstalledSoftware.h"

#include "app/desktop/ProgramRun.h"
#include "platform/WinTime.h"
#include "utility/Registry.h"
#include "utility/SearchExpression.h"

#ifdef ZAV_HAVE_MULTIMEDIA
#include <QMediaFormat>
#endif
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr HRESULT HResultFromSystemError(int code) {
  return code == 0 ? S_OK : MakeHResult(0x80070000u | (static_cast<unsigned>(code) & 0xFFFFu));
}
constexpr int kErrorTimeout = 1460; // the system's "this operation returned because the time-out expired"

std::string ConverterProgram() {
  // A key naming a program is read from the local INI only: the server's
  // override file may not choose what the workstation runs.
  CString name = CRegistry::GetPrivateProfileStringEx(kConverterSection, kConverterKey, kDefaultConverter);
  name.Trim();
  if (name.IsEmpty()) name = kDefaultConverter;
  return FindProgram(name.ToUtf8());
}

// A folder of its own beside the target, so the finished document moves into
// place with one rename and a failure leaves nothing at the target path.
class ConversionFolder {
 public:
  explicit ConversionFolder(const fs::path& besideTarget) {
    std::string pattern = (besideTarget / ".zavconvert-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_path = pattern;
    else m_error = errno;
  }
  ~ConversionFolder() {
    std::error_code ignored;
    if (!m_path.empty()) fs::remove_all(m_path, ignored);
  }
  ConversionFolder(const ConversionFolder&) = delete;
  ConversionFolder& operator=(const ConversionFolder&) = delete;
  const fs::path& Path() const { return m_path; }
  int Error() const { return m_error; }

 private:
  fs::path m_path;
  int m_error = 0;
};

// The one document the converter wrote into the folder.
fs::path ConvertedDocument(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".docx") return entry.path();
  }
  return {};
}

} // namespace

bool IsWordInstalled() { return !ConverterProgram().empty(); }

HRESULT ConvertDocumentWithWord(const CString& source, const CString& target, std::chrono::milliseconds limit) {
  if (source.IsEmpty() || target.IsEmpty()) return E_INVALIDARG;
  const std::string converter = ConverterProgram();
  if (converter.empty()) return REGDB_E_CLASSNOTREG;
  std::error_code error;
  // Absolute paths: a name starting with "-" can never pass for an option.
  const fs::path sourcePath = fs::absolute(source.ToUtf8(), error);
  if (error || !fs::is_regular_file(sourcePath, error)) return HResultFromSystemError(error ? error.value() : ENOENT);
  const fs::path targetPath = fs::absolute(target.ToUtf8(), error);
  if (error) return HResultFromSystemError(error.value());

  ConversionFolder work(targetPath.parent_path());
  if (work.Error() != 0) return HResultFromSystemError(work.Error());
  // A profile of its own: an office suite already open for the user would
  // otherwise take over the request and return before the document exists.
  const fs::path profile = work.Path() / "profile";
  const std::string profileUrl =
      QUrl::fromLocalFile(QString::fromStdString(profile.string())).toString(QUrl::FullyEncoded).toStdString();
  const fs::path output = work.Path() / "out";
  if (!fs::create_directory(output, error)) return HResultFromSystemError(error ? error.value() : EEXIST);

  const ProgramOutcome run =
      RunProgram(converter,
                 {converter, "-env:UserInstallation=" + profileUrl, "--headless", "--norestore", "--convert-to", "docx",
                  "--outdir", output.string(), sourcePath.string()},
                 limit);
  if (run.spawnError != 0) return HResultFromSystemError(run.spawnError);
  if (run.timedOut) return HResultFromSystemError(kErrorTimeout);
  if (run.exitCode != 0) return E_FAIL;
  const fs::path document = ConvertedDocument(output);
  if (document.empty()) return E_FAIL;
  if (std::rename(document.c_str(), targetPath.c_str()) != 0) return HResultFromSystemError(errno);
  return S_OK;
}

HRESULT InvokeAutomation(WORD kind, VARIANT* result, IDispatch* dispatch, const char16_t* member, UINT count,
                         VARIANT* args) {
  if (!dispatch) return E_FAIL;
  if (!member || (count > 0 && !args)) return E_INVALIDARG;
  std::u16string name(member);
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  if (const HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); FAILED(hr)) return hr;
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{args, nullptr, count, 0};
  if (kind & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  return dispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &params, result, nullptr, nullptr);
}

HRESULT GetFilterFriendlyNames(REFCLSID category, CString& names) {
  names.Empty();
  if (category != CLSID_LegacyAmFilterCategory) return S_OK; // a category without decoders
#ifdef ZAV_HAVE_MULTIMEDIA
  QMediaFormat any; // no container chosen: every codec the backend decodes
  for (const QMediaFormat::VideoCodec codec : any.supportedVideoCodecs(QMediaFormat::Decode))
    names += CString(QMediaFormat::videoCodecDescription(codec).toStdU16String()) + u"; ";
#endif
  return S_OK;
}

bool DecoderListMatches(const CString& wantedList, const CString& friendlyNames) {
  CString names = friendlyNames;
  names.MakeLower();
  CString wanted = wantedList;
  wanted.MakeLower();
  for (const CString& item : DeTokenizeValue(wanted, u";", true, false)) {
    if (!item.IsEmpty() && names.Find(item) >= 0) return true;
  }
  return false;
}

bool IsMpeg2DecoderInstalled() {
  CString wanted = CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"MPEG2DECODERS", u"");
  wanted.Trim();
  if (wanted.IsEmpty()) return false;
  CString names;
  if (FAILED(GetFilterFriendlyNames(CLSID_LegacyAmFilterCategory, names))) return false;
  return DecoderListMatches(wanted, names);
}

bool GetPrinterDevHandles(const QString& printer, std::unique_ptr<DevNames>* devNames,
                          std::unique_ptr<DevMode>* devMode) {
  if (!devNames || !devMode) return false;
  CEnumPrinters printers;
  const int index = static_cast<int>(printers.m_printerNames.indexOf(printer));
  if (index < 0) return false;
  std::unique_ptr<DevMode> mode;
  std::unique_ptr<DevNames> names;
  if (!printers.SetPrinterByIndex(mode, names, index)) return false;
  *devMode = std::move(mode);
  *devNames = std::move(names);
  return true;
}
