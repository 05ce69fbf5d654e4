// The main of every UI test binary: one QApplication on the offscreen
// platform, a private runtime folder and the program's fonts and strings.
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Several folders' tests share one executable: each test suite starts in the
// language the program starts in, whatever a suite before it switched to.
class LanguageReset : public testing::EmptyTestEventListener {
 public:
  explicit LanguageReset(zui::Language language) : m_language(language) {}
  void OnTestSuiteStart(const testing::TestSuite&) override { zui::setLanguage(m_language); }

 private:
  zui::Language m_language;
};

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string runtime = (std::filesystem::temp_directory_path() / "zav-ui-XXXXXX").string();
  if (mkdtemp(runtime.data()) == nullptr) return 2; // mkdtemp creates it 0700
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  int result;
  {
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    zui::InstallStringTables();
    // GoogleTest owns its listeners.
    testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<LanguageReset>(zui::language()).release());
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(runtime, ignored);
  return result;
}
