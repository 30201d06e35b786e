#pragma once

#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

// A test that runs an outside program (pdftotext, for one) needs it installed.
// Under CI=true a missing program is a failure of the set-up; on a
// developer's machine without it the test is skipped with the package to
// install.
#define KIV_REQUIRE_PROGRAM(program, package)                                                      \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty()) {                   \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                FAIL() << program << " is missing (CI=true): install " << package;                 \
            GTEST_SKIP() << program << " is missing: install " << package << " to run this test";  \
        }                                                                                          \
    } while (false)
