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
// Whether Word documents can be written here (the zip library loads); the
// save dialog offers the format only then.
bool CanWriteDocx();
// Converts an RTF file to a DOCX file.
bool ConvertRtfFileToDocx(const std::string& rtfPath, const std::string& docxPath, std::string& error);
