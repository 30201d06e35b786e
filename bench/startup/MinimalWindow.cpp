// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show an empty window of the monitor's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1042, 734);
    window.show();
    return app.exec();
}
