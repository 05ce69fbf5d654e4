// gzip with its limit, file names from texts and rules, temporary names and
// programs started from argument lists.
#include "AppTestSupport.h"
#include "app/helpers/FileHelpers.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The gzip wrapper is larger than the zlib one that compressBound allows for, hence the 64 spare
// bytes. With that room a single deflate call with Z_FINISH can take the whole input and write the
// trailer.
std::string Gzip(const std::string& bytes) {
  uLongf size = compressBound(bytes.size()) + 64;
  std::string out(size, '\0');
  z_stream stream{};
  // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // The order of a directory_iterator is unspecified, so the names are sorted before tests compare
  // them with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GzipTest, CompressThenDecompressGivesTheFileBack) {
  apptest::AppHome home;
  const fs::path dir = home.Root() / "files";
  fs::create_directories(dir);
  // The run of one letter compresses well, and the "end" appended to it shows after the round trip
  // that the tail was not cut off.
  const std::string text(100000, 'z');
  zavtest::WriteFile((dir / "report.txt").string(), text + "end");
  ASSERT_EQ(chmod((dir / "report.txt").c_str(), 0600), 0); // a private file
  CString gz;
  ASSERT_TRUE(GzipCompressFile(CString::FromUtf8((dir / "report.txt").string()), gz));
  // The extension is replaced, not appended: report.txt becomes report.gz, and the new path comes
  // back through the second argument.
  EXPECT_EQ(gz.ToUtf8(), (dir / "report.gz").string());
  // Decompressing works in place, so a copy under an unrelated name is used. report.txt stays out
  // of it, and the name shows that no .gz extension is needed.
  fs::copy_file(dir / "report.gz", dir / "copy.dat");
  ASSERT_EQ(chmod((dir / "copy.dat").c_str(), 0750), 0);
  ASSERT_TRUE(GzipDecompressFile(CString::FromUtf8((dir / "copy.dat").string())));
  EXPECT_EQ(zavtest::ReadFile(dir / "copy.dat"), text + "end");
  // Three names and no more: the packed content of copy.dat was replaced under its own name, and
  // no temporary file stayed behind.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"copy.dat", "report.gz", "report.txt"}));
  // Each new file has the rights of the one it was made from, never more, never executable.
  const auto rights = [](const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  };
  EXPECT_EQ(rights(dir / "report.gz"), 0600u);
  // 0750 without its execute bits is 0640: owner 7 becomes 6, group 5 becomes 4, others stay 0.
  EXPECT_EQ(rights(dir / "copy.dat"), 0640u);
}

TEST(GzipTest, DamagedDataOrABombLeavesTheFileAsItWas) {
  apptest::AppHome home;
  const fs::path dir = home.Root() / "files";
  fs::create_directories(dir);
  // 8 MiB of zeros pack into a few kilobytes. The case below allows 1 MiB of output, so the limit
  // must stop the inflating part-way.
  const std::string bomb = Gzip(std::string(8 << 20, '\0'));
  std::string damaged = Gzip("a perfectly ordinary message text, repeated, repeated, repeated");
  // XOR with a non-zero value is certain to change the byte. Either the deflate data no longer
  // parses or the checksum in the gzip trailer does not match.
  damaged[damaged.size() / 2] ^= 0x5A;
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t limit;
  } cases[] = {{"bomb.gz", bomb, 1 << 20}, {"damaged.gz", damaged, kMaxInflatedBytes}, {"plain.txt", "not gzip", 10}};
  for (const auto& c : cases) {
    zavtest::WriteFile((dir / c.name).string(), c.bytes);
    EXPECT_FALSE(GzipDecompressFile(CString::FromUtf8((dir / c.name).string()), c.limit)) << c.name;
    EXPECT_EQ(zavtest::ReadFile(dir / c.name), c.bytes) << c.name;
  }
  EXPECT_EQ(FilesIn(dir).size(), 3u) << "no partial output is left";
}

TEST(FileNameTest, CleaningAndRules) {
  apptest::AppHome home;
  EXPECT_EQ(TransformFileName(u"a/b:c?"), u"abc");
  EXPECT_EQ(TransformFileName(u"50% {x}"), u"50 x");
  EXPECT_EQ(TransformFileName(u"Bahn\u00BFB1streik\u00BFx"), u"Bahnstreik");
  EXPECT_EQ(TransformFileName(u"tab\there"), u"tabhere");

  const std::string rules = (home.Root() / "rules.xml").string();
  // The rules run in file order, each on the result of the one before: "Vienna news" becomes
  // "Vienna_news", then "Viennb_news", then "Viennc_news". The last rule has no orig and must be
  // passed over.
  zavtest::WriteFile(rules, "<ZavFileNameRules><StringTransforms>"
                            "<StringReplacement orig=\" \" replacement=\"_\"/>"
                            "<StringReplacement orig=\"a\" replacement=\"b\"/>"
                            "<StringReplacement orig=\"b\" replacement=\"c\"/>"
                            "<StringReplacement replacement=\"never\"/>"
                            "</StringTransforms></ZavFileNameRules>");
  // The blanks around the path belong to the test: they must not keep the rules file from being
  // found.
  home.WriteIni("[USERTYPE]\nFILENAMETRANSFORM_XMLFILE= " + rules + " \n");
  EXPECT_EQ(TransformFileName(u"Vienna news"), u"Viennc_news");
  EXPECT_EQ(TransformFileName(u"a"), u"c");

  // A rules file that cannot be found costs one message, not the cleaning: the question mark still
  // goes, while the blank stays because no rule replaces it.
  home.WriteIni("[USERTYPE]\nFILENAMETRANSFORM_XMLFILE=" + (home.Root() / "missing.xml").string() + "\n");
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  EXPECT_EQ(TransformFileName(u"a b?"), u"a b");
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST(PathTest, LongPathsWarnAndTempNamesStayInTheUsersFolder) {
  apptest::AppHome home;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // The border lies between 259 and 260 characters of folder and name together: 200 + 60 is too
  // long and warns, 200 + 59 passes. Zero as the third argument lets even the longer pair pass.
  EXPECT_TRUE(IsPathTooLong(CString(u'f', 200), CString(u'n', 60), 690));
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(IsPathTooLong(CString(u'f', 200), CString(u'n', 60), 0));
  EXPECT_FALSE(IsPathTooLong(CString(u'f', 200), CString(u'n', 59), 690));

  const CString name = MakeTempFileName(u"html", u"ZAV");
  const std::string path = name.ToUtf8();
  EXPECT_EQ(path.substr(path.size() - 9), ".tmp.html");
  EXPECT_NE(path.find("/ZAV"), std::string::npos);
  // What comes back is a name, and no file has been created under it yet.
  EXPECT_FALSE(fs::exists(path));
  // A prefix that ends in a slash names a subfolder. One that climbs out with ".." gets an empty
  // string instead of a path.
  const CString inFolder = MakeTempFileName(u"pdf", u"attachments/");
  EXPECT_NE(inFolder.ToUtf8().find("/attachments/"), std::string::npos);
  EXPECT_TRUE(MakeTempFileName(u"pdf", u"../../escape/").IsEmpty());
}

TEST(ProcessTest, ProgramsStartFromArgumentListsNeverThroughAShell) {
  apptest::AppHome home;
  const std::string out = (home.Root() / "out.txt").string();
  const std::string marker = (home.Root() / "never").string();
  // A shell would run the second command; an argument list hands it over as text.
  EXPECT_EQ(StartProcess(u"/usr/bin/touch", CString::FromUtf8("\"" + out + "\" \";touch " + marker + "\""), 10, true), 0);
  EXPECT_TRUE(fs::exists(out));
  EXPECT_FALSE(fs::exists(marker)) << "the second command is one file name for touch, which it cannot create";
  EXPECT_EQ(StartProcess(u"/no/such/program", u"", 0, false), ENOENT);

  // A handle of ours without close-on-exec (as a library's socket may be) stays ours.
  const int ours = ::open("/dev/null", O_RDONLY);
  // Below 3 the number would be that of a standard handle, which the child has anyway, and the
  // probe would report a leak that is none.
  ASSERT_GE(ours, 3);
  const std::string seen = (home.Root() / "seen").string(), leaked = (home.Root() / "leaked").string();
  // $$ is the shell's own process id, so the script looks at its own open handles and creates an
  // empty marker file for each one found. Handle 2 is the control: without "seen", a missing
  // "leaked" would prove nothing.
  const std::string probe = "[ -e /proc/$$/fd/2 ] && : > '" + seen + "'; [ -e /proc/$$/fd/" + std::to_string(ours) +
                            " ] && : > '" + leaked + "'";
  EXPECT_EQ(StartProcess(u"/bin/sh", CString::FromUtf8("-c \"" + probe + "\""), 10, true), 0);
  ::close(ours);
  EXPECT_TRUE(fs::exists(seen)) << "the probe sees the standard handles";
  EXPECT_FALSE(fs::exists(leaked)) << "the program saw our handle " << ours;

  // This test's own process, by its name and, case apart, not found.
  const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
  std::string upper = self;
  // toupper is undefined for negative values, which a plain char may hold, so the character goes
  // through unsigned char first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(IsProcessRunning(CString::FromUtf8(self)));
  EXPECT_FALSE(IsProcessRunning(CString::FromUtf8(upper)));
  EXPECT_FALSE(IsProcessRunning(u""));
}

} // namespace
