#pragma once

#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/LocaleSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <cstdio>

namespace tarvelo::bench {

// A message box during a benchmark is a failure of the run: it is printed with the benchmark's
// name and counted, never shown, and given the answer that lets the run go on.
class PrintedMessages final : public MessageService {
public:
    explicit PrintedMessages(const char* benchmark, MsgAnswer reply = MsgAnswer::Ok)
        : m_benchmark(benchmark), m_reply(reply)
    {
    }
    MsgAnswer answer(const MessageRequest& request) override
    {
        std::fprintf(stderr, "%s: %s\n", m_benchmark, request.text.toLocal8Bit().constData());
        ++shown;
        return m_reply;
    }
    int shown = 0;

private:
    const char* m_benchmark;
    MsgAnswer m_reply;
};

// No benchmark chooses a file through a dialog.
class NoFileDialogs final : public FileDialogService {
public:
    std::optional<QString> choose(const FileDialogRequest&) override { return std::nullopt; }
};

// The services a benchmark runs with: the system's clock, a fixed locale and the two quiet stand-ins.
struct BenchPlatform {
    explicit BenchPlatform(const char* benchmark, MsgAnswer reply = MsgAnswer::Ok) : messages(benchmark, reply) {}
    PrintedMessages messages;
    NoFileDialogs fileDialogs;
    SystemClock clock;
    FixedLocaleSource locale;
    Platform platform{messages, fileDialogs, clock, locale};
};

}  // namespace tarvelo::bench
