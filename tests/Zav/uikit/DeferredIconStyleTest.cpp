#include "uikit/DeferredIconStyle.h"

#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>

namespace {

QImage Picture(const QIcon& icon) { return icon.pixmap(16).toImage(); }

// The icons are the base style's, with the direction of the option they were
// asked with (the extension arrows point the other way right to left), and
// an icon that outlives the style neither crashes nor shows a stale picture.
TEST(DeferredIconStyleTest, StandardIconsAreTheBaseStylesMadeAtTheirFirstUse) {
  auto style = std::make_unique<zui::CDeferredIconStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
  const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
  QStyleOption rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  constexpr auto kArrow = QStyle::SP_ToolBarHorizontalExtensionButton;
  ASSERT_NE(Picture(base->standardIcon(kArrow)), Picture(base->standardIcon(kArrow, &rightToLeft)));
  const QStyleOption* const options[] = {nullptr, &rightToLeft};
  for (const QStyleOption* option : options) {
    const QIcon icon = style->standardIcon(kArrow, option);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(Picture(icon), Picture(base->standardIcon(kArrow, option)));
  }
  const QIcon warning = style->standardIcon(QStyle::SP_MessageBoxWarning);
  const QIcon unused = style->standardIcon(QStyle::SP_MessageBoxWarning);
  EXPECT_FALSE(Picture(warning).isNull());
  style.reset();
  EXPECT_TRUE(Picture(unused).isNull());
}

} // namespace
