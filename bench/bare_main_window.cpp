// The peer of the window start benchmark: the least a Qt program shows, a main window with a label.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tarvelo")));
    window.show();
    return app.exec();
}
