// Passwords against a real secret service: a private session bus and
// keyring daemon started by the test.
#include "AppTestSupport.h"
#include "app/settings/ParameterStore.h"
#include "app/secrets/SecretStore.h"
#include "support/PrivateKeyring.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The daemons stay up until the process ends: the bus connection of the
// secret-service library lives as long as the process does.
// Its folder lies outside every test's private HOME, which goes with its test.
zavtest::PrivateKeyring& Keyring() {
  struct Folder {
    Folder() {
      char pattern[] = "/tmp/zav-keyring-XXXXXX";
      if (::mkdtemp(pattern)) path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  };
  static const Folder folder;
  static zavtest::PrivateKeyring keyring(folder.path);
  return keyring;
}

class KeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zavtest::PrivateKeyring::ToolsInstalled());
    ASSERT_TRUE(Keyring().Ready()) << "the private keyring did not start";
  }
  apptest::AppHome home;
};

TEST_F(KeyringTest, PasswordOptionsLiveInTheKeyringAndNowhereElse) {
  std::unique_ptr<ISecretStore> keyring = OpenSecretStore();
  ASSERT_TRUE(keyring);
  EXPECT_STREQ(keyring->Kind(), "keyring");
  CParameterStore store;
  store.SetSecretStore(keyring.get());
  store.Open(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
  store.SetUser(u"anna", nullptr);
  store.Put_String(37, u"imap-Pa55word");

  CParameterStore again; // as after a restart
  again.SetSecretStore(keyring.get());
  again.Open(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
  again.SetUser(u"anna", nullptr);
  EXPECT_EQ(again.Get_String(37), u"imap-Pa55word");
  EXPECT_EQ(Keyring().Lookup("setting", "HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60\\anna\\Save\\NevoImapPassword"),
            "imap-Pa55word");
  EXPECT_EQ(zavtest::FilesHolding(home.Home(), "Pa55word"), std::vector<std::string>{});

  again.Put_String(37, u"");
  EXPECT_EQ(Keyring().Lookup("setting", "HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60\\anna\\Save\\NevoImapPassword"), "");
}

TEST(SecretStoreChoiceTest, WithoutKeyringOnlyAnExplicitSettingAllowsTheUnprotectedFile) {
  apptest::AppHome home;
  EXPECT_FALSE(ChooseSecretStore(nullptr));

  home.WriteIni("[ZAV]\nUNPROTECTEDPASSWORDFILE=1\n");
  std::unique_ptr<ISecretStore> file = ChooseSecretStore(nullptr);
  ASSERT_TRUE(file);
  EXPECT_STREQ(file->Kind(), "unprotected file");
  ASSERT_TRUE(file->Store(u"k", u"pw=1%"));
  EXPECT_EQ(file->Lookup(u"k"), u"pw=1%");
  struct stat info {};
  ASSERT_EQ(::stat(UnprotectedSecretFilePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(zavtest::ReadFile(UnprotectedSecretFilePath()).find("NOT PROTECTED"), std::string::npos);

  ::chmod(UnprotectedSecretFilePath().c_str(), 0644); // opened up by someone: no longer trusted
  EXPECT_FALSE(file->Lookup(u"k"));
}

} // namespace
