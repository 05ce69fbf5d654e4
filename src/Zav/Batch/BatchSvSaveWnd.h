#pragma once
// The dialog that appends search templates to a batch job file: one template
// under a name the user gives, or every saved search result of a session
// under its own name.
#include "platform/com/ComPtr.h"

#include <QDialog>
#include <functional>
#include <vector>

struct IZavSuchvorlage;
class QLineEdit;
class QPushButton;

class CBatchSvSaveWnd : public QDialog {
  Q_OBJECT
public:
  static constexpr UINT IDD = 161;
  static constexpr DWORD kHelpContext = 0x21018; // F1
  static constexpr UINT IDC_NAME = 1149, IDC_FILE = 1147, IDC_BROWSE = 1148;
  struct Entry {
    QString name;
    CComPtr<IZavSuchvorlage> vorlage;
  };
  // The output file the dialog starts with, and where it keeps the chosen one.
  struct FileSetting {
    QString initial;
    std::function<void(const QString&)> store;
  };

  CBatchSvSaveWnd(IZavSuchvorlage* vorlage, FileSetting file, QWidget* parent = nullptr);
  CBatchSvSaveWnd(std::vector<Entry> entries, FileSetting file, QWidget* parent = nullptr);
  ~CBatchSvSaveWnd() override;

  QLineEdit* Name() const { return m_name; }
  QLineEdit* File() const { return m_file; }
  QPushButton* SaveButton() const { return m_save; }

  void accept() override;

private:
  void Build();
  void UpdateSave();
  // False (after its message) when the entry could not be appended.
  bool Append(const QString& name, IZavSuchvorlage* vorlage, bool single);

  CComPtr<IZavSuchvorlage> m_vorlage;
  std::vector<Entry> m_entries;
  FileSetting m_setting;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_file = nullptr;
  QPushButton* m_browse = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_cancel = nullptr;
};
