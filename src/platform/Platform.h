#pragma once

namespace tarvelo {

class MessageService;
class FileDialogService;
class Clock;
class LocaleSource;

// The outside world as the program's modules see it. The application hands in the desktop's
// services; a test hands in scripted ones.
struct Platform {
    MessageService& messages;
    FileDialogService& fileDialogs;
    Clock& clock;
    LocaleSource& locale;
};

}  // namespace tarvelo
