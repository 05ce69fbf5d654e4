#pragma once
// A modal dialog made on the heap as a child of its owner and watched: an
// owner taken down while the dialog runs (its pane closed, the program
// ending) deletes the dialog with itself, and what the dialog held is lost;
// otherwise the dialog goes when this does (or at Discard). A dialog on the
// stack would be deleted twice in the first case.
#include <QDialog>
#include <QPointer>

#include <utility>

namespace zui {

template <class Dialog>
class ModalDialog {
 public:
  template <class... Args>
  explicit ModalDialog(Args&&... args) : m_dialog(new Dialog(std::forward<Args>(args)...)) {}
  ~ModalDialog() { Discard(); }
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // The dialog; null once it went.
  Dialog* get() const { return m_dialog.data(); }
  Dialog* operator->() const { return m_dialog.data(); }

  // Runs the dialog; its answer as exec() gave it (Rejected when it went meanwhile).
  int Exec() { return m_dialog->exec(); }
  // Whether it ran to an Accept and is still there to be read.
  bool Accepted() { return Exec() == QDialog::Accepted && !Gone(); }
  // Whether the dialog went with its owner.
  bool Gone() const { return m_dialog.isNull(); }
  // Deletes the dialog now (nothing when it went).
  void Discard() { delete m_dialog.data(); }

 private:
  QPointer<Dialog> m_dialog;
};

} // namespace zui
