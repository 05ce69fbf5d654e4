#pragma once
// Reads the server's XML analysis of a search term into a query tree.
#include "middleware/query/QueryTree.h"
#include "utility/XmlTree.h"

// On success *tree holds the new node (or is left untouched for an element
// of another name, which yields no node). On failure nothing stays allocated.
// addFuzziness adds one unit of edit distance to every word; quotePhrases puts
// phrases of more than one word in quotes.
bool ParseTreeFromXml(SXmlNode* node, bool addFuzziness, bool quotePhrases, std::unique_ptr<PSQuery>* tree);
