#pragma once

#include "report/DayReportPainter.h"

#include <QWidget>

#include <memory>

namespace kiv {

// The report's pages one under the other, as wide as the view: in a scroll
// area the picture grows and shrinks with the window.
class DayReportView : public QWidget
{
    Q_OBJECT
public:
    explicit DayReportView(QWidget *parent = nullptr);

    void setReport(std::shared_ptr<const DayReportPainter> pages);
    // Where page (from 0) is painted at the view's present width.
    QRectF pageRect(int page) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<const DayReportPainter> m_pages;
};

} // namespace kiv
