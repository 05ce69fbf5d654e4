#pragma once
// Word documents (Office Open XML) written by the program itself: the
// paragraphs, tables, page breaks, links and bookmarks of an RTF document
// become word/document.xml in a zip archive. Saving a DOCX file therefore
// needs no office suite.
#include "Output/RtfReader.h"

#include <string>

// Writes the document to path (replaced only once the whole archive is
// written); false with the reason in error when it could not be written.
bool WriteDocx(const RtfDocument& document, const std::string& path, std::string& error);
// Whether Word documents can be written here (the zip library loads).
bool CanWriteDocx();
// Whether the save dialogs offer Word documents: they can be written and
// [ZAV] SAVE_DOCX is not 0. Unset, the key is on: the program writes the
// documents itself, so no office suite has to be installed for them.
bool OfferWordDocuments();
// Converts an RTF file to a DOCX file.
bool ConvertRtfFileToDocx(const std::string& rtfPath, const std::string& docxPath, std::string& error);
