#pragma once
// What the save-as dialog adds to the output's options and targets: the
// writers of the output panes that may refuse a target, and the options pane
// shown inside the file dialog (and the print dialog).
#ifndef Q_MOC_RUN // these use C++20 that moc cannot read; moc needs nothing of them
#include "Output/OutputOptions.h"
#include "Output/OutputTarget.h"
#endif
#include "FrameSupport/AttachmentKinds.h"
#include "FrameSupport/StoryVariants.h"
#include "uikit/AppMessage.h"
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A pane that writes part of the output and may refuse a target.
class IOutputWriter {
 public:
  virtual ~IOutputWriter() = default;
  // True when the writer cannot write to this target (it tells the user why).
  virtual bool RefusesTarget(const COutputTarget& target) = 0;
};

// The writers of the main view's output panes.
struct COutputPanes {
  IOutputWriter* listWriter = nullptr;
  IOutputWriter* textWriter = nullptr;
};

class CCheckListCtrl;
class CZavFileDlg;
class QButtonGroup;
class QComboBox;
class QDialog;
class QGridLayout;
class QPushButton;
class QRadioButton;

// The options pane of the save-as and print dialogs: which one area is
// written (the article, the titles, the hit list's articles, the
// visualisation, the persons or locations) with its options, proposed file
// names, and the stored defaults of the next run.
class CFileOptionsDlg : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  // The area radios, in the order of their index.
  static constexpr UINT IDC_SAVE_AREA = 1595;
  static constexpr UINT IDC_CHOICE_MESSAGE = 1268;
  static constexpr UINT IDC_CHOICE_TITLES = 1269;
  static constexpr UINT IDC_CHOICE_HITS = 1270;
  static constexpr UINT IDC_CHOICE_VISUALISATION = 1271;
  static constexpr UINT IDC_CHOICE_ENTITIES = 1272;
  // The selection group: the article's two radios, the titles' three.
  static constexpr UINT IDC_SELECTION = 1127;
  static constexpr UINT IDC_ENTIRE_ARTICLE = 1123, IDC_SELECTED_TEXT = 1131;
  static constexpr UINT IDC_ALL_TITLES = 1132, IDC_SELECTED_TITLES = 1133, IDC_PINNED_TITLES = 1134;
  static constexpr UINT IDC_VISUALISATION = 1341, IDC_VIS_TYPE = 1345, IDC_VIS_SIZE = 1343, IDC_VIS_TEXT = 1340;
  static constexpr UINT IDC_ENTITIES = 1347, IDC_ENTITY_TYPE = 1354;
  static constexpr UINT IDC_PICTURES = 1126, IDC_AUDIO = 1111, IDC_FURTHER = 1115;
  static constexpr UINT IDC_CONTENTS = 1371, IDC_HIGHLIGHT = 1137, IDC_BOLD = 1136, IDC_METADATA = 1372;
  static constexpr UINT IDC_PAGE_BREAKS = 1370, IDC_FIRST_ATTACHMENT = 1356, IDC_ATTACHMENT_NAMES = 1284;
  static constexpr UINT IDC_SAVE_DEFAULT = 1440, IDC_DELETE_DEFAULT = 1389;

  // requested: the caller's wish of an area; offer: what may be chosen
  // (its SPOption the allowed areas) with the catalogues, counts and names.
  // loadDefaults false: the caller hands over the stored choice itself.
  CFileOptionsDlg(CZavFileDlg* dialog, DWORD requested, const COutputOptions& offer, bool loadDefaults = true);
  CFileOptionsDlg();
  ~CFileOptionsDlg() override;

  // The format of the file type (1 RTF, 2 text, 3 HTML, 4 DOCX, 5 others).
  void SetFileFormat(int format);
  int GetFormat() const { return m_format; }
  // False where the edition that saves HTML finds the area unfit for the format.
  bool SaveAllowed() const;
  // The choice as the controls show it; store writes it as the next run's
  // default while the last used settings are kept or "Save these settings
  // as default" is ticked.
  COutputOptions GetOutputOptions(bool store);
  DWORD Area() const { return m_options.SPOption; }
  void ChooseArea(DWORD area);
  // The name the pane proposed last (empty: none).
  QString LastProposal() const { return m_lastProposal; }

  QGroupBox* SaveArea() const { return m_area; }
  QRadioButton* AreaRadio(DWORD area) const;
  QWidget* Control(UINT id) const;
  CCheckListCtrl* AttachmentList(int index) const { return m_lists[static_cast<std::size_t>(index)]; }

  // Opens the attachment file-name dialog on the stored parts; they are
  // stored again, and used by this run, after OK. Hooked by tests.
  void OnAttachmentNames();
  void OnDeleteDefault();
  std::function<int(QDialog&)> runDialog;
  // Tells the user that the defaults are gone; tests hook it.
  std::function<void(const QString&)> tell;

  // The hit list behind the run: the story variants of selected or pinned
  // titles are gathered from it on a worker whenever that selection is made.
  void SetStoryVariantSource(std::shared_ptr<IStoryVariantSource> source);
  IStoryVariantControl* VariantControl() const { return m_variantControl; }
  std::shared_ptr<CStoryVariants> StoryVariants() const { return m_variants; }
  // Where the attachment kinds of the article and the hit list come from:
  // they are read on a worker and the lists fill when they arrive.
  void SetAttachmentKindSource(std::shared_ptr<IAttachmentKindSource> source);
  LRESULT onAppMessage(zui::AppMessage& message) override;

 private:
  void Build();
  void InitControls();
  void OnAreaClicked(int index);
  void OnTitlesSelectionChanged();
  void OnVisTypeChanged();
  void OnEntityTypeChanged();
  void OnFirstAttachmentToggled();
  void ProposeName(int kind);
  void FillVisSizes(int keepIndex);
  void FillAttachmentLists();
  void ApplyRules();
  void ReadControls();
  void ShowAreaPicture();
  bool SeveralPictures() const;
  const CAttachmentCatalogue* Kinds(int list) const;
  void AskStoryVariants();
  void OnStoryVariants(std::shared_ptr<CStoryVariants> variants);
  void RestoreVariantMode(bool twoOnly);
  void OnAttachmentKinds(const COutputOptions& kinds);

  CZavFileDlg* m_dialog = nullptr;
  COutputOptions m_offer;
  COutputOptions m_options;
  int m_format = kFormatRtf;
  int m_radioIndex = 1;
  QString m_lastProposal;
  bool m_kiv = false;

  QGroupBox* m_area = nullptr;
  QButtonGroup* m_areas = nullptr;
  std::array<QRadioButton*, 5> m_areaRadios{};
  QLabel* m_picture = nullptr;
  QGroupBox* m_selection = nullptr;
  QRadioButton *m_entireArticle = nullptr, *m_selectedText = nullptr;
  std::array<QRadioButton*, 3> m_titles{};
  QGroupBox* m_visualisation = nullptr;
  QComboBox *m_visType = nullptr, *m_visSize = nullptr;
  QLabel* m_visSizeLabel = nullptr;
  QCheckBox* m_visText = nullptr;
  QGroupBox* m_entities = nullptr;
  QComboBox* m_entityType = nullptr;
  std::array<CCheckListCtrl*, 3> m_lists{};
  std::array<QLabel*, 3> m_listLabels{};
  std::array<std::vector<CString>, 3> m_listCodes;
  QCheckBox *m_contents = nullptr, *m_highlight = nullptr, *m_bold = nullptr, *m_metadata = nullptr;
  QCheckBox *m_pageBreaks = nullptr, *m_firstAttachment = nullptr;
  QPushButton* m_attachmentNames = nullptr;
  QCheckBox* m_saveDefault = nullptr;
  QPushButton* m_deleteDefault = nullptr;

  std::shared_ptr<IStoryVariantSource> m_variantSource;
  std::shared_ptr<CStoryVariants> m_variants;
  IStoryVariantControl* m_variantControl = nullptr; // a child of the pane
  WPARAM m_variantGeneration = 0; // a later selection makes an earlier gathering stale
  int m_variantMode = -1;         // the mode chosen before the selection changed
  QGridLayout* m_grid = nullptr;
  WPARAM m_kindsGeneration = 0; // a later source makes an earlier gathering stale
};
