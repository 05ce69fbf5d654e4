#pragma once
// The query the server suggests for a search without hits: the expression
// with each plain word the index holds no message of replaced by the index
// term nearest to it. Operators, phrases, wildcards and field conditions
// stay as they are. Empty when no word has a near term the viewer's
// searches find.
#include <string>

namespace zav::server {

class CNewsStore;

std::string SuggestQuery(CNewsStore& store, const std::string& expression, const std::string& viewer);

} // namespace zav::server
