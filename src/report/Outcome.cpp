#include "report/Outcome.h"

#include <QCoreApplication>

namespace kiv {

OutcomeStyle StyleOf(Outcome outcome)
{
    // Done, late and error as the Log page colours its lines. Each stays
    // apart from the others in print and for the common colour blindnesses:
    // the hollow ones differ by shape, the rest also by lightness.
    switch (outcome) {
    case Outcome::Done:
        return {QColor(0, 128, 0)};
    case Outcome::Late:
        return {QColor(200, 100, 0)};
    case Outcome::Error:
        return {QColor(204, 0, 0)};
    case Outcome::Unconfirmed:
        return {QColor(128, 0, 160)};
    case Outcome::Skipped:
        return {QColor(150, 150, 150)};
    case Outcome::NoResult:
        return {QColor(0, 90, 200)};
    case Outcome::Missing:
        return {QColor(0, 0, 0), true};
    case Outcome::Pending:
        return {QColor(150, 150, 150), true};
    }
    return {};
}

QString OutcomeLabel(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return QCoreApplication::translate("kiv::DayReport", "tepat waktu");
    case Outcome::Late:
        return QCoreApplication::translate("kiv::DayReport", "terlambat");
    case Outcome::Error:
        return QCoreApplication::translate("kiv::DayReport", "gagal");
    case Outcome::Unconfirmed:
        return QCoreApplication::translate("kiv::DayReport", "tidak terkonfirmasi");
    case Outcome::Skipped:
        return QCoreApplication::translate("kiv::DayReport", "dilewati");
    case Outcome::NoResult:
        return QCoreApplication::translate("kiv::DayReport", "tanpa hasil");
    case Outcome::Missing:
        return QCoreApplication::translate("kiv::DayReport", "tidak diumumkan");
    case Outcome::Pending:
        return QCoreApplication::translate("kiv::DayReport", "belum waktunya");
    }
    return {};
}

} // namespace kiv
