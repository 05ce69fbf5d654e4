#pragma once
// The customise dialog of a window's command bars: which bars show (and a
// bar filled again from its resource), which commands a bar holds, picked by
// the categories of the window's menu, and the bars' own options.
#include "CommandBars/CommandBarsHost.h"
#include "CommandBars/CommandListModel.h"

#include <QDialog>

#include <vector>

class CToolbarListModel;
class QCheckBox;
class QComboBox;
class QListView;
class QPushButton;
class QStringListModel;
class QTabWidget;

class CCustomizeDialog : public QDialog {
  Q_OBJECT
 public:
  struct Category {
    QString name;
    std::vector<CCommandListModel::Entry> commands;
  };
  // Categories of the menu: one per popup, then all commands (sorted by
  // text), the built-in menus and the new-menu entry.
  static std::vector<Category> CategoriesOf(ICommandBarsHost& host, UINT menuId);

  CCustomizeDialog(ICommandBarsHost& host, UINT menuId, QWidget* parent);

  QTabWidget* Pages() const { return m_pages; }
  QListView* Toolbars() const { return m_toolbars; }
  QListView* CategoryList() const { return m_categories; }
  QListView* CommandList() const { return m_commands; }
  QComboBox* TargetBar() const { return m_targetBar; }
  QPushButton* AddButton() const { return m_add; }
  QPushButton* RemoveButton() const { return m_remove; }
  QPushButton* ResetButton() const { return m_reset; }
  QCheckBox* LargeIcons() const { return m_largeIcons; }
  QCheckBox* ScreenTips() const { return m_screenTips; }

 private:
  QWidget* MakeToolbarsPage();
  QWidget* MakeCommandsPage();
  QWidget* MakeOptionsPage();
  void ShowCategory(int row);
  UINT SelectedCommand() const;
  QToolBar* ChosenBar() const;
  void UpdateButtons();
  void ApplyOptions();

  ICommandBarsHost& m_host;
  std::vector<Category> m_categoryData;
  CToolbarListModel* m_toolbarModel = nullptr;
  QStringListModel* m_categoryModel = nullptr;
  CCommandListModel* m_commandModel = nullptr;
  QTabWidget* m_pages = nullptr;
  QListView* m_toolbars = nullptr;
  QListView* m_categories = nullptr;
  QListView* m_commands = nullptr;
  QComboBox* m_targetBar = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_reset = nullptr;
  QCheckBox* m_largeIcons = nullptr;
  QCheckBox* m_screenTips = nullptr;
};
