#pragma once

#include <QString>
#include <QStringList>

namespace kiv {

// The operator's "start with the session" switch. The package installs a
// system-wide autostart entry that is off (Hidden=true); a per-user entry of
// the same name in $XDG_CONFIG_HOME/autostart/ overrides it, so switching on
// or off writes that per-user file and never touches the system one.
class AutostartEntry
{
public:
    static constexpr const char *FileName = "kiv-monitor.desktop";

    // configHome: the user's configuration folder ($XDG_CONFIG_HOME).
    // systemFolders: where an installed entry may be, searched in order
    // ($XDG_CONFIG_DIRS, each with "/autostart"). programFile: what to start
    // when no installed entry exists (a program run from its own folder).
    AutostartEntry(const QString &configHome, const QStringList &systemFolders,
                   const QString &programFile);
    // For this process: the XDG variables, with their documented defaults.
    static AutostartEntry ForThisUser(const QString &programFile);

    QString userFile() const;
    // The installed entry that the per-user file is copied from; empty when
    // none exists.
    QString systemFile() const;

    // What the session will do at the next log-in: the per-user file when
    // there is one, else the installed entry, else off.
    bool isEnabled() const;
    // Writes the per-user entry; false with the reason in *error when the
    // file cannot be written (the previous file is then left as it was).
    bool setEnabled(bool on, QString *error = nullptr) const;

    // The entry's text with the switch set: the installed entry's lines with
    // Hidden and X-GNOME-Autostart-enabled set in its [Desktop Entry] group.
    static QByteArray WithSwitch(const QByteArray &entry, bool on);
    // A complete entry that starts programFile, for when none is installed.
    static QByteArray DefaultEntry(const QString &programFile);
    // Whether an entry's text says "start": Hidden is not true and
    // X-GNOME-Autostart-enabled is not false.
    static bool SaysStart(const QByteArray &entry);

private:
    QString m_configHome;
    QStringList m_systemFolders;
    QString m_programFile;
};

} // namespace kiv
