#include "SearchPanes/DlgSimilarImageParameter.h"

#include "Controls/edits/ColorPickerCB.h"
#include "app/bridges/SearchThreadWork.h"
#include "middleware/interfaces/IZavSuche.h"
#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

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

// What the filter's worker hands back: the filtered search, or the failure of the call.
struct ImageFilterAnswer {
  CComPtr<IZavSuche> result;
  HRESULT hr = S_OK;
};

} // namespace

CDlgSimilarImageParameter::CDlgSimilarImageParameter(QWidget* parent)
    : QWidget(parent),
      m_runWorker([](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"ImageFilter"); }) {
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
    // Four radios and the title fit the stand-alone pane's fixed height.
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    auto* buttons = new QButtonGroup(this);
    int index = 0;
    for (const Radio& radio : radios) {
      auto* button = new QRadioButton(zui::loadString(radio.text), box);
      // Named by its control id: "Keine Einschränkung" stands in every group.
      button->setObjectName(QStringLiteral("PictureFilter%1").arg(radio.id));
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
  row->setContentsMargins(4, 2, 4, 2);
  // A bar narrower than its groups scrolls in its host; it keeps the width its texts need.
  setMinimumWidth(std::max(585, row->sizeHint().width()));
}

CDlgSimilarImageParameter::~CDlgSimilarImageParameter() = default;

void CDlgSimilarImageParameter::SetFiltering(bool filtering) {
  m_filtering = filtering;
  // The bar shows that it works; the program goes on answering meanwhile.
  if (filtering) setCursor(Qt::BusyCursor);
  else unsetCursor();
}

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
  IZavSuche* source = sourceSearch ? sourceSearch : search;
  if (m_filtering && IdentityOf(source) != IdentityOf(m_sourceSearch)) {
    // The list went on to another search: the pending filter's list would replace it.
    ++m_generation;
    SetFiltering(false);
    m_choice = m_listChoice;
  }
  m_search = CComPtr<IZavSuche>(search);
  m_sourceSearch = CComPtr<IZavSuche>(source);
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
  // What the list shows: a filter that fails goes back to it.
  if (!m_filtering) m_listChoice = m_choice;
  m_choice = ShownChoice();
  SharedFilter& shared = Shared();
  ImageFilterChoice withoutColour = m_choice;
  withoutColour.colour = -1;
  shared.values = ImageFilterValuesOf(withoutColour);
  if (!m_sourceSearch) return; // the controls keep the user's choice
  shared.values.colour = m_choice.colour;
  shared.source = IdentityOf(m_sourceSearch);
  // A result still on its way belongs to a choice the user has changed since.
  const WPARAM generation = ++m_generation;
  if (shared.values.AllOff()) {
    SetFiltering(false);
    if (onBack) onBack();
    return;
  }
  // The controls keep the new choice while its list is on its way, so a
  // second change adds to it; the list's arrival shows its filter.
  const ImageFilterValues values = shared.values;
  const HWND self = zui::windowId(this);
  auto work = [source = m_sourceSearch, values, self, generation] {
    ImageFilterAnswer answer;
    CComPtr<IZavSuche> result;
    // Not the main thread: a failure the server reports reaches the user through the connection's event.
    answer.hr = source->DoSucheImageFilter(
        static_cast<ImageFilterColor>(values.colour), static_cast<ImageFilterColorSpace>(values.colourSpace),
        static_cast<ImageFilterSegments>(values.segments), static_cast<ImageFilterFaceTyp>(values.faceType),
        static_cast<ImageFilterOrientation>(values.orientation), 0, &result);
    answer.result = result;
    zui::postAppMessage(self, WM_IMAGEFILTER_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<ImageFilterAnswer>>(std::move(answer)));
  };
  SetFiltering(true);
  if (!m_runWorker || !m_runWorker(work)) work(); // the result is still posted
}

void CDlgSimilarImageParameter::RestoreListChoice() {
  m_choice = m_listChoice;
  ShowChoice(m_choice);
}

LRESULT CDlgSimilarImageParameter::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_IMAGEFILTER_DONE) return 0;
  ImageFilterAnswer* answer = message.payloadAs<ImageFilterAnswer>();
  if (!answer || message.wParam != m_generation) return 1; // a filter the user has changed since
  SetFiltering(false);
  try {
    zav::com::Check(answer->hr);
  } catch (const _com_error& error) {
    // The filter state keeps the attempt; the user hears why nothing changed.
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
    RestoreListChoice();
    return 1;
  }
  if (!answer->result) {
    // The server refused (its reason reached the user through the connection): the list is unchanged.
    RestoreListChoice();
    return 1;
  }
  const CComPtr<IZavSuche> result = std::move(answer->result);
  Shared().result = IdentityOf(result);
  // The result becomes a step of its own, whose bar shows the filter; this
  // bar's list is unchanged and its bar shows that list's choice again (seen
  // after Back, where a filter shown over the unfiltered list would add to
  // a restriction the list does not have).
  RestoreListChoice();
  if (onResult) onResult(result);
  return 1;
}
