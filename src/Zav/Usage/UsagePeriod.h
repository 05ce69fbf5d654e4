#pragma once
// The period of both usage reports: the time band's eight keywords, the
// earliest date of the data and the previous month preset; the band's
// period written into the query as YYYYMMDD.
#include "app/helpers/DateTimeTexts.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "uikit/WinDefs.h"

#include <QString>

class CZavZeitbandCtrlDlg;
class QWidget;

namespace usage {

void InitPeriods(CZavZeitbandCtrlDlg& band, IZavRechercheVD* query, const SuchzeitSource& times);
// False (after message 664) for an inconsistent band or when the query takes no period.
bool ApplyPeriod(QWidget* owner, CZavZeitbandCtrlDlg& band, IZavRechercheVD* query);
// The message with day, month and year of a YYYYMMDD date for its three "%s".
QString DateMessage(UINT id, const QString& date);

} // namespace usage
