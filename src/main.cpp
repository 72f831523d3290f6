#include "app/AppIcon.h"
#include "app/CommandLine.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    // --help and --version answer before the application object exists, so they work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    if (const auto exitCode = tarvelo::HandleInformationOptions(arguments, out)) return *exitCode;

    QApplication app(argc, argv);
    // Every window shows the application icon unless it sets one of its own.
    QApplication::setWindowIcon(tarvelo::AppIcon());
    QLabel placeholder(QStringLiteral("Tarvelo"));
    placeholder.show();
    return app.exec();
}
