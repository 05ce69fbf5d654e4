#pragma once
// Every message box of the program goes through messageBox, so tests can
// script the answers. The MB_ flags and ID results are the Windows ones.
#include "platform/UserNotify.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_DEFBUTTON1 = 0x0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFMASK = 0xF00;

constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;

namespace zui {

struct MessageBoxRequest {
  QWidget* owner = nullptr;
  QString text;
  QString caption;
  UINT type = MB_OK;
  // A box with a check box under its text: the box's text and the state,
  // in (shown) and out (as the user left it); null for a plain box.
  QString checkText;
  bool* checked = nullptr;
};

// Shows a modal box; returns the ID of the button pressed (IDCANCEL or IDNO
// when the box is closed without one, as Windows does).
int messageBox(QWidget* owner, const QString& text, const QString& caption = {}, UINT type = MB_OK);
// With the text (and caption) by string id.
int messageBox(QWidget* owner, UINT textId, UINT type = MB_OK);
// With a check box (against showing the box again) of that text; checked
// is its state before and after.
int messageBoxCheck(QWidget* owner, const QString& text, const QString& checkText, UINT type, bool& checked);

// How many boxes have opened so far (counted as they open, scripted ones
// too): a word owed for later can tell whether another box came first.
std::uint64_t messageBoxesOpened();

// Replaces the dialog by a function (tests); an empty function restores it.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// The caption boxes get when the caller names none.
void setDefaultCaption(const QString& caption);

// The buttons a box of this type offers, in display order (IDOK, IDYES, …).
std::vector<int> messageBoxButtons(UINT type);

// Routes the libraries' user notifications (platform/UserNotify.h) here.
void InstallMessageBoxAsUserNotifier();

} // namespace zui
