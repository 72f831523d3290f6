/*
 * Edits the network settings and the password, which live in two files found through AppPath. The
 * constructor builds and captions the controls, fills them from the files and only then connects
 * the check boxes, after which updateEnabled() follows the publish and TLS boxes. On closing after
 * OK, canClose() has entries() turn the controls into a NetworkSettings and writes the files only
 * if that gives a result. The Field numbers tie rows, arrays and object names together.
 */
#include "dialogs/FrmNetworkSetting.h"

#include "common/ApplicationState.h"
#include "dialogs/DialogLayout.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "net/NetworkMessages.h"
#include "net/PasswordFile.h"
#include "net/Topics.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>

namespace tarvelo {
namespace {

// Counts from 1 because each value is both the index into m_label and m_text and the number in the
// object names, Host being Label1 and Text1. Element 0 of both arrays stays null.
enum Field { Host = 1, Port, CaFile, UserName, Password, Station, Prefix };

// Label and entry ids in the order of the dialog's rows.
constexpr std::pair<int, int> kRows[] = {{Host, kStrNetworkHost},         {Port, kStrNetworkPort},
                                         {CaFile, kStrNetworkCaFile},     {UserName, kStrNetworkUserName},
                                         {Password, kStrNetworkPassword}, {Station, kStrNetworkStation},
                                         {Prefix, kStrNetworkTopicPrefix}};

}  // namespace

FrmNetworkSetting::FrmNetworkSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow)
    : TarveloDialog(state, platform, mainWindow)
{
    setObjectName(QStringLiteral("FrmNetworkSetting"));
    buildLayout();
    applyCaptions();
    fill(ReadNetworkSettings(NetworkSettingsPath(m_state.AppPath)));
    connect(m_publish, &QCheckBox::toggled, this, &FrmNetworkSetting::updateEnabled);
    connect(m_tls, &QCheckBox::toggled, this, &FrmNetworkSetting::updateEnabled);
    connect(m_caButton, &QPushButton::clicked, this, &FrmNetworkSetting::chooseCaFile);
    // The boxes were filled before their signals were connected, and setting a box to the state it
    // already has emits nothing, so the first enabling has to be asked for here.
    updateEnabled();
}

void FrmNetworkSetting::buildLayout()
{
    m_publish = new QCheckBox(this);
    m_publish->setObjectName(QStringLiteral("Check1"));
    m_tls = new QCheckBox(this);
    m_tls->setObjectName(QStringLiteral("Check2"));
    m_homeAssistant = new QCheckBox(this);
    m_homeAssistant->setObjectName(QStringLiteral("Check3"));
    m_unattended = new QCheckBox(this);
    m_unattended->setObjectName(QStringLiteral("Check4"));
    auto* grid = new QGridLayout;
    grid->addWidget(m_publish, 0, 0, 1, 3);
    int row = 1;
    for (const auto& [field, id] : kRows) {
        m_label[field] = new QLabel(this);
        m_label[field]->setObjectName(QStringLiteral("Label%1").arg(field));
        m_text[field] = new QLineEdit(this);
        m_text[field]->setObjectName(QStringLiteral("Text%1").arg(field));
        m_label[field]->setBuddy(m_text[field]);
        // The TLS box takes a row of its own ahead of the CA file: Host lands on row 1, Port on 2,
        // the TLS box on 3 and the CA file on 4.
        if (field == CaFile) grid->addWidget(m_tls, row++, 1, 1, 2);
        grid->addWidget(m_label[field], row, 0);
        grid->addWidget(m_text[field], row, 1, 1, field == CaFile ? 1 : 2);
        ++row;
    }
    grid->addWidget(m_homeAssistant, row++, 1, 1, 2);
    // Not only for a station that publishes: one that measures alone needs it as much.
    grid->addWidget(m_unattended, row++, 0, 1, 3);
    m_caButton = NewDialogButton(this, QStringLiteral("Command3"));
    m_caButton->setMinimumWidth(0);
    // Row 4 is where the loop put the CA file entry, which spans one column instead of two to
    // leave this cell free. A new row ahead of it in kRows would move the entry but not the
    // button.
    grid->addWidget(m_caButton, 4, 2);
    // The validator still lets an unfinished entry stand, such as an empty field, or 70000 with
    // its five digits, so entries() has to check the range again.
    m_text[Port]->setValidator(new QIntValidator(1, 65535, m_text[Port]));
    m_text[Password]->setEchoMode(QLineEdit::Password);
    // Placeholder text is not part of text(): a field left empty is stored as an empty station,
    // not as this name.
    m_text[Station]->setPlaceholderText(DefaultStationName(QSysInfo::machineHostName(), m_state.RsPort));
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36);

    m_ok = NewDialogButton(this, QStringLiteral("Command1"), ButtonRole::Ok);
    m_cancel = NewDialogButton(this, QStringLiteral("Command2"));
    ConnectOkCancel(this, m_ok, m_cancel, m_accepted);
    LayOutFormAndButtons(this, grid, {m_ok, m_cancel});
}

void FrmNetworkSetting::applyCaptions()
{
    setWindowTitle(ResString(m_state, kStrNetworkSettingTitle));
    m_publish->setText(ResString(m_state, kStrNetworkPublish));
    m_tls->setText(ResString(m_state, kStrNetworkTls));
    m_homeAssistant->setText(ResString(m_state, kStrNetworkHomeAssistant));
    m_unattended->setText(ResString(m_state, kStrNetworkUnattended));
    for (const auto& [field, id] : kRows) m_label[field]->setText(ResString(m_state, id));
    m_caButton->setText(ResString(m_state, kStrOptionBrowse));
    m_ok->setText(ResString(m_state, kStrOk));
    m_cancel->setText(ResString(m_state, kStrCancel));
    ApplyLanguageFonts(m_state, this);
}

void FrmNetworkSetting::fill(const NetworkSettings& settings)
{
    m_publish->setChecked(settings.publish);
    m_tls->setChecked(settings.tls);
    m_homeAssistant->setChecked(settings.homeAssistant);
    m_unattended->setChecked(settings.unattended);
    m_text[Host]->setText(settings.host);
    m_text[Port]->setText(QString::number(settings.port));
    m_text[CaFile]->setText(settings.caFile);
    m_text[UserName]->setText(settings.userName);
    const PasswordRead password = ReadPasswordFile(PasswordFilePath(m_state.AppPath));
    if (password.status == PasswordRead::Status::Ok) m_text[Password]->setText(password.password);
    m_text[Station]->setText(settings.station);
    m_text[Prefix]->setText(settings.topicPrefix);
}

void FrmNetworkSetting::updateEnabled()
{
    const bool on = m_publish->isChecked();
    for (const auto& [field, id] : kRows) {
        // With publishing on and TLS off, only the CA file row is grey; with publishing off every
        // row is, whatever the TLS box says.
        const bool enabled = on && (field != CaFile || m_tls->isChecked());
        m_text[field]->setEnabled(enabled);
        m_label[field]->setEnabled(enabled);
    }
    m_tls->setEnabled(on);
    m_homeAssistant->setEnabled(on);
    m_caButton->setEnabled(on && m_tls->isChecked());
}

void FrmNetworkSetting::chooseCaFile()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    // Starts in the folder of the file already entered: /etc/ssl/ca.pem gives /etc/ssl. Without a
    // choice the entry keeps its text.
    request.initialFolder = QFileInfo(m_text[CaFile]->text()).absolutePath();
    request.filter = ResString(m_state, kStrCaFileFilter) + QLatin1String("|*.crt;*.pem|");
    request.title = ResString(m_state, kStrNetworkCaFile);
    if (const std::optional<QString> path = ChooseFile(m_platform.fileDialogs, request)) m_text[CaFile]->setText(*path);
}

std::optional<NetworkSettings> FrmNetworkSetting::entries()
{
    NetworkSettings settings;
    settings.publish = m_publish->isChecked();
    settings.tls = m_tls->isChecked();
    settings.homeAssistant = m_homeAssistant->isChecked();
    settings.unattended = m_unattended->isChecked();
    settings.host = m_text[Host]->text().trimmed();
    settings.caFile = m_text[CaFile]->text().trimmed();
    settings.userName = m_text[UserName]->text();
    settings.station = m_text[Station]->text().trimmed();
    settings.topicPrefix = m_text[Prefix]->text().trimmed();
    bool ok = false;
    const uint port = m_text[Port]->text().toUInt(&ok);
    // The focus goes to the field to correct once the message has been shown. The nullopt becomes
    // the empty result of entries(), which makes canClose() keep the dialog open.
    const auto refuse = [this](QLineEdit* field, NetworkMessage message) {
        ShowNetworkMessage(m_state, m_platform, message, {});
        field->setFocus();
        return std::nullopt;
    };
    // Turned off, whatever was typed is kept as it stands for the next time.
    if (!settings.publish) {
        // Nothing is refused on this path. A port that is blank or 0 skips the assignment and
        // leaves the default in settings; a bad prefix or an empty host takes its default too, and
        // a bad station becomes empty.
        if (ok && port >= 1 && port <= 65535) settings.port = static_cast<quint16>(port);
        if (!IsValidStationName(settings.station)) settings.station.clear();
        if (!IsValidTopicPrefix(settings.topicPrefix)) settings.topicPrefix = NetworkSettings().topicPrefix;
        if (settings.host.isEmpty()) settings.host = NetworkSettings().host;
        return settings;
    }
    if (settings.host.isEmpty()) return refuse(m_text[Host], NetworkMessage::HostEmpty);
    if (!ok || port < 1 || port > 65535) {
        ShowMessage(m_platform.messages, ResString(m_state, kStrOverRange) + QLatin1String("(1-65535)"), MsgButtons::Ok,
                    MsgIcon::Critical, MessageBoxTitle(m_state));
        m_text[Port]->setFocus();
        return std::nullopt;
    }
    settings.port = static_cast<quint16>(port);
    // Length is tested before the form of the names, so that names which are too long get their
    // own message. The focus goes to the station if it exceeds its own limit, otherwise to the
    // prefix.
    if (TopicNamesTooLong(settings.station, settings.topicPrefix))
        return refuse(m_text[settings.station.size() > kMaxStationNameChars ? Station : Prefix],
                      NetworkMessage::TopicNamesTooLong);
    if ((!settings.station.isEmpty() && !IsValidStationName(settings.station)) ||
        !IsValidTopicPrefix(settings.topicPrefix))
        return refuse(m_text[Station], NetworkMessage::InvalidTopicNames);
    // The file matters only with TLS on; an empty path or a missing file counts as unreadable
    // here.
    if (settings.tls && !QFileInfo(settings.caFile).isReadable())
        return refuse(m_text[CaFile], NetworkMessage::CaFileUnreadable);
    return settings;
}

bool FrmNetworkSetting::canClose()
{
    if (!m_accepted) return true;
    // Withdrawn until everything is written. If it stayed set after a refused OK, the close box
    // would later pass through here as another OK and save.
    m_accepted = false;
    const std::optional<NetworkSettings> settings = entries();
    if (!settings) return false;
    // The test stops at the first failure, so the password file is not touched when the settings
    // could not be written.
    if (!WriteNetworkSettings(NetworkSettingsPath(m_state.AppPath), *settings) ||
        !WritePasswordFile(PasswordFilePath(m_state.AppPath), m_text[Password]->text())) {
        ShowNetworkMessage(m_state, m_platform, NetworkMessage::SettingsNotSaved, {});
        return false;
    }
    m_accepted = true;
    // Comes after both writes, so a receiver that reads the files finds the new contents.
    emit saved();
    return true;
}

}  // namespace tarvelo

#include "moc_FrmNetworkSetting.cpp"
