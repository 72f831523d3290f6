#include "support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace tarvelo::test {
namespace {

const char kLimitVariable[] = "TARVELO_TEST_FILE_SIZE_LIMIT";
constexpr int kChildTimeoutMs = 120000;

[[noreturn]] void RunAsChild(qint64 limitBytes, const std::function<bool()>& check)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    // No test framework at the end: the child only answers.
    _exit(check() ? 0 : 1);
}

}  // namespace

bool RunWithFileSizeLimit(qint64 limitBytes, const std::function<bool()>& check)
{
    if (qEnvironmentVariableIsSet(kLimitVariable)) RunAsChild(limitBytes, check);

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kLimitVariable), QString::number(limitBytes));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the child did not end:\n" << child.readAll().toStdString();
        return false;
    }
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!passed) ADD_FAILURE() << "the child's check failed:\n" << child.readAll().toStdString();
    return passed;
}

}  // namespace tarvelo::test
