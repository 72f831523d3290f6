#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include <cstring>

namespace {

// A warning or error that the program's own code reports fails the running test, unless the test
// expects it; Qt's own chatter on the offscreen platform is left alone.
void failOnProgramErrors(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool ours = context.category && std::strncmp(context.category, "tarvelo", 7) == 0;
    if (ours && (type == QtWarningMsg || type == QtCriticalMsg))
        ADD_FAILURE() << "unexpected report from " << context.category << ": " << message.toStdString();
    if (type == QtFatalMsg) std::abort();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    qInstallMessageHandler(failOnProgramErrors);
    return RUN_ALL_TESTS();
}
