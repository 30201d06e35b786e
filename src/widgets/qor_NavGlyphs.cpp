/*
 * Builds each navigator glyph as a vector outline on a 16-unit grid and paints it into a picture
 * twice as wide as high: the coloured normal image on the left and a grey engraved disabled image
 * on the right. Shapes are put together from filled polygons and stroked lines, all merged into
 * one path so each glyph is a single fill. Pictures are looked up by name, drawn on first request
 * and kept in a process-wide cache.
 */
#include "widgets/qor_NavGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <functional>

namespace {

// Indexed by button ordinal, so the order follows Tqor_NavigateBtn; each entry is also the suffix
// Shape and ShapeColor match on.
const char *const NavGlyphNames[Tqor_NavigateBtnCount] = {
    "FIRST",   "PRIOR",  "NEXT", "LAST",  "INSERT", "COPY",   "DELETE",   "EDIT",  "POST", "CANCEL",
    "REFRESH", "FILTER", "FIND", "PRINT", "EXPORT", "CHOICE", "DOWNLOAD", "CLEAR", "SYNC"};

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    // A closed polygon, filled as a whole.
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A line drawing turned into a filled outline, so every glyph is one fill.
QPainterPath Stroke(const QPainterPath &lines, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // Flat caps end a line exactly at its end points, so strokes meet polygons without overhang;
    // simplified() merges the overlapping parts of the outline into one.
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(lines).simplified();
}

QPainterPath Line(QPointF a, QPointF b, qreal width)
{
    QPainterPath path(a);
    path.lineTo(b);
    return Stroke(path, width);
}

QPainterPath Frame(const QRectF &rect, qreal width)
{
    QPainterPath path;
    path.addRect(rect);
    return Stroke(path, width);
}

QPainterPath CircleArrow(qreal startDeg, qreal spanDeg)
{
    // A ring of radius 5 around (8, 8); angles are in degrees counter-clockwise from three o'clock
    // as Qt counts them, so a negative span runs clockwise.
    const QRectF ring(3, 3, 10, 10);
    QPainterPath arc;
    arc.arcMoveTo(ring, startDeg);
    arc.arcTo(ring, startDeg, spanDeg);
    QPainterPath path = Stroke(arc, 2);
    // Arrow head at the end of the arc, pointing along it.
    QPainterPath probe;
    probe.arcMoveTo(ring, startDeg + spanDeg);
    const QPointF tip = probe.currentPosition();
    const QPointF c = ring.center();
    // Dividing by the radius, 5, gives a unit vector pointing out from the centre at the arc's
    // end.
    const QPointF radial = (tip - c) / 5.0;
    // The perpendicular is turned to the side the arc travels, so the head points onward: for a
    // clockwise span it is the clockwise tangent.
    const QPointF along =
        spanDeg < 0 ? QPointF(radial.y(), -radial.x()) : QPointF(-radial.y(), radial.x());
    // A triangle 4.4 units wide across the ring with its point 3 units ahead along the arc.
    path.addPath(Polygon({tip + radial * 2.2, tip - radial * 2.2, tip + along * 3.0}));
    return path.simplified();
}

QPainterPath Shape(const QString &suffix)
{
    // Unknown suffixes fall through to an empty path, which Draw turns into a null picture.
    if (suffix == "FIRST")
        return Polygon({{12, 3}, {12, 13}, {6, 8}}).united(Frame(QRectF(4, 3, 1, 10), 1.5));
    if (suffix == "PRIOR")
        return Polygon({{11, 3}, {11, 13}, {5, 8}});
    if (suffix == "NEXT")
        return Polygon({{5, 3}, {5, 13}, {11, 8}});
    if (suffix == "LAST")
        return Polygon({{4, 3}, {4, 13}, {10, 8}}).united(Frame(QRectF(11, 3, 1, 10), 1.5));
    if (suffix == "INSERT")
        return Polygon({{7, 3},
                        {9, 3},
                        {9, 7},
                        {13, 7},
                        {13, 9},
                        {9, 9},
                        {9, 13},
                        {7, 13},
                        {7, 9},
                        {3, 9},
                        {3, 7},
                        {7, 7}});
    if (suffix == "COPY")
        return Frame(QRectF(2.5, 2.5, 7, 8), 1.2).united(Frame(QRectF(6.5, 5.5, 7, 8), 1.2));
    if (suffix == "DELETE")
        return Polygon({{3, 7}, {13, 7}, {13, 9}, {3, 9}});
    if (suffix == "EDIT")
        return Polygon({{11, 2}, {14, 5}, {6, 13}, {3, 13}, {3, 10}})
            .subtracted(Polygon({{10.5, 4}, {12, 5.5}, {5.5, 12}, {4, 10.5}}))
            .united(Polygon({{3, 10}, {6, 13}, {3, 13}}));
    if (suffix == "POST") {
        QPainterPath tick(QPointF(3, 8));
        tick.lineTo(6.5, 11.5);
        tick.lineTo(13, 4);
        return Stroke(tick, 2.2);
    }
    if (suffix == "CANCEL")
        return Line({4, 4}, {12, 12}, 2.2).united(Line({12, 4}, {4, 12}, 2.2));
    if (suffix == "REFRESH")
        return CircleArrow(90, -300);
    if (suffix == "FILTER")
        return Polygon({{2, 3}, {14, 3}, {9.5, 8}, {9.5, 13}, {6.5, 14}, {6.5, 8}});
    if (suffix == "FIND") {
        QPainterPath lens;
        lens.addEllipse(QRectF(2.5, 2.5, 7, 7));
        return Stroke(lens, 1.6).united(Line({8.5, 8.5}, {13.5, 13.5}, 2.4));
    }
    if (suffix == "PRINT")
        return Frame(QRectF(5, 2.5, 6, 4), 1.2)
            .united(Polygon({{2, 7}, {14, 7}, {14, 12}, {2, 12}}))
            .subtracted(Polygon({{5, 10}, {11, 10}, {11, 11}, {5, 11}}))
            .united(Frame(QRectF(5, 10, 6, 3.5), 1.2));
    if (suffix == "EXPORT")
        return Frame(QRectF(2.5, 2.5, 7, 11), 1.2)
            .united(Line({6, 8}, {11, 8}, 1.8))
            .united(Polygon({{10.5, 5}, {14, 8}, {10.5, 11}}));
    if (suffix == "CHOICE")
        return Polygon({{8, 2}, {12.5, 7}, {9.2, 7}, {9.2, 11}, {6.8, 11}, {6.8, 7}, {3.5, 7}})
            .united(Polygon({{2, 12.5}, {14, 12.5}, {14, 14}, {2, 14}}));
    if (suffix == "DOWNLOAD")
        return Polygon({{8, 11}, {12.5, 6}, {9.2, 6}, {9.2, 2}, {6.8, 2}, {6.8, 6}, {3.5, 6}})
            .united(Polygon({{2, 12.5}, {14, 12.5}, {14, 14}, {2, 14}}));
    if (suffix == "CLEAR") {
        QPainterPath ring;
        ring.addEllipse(QRectF(3, 3, 10, 10));
        return Stroke(ring, 1.8).united(Line({5, 11}, {11, 5}, 1.8));
    }
    if (suffix == "SYNC")
        return CircleArrow(100, -150).united(CircleArrow(280, -150));
    return {};
}

QColor ShapeColor(const QString &suffix)
{
    // Green for adding and saving, red for removing, blue for changing and refreshing, black for
    // the rest.
    if (suffix == "INSERT" || suffix == "POST" || suffix == "COPY")
        return QColor(0, 112, 0);
    if (suffix == "DELETE" || suffix == "CANCEL" || suffix == "CLEAR")
        return QColor(176, 0, 0);
    if (suffix == "EDIT" || suffix == "REFRESH" || suffix == "SYNC")
        return QColor(0, 64, 160);
    return QColor(0, 0, 0);
}

QImage Draw(const QString &suffix)
{
    const QPainterPath shape = Shape(suffix);
    if (shape.isEmpty())
        return {};
    const int n = Tqor_NavGlyphSize;
    // A 32x16 picture for the 16-unit glyph, cleared to transparent so only the shape shows on the
    // button.
    QImage picture(2 * n, n, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillPath(shape, ShapeColor(suffix));
    // The disabled image: the shape engraved, a white highlight under grey.
    painter.translate(n, 0);
    painter.fillPath(shape.translated(1, 1), QColor(255, 255, 255));
    painter.fillPath(shape, QColor(128, 128, 128));
    painter.end();
    return picture;
}

} // namespace

QString Tqor_NavGlyphName(Tqor_NavigateBtn kind)
{
    // sbNext gives "qornav_NEXT"; the ordinal indexes NavGlyphNames directly, so it must be a
    // valid button kind.
    return QStringLiteral("qornav_%1").arg(QLatin1String(NavGlyphNames[kind]));
}

QImage Tqor_NavGlyphPicture(const QString &name)
{
    static QHash<QString, QImage> cache;
    // Upper-casing the key makes "qornav_next" and "QORNAV_NEXT" share one cache entry.
    const QString key = name.toUpper();
    if (!key.startsWith(QLatin1String("QORNAV_")))
        return {};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, Draw(key.mid(7)));
    return *it;
}
