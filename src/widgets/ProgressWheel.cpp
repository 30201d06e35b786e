#include "widgets/ProgressWheel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Drawing happens at this multiple of the client size; the average of each
// block of Scale x Scale pixels becomes one screen pixel.
constexpr int Scale = 3;

// Round half to even, as the gauge's colour and point arithmetic expects
// (191.5 becomes 192, 190.5 becomes 190).
int Nearest(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

QImage AverageDown(const QImage &big, int width, int height)
{
    // Premultiplied channels average like plain ones, so the disc's edge
    // fades into whatever lies behind the wheel.
    // The wheel of the seconds repaints every second, so this is the cost of
    // the running clock: the rows are looked up once per output row, and the
    // four channels of a pixel are summed at once, two to a word in 16-bit
    // lanes (Scale * Scale * 255 fits in 16 bits). The block's loops are
    // unrolled on request: at -O2 the compiler keeps three-step loops as loops.
    static_assert(Scale * Scale * 255 < 0x10000, "a lane must hold the sum of a block");
    constexpr quint64 Lanes = 0x00FF00FFu;
    constexpr int n = Scale * Scale;
    QImage small(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(small.scanLine(y));
        const QRgb *rows[Scale];
        for (int dy = 0; dy < Scale; ++dy)
            rows[dy] = reinterpret_cast<const QRgb *>(big.constScanLine(y * Scale + dy));
        for (int x = 0; x < width; ++x) {
            quint64 blueRed = 0;    // blue in the low lane, red in the high one
            quint64 greenAlpha = 0; // green low, alpha high
#pragma GCC unroll 4
            for (int dy = 0; dy < Scale; ++dy) {
                const QRgb *in = rows[dy] + x * Scale;
#pragma GCC unroll 4
                for (int dx = 0; dx < Scale; ++dx) {
                    const quint64 p = in[dx];
                    blueRed += p & Lanes;
                    greenAlpha += (p >> 8) & Lanes;
                }
            }
            const auto mean = [](quint64 sum) { return (int(sum & 0xFFFF) + n / 2) / n; };
            out[x] =
                qRgba(mean(blueRed >> 16), mean(greenAlpha), mean(blueRed), mean(greenAlpha >> 16));
        }
    }
    return small;
}

// The sector of the disc inscribed in rect running clockwise on screen from
// angle 'from' to angle 'to' (degrees clockwise from 3 o'clock).
QPainterPath Sector(const QRectF &rect, double from, double to)
{
    QPainterPath path;
    path.moveTo(rect.center());
    // QPainter counts angles counter-clockwise, hence the signs.
    path.arcTo(rect, -from, -(to - from));
    path.closeSubpath();
    return path;
}

} // namespace

TProgressWheel::TProgressWheel(QWidget *parent) : QWidget(parent)
{
    // The corners around the disc are left clear, so the wheel sits on its
    // parent's own background (a tab page is lighter than the window colour).
    // Qt's backing store composes parent and wheel off screen: no flicker.
    resize(sizeHint());
}

TProgressWheel::~TProgressWheel() = default;

void TProgressWheel::setPosition(int value)
{
    value = std::clamp(value, FMin, FMax);
    if (value == FPosition)
        return;
    const int previous = FPosition;
    FPosition = value;
    // A blended colour changes the whole sector, and a full disc is drawn as
    // an ellipse, not as a sector; otherwise only the swept part changes.
    if (FGradientMode == gmPosition || previous == FMax || value == FMax)
        InvalidatePicture();
    else
        InvalidateArea(SweptArea(previous, value));
}

void TProgressWheel::setMin(int value)
{
    if (value == FMin)
        return;
    if (value >= FMax)
        value = FMax - 1;
    FMin = value;
    if (FPosition < FMin)
        FPosition = FMin;
    RebuildAndRepaint();
}

void TProgressWheel::setMax(int value)
{
    if (value == FMax)
        return;
    if (value <= FMin)
        value = FMin + 1;
    FMax = value;
    if (FPosition > FMax)
        FPosition = FMax;
    RebuildAndRepaint();
}

void TProgressWheel::setInnerSize(int value)
{
    value = std::clamp(value, 0, 99);
    if (value == FInnerSize)
        return;
    FInnerSize = value;
    InvalidatePicture();
}

void TProgressWheel::setStartAngle(int value)
{
    value = std::clamp(value, 0, 359);
    if (value == FStartAngle)
        return;
    FStartAngle = value;
    RebuildAndRepaint();
}

void TProgressWheel::setColorDoneMin(const QColor &value)
{
    if (value == FColorDoneMin)
        return;
    FColorDoneMin = value;
    RebuildAndRepaint();
}

void TProgressWheel::setColorDoneMax(const QColor &value)
{
    if (value == FColorDoneMax)
        return;
    FColorDoneMax = value;
    RebuildAndRepaint();
}

void TProgressWheel::setColorRemain(const QColor &value)
{
    if (value == FColorRemain)
        return;
    FColorRemain = value;
    RebuildAndRepaint();
}

void TProgressWheel::setColorInner(const QColor &value)
{
    if (value == FColorInner)
        return;
    FColorInner = value;
    RebuildAndRepaint();
}

void TProgressWheel::setShowText(bool value)
{
    if (value == FShowText)
        return;
    FShowText = value;
    update();
}

void TProgressWheel::setText(const QString &value)
{
    if (value == FText)
        return;
    FText = value;
    update();
}

void TProgressWheel::setGradientMode(TGradientMode value)
{
    if (value == FGradientMode)
        return;
    FGradientMode = value;
    RebuildAndRepaint();
}

void TProgressWheel::setProgressAlign(TProgressAlign value)
{
    if (value == FProgressAlign)
        return;
    FProgressAlign = value;
    RebuildAndRepaint();
}

void TProgressWheel::RebuildAndRepaint()
{
    BuildGradient();
    InvalidatePicture();
}

void TProgressWheel::InvalidatePicture()
{
    FPictureStale = true;
    FStaleArea = QRect();
    update();
}

void TProgressWheel::InvalidateArea(const QRect &area)
{
    if (!FPictureStale)
        FStaleArea |= area;
    // The percentage in the middle changes with the position too.
    if (FShowText)
        update();
    else
        update(area);
}

QRect TProgressWheel::SweptArea(int a, int b) const
{
    // Qt draws an arc as one curve per quarter turn, cut at the arc's ends:
    // the curve of the quarter in which a sector ends is cut afresh when its
    // end moves, so the whole quarters that the change touches are drawn again.
    const double from = std::floor(ScreenAngle(FMin, FMax, std::min(a, b)) / 90.0) * 90.0;
    double to = std::ceil(ScreenAngle(FMin, FMax, std::max(a, b)) / 90.0) * 90.0;
    if (to <= from)
        to = from + 90.0;
    const QRectF box = Sector(QRectF(DiscRect()), from, std::min(to, from + 360.0)).boundingRect();
    return box.toAlignedRect() & rect();
}

QRect TProgressWheel::DiscRect() const
{
    const int W = width(), H = height();
    const int s = std::min(W, H);
    QRect R(0, 0, s, s);
    switch (FProgressAlign) {
    case paCenter:
        R.translate((W - s) / 2, (H - s) / 2);
        break;
    case paRightOrBottom:
        R.translate(W - s, H - s);
        break;
    case paLeftOrTop:
        break;
    }
    return R;
}

const QImage &TProgressWheel::Picture()
{
    if (FPictureStale || FPicture.size() != size()) {
        FPicture = RenderWheel(rect());
        FPictureStale = false;
        FStaleArea = QRect();
        ++FRenders;
    } else if (!FStaleArea.isEmpty()) {
        const QImage part = RenderWheel(FStaleArea);
        QPainter painter(&FPicture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(FStaleArea.topLeft(), part);
        FStaleArea = QRect();
        ++FRenders;
    }
    return FPicture;
}

double TProgressWheel::ScreenAngle(double lo, double hi, double v) const
{
    const double f = (v - lo) / (hi - lo);
    return f * 360.0 + (FStartAngle - 90);
}

QPoint TProgressWheel::AnglePoint(const QRect &Q, int lo, int hi, int v) const
{
    const double theta = ScreenAngle(lo, hi, v) * M_PI / 180.0;
    const int left = Q.x(), top = Q.y();
    const int right = Q.x() + Q.width(), bottom = Q.y() + Q.height();
    return {Nearest(std::cos(theta) * (right - left) / 2.0 + (left + right) / 2.0),
            Nearest(std::sin(theta) * (bottom - top) / 2.0 + (top + bottom) / 2.0)};
}

QColor TProgressWheel::BlendColor(const QColor &c1, const QColor &c2, int v, int lo, int hi)
{
    const QColor a = c1.toRgb(), b = c2.toRgb();
    const double t = hi == lo ? 0.0 : double(v - lo) / double(hi - lo);
    return QColor(Nearest(a.red() + (b.red() - a.red()) * t),
                  Nearest(a.green() + (b.green() - a.green()) * t),
                  Nearest(a.blue() + (b.blue() - a.blue()) * t));
}

void TProgressWheel::BuildGradient()
{
    FGradientSize = size();
    if (FGradientMode != gmAngle) {
        FGradient = QImage();
        return;
    }
    const int side = Scale * std::min(width(), height());
    if (side <= 0) {
        FGradient = QImage();
        return;
    }
    QImage gradient(side, side, QImage::Format_RGB32);
    gradient.fill(palette().color(backgroundRole()));
    QPainter painter(&gradient);
    painter.setPen(Qt::NoPen);
    const QRectF disc(0, 0, side, side);
    for (int i = 0; i < 100; ++i) {
        painter.setBrush(BlendColor(FColorDoneMin, FColorDoneMax, i, 0, 100));
        painter.drawPath(Sector(disc, ScreenAngle(0, 100, i), ScreenAngle(0, 100, i + 1)));
    }
    painter.end();
    FGradient = gradient;
    ++FGradientBuilds;
}

void TProgressWheel::resizeEvent(QResizeEvent *event)
{
    // Qt also sends resize events to hidden widgets that are rendered, without
    // any change of size; those must not cost a rebuild.
    if (size() != FGradientSize)
        BuildGradient();
    QWidget::resizeEvent(event);
}

QImage TProgressWheel::RenderWheel(const QRect &area) const
{
    const int W = width(), H = height();
    const QRect R = DiscRect();
    const int s = R.width();

    // Only the area is drawn; a whole-pixel shift draws every pixel as the
    // drawing of the whole control would.
    QImage B(Scale * area.width(), Scale * area.height(), QImage::Format_ARGB32_Premultiplied);
    B.fill(Qt::transparent);
    QPainter painter(&B);
    painter.translate(-Scale * area.x(), -Scale * area.y());
    painter.setPen(Qt::NoPen);
    const QRectF R3(Scale * R.x(), Scale * R.y(), Scale * R.width(), Scale * R.height());

    painter.setBrush(FColorRemain);
    painter.drawEllipse(R3);

    if (FMin < FPosition) {
        switch (FGradientMode) {
        case gmNone:
            painter.setBrush(FColorDoneMax);
            break;
        case gmPosition:
            painter.setBrush(BlendColor(FColorDoneMin, FColorDoneMax, FPosition, FMin, FMax));
            break;
        case gmAngle: {
            QPoint origin(0, 0);
            if (FProgressAlign == paCenter)
                origin = QPoint((Scale * W - FGradient.width() - 3) / 2,
                                (Scale * H - FGradient.height() - 3) / 2);
            else if (FProgressAlign == paRightOrBottom)
                origin = QPoint(Scale * W - FGradient.width(), Scale * H - FGradient.height());
            painter.setBrushOrigin(origin);
            painter.setBrush(QBrush(FGradient));
            break;
        }
        }
        if (FPosition == FMax)
            painter.drawEllipse(R3);
        else
            painter.drawPath(
                Sector(R3, ScreenAngle(FMin, FMax, FMin), ScreenAngle(FMin, FMax, FPosition)));
        painter.setBrushOrigin(0, 0);
    }

    if (FInnerSize > 0) {
        const int side = Scale * s;
        const int g = side * (100 - FInnerSize) / 200;
        painter.setBrush(FColorInner);
        painter.drawEllipse(R3.adjusted(g, g, -g, -g));
    }
    painter.end();
    return AverageDown(B, area.width(), area.height());
}

void TProgressWheel::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, Picture());
    if (FShowText)
        PaintText(painter);
}

void TProgressWheel::PaintText(QPainter &painter)
{
    QString T = FText;
    if (T.isEmpty()) {
        const qint64 percent = (qint64(FPosition) - FMin) * 100 / (qint64(FMax) - FMin);
        T = QString::number(percent) + QLatin1Char('%');
    }
    emit OnText(this, T);

    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.setBackgroundMode(Qt::TransparentMode);
    const int CW = width(), CH = height();
    // No mnemonic flag: "&" is drawn as it is.
    const QSize size = QFontMetrics(font()).boundingRect(QRect(), Qt::AlignLeft, T).size();
    const int dx = (CW - size.width()) / 2, dy = (CH - size.height()) / 2;
    const int shift = CH * FInnerSize / 6000;
    const QRect box(QPoint(dx, dy - shift), QPoint(CW - dx - 1, CH - dy - shift - 1));
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, T);
}

void TProgressWheel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FLeftPressed = true;
    QWidget::mousePressEvent(event);
}

void TProgressWheel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FLeftPressed) {
        FLeftPressed = false;
        if (rect().contains(event->position().toPoint()))
            emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}
