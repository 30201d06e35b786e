#pragma once

#include <QObject>

class QTableView;

namespace kiv {

class InfoTable;

// The "Info" page's grid Info_DbGrid over Info_mTbl_: the columns "Item" and
// "Value", each group row spanning both and painted purple with white bold
// text, nothing editable. "Refresh" in sys_pMnu rebuilds the table.
class InfoPage : public QObject
{
    Q_OBJECT

public:
    static constexpr int ItemWidth = 135;
    static constexpr int ValueWidth = 253;

    InfoPage(InfoTable &table, QTableView &grid, QObject *parent = nullptr);

private:
    // Info_DbGridExpression for every row: a group row takes the whole line.
    void applyGroupRows();

    InfoTable &m_table;
    QTableView &m_grid;
};

} // namespace kiv
