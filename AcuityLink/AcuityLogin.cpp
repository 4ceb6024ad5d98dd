/*
 * Builds the login panel and moves its values between the controls, this object's fields and the
 * connection settings shared through AcuityDataService. Typing runs a setter that stores the
 * value; a setter called from code also updates the control, with signals blocked so that the
 * change doesn't come back. The client reads the shared settings, not these fields, so Test
 * Connection and Log In publish a connectionInfo() record before they call it. A successful Log
 * In, a Log Out and the automatic login mark the shared settings as settled; a release without
 * that mark puts the earlier ones back.
 */
#include "AcuityLink/AcuityLogin.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityOnlineService.h"
#include "AcuityLink/AcuityServiceAlerts.h"
#include "Toolbelt/TGFoundationExtensions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidget>

namespace {

void showText(QLineEdit *field, const QString &text)
{
    // Equal text is left alone: when the setter was run by typing, setText would move the cursor
    // to the end in the middle of a word. After a release the control pointers are null, and then
    // only the stored value changes.
    if (field && field->text() != text) {
        const QSignalBlocker blocker(field);
        field->setText(text);
    }
}

bool allFilled(const QString &a, const QString &b, const QString &c)
{
    return !Toolbelt::isNullOrEmptyString(a) && !Toolbelt::isNullOrEmptyString(b) && !Toolbelt::isNullOrEmptyString(c);
}

} // namespace

AcuityLogin::AcuityLogin(AcuityOnlineService *client)
    : m_client(client ? client : &AcuityOnlineService::sharedInstance())
    , m_sharedInfoBeforeOpening(AcuityDataService::sharedInstance().connectionInfo())
{
    // The controls must exist before the stored settings are read, because the setters show each
    // value as they store it. The earlier shared settings were already copied in the initializer
    // list; updateConnectionInfo() replaces them.
    buildView();
    updateConnectionInfo();
}

AcuityLogin::~AcuityLogin()
{
    releaseTopLevelNibObjects();
}

void AcuityLogin::releaseTopLevelNibObjects()
{
    if (!m_sharedInfoSettled) {
        // Left without Log In, Log Out or the automatic login: nothing was decided, so the
        // plug-in keeps the login state it had.
        m_sharedInfoSettled = true;
        // The shared record goes back first, because setProxySettingsForService reads the proxy
        // from it.
        AcuityDataService::sharedInstance().setConnectionInfo(m_sharedInfoBeforeOpening);
        m_client->setProxySettingsForService(m_client->service());
    }
    // Runs while the controls still exist, since the password texts are held both in the fields
    // and in the line edits.
    wipeSecrets();
    delete m_view;
    // The controls are children of the view and were deleted with it. Null pointers let the
    // setters go on working without a panel, and make a second release, such as the destructor's,
    // harmless.
    m_serverAddressField = m_usernameField = m_passwordField = nullptr;
    m_proxyServerField = m_proxyPortField = m_proxyUsernameField = m_proxyPasswordField = nullptr;
    m_rememberBox = nullptr;
    m_statusLabel = nullptr;
    m_testConnectionButton = m_logOutButton = m_logInButton = nullptr;
}

void AcuityLogin::wipeSecrets()
{
    // Clearing a line edit that still holds text also runs its setter through textChanged, which
    // stores the empty text again.
    m_password.clear();
    m_proxyPassword.clear();
    if (m_passwordField)
        m_passwordField->clear();
    if (m_proxyPasswordField)
        m_proxyPasswordField->clear();
}

void AcuityLogin::buildView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("AcuityLogin"));
    auto *layout = new QVBoxLayout(m_view);

    // The form has no widget of its own yet; its controls become children of the view when
    // addLayout attaches it below. That parentage is what lets one delete of the view remove them
    // all.
    auto *account = new QFormLayout;
    m_serverAddressField = new QLineEdit;
    m_serverAddressField->setPlaceholderText(QStringLiteral("https://"));
    m_usernameField = new QLineEdit;
    m_passwordField = new QLineEdit;
    m_passwordField->setEchoMode(QLineEdit::Password);
    account->addRow(QStringLiteral("Server Address:"), m_serverAddressField);
    account->addRow(QStringLiteral("Username:"), m_usernameField);
    account->addRow(QStringLiteral("Password:"), m_passwordField);
    layout->addLayout(account);

    m_rememberBox = new QCheckBox(QStringLiteral("Remember my username and password"));
    layout->addWidget(m_rememberBox);

    auto *proxyBox = new QGroupBox(QStringLiteral("Proxy"));
    auto *proxy = new QFormLayout(proxyBox);
    m_proxyServerField = new QLineEdit;
    m_proxyPortField = new QLineEdit;
    m_proxyPortField->setValidator(new QIntValidator(0, 65535, m_proxyPortField));
    m_proxyUsernameField = new QLineEdit;
    m_proxyPasswordField = new QLineEdit;
    m_proxyPasswordField->setEchoMode(QLineEdit::Password);
    proxy->addRow(QStringLiteral("Proxy Server:"), m_proxyServerField);
    proxy->addRow(QStringLiteral("Port:"), m_proxyPortField);
    proxy->addRow(QStringLiteral("Proxy Username:"), m_proxyUsernameField);
    proxy->addRow(QStringLiteral("Proxy Password:"), m_proxyPasswordField);
    layout->addWidget(proxyBox);

    auto *test = new QHBoxLayout;
    m_testConnectionButton = new QPushButton(QStringLiteral("Test Connection"));
    // Buttons in a dialog are auto-default unless told otherwise, and Return would then press
    // whichever has the focus. With this off here and on Log Out, Return stays with Log In.
    m_testConnectionButton->setAutoDefault(false);
    m_statusLabel = new QLabel;
    test->addWidget(m_testConnectionButton);
    test->addWidget(m_statusLabel, 1);
    layout->addLayout(test);

    auto *buttons = new QHBoxLayout;
    m_logOutButton = new QPushButton(QStringLiteral("Log Out"));
    m_logOutButton->setAutoDefault(false);
    m_logInButton = new QPushButton(QStringLiteral("Log In"));
    m_logInButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_logOutButton);
    buttons->addWidget(m_logInButton);
    layout->addLayout(buttons);

    // Each control writes its field as it changes; the setters write the controls back.
    connect(m_serverAddressField, &QLineEdit::textChanged, this, &AcuityLogin::setServerAddress);
    connect(m_usernameField, &QLineEdit::textChanged, this, &AcuityLogin::setUsername);
    connect(m_passwordField, &QLineEdit::textChanged, this, &AcuityLogin::setPassword);
    connect(m_rememberBox, &QCheckBox::toggled, this, &AcuityLogin::setRememberUserCredentials);
    connect(m_proxyServerField, &QLineEdit::textChanged, this, &AcuityLogin::setProxyServer);
    connect(m_proxyPortField, &QLineEdit::textChanged, this, &AcuityLogin::setProxyPortFromText);
    connect(m_proxyUsernameField, &QLineEdit::textChanged, this, &AcuityLogin::setProxyUsername);
    connect(m_proxyPasswordField, &QLineEdit::textChanged, this, &AcuityLogin::setProxyPassword);
    connect(m_testConnectionButton, &QPushButton::clicked, this, &AcuityLogin::testConnection);
    // The tag is bound here because clicked passes only a checked state. Naming this object as the
    // context ends the connection when the controller is destroyed.
    connect(m_logInButton, &QPushButton::clicked, this, [this] { login(LogInTag); });
    connect(m_logOutButton, &QPushButton::clicked, this, [this] { login(LogOutTag); });

    m_view->adjustSize();
}

// ---- Fields -------------------------------------------------------------------------------------

void AcuityLogin::setServerAddress(const QString &serverAddress)
{
    m_serverAddress = serverAddress;
    showText(m_serverAddressField, serverAddress);
}

void AcuityLogin::setUsername(const QString &username)
{
    m_username = username;
    showText(m_usernameField, username);
}

void AcuityLogin::setPassword(const QString &password)
{
    m_password = password;
    showText(m_passwordField, password);
}

void AcuityLogin::setRememberUserCredentials(bool remember)
{
    m_rememberUserCredentials = remember;
    if (m_rememberBox && m_rememberBox->isChecked() != remember) {
        // Without the blocker, toggled would call this setter a second time.
        const QSignalBlocker blocker(m_rememberBox);
        m_rememberBox->setChecked(remember);
    }
}

void AcuityLogin::setProxyServer(const QString &proxyServer)
{
    m_proxyServer = proxyServer;
    showText(m_proxyServerField, proxyServer);
}

void AcuityLogin::setProxyPort(quint16 proxyPort)
{
    // Numbers are compared rather than texts, so typing "080" gives port 80 and leaves the typed
    // text as it is, where a text comparison would rewrite it to "80".
    m_proxyPort = proxyPort;
    // A port of 0 shows as an empty field, which is also how the field clears it.
    if (m_proxyPortField && m_proxyPortField->text().trimmed().toUInt() != proxyPort)
        showText(m_proxyPortField, proxyPort ? QString::number(proxyPort) : QString());
}

void AcuityLogin::setProxyPortFromText(const QString &text)
{
    // Text that isn't a number converts to 0, the same value an empty field gives: "8080" stores
    // 8080, while "" goes through setNilValueForKey and stores 0.
    const QString port = text.trimmed();
    if (port.isEmpty())
        setNilValueForKey(ProxyPortKey);
    else
        setProxyPort(static_cast<quint16>(port.toUInt()));
}

void AcuityLogin::setProxyUsername(const QString &proxyUsername)
{
    m_proxyUsername = proxyUsername;
    showText(m_proxyUsernameField, proxyUsername);
}

void AcuityLogin::setProxyPassword(const QString &proxyPassword)
{
    m_proxyPassword = proxyPassword;
    showText(m_proxyPasswordField, proxyPassword);
}

void AcuityLogin::setTestConnectionStatus(const QString &status)
{
    m_testConnectionStatus = status;
    if (m_statusLabel)
        m_statusLabel->setText(status);
}

void AcuityLogin::setNilValueForKey(const QString &key)
{
    // Each key leads to the ordinary setter, so the control is cleared along with the field. A key
    // that matches none of these is ignored.
    if (key == ServerAddressKey)
        setServerAddress(QString());
    else if (key == UsernameKey)
        setUsername(QString());
    else if (key == PasswordKey)
        setPassword(QString());
    else if (key == RememberUserCredentialsKey)
        setRememberUserCredentials(false);
    else if (key == ProxyServerKey)
        setProxyServer(QString());
    else if (key == ProxyPortKey)
        setProxyPort(0);
    else if (key == ProxyUsernameKey)
        setProxyUsername(QString());
    else if (key == ProxyPasswordKey)
        setProxyPassword(QString());
    else if (key == TestConnectionStatusKey)
        setTestConnectionStatus(QString());
}

void AcuityLogin::endEditing()
{
    // Without a view there is nothing to read, and the fields keep their last values.
    if (!m_view)
        return;
    setServerAddress(m_serverAddressField->text());
    setUsername(m_usernameField->text());
    setPassword(m_passwordField->text());
    setRememberUserCredentials(m_rememberBox->isChecked());
    setProxyServer(m_proxyServerField->text());
    setProxyPortFromText(m_proxyPortField->text());
    setProxyUsername(m_proxyUsernameField->text());
    setProxyPassword(m_proxyPasswordField->text());
}

// ---- Settings -----------------------------------------------------------------------------------

void AcuityLogin::updateConnectionInfo()
{
    // The returned record is the one the client has just made the shared one. Its passwords are
    // enciphered, so the fields take the deciphered texts.
    const AcuityConnectionInfo info = m_client->restoreConnectionSettings();
    setServerAddress(info.serverAddress());
    setUsername(info.username());
    setPassword(info.decryptedPassword());
    setProxyServer(info.proxyServerAddress());
    setProxyPort(info.proxyPort());
    setProxyUsername(info.proxyUsername());
    setProxyPassword(info.decryptedProxyPassword());
    // A complete stored login or proxy login means that credentials were remembered, so the box is
    // ticked and the next save keeps them. With only a server address stored, neither set is
    // complete and the box stays as it was.
    if (allFilled(m_serverAddress, m_username, m_password)
        || allFilled(m_proxyServer, m_proxyUsername, m_proxyPassword))
        setRememberUserCredentials(true);
}

AcuityConnectionInfo AcuityLogin::connectionInfo() const
{
    AcuityConnectionInfo info;
    // Ticked means false here: the record then isn't limited to its server address when it is
    // stored.
    info.setOnlySaveServerAddress(!m_rememberUserCredentials);
    info.setServerAddress(m_serverAddress);
    info.setUsername(m_username);
    // An empty field is no password rather than an enciphered empty one.
    if (!m_password.isEmpty())
        info.setAndEncryptPassword(m_password);
    info.setProxyServerAddress(m_proxyServer);
    info.setProxyUsername(m_proxyUsername);
    if (!m_proxyPassword.isEmpty())
        info.setAndEncryptProxyPassword(m_proxyPassword);
    info.setProxyPort(m_proxyPort);
    return info;
}

// ---- Actions ------------------------------------------------------------------------------------

void AcuityLogin::testConnection()
{
    endEditing();
    // The client tries the shared settings, so the typed ones are published first. They aren't
    // marked as settled: closing the panel after a test still brings back the earlier ones.
    AcuityDataService::sharedInstance().setConnectionInfo(connectionInfo());
    const AcuityConnectionTest result = m_client->tryServerConnection();
    AcuityServiceAlerts::showLoginAlert(result.outcome);
    setTestConnectionStatus(result.status);
}

void AcuityLogin::login(Tag tag)
{
    AcuityDataService &data = AcuityDataService::sharedInstance();
    switch (tag) {
    case LogInTag: {
        endEditing();
        // logIn() takes address, user and proxy from the shared record, so this has to come before
        // it.
        data.setConnectionInfo(connectionInfo());
        const AcuityLoginOutcome outcome = m_client->logIn();
        if (outcome != AcuityLoginOutcome::LoggedIn) {
            // The panel stays open for corrections.
            AcuityServiceAlerts::showLoginAlert(outcome);
            // With no shared settings the plug-in counts as logged out. The return skips the
            // settling, the saving and the closing below, so stored settings stay untouched.
            data.setConnectionInfo(std::nullopt);
            return;
        }
        break;
    }
    case LogOutTag:
        data.setConnectionInfo(std::nullopt);
        m_client->logOut();
        break;
    }
    // Set before the window closes, so that the release which follows doesn't put the earlier
    // settings back. Saving works from the shared record: after Log In it stores that record,
    // after Log Out it finds none and removes the stored entry.
    m_sharedInfoSettled = true;
    m_client->saveConnectionSettings();
    closeWindow();
}

bool AcuityLogin::loginQuietly()
{
    // Relies on the constructor having made the stored settings the shared ones. The outcome is
    // only returned, with no alert.
    const bool loggedIn = m_client->logIn() == AcuityLoginOutcome::LoggedIn;
    AcuityDataService::sharedInstance().setConnectionInfo(
        loggedIn ? std::optional<AcuityConnectionInfo>(connectionInfo()) : std::nullopt);
    // Nothing is saved here, so after a failure the stored settings are still there for the next
    // start.
    if (!loggedIn)
        m_client->logOut();
    m_sharedInfoSettled = true;
    return loggedIn;
}

void AcuityLogin::closeWindow()
{
    closeViewWindow();
}
