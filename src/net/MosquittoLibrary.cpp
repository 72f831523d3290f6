/*
 * Loads libmosquitto at run time and hands out its functions as a table of pointers. LoadMosquitto
 * runs ResolveMosquitto once and keeps the outcome, good or bad, for the life of the process. A
 * table is returned only when every function was found and the library's own initialisation
 * succeeded, so its users need not check single pointers.
 */
#include "net/MosquittoLibrary.h"

#include <QLibrary>

namespace tarvelo {
namespace {

// The soname the package depends on (mosquitto.dll on Windows, where the number is not used).
constexpr int kMajorVersion = 1;

// Function is deduced from the field, so the cast takes the header's signature; a name paired with
// the wrong field would still compile.
template <typename Function>
bool Resolve(QLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

}  // namespace

std::optional<MosquittoLibrary> ResolveMosquitto(QLibrary& library, QString& failure)
{
    if (!library.load()) {
        failure = library.errorString();
        return std::nullopt;
    }
    MosquittoLibrary f;
    // The chain stops at the first name not found, so errorString() below tells of that one.
    const bool complete =
        Resolve(library, "mosquitto_lib_init", f.libInit) && Resolve(library, "mosquitto_strerror", f.strerror) &&
        Resolve(library, "mosquitto_new", f.create) && Resolve(library, "mosquitto_destroy", f.destroy) &&
        Resolve(library, "mosquitto_connect_callback_set", f.connectCallbackSet) &&
        Resolve(library, "mosquitto_disconnect_callback_set", f.disconnectCallbackSet) &&
        Resolve(library, "mosquitto_publish_callback_set", f.publishCallbackSet) &&
        Resolve(library, "mosquitto_message_callback_set", f.messageCallbackSet) &&
        Resolve(library, "mosquitto_log_callback_set", f.logCallbackSet) &&
        Resolve(library, "mosquitto_username_pw_set", f.usernamePwSet) &&
        Resolve(library, "mosquitto_will_set", f.willSet) &&
        Resolve(library, "mosquitto_reconnect_delay_set", f.reconnectDelaySet) &&
        Resolve(library, "mosquitto_tls_set", f.tlsSet) &&
        Resolve(library, "mosquitto_connect_async", f.connectAsync) &&
        Resolve(library, "mosquitto_disconnect", f.disconnect) &&
        Resolve(library, "mosquitto_loop_start", f.loopStart) && Resolve(library, "mosquitto_loop_stop", f.loopStop) &&
        Resolve(library, "mosquitto_publish", f.publish) && Resolve(library, "mosquitto_subscribe", f.subscribe);
    if (!complete) {
        failure = library.errorString();
        return std::nullopt;
    }
    // Has to come before any other use of the library, except strerror, which words its failure.
    const int initialised = f.libInit();
    if (initialised != MOSQ_ERR_SUCCESS) {
        failure = QString::fromUtf8(f.strerror(initialised));
        return std::nullopt;
    }
    return f;
}

const MosquittoLibrary* LoadMosquitto(QString& failure)
{
    // Never unloaded: its network threads may outlive any one client.
    static QLibrary library(QStringLiteral("mosquitto"), kMajorVersion);
    // Declared before loaded, whose initialiser writes to it. Later calls copy the same reason
    // again, and a failed load is not retried.
    static QString loadFailure;
    static const std::optional<MosquittoLibrary> loaded = ResolveMosquitto(library, loadFailure);
    failure = loadFailure;
    // Points into the static, so callers may keep the pointer and must not delete it.
    return loaded ? &*loaded : nullptr;
}

}  // namespace tarvelo
