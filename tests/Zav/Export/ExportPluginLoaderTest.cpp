// The export plug-in's loading: the sample plug-in's profiles read once,
// and files the program must not trust never loaded.
#include "Export/ExportPluginLoader.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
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
}

} // namespace
