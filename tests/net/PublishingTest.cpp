/*
 * Runs the menu window against a real broker process and reads back, with a separate subscriber,
 * what arrives there. The usual order is to start the broker, wait until the subscriber is
 * subscribed, write the settings files and reload the publisher, wait for the connected state, and
 * only then measure. A measurement sends a start message, its samples and an end message, while a
 * retained status word follows the state of the station. Settings and password reach the publisher
 * through files in the fixture's folder, and the broker's outages, refused logins and rejected
 * certificates are made for real. The last test starts the application as a process of its own,
 * because it has to be killed.
 */
#include "app/FrmMenuFixture.h"
#include "common/NumberText.h"
#include "net/LivePublisher.h"
#include "net/NetworkSettings.h"
#include "net/Payloads.h"
#include "net/PasswordFile.h"
#include "platform/LocaleSource.h"
#include "support/BrokerProcess.h"
#include "support/InstrumentPort.h"
#include "support/TestSubscriber.h"
#include "support/TimeZoneOverride.h"
#include "support/TlsFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace tarvelo::test {
namespace {

// The settings made below never name a prefix, so this has to equal the default in
// NetworkSettings. The topics are written out in full to check the published names independently
// of the code that builds them.
const QString kPrefix = QStringLiteral("tarvelo");
const QString kStation = QStringLiteral("bench-COM1");
const QByteArray kSampleTopic = "tarvelo/bench-COM1/sample";
const QByteArray kMeasurementTopic = "tarvelo/bench-COM1/measurement";
const QByteArray kStatusTopic = "tarvelo/bench-COM1/status";

// Keeps the order of arrival, so the last entry is the newest. It suits the status topic, whose
// payloads are plain words.
QStringList Payloads(const QList<Received>& messages)
{
    QStringList payloads;
    for (const Received& message : messages) payloads << QString::fromUtf8(message.payload);
    return payloads;
}

class PublishingTest : public FrmMenuFixture {
public:
    // The user name, TLS and Home Assistant discovery keep their defaults; a test that needs them
    // changes the returned copy.
    NetworkSettings settingsFor(quint16 port) const
    {
        NetworkSettings settings;
        settings.publish = true;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = port;
        settings.station = kStation;
        return settings;
    }

    // Publishing to the broker with the password, as the dialog would leave the files.
    void publishTo(const NetworkSettings& settings, const QString& password = {})
    {
        // Both files have to be in place before reload(), which takes its settings from them. A
        // failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(WriteNetworkSettings(NetworkSettingsPath(env.dir.path()), settings));
        ASSERT_TRUE(WritePasswordFile(PasswordFilePath(env.dir.path()), password));
        // Set before reload(), so that it already holds for the first attempt to connect.
        window->publisher().setRetryForTesting(1, 1);
        window->publisher().reload();
        // Says only that the publisher is running. Whether the broker accepted it shows later, so
        // callers wait with linkIs() or for a message about the failure.
        ASSERT_TRUE(window->publisher().publishing());
    }

    // There is no snapshot while publishing is off. That counts as false, so this can be polled at
    // any time.
    bool linkIs(LinkState state) const
    {
        const auto link = window->publisher().snapshot();
        return link && link->state == state;
    }
};

TEST_F(PublishingTest, WithPublishingOffNothingOfItRunsAndTheWindowHasNoStatusBar)
{
    // No settings file is written in this test, so the measurement runs with the publisher as the
    // window created it.
    measure(3);
    EXPECT_FALSE(window->publisher().publishing());
    EXPECT_FALSE(window->publisher().snapshot().has_value());
    EXPECT_EQ(window->findChild<QStatusBar*>(), nullptr);
    QAction* item = action("MenuNetwork");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Network Setting"));
}

TEST_F(PublishingTest, ThirtyDebugSamplesReachASubscriberFieldByField)
{
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    TestSubscriber subscriber(broker.port(), kPrefix);
    // The broker keeps at most the last sample for a late subscriber. Without this wait the first
    // samples could pass before the subscription stands.
    ASSERT_TRUE(WaitUntil([&] { return subscriber.subscribed(); }));
    publishTo(settingsFor(broker.port()));
    ASSERT_TRUE(WaitUntil([&] { return linkIs(LinkState::Connected); }));
    measure(30);
    // Two messages, the start and the end, so the measurement is complete on the broker's side
    // before anything is compared.
    ASSERT_TRUE(subscriber.waitFor(kMeasurementTopic, 2));
    ASSERT_TRUE(subscriber.waitFor(kSampleTopic, 30));

    const QList<Received> samples = subscriber.on(kSampleTopic);
    // The exact number matters: while the connection holds, no sample may come twice.
    ASSERT_EQ(samples.size(), 30);
    const MeasurementTable& table = env.state.Table;
    // The table counts from 1 and the list of messages from 0, so sample i is in samples[i - 1].
    for (int i = 1; i <= 30; ++i) {
        const QJsonObject json = samples[i - 1].json();
        const auto k = static_cast<size_t>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(json.value("station").toString(), kStation);
        EXPECT_EQ(json.value("sample").toInt(), i);
        // One time is expected for all thirty samples, which holds only as long as the fixture's
        // clock does not move during the measurement.
        EXPECT_EQ(json.value("time").toString(), IsoTime(env.clock.now()));
        EXPECT_DOUBLE_EQ(json.value("cpm").toDouble(), table.RelativeCData[k]);
        EXPECT_DOUBLE_EQ(json.value("mg_m3").toDouble(), table.MassCData[k]);
        // With the digits the data file writes.
        EXPECT_EQ(json.value("twa_mg_m3").toDouble(), FixedDecimalsForm(table.MassTWAData[k], 4).toDouble());
        EXPECT_EQ(json.value("stel_mg_m3").toDouble(), FixedDecimalsForm(table.MassSTELData[k], 4).toDouble());
        EXPECT_DOUBLE_EQ(json.value("cpm_integrated").toDouble(), table.RelativeIntegratedData[k]);
        EXPECT_EQ(json.value("mg_m3_integrated").toDouble(),
                  FixedDecimalsForm(table.MassIntegratedData[k], 3).toDouble());
        EXPECT_DOUBLE_EQ(json.value("k_factor").toDouble(), 1.2);
        EXPECT_TRUE(json.value("alarms").isArray());
    }
    // The alarm lamps still show the state after sample 30, so they must agree with the last
    // message. The order TWA, STEL, C counts, as JSON arrays are compared in order.
    const AlarmImages& images = window->measurement().alarmImages();
    QJsonArray lastAlarms;
    if (images.Image1) lastAlarms.append("TWA");
    if (images.Image2) lastAlarms.append("STEL");
    if (images.Image3) lastAlarms.append("C");
    EXPECT_EQ(samples.last().json().value("alarms").toArray(), lastAlarms);

    const QList<Received> events = subscriber.on(kMeasurementTopic);
    const QJsonObject start = events[0].json();
    EXPECT_EQ(start.value("event").toString(), QStringLiteral("start"));
    EXPECT_EQ(start.value("mode").toString(), QStringLiteral("debug"));
    EXPECT_EQ(start.value("interval_s").toInt(), 1);
    EXPECT_EQ(start.value("count").toInt(), 30);
    EXPECT_DOUBLE_EQ(start.value("alarm_values_mg_m3").toObject().value("twa").toDouble(), env.state.TWA_Alarm);
    EXPECT_EQ(events[1].json().value("event").toString(), QStringLiteral("end"));
    EXPECT_EQ(events[1].json().value("samples").toInt(), 30);
    // This value ties the samples to their measurement: it must be the same in the start message
    // and in the samples.
    EXPECT_EQ(start.value("measurement"), samples[0].json().value("measurement"));
    // The status goes to a topic of its own and can arrive after the end message, so it is waited
    // for. "measuring" is looked for afterwards because the list keeps the earlier words.
    ASSERT_TRUE(WaitUntil([&] { return Payloads(subscriber.on(kStatusTopic)).endsWith(QStringLiteral("idle")); }));
    EXPECT_TRUE(Payloads(subscriber.on(kStatusTopic)).contains(QStringLiteral("measuring")));
    QStatusBar* bar = window->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    // The label follows the link with a delay, hence the wait for its text.
    ASSERT_TRUE(WaitUntil([&] { return bar->findChild<QLabel*>("LabelLinkStatus")->text() == "Broker: connected"; }));
}

TEST_F(PublishingTest, ABrokerStoppedAfterSampleTenAndBackAfterTwentyLosesNothing)
{
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    TestSubscriber subscriber(broker.port(), kPrefix);
    ASSERT_TRUE(WaitUntil([&] { return subscriber.subscribed(); }));
    publishTo(settingsFor(broker.port()));
    ASSERT_TRUE(WaitUntil([&] { return linkIs(LinkState::Connected); }));
    bool restarted = false;
    // The outage hangs on sample numbers and not on times, so it covers the same samples however
    // fast the machine is.
    QObject::connect(&window->measurement(), &LiveMeasurement::sampleCompleted, window.get(),
                     [&](const Sample& sample) {
                         const qint32 i = sample.number;
                         if (i == 10) broker.stop();
                         if (i == 20) restarted = broker.start();
                     });
    measure(30);
    EXPECT_TRUE(restarted) << broker.failure().toStdString();
    // Counts distinct samples, because delivery with QoS 1 may repeat a message whose
    // acknowledgement was lost with the connection. The longer limit leaves time to reconnect and
    // send what was held back.
    ASSERT_TRUE(WaitUntil([&] { return DistinctSamples(subscriber.on(kSampleTopic)).size() == 30; }, 30000))
        << DistinctSamples(subscriber.on(kSampleTopic)).size();
    const QList<QJsonObject> distinct = DistinctSamples(subscriber.on(kSampleTopic));
    // Checks the order too: sample i must be the i-th distinct one, so the samples held back may
    // not be overtaken by newer ones.
    for (int i = 1; i <= 30; ++i) EXPECT_EQ(distinct[i - 1].value("sample").toInt(), i);
    // A repeat after the reconnect is of a sample already seen, never one from further back.
    int highest = 0;
    for (const Received& message : subscriber.on(kSampleTopic)) {
        const int number = message.json().value("sample").toInt();
        // Only messages still unacknowledged can be repeated, and kWindow limits how far back they
        // reach. Were it 5, sample 5 could still follow sample 10, but sample 4 could not.
        EXPECT_GE(number, highest - BrokerPublisher::kWindow);
        highest = std::max(highest, number);
    }
    // The subscriber can have the last sample before its acknowledgement is back at the publisher,
    // so the empty queue is waited for and not checked at once.
    ASSERT_TRUE(WaitUntil([&] {
        const auto link = window->publisher().snapshot();
        return link && link->state == LinkState::Connected && link->waitingSamples == 0;
    }));
}

// Each way a measurement can end is told in its end message, and the status is idle after it.
struct EndCase {
    // The word expected as "reason" in the end message.
    const char* reason;
    // Both starts the measurement and brings it to its end. A failed ASSERT inside returns from
    // this function only, and the test then goes on to wait for the messages.
    std::function<void(FrmMenuFixture&)> end;
};

// The fixture already derives from a test class, so the parameter comes in through
// WithParamInterface and not through TestWithParam.
class PublishedEnd : public PublishingTest, public testing::WithParamInterface<EndCase> {};

TEST_P(PublishedEnd, TheEndMessageSaysWhyTheMeasurementEnded)
{
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    TestSubscriber subscriber(broker.port(), kPrefix);
    ASSERT_TRUE(WaitUntil([&] { return subscriber.subscribed(); }));
    publishTo(settingsFor(broker.port()));
    ASSERT_TRUE(WaitUntil([&] { return linkIs(LinkState::Connected); }));
    GetParam().end(*this);
    // The first message is the start and the second the end, so index 1 below exists only after
    // this wait.
    ASSERT_TRUE(subscriber.waitFor(kMeasurementTopic, 2));
    const QJsonObject end = subscriber.on(kMeasurementTopic)[1].json();
    EXPECT_EQ(end.value("event").toString(), QStringLiteral("end"));
    EXPECT_EQ(end.value("reason").toString(), QLatin1String(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(
    PublishingTest, PublishedEnd,
    testing::Values(EndCase{"completed", [](FrmMenuFixture& f) { f.measure(3); }},
                    EndCase{"stopped",
                            [](FrmMenuFixture& f) {
                                // Far more samples than the test waits for, so the measurement
                                // cannot complete by itself and report "completed" instead.
                                f.env.state.MeasureNumber = 1000;
                                f.window->measurement().start();
                                // Stops only after samples have been recorded, so this is the end
                                // of a measurement under way and not of one still starting.
                                ASSERT_TRUE(WaitFor([&] { return f.env.state.Table.DataCount >= 2; }));
                                f.window->measurement().stop();
                                // stop() may return before the measurement has ended, so the idle
                                // state is waited for.
                                ASSERT_TRUE(WaitFor(
                                    [&] { return f.window->measurement().state() == LiveMeasurement::State::Idle; }));
                            }},
                    EndCase{"session_end", [](FrmMenuFixture& f) {
                                f.env.state.MeasureNumber = 1000;
                                f.window->measurement().start();
                                ASSERT_TRUE(WaitFor([&] { return f.env.state.Table.DataCount >= 2; }));
                                // Nothing is waited for here: the end message must still get out
                                // although the window is closing, and the test sees that at the
                                // broker.
                                f.window->close();
                            }}));

// In the hour that comes twice in autumn, a sample of the second pass says so: a time-series
// database would otherwise write it over the first.
TEST_F(PublishingTest, ASampleInTheRepeatedAutumnHourCarriesTheWinterOffset)
{
    // Has to come before the clock is set below, because the conversion to local time uses this
    // zone.
    const TimeZoneOverride berlin("Europe/Berlin");
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    TestSubscriber subscriber(broker.port(), kPrefix);
    ASSERT_TRUE(WaitUntil([&] { return subscriber.subscribed(); }));
    publishTo(settingsFor(broker.port()));
    ASSERT_TRUE(WaitUntil([&] { return linkIs(LinkState::Connected); }));
    // 01:30 UTC is half an hour after the change, so it is the second 02:30 of that night. The
    // first one was at 00:30 UTC, with offset +02:00.
    env.clock.set(QDateTime::fromString(QStringLiteral("2026-10-25T01:30:00Z"), Qt::ISODate).toLocalTime());
    measure(2);
    ASSERT_TRUE(subscriber.waitFor(kSampleTopic, 2));
    for (const Received& sample : subscriber.on(kSampleTopic))
        EXPECT_EQ(sample.json().value("time").toString(), QStringLiteral("2026-10-25T02:30:00+01:00"));
}

// The instrument's clock an hour ahead of the PC's: every message carries the PC's time, the
// instrument's own time of day goes beside it in the sample.
TEST_F(PublishingTest, EveryMessageHasThePcsTimeWhenTheInstrumentsClockIsAnHourOff)
{
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    TestSubscriber subscriber(broker.port(), kPrefix);
    ASSERT_TRUE(WaitUntil([&] { return subscriber.subscribed(); }));
    // The simulator's clock is started at 11:15 of the same day, exactly one hour later than this.
    const QDateTime pc(QDate(2026, 10, 25), QTime(10, 15, 0));
    env.clock.set(pc);
    SimulatorOnPort instrument(
        env.state, {QStringLiteral("--time-scale"), QStringLiteral("0.1"), QStringLiteral("--profile"),
                    QStringLiteral("constant:0.2"), QStringLiteral("--clock"), QStringLiteral("2026/10/25 11:15:00")});
    ASSERT_TRUE(instrument.ready()) << instrument.failure().toStdString();
    // The simulator's constant 0.2 lies above all three limits, so the measurement is sure to
    // cause an alarm message, which is waited for below.
    env.state.TWA_Alarm = 0.05;
    env.state.STEL_Alarm = 0.08;
    env.state.C_Alarm = 0.15;
    // Goes with the simulator's time scale of 0.1, as in the test of the lost link. Change the two
    // together.
    window->measurement().setTimeBaseForTesting(100);
    publishTo(settingsFor(broker.port()));
    ASSERT_TRUE(WaitUntil([&] { return linkIs(LinkState::Connected); }));
    env.state.MeasureNumber = 3;
    window->measurement().start();
    ASSERT_TRUE(WaitUntil([&] { return window->measurement().state() == LiveMeasurement::State::Idle; }, 30000));
    // Start, end, samples and alarm are all waited for first, so that the loop below sees each
    // kind of message.
    ASSERT_TRUE(subscriber.waitFor(kMeasurementTopic, 2));
    ASSERT_TRUE(subscriber.waitFor(kSampleTopic, 3));
    ASSERT_TRUE(subscriber.waitFor("tarvelo/bench-COM1/alarm"));
    const QString pcTime = IsoTime(pc);
    for (const Received& message : subscriber.all()) {
        // The status is a bare word without a time and cannot be read as JSON.
        if (message.topic == kStatusTopic) continue;
        SCOPED_TRACE(message.payload.constData());
        EXPECT_EQ(message.json().value("time").toString(), pcTime);
    }
    // Only the hour is compared, because the instrument's clock runs on from 11:15 during the
    // measurement.
    for (const Received& sample : subscriber.on(kSampleTopic))
        EXPECT_TRUE(sample.json().value("instrument_time").toString().startsWith(QStringLiteral("11:")));
}

// An unplugged adapter in run mode: the broker knows while "RS232C ERROR." still waits for its OK.
TEST_F(PublishingTest, ALostLinkIsOnTheBrokerWhileTheMessageBoxStands)
{
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    TestSubscriber subscriber(broker.port(), kPrefix);
    ASSERT_TRUE(WaitUntil([&] { return subscriber.subscribed(); }));
    SimulatorOnPort instrument(env.state, {QStringLiteral("--time-scale"), QStringLiteral("0.1"),
                                           QStringLiteral("--unplug-after"), QStringLiteral("3")});
    ASSERT_TRUE(instrument.ready()) << instrument.failure().toStdString();
    window->measurement().setTimeBaseForTesting(100);
    publishTo(settingsFor(broker.port()));
    ASSERT_TRUE(WaitUntil([&] { return linkIs(LinkState::Connected); }));
    // The check for an empty list is needed, as last() must not be called on one. Before the first
    // status this gives an empty string, which equals none of the words.
    const auto lastStatus = [&] {
        const QStringList statuses = Payloads(subscriber.on(kStatusTopic));
        return statuses.isEmpty() ? QString() : statuses.last();
    };
    bool seenWhileShown = false;
    // Set up before the measurement starts, because the callback runs while the box is open. It
    // stores its result in a flag that is checked once the measurement is over.
    env.messages.whileNextShown([&](const MessageRequest&) {
        seenWhileShown = subscriber.waitWithoutEvents(
            [](const QList<Received>& all) {
                // The newest message of all must be "link_lost". An end message that went out
                // while the box is still open would make this fail.
                return !all.isEmpty() && all.last().topic == kStatusTopic && all.last().payload == "link_lost";
            },
            2000);
    });
    // More samples than the simulator delivers before it unplugs, so the measurement can end only
    // through the lost link.
    env.state.MeasureNumber = 50;
    window->measurement().start();
    ASSERT_TRUE(WaitUntil([&] { return window->measurement().state() == LiveMeasurement::State::Idle; }, 30000));
    const QStringList shown = env.messages.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].section(u'\n', 0, 0), QStringLiteral("RS232C ERROR.")) << "the cause follows on the second line";
    EXPECT_TRUE(seenWhileShown) << Payloads(subscriber.on(kStatusTopic)).join(' ').toStdString();
    // The end message is checked after the box has been answered. The status then moves on from
    // "link_lost" to "idle".
    ASSERT_TRUE(subscriber.waitFor(kMeasurementTopic, 2));
    EXPECT_EQ(subscriber.on(kMeasurementTopic)[1].json().value("reason").toString(), QStringLiteral("link_lost"));
    ASSERT_TRUE(WaitUntil([&] { return lastStatus() == QStringLiteral("idle"); }));
}

// Home Assistant finds the station's sensors on the broker while discovery is on, and loses them once
// it is turned off.
TEST_F(PublishingTest, DiscoveryConfigsAreRetainedWhileOnAndEmptiedWhenTurnedOff)
{
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    NetworkSettings settings = settingsFor(broker.port());
    settings.homeAssistant = true;
    publishTo(settings);
    ASSERT_TRUE(WaitUntil([&] { return linkIs(LinkState::Connected); }));
    {
        // Subscribes only after the link is up, as Home Assistant may when it starts later. The
        // block ends this subscriber before discovery is turned off.
        TestSubscriber homeAssistant(broker.port(), QStringLiteral("homeassistant"), QStringLiteral("ha-1"));
        ASSERT_TRUE(WaitUntil([&] { return homeAssistant.all().size() == 7; })) << homeAssistant.all().size();
        for (const Received& config : homeAssistant.all()) {
            EXPECT_TRUE(config.topic.endsWith("/config")) << config.topic.constData();
            EXPECT_EQ(config.json().value("state_topic").toString(), QString::fromUtf8(kSampleTopic));
        }
    }
    settings.homeAssistant = false;
    // A fresh subscriber that stays connected over the change. The seven configs must be in before
    // the settings change, so that everything after them is a removal.
    TestSubscriber watching(broker.port(), QStringLiteral("homeassistant"), QStringLiteral("ha-2"));
    ASSERT_TRUE(WaitUntil([&] { return watching.all().size() == 7; }));
    publishTo(settings);
    // Seven configs and seven removals make 14. In MQTT an empty retained message deletes what the
    // broker kept on that topic, so mid(7) must hold empty payloads only.
    ASSERT_TRUE(WaitUntil([&] { return watching.all().size() == 14; })) << watching.all().size();
    for (const Received& removal : watching.all().mid(7)) EXPECT_TRUE(removal.payload.isEmpty());
}

TEST_F(PublishingTest, ARefusedLoginIsToldOnceWhileTheMeasurementGoesOn)
{
    // Declared before the broker, so the folder is removed only after the broker is gone.
    QTemporaryDir folder;
    const QStringList loginOnly = OneLoginOnly(folder.path(), QStringLiteral("hall3"), QStringLiteral("right"));
    ASSERT_FALSE(loginOnly.isEmpty());
    BrokerProcess broker(loginOnly);
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    NetworkSettings settings = settingsFor(broker.port());
    settings.userName = QStringLiteral("hall3");
    publishTo(settings, QStringLiteral("wrong"));
    // The refusal is reported some time after publishTo(), which has already returned with the
    // publisher running.
    ASSERT_TRUE(WaitUntil([&] { return env.messages.pending() > 0; }));
    // Three more attempts, each refused again, while a measurement runs.
    const int refusedBefore = broker.logCount("not authorised");
    env.state.MeasureNumber = 1000;
    window->measurement().start();
    // Counted from the value before the measurement, since the first refusal is already in the
    // log. If that was 1, the wait ends at 4.
    ASSERT_TRUE(WaitUntil([&] { return broker.logCount("not authorised") >= refusedBefore + 3; }))
        << broker.logCount("not authorised");
    EXPECT_EQ(window->measurement().state(), LiveMeasurement::State::Measuring);
    window->measurement().stop();
    ASSERT_TRUE(WaitUntil([&] { return window->measurement().state() == LiveMeasurement::State::Idle; }));
    // Shows that samples kept being recorded during the refused attempts, and not just that the
    // state stayed the same.
    EXPECT_GT(env.state.Table.DataCount, 10);
    const QStringList texts = env.messages.takeTexts();
    // At least four refusals by now, but only one message for the user.
    ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("The broker refused the login.")));
    EXPECT_EQ(window->publisher().snapshot()->problem, LinkProblem::LoginRefused);

    // A new password and a reload must be enough to connect, without a new window.
    publishTo(settings, QStringLiteral("right"));
    EXPECT_TRUE(WaitUntil([&] { return linkIs(LinkState::Connected); }));
}

TEST_F(PublishingTest, TlsWithTheRightCaConnectsAndAWrongCaIsToldOnce)
{
    TlsFiles tls;
    ASSERT_TRUE(tls.made);
    BrokerProcess broker(tls.brokerConfig());
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    NetworkSettings settings = settingsFor(broker.port());
    settings.tls = true;
    // A readable certificate, but not of the authority that signed the broker's, so the handshake
    // itself has to fail.
    settings.caFile = tls.path("other.crt");
    publishTo(settings);
    ASSERT_TRUE(WaitUntil([&] { return env.messages.pending() > 0; }));
    // Two more handshakes, each failing again, while a measurement runs.
    const int failedBefore = broker.logCount("OpenSSL Error");
    env.state.MeasureNumber = 1000;
    window->measurement().start();
    // The broker logs each failed handshake, and the count again starts from the value before the
    // measurement. The link has to go on trying after the user was told.
    ASSERT_TRUE(WaitUntil([&] { return broker.logCount("OpenSSL Error") >= failedBefore + 2; }))
        << broker.logCount("OpenSSL Error");
    window->measurement().stop();
    ASSERT_TRUE(WaitUntil([&] { return window->measurement().state() == LiveMeasurement::State::Idle; }));
    EXPECT_EQ(window->publisher().snapshot()->problem, LinkProblem::CertificateRejected);
    const QStringList texts = env.messages.takeTexts();
    ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("The broker's certificate was not accepted.")));

    // The broker speaks TLS only, so the subscriber needs the right CA as well.
    BrokerAddress secure;
    secure.tls = true;
    secure.caFile = tls.path("ca.crt");
    TestSubscriber subscriber(broker.port(), kPrefix, QStringLiteral("tls-subscriber"), secure);
    settings.caFile = tls.path("ca.crt");
    publishTo(settings);
    ASSERT_TRUE(WaitUntil([&] { return linkIs(LinkState::Connected); }));
    // The stopped measurement left its data in the table. It is marked as saved before the next
    // measurement starts.
    env.state.DataSaved = 1;
    measure(3);
    EXPECT_TRUE(subscriber.waitFor(kSampleTopic, 3));
}

TEST_F(PublishingTest, APasswordFileOthersCanReadIsNotUsed)
{
    // Never started, as only its port number is needed for the settings. The password file has to
    // stop the publisher before any connection.
    BrokerProcess broker;
    ASSERT_TRUE(WriteNetworkSettings(NetworkSettingsPath(env.dir.path()), settingsFor(broker.port())));
    const QString path = PasswordFilePath(env.dir.path());
    // Written by hand and then set to 0644, which lets group and others read it. publishTo() is of
    // no use here: it writes the password file itself and expects publishing to start.
    WriteAll(path, "secret");
    ::chmod(QFile::encodeName(path).constData(), 0644);
    window->publisher().reload();
    // Taken without waiting, so reload() has to report the file before it returns.
    const QStringList texts = env.messages.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    // The message must name the file and the command that puts it right, so that the user can act
    // on it.
    EXPECT_TRUE(texts[0].contains(path)) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("chmod 600")));
    EXPECT_FALSE(window->publisher().publishing());
}

// The application as its own process, killed without a chance to say goodbye.
TEST(PublishingProcessTest, TheRetainedStatusSaysIdleAndTheLastWillOfflineAfterAKill)
{
    // No window fixture here: killing the application must not take the test down with it, so the
    // settings are written to a folder that the new process is pointed to.
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    QTemporaryDir appDir;
    NetworkSettings settings;
    settings.publish = true;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = broker.port();
    settings.station = kStation;
    ASSERT_TRUE(WriteNetworkSettings(NetworkSettingsPath(appDir.path()), settings));
    WriteAll(appDir.filePath(QStringLiteral("Language.dat")), "Language = 1\r\n");
    // Qt takes a runtime folder only when no one else may enter it (0700, as a temporary folder is
    // made); any other mode falls back to the shared one, where another copy's lock stops this one.
    QTemporaryDir runtimeDir;
    // Declared after both folders and so destroyed before them. If the test ends early, the
    // process is killed while its folders still exist.
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVELO_APP_DIR"), appDir.path());
    // A lock of its own, so it starts beside any other copy.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    // Lets the window open without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(environment);
    // The build folder comes from the environment of the test run. If it is not set, the path is
    // wrong and waitForStarted() fails.
    app.start(qEnvironmentVariable("TARVELO_BUILD_DIR") + QStringLiteral("/tarvelo"), {});
    ASSERT_TRUE(app.waitForStarted());

    TestSubscriber watching(broker.port(), kPrefix, QStringLiteral("watching"));
    // The subscriber may come before or after the first "idle". As the status is retained, it gets
    // it either way.
    ASSERT_TRUE(WaitUntil([&] { return Payloads(watching.on(kStatusTopic)).contains(QStringLiteral("idle")); }));
    {
        // Joins when "idle" has already been sent, so its first status can only be the one the
        // broker retained.
        TestSubscriber later(broker.port(), kPrefix, QStringLiteral("later-1"));
        ASSERT_TRUE(later.waitFor(kStatusTopic));
        EXPECT_EQ(later.on(kStatusTopic).first().payload, "idle");
    }
    // On Unix this is SIGKILL, so the process cannot send an MQTT disconnect. The broker then
    // publishes the last will it was given at connect.
    app.kill();
    app.waitForFinished();
    ASSERT_TRUE(WaitUntil([&] { return Payloads(watching.on(kStatusTopic)).endsWith(QStringLiteral("offline")); }));
    // A new subscriber must get "offline" first: the will is retained too and has replaced "idle".
    // Otherwise a dashboard started later would take the dead station for a running one.
    TestSubscriber afterwards(broker.port(), kPrefix, QStringLiteral("later-2"));
    ASSERT_TRUE(afterwards.waitFor(kStatusTopic));
    EXPECT_EQ(afterwards.on(kStatusTopic).first().payload, "offline");
}

}  // namespace
}  // namespace tarvelo::test
