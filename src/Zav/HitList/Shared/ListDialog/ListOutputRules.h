#pragma once
// The pure rules of the hit list's saving and copying: the heads of a table
// row whose cells do not match the list's columns, the names of the files
// written per hit, and the plain-text line of a row.
#include "HitList/Shared/ListDialog/SelectedTreffer.h"
#include "Output/HtmlPrintJobs.h" // MailPrintPage, which the list's printing takes

#include <QString>

#include <vector>

// Heads for a row of n cells: one cell is "Titel" over the whole width
// (10000); n cells are unnamed with the right edges t, 2t, … n·t, t = 10000 / n.
std::vector<TLOutputColumn> GenericOutputColumns(int cells);
// The base of the files of hit `index` among `hits`: the base itself for one
// hit, else "<base>_<index>".
QString HitFileBase(const QString& base, std::size_t hits, std::size_t index);
// The path without its extension (a dot in a folder name is no extension).
QString PathWithoutExtension(const QString& path);
// The Kiv edition reading messages as HTML (message format 9) copies the
// full texts as one HTML page, and saves them as one when the chosen format
// is HTML (any other format keeps its own writer).
bool CopiesFullTextsAsHtml(bool kiv, DWORD messageFormat);
bool SavesHitsAsHtmlPage(bool kiv, DWORD messageFormat, const QString& format);
// The editorial export's line of a hit copied with its source: the source
// type's letter ("A" for D, E, I, O; "Z" for A, F, K, S; else the type
// itself) before the message key.
QString EditorialExportLine(char sourceType, const QString& messageKey);
// The cells of a row as one line, TAB between them.
QString PlainTableLine(const std::vector<QString>& cells);
