#pragma once

#include "net/Payloads.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

struct mosquitto;
struct mosquitto_message;

namespace tarvelo {
struct MosquittoLibrary;
}

namespace tarvelo {

struct BrokerAddress {
    QString host;
    quint16 port = 1883;
    bool tls = false;
    QString caFile;
    QString userName;
    QString password;
};

struct MqttOptions {
    BrokerAddress broker;
    QString clientId;
    // A publisher needs no state kept for it between connections; a subscriber that must not miss
    // messages while it is away keeps a session on the broker (false) under a fixed client id.
    bool cleanSession = true;
    std::optional<Publication> will;
    int keepAliveSeconds = 10;
    // Backoff between connection attempts, growing from the first to the last.
    int firstRetrySeconds = 1;
    int lastRetrySeconds = 30;
    // A message with a larger payload goes to the oversized handler, its payload not copied; 0
    // takes every message.
    qsizetype maxPayloadBytes = 0;
};

// The pause before the next attempt after this many failed ones in a row: doubling from the first
// pause to the last.
int RetryDelaySeconds(const MqttOptions& options, int failedAttempts);

// An attempt that has no CONNACK within the keep-alive interval and this much more is given up, as
// libmosquitto gives a connection being set up the keep-alive interval too.
constexpr int kAttemptGraceSeconds = 5;

// Whether a CONNACK return code of MQTT 3.1.1 refuses the login: a bad user name or password (4),
// not authorised (5).
bool RefusesLogin(int connackCode);

enum class LinkState { Connecting, Connected, Reconnecting };
// SetupFailed: libmosquitto refused the client's own settings (its id, the login, the last will),
// so no attempt is made until they change. LibraryMissing: libmosquitto itself could not be loaded.
enum class LinkProblem { None, HostNotFound, LoginRefused, CertificateRejected, Refused, SetupFailed, LibraryMissing };

// Everything runs on the client's threads; a handler must not block.
struct MqttHandlers {
    std::function<void()> connected;  // publish and subscribe are fine here
    std::function<void(LinkState, LinkProblem)> linkChanged;
    std::function<void(int mid)> acknowledged;
    std::function<void(const QByteArray& topic, const QByteArray& payload)> received;
    std::function<void(const QByteArray& topic, qsizetype payloadBytes)> oversized;
    // After wake(), on a thread of the client's: work handed over by another thread.
    std::function<void()> woken;
};

// One connection to an MQTT broker on libmosquitto's own network thread (mosquitto_loop_start),
// reconnecting with backoff for as long as it lives. Messages of QoS 1 that the broker has not
// acknowledged stay with the client object and go again, in order, after a reconnect; the message
// ids stay those of this one object, so every acknowledgement finds its message.
// libmosquitto's loop gives up for good after some errors (a failed TLS handshake, a broken TLS
// session) and retries others silently, so every lost connection ends the loop, and a watcher
// thread of ours makes each new attempt after the backoff and says why the last one failed.
class MqttClient {
public:
    MqttClient(MqttOptions options, MqttHandlers handlers);
    // Sends the farewell publications when connected and waits up to graceMs for the broker to
    // take them, then disconnects (a clean disconnect, so the broker does not send the last will).
    ~MqttClient();
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    void start();
    void stop(const std::vector<Publication>& farewell = {}, int graceMs = 1000);

    // Any thread. The message id, or nothing when the client cannot take it now.
    std::optional<int> publish(const Publication& publication);
    bool subscribe(const QByteArray& pattern, int qos = 1);
    // Any thread, returns at once: the woken handler runs soon on the client's watcher thread.
    void wake();

private:
    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onPublish(mosquitto*, void* self, int mid);
    static void onMessage(mosquitto*, void* self, const mosquitto_message* message);
    static void onLog(mosquitto*, void* self, int level, const char* text);

    void watch();
    // Waits with the lock held until done() or the deadline, running the woken handler meanwhile.
    void waitServing(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                     const std::function<bool()>& done);
    bool connectAndLoop();
    void changeLink(LinkState state, LinkProblem problem);
    // Disconnects and joins libmosquitto's thread.
    void endLoop();

    const MqttOptions m_options;
    const MqttHandlers m_handlers;
    const MosquittoLibrary* m_lib = nullptr;
    mosquitto* m_mosq = nullptr;
    std::thread m_watcher;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_wakeRequested = false;
    bool m_loopEnded = false;  // libmosquitto's thread has returned and must be started again
    bool m_loopRunning = false;
    bool m_connected = false;
    bool m_connackSeen = false;
    LinkProblem m_refusal = LinkProblem::None;
    const char* m_setupFailure = nullptr;  // what libmosquitto refused when the client was made
    LinkProblem m_setupProblem = LinkProblem::SetupFailed;
    int m_attempts = 0;
    std::set<int> m_farewellMids;
};

}  // namespace tarvelo
