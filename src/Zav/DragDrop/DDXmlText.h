#pragma once
// Text placed into the XML documents of a drag: escaped as character data,
// with every character XML 1.0 does not allow (controls but tab, line feed
// and carriage return; lone surrogates; U+FFFE and U+FFFF) left out, so the
// document stays well-formed whatever the message text holds.
#include <QString>

QString XmlCharacterData(const QString& text);
// "<?xml version="1.0" standalone="yes"?><Export>text</Export>"
QString TitleXml(const QString& plainText);
