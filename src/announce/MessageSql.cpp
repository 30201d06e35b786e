/*
 * Builds the query for one message code, adds an id filter only for a positive id, and always ends
 * with ORDER BY id.
 */
#include "announce/MessageSql.h"

namespace kiv {

QString Msg_BuildSql(int WktKd, int id)
{
    QString sql = QStringLiteral("SELECT * FROM msg\r\n WHERE wkt =") + QString::number(WktKd) +
                  QStringLiteral("\r\n");
    if (id > 0)
        sql += QStringLiteral(" AND id=") + QString::number(id);
    sql += QStringLiteral(" ORDER BY id");
    return sql;
}

} // namespace kiv
