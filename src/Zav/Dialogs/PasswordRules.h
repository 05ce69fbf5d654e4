#pragma once
// The checks a new password passes before it goes to the server, in the
// order the user is told about them: the first one that fails names its
// message and the field to correct.
#include "uikit/WinDefs.h"

#include <QString>

#include <optional>

// The fields of the password-change dialog.
enum class PasswordField { Old, New, Confirm };

struct PasswordProblem {
  UINT stringId; // the message shown
  PasswordField field;
  friend bool operator==(const PasswordProblem&, const PasswordProblem&) = default;
};

// A new password has 6 to 255 characters.
constexpr int kMinNewPasswordLength = 6;
constexpr int kMaxNewPasswordLength = 255;

// `loginPassword` is the password of the current login; comparisons are
// case-sensitive. Nothing when every check passes.
std::optional<PasswordProblem> CheckPasswordChange(const QString& oldPassword, const QString& loginPassword,
                                                   const QString& newPassword, const QString& confirmation);
