/*
 * Hands out option pages through one replaceable factory held in g_factory, and falls back to a
 * page that shows just its title. CreateOptionPage asks the factory anew at each call, so a change
 * affects pages made afterwards.
 */
#include "FrameSupport/OptionPages.h"

#include "uikit/Strings.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

OptionPageFactory g_factory;

// The enumerator is added to this id, so Message, the fifth, takes 1484; inserting an enumerator
// shifts the titles after it.
constexpr UINT kFirstPageTitle = 1480; // the page titles in OptionPage order

// A page whose class is not built yet: it shows its title and saves nothing.
class CPlaceholderPage : public IOptionPage {
 public:
  explicit CPlaceholderPage(OptionPage page) : m_title(zui::loadString(kFirstPageTitle + static_cast<UINT>(page))) {
    m_widget = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_widget.get());
    layout->addWidget(new QLabel(m_title, m_widget.get()));
    layout->addStretch();
  }
  QWidget* Widget() override { return m_widget.get(); }
  QString Title() override { return m_title; }
  bool Save() override { return true; }
  bool Reset(int) override { return true; }

 private:
  QString m_title;
  std::unique_ptr<QWidget> m_widget;
};

} // namespace

// The former factory is returned, so a caller can put it back later.
OptionPageFactory SetOptionPageFactory(OptionPageFactory factory) { return std::exchange(g_factory, std::move(factory)); }

std::unique_ptr<IOptionPage> CreateOptionPage(OptionPage page) {
  // A factory may return null for a page it does not know; that page gets the placeholder.
  if (g_factory)
    if (std::unique_ptr<IOptionPage> made = g_factory(page)) return made;
  return std::make_unique<CPlaceholderPage>(page);
}

int OptionPageHelpId(OptionPage page) {
  switch (page) {
    case OptionPage::TrefferlisteDisplay: return 4118;
    case OptionPage::Message: return 4113;
    case OptionPage::Alarm: return 4117;
    case OptionPage::Start: return 4116;
    case OptionPage::Colors: return 4114;
    case OptionPage::Fonts: return 4115;
    case OptionPage::Ftp: return 4125;
    case OptionPage::DragDrop: return 4133;
    case OptionPage::Ablage: return 4134;
    case OptionPage::Trefferliste: return 4112;
    // General, Design and Nevo share this id.
    default: return 4110;
  }
}
