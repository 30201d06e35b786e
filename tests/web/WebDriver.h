#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSize>
#include <QString>

// Debian's chromium, headless, driven by chromedriver over the W3C WebDriver
// protocol: a page is opened once and read again and again while it changes,
// as a person looking at it would.
class WebDriver
{
public:
    ~WebDriver();

    // An empty text when the browser runs, else what went wrong (a missing
    // browser names the Debian packages to install).
    QString start(QSize window = QSize(1024, 900));

    void open(const QString &url);
    QString url();
    // Runs a script in the page and gives its result.
    QJsonValue script(const QString &body);
    // The page as the browser draws it now, a PNG; empty when it failed.
    QByteArray screenshotPng();

private:
    QJsonObject call(const QByteArray &verb, const QString &path, const QJsonObject &body = {});
    QJsonObject request(const QByteArray &verb, const QString &url, const QJsonObject &body,
                        int timeoutMs);

    QProcess m_driver;
    QNetworkAccessManager m_network;
    QString m_base;
    QString m_session;
};

// Starts the browser; a missing one fails under CI and skips elsewhere.
#define KIV_START_BROWSER(browser)                                                                 \
    do {                                                                                           \
        const QString problem = (browser).start();                                                 \
        if (!problem.isEmpty()) {                                                                  \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                FAIL() << problem.toStdString();                                                   \
            GTEST_SKIP() << problem.toStdString();                                                 \
        }                                                                                          \
    } while (false)
