/*
 * Tests a password change step by step and returns at the first failed test, so the order of the
 * lines decides which message the user sees.
 */
#include "Dialogs/PasswordRules.h"

namespace {
constexpr UINT IDS_ENTER_OLD = 630, IDS_OLD_WRONG = 631, IDS_TOO_SHORT = 632, IDS_NOT_CONFIRMED = 633,
               IDS_TOO_LONG = 634, IDS_NOT_NEW = 635;
} // namespace

std::optional<PasswordProblem> CheckPasswordChange(const QString& oldPassword, const QString& loginPassword,
                                                   const QString& newPassword, const QString& confirmation) {
  if (oldPassword.isEmpty()) return PasswordProblem{IDS_ENTER_OLD, PasswordField::Old};
  if (oldPassword != loginPassword) return PasswordProblem{IDS_OLD_WRONG, PasswordField::Old};
  if (newPassword.size() < kMinNewPasswordLength) return PasswordProblem{IDS_TOO_SHORT, PasswordField::New};
  // Runs before the upper limit: 300 characters with a different confirmation give
  // IDS_NOT_CONFIRMED, not IDS_TOO_LONG.
  if (confirmation != newPassword) return PasswordProblem{IDS_NOT_CONFIRMED, PasswordField::Confirm};
  if (newPassword.size() > kMaxNewPasswordLength) return PasswordProblem{IDS_TOO_LONG, PasswordField::New};
  // oldPassword equals loginPassword by now, so this rules out the login password too.
  if (newPassword == oldPassword) return PasswordProblem{IDS_NOT_NEW, PasswordField::New};
  return std::nullopt;
}
