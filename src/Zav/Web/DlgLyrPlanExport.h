#pragma once
// The broadcaster's plan page in a dialog of its own: the page gets the
// unique keys of the hits in its address ([LYRPLAN] EXPORTURL) and closes
// the dialog when it is done (its message "LyrPlanCloseMaterialImport", or
// the page closing its window), as does OK. A
// page process that fails ends it with a message.
#include "Web/WebPane.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QPushButton;

class CDlgLyrPlanExport : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 34033;
  explicit CDlgLyrPlanExport(QWidget* parent = nullptr);
  ~CDlgLyrPlanExport() override;

  // The keys of the hits without a charge, and of the others, in hit order.
  void SetKeys(QStringList free, QStringList charged);
  // The page's address for the keys; empty (a blank page) without
  // EXPORTURL or without keys.
  QString ExportUrl() const;
  IWebPane* Pane() const { return m_pane.get(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CloseLater(const char16_t* why);

  std::unique_ptr<IWebPane> m_pane;
  QPushButton* m_ok = nullptr;
  QStringList m_free;
  QStringList m_charged;
};
