#pragma once
// The server's top terms of the last days for the start page: the persons,
// then the topics, each in server order.
#include "FrameManager/AppServices.h"
#include "app/helpers/MiddlewareInterfaces.h"

#include <vector>

// Asks the server for the user's terms; none without a connection or when
// no list has come yet. A failing call on a term raises _com_error.
std::vector<TopTerm> ReadTopTerms(IZavConnection* connection, const QString& user);
