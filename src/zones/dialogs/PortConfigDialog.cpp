/*
 * Builds a small form with two editable combo boxes, device and baud rate, filled from the given
 * PortSettings. settings() reads back what is shown; edit runs the dialog modally and copies
 * settings() into the caller's value only on OK, so Cancel or closing the window leaves it
 * untouched.
 */
#include "zones/dialogs/PortConfigDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kiv {
namespace {

const int StandardRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

} // namespace

PortConfigDialog::PortConfigDialog(const PortSettings &settings, const QStringList &devices,
                                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PortConfigDialog"));
    setWindowTitle(QStringLiteral("Config"));

    m_device = new QComboBox(this);
    m_device->setObjectName(QStringLiteral("device_cb"));
    m_device->setEditable(true);
    m_device->addItems(devices);
    // Set after addItems, so a device path that is not in the list still appears as typed text.
    m_device->setCurrentText(settings.device);

    m_baudRate = new QComboBox(this);
    m_baudRate->setObjectName(QStringLiteral("baud_cb"));
    m_baudRate->setEditable(true);
    for (const int rate : StandardRates)
        m_baudRate->addItem(QString::number(rate));
    // Typed rates are held to whole numbers in 1..4000000; the combo box owns the validator and
    // deletes it.
    m_baudRate->lineEdit()->setValidator(new QIntValidator(1, 4000000, m_baudRate));
    // A stored rate outside the standard list, such as 250000, still shows as the edit text.
    m_baudRate->setCurrentText(QString::number(settings.baudRate));

    auto *form = new QFormLayout;
    form->addRow(tr("Perangkat:"), m_device);
    form->addRow(tr("Baud rate:"), m_baudRate);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PortSettings PortConfigDialog::settings() const
{
    // The device text loses surrounding spaces; toInt gives 0 for an empty or non-numeric rate.
    return PortSettings{m_device->currentText().trimmed(), m_baudRate->currentText().toInt()};
}

bool PortConfigDialog::edit(QWidget *parent, PortSettings &settings, const QStringList &devices)
{
    PortConfigDialog dialog(settings, devices, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.settings();
    return true;
}

} // namespace kiv
