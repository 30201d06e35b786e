/*
 * A pair of stacked arrow buttons holding an integer position between FMin and FMax, which can be
 * mirrored in a line edit. The buttons step the position by FIncrement, setPosition clamps it and
 * writes the edit, and text typed into the edit moves it back without rewriting what was typed.
 */
#include "app/UpDown.h"

#include "base/Formats.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {FUp, FDown}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(FUp, &QToolButton::clicked, this, &TUpDown::stepUp);
    connect(FDown, &QToolButton::clicked, this, &TUpDown::stepDown);
}

void TUpDown::setPosition(int value)
{
    // If FMax is below FMin, the range collapses to FMin: with min 5 and max 2, any value becomes
    // 5. The edit is rewritten even when nothing changes, so typed text that was out of range is
    // replaced.
    value = std::clamp(value, FMin, std::max(FMin, FMax));
    if (value == FPosition) {
        showInAssociate();
        return;
    }
    FPosition = value;
    showInAssociate();
    emit positionChanged(FPosition);
}

void TUpDown::setMin(int value)
{
    // Re-clamps the current position against the new bound.
    FMin = value;
    setPosition(FPosition);
}

void TUpDown::setMax(int value)
{
    FMax = value;
    setPosition(FPosition);
}

void TUpDown::setIncrement(int value)
{
    // Steps of zero or less become 1.
    FIncrement = std::max(1, value);
}

void TUpDown::setThousands(bool value)
{
    FThousands = value;
    showInAssociate();
}

void TUpDown::setAssociate(QLineEdit *edit)
{
    if (FAssociate)
        disconnect(FAssociate, nullptr, this, nullptr);
    FAssociate = edit;
    if (!edit)
        return;
    // textEdited fires only for the operator's edits, not for setText, so showInAssociate does not
    // feed back into takeFromAssociate.
    connect(edit, &QLineEdit::textEdited, this, &TUpDown::takeFromAssociate);
    showInAssociate();
}

void TUpDown::stepUp()
{
    setPosition(FPosition + FIncrement);
    // Click is emitted even when the position is at its bound and does not move.
    emit Click(this, btNext);
}

void TUpDown::stepDown()
{
    setPosition(FPosition - FIncrement);
    emit Click(this, btPrev);
}

void TUpDown::resizeEvent(QResizeEvent *)
{
    // An odd height gives the extra pixel to the down button: 21 splits into 10 and 11.
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    FDown->setGeometry(0, half, width(), height() - half);
}

void TUpDown::showInAssociate()
{
    if (!FAssociate)
        return;
    const QString text = FThousands ? kiv::FormatThousands(FPosition) : QString::number(FPosition);
    // Text that is already the same is not set again, so the edit keeps its cursor.
    if (FAssociate->text() != text)
        FAssociate->setText(text);
}

void TUpDown::takeFromAssociate(const QString &text)
{
    // A box keeps its text as typed while the operator types; only a number
    // within range moves the position, which is what the close saves.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < FMin || value > FMax || value == FPosition)
        return;
    FPosition = value;
    emit positionChanged(FPosition);
}
