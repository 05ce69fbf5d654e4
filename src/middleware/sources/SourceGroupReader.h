#pragma once
// Reads a "SrcGroup" element of the server's source-group document into a
// topic tree: sub-groups become sub-topics, "Src" texts pending source codes.
#include "middleware/sources/Thema.h"
#include "utility/XmlTree.h"

// A group becomes a sub-topic of *topic, or *topic itself when that is empty.
// False for a group without a name, an element other than "SrcGroup" or "Src",
// or a "Src" outside a group; what was built before stays attached.
bool ReadSourceGroup(SXmlNode* node, int level, ThemaRef* topic);

// The first group named name (and, with a Kuerzel, carrying it) in the
// document, looked for row by row from root, read into *topic. False when the
// group is missing or cannot be read.
bool FindSourceGroupInXml(SXmlNode* root, const CString& name, const CString& kuerzel, ThemaRef* topic);
