#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

// A round gauge: a disc on which a sector, clockwise from a start angle, shows
// how far Position has got between Min and Max; an inner disc turns the sector
// into a ring and a text sits in the middle. Everything is drawn at three times
// the size and averaged down, which smooths the edges without blurring the
// colours that the callers rely on (a fully done ring is exactly ColorDoneMax).
// The drawn disc is kept and drawn again until a change makes it stale; it is
// drawn anew only when painted, so a wheel that is changed several times
// before it is seen, or that sits on a page never shown, costs nothing.
class TProgressWheel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Position READ position WRITE setPosition)
    Q_PROPERTY(int Min READ min WRITE setMin)
    Q_PROPERTY(int Max READ max WRITE setMax)
    Q_PROPERTY(int InnerSize READ innerSize WRITE setInnerSize)
    Q_PROPERTY(int StartAngle READ startAngle WRITE setStartAngle)
    Q_PROPERTY(QColor ColorDoneMin READ colorDoneMin WRITE setColorDoneMin)
    Q_PROPERTY(QColor ColorDoneMax READ colorDoneMax WRITE setColorDoneMax)
    Q_PROPERTY(QColor ColorRemain READ colorRemain WRITE setColorRemain)
    Q_PROPERTY(QColor ColorInner READ colorInner WRITE setColorInner)
    Q_PROPERTY(bool ShowText READ showText WRITE setShowText)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(TGradientMode GradientMode READ gradientMode WRITE setGradientMode)
    Q_PROPERTY(TProgressAlign ProgressAlign READ progressAlign WRITE setProgressAlign)

public:
    // Where the square wheel sits when the control is not square.
    enum TProgressAlign { paCenter, paLeftOrTop, paRightOrBottom };
    Q_ENUM(TProgressAlign)
    // How the done sector is coloured.
    enum TGradientMode { gmNone, gmPosition, gmAngle };
    Q_ENUM(TGradientMode)

    explicit TProgressWheel(QWidget *parent = nullptr);
    ~TProgressWheel() override;

    int position() const { return FPosition; }
    int min() const { return FMin; }
    int max() const { return FMax; }
    int innerSize() const { return FInnerSize; }
    int startAngle() const { return FStartAngle; }
    QColor colorDoneMin() const { return FColorDoneMin; }
    QColor colorDoneMax() const { return FColorDoneMax; }
    QColor colorRemain() const { return FColorRemain; }
    QColor colorInner() const { return FColorInner; }
    bool showText() const { return FShowText; }
    QString text() const { return FText; }
    TGradientMode gradientMode() const { return FGradientMode; }
    TProgressAlign progressAlign() const { return FProgressAlign; }

    void setPosition(int value);
    void setMin(int value);
    void setMax(int value);
    void setInnerSize(int value);
    void setStartAngle(int value);
    void setColorDoneMin(const QColor &value);
    void setColorDoneMax(const QColor &value);
    void setColorRemain(const QColor &value);
    void setColorInner(const QColor &value);
    void setShowText(bool value);
    void setText(const QString &value);
    void setGradientMode(TGradientMode value);
    void setProgressAlign(TProgressAlign value);

    // The point of the ellipse inscribed in Q that belongs to v between lo and
    // hi: lo is at the start angle (12 o'clock when StartAngle is 0) and the
    // point runs clockwise as v grows. Q's right and bottom edges are
    // x() + width() and y() + height().
    QPoint AnglePoint(const QRect &Q, int lo, int hi, int v) const;
    // c1 blended towards c2 by (v - lo) / (hi - lo), channels rounded half to even.
    static QColor BlendColor(const QColor &c1, const QColor &c2, int v, int lo, int hi);

    // The cached angle gradient: present only in gmAngle. The build counter lets
    // callers see that painting reuses it instead of drawing it again.
    bool hasGradient() const { return !FGradient.isNull(); }
    int gradientBuildCount() const { return FGradientBuilds; }
    // How often the disc has been drawn (the text is drawn on every paint):
    // callers see that a paint without a change reuses the last drawing.
    int renderCount() const { return FRenders; }

    QSize sizeHint() const override { return {50, 48}; }

signals:
    // Emitted during every paint that shows text, with the text about to be
    // drawn; a directly connected receiver may replace it.
    void OnText(TProgressWheel *Sender, QString &Text);
    // A left-button press and release over the control.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void BuildGradient();
    void RebuildAndRepaint();
    // A setting the disc depends on changed: draw it anew at the next paint.
    void InvalidatePicture();
    // Only this part of the disc changed: the next paint draws it alone.
    void InvalidateArea(const QRect &area);
    // The part of the control in which the disc at position a and at b may differ.
    QRect SweptArea(int a, int b) const;
    // The square the disc is inscribed in, placed as ProgressAlign says.
    QRect DiscRect() const;
    // Clockwise angle on screen, in degrees from 3 o'clock, of v between lo and hi.
    double ScreenAngle(double lo, double hi, double v) const;
    // The disc's pixels in area (control coordinates), as drawing it whole gives them.
    QImage RenderWheel(const QRect &area) const;
    const QImage &Picture();
    void PaintText(QPainter &painter);

    QImage FGradient;
    QSize FGradientSize; // the control's size when the gradient was last built
    TProgressAlign FProgressAlign = paCenter;
    QColor FColorDoneMin{128, 0, 0};
    QColor FColorDoneMax{255, 0, 0};
    QColor FColorRemain{192, 192, 192};
    QColor FColorInner{255, 255, 255};
    int FStartAngle = 0;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FInnerSize = 75;
    bool FShowText = true;
    QString FText;
    TGradientMode FGradientMode = gmNone;
    int FGradientBuilds = 0;
    QImage FPicture; // the disc as last drawn, at the control's size
    bool FPictureStale = true;
    QRect FStaleArea; // of a picture otherwise current
    int FRenders = 0;
    bool FLeftPressed = false;
};
