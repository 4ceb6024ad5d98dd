/*
 * Asks for account details, posts them to the configured https address as a form, and turns the
 * XML reply into a TGLoginResult. showOnlineLogin takes its values from runPanel and gives them to
 * a temporary object, while loginUsingSavedCredentials fills the object it is called on from the
 * saved credentials. Both then go through login, which reads the three set values, so the setters
 * must run before it, and which leaves its outcome in m_results. The test panel handler and the
 * extra authorities are function-local statics shared by the whole process.
 */
#include "Accountkit/TanagerOnlineLogin.h"

#include "Accountkit/TGAccountkitLog.h"
#include "Accountkit/TGSavedCredentials.h"
#include "Platform/TGModal.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSpinBox>
#include <QSslConfiguration>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// Handed to the request as its transfer timeout: Qt aborts a transfer that moves no data for 15
// seconds. The reply then finishes with an error, which also ends the wait in login.
constexpr int kTimeoutMilliseconds = 15000;

std::function<std::optional<TanagerOnlineLogin::PanelAnswer>()> &panelHandler()
{
    static std::function<std::optional<TanagerOnlineLogin::PanelAnswer>()> handler;
    return handler;
}

QList<QSslCertificate> &testAuthorities()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

std::optional<TanagerOnlineLogin::PanelAnswer> runPanel()
{
    // An installed handler is asked first, so it answers even in scripted mode. An empty
    // std::function tests false and falls through.
    if (panelHandler())
        return panelHandler()();
    if (TGModal::isScripted())
        return std::nullopt; // tests never wait for a person

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Log into Tanager Online"));
    // The widgets below are made without a parent. The layouts hand them to the dialog, which
    // deletes them when it goes out of scope.
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Enter the user name and password of your Tanager Online account.")));
    auto *form = new QFormLayout;
    auto *username = new QLineEdit;
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    auto *district = new QSpinBox;
    district->setRange(0, 999999999);
    // The special text replaces the minimum, so 0 is displayed as "None" while value() still gives
    // 0.
    district->setSpecialValueText(QStringLiteral("None"));
    auto *save = new QCheckBox(QStringLiteral("Remember me on this computer"));
    form->addRow(QStringLiteral("User name:"), username);
    form->addRow(QStringLiteral("Password:"), password);
    form->addRow(QStringLiteral("District ID:"), district);
    layout->addLayout(form);
    layout->addWidget(save);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Log In"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The user name loses surrounding white space; the password is kept exactly as typed, since
    // spaces can be part of it.
    return TanagerOnlineLogin::PanelAnswer { username->text().trimmed(), password->text(), district->value(),
        save->isChecked() };
}

// Gives nullopt when the data is not a LoginResult document, and a result with login false when
// the service answered but refused. login logs the first case and passes the second on quietly.
std::optional<TGLoginResult> parsedReply(const QByteArray &data)
{
    // The document owns the tree that root points into, so it has to live until the last value is
    // read.
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithData(data);
    const TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root || root->name() != QLatin1String("LoginResult"))
        return std::nullopt;
    TGLoginResult result;
    result.login = root->stringValueOfAttributeForName(QStringLiteral("Success"))
                       .compare(QLatin1String("True"), Qt::CaseInsensitive)
        == 0;
    if (!result.login)
        return result;
    auto text = [&](const char *name) {
        return root->stringValueOfFirstChildElementNamedRecursiveSearch(QLatin1String(name), false).trimmed();
    };
    result.info.username = text("Username");
    result.info.formattedCredentials = text("FormattedCredentials");
    // toInt and toLongLong give 0 for empty or non-numeric text, so a missing number does not turn
    // a successful login into a failed one.
    result.info.accountRole = text("AccountRole").toInt();
    result.info.accountID = text("AccountID").toLongLong();
    result.info.districtID = text("DistrictID").toLongLong();
    return result;
}

} // namespace

TanagerOnlineLogin::TanagerOnlineLogin() = default;
TanagerOnlineLogin::~TanagerOnlineLogin() = default;

TGLoginResult TanagerOnlineLogin::showOnlineLogin()
{
    const std::optional<PanelAnswer> answer = runPanel();
    if (!answer)
        return {};
    TanagerOnlineLogin login;
    login.setUsername(answer->username);
    login.setPassword(answer->password);
    login.setDistrictID(answer->districtID);
    // login reports just true or false, so one message covers both a refusal and a connection
    // failure. Returning here keeps rejected credentials from being saved.
    if (!login.login()) {
        TGModal::runAlert(QStringLiteral("Login Failed"),
            QStringLiteral("Tanager Online did not accept the user name and password, or could not be reached."));
        return login.loginResults();
    }
    if (answer->saveCredentials)
        TGSavedCredentials::saveCredentials({ answer->username, answer->password, answer->districtID });
    return login.loginResults();
}

bool TanagerOnlineLogin::login()
{
    // Cleared before any check, so an early return cannot leave the result of a previous login
    // behind.
    m_results = {};
    const QUrl address(TGFileManager::URLStringFromMeridianConfigFileForElementNamed(QStringLiteral("LoginURL")));
    if (!address.isValid() || address.scheme() != QLatin1String("https")) {
        qCWarning(lcAccountkit) << "The online configuration names no https login address";
        return false;
    }
    // An empty user name fails without any network traffic.
    if (m_username.isEmpty())
        return false;

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kTimeoutMilliseconds);
    // This policy refuses a redirect from https to http, so the scheme check above also holds for
    // the addresses the request is redirected to.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The test authorities are added to the default ones, not put in their place, and apply to
    // this request alone.
    if (!testAuthorities().isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(testAuthorities());
        request.setSslConfiguration(tls);
    }
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("username"), m_username);
    form.addQueryItem(QStringLiteral("password"), m_password);
    form.addQueryItem(QStringLiteral("districtID"), QString::number(m_districtID));

    // The manager is the parent of the reply, so it must stay alive until the reply has been read.
    QNetworkAccessManager network;
    QNetworkReply *reply = network.post(request, form.query(QUrl::FullyEncoded).toUtf8());
    // A nested event loop makes the call wait for the reply. Other events are still handled
    // meanwhile, so other code of the application can run before login returns.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Deletion is put off until control is back in an event loop, so the reply can still be read
    // below.
    reply->deleteLater();
    // HTTP error statuses such as 404 count as errors here as well, so their bodies are never
    // parsed.
    if (reply->error() != QNetworkReply::NoError) {
        qCWarning(lcAccountkit) << "The online login failed:" << reply->errorString();
        return false;
    }
    const std::optional<TGLoginResult> result = parsedReply(reply->readAll());
    if (!result) {
        qCWarning(lcAccountkit) << "The online service's login reply could not be read";
        return false;
    }
    m_results = *result;
    return m_results.login;
}

TGLoginResult TanagerOnlineLogin::loginUsingSavedCredentials()
{
    const std::optional<TGSavedCredentials::Credentials> saved = TGSavedCredentials::savedCredentials();
    if (!saved)
        return {};
    // The saved values replace those set on this object and stay set afterwards.
    setUsername(saved->username);
    setPassword(saved->password);
    setDistrictID(saved->districtID);
    // The return value is not needed, because m_results carries the same outcome along with the
    // account details.
    login();
    return m_results;
}

void TanagerOnlineLogin::setPanelHandlerForTesting(std::function<std::optional<PanelAnswer>()> handler)
{
    // Passing an empty function brings the real panel back.
    panelHandler() = std::move(handler);
}

void TanagerOnlineLogin::setCACertificatesForTesting(const QList<QSslCertificate> &certificates)
{
    // Replaces the earlier list; an empty one returns login to the default TLS configuration.
    testAuthorities() = certificates;
}
