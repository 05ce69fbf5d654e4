// The export plug-in's loading: the sample plug-in's profiles read once,
// and files the program must not trust never loaded.
#include "Export/ExportPluginLoader.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

class ExportPluginLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = QString::fromStdString(home.Root().string()) + u"/program"_qs;
    ASSERT_TRUE(QDir().mkpath(folder));
    path = folder + u"/libzavexport.so"_qs;
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ZAV_SAMPLE_EXPORT_PLUGIN), path));
    ::unsetenv("ZAV_SAMPLE_EXPORT_PLUGIN_LOADED");
  }
  void Mode(mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }
  static bool Loaded() { return std::getenv("ZAV_SAMPLE_EXPORT_PLUGIN_LOADED") != nullptr; }

  zavtest::TempHome home;
  QString folder, path;
};

TEST_F(ExportPluginLoaderTest, TheSamplesProfilesAndTargets) {
  Mode(0755);
  QString reason;
  auto plugin = CExportPlugin::Load(path, folder, reason);
  ASSERT_TRUE(plugin) << reason.toStdString();
  EXPECT_TRUE(Loaded());
  ASSERT_EQ(plugin->Profiles().size(), 2u);
  EXPECT_EQ(plugin->Profiles()[1].name, u"Redaktion"_qs);
  ASSERT_EQ(plugin->Profiles()[1].targets.size(), 3u);
  EXPECT_EQ(plugin->Profiles()[1].targets[2].flags, ZAV_EXPORT_TARGET_ALWAYS_ENABLED);
}

TEST_F(ExportPluginLoaderTest, FilesNotToTrustAreNeverLoaded) {
  struct Case {
    const char* what;
    mode_t mode;
    QString path, folder;
  };
  Mode(0755);
  const QString link = folder + u"/link.so"_qs;
  ASSERT_TRUE(QFile::link(path, link));
  const Case cases[] = {
      {"writable by others", 0757, path, folder},
      {"writable by the group", 0775, path, folder},
      {"a relative path", 0755, u"libzavexport.so"_qs, folder},
      {"outside the program's folder", 0755, path, folder + u"/sub"_qs},
      {"a link", 0755, link, folder},
      {"a path through ..", 0755, folder + u"/../program/libzavexport.so"_qs, folder + u"/other"_qs},
  };
  for (const Case& c : cases) {
    Mode(c.mode);
    QString reason;
    EXPECT_FALSE(CExportPlugin::Load(c.path, c.folder, reason)) << c.what;
    EXPECT_FALSE(reason.isEmpty()) << c.what;
    EXPECT_FALSE(Loaded()) << c.what << ": the library ran";
  }

  // A folder others may write, and a pipe in the library's place (never waited on).
  Mode(0755);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  QString reason;
  EXPECT_FALSE(CExportPlugin::Load(path, folder, reason));
  EXPECT_EQ(reason, u"the program's folder is open to others"_qs);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
  const QString pipe = folder + u"/pipe.so"_qs;
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
  EXPECT_FALSE(CExportPlugin::Load(pipe, folder, reason));
  EXPECT_EQ(reason, u"not a regular file"_qs);
  // A folder above it that others may write (one with the sticky bit, as /tmp has, is fine).
  const QString above = QString::fromStdString(home.Root().string());
  ASSERT_EQ(::chmod(QFile::encodeName(above).constData(), 0777), 0);
  EXPECT_FALSE(CExportPlugin::Load(path, folder, reason));
  EXPECT_EQ(reason, u"a folder above the program's is open to others"_qs);
  ASSERT_EQ(::chmod(QFile::encodeName(above).constData(), 01777), 0);
  EXPECT_FALSE(Loaded());
  EXPECT_TRUE(CExportPlugin::MayLoad(path, folder, reason)) << reason.toStdString();
  ASSERT_EQ(::chmod(QFile::encodeName(above).constData(), 0700), 0);
}

// A library of another interface version, or one without an entry point, is
// refused before any of its entry points but the version runs.
TEST_F(ExportPluginLoaderTest, AnotherVersionOrAMissingEntryPointIsRefused) {
  const QString log = folder + u"/calls.log"_qs;
  home.SetRaw("ZAV_SAMPLE_PLUGIN_LOG", log.toStdString());
  const QString withoutSend = folder + u"/libzavexport-without-send.so"_qs;
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(ZAV_SAMPLE_EXPORT_PLUGIN_WITHOUT_SEND), withoutSend));
  ASSERT_EQ(::chmod(QFile::encodeName(withoutSend).constData(), 0755), 0);
  Mode(0755);
  struct Case {
    const char* what;
    QString library;
    const char* version;
    QString reason;
  } const cases[] = {
      {"a version before", path, "0", u"another interface version"_qs},
      {"a version after", path, "4294967295", u"another interface version"_qs},
      {"no send entry point", withoutSend, nullptr, u"an entry point is missing"_qs},
  };
  for (const Case& c : cases) {
    home.SetRaw("ZAV_SAMPLE_PLUGIN_ABI_VERSION", c.version ? std::optional<std::string>(c.version) : std::nullopt);
    QString reason;
    EXPECT_FALSE(CExportPlugin::Load(c.library, folder, reason)) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
  EXPECT_FALSE(QFile::exists(log)) << "no profile was read, nothing initialised";
  home.SetRaw("ZAV_SAMPLE_PLUGIN_ABI_VERSION", std::nullopt);
  QString reason;
  EXPECT_TRUE(CExportPlugin::Load(path, folder, reason)) << reason.toStdString();
}

} // namespace
