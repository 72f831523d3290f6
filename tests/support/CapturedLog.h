#pragma once

#include <QLoggingCategory>
#include <QStringList>

#include <cstring>

namespace tarvelo::test {

// The messages of one logging category while it lives, taken instead of failing the test; the
// rest go on to the test's own handler.
class CapturedLog {
public:
    explicit CapturedLog(const char* category)
    {
        s_category = category;
        s_texts.clear();
        s_previous = qInstallMessageHandler(&CapturedLog::handle);
    }
    ~CapturedLog() { qInstallMessageHandler(s_previous); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    QStringList texts() const { return s_texts; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && std::strcmp(context.category, s_category) == 0)
            s_texts << message;
        else
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline const char* s_category = nullptr;
    static inline QStringList s_texts;
};

}  // namespace tarvelo::test
