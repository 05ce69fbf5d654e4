// A modal dialog on the heap: answered, taken down with its owner, deleted once.
#include "uikit/ModalDialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

TEST(ModalDialog, AnAnsweredDialogIsReadAfterItsRunAndDeletedWithTheHelper) {
  QWidget owner;
  QPointer<QDialog> watched;
  {
    zui::ModalDialog<QDialog> dialog(&owner);
    watched = dialog.get();
    dialog->setWindowTitle(QStringLiteral("kept"));
    QTimer::singleShot(0, dialog.get(), &QDialog::accept);
    EXPECT_TRUE(dialog.Accepted());
    ASSERT_FALSE(dialog.Gone());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("kept"));
    QTimer::singleShot(0, dialog.get(), &QDialog::reject);
    EXPECT_EQ(dialog.Exec(), QDialog::Rejected);
  }
  EXPECT_TRUE(watched.isNull()); // gone with the helper, not left to the owner
  EXPECT_TRUE(owner.findChildren<QDialog*>().isEmpty());
}

TEST(ModalDialog, AnOwnerTakenDownWhileItRunsTakesTheDialogOnce) {
  auto owner = std::make_unique<QWidget>();
  zui::ModalDialog<QDialog> dialog(owner.get());
  // The owner goes while the dialog runs, after an accept was asked: nothing is there to read.
  QTimer::singleShot(0, owner.get(), [&] {
    dialog->accept();
    owner.reset();
  });
  EXPECT_FALSE(dialog.Accepted());
  EXPECT_TRUE(dialog.Gone());
  EXPECT_EQ(dialog.get(), nullptr);
  dialog.Discard(); // nothing left to delete; the helper's end deletes nothing either (ASan watches)
}

} // namespace
