#pragma once
// The connection's cost centres and recipient objects behind the small
// interfaces through which the control library's cost-centre dialog and
// recipient fields read them. A failed call throws _com_error.
#include "Controls/dialogs/KSAdministrationDlg.h"
#include "Controls/edits/RecipientData.h"

#include <memory>

struct IZavConnection;
struct IZavRecipientUser;

// The connection's cost centres (one reference held).
std::unique_ptr<ICostCentres> MakeConnectionCostCentres(IZavConnection* connection);
// One recipient of the connection (one reference held).
std::unique_ptr<IRecipientUser> MakeRecipientUserReader(IZavRecipientUser* user);
