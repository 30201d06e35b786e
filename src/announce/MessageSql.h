#pragma once

#include <QString>

namespace kiv {

// The query that selects the messages of one code (and, for id > 0, the one
// message with that number), in three lines joined by CR LF:
//   "SELECT * FROM msg" / " WHERE wkt =<code>" / "[ AND id=<id>] ORDER BY id".
// Both values are integers written as decimal text, so nothing from outside can
// change the statement.
QString Msg_BuildSql(int WktKd, int id);

} // namespace kiv
