/*
 * Builds one dialog for two uses, a popup question and a form embedded in a page, and converts
 * between a choice word and three radio groups. The constructor creates the controls but places
 * only the intro and the hint; Prepare places the rest, once, at the first show at the latest.
 * Mode, form, available formats and variants must therefore be set before that. The rules about
 * the word's bits lie in ApplyChoiceToRadios and ChoiceOfRadios, and this class only carries
 * values between them and the buttons.
 */
#include "DragDrop/DlgDDUserOptions.h"

#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/Strings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr UINT kUoStringCaption = 26168;
constexpr UINT kUoStringIntro = 26169;
constexpr UINT kUoStringTitleList = 26170;
constexpr UINT kUoStringAlwaysUse = 26171;
constexpr UINT kUoStringShowOptions = 26172;
constexpr UINT kUoStringHint = 26173;
constexpr UINT kUoStringCancel = 26174;
constexpr UINT kUoStringArticles = 549, kUoStringFullText = 550, kUoStringPicture = 174, kUoStringGraphic = 175;
constexpr UINT kUoStringThumbnail = 143, kUoStringSnapshot = 142, kUoStringFull = 141, kUoStringIllustrator = 139;

// A click leaves the box checked or unchecked; only the page sets the mixed state.
class CTwoStateClickBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // A click on a mixed box checks it, because only a checked box goes to unchecked.
  void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};
} // namespace

CDlgDDUserOptions::CDlgDDUserOptions(QWidget* parent) : QDialog(parent) {
  setWindowTitle(zui::loadString(kUoStringCaption));
  auto* layout = new QVBoxLayout(this);
  m_intro = new QLabel(zui::loadString(kUoStringIntro), this);
  m_intro->setWordWrap(true);
  layout->addWidget(m_intro);
  m_hint = new QLabel(zui::loadString(kUoStringHint), this);
  m_hint->setWordWrap(true);
  m_hint->hide();
  layout->addWidget(m_hint);

  const UINT titles[3] = {kUoStringArticles, kUoStringPicture, kUoStringGraphic};
  const std::vector<QString> texts[3] = {
      {zui::loadString(kUoStringFullText), zui::loadString(kUoStringTitleList)},
      {zui::loadString(kUoStringThumbnail), zui::loadString(kUoStringSnapshot), zui::loadString(kUoStringFull)},
      {zui::loadString(kUoStringThumbnail), zui::loadString(kUoStringSnapshot), zui::loadString(kUoStringFull),
       zui::loadString(kUoStringIllustrator)}};
  for (std::size_t g = 0; g < 3; ++g) {
    m_groups[g] = new QGroupBox(zui::loadString(titles[g]), this);
    m_radios[g] = new QButtonGroup(this);
    auto* box = new QVBoxLayout(m_groups[g]);
    for (std::size_t i = 0; i < texts[g].size(); ++i) {
      auto* radio = new QRadioButton(texts[g][i], m_groups[g]);
      // The button id is the position in the list and also the value DDUserRadios carries: in the
      // picture group, id 2 is the full picture.
      m_radios[g]->addButton(radio, static_cast<int>(i));
      box->addWidget(radio);
    }
    box->addStretch();
    // Each group starts with a checked button, so ReadRadios gets a real id from it even before a
    // choice is applied.
    m_radios[g]->button(0)->setChecked(true);
  }
  m_alwaysUse = new QCheckBox(zui::loadString(kUoStringAlwaysUse), this);
  m_show = new CTwoStateClickBox(zui::loadString(kUoStringShowOptions), this);
  m_show->setTristate(true);
  m_show->hide();
  m_buttons = new QDialogButtonBox(this);
  m_buttons->addButton(QDialogButtonBox::Ok);
  m_buttons->addButton(zui::loadString(kUoStringCancel), QDialogButtonBox::RejectRole);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &CDlgDDUserOptions::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &CDlgDDUserOptions::reject);
}

// The selector's widget is a child of the dialog: the selector goes first.
CDlgDDUserOptions::~CDlgDDUserOptions() { m_selector.reset(); }

// The provider is kept as a plain pointer and used in Prepare, so it must still exist then.
void CDlgDDUserOptions::SetVariants(DDVariantList variants, IDDDataProvider* provider) {
  m_variants = std::move(variants);
  m_provider = provider;
}

void CDlgDDUserOptions::Prepare() {
  // A second run would add the same widgets and layouts again. A choice set later reaches the
  // buttons through ApplyChoice, but a later mode or form no longer changes the layout.
  if (m_prepared) return;
  m_prepared = true;
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  if (m_popup) {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const bool text = m_mode == dd::kModeHitList;
    const bool picture = m_mode == dd::kModePicture || m_mode == dd::kModeItems;
    const bool graphic = m_mode == dd::kModeGraphic || m_mode == dd::kModeItems;
    m_groups[0]->setVisible(text);
    m_groups[1]->setVisible(picture);
    m_groups[2]->setVisible(graphic);
    m_hint->setVisible(FullPictureHintShown(m_choice, m_available, m_mode));
    // One pair offers no choice; the variants are picked with the full texts only.
    if (m_variants.size() >= 2 && m_provider) m_selector = m_provider->CreateVariantSelector(m_variants, this);
    // The selector is null for fewer than two pairs, without a provider, or when the provider
    // returns none; the popup then gets the plain layout.
    if (m_selector) {
      PrepareVariantChoice(layout);
    } else {
      // The shown groups side by side, the buttons to their right.
      auto* row = new QHBoxLayout;
      for (QGroupBox* group : m_groups) row->addWidget(group);
      m_buttons->setOrientation(Qt::Vertical);
      row->addWidget(m_buttons, 0, Qt::AlignTop);
      layout->addLayout(row);
      layout->addWidget(m_alwaysUse);
    }
  } else {
    // The groups one below the other, the show box under them; the page applies.
    setWindowFlags(Qt::Widget);
    for (QGroupBox* group : m_groups) layout->addWidget(group);
    layout->addWidget(m_show);
    m_show->show();
    m_alwaysUse->hide();
    m_buttons->hide();
    layout->addStretch();
  }
  // The radios are set first, because the selector's controls are enabled only if the full text,
  // id 0, ends up checked.
  ApplyChoice();
  if (m_selector) m_selector->EnableControls(m_radios[0]->checkedId() == 0);
  // A word of 0 leaves all radios enabled. Otherwise the bits are listed in the order of the
  // button ids: in picture mode with only thumbnail and snapshot available, ids 0 and 1 can be
  // clicked and id 2 is greyed out. The items mode disables nothing here.
  if (m_popup && m_available) {
    auto enable = [this](int group, const std::vector<DWORD>& bits) {
      for (std::size_t i = 0; i < bits.size(); ++i)
        m_radios[static_cast<std::size_t>(group)]->button(static_cast<int>(i))->setEnabled((m_available & bits[i]) != 0);
    };
    if (m_mode == dd::kModePicture) enable(1, {dd::kThumbnail, dd::kSnapshot, dd::kFullPicture});
    if (m_mode == dd::kModeGraphic) enable(2, {dd::kThumbnail, dd::kSnapshot, dd::kFullPicture, dd::kIllustrator});
  }
}

// Needs m_selector to be set, which Prepare checks before the call.
void CDlgDDUserOptions::PrepareVariantChoice(QVBoxLayout* layout) {
  // The text radios side by side, the variant table under the groups, the
  // buttons in the bottom right corner and "always use" in the left one.
  auto* textBox = static_cast<QVBoxLayout*>(m_groups[0]->layout());
  auto* radios = new QHBoxLayout;
  radios->setSpacing(10);
  for (int id : {0, 1}) {
    QAbstractButton* radio = m_radios[0]->button(id);
    // The radio leaves only the layout of its box; its parent and its button group stay, so its id
    // and the exclusive choice still hold.
    textBox->removeWidget(radio);
    radios->addWidget(radio);
  }
  radios->addStretch();
  textBox->insertLayout(0, radios);
  auto* groups = new QHBoxLayout;
  // All three groups are added, and those Prepare has hidden take up no room.
  for (QGroupBox* group : m_groups) groups->addWidget(group);
  layout->addLayout(groups);
  layout->addSpacing(20);
  layout->addWidget(m_selector->Widget(), 1);
  m_selector->Widget()->show();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_alwaysUse);
  bottom->addStretch();
  m_buttons->setOrientation(Qt::Horizontal);
  bottom->addWidget(m_buttons);
  layout->addLayout(bottom);
  // idClicked is emitted for the user's clicks and not for setChecked, which is why Prepare sets
  // the selector's first state itself.
  connect(m_radios[0], &QButtonGroup::idClicked, this, [this](int id) {
    if (m_selector) m_selector->EnableControls(id == 0);
  });
  // Room for the table beside the groups' own size.
  const QSize base = sizeHint();
  resize(base.width() + 200, base.height() + 200);
}

// The variants are settled before the dialog ends, so a caller reading them after OK gets the
// user's picks. Cancel does not come through here and leaves the list as it was given.
void CDlgDDUserOptions::accept() {
  if (m_selector) {
    if (m_radios[0]->checkedId() == 1) m_variants.clear(); // the title list has no variants
    else m_selector->CollectSelection(m_variants);
  }
  QDialog::accept();
}

void CDlgDDUserOptions::setVisible(bool visible) {
  // Before the window is shown: the popup's flags change it, and a window
  // whose flags change while it is shown is hidden again (on X11 it then
  // stayed unpainted under the main window, with its modal loop running).
  if (visible) Prepare();
  QDialog::setVisible(visible);
}

// Starts from the buttons as they are, so a group whose field the choice does not name keeps its
// current button.
void CDlgDDUserOptions::ApplyChoice() {
  DDUserRadios radios = ReadRadios();
  ApplyChoiceToRadios(m_choice, m_popup, (m_available & dd::kFullPicture) != 0, radios);
  WriteRadios(radios);
}

// The stored word is also the base for the new one, so bits outside the replaced fields survive,
// and the next call builds on this result.
DWORD CDlgDDUserOptions::GetChoice() {
  m_choice = ChoiceOfRadios(ReadRadios(), m_choice, m_mode, m_popup);
  return m_choice;
}

bool CDlgDDUserOptions::GetAlwaysUse() const { return m_alwaysUse->isChecked(); }

void CDlgDDUserOptions::SetShowState(int state) {
  m_show->setCheckState(state == 0 ? Qt::Unchecked : state == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

int CDlgDDUserOptions::GetShowState() const {
  switch (m_show->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    default: return -1;
  }
}

DDUserRadios CDlgDDUserOptions::ReadRadios() const {
  return {m_radios[0]->checkedId(), m_radios[1]->checkedId(), m_radios[2]->checkedId()};
}

void CDlgDDUserOptions::WriteRadios(const DDUserRadios& radios) {
  const int values[3] = {radios.text, radios.picture, radios.graphic};
  // A value that is no button id, such as 3 in the picture group, finds no button and leaves that
  // group unchanged.
  for (std::size_t g = 0; g < 3; ++g)
    if (QAbstractButton* button = m_radios[g]->button(values[g])) button->setChecked(true);
}
