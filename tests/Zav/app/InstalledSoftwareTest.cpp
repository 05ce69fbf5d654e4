// The document converter (a fake office suite on PATH), late-bound calls on
// an automation object of the test, the decoder names and printer handles.
#include "AppTestSupport.h"
#include "app/desktop/InstalledSoftware.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A stand-in for the office suite's converter: records its arguments, then
// behaves as `mode` says (writing "DOCX" and the source into <outdir>/<stem>.docx).
void WriteFakeConverter(const fs::path& path, const std::string& mode, const fs::path& record) {
  fs::create_directories(path.parent_path());
  // The script sets a PATH of its own because the tests reduce the inherited one to a folder
  // without basename, cat or sleep. It records its arguments one per line. The loop then
  // overwrites src on each pass, so the last argument ends up as the source, while the value after
  // --outdir is kept in out. In "hang" mode the id of the background sleep goes to a second file,
  // and wait keeps the shell alive as its parent.
  const std::string script = "#!/bin/sh\nPATH=/usr/bin:/bin\n"
                             "printf '%s\\n' \"$@\" > '" + record.string() + "'\n"
                             "while [ $# -gt 0 ]; do case \"$1\" in --outdir) shift; out=\"$1\";; esac; src=\"$1\"; shift; done\n"
                             "name=$(basename \"$src\"); doc=\"$out/${name%.*}.docx\"\n"
                             "case '" + mode + "' in\n"
                             "ok) { echo DOCX; cat \"$src\"; } > \"$doc\";;\n"
                             "fail) echo partial > \"$doc\"; exit 3;;\n"
                             "silent) ;;\n"
                             "hang) echo partial > \"$doc\"; sleep 60 & echo $! > '" + record.string() + ".child'; wait;;\n"
                             "esac\n";
  zavtest::WriteFile(path, script);
  // A freshly written file has no execute right, and without it the script could not be started as
  // a program.
  fs::permissions(path, fs::perms::owner_all);
}

// True once the process is gone or only waits to be reaped.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  // The program name stands in parentheses and may itself contain blanks or a closing parenthesis,
  // so the last one is searched for. The state letter follows one blank later: in "4711 (sleep) S
  // 1" it is the S. Z is a zombie and X a dead process.
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

class DocumentConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    home.Set("PATH", home.Root() / "bin"); // nothing else: an installed office suite stays out
    fs::create_directories(docs);
    zavtest::WriteFile(source, "text of the letter");
  }
  CString Source() const { return CString::FromUtf8(source.string()); }
  CString Target() const { return CString::FromUtf8(target.string()); }

  apptest::AppHome home;
  // These paths are built from one another in declaration order: home first, then docs, then
  // source and target. Reordering them would use a member before it is initialised.
  fs::path docs = home.Root() / "docs";
  fs::path source = docs / "-letter to Vienna.rtf"; // a leading dash must stay a file name
  // The stem differs from that of the source on purpose. The converter names its output after the
  // source, so the result has to be brought to the requested name.
  fs::path target = docs / "letter.docx";
  fs::path record = home.Root() / "args.txt";
};

TEST_F(DocumentConversion, ConvertsThroughTheConverterOnPath) {
  WriteFakeConverter(home.Root() / "bin/soffice", "ok", record);
  EXPECT_TRUE(IsWordInstalled());
  ASSERT_EQ(ConvertDocumentWithWord(Source(), Target()), S_OK);
  // The fake writes the line "DOCX" and then the source, so this content shows that the converter
  // ran and read the right file.
  EXPECT_EQ(zavtest::ReadFile(target), "DOCX\ntext of the letter");
  const std::string args = zavtest::ReadFile(record);
  EXPECT_NE(args.find("--headless\n--norestore\n--convert-to\ndocx\n--outdir\n"), std::string::npos) << args;
  // The line breaks on both sides prove that the path, blanks included, arrived as one argument.
  // Being absolute it begins with a slash, so the dash in the file name cannot be taken for an
  // option.
  EXPECT_NE(args.find("\n" + source.string() + "\n"), std::string::npos) << "the source as one absolute argument";
  EXPECT_NE(args.find("-env:UserInstallation=file://"), std::string::npos) << "a profile of its own";
  // The work folder is gone: only the source and the result remain.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(docs)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"-letter to Vienna.rtf", "letter.docx"}));
}

TEST_F(DocumentConversion, TheLocalIniChoosesTheConverterTheOverrideIniCannot) {
  // Three converters compete: one that works in the local INI, one on PATH that exits with 3, and
  // /bin/false in the override INI. Success is possible through the first alone.
  WriteFakeConverter(home.Root() / "tools/office", "ok", record);
  WriteFakeConverter(home.Root() / "bin/soffice", "fail", record);
  home.WriteIni("[USERTYPE]\nDOCUMENTCONVERTERPATH=" + (home.Root() / "tools/office").string() + "\n");
  const fs::path override = home.Root() / "override.ini";
  zavtest::WriteFile(override, "[USERTYPE]\nDOCUMENTCONVERTERPATH=/bin/false\n");
  CRegistry::SetExtIniFile(CString::FromUtf8(override.string()));
  EXPECT_EQ(ConvertDocumentWithWord(Source(), Target()), S_OK);
  EXPECT_TRUE(fs::exists(target));
}

TEST_F(DocumentConversion, EveryFailedStepGivesItsCodeAndNoTarget) {
  EXPECT_FALSE(IsWordInstalled());
  // With PATH reduced to an empty place and nothing configured, the caller gets the COM code for a
  // class that is not registered.
  EXPECT_EQ(ConvertDocumentWithWord(Source(), Target()), REGDB_E_CLASSNOTREG);
  // The path is configured before the file exists. The loop below writes its fakes to the same
  // place, so from then on the setting leads to them.
  home.WriteIni("[USERTYPE]\nDOCUMENTCONVERTERPATH=" + (home.Root() / "bin/soffice").string() + "\n");
  EXPECT_FALSE(IsWordInstalled()) << "a configured path that does not exist";

  // Only the hang is about the time limit; the others get one no busy
  // machine reaches, so their own failure is what they report.
  const struct {
    const char* mode;
    std::chrono::milliseconds limit;
    HRESULT expected;
  } cases[] = {{"fail", 60s, E_FAIL}, {"silent", 60s, E_FAIL}, {"hang", 2s, MakeHResult(0x800705B4)}};
  for (const auto& c : cases) {
    WriteFakeConverter(home.Root() / "bin/soffice", c.mode, record);
    EXPECT_EQ(ConvertDocumentWithWord(Source(), Target(), c.limit), c.expected) << c.mode;
    // The one entry left is the source: neither a partial result nor a work folder may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), 1) << c.mode << ": nothing beside the source";
  }
  // At the time limit the converter's own children were stopped with it.
  const pid_t child = std::stoi(zavtest::ReadFile(record.string() + ".child"));
  // A stopped process may take a moment to disappear, so its end is awaited for up to 10 seconds.
  // The child sleeps for 60, so it cannot have ended by itself within that time.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!Ended(child) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_TRUE(Ended(child));

  // The fake is still the hanging one, yet the code is that for a file not found (0x80070002) and
  // not the time-out.
  EXPECT_EQ(ConvertDocumentWithWord(CString::FromUtf8((docs / "missing.rtf").string()), Target()), MakeHResult(0x80070002));
  EXPECT_FALSE(fs::exists(target));
}

// An automation object with one property and one method, keeping what each call brought.
class FakeAutomation : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The counts are fixed because the object lives on the test's stack and must not delete itself
  // when a caller releases it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    namesLcid = lcid;
    if (count != 1) return E_INVALIDARG;
    const std::u16string name = names[0];
    if (name == u"Visible") *ids = 1;
    else if (name == u"Open") *ids = 2;
    else return DISP_E_UNKNOWNNAME;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    // Counted before any check, so even a rejected call shows up in calls.
    ++calls;
    invokeLcid = lcid;
    // The argument arrays belong to the caller and are valid during the call alone, so their
    // contents are copied.
    named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
    if (id == 1 && flags == DISPATCH_PROPERTYPUT) {
      // Automation passes the new value of a property as a named argument with the id
      // DISPID_PROPERTYPUT. A put without that name is refused here, as a strict server would do.
      if (params->cArgs != 1 || params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
        return DISP_E_BADPARAMCOUNT;
      visible = params->rgvarg[0].lVal;
      return S_OK;
    }
    if (id == 1 && flags == DISPATCH_PROPERTYGET) {
      // The caller's variant may still hold a string or an object. Clearing it first releases that
      // before the type is overwritten.
      VariantClear(result);
      result->vt = VT_I4;
      result->lVal = visible;
      return S_OK;
    }
    if (id == 2 && flags == DISPATCH_METHOD) {
      if (params->cNamedArgs != 0) return DISP_E_BADPARAMCOUNT;
      for (UINT i = 0; i < params->cArgs; ++i) opened.emplace_back(params->rgvarg[i].bstrVal);
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  LONG visible = 0;
  std::vector<std::u16string> opened;
  std::vector<DISPID> named;
  LCID namesLcid = 0, invokeLcid = 0;
  int calls = 0;
};

TEST(AutomationTest, PutGetMethodAndMissingMember) {
  FakeAutomation object;
  CComVariant result;
  // Without an object the call fails before any name is looked up.
  EXPECT_EQ(InvokeAutomation(DISPATCH_METHOD, &result, nullptr, u"Open", 0, nullptr), E_FAIL);

  CComVariant value(LONG{7});
  ASSERT_EQ(InvokeAutomation(DISPATCH_PROPERTYPUT, nullptr, &object, u"Visible", 1, &value), S_OK);
  EXPECT_EQ(object.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
  ASSERT_EQ(InvokeAutomation(DISPATCH_PROPERTYGET, &result, &object, u"Visible", 0, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 7);
  // The two steps use different locales: the name is looked up with the user's, the member is
  // called with the system's.
  EXPECT_EQ(object.namesLcid, LOCALE_USER_DEFAULT);
  EXPECT_EQ(object.invokeLcid, LOCALE_SYSTEM_DEFAULT);

  // IDispatch expects arguments last to first. The helper does not turn them round, so the caller
  // has to supply them reversed, as this array does.
  CComVariant args[] = {CComVariant(u"last"), CComVariant(u"first")};
  ASSERT_EQ(InvokeAutomation(DISPATCH_METHOD, &result, &object, u"Open", 2, args), S_OK);
  EXPECT_EQ(object.opened, (std::vector<std::u16string>{u"last", u"first"})) << "passed in the order given";
  EXPECT_TRUE(object.named.empty());

  const int before = object.calls;
  // The name lookup fails first and its code is handed back, so Invoke is not reached.
  EXPECT_EQ(InvokeAutomation(DISPATCH_METHOD, &result, &object, u"SaveAs2", 0, nullptr), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(object.calls, before) << "no call without a member";
}

TEST(DecoderTest, NamesMatchIgnoringCaseAndEmptyItems) {
  const CString names = u"MPEG-2 Video; H.264; ";
  const struct {
    const char16_t* wanted;
    bool expected;
  } cases[] = {{u"MPEG-2", true},     {u"mpeg-2 video", true}, {u"VC-1; ;h.264", true}, {u"VC-1;Theora", false},
               {u";;", false},        {u"", false},            {u" ; video ; ", true}};
  for (const auto& c : cases) EXPECT_EQ(DecoderListMatches(c.wanted, names), c.expected) << CString(c.wanted).ToUtf8();
  EXPECT_FALSE(DecoderListMatches(u"MPEG-2", u""));
}

TEST(DecoderTest, TheIniListIsMatchedAgainstTheMediaFrameworksDecoders) {
  apptest::AppHome home;
  // The old text shows that the call empties the output even when it finds nothing and still
  // returns S_OK.
  CString names = u"stale";
  EXPECT_EQ(GetFilterFriendlyNames(GUID_NULL, names), S_OK);
  EXPECT_TRUE(names.IsEmpty()) << "another category has no decoders";
  ASSERT_EQ(GetFilterFriendlyNames(CLSID_LegacyAmFilterCategory, names), S_OK);

  EXPECT_FALSE(IsMpeg2DecoderInstalled()) << "no list, no decoder";
  home.WriteIni("[USERTYPE]\nMPEG2DECODERS=No Such Decoder\n");
  EXPECT_FALSE(IsMpeg2DecoderInstalled());
  // What follows needs a real decoder name, which depends on the machine. The checks above hold
  // without one.
  if (names.IsEmpty()) GTEST_SKIP() << "the media framework reports no video decoders here";
  EXPECT_EQ(names.Right(2), u"; ");
  // The names are joined with "; " after each one, the last included, so the text before the first
  // separator is one complete name.
  const CString first = names.Left(names.Find(u"; "));
  // The real name stands second, behind one that does not match, so the search has to go on past
  // the first item.
  home.WriteIni("[USERTYPE]\nMPEG2DECODERS=No Such Decoder;" + first.ToUtf8() + "\n");
  EXPECT_TRUE(IsMpeg2DecoderInstalled()) << names.ToUtf8();
}

class FakePrinters : public IPrinterSystem {
 public:
  std::vector<PrinterInfo> EnumPrinters() override {
    // "Broken" appears in the list but OpenPrinter gives nothing for it, which separates being
    // listed from being usable.
    return {{"Laser", "Room 4", "", "Laser"}, {"Broken", "", "", "Broken"}};
  }
  std::optional<DevMode> OpenPrinter(const QString& name) override {
    if (name != "Laser") return std::nullopt;
    return DevMode{name, DMORIENT_LANDSCAPE};
  }
};

TEST(PrinterTest, HandlesOfAKnownPrinterOnly) {
  FakePrinters printers;
  SetPrinterSystem(&printers);
  std::unique_ptr<DevNames> names;
  std::unique_ptr<DevMode> mode;
  ASSERT_TRUE(GetPrinterDevHandles("Laser", &names, &mode));
  ASSERT_TRUE(names && mode);
  EXPECT_EQ(names->device, "Laser");
  EXPECT_EQ(names->output, "Laser") << "the queue stands for the port";
  EXPECT_FALSE(names->driver.isEmpty());
  EXPECT_EQ(mode->deviceName, "Laser");
  EXPECT_EQ(mode->orientation, DMORIENT_LANDSCAPE);

  std::unique_ptr<DevNames> untouchedNames;
  std::unique_ptr<DevMode> untouchedMode;
  EXPECT_FALSE(GetPrinterDevHandles("Broken", &untouchedNames, &untouchedMode)) << "listed but cannot be opened";
  EXPECT_FALSE(GetPrinterDevHandles("Unknown", &untouchedNames, &untouchedMode));
  // A failed call must leave both outputs null, so a caller never gets one half of the pair.
  EXPECT_FALSE(untouchedNames || untouchedMode);
  // Both outputs are required: leaving out either one makes the call fail even for a printer that
  // opens.
  EXPECT_FALSE(GetPrinterDevHandles("Laser", nullptr, &mode));
  EXPECT_FALSE(GetPrinterDevHandles("Laser", &names, nullptr));

  // This also takes back the pointer to the local fake before it goes out of scope.
  SetPrinterSystem(nullptr); // the print system's own queues
  EXPECT_FALSE(GetPrinterDevHandles("No such queue 4711", &untouchedNames, &untouchedMode));
}

} // namespace
