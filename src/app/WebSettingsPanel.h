#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kiv {

// The status page's settings on the Konfigurasi page: on or off, the port,
// the address it listens on, and the ready link (with its token) that the
// exam office opens, with a button that copies it. Each change is written
// to the settings file at once and then told, so the page can follow it.
class WebSettingsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit WebSettingsPanel(QWidget *parent = nullptr);

    // Shows what the settings file holds.
    void load(const QString &iniFile);
    QString link() const;

signals:
    // The settings are in the file; the status page may start again.
    void settingsChanged();
    void saveFailed(const QString &message);

private:
    void save();
    void showLink(const QString &link);

    QString m_iniFile;
    QCheckBox *web_ckb_Enable = nullptr;
    QLineEdit *web_ed_Port = nullptr;
    QLineEdit *web_ed_Bind = nullptr;
    QLineEdit *web_ed_Link = nullptr;
    QPushButton *web_btn_Copy = nullptr;
};

} // namespace kiv
