#pragma once
// The syntax check of an e-mail address: one at sign, not first; a dot
// somewhere after it, never right after it, never two in a row after it and
// never last; only the characters a mail address may use.
#include <QString>

bool CheckEmailAddressSyntax(const QString& address);
