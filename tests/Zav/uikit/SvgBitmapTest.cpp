// SVG pictures of the resource tables are drawn by the SVG library without
// the image plugins, and come out as the plugin would read them.
#include "uikit/Resources.h"

#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

TEST(SvgBitmap, IsDrawnAtItsOwnSizeOnTransparencyAsThePluginReadsIt) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("tile.svg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="7" viewBox="0 0 24 14">)"
             R"(<rect x="2" y="2" width="16" height="8" rx="3" fill="#3a7" fill-opacity="0.6"/></svg>)");
  file.close();
  constexpr UINT kId = 64901;
  zui::registerImage(kId, path);
  const QImage drawn = zui::loadBitmap(kId);
  const QImage read(path); // through Qt's image plugin
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(drawn.size(), QSize(12, 7));
  EXPECT_EQ(drawn.format(), read.format());
  EXPECT_EQ(drawn, read);
  EXPECT_EQ(drawn.pixel(0, 0), 0u); // transparent where nothing is drawn

  QFile::resize(path, 10); // no SVG any more
  EXPECT_TRUE(zui::loadBitmap(kId).isNull());
  zui::registerImage(kId, QString());
}

} // namespace
