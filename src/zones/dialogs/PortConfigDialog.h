#pragma once

#include "zones/PortSettings.h"

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace kiv {

// The link's port settings: the device (chosen from the list or typed as a
// path) and the baud rate.
class PortConfigDialog : public QDialog
{
    Q_OBJECT
public:
    PortConfigDialog(const PortSettings &settings, const QStringList &devices,
                     QWidget *parent = nullptr);

    PortSettings settings() const;

    // Shows the dialog modally; on OK writes the choice into settings.
    static bool edit(QWidget *parent, PortSettings &settings, const QStringList &devices);

private:
    QComboBox *m_device = nullptr;
    QComboBox *m_baudRate = nullptr;
};

} // namespace kiv
