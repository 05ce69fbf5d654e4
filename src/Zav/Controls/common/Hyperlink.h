#pragma once
// Opening links: the one way the program opens a web address, a mail link
// or a file, the texts of its failures, and escaping plain text for labels.
#include <QString>

#include <functional>

constexpr int SW_SHOW = 5;

// Opens the link with the desktop's handler. Greater than 32 on success,
// else the error code: 2 file not found, 5 refused (a local program or
// launcher, which a link never starts), 31 no application for the link.
int OpenHyperlink(const QString& link, int showCommand = SW_SHOW);
// The text of an OpenHyperlink error code.
QString GetShellErrorText(int code);
// "<" and ">" become "&lt;" and "&gt;"; "&" stays.
QString EscapeHtml(const QString& text);

// Replaces the desktop opener (tests); an empty function restores it. The
// function gets the link as given and answers as OpenHyperlink does.
using HyperlinkOpener = std::function<int(const QString& link)>;
HyperlinkOpener SetHyperlinkOpener(HyperlinkOpener opener);
