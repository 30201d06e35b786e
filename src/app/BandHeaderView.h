#pragma once

#include <QHeaderView>

// A column header of two levels: a band row ("Bell", "Opsi") over runs of
// columns that share a band, and the column titles below it, word-wrapped and
// centred. A column under no band has its title over both levels.
class BandHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    // bandRole: the model's header role that names a column's band.
    BandHeaderView(int bandRole, int titleHeight, int bandHeight, QWidget *parent = nullptr);

    int titleHeight() const { return m_titleHeight; }
    int bandHeight() const { return m_bandHeight; }
    QString bandOf(int logicalIndex) const;
    // The first and last visual column of the band run that holds logicalIndex.
    std::pair<int, int> bandRun(int section) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void paintCell(QPainter *painter, const QRect &rect, const QString &text, bool wrap) const;

    int m_bandRole;
    int m_titleHeight;
    int m_bandHeight;
};
