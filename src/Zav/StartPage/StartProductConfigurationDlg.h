#pragma once
// "Start configuration" (dialog 117): what the main window opens for each
// product after sign-in. One tab per product the user may use, in the
// product's tab colour; its page (855) decides whether the product's tab
// group shows, how many search tabs open, which saved template each selects
// and whether it runs at once, and for the folders which folders open or
// whether the last ones come back. OK stores every page that was loaded
// and closes only when every page agrees; Cancel stores nothing.
//
// The templates of a product come from its search session, fetched (or
// made) off the user-interface thread when its page is first shown; until
// they arrive the page is not loaded, so OK leaves its record alone.
#include "SearchControls/SuchvorlageComboBox.h"
#include "uikit/AppMessage.h"
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CCheckbox;
class CParameterStore;
class CTabGroupDlg;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;

// What the dialog needs of the program and its connection.
struct StartConfigurationSources {
  CParameterStore* store = nullptr;
  // Whether the user may use the product (the connection's rights included).
  std::function<bool(int type)> productShown;
  std::function<QString(int type)> title;
  std::function<COLORREF(int type)> colour;
  std::function<COLORREF()> headerColour;
  // The names of the storage folders, read before the dialog opened.
  std::vector<QString> folderNames;
  // The specialist databases' page is stored only with this right.
  bool fieldGroupsErlaubt = false;
  // The templates of the product's search session (types 0 to 2), found or
  // made off the user-interface thread; done runs on it, and never once the
  // dialog (owner) is gone. Unset: the pages of those types stay unloaded.
  std::function<void(int type, QWidget* owner, std::function<void(std::vector<TemplateInfo>)> done)> fetchTemplates;
  std::function<void()> help;
};

class CStartProductTypeConfigurationDlg : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 855;
  static constexpr UINT IDC_DISPLAY = 1356, IDC_RESTORE = 1440, IDC_COUNT = 1354, IDC_FIRST_TEMPLATE = 1490,
                        IDC_FIRST_EXECUTE = 1500, IDC_LABEL_OPEN = 1513, IDC_LABEL_TEMPLATE = 1510,
                        IDC_LABEL_EXECUTE = 1511;
  static constexpr int kMaxRows = 5;

  CStartProductTypeConfigurationDlg(int type, const StartConfigurationSources& sources, QWidget* parent);

  int Type() const { return m_type; }
  int RowCount() const { return m_rowCount; }
  bool IsInitialised() const { return m_initialised; }
  // Whether the page still waits for its templates.
  bool IsFetching() const { return m_fetching; }
  // Loads the page the first time it is shown; the product's templates are
  // fetched first for the search products.
  void LoadOnFirstShow();
  // Fills the rows with templates and loads the stored record.
  void Load(const std::vector<TemplateInfo>& templates);
  // Stores the page (a page never loaded counts as stored); false when it
  // must stay open.
  bool Save();

  QCheckBox* DisplayCheck() const { return m_display; }
  QCheckBox* RestoreCheck() const { return m_restore; }
  QComboBox* CountCombo() const { return m_count; }
  CSuchvorlageComboBox* TemplateCombo(int row) const { return m_rows[static_cast<std::size_t>(row)].combo; }
  CCheckbox* ExecuteCheck(int row) const { return m_rows[static_cast<std::size_t>(row)].execute; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 private:
  struct Row {
    CSuchvorlageComboBox* combo = nullptr;
    CCheckbox* execute = nullptr;
  };
  bool IsFolderPage() const { return m_type == 5; }
  void LoadRecord();
  void LoadFolderRecord();
  void LoadInboxRecord();
  void OnCountChanged();
  void OnDisplayChanged();
  void OnRestoreChanged();

  int m_type;
  const StartConfigurationSources& m_sources;
  int m_rowCount = kMaxRows;
  bool m_initialised = false;
  bool m_fetching = false;
  QCheckBox* m_display = nullptr;
  QCheckBox* m_restore = nullptr;
  QComboBox* m_count = nullptr;
  QLabel* m_labelOpen = nullptr;
  QLabel* m_labelTemplate = nullptr;
  QLabel* m_labelExecute = nullptr;
  std::array<Row, kMaxRows> m_rows;
};

class CStartProductConfigurationDlg : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 117;
  static constexpr UINT IDC_TABGROUP = 1022;
  static constexpr DWORD kHelpContext = 0x21022;
  static constexpr int kTypes = 7;

  explicit CStartProductConfigurationDlg(StartConfigurationSources sources, QWidget* parent = nullptr);
  ~CStartProductConfigurationDlg() override;

  // The page of a product, null when the user has no tab for it.
  CStartProductTypeConfigurationDlg* Page(int type) const { return m_pages[static_cast<std::size_t>(type)]; }
  CStartProductTypeConfigurationDlg* ShownPage() const { return m_shown; }
  CTabGroupDlg& TabGroup() const { return *m_tabs; }
  // Shows the product's page as a click on its tab does.
  void SelectProduct(int type);

  void accept() override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ShowPage(int type);

  StartConfigurationSources m_sources;
  CTabGroupDlg* m_tabs = nullptr;
  std::array<CStartProductTypeConfigurationDlg*, kTypes> m_pages{};
  CStartProductTypeConfigurationDlg* m_shown = nullptr;
  QWidget* m_pageArea = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
};
