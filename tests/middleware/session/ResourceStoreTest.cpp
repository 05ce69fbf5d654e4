/*
 * Checks the store that keeps fetched texts and pictures as files below a folder, together with a
 * list file of their types, names and versions. A request for a cached resource carries its
 * version, and the server can then answer with an empty element, which tells the store to use its
 * copy. The fixture plays that server: it answers from its two maps and records the names and
 * versions of every request in "asked", while tests alter the maps and switches between calls to
 * steer the next answer. Fetching changes the list in memory, Save writes it, and Load or
 * SetFolder bring it back, dropping entries whose files are gone.
 */
#include "SessionTestSupport.h"

#include "middleware/services/ZavResources.h"
#include "platform/Utf.h"

#include <sys/stat.h>

#include <fcntl.h>

#include <filesystem>
#include <functional>

namespace {

using namespace sessiontest;
using namespace zav::wire;
namespace fs = std::filesystem;

// Serves resources by name: a text or bytes and a version; records the versions asked with.
class ResourceStoreTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // One function serves both procedures, which differ in the argument that holds the names and
    // the one that takes the answer. It captures the fixture, not its values, so a change to the
    // maps or switches counts from the next call on.
    auto serve = [this](CProcedureCall& call, std::size_t listArg, bool binary) {
      std::vector<std::pair<CString, LONG>> request;
      for (auto* node = call.InRecord<_CResourceNameList>(listArg); node; node = node->pNext)
        request.emplace_back(Text(node->Name), node->Number);
      asked.push_back(request);
      if (binary) {
        zavnet::CXBinaryResourceList out;
        for (const auto& [name, version] : request) {
          zavnet::CXBinaryResourceListElement element;
          element.Name = name;
          // Content goes out for version 0 or when sendAgain is set. Otherwise the element stays
          // without data, which is also what an unknown name gets, so the answer has as many
          // elements as the request.
          if (auto found = bytes.find(name); found != bytes.end() && (version == 0 || sendAgain)) {
            element.Data.Assign(static_cast<DWORD>(found->second.size()),
                                reinterpret_cast<const BYTE*>(found->second.data()));
            // Binary resources have version 3 and texts version 5, so a version seen in a later
            // request shows where it came from.
            element.Number = 3;
          }
          out.push_back(element);
        }
        call.SetOut(10, InPool<zavnet::CXBinaryResourceList, _CBinaryResourceList>(out, call));
      } else {
        zavnet::CXTextResourceList out;
        for (const auto& [name, version] : request) {
          zavnet::CXTextResourceListElement element;
          // Unlike a binary element, a text element carries no name. The store can match texts to
          // its request by position only.
          if (auto found = texts.find(name); found != texts.end() && (version == 0 || sendAgain)) {
            element.Text = found->second;
            element.Number = 5;
          }
          out.push_back(element);
          // Ends the answer early, so the last names of the request get no element at all.
          if (out.size() == listLimit) break;
        }
        call.SetOut(9, InPool<zavnet::CXTextResourceList, _CTextResourceList>(out, call));
      }
      return 0;
    };
    globals.SetHandler(ProcedureId::Globals_r_GetBinaryResource,
                       [serve](CProcedureCall& call) { return serve(call, 5, true); });
    globals.SetHandler(ProcedureId::Globals_r_GetTextResource,
                       [serve](CProcedureCall& call) { return serve(call, 8, false); });
  }

  CResourceStore& Store() { return connection->Resources(); }
  // The path ends with a slash; the tests append type folders and file names to it directly.
  std::string Folder() { return Store().Folder().ToUtf8(); }

  std::map<CString, CString> texts;
  std::map<CString, std::string> bytes;
  // Makes the server send content even when the request names a version the store already has.
  bool sendAgain = false;
  std::size_t listLimit = 100;
  // One inner list per request, each with the names and versions in the order asked.
  std::vector<std::vector<std::pair<CString, LONG>>> asked;
};

TEST_F(ResourceStoreTest, TextIsCachedAndAskedForWithItsVersion) {
  texts[u"volltext"] = u"<html>Grüße</html>";
  CString text, path;
  ASSERT_TRUE(Store().GetTextResource(u"HTML_TEMPLATE", u"volltext", text, path, false, false));
  EXPECT_EQ(text, u"<html>Grüße</html>");
  // The type becomes the subfolder and also decides the extension, and the resource's name becomes
  // the file name.
  EXPECT_EQ(path.ToUtf8(), Folder() + "HTML_TEMPLATE/volltext.html");
  EXPECT_EQ(ReadBytes(path.ToUtf8()), zav::Utf16ToCp1252(u"<html>Grüße</html>")); // one byte a character
  CString again;
  ASSERT_TRUE(Store().GetTextResource(u"HTML_TEMPLATE", u"volltext", again, path, false, false));
  EXPECT_EQ(again, u"<html>Grüße</html>"); // from the file: the server sent nothing
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0][0].second, 0);
  // The version is the one the first answer carried. With it the server sends no content, yet the
  // text read above was complete.
  EXPECT_EQ(asked[1][0].second, 5);
  EXPECT_EQ(Store().Entries().size(), 1u);
  // No temporary file stays behind.
  for (const auto& entry : fs::directory_iterator(Folder() + "HTML_TEMPLATE"))
    EXPECT_EQ(entry.path().filename(), "volltext.html");
}

TEST_F(ResourceStoreTest, Utf16TextsAndTypeExtensions) {
  texts[u"n"] = u"\u20AC";
  CString text, path;
  // With the last argument true the file is kept as UTF-16. The euro sign U+20AC becomes the bytes
  // AC 20, low byte first and with no byte order mark in front.
  ASSERT_TRUE(Store().GetTextResource(u"INI", u"n", text, path, false, true));
  EXPECT_EQ(ReadBytes(path.ToUtf8()), std::string("\xAC\x20", 2));
  EXPECT_TRUE(path.ToUtf8().ends_with("/INI/n.ini"));
  struct Row {
    const char16_t* type;
    const char16_t* extension;
  };
  // Types compare exactly: "PDF" gives .pdf, but "pdf" is not recognised and gets .bmp like any
  // type without a rule. That is why the files of the made-up type T further down end in .bmp.
  for (const Row& row : {Row{u"PDF", u".pdf"}, Row{u"CLIENT_SETTINGS", u".ini"}, Row{u"HTML_STYLES", u".css"},
                         Row{u"TOOLBARICONS", u".bmp"}, Row{u"BANNER", u".bmp"}, Row{u"pdf", u".bmp"}})
    EXPECT_EQ(ResourceExtension(row.type), row.extension);
}

TEST_F(ResourceStoreTest, SameNameUnderTwoTypesAndReplacement) {
  texts[u"volltext"] = u"a";
  CString text, path;
  Store().GetTextResource(u"HTML_TEMPLATE", u"volltext", text, path, false, false);
  Store().GetTextResource(u"HTML_STYLES", u"volltext", text, path, false, false);
  // The third fetch brings new content for a pair already listed. An entry is identified by type
  // and name together, so three fetches leave two entries.
  sendAgain = true;
  Store().GetTextResource(u"HTML_STYLES", u"volltext", text, path, false, false);
  ASSERT_EQ(Store().Entries().size(), 2u);
  EXPECT_EQ(Store().Entries()[1].m_Type, u"HTML_STYLES");
}

TEST_F(ResourceStoreTest, NamesThatCannotBeFilesAreFetchedButNotCached) {
  // Each of these names holds a separator or a colon, or is the parent folder. The text is still
  // delivered, but the path comes back empty, and not even the type's folder is created.
  for (const char16_t* name : {u"a\\b", u"..", u"x/y", u"c:d"}) {
    texts[name] = u"inhalt";
    CString text, path = u"vorher";
    ASSERT_TRUE(Store().GetTextResource(u"HTML_TEMPLATE", name, text, path, false, false));
    EXPECT_EQ(text, u"inhalt");
    EXPECT_EQ(path, u"");
  }
  EXPECT_TRUE(Store().Entries().empty());
  EXPECT_FALSE(fs::exists(Folder() + "HTML_TEMPLATE"));
}

TEST_F(ResourceStoreTest, ShortServerListKeepsTheCachedTexts) {
  texts[u"a"] = u"A";
  texts[u"b"] = u"B";
  // The vector of values is passed in with one place for each name.
  std::vector<CString> values(2), paths;
  ASSERT_TRUE(Store().GetTextResources(u"T", {u"a", u"b"}, values, paths, false, false));
  // The next answer has one element for two names. The first text is replaced by the new one, and
  // the second, without an element, is taken from its file.
  listLimit = 1;
  sendAgain = true;
  texts[u"a"] = u"A2";
  std::vector<CString> again(2);
  ASSERT_TRUE(Store().GetTextResources(u"T", {u"a", u"b"}, again, paths, false, false));
  EXPECT_EQ(again, (std::vector<CString>{u"A2", u"B"}));
}

TEST_F(ResourceStoreTest, FilesAreAlwaysAskedForInFull) {
  bytes[u"handbuch"] = "%PDF-1.4";
  std::vector<CString> paths;
  Store().GetBinaryResources(u"PDF", {u"handbuch"}, {}, paths, false);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_TRUE(paths[0].ToUtf8().ends_with("/PDF/handbuch.pdf"));
  EXPECT_EQ(ReadBytes(paths[0].ToUtf8()), "%PDF-1.4");
  Store().GetBinaryResources(u"PDF", {u"handbuch"}, {}, paths, false);
  ASSERT_EQ(asked.size(), 2u);
  // Version 0 again, although the file was written by the first call. Resources fetched this way
  // never ask with the version of the copy, unlike texts and pictures.
  EXPECT_EQ(asked[1][0].second, 0);
}

// A BMP of one blue pixel.
std::string OnePixelBmp() {
  // Appends a number with its low byte first, as the BMP format requires: 58 in four bytes is 3A
  // 00 00 00.
  auto le = [](std::string& out, DWORD value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  std::string bmp = "BM";
  // The file size: 14 bytes of file header, 40 of info header and 4 of pixel data. The 54 two
  // lines down is the offset of the pixels, the two headers together.
  le(bmp, 58, 4);
  le(bmp, 0, 4);
  le(bmp, 54, 4);
  for (DWORD value : {40u, 1u, 1u}) le(bmp, value, 4);
  le(bmp, 1, 2);
  le(bmp, 24, 2);
  // The 4 is the size of the pixel data. One pixel of 24 bits takes 3 bytes, and a row is padded
  // to a multiple of 4.
  for (DWORD value : {0u, 4u, 2835u, 2835u, 0u, 0u}) le(bmp, value, 4);
  // Pixels are stored blue, green, red, so FF comes first for blue, and the last byte is padding.
  // The length is given because the literal contains zero bytes.
  bmp += std::string("\xFF\x00\x00\x00", 4);
  return bmp;
}

TEST_F(ResourceStoreTest, PicturesAreCachedAsBitmapsAndLoadedFromTheCopy) {
  bytes[u"banner"] = OnePixelBmp();
  CDIBitmap picture;
  CString path;
  ASSERT_TRUE(Store().GetBinaryResource(u"BANNER", u"banner", &picture, path, true));
  EXPECT_EQ(picture.getWidth(), 1);
  EXPECT_EQ(path.ToUtf8(), Folder() + "BANNER/banner.bmp");
  EXPECT_EQ(ReadBytes(path.ToUtf8()).substr(0, 2), "BM");
  CDIBitmap again;
  ASSERT_TRUE(Store().GetBinaryResource(u"BANNER", u"banner", &again, path, true));
  EXPECT_TRUE(again.IsValid());
  EXPECT_EQ(asked.back()[0].second, 3); // the copy's version: the server sent nothing new

  // Data that are no picture make the call fail, and the path variable keeps its old value.
  bytes[u"kaputt"] = "kein Bild";
  CDIBitmap broken;
  CString untouched = u"vorher";
  EXPECT_FALSE(Store().GetBinaryResource(u"BANNER", u"kaputt", &broken, untouched, true));
  EXPECT_EQ(untouched, u"vorher");
}

TEST_F(ResourceStoreTest, ListFileRoundTripAndDamage) {
  texts[u"a"] = u"1";
  texts[u"b"] = u"2";
  texts[u"c"] = u"3";
  std::vector<CString> values(3), paths;
  Store().GetTextResources(u"T", {u"a", u"b", u"c"}, values, paths, false, false);
  ASSERT_TRUE(Store().Save());
  ASSERT_TRUE(Store().Load());
  EXPECT_EQ(Store().Entries().size(), 3u);
  EXPECT_EQ(Store().Entries()[0].m_Folder, u"T/");
  EXPECT_EQ(Store().Entries()[2].m_Version, 5u);

  // A save of an unchanged list rewrites nothing (as every sign-out does).
  const std::string file = Folder() + "Zavresources.zav";
  // A file put in place of another has its own inode number, so an equal number shows that the
  // save replaced nothing. A missing file gives 0.
  const auto inode = [&] {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  };
  const ino_t saved = inode();
  ASSERT_TRUE(Store().Save());
  EXPECT_EQ(inode(), saved);

  std::string content = ReadBytes(file);
  // The list file begins with the number of entries in four bytes, low byte first. Raising 3 to 4
  // and adding four zero bytes announces one more entry than can be read. Load reports the damage
  // but keeps the three good entries, and the next Save writes the count 3 again.
  content[0] = 4; // a fourth entry whose name length is 0
  content += std::string(4, '\0');
  WriteBytes(file, content);
  EXPECT_FALSE(Store().Load());
  EXPECT_EQ(Store().Entries().size(), 3u);
  ASSERT_TRUE(Store().Save());
  EXPECT_EQ(static_cast<unsigned char>(ReadBytes(file)[0]), 3);

  fs::remove(Folder() + "T/b.ini.bmp"); // not its file
  fs::remove(Folder() + "T/b.bmp");
  // Load succeeds here: a resource file that has gone is no damage to the list.
  EXPECT_TRUE(Store().Load());
  EXPECT_EQ(Store().Entries().size(), 2u); // the entry whose file went is dropped

  // An empty file and one that ends inside the four-byte count both read as an empty list, and
  // that counts as success.
  for (const std::string& bad : {std::string(), std::string("\x01\x00", 2)}) {
    WriteBytes(file, bad);
    EXPECT_TRUE(Store().Load());
    EXPECT_TRUE(Store().Entries().empty());
  }
  // A name of 1001 characters cannot be read back.
  CResourceEntry longName(u"T", CString(std::u16string(1001, u'x')), 1);
  // The count of one entry is written by hand because Write appends only the entry itself.
  std::string record("\x01\x00\x00\x00", 4);
  longName.Write(record);
  WriteBytes(file, record);
  EXPECT_FALSE(Store().Load());
}

// Every sign-in sets the folder again: the list file is read again only when
// its stamp (inode, size, modification time) moved, or the list changed here.
TEST_F(ResourceStoreTest, SettingTheFolderAgainReadsOnlyAChangedList) {
  texts[u"a"] = u"1";
  texts[u"b"] = u"2";
  texts[u"c"] = u"3";
  std::vector<CString> values(3), paths;
  Store().GetTextResources(u"T", {u"a", u"b", u"c"}, values, paths, false, false);
  const std::string file = Folder() + "Zavresources.zav";
  // Builds the content of a list file: the count in the lowest of four bytes, then the entries,
  // all of type T and version 5. Lists with equally many one-letter names have the same size,
  // which the cases with an unchanged size depend on.
  const auto list = [](std::initializer_list<const char16_t*> names) {
    std::string bytes{static_cast<char>(names.size()), 0, 0, 0};
    for (const char16_t* name : names) CResourceEntry(u"T", name, 5).Write(bytes);
    return bytes;
  };
  const auto modified = [&] {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mtim;
  };
  const auto setModified = [&](timespec when) {
    // Access time and modification time are both set to the given moment.
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  // One way the folder can change between two sign-ins, and the names that must be listed after
  // the second. With startMissing there is no list file at the start.
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<CString> expected;
    bool startMissing = false;
  };
  // Each change follows a load of the list with a and b, unless the file starts missing. In the
  // first case the file names a and c, yet a and b remain, because the restored stamp keeps it
  // from being read. A resource file that went is noticed even though the list file itself has not
  // changed.
  const std::vector<Case> cases = {
      // Same inode, size and time: the kept list stands (the file is not read).
      {"unchanged stamp", [&] { const timespec was = modified(); WriteBytes(file, list({u"a", u"c"})); setModified(was); },
       {u"a", u"b"}},
      {"changed content", [&] { WriteBytes(file, list({u"a"})); }, {u"a"}},
      {"removed", [&] { fs::remove(file); }, {}},
      {"same size, new stamp",
       [&] { timespec later = modified(); later.tv_sec += 1; WriteBytes(file, list({u"a", u"c"})); setModified(later); },
       {u"a", u"c"}},
      {"another file put in its place", [&] {
         WriteBytes(file + ".new", list({u"a", u"c"}));
         fs::rename(file + ".new", file);
       }, {u"a", u"c"}},
      // A resource fetched but not saved yet: the folder's list is what counts.
      {"changed in memory", [&] {
         std::vector<CString> one(1), where;
         Store().GetTextResources(u"T", {u"c"}, one, where, false, false);
       }, {u"a", u"b"}},
      {"a resource's file went", [&] { fs::remove(Folder() + "T/b.bmp"); }, {u"a"}},
      {"still missing", [] {}, {}, true},
      {"written where there was none", [&] { WriteBytes(file, list({u"c"})); }, {u"c"}, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // All three files are put back for each case, since an entry without its file would be dropped
    // and blur the result.
    for (const char* name : {"a", "b", "c"}) WriteBytes(Folder() + "T/" + name + ".bmp", "x");
    WriteBytes(file, list({u"a", u"b"}));
    if (test.startMissing) fs::remove(file);
    // A missing list file makes Load fail, whereas SetFolder below succeeds in every case, with or
    // without the file.
    EXPECT_EQ(Store().Load(), !test.startMissing);
    test.change();
    ASSERT_TRUE(Store().SetFolder(Store().Folder()));
    std::vector<CString> names;
    for (const CResourceEntry& entry : Store().Entries()) names.push_back(entry.m_Name);
    EXPECT_EQ(names, test.expected);
  }
}

TEST_F(ResourceStoreTest, CachedClientSettingsBecomeTheOverrideIni) {
  texts[u"zav_client"] = u"[ZAV]\nWANTALARM=0\n";
  // The result is false although the settings are fetched and take effect, as the next test shows.
  // It must not be read as a failed fetch.
  EXPECT_FALSE(connection->LoadClientSettings());
  ASSERT_TRUE(Store().Save());
  ASSERT_TRUE(Store().SetFolder(Store().Folder()));
  // The default passed is 1, so the 0 can only come from the cached file.
  EXPECT_EQ(CRegistry::GetPrivateProfileLong(u"ZAV", u"WANTALARM", 1), 0);
  CRegistry::SetExtIniFile(u"");
  // Once its file is gone, Load drops the entry, the override no longer applies and the default of
  // 1 is returned.
  fs::remove(Folder() + "CLIENT_SETTINGS/zav_client.ini");
  Store().Load();
  EXPECT_TRUE(Store().Entries().empty());
  EXPECT_EQ(CRegistry::GetPrivateProfileLong(u"ZAV", u"WANTALARM", 1), 1);
}

TEST_F(ResourceStoreTest, ClientSettingsFetchedAtTheSignInAreInForceAtOnce) {
  // No cached copy yet: the first fetch writes the file and it counts from then on.
  texts[u"zav_client"] = u"[NEVO_NOTES]\nNOTE0=Eilt\n";
  // Read once before the fetch, to show that the value found afterwards was not there already.
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"NEVO_NOTES", u"NOTE0", u""), u"");
  EXPECT_FALSE(connection->LoadClientSettings());
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"NEVO_NOTES", u"NOTE0", u""), u"Eilt");
  // Another resource of that kind is no client settings file.
  CRegistry::SetExtIniFile(u"");
  texts[u"andere"] = u"[NEVO_NOTES]\nNOTE0=Falsch\n";
  CString text, path;
  ASSERT_TRUE(Store().GetTextResource(u"CLIENT_SETTINGS", u"andere", text, path, false, false));
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"NEVO_NOTES", u"NOTE0", u""), u"");
}

// Fetched resources are written without waiting for the disk; only the saved
// list vouches for them, so a program ended before the save (a crash) fetches
// them anew rather than trust a file the crash may have torn.
TEST_F(ResourceStoreTest, OnlyTheSavedListVouchesForFetchedFiles) {
  texts[u"a"] = u"1";
  CString text, path;
  ASSERT_TRUE(Store().GetTextResource(u"T", u"a", text, path, false, false));
  const auto listed = [&] {
    // A second store without a connection looks at the same folder, as a program does after a
    // restart. It can know only what the list on disk says, not what the first store holds in
    // memory.
    CResourceStore afterRestart(nullptr);
    afterRestart.SetFolder(Store().Folder());
    return afterRestart.Entries().size();
  };
  // The file of the resource has been written by now, but without a saved list it does not count.
  EXPECT_EQ(listed(), 0u);
  ASSERT_TRUE(Store().Save());
  EXPECT_EQ(listed(), 1u);
  EXPECT_EQ(ReadBytes(path.ToUtf8()), "1");
}

TEST_F(ResourceStoreTest, ResourcesObject) {
  texts[u"eins"] = u"Text 1";
  texts[u"zwei"] = u"Text 2";
  bytes[u"doc"] = "%PDF";
  CComPtr<IZavResources> resources;
  ASSERT_EQ(connection->GetResources(&resources), S_OK);
  ASSERT_TRUE(resources);
  LONG count = -1;
  EXPECT_EQ(resources->get_m_NrOfResources(&count), S_OK);
  EXPECT_EQ(count, 0);
  CComBSTR name;
  // With no resources set, even index 0 is out of range. Below, a count of 2 allows the indexes 0
  // and 1 and refuses 2.
  EXPECT_EQ(resources->get_m_ResourceName(0, &name), E_INVALIDARG);
  EXPECT_EQ(resources->put_m_NrOfResources(-1), E_INVALIDARG);
  ASSERT_EQ(resources->put_m_NrOfResources(2), S_OK);
  EXPECT_EQ(resources->put_m_ResourceName(2, CComBSTR(u"x")), E_INVALIDARG);
  resources->put_m_ResourceType(CComBSTR(u"HTML_TEMPLATE"));
  resources->put_m_ResourceName(0, CComBSTR(u"eins"));
  resources->put_m_ResourceName(1, CComBSTR(u"zwei"));
  CComBSTR text;
  // Reading one text fetches all the names set so far in a single request. That is why reading the
  // other one later adds nothing to the requests.
  ASSERT_EQ(resources->get_m_TextResource(1, &text), S_OK);
  EXPECT_EQ(text, u"Text 2");
  EXPECT_EQ(asked.size(), 1u);
  resources->put_m_NrOfResources(2); // the same count keeps what was fetched
  // Setting a name to the value it already has keeps the fetched texts as well.
  resources->put_m_ResourceName(0, CComBSTR(u"eins"));
  resources->get_m_TextResource(0, &text);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0][0].second, 0); // texts never go through the cache
  CComBSTR path;
  EXPECT_EQ(resources->get_m_BinaryResource(0, &path), E_INVALIDARG); // no files fetched since the change
  // Type, count and name are all set before the first read, because the read is what sends the
  // request.
  resources->put_m_ResourceType(CComBSTR(u"PDF"));
  resources->put_m_NrOfResources(1);
  resources->put_m_ResourceName(0, CComBSTR(u"doc"));
  ASSERT_EQ(resources->get_m_BinaryResource(0, &path), S_OK);
  EXPECT_TRUE(std::u16string(path.view()).ends_with(u"/PDF/doc.pdf"));
  EXPECT_EQ(resources->get_m_TextResource(0, nullptr), E_POINTER);
}

} // namespace
