/*
 * Checks how a second program start passes on its wishes: command line switches, the one-line
 * login text and the search request read from an INI file. The command line tests go through one
 * helper that parses the arguments with a scripted standard input and returns the object to
 * question. The password tests add files with chosen permissions inside a private home, whose main
 * INI can allow a literal password. The request tests write a file, read it into its fields, turn
 * these into a fixed-size block and read that back, then damage the block to see it refused.
 */
#include "AppTestSupport.h"
#include "app/instance/CommandLine.h"
#include "app/instance/DisplaySearchRequest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The input stands in for what would be read from standard input; nullopt plays an input that
// gives nothing, which is not the same as an empty line.
CZavCommandLineInfo Parsed(const std::vector<std::string>& args, std::optional<std::string> input = std::nullopt) {
  CZavCommandLineInfo info;
  info.Parse(args, [input] { return input; });
  return info;
}

TEST(CommandLineTest, SwitchValues) {
  struct Case {
    const char* argument;
    const char16_t* user;
  } cases[] = {
      {"-USER:\"Anna Berg\"", u"Anna Berg"},
      {"--user=abc", u"abc"},
      {"-user=\"abc", u"\"abc"},    // an opening quote alone stays
      {"-user=\"a\"b\"", u"\"a\"b\""}, // the first closing quote is not the last character
      {"-username", u"name"},       // the keyword is only a prefix
      {"-user", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed({c.argument}).TakeUserName(), c.user) << c.argument;

  // Arguments without a dash are request files, and the last one wins. The blank inside the
  // station's name survives because each argument arrives whole.
  CZavCommandLineInfo info = Parsed({"first.req", "--nevo=Station 1", "second.req"});
  EXPECT_EQ(info.RequestFile(), u"second.req");
  EXPECT_EQ(info.GetNevoValue(), u"Station 1");
  EXPECT_TRUE(info.Errors().empty());
  EXPECT_TRUE(Parsed({"--help"}).HelpRequested());
  EXPECT_EQ(Parsed({"--frobnicate"}).Errors().size(), 1u);
}

// The read counters start at zero and go up with each taking, also when the value was never given,
// as with the password here.
TEST(CommandLineTest, EachValueIsTakenOnceCounted) {
  CZavCommandLineInfo info = Parsed({"--user=anna"});
  EXPECT_EQ(info.GetUserNameReads(), 0);
  info.TakeUserName();
  info.TakePassword();
  EXPECT_EQ(info.GetUserNameReads(), 1);
  EXPECT_EQ(info.GetPasswordReads(), 1);
}

class PasswordSourceTest : public ::testing::Test {
 protected:
  // The counter gives each call a path of its own, so several files can stand side by side in one
  // test. The mode is set after writing, because a file of mode 0400 could not be opened for
  // writing by an ordinary user.
  std::string SecretFile(const std::string& content, mode_t mode) {
    const std::string path = (home.Root() / ("secret" + std::to_string(++n))).string();
    zavtest::WriteFile(path, content);
    ::chmod(path.c_str(), mode);
    return path;
  }
  apptest::AppHome home;
  int n = 0;
};

TEST_F(PasswordSourceTest, APasswordComesFromAnOwnFileOrStandardInput) {
  // Only the first line counts, and its line end is cut off whether it is LF or CRLF.
  EXPECT_EQ(Parsed({"--pass=@" + SecretFile("s3cret\nignored\n", 0600)}).TakePassword(), u"s3cret");
  EXPECT_EQ(Parsed({"--pass=@" + SecretFile("crlf\r\n", 0400)}).TakePassword(), u"crlf");
  EXPECT_EQ(Parsed({"--pass=-"}, "from-stdin").TakePassword(), u"from-stdin");

  CZavCommandLineInfo noInput = Parsed({"--pass=-"});
  EXPECT_TRUE(noInput.TakePassword().IsEmpty());
  EXPECT_EQ(noInput.Errors().size(), 1u);
}

TEST_F(PasswordSourceTest, UnsafeSourcesAreRefused) {
  const std::string readable = SecretFile("SECRET-A", 0644);
  const std::string groupReadable = SecretFile("SECRET-B", 0640);
  const std::string link = (home.Root() / "link").string();
  ::symlink(SecretFile("SECRET-C", 0600).c_str(), link.c_str());
  // The link points to a file that would be accepted by itself (mode 0600), so it is refused for
  // being a link. The home's root is a directory, and the last argument is a literal password.
  for (const std::string& argument :
       {"--pass=@" + readable, "--pass=@" + groupReadable, "--pass=@" + link, "--pass=@" + home.Root().string(),
       std::string("--pass=@/nonexistent/file"), std::string("--pass=SECRET-D")}) {
    CZavCommandLineInfo info = Parsed({argument});
    EXPECT_TRUE(info.TakePassword().IsEmpty()) << argument;
    ASSERT_EQ(info.Errors().size(), 1u) << argument;
    // The files are named in lower case ("secret1"), so a message may name the path and still
    // pass; only the upper-case contents would be found.
    EXPECT_EQ(info.Errors()[0].find("SECRET"), std::string::npos) << "the message must not echo the secret";
  }
  home.WriteIni("[ZAV]\nALLOWCOMMANDLINEPASSWORD=1\n");
  EXPECT_EQ(Parsed({"--pass=literal"}).TakePassword(), u"literal");
}

TEST(DdeCommandTest, PrefixAndQuotedValues) {
  DdeCommand c = ParseDdeCommand(u"login|/user=\"Anna\" /pass=\"Pw x\"");
  EXPECT_TRUE(c.hasSeparator);
  EXPECT_EQ(c.prefix, u"LOGIN");
  EXPECT_EQ(c.user, u"Anna");
  EXPECT_EQ(c.password, u"Pw x");

  EXPECT_FALSE(ParseDdeCommand(u"LOGIN /user=\"a\"").hasSeparator);
  DdeCommand noPass = ParseDdeCommand(u"VOZOVOR|/user=\"anna\"");
  EXPECT_EQ(noPass.user, u"anna");
  EXPECT_TRUE(noPass.password.IsEmpty());
  // The password is looked for after the user's closing quote only.
  DdeCommand order = ParseDdeCommand(u"LOGIN|/pass=\"early\" /user=\"u\"");
  EXPECT_TRUE(order.password.IsEmpty());
  EXPECT_TRUE(ParseDdeCommand(u"LOGIN|/user=\"unclosed").user.IsEmpty());
  EXPECT_TRUE(ParseDdeCommand(u"LOGIN|/USER=\"upper\"").user.IsEmpty()); // keywords are lower case
}

TEST(DisplaySearchRequestTest, FileFieldsAndBlockChecks) {
  apptest::AppHome home;
  const std::string path = (home.Root() / "request.ini").string();
  const std::string longName(250, 'n');
  // The lower-case section and key names are found all the same. SUCHVORLAGE stands under another
  // section and must therefore stay empty.
  zavtest::WriteFile(path, "[zav68]\nusername=" + longName + "\nPRODUKT=AGENTUR\n[OTHER]\nSUCHVORLAGE=x\n");
  CDisplaySearchRequest request;
  request.ReadFromFile(CString::FromUtf8(path));
  EXPECT_EQ(request.GetUserName().GetLength(), 200); // cut to its field
  EXPECT_EQ(request.Get(CDisplaySearchRequest::Produkt), u"AGENTUR");
  EXPECT_TRUE(request.Get(CDisplaySearchRequest::Suchvorlage).IsEmpty());

  std::string bytes = request.ToBytes();
  ASSERT_EQ(bytes.size(), 33628u);
  std::optional<CDisplaySearchRequest> back = CDisplaySearchRequest::FromBytes(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetUserName(), request.GetUserName());

  EXPECT_FALSE(CDisplaySearchRequest::FromBytes(bytes.substr(1)));
  std::string badWord = bytes;
  badWord[0] = 0;
  EXPECT_FALSE(CDisplaySearchRequest::FromBytes(badWord));
  std::string unterminated = bytes;
  // The field begins after the first 4 bytes and takes 402: 201 units of two bytes, 200 characters
  // and the terminator. The last step writes at 404, which is the terminator's own unit.
  for (std::size_t i = 4; i < 4 + 402; i += 2) unterminated[i] = 'x'; // USERNAME without its NUL
  EXPECT_FALSE(CDisplaySearchRequest::FromBytes(unterminated));
}

// A request file's value holding a NUL ends there, in this instance as in the
// block the running instance receives (found by fuzz_instance_request).
TEST(DisplaySearchRequestTest, AValueWithANulEndsAtIt) {
  apptest::AppHome home;
  const std::string path = (home.Root() / "request.ini").string();
  using namespace std::string_literals;
  // The s suffix keeps the NULs, which a plain literal would end at. A lone CR does not end a
  // line, so the second section name still belongs to the USERNAME line and is dropped with all
  // that follows the NUL.
  zavtest::WriteFile(path, "[ZAV68]\r\nUSERNAME=demo\r\x02\0[ZAV68]\r\nPRODUKT=A\0\r\n"s);
  CDisplaySearchRequest request;
  request.ReadFromFile(CString::FromUtf8(path));
  EXPECT_EQ(request.GetUserName(), u"demo\r\x02");
  EXPECT_EQ(request.Get(CDisplaySearchRequest::Produkt), u"A");
  const std::optional<CDisplaySearchRequest> back = CDisplaySearchRequest::FromBytes(request.ToBytes());
  ASSERT_TRUE(back);
  for (int f = 0; f < CDisplaySearchRequest::kFieldCount; ++f)
    EXPECT_EQ(back->Get(CDisplaySearchRequest::Field(f)), request.Get(CDisplaySearchRequest::Field(f))) << f;
}

} // namespace
