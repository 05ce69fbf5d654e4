#include "SearchPanes/DlgSimilarImageParameter.h"

#include "Controls/edits/ColorPickerCB.h"
#include "middleware/interfaces/IZavSuche.h"
#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr UINT IDS_COLOUR = 26380, IDS_MOTIVE = 26381, IDS_PERSONS = 26382, IDS_ORIENTATION = 26383;
constexpr UINT IDS_NO_RESTRICTION = 26384, IDS_SMOOTH = 26385, IDS_COMPLEX = 26386, IDS_GROUPS = 26387,
               IDS_PORTRAITS = 26388, IDS_FEATURE = 26389, IDS_LANDSCAPE = 26390, IDS_PORTRAIT = 26391;

// The filter of the program run: every bar shows it when it shows its result
// on its source. The searches are kept by identity only (no reference that
// would hold a search and its server session for the whole run).
struct SharedFilter {
  ImageFilterValues values;
  IUnknown* source = nullptr;
  IUnknown* result = nullptr;
};
SharedFilter& Shared() {
  static SharedFilter shared; // the user-interface thread's alone
  return shared;
}

IUnknown* IdentityOf(IZavSuche* search) {
  if (!search) return nullptr;
  CComPtr<IUnknown> identity;
  search->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  return identity.p; // compared, never used
}

struct OverrideCursor {
  OverrideCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

CDlgSimilarImageParameter::CDlgSimilarImageParameter(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DlgSimilarImageParameter"));
  auto* row = new QHBoxLayout(this); // owned by this bar
  auto* colourBox = new QGroupBox(zui::loadString(IDS_COLOUR), this);
  auto* colourLayout = new QVBoxLayout(colourBox);
  m_colourList = new CColorPickerCB(colourBox);
  for (const ImageFilterColourEntry& entry : ImageFilterColours()) m_colourList->AddColor(entry.nameId, entry.colour);
  m_colourList->setCurrentIndex(0);
  colourLayout->addWidget(m_colourList);
  colourLayout->addStretch();
  row->addWidget(colourBox);
  struct Radio {
    int id;
    UINT text;
  };
  auto group = [&](UINT title, std::initializer_list<Radio> radios) {
    auto* box = new QGroupBox(zui::loadString(title), this);
    auto* layout = new QVBoxLayout(box);
    auto* buttons = new QButtonGroup(this);
    int index = 0;
    for (const Radio& radio : radios) {
      auto* button = new QRadioButton(zui::loadString(radio.text), box);
      buttons->addButton(button, index++);
      layout->addWidget(button);
      m_buttons[radio.id] = button;
    }
    buttons->button(0)->setChecked(true);
    row->addWidget(box);
    connect(buttons, &QButtonGroup::idClicked, this, [this](int) { ApplyReported(); });
    return buttons;
  };
  m_motive = group(IDS_MOTIVE, {{IDC_MOTIVE_NONE, IDS_NO_RESTRICTION}, {IDC_SMOOTH, IDS_SMOOTH}, {IDC_COMPLEX, IDS_COMPLEX}});
  m_persons = group(IDS_PERSONS, {{IDC_PERSONS_NONE, IDS_NO_RESTRICTION},
                                  {IDC_GROUPS, IDS_GROUPS},
                                  {IDC_PORTRAITS, IDS_PORTRAITS},
                                  {IDC_FEATURE, IDS_FEATURE}});
  m_orientation = group(IDS_ORIENTATION, {{IDC_ORIENTATION_NONE, IDS_NO_RESTRICTION},
                                          {IDC_LANDSCAPE, IDS_LANDSCAPE},
                                          {IDC_PORTRAIT, IDS_PORTRAIT}});
  row->addStretch();
  connect(m_colourList, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!m_showing) ApplyReported();
  });
  // A bar narrower than its groups scrolls in its host; it keeps this width.
  setMinimumWidth(585);
}

CDlgSimilarImageParameter::~CDlgSimilarImageParameter() = default;

ImageFilterValues CDlgSimilarImageParameter::LastFilter() { return Shared().values; }

void CDlgSimilarImageParameter::ForgetLastFilter() { Shared() = {}; }

QAbstractButton* CDlgSimilarImageParameter::Button(int id) const {
  const auto found = m_buttons.find(id);
  return found == m_buttons.end() ? nullptr : found->second;
}

ImageFilterChoice CDlgSimilarImageParameter::ShownChoice() const {
  ImageFilterChoice choice;
  choice.motive = std::max(0, m_motive->checkedId());
  choice.persons = std::max(0, m_persons->checkedId());
  choice.orientation = std::max(0, m_orientation->checkedId());
  choice.colour = m_colourList->currentIndex() >= 0 ? ImageFilterColourOf(m_colourList->GetSelectedColor()) : -1;
  return choice;
}

void CDlgSimilarImageParameter::ShowChoice(const ImageFilterChoice& choice) {
  m_showing = true;
  int row = 0; // a colour not in the table (or none) shows "no restriction"
  for (std::size_t i = 0; i < ImageFilterColours().size(); ++i)
    if (choice.colour != -1 && ImageFilterColours()[i].index == choice.colour) row = static_cast<int>(i);
  m_colourList->setCurrentIndex(row);
  const std::pair<QButtonGroup*, int> groups[] = {
      {m_motive, choice.motive}, {m_persons, choice.persons}, {m_orientation, choice.orientation}};
  for (const auto& [buttons, id] : groups) {
    // A value without a radio (a square orientation) leaves none of the group checked.
    buttons->setExclusive(false);
    for (QAbstractButton* button : buttons->buttons()) button->setChecked(buttons->id(button) == id);
    buttons->setExclusive(true);
  }
  m_showing = false;
}

void CDlgSimilarImageParameter::SetSuche(IZavSuche* search, IZavSuche* sourceSearch) {
  const SharedFilter& shared = Shared();
  m_synced = search && sourceSearch && IdentityOf(sourceSearch) == shared.source && IdentityOf(search) == shared.result;
  m_search = CComPtr<IZavSuche>(search);
  m_sourceSearch = CComPtr<IZavSuche>(sourceSearch ? sourceSearch : search);
  if (m_synced) m_choice = ImageFilterChoiceOf(shared.values);
  ShowChoice(m_choice);
}

void CDlgSimilarImageParameter::ApplyReported() {
  try {
    Apply();
  } catch (const _com_error& error) {
    // The filter state keeps the attempt; the user hears why nothing changed.
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
  }
}

void CDlgSimilarImageParameter::Apply() {
  if (m_showing) return;
  const ImageFilterChoice kept = m_choice;
  m_choice = ShownChoice();
  OverrideCursor wait;
  SharedFilter& shared = Shared();
  ImageFilterChoice withoutColour = m_choice;
  withoutColour.colour = -1;
  shared.values = ImageFilterValuesOf(withoutColour);
  if (!m_sourceSearch) return; // the controls keep the user's choice
  shared.values.colour = m_choice.colour;
  // The controls show the filter again when its result arrives.
  m_choice = kept;
  ShowChoice(m_choice);
  shared.source = IdentityOf(m_sourceSearch);
  if (shared.values.AllOff()) {
    if (onBack) onBack();
    return;
  }
  CComPtr<IZavSuche> result;
  zav::com::Check(m_sourceSearch->DoSucheImageFilter(
      static_cast<ImageFilterColor>(shared.values.colour), static_cast<ImageFilterColorSpace>(shared.values.colourSpace),
      static_cast<ImageFilterSegments>(shared.values.segments), static_cast<ImageFilterFaceTyp>(shared.values.faceType),
      static_cast<ImageFilterOrientation>(shared.values.orientation), 1, &result));
  shared.result = IdentityOf(result);
  if (result && onResult) onResult(result);
}
