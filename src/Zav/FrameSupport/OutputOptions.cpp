/*
 * Builds the output options pane and keeps two records: m_offer, what the caller allows, and
 * m_options, what is chosen. A pane with a file dialog serves saving, one without serves printing.
 * Area and titles clicks first read the controls into m_options, then change it, then let
 * ApplyRules redraw lists and enable states from it. Attachment kinds and story variants are
 * gathered on a worker and come back as posted messages, each checked against a generation number.
 * GetOutputOptions reads the controls a last time and stores the settings if asked to.
 */
#include "FrameSupport/OutputOptions.h"

#include "Controls/buttons/CheckListCtrl.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "FrameSupport/AreaPictures.h"
#include "FrameSupport/DlgAttFilename.h"
#include "FrameSupport/FileOptionsRules.h"
#include "FrameSupport/ZavFileDlg.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_PRINT_AREA = 26210;
constexpr UINT IDS_AREA_TEXTS[] = {26211, 26212, 26213, 26214, 26215};
constexpr UINT IDS_AREA_VISUALISATION_SAVE = 907;
constexpr UINT IDS_SELECTION = 26216, IDS_ENTIRE_ARTICLE = 26217, IDS_SELECTED_TEXT = 26218;
constexpr UINT IDS_TITLES_TEXTS = 259, IDS_ARTICLES_TEXTS = 262; // three each: all, selected, pinned
constexpr UINT IDS_VISUALISATION = 26220, IDS_VIS_TYPE = 26221, IDS_VIS_SIZE = 26222, IDS_VIS_TEXT = 26223;
constexpr UINT IDS_ENTITIES = 26224, IDS_ENTITY_TYPE = 26225;
constexpr UINT IDS_LIST_LABELS[] = {26226, 26227, 26228};
constexpr UINT IDS_OPTIONS = 26229, IDS_CONTENTS = 26230, IDS_HIGHLIGHT = 26231, IDS_BOLD = 26232;
constexpr UINT IDS_METADATA = 26233, IDS_PAGE_BREAKS = 26234, IDS_FIRST_ATTACHMENT = 26235;
constexpr UINT IDS_GENERAL = 26236, IDS_SAVE_DEFAULT = 26237, IDS_DELETE_DEFAULT = 26238;
constexpr UINT IDS_ATTACHMENT_NAMES = 26189; // "Dateinamen für Anh&änge..."
constexpr UINT IDS_DEFAULT_DELETED = 815;
// Saving and printing keep separate stored defaults under these keys.
constexpr int kSaveKind = 0, kPrintKind = 1;

QString ToQ(const CString& text) { return QString::fromStdU16String(text.str()); }
CString ToC(const QString& text) { return CString(text.toStdU16String()); }

template <class W>
W* Tagged(W* widget, UINT id) {
  // The id is kept as a dynamic property, by which Control() finds the widget. The pointer comes
  // back with its own type, so a new widget can be wrapped in place.
  widget->setProperty("controlId", id);
  return widget;
}
} // namespace

// Without a dialog this is a print pane on a default-constructed offer, and no stored defaults are
// loaded.
CFileOptionsDlg::CFileOptionsDlg() : CFileOptionsDlg(nullptr, 0, COutputOptions{}, false) {}

CFileOptionsDlg::CFileOptionsDlg(CZavFileDlg* dialog, DWORD requested, const COutputOptions& offer, bool loadDefaults)
    : m_dialog(dialog), m_offer(offer), m_options(offer) {
  const int kind = m_dialog ? kSaveKind : kPrintKind;
  if (loadDefaults) {
    // Stored settings are laid over the copy of the offer. OptionSaveState 0 stands for a default
    // the user fixed, 1 for settings that follow the last use.
    AppServices().GetSaveOptions(kind, m_options);
    // While the last used settings are kept the caller's titles selection counts.
    if (m_options.OptionSaveState == 1) m_options.TLSelection = offer.TLSelection;
  }
  // The file-name fields are read for each save run, even when loadDefaults is false.
  if (m_dialog) AppServices().GetSaveFields(m_options);
  // This must follow the loading, since stored settings may hold more than this offer allows, and
  // come before InitControls, which sets the controls from the result.
  fileoptions::LimitByOffer(m_options, m_offer);
  // The start area replaces whatever area the stored settings brought along.
  m_options.SPOption = fileoptions::StartArea(requested, m_offer.SPOption);
  m_options.parts = m_options.SPOption;
  m_radioIndex = fileoptions::RadioIndexOfArea(m_options.SPOption);
  m_kiv = FrameServices().GetEdition() == QLatin1String("Kiv");
  Build();
  InitControls();
}

CFileOptionsDlg::~CFileOptionsDlg() = default;

// Creates the widgets and connects them once; texts and states that depend on the area are left to
// ApplyRules. Each widget ends up under the pane or one of its groups, so Qt deletes it with the
// pane.
void CFileOptionsDlg::Build() {
  setObjectName(QStringLiteral("FileOptions"));
  auto* grid = new QGridLayout(this);
  m_grid = grid;
  m_area = Tagged(new QGroupBox(zui::loadString(IDS_PRINT_AREA), this), IDC_SAVE_AREA);
  auto* areaLayout = new QVBoxLayout(m_area);
  m_areas = new QButtonGroup(this);
  const UINT ids[] = {IDC_CHOICE_MESSAGE, IDC_CHOICE_TITLES, IDC_CHOICE_HITS, IDC_CHOICE_VISUALISATION,
                      IDC_CHOICE_ENTITIES};
  for (int i = 0; i < 5; ++i) {
    auto* radio = Tagged(new QRadioButton(zui::loadString(IDS_AREA_TEXTS[i]), m_area), ids[i]);
    // The name carries the area bit and not the index: OutputPart1, 2, 4, 8 and 16.
    radio->setObjectName(QStringLiteral("OutputPart%1").arg(fileoptions::AreaOfRadioIndex(i)));
    // The group id is the radio index, and idClicked passes it straight to OnAreaClicked.
    m_areas->addButton(radio, i);
    areaLayout->addWidget(radio);
    m_areaRadios[static_cast<std::size_t>(i)] = radio;
  }
  // idClicked does not fire on setChecked, so code that checks a radio itself, as ChooseArea does,
  // must call OnAreaClicked too.
  connect(m_areas, &QButtonGroup::idClicked, this, [this](int index) { OnAreaClicked(index); });
  grid->addWidget(m_area, 0, 0);
  m_picture = Tagged(new QLabel(this), 1441);
  // The fixed size makes size() valid before the first layout; ShowAreaPicture scales by it while
  // the pane is still being constructed.
  m_picture->setFixedSize(70, 48);
  grid->addWidget(m_picture, 1, 0, Qt::AlignLeft | Qt::AlignTop);

  m_selection = Tagged(new QGroupBox(zui::loadString(IDS_SELECTION), this), IDC_SELECTION);
  auto* selection = new QVBoxLayout(m_selection);
  m_entireArticle = Tagged(new QRadioButton(zui::loadString(IDS_ENTIRE_ARTICLE), m_selection), IDC_ENTIRE_ARTICLE);
  m_selectedText = Tagged(new QRadioButton(zui::loadString(IDS_SELECTED_TEXT), m_selection), IDC_SELECTED_TEXT);
  selection->addWidget(m_entireArticle);
  selection->addWidget(m_selectedText);
  // Article and titles radios share one parent. Without two groups Qt would treat all five as one
  // exclusive set, and choosing a title option would clear the article choice.
  auto* article = new QButtonGroup(this);
  article->addButton(m_entireArticle);
  article->addButton(m_selectedText);
  auto* titles = new QButtonGroup(this);
  const UINT titleIds[] = {IDC_ALL_TITLES, IDC_SELECTED_TITLES, IDC_PINNED_TITLES};
  for (int i = 0; i < 3; ++i) {
    // No text yet: ApplyRules sets it, because it speaks of titles or articles depending on the
    // area.
    auto* radio = Tagged(new QRadioButton(m_selection), titleIds[i]);
    titles->addButton(radio, i);
    selection->addWidget(radio);
    m_titles[static_cast<std::size_t>(i)] = radio;
  }
  connect(titles, &QButtonGroup::idClicked, this, [this] { OnTitlesSelectionChanged(); });
  grid->addWidget(m_selection, 0, 1);

  m_visualisation = Tagged(new QGroupBox(zui::loadString(IDS_VISUALISATION), this), IDC_VISUALISATION);
  auto* vis = new QGridLayout(m_visualisation);
  m_visType = Tagged(new QComboBox(m_visualisation), IDC_VIS_TYPE);
  m_visType->setObjectName(QStringLiteral("VisualisationType"));
  m_visSize = Tagged(new QComboBox(m_visualisation), IDC_VIS_SIZE);
  m_visSizeLabel = new QLabel(zui::loadString(IDS_VIS_SIZE), m_visualisation);
  m_visText = Tagged(new QCheckBox(zui::loadString(IDS_VIS_TEXT), m_visualisation), IDC_VIS_TEXT);
  auto* typeLabel = new QLabel(zui::loadString(IDS_VIS_TYPE), m_visualisation);
  // A label shows its mnemonic, and takes the user to its field, through its buddy.
  typeLabel->setBuddy(m_visType);
  m_visSizeLabel->setBuddy(m_visSize);
  vis->addWidget(typeLabel, 0, 0);
  vis->addWidget(m_visType, 0, 1);
  vis->addWidget(m_visSizeLabel, 1, 0);
  vis->addWidget(m_visSize, 1, 1);
  vis->addWidget(m_visText, 2, 0, 1, 2);
  // activated reports the user's choice and not setCurrentIndex, so filling the box in code starts
  // no handler.
  connect(m_visType, &QComboBox::activated, this, [this] { OnVisTypeChanged(); });
  grid->addWidget(m_visualisation, 0, 2);

  m_entities = Tagged(new QGroupBox(zui::loadString(IDS_ENTITIES), this), IDC_ENTITIES);
  auto* entities = new QHBoxLayout(m_entities);
  m_entityType = Tagged(new QComboBox(m_entities), IDC_ENTITY_TYPE);
  auto* entityLabel = new QLabel(zui::loadString(IDS_ENTITY_TYPE), m_entities);
  entityLabel->setBuddy(m_entityType);
  entities->addWidget(entityLabel);
  entities->addWidget(m_entityType, 1);
  connect(m_entityType, &QComboBox::activated, this, [this] { OnEntityTypeChanged(); });
  grid->addWidget(m_entities, 1, 2);

  // The three attachment lists share their row evenly; an empty one goes.
  auto* lists = new QHBoxLayout;
  const UINT listIds[] = {IDC_PICTURES, IDC_AUDIO, IDC_FURTHER};
  for (int i = 0; i < 3; ++i) {
    auto* column = new QVBoxLayout;
    auto* label = new QLabel(zui::loadString(IDS_LIST_LABELS[i]), this);
    auto* list = Tagged(new CCheckListCtrl(this), listIds[i]);
    list->setMinimumHeight(60);
    label->setBuddy(list);
    column->addWidget(label);
    column->addWidget(list, 1);
    lists->addLayout(column, 1);
    m_lists[static_cast<std::size_t>(i)] = list;
    m_listLabels[static_cast<std::size_t>(i)] = label;
  }
  grid->addLayout(lists, 2, 0, 1, 2);

  auto* options = Tagged(new QGroupBox(zui::loadString(IDS_OPTIONS), this), 1511);
  auto* optionsLayout = new QVBoxLayout(options);
  m_contents = Tagged(new QCheckBox(zui::loadString(IDS_CONTENTS), options), IDC_CONTENTS);
  m_highlight = Tagged(new QCheckBox(zui::loadString(IDS_HIGHLIGHT), options), IDC_HIGHLIGHT);
  m_bold = Tagged(new QCheckBox(zui::loadString(IDS_BOLD), options), IDC_BOLD);
  m_metadata = Tagged(new QCheckBox(zui::loadString(IDS_METADATA), options), IDC_METADATA);
  m_pageBreaks = Tagged(new QCheckBox(zui::loadString(IDS_PAGE_BREAKS), options), IDC_PAGE_BREAKS);
  m_firstAttachment = Tagged(new QCheckBox(zui::loadString(IDS_FIRST_ATTACHMENT), options), IDC_FIRST_ATTACHMENT);
  for (QCheckBox* box : {m_contents, m_highlight, m_bold, m_metadata, m_pageBreaks, m_firstAttachment})
    optionsLayout->addWidget(box);
  connect(m_firstAttachment, &QCheckBox::toggled, this, [this] { OnFirstAttachmentToggled(); });
  m_attachmentNames = Tagged(new QPushButton(zui::loadString(IDS_ATTACHMENT_NAMES), options), IDC_ATTACHMENT_NAMES);
  connect(m_attachmentNames, &QPushButton::clicked, this, [this] { OnAttachmentNames(); });
  optionsLayout->addWidget(m_attachmentNames, 0, Qt::AlignLeft);
  grid->addWidget(options, 2, 2);

  auto* general = Tagged(new QGroupBox(zui::loadString(IDS_GENERAL), this), 1512);
  auto* generalLayout = new QHBoxLayout(general);
  m_saveDefault = Tagged(new QCheckBox(zui::loadString(IDS_SAVE_DEFAULT), general), IDC_SAVE_DEFAULT);
  m_deleteDefault = Tagged(new QPushButton(zui::loadString(IDS_DELETE_DEFAULT), general), IDC_DELETE_DEFAULT);
  connect(m_deleteDefault, &QPushButton::clicked, this, [this] { OnDeleteDefault(); });
  generalLayout->addWidget(m_saveDefault);
  generalLayout->addStretch(1);
  generalLayout->addWidget(m_deleteDefault);
  // Row 3 is kept for the story-variant control, built once variants are known.
  grid->addWidget(general, 4, 0, 1, 3);
}

void CFileOptionsDlg::InitControls() {
  const DWORD allowed = m_offer.SPOption;
  m_areaRadios[0]->setEnabled(allowed & kPartMessage);
  if (allowed & kPartVisualisation) {
    for (const CString& type : m_offer.visTypes) m_visType->addItem(ToQ(type));
    // findText gives -1 for a type the offer lacks, and max turns that into the first item.
    m_visType->setCurrentIndex(std::max(0, m_visType->findText(ToQ(m_options.VisType))));
    // -1 asks for the size with the stored width instead of a list position.
    FillVisSizes(-1);
  } else {
    m_areaRadios[3]->setEnabled(false);
  }
  if (allowed & kPartEntities) {
    for (const auto& [name, kind] : m_offer.entityTypes) m_entityType->addItem(ToQ(name));
    m_entityType->setCurrentIndex(std::max(0, m_entityType->findText(ToQ(m_options.EntityType))));
  } else {
    m_areaRadios[4]->setEnabled(false);
  }
  // Only a save run writes attachment files, so printing offers no names.
  m_attachmentNames->setVisible(m_dialog != nullptr);
  // Only a fixed default, state 0, can be deleted.
  m_deleteDefault->setEnabled(m_options.OptionSaveState == 0);
  if (m_dialog) m_areaRadios[3]->setText(zui::loadString(IDS_AREA_VISUALISATION_SAVE));
  m_areaRadios[static_cast<std::size_t>(m_radioIndex)]->setChecked(true);
  m_entireArticle->setChecked(m_options.TextSelection == 0);
  m_selectedText->setChecked(m_options.TextSelection == 1);
  // The selection is an index into three radios; a value above 2 is taken as pinned.
  m_titles[std::min<std::size_t>(m_options.TLSelection, 2)]->setChecked(true);
  m_highlight->setChecked(m_options.Hilight);
  m_bold->setChecked(m_options.Bold);
  m_metadata->setChecked(m_options.MetaSection);
  m_firstAttachment->setChecked(m_options.SinglePicture);
  m_visText->setChecked(m_options.VisText);
  m_pageBreaks->setChecked(m_options.RTFInsertPageBreak);
  m_contents->setChecked(m_options.Inhaltsverzeichnis);
  // This comes last because filling the lists reads the first-attachment box for its counts.
  ApplyRules();
}

QRadioButton* CFileOptionsDlg::AreaRadio(DWORD area) const {
  // The way there and back exposes a value that is no single area: 3 maps to index 0, which maps
  // back to 1, so the answer is null.
  const int index = fileoptions::RadioIndexOfArea(area);
  return fileoptions::AreaOfRadioIndex(index) == area ? m_areaRadios[static_cast<std::size_t>(index)] : nullptr;
}

QWidget* CFileOptionsDlg::Control(UINT id) const {
  // The search goes through all levels of children. A widget without the property reads as 0, so 0
  // is no usable id.
  for (QWidget* child : findChildren<QWidget*>())
    if (child->property("controlId").toUInt() == id) return child;
  return nullptr;
}

// Points into m_offer: list 0 is pictures, 1 audio, any other the further kinds. Areas other than
// the article and the hit list have no attachments and give null.
const CAttachmentCatalogue* CFileOptionsDlg::Kinds(int list) const {
  const bool article = m_options.SPOption == kPartMessage;
  if (!article && m_options.SPOption != kPartHitMessages) return nullptr;
  switch (list) {
    case 0: return article ? &m_offer.pictureKindsMessage : &m_offer.pictureKindsList;
    case 1: return article ? &m_offer.audioKindsMessage : &m_offer.audioKindsList;
    default: return article ? &m_offer.otherKindsMessage : &m_offer.otherKindsList;
  }
}

// One kind must itself count more than one: two picture kinds with one file each are not enough to
// enable the first-attachment box.
bool CFileOptionsDlg::SeveralPictures() const {
  const CAttachmentCatalogue* pictures = Kinds(0);
  if (!pictures) return false;
  for (const auto& kind : pictures->Entries())
    if (kind && kind->count > 1) return true;
  return false;
}

// Rebuilds the lists from m_options, ticks included, so ticks the user has just set are lost
// unless ReadControls ran before. m_listCodes runs parallel to the rows: entry n holds the code of
// row n, and ReadControls depends on that.
void CFileOptionsDlg::FillAttachmentLists() {
  const std::vector<CString>* chosen[] = {&m_options.ImageKinds, &m_options.AudioKinds, &m_options.AttachmentKinds};
  for (int i = 0; i < 3; ++i) {
    CCheckListCtrl* list = m_lists[static_cast<std::size_t>(i)];
    std::vector<CString>& codes = m_listCodes[static_cast<std::size_t>(i)];
    list->clear();
    codes.clear();
    if (const CAttachmentCatalogue* kinds = Kinds(i)) {
      const auto entries = fileoptions::ListEntries(*kinds, m_options.SPOption, m_options.TLSelection,
                                                    m_firstAttachment->isChecked(),
                                                    static_cast<int>(m_offer.hitsWithPictures.size()), *chosen[i]);
      for (const fileoptions::AttachmentEntry& entry : entries) {
        list->InsertItem(list->count(), entry.text, nullptr, entry.checked);
        codes.push_back(entry.code);
      }
    }
    // A list without entries disappears together with its label, which is also the case in areas
    // without attachments.
    const bool shown = list->count() > 0;
    list->setVisible(shown);
    m_listLabels[static_cast<std::size_t>(i)]->setVisible(shown);
  }
}

// Works from m_options, m_format and m_offer and does not read the radios, so callers bring those
// up to date first. It may be called repeatedly.
void CFileOptionsDlg::ApplyRules() {
  FillAttachmentLists();
  // Counts the rows just filled, so the lists must be rebuilt before this.
  const bool anyAttachments = m_lists[0]->count() || m_lists[1]->count() || m_lists[2]->count();
  const fileoptions::AreaControls c = fileoptions::ControlsFor(m_options.SPOption, m_dialog != nullptr, m_format,
                                                               m_offer, anyAttachments, SeveralPictures());
  m_visualisation->setVisible(c.visualisationShown);
  m_visualisation->setEnabled(c.visualisationEnabled);
  for (QWidget* w : std::initializer_list<QWidget*>{m_visSize, m_visSizeLabel, m_visText}) w->setVisible(c.visualisationSizeShown);
  m_entities->setVisible(c.entitiesShown);
  m_pageBreaks->setVisible(c.pageBreakShown);
  m_pageBreaks->setEnabled(c.pageBreakEnabled);
  m_contents->setEnabled(c.contentsEnabled);
  m_highlight->setVisible(m_offer.Hilight);
  m_bold->setVisible(m_offer.Bold);
  m_firstAttachment->setVisible(c.firstAttachmentShown);
  m_firstAttachment->setEnabled(c.firstAttachmentEnabled);
  m_attachmentNames->setEnabled(c.attachmentNamesEnabled);
  using Selection = fileoptions::AreaControls::Selection;
  const bool article = c.selection == Selection::Article;
  m_entireArticle->setVisible(article);
  m_selectedText->setVisible(article);
  // The three texts have consecutive ids: the second radio takes 263 for articles and 260 for
  // titles.
  const UINT texts = c.titlesAsArticles ? IDS_ARTICLES_TEXTS : IDS_TITLES_TEXTS;
  for (std::size_t i = 0; i < 3; ++i) {
    m_titles[i]->setVisible(!article);
    // All and selected need just an offered titles selection; pinned needs an offer of 2 or more
    // besides.
    m_titles[i]->setEnabled(c.selection == Selection::Titles && (i < 2 || c.pinnedEnabled));
    m_titles[i]->setText(zui::loadString(texts + static_cast<UINT>(i)));
  }
  // Only a titles area writes the hits whose variants are chosen.
  if (m_variantControl) m_variantControl->EnableControls(m_radioIndex == 1 || m_radioIndex == 2);
  ShowAreaPicture();
}

void CFileOptionsDlg::ShowAreaPicture() {
  m_picture->setPixmap(AreaPicture(m_options.SPOption, m_offer.alternativePictures, m_picture->size()));
}

// Lists the sizes of the current type, visSizes being indexed like visTypes. A negative keepIndex
// looks for the stored width; otherwise that position is kept if it exists: 3 in a list of two
// becomes 0.
void CFileOptionsDlg::FillVisSizes(int keepIndex) {
  m_visSize->clear();
  const int type = m_visType->currentIndex();
  // No type chosen, or a type without a size entry, leaves the box empty.
  if (type < 0 || static_cast<std::size_t>(type) >= m_offer.visSizes.size()) return;
  const auto& sizes = m_offer.visSizes[static_cast<std::size_t>(type)];
  int chosen = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    m_visSize->addItem(QStringLiteral("%1 x %2").arg(sizes[i].first).arg(sizes[i].second));
    if (keepIndex < 0 && static_cast<DWORD>(sizes[i].first) == m_options.VisSize) chosen = static_cast<int>(i);
  }
  if (keepIndex >= 0) chosen = keepIndex < m_visSize->count() ? keepIndex : 0;
  m_visSize->setCurrentIndex(m_visSize->count() ? chosen : -1);
}

void CFileOptionsDlg::ChooseArea(DWORD area) {
  // An unknown or disabled area changes nothing.
  if (QRadioButton* radio = AreaRadio(area); radio && radio->isEnabled()) {
    radio->setChecked(true);
    OnAreaClicked(fileoptions::RadioIndexOfArea(area));
  }
}

void CFileOptionsDlg::OnAreaClicked(int index) {
  // Must run while m_radioIndex still names the old area. Going from the article to the titles
  // with the index changed first, ReadControls would skip the attachment lists, and the refill
  // would then drop the user's ticks.
  ReadControls();
  m_radioIndex = index;
  const DWORD area = fileoptions::AreaOfRadioIndex(index);
  m_options.SPOption = m_options.parts = area;
  if (area == kPartVisualisation && m_visType->currentIndex() < 0 && m_visType->count()) {
    m_visType->setCurrentIndex(0);
    FillVisSizes(0);
  }
  if (area == kPartEntities && m_entityType->currentIndex() < 0 && m_entityType->count()) m_entityType->setCurrentIndex(0);
  // Runs after SPOption is set; for an area other than the entities the second argument has no
  // effect.
  ProposeName(fileoptions::FileNameKindOfArea(area, m_entityType->currentIndex()));
  ApplyRules();
  SetFileFormat(m_format); // the Save button follows the area in the edition that asks it
}

void CFileOptionsDlg::OnTitlesSelectionChanged() {
  ReadControls();
  // Of the proposed names only that of the hit list carries a hit count, so only there does
  // another selection need a new name.
  if (m_options.SPOption == kPartHitMessages) ProposeName(1);
  ApplyRules(); // the hit list's attachment kinds follow the selection
  AskStoryVariants();
}

void CFileOptionsDlg::SetStoryVariantSource(std::shared_ptr<IStoryVariantSource> source) {
  m_variantSource = std::move(source);
  // With all titles there is nothing to ask; a later change of selection asks by itself.
  if (m_variantSource && m_options.TLSelection != 0) AskStoryVariants();
}

// Starts a gathering for the current titles selection and returns at once; the answer arrives in
// onAppMessage. The mode shown now is remembered so that RestoreVariantMode can select it again.
void CFileOptionsDlg::AskStoryVariants() {
  if (m_variantControl) m_variantMode = m_variantControl->GetModeIndex();
  // Raised before the early returns, so a switch to all titles also makes a running gathering's
  // answer count for nothing.
  const WPARAM generation = ++m_variantGeneration; // any gathering under way is stale now
  if (m_options.TLSelection == 0) {
    if (m_variantControl) RestoreVariantMode(true); // all titles: no detailed choice
    return;
  }
  if (!m_variantSource) return;
  IStoryVariantSource::Gathering gather = m_variantSource->Gatherer(static_cast<int>(m_options.TLSelection));
  if (!gather) return;
  // The job captures the window id and the generation by value and no pointer to the pane, so the
  // worker does not touch widgets, which belong to the GUI thread.
  const HWND self = zui::windowId(this);
  auto work = [gather = std::move(gather), self, generation] {
    std::shared_ptr<CStoryVariants> variants;
    // Nothing thrown by the gathering leaves the job, and a message is still posted; onAppMessage
    // passes over its null result.
    try {
      variants = gather();
    } catch (...) {
      variants.reset(); // a failed gathering offers no variants
    }
    zui::postAppMessage(self, WM_FILEOPTIONS_VARIANTS, generation, 0,
                        std::make_unique<zui::PayloadOf<std::shared_ptr<CStoryVariants>>>(std::move(variants)));
  };
  m_variantSource->RunOnWorker(std::move(work)); // without a worker the control stays as it is
}

void CFileOptionsDlg::SetAttachmentKindSource(std::shared_ptr<IAttachmentKindSource> source) {
  // Counted up even for a null source, so an answer from an earlier source is then ignored as
  // well.
  const WPARAM generation = ++m_kindsGeneration;
  IAttachmentKindSource::Gathering gather = source ? source->Gatherer() : nullptr;
  if (!gather) return;
  const HWND self = zui::windowId(this);
  // The source is not kept: it serves for one reading, started here.
  source->RunOnWorker([gather = std::move(gather), self, generation] {
    std::shared_ptr<COutputOptions> kinds;
    try {
      kinds = gather();
    } catch (...) {
      kinds.reset(); // a failed reading lists no kinds
    }
    zui::postAppMessage(self, WM_FILEOPTIONS_ATTACHMENTS, generation, 0,
                        std::make_unique<zui::PayloadOf<std::shared_ptr<COutputOptions>>>(std::move(kinds)));
  });
}

// Merges the kinds read in the background into m_offer and redraws. It changes the offer and not
// m_options, so the chosen codes stay.
void CFileOptionsDlg::OnAttachmentKinds(const COutputOptions& kinds) {
  ReadControls(); // the user's ticks so far are kept
  // An empty catalogue read does not wipe one the caller had already offered.
  auto take = [](CAttachmentCatalogue& offered, const CAttachmentCatalogue& read) {
    if (!read.IsEmpty()) offered = read;
  };
  take(m_offer.pictureKindsMessage, kinds.pictureKindsMessage);
  take(m_offer.audioKindsMessage, kinds.audioKindsMessage);
  take(m_offer.otherKindsMessage, kinds.otherKindsMessage);
  take(m_offer.pictureKindsList, kinds.pictureKindsList);
  take(m_offer.audioKindsList, kinds.audioKindsList);
  take(m_offer.otherKindsList, kinds.otherKindsList);
  if (!kinds.hitsWithPictures.empty()) m_offer.hitsWithPictures = kinds.hitsWithPictures;
  ApplyRules();
}

// Both messages are answered with 1 even when the result is stale or null, others with 0. The two
// generations are separate, so a new titles selection does not discard a reading of attachment
// kinds.
LRESULT CFileOptionsDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_FILEOPTIONS_ATTACHMENTS) {
    auto* kinds = message.payloadAs<std::shared_ptr<COutputOptions>>();
    if (message.wParam == m_kindsGeneration && kinds && *kinds) OnAttachmentKinds(**kinds);
    return 1;
  }
  if (message.message != WM_FILEOPTIONS_VARIANTS) return 0;
  auto* variants = message.payloadAs<std::shared_ptr<CStoryVariants>>();
  if (message.wParam == m_variantGeneration && variants && *variants) OnStoryVariants(std::move(*variants));
  return 1;
}

void CFileOptionsDlg::OnStoryVariants(std::shared_ptr<CStoryVariants> variants) {
  m_variants = std::move(variants);
  if (!m_variantControl) {
    // The control is made at the first result that has variants. Once it exists, an empty result
    // is passed on to it as well.
    if (m_variants->Count() == 0 || !m_variantSource) return;
    m_variantControl = m_variantSource->CreateControl(m_variants, this);
    if (!m_variantControl || !m_variantControl->Widget()) {
      // A control without a widget is dropped, and the next result tries again.
      m_variantControl = nullptr;
      return;
    }
    // The control takes a band of its own above the general group; the pane grows by it.
    QWidget* control = m_variantControl->Widget();
    control->setFixedHeight(150);
    m_grid->addWidget(control, 3, 0, 1, 3);
    // A child added to a parent already on screen stays hidden until it is shown.
    control->show();
  } else {
    m_variantControl->SetVariants(m_variants);
  }
  RestoreVariantMode(false);
}

// Needs an existing control, which both callers make sure of. The mode is selected after the items
// are set, so it applies to the new ones.
void CFileOptionsDlg::RestoreVariantMode(bool twoOnly) {
  m_variantControl->SetModeItems(twoOnly);
  m_variantControl->SelectMode(m_variantMode);
  m_variantControl->EnableControls(m_radioIndex == 1 || m_radioIndex == 2);
}

// The position in the list is carried over to the new type, not the width.
void CFileOptionsDlg::OnVisTypeChanged() { FillVisSizes(m_visSize->currentIndex()); }

// The two entity types have names of their own: index 1 proposes kind 4, any other kind 5.
void CFileOptionsDlg::OnEntityTypeChanged() { ProposeName(fileoptions::FileNameKindOfArea(kPartEntities, m_entityType->currentIndex())); }

void CFileOptionsDlg::OnFirstAttachmentToggled() {
  ReadControls();
  FillAttachmentLists();
}

void CFileOptionsDlg::ProposeName(int kind) {
  // A fixed name and a print run return before m_lastProposal is changed, so it keeps matching
  // what was last put in the field.
  if (m_options.fixedName || !m_dialog) return;
  // Kind 1 counts the hits of the current selection, so m_options must already hold it.
  const QString name = fileoptions::ProposedFileName(m_offer, kind, m_options.TLSelection);
  m_dialog->ProposeName(name);
  m_lastProposal = name;
}

void CFileOptionsDlg::SetFileFormat(int format) {
  // The range test relies on the format constants from RTF to DOCX being consecutive; any other
  // value becomes kFormatNone.
  m_format = format >= kFormatRtf && format <= kFormatDocx ? format : kFormatNone;
  ApplyRules();
  // The answer depends on format and area alike, which is why OnAreaClicked comes through here
  // with an unchanged format.
  if (m_kiv && m_dialog) m_dialog->EnableOk(fileoptions::SaveSuitsFormat(m_format, m_options.SPOption));
}

bool CFileOptionsDlg::SaveAllowed() const { return !m_kiv || fileoptions::SaveSuitsFormat(m_format, m_options.SPOption); }

// Copies the controls into m_options. The area comes from m_radioIndex and not from the radios, so
// during a click it is still the old one.
void CFileOptionsDlg::ReadControls() {
  const DWORD area = fileoptions::AreaOfRadioIndex(m_radioIndex);
  m_options.SPOption = m_options.parts = area;
  m_options.TextSelection = m_selectedText->isChecked() ? 1 : 0;
  for (DWORD i = 0; i < 3; ++i)
    if (m_titles[i]->isChecked()) m_options.TLSelection = i;
  // A box the offer hides counts as off, whatever its state.
  m_options.Hilight = m_offer.Hilight && m_highlight->isChecked();
  m_options.Bold = m_offer.Bold && m_bold->isChecked();
  m_options.MetaSection = m_metadata->isChecked();
  m_options.SinglePicture = m_firstAttachment->isChecked();
  m_options.VisText = m_visText->isChecked();
  m_options.RTFInsertPageBreak = m_pageBreaks->isChecked();
  // A disabled box is not read, so the setting outlasts a visit to an area or format that has no
  // contents.
  if (m_contents->isEnabled()) m_options.Inhaltsverzeichnis = m_offer.Inhaltsverzeichnis && m_contents->isChecked();
  if (m_visSize->currentIndex() >= 0) {
    bool ok = false;
    // Takes the width out of the text FillVisSizes wrote: "800 x 600" gives 800. Both must keep
    // the same form.
    const int width = m_visSize->currentText().section(QLatin1Char('x'), 0, 0).trimmed().toInt(&ok);
    if (ok) m_options.VisSize = static_cast<DWORD>(width);
  }
  if (m_visType->currentIndex() >= 0) m_options.VisType = ToC(m_visType->currentText());
  if (m_entityType->currentIndex() >= 0) m_options.EntityType = ToC(m_entityType->currentText());
  // Other areas show no lists, and the kinds chosen earlier stay as they are.
  if (area != kPartMessage && area != kPartHitMessages) return;
  std::vector<CString>* chosen[] = {&m_options.ImageKinds, &m_options.AudioKinds, &m_options.AttachmentKinds};
  // Only listed codes are passed on, each with its tick, so a chosen kind that this area does not
  // list is not touched.
  for (std::size_t i = 0; i < 3; ++i)
    for (int item = 0; item < m_lists[i]->count(); ++item)
      COutputOptions::UpdateNameList(*chosen[i], m_listCodes[i][static_cast<std::size_t>(item)], m_lists[i]->GetCheck(item));
}

// Returns a copy of the settings. The variant choice is saved on each call, whether store is set
// or not.
COutputOptions CFileOptionsDlg::GetOutputOptions(bool store) {
  ReadControls();
  if (m_variantControl) m_variantControl->SaveSelection();
  // Set before storing, so that the stored record itself says it is a fixed default.
  if (m_saveDefault->isChecked()) m_options.OptionSaveState = 0;
  // Last used settings, state 1, are stored at each run. With a fixed default, state 0, and the
  // box not ticked, this run's changes hold once and the default remains.
  if (store && (m_options.OptionSaveState == 1 || m_saveDefault->isChecked())) {
    if (m_dialog) AppServices().PutSaveFields(m_options);
    AppServices().PutSaveOptions(m_dialog ? kSaveKind : kPrintKind, m_options);
  }
  return m_options;
}

void CFileOptionsDlg::OnDeleteDefault() {
  AppServices().DeleteSaveDefaults(m_dialog ? kSaveKind : kPrintKind);
  // Back to following the last use, so the next GetOutputOptions(true) stores settings again.
  m_options.OptionSaveState = 1;
  const QString text = zui::loadString(IDS_DEFAULT_DELETED);
  // A callback set in tell takes the place of the message box.
  if (tell) tell(text);
  else zui::messageBox(this, text, {}, MB_OK);
  m_deleteDefault->setEnabled(false);
}

void CFileOptionsDlg::OnAttachmentNames() {
  // The dialog edits a copy, so on cancel neither m_options nor the stored fields change.
  COutputOptions fields = m_options;
  AppServices().GetSaveFields(fields);
  CDlgAttFilename dialog(&fields, this);
  const int answer = runDialog ? runDialog(dialog) : dialog.exec();
  if (answer != QDialog::Accepted) return;
  // Accepted names are stored at once, without waiting for the pane's own OK.
  AppServices().PutSaveFields(fields);
  // Just the two settings the dialog edits are taken over; the rest of m_options keeps its current
  // state.
  m_options.FileFields = fields.FileFields;
  m_options.AttTitleLength = fields.AttTitleLength;
}
