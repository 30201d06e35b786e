/*
 * Tests PortConfigDialog::edit, which runs the dialog modally and writes the operator's choice
 * back into a PortSettings only on acceptance. Each test queues a zero-delay timer that fires
 * inside the dialog's own event loop. The timer finds the dialog as the active modal widget, works
 * its combo boxes by object name, then clicks OK or rejects.
 */
#include "zones/dialogs/PortConfigDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kiv;

namespace {

TEST(PortConfigDialog, ShowsTheSettingsAndReturnsTheOperatorsChoice)
{
    PortSettings settings{QStringLiteral("/dev/ttyS0"), 19200};
    const QStringList devices = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};

    // exec() runs its own loop: the operator's edits arrive through it.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<PortConfigDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *device = dialog->findChild<QComboBox *>(QStringLiteral("device_cb"));
        auto *baud = dialog->findChild<QComboBox *>(QStringLiteral("baud_cb"));
        ASSERT_NE(device, nullptr);
        ASSERT_NE(baud, nullptr);
        EXPECT_EQ(device->currentText(), QStringLiteral("/dev/ttyS0"));
        EXPECT_EQ(device->count(), 2);
        EXPECT_EQ(baud->currentText(), QStringLiteral("19200"));
        // The spaces around the path show that the device comes back trimmed.
        device->setCurrentText(QStringLiteral(" /tmp/kiv/ttyKIV "));
        // The rate is picked from the listed entries, and the settings receive it as a number.
        baud->setCurrentIndex(baud->findText(QStringLiteral("38400")));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttons"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(PortConfigDialog::edit(nullptr, settings, devices));
    EXPECT_EQ(settings.device, QStringLiteral("/tmp/kiv/ttyKIV"));
    EXPECT_EQ(settings.baudRate, 38400);
}

TEST(PortConfigDialog, CancelLeavesTheSettingsAlone)
{
    PortSettings settings{QStringLiteral("/dev/ttyS0"), 19200};
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<PortConfigDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox *>(QStringLiteral("baud_cb"))
            ->setCurrentText(QStringLiteral("1200"));
        dialog->reject();
    });
    // Rejecting returns false and drops the edit, here with an empty device list offered.
    EXPECT_FALSE(PortConfigDialog::edit(nullptr, settings, {}));
    EXPECT_EQ(settings.baudRate, 19200);
}

} // namespace
