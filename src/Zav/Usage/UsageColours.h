#pragma once
// The look of both usage windows' boxes and time band: the program's text,
// selection and input-frame colours, the band on the dialog's face with the
// link colours and the setting of whether input fields draw their frames.
#include <initializer_list>

class CSuchvorlageComboBox;
class CZavZeitbandCtrlDlg;

namespace usage {

void ApplyColours(CZavZeitbandCtrlDlg& band, std::initializer_list<CSuchvorlageComboBox*> boxes);

} // namespace usage
