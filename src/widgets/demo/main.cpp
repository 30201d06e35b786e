// Shows the system's own widgets: the four kinds of wheel the monitor window
// uses and the message grid's navigator bar over a small in-memory table.
#include "widgets/ProgressWheel.h"
#include "widgets/qor_MemDataSet.h"
#include "widgets/qor_dbNavigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

// Without an overview-bearing first line, note that each wheel below is set up with fixed sizes so
// the layout keeps them at their drawn size.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("kiv-widgets-demo"));
    auto *column = new QVBoxLayout(&window);
    auto *wheels = new QHBoxLayout;
    column->addLayout(wheels);

    auto *gate = new TProgressWheel(&window);
    gate->setObjectName(QStringLiteral("Gate_pgBar3"));
    gate->setFixedSize(50, 48);
    gate->setText(QStringLiteral("3"));
    // A dark green colour for the filled part of this wheel.
    gate->setColorDoneMax(QColor(0, 128, 0));
    gate->setFont(QFont(QStringLiteral("Tahoma"), -1));
    gate->setPosition(40);
    wheels->addWidget(gate);

    auto *volume = new TProgressWheel(&window);
    volume->setObjectName(QStringLiteral("vol_pw0"));
    volume->setFixedSize(89, 71);
    volume->setText(QStringLiteral("M"));
    volume->setInnerSize(60);
    volume->setPosition(70);
    wheels->addWidget(volume);

    auto *gradient = new TProgressWheel(&window);
    gradient->setFixedSize(89, 71);
    gradient->setGradientMode(TProgressWheel::gmAngle);
    gradient->setPosition(85);
    wheels->addWidget(gradient);

    auto *seconds = new TProgressWheel(&window);
    seconds->setObjectName(QStringLiteral("ProgressWheel1"));
    seconds->setFixedSize(43, 35);
    // A maximum of 60 lets the position be the current second, 0 to 59, filling the wheel once a
    // minute.
    seconds->setMax(60);
    seconds->setInnerSize(40);
    seconds->setShowText(false);
    wheels->addWidget(seconds);
    wheels->addStretch();

    // Ticks every 1000 ms; the first update comes one second after start, until then the wheel
    // shows its initial position.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout,
                     [seconds] { seconds->setPosition(QTime::currentTime().second()); });
    clock.start(1000);
    QObject::connect(gate, &TProgressWheel::clicked, [gate] {
        // Each click toggles the inner colour between white and green.
        gate->setColorInner(gate->colorInner() == Qt::white ? QColor(0, 255, 0) : Qt::white);
    });

    // Two fields per record, a number and a text; records are added before Open so that Open lands
    // on the first one.
    Tqor_MemDataSet messages(2);
    messages.AddRecord({150, QStringLiteral("Waktu ujian tinggal 15 menit")});
    messages.AddRecord({160, QStringLiteral("Waktu ujian tinggal 4 menit")});
    messages.AddRecord({190, QStringLiteral("Waktu ujian telah habis")});
    messages.Open();

    auto *record = new QLabel(&window);
    auto *navigator = new Tqor_DBNavigator(&window);
    navigator->setObjectName(QStringLiteral("msg_dbNav"));
    // The set is already open here, so the link finds it active and the buttons are enabled at
    // once.
    navigator->setDataSource(&messages);
    column->addWidget(navigator);
    column->addWidget(record);
    auto show = [&messages, record] {
        // RecNo is -1 when there is no current record, which shows "(empty)" instead of reading
        // fields.
        record->setText(messages.RecNo() < 0
                            ? QStringLiteral("(empty)")
                            : QStringLiteral("%1: %2  [%3]")
                                  .arg(messages.FieldValue(0).toString(),
                                       messages.FieldValue(1).toString(),
                                       QVariant::fromValue(messages.State()).toString()));
    };
    QObject::connect(&messages, &Tqor_NavDataSet::DataChange, show);
    // Both signals are needed: entering or leaving edit mode can change the state without a data
    // change.
    QObject::connect(&messages, &Tqor_NavDataSet::StateChange, show);
    // Fills the label once, since no signal arrives until the first navigation.
    show();

    window.show();
    return app.exec();
}
