/*
 * Lays out the status page's settings row at fixed pixel positions and keeps it in step with the
 * settings file. load() remembers the file and fills the boxes. A click on the check box, or a
 * finished edit of the port or address, calls save(). save() checks the input, reloads the file,
 * writes only on a change or a new token, then emits settingsChanged, or saveFailed when the file
 * cannot be read or written. The link box shows either the link or a message, and the copy
 * button's enabled state tells which.
 */
#include "app/WebSettingsPanel.h"

#include "app/DigitsValidator.h"
#include "app/WidgetHelpers.h"
#include "base/IniFile.h"
#include "web/WebSettings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace kiv {

WebSettingsPanel::WebSettingsPanel(QWidget *parent) : QWidget(parent)
{
    web_ckb_Enable =
        named(new QCheckBox(tr("Aktifkan halaman status"), this), QStringLiteral("web_ckb_Enable"));
    web_ckb_Enable->setGeometry(4, 6, 170, 20);
    web_ckb_Enable->setToolTip(
        tr("Kantor panitia dapat melihat keadaan pengumuman lewat peramban."));

    auto *portLabel = new QLabel(tr("Port :"), this);
    portLabel->setGeometry(180, 8, 40, 18);
    web_ed_Port = named(new QLineEdit(this), QStringLiteral("web_ed_Port"));
    web_ed_Port->setGeometry(220, 6, 55, 22);
    // save() checks the full range 1..65535 again before writing.
    web_ed_Port->setValidator(new DigitsValidator(65535, web_ed_Port));

    auto *bindLabel = new QLabel(tr("Alamat :"), this);
    bindLabel->setGeometry(285, 8, 55, 18);
    web_ed_Bind = named(new QLineEdit(this), QStringLiteral("web_ed_Bind"));
    web_ed_Bind->setGeometry(340, 6, 110, 22);
    web_ed_Bind->setToolTip(tr("127.0.0.1: hanya komputer ini; 0.0.0.0: seluruh jaringan "
                               "sekolah; atau satu alamat komputer ini."));

    auto *linkLabel = new QLabel(tr("Tautan :"), this);
    linkLabel->setGeometry(460, 8, 50, 18);
    web_ed_Link = named(new QLineEdit(this), QStringLiteral("web_ed_Link"));
    web_ed_Link->setGeometry(510, 6, 380, 22);
    web_ed_Link->setReadOnly(true);
    web_btn_Copy = named(new QPushButton(tr("Salin"), this), QStringLiteral("web_btn_Copy"));
    web_btn_Copy->setGeometry(895, 5, 60, 24);
    web_btn_Copy->setToolTip(tr("Salin tautan untuk kantor panitia."));

    connect(web_ckb_Enable, &QCheckBox::clicked, this, &WebSettingsPanel::save);
    connect(web_ed_Port, &QLineEdit::editingFinished, this, &WebSettingsPanel::save);
    connect(web_ed_Bind, &QLineEdit::editingFinished, this, &WebSettingsPanel::save);
    // Copies through link(), so a message shown in place of the link is never put on the
    // clipboard.
    connect(web_btn_Copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(link()); });
}

void WebSettingsPanel::load(const QString &iniFile)
{
    m_iniFile = iniFile;
    WebSettings web;
    try {
        web = WebSettings::load(IniFileEdit(iniFile));
    } catch (const std::exception &) {
        // An unreadable file is told where the program reads it; the boxes
        // show the defaults.
    }
    web_ckb_Enable->setChecked(web.enabled);
    web_ed_Port->setText(QString::number(web.port));
    web_ed_Bind->setText(web.bind);
    // A link is shown only when the page is on and a token already exists; load() never makes a
    // token, save() may.
    showLink(web.enabled && !web.token.isEmpty() ? web.link() : QString());
}

QString WebSettingsPanel::link() const
{
    // The copy button is enabled exactly when the box holds a real link, so while a message is
    // shown this returns an empty string.
    return web_btn_Copy->isEnabled() ? web_ed_Link->text() : QString();
}

void WebSettingsPanel::showLink(const QString &link)
{
    web_ed_Link->setText(link.isEmpty() ? tr("(halaman status mati)") : link);
    web_btn_Copy->setEnabled(!link.isEmpty());
}

void WebSettingsPanel::save()
{
    // Before load() there is no file to write, so edits are ignored.
    if (m_iniFile.isEmpty())
        return;
    // toInt() gives 0 for an empty or non-numeric box, which then fails the range check below.
    const int port = web_ed_Port->text().toInt();
    if (port < 1 || port > 65535) {
        web_ed_Link->setText(tr("Port harus 1 sampai 65535."));
        web_btn_Copy->setEnabled(false);
        return;
    }
    const QString bind = web_ed_Bind->text().trimmed();
    if (QHostAddress(bind).isNull()) {
        web_ed_Link->setText(
            tr("Alamat \"%1\" tidak sah; contoh: 127.0.0.1 atau 0.0.0.0.").arg(bind));
        web_btn_Copy->setEnabled(false);
        return;
    }
    try {
        IniFileEdit ini(m_iniFile);
        // Reads the file anew so that keys this panel does not show are kept, and compares against
        // what is stored rather than what the boxes showed.
        WebSettings web = WebSettings::load(ini);
        const bool changed =
            web.enabled != web_ckb_Enable->isChecked() || web.port != port || web.bind != bind;
        web.enabled = web_ckb_Enable->isChecked();
        web.port = quint16(port);
        web.bind = bind;
        // The token is only ensured while the page is on; a true result counts as a change, so the
        // new token gets written.
        const bool newToken = web.enabled && web.ensureToken();
        // Nothing to write: the link is shown again, but the file is left alone and
        // settingsChanged is not emitted.
        if (!changed && !newToken) {
            showLink(web.enabled ? web.link() : QString());
            return;
        }
        web.save(ini);
        ini.commit();
        showLink(web.enabled ? web.link() : QString());
    } catch (const std::exception &e) {
        // A failed read or write emits saveFailed in place of settingsChanged.
        emit saveFailed(QString::fromUtf8(e.what()));
        return;
    }
    emit settingsChanged();
}

} // namespace kiv
