#pragma once

#include <mosquitto.h>

#include <QString>

#include <optional>

class QLibrary;

namespace tarvelo {

// libmosquitto's functions, resolved from the library the first time a client needs them rather
// than by the loader at every start: with the library come OpenSSL's, and their loading took
// about a tenth of a chart rendered from the command line and of the window's start, where most
// runs never publish. The types are the header's own, so a wrong signature does not compile.
struct MosquittoLibrary {
    decltype(&::mosquitto_lib_init) libInit = nullptr;
    decltype(&::mosquitto_strerror) strerror = nullptr;
    decltype(&::mosquitto_new) create = nullptr;
    decltype(&::mosquitto_destroy) destroy = nullptr;
    decltype(&::mosquitto_connect_callback_set) connectCallbackSet = nullptr;
    decltype(&::mosquitto_disconnect_callback_set) disconnectCallbackSet = nullptr;
    decltype(&::mosquitto_publish_callback_set) publishCallbackSet = nullptr;
    decltype(&::mosquitto_message_callback_set) messageCallbackSet = nullptr;
    decltype(&::mosquitto_log_callback_set) logCallbackSet = nullptr;
    decltype(&::mosquitto_username_pw_set) usernamePwSet = nullptr;
    decltype(&::mosquitto_will_set) willSet = nullptr;
    decltype(&::mosquitto_reconnect_delay_set) reconnectDelaySet = nullptr;
    decltype(&::mosquitto_tls_set) tlsSet = nullptr;
    decltype(&::mosquitto_connect_async) connectAsync = nullptr;
    decltype(&::mosquitto_disconnect) disconnect = nullptr;
    decltype(&::mosquitto_loop_start) loopStart = nullptr;
    decltype(&::mosquitto_loop_stop) loopStop = nullptr;
    decltype(&::mosquitto_publish) publish = nullptr;
    decltype(&::mosquitto_subscribe) subscribe = nullptr;
};

// Loads library, resolves every function and initialises it; nothing when any step fails, with the
// reason in failure.
std::optional<MosquittoLibrary> ResolveMosquitto(QLibrary& library, QString& failure);

// The system's libmosquitto, loaded once for the process (a function-local static, so threads
// that make clients at once load it once); null when it is missing, damaged or would not
// initialise, with the reason in failure.
const MosquittoLibrary* LoadMosquitto(QString& failure);

}  // namespace tarvelo
