#pragma once

#include <QPointer>
#include <QWidget>

#include <QLineEdit>
class QToolButton;

// The arrow pair that steps a whole number between Min and Max by Increment and
// shows it in an attached box. The up-down holds the value; the box only shows
// it, unless it is editable, in which case a typed number within range is taken
// over as the new position.
class TUpDown : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(int Min READ min WRITE setMin)
    Q_PROPERTY(int Max READ max WRITE setMax)
    Q_PROPERTY(int Increment READ increment WRITE setIncrement)
    Q_PROPERTY(bool Thousands READ thousands WRITE setThousands)
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    enum TUDBtnType { btNext, btPrev };
    Q_ENUM(TUDBtnType)

    explicit TUpDown(QWidget *parent = nullptr);

    int position() const { return FPosition; }
    int min() const { return FMin; }
    int max() const { return FMax; }
    int increment() const { return FIncrement; }
    bool thousands() const { return FThousands; }
    int tag() const { return FTag; }

    // Clamps to Min..Max; the position read back afterwards is what counts.
    void setPosition(int value);
    void setMin(int value);
    void setMax(int value);
    void setIncrement(int value);
    void setThousands(bool value);
    void setTag(int value) { FTag = value; }

    void setAssociate(QLineEdit *edit);
    QLineEdit *associate() const { return FAssociate; }

    // The arrows, as a click on them does: change, then Click.
    void stepUp();
    void stepDown();

    QSize sizeHint() const override { return {17, 24}; }

signals:
    void positionChanged(int position);
    // After an arrow click has changed the position.
    void Click(TUpDown *sender, TUpDown::TUDBtnType button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showInAssociate();
    void takeFromAssociate(const QString &text);

    QToolButton *FUp;
    QToolButton *FDown;
    QPointer<QLineEdit> FAssociate;
    int FPosition = 0;
    int FMin = 0;
    int FMax = 100;
    int FIncrement = 1;
    bool FThousands = true;
    int FTag = 0;
};
